/*
 * Whole numbers read from and written as text: StrToIntDef trims blanks and a plus sign, then
 * std::from_chars must consume the rest; GroupedNumber adds commas.
 */
#include "common/text_number.h"

#include <charconv>

namespace verda {

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    text.remove_prefix(start);
    // From_chars takes no '+', so it is dropped here; "+-5" would then read as -5, so it falls
    // back.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return fallback;
        }
    }
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return fallback;
    }
    return value;
}

std::string GroupedNumber(std::int64_t value) {
    std::string digits = std::to_string(value);
    const std::size_t start = value < 0 ? 1 : 0;
    // Commas go in from the right, never before the sign: "-1234567" gets one at 5, then 2, giving
    // "-1,234,567".
    for (std::size_t pos = digits.size(); pos > start + 3; pos -= 3) {
        digits.insert(pos - 3, 1, ',');
    }
    return digits;
}

} // namespace verda
