/*
 * Splits text into items at a delimiter or at blanks, with quoted items whose doubled quotes stand
 * for one; item reads items back by index, giving empty text out of range.
 */
#include "common/text_splitter.h"

namespace verda {
namespace {

constexpr char kQuote = '"';

// Bytes 1 to space count as blank; a zero byte does not.
bool isBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= ' ';
}

} // namespace

void TextSplitter::split(std::string_view text) {
    items_.clear();
    if (text.empty()) {
        items_.emplace_back();
        return;
    }
    std::size_t p = 0;
    const std::size_t n = text.size();
    auto skipBlanks = [&] {
        while (p < n && isBlank(text[p])) {
            ++p;
        }
    };
    skipBlanks();
    while (p < n) {
        std::string value;
        if (text[p] == kQuote) {
            ++p;
            while (p < n) {
                if (text[p] == kQuote) {
                    // A doubled quote gives one quote and a single one ends the item; an unclosed
                    // quote runs to the end of text.
                    if (p + 1 < n && text[p + 1] == kQuote) {
                        value += kQuote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                value += text[p++];
            }
        } else {
            const std::size_t start = p;
            while (p < n && !isBlank(text[p]) && text[p] != delimiter_) {
                ++p;
            }
            value.assign(text.substr(start, p - start));
        }
        items_.push_back(std::move(value));
        skipBlanks();
        if (p < n && text[p] == delimiter_) {
            // A delimiter as the last character adds an empty trailing item: "a," gives "a" and
            // "". Blanks after any delimiter are skipped with it.
            if (p + 1 == n) {
                items_.emplace_back();
            }
            do {
                ++p;
            } while (p < n && isBlank(text[p]));
        }
    }
}

std::string TextSplitter::item(int i) const {
    if (i < 0 || i >= count()) {
        return {};
    }
    return items_[static_cast<std::size_t>(i)];
}

} // namespace verda
