/*
 * Turns amounts and numbers into the texts of the file. Both money forms round to whole yen half
 * away from zero, and only the hash form leaves 0 yen empty. FormatFixed rounds on the value's
 * 15-digit decimal text rather than on the binary double, then pads on the left to the width.
 */
#include "export/export_text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace verda {

std::string MoneyZeroForm(Money amount) {
    const std::int64_t yen = RoundYen(RoundingMode::HalfAwayFromZero, amount).truncatedYen();
    return std::to_string(yen);
}

std::string MoneyHashForm(Money amount) {
    const std::int64_t yen = RoundYen(RoundingMode::HalfAwayFromZero, amount).truncatedYen();
    return yen == 0 ? std::string() : std::to_string(yen);
}

std::string FormatFixed(double value, int decimals, int width) {
    std::string text;
    if (!std::isfinite(value)) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        text = buffer;
    } else {
        // 15 significant digits: d.dddddddddddddde±xx (the form of printf's
        // "%.14e", without going through the locale).
        char buffer[64];
        const std::to_chars_result end =
            std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                          std::chars_format::scientific, 14);
        *end.ptr = '\0';
        std::string digits;
        // The text is "d.dddddddddddddde±xx": the lead digit, 14 digits after the point from index
        // 2, and the exponent after the 'e' at index 16; 0.0665 gives digits 665000000000000 and
        // exponent -2.
        digits += buffer[0];
        digits.append(buffer + 2, 14);
        const int exponent = std::atoi(buffer + 17);
        // Digits of round(|value| * 10^decimals).
        const int keep = exponent + 1 + decimals;
        std::string scaled;
        // A negative keep leaves scaled empty, which is a zero; at keep 0 only the rounding digit
        // counts, so 0.005 with 2 decimals becomes 1 and then "0.01".
        if (keep >= 15) {
            scaled = digits + std::string(static_cast<std::size_t>(keep - 15), '0');
        } else if (keep >= 0) {
            scaled = digits.substr(0, static_cast<std::size_t>(keep));
            if (digits[static_cast<std::size_t>(keep)] >= '5') {
                int i = keep - 1;
                while (i >= 0 && scaled[static_cast<std::size_t>(i)] == '9') {
                    scaled[static_cast<std::size_t>(i)] = '0';
                    --i;
                }
                if (i < 0) {
                    scaled.insert(scaled.begin(), '1');
                } else {
                    ++scaled[static_cast<std::size_t>(i)];
                }
            }
        }
        const std::size_t first = scaled.find_first_not_of('0');
        // A zero result drops the minus, so a small negative value gives "0.00", not "-0.00".
        const bool zero = first == std::string::npos;
        scaled = zero ? std::string() : scaled.substr(first);
        const auto minimum = static_cast<std::size_t>(decimals) + 1;
        if (scaled.size() < minimum) {
            scaled.insert(0, minimum - scaled.size(), '0');
        }
        if (decimals > 0) {
            scaled.insert(scaled.size() - static_cast<std::size_t>(decimals), ".");
        }
        text = (value < 0 && !zero ? "-" : "") + scaled;
    }
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

} // namespace verda
