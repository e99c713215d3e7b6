/*
 * Converts a HostOperation to its datagram text and back. text writes a fixed word, or "post"
 * followed by three decimal numbers. parse splits the text on single spaces and accepts only those
 * exact forms, so parsing text() restores the kind and, for post, the three numbers.
 */
#include "platform/host_operation.h"

#include <charconv>
#include <vector>

namespace verda {
namespace {

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    // from_chars takes no leading '+' or blanks and must consume the whole word; a number out of
    // T's range sets an error and is refused, and so is an empty word.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

std::string HostOperation::text() const {
    switch (kind) {
    case Kind::Disable:
        return "disable";
    case Kind::Enable:
        return "enable";
    case Kind::Foreground:
        return "foreground";
    case Kind::Post:
        break;
    }
    return "post " + std::to_string(message) + " " + std::to_string(wparam) + " " +
           std::to_string(lparam);
}

std::optional<HostOperation> HostOperation::parse(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    // The text is split at each single space, and `<=` keeps a trailing empty word. Doubled,
    // leading or trailing spaces therefore give empty words that fail; e.g. "post 1  2 3" gives
    // five words, and "" gives one empty word.
    while (pos <= text.size()) {
        const auto space = text.find(' ', pos);
        const auto end = space == std::string_view::npos ? text.size() : space;
        words.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    HostOperation operation;
    if (words.size() == 1) {
        if (words[0] == "disable") {
            operation.kind = Kind::Disable;
        } else if (words[0] == "enable") {
            operation.kind = Kind::Enable;
        } else if (words[0] == "foreground") {
            operation.kind = Kind::Foreground;
        } else {
            return std::nullopt;
        }
        return operation;
    }
    if (words.size() != 4 || words[0] != "post" || !ParseNumber(words[1], operation.message) ||
        !ParseNumber(words[2], operation.wparam) || !ParseNumber(words[3], operation.lparam)) {
        return std::nullopt;
    }
    operation.kind = Kind::Post;
    return operation;
}

} // namespace verda
