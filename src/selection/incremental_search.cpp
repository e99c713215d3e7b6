/*
 * Gathers typed keys into a short search text and finds the next grid row whose code starts with
 * it; the caller appends characters, restarts its timer with interval(), and when the timer fires
 * calls find and then clear.
 */
#include "selection/incremental_search.h"

#include "common/ascii_case.h"

#include <algorithm>

namespace verda {

std::optional<char> IncrementalSearch::charOfVirtualKey(int key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        return static_cast<char>(key);
    }
    // Keypad digits 96..105 map to '0'..'9', e.g. 101 gives '5'.
    if (key >= 96 && key <= 105) {
        return static_cast<char>('0' + key - 96);
    }
    if (key >= 106 && key <= 111) {
        return "*+,-./"[key - 106];
    }
    if (key == 186) {
        return ':';
    }
    if (key == 187) {
        return ';';
    }
    if (key >= 188 && key <= 191) {
        return ",-./"[key - 188];
    }
    if (key >= 192 && key <= 224) {
        // Example: 192 gives character 64, '@'.
        return static_cast<char>(key - 128);
    }
    if (key == 225) {
        return '[';
    }
    if (key == 226) {
        return '\\';
    }
    return std::nullopt;
}

bool IncrementalSearch::append(char c) {
    text_ += c;
    // The character stays in the text even when false is returned, and the interval then does not
    // grow.
    if (text_.size() > kMaxShown) {
        return false;
    }
    // Example: 0, then 500, then 1000, and 1000 from then on.
    interval_ = std::min(interval_ + 500, 1000);
    return true;
}

int IncrementalSearch::find(const std::vector<std::string>& codes, int focused) const {
    if (text_.empty()) {
        return -1;
    }
    const std::string wanted = AsciiLower(text_);
    const int count = static_cast<int>(codes.size());
    for (int step = 1; step <= count; ++step) {
        // Wraps past the end: with 4 codes and focused 2 the rows tried are 3, 0, 1, 2; focused -1
        // starts at row 0.
        const int row = (focused + step) % count;
        if (row < 0) {
            continue;
        }
        if (AsciiLower(codes[static_cast<std::size_t>(row)]).compare(0, wanted.size(), wanted) ==
            0) {
            return row;
        }
    }
    return -1;
}

void IncrementalSearch::clear() {
    text_.clear();
    interval_ = 0;
}

} // namespace verda
