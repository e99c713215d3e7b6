/*
 * Converts the accounting system's day counts, which start at 30 December 1899, to and from civil
 * year, month and day. The two constexpr helpers count days from 1 January 1970, and kEpochOffset
 * moves between the two origins, so every Date accessor goes through civil(). fromYmd checks the
 * fields before converting, ymd throws where fromYmd gives nullopt, and parse splits text into
 * numbers and hands them to fromYmd. addMonths moves by whole months and cuts the day to the
 * target month's length.
 */
#include "common/date.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace verda {
namespace {

// Days from 1970-01-01 to a civil date (H. Hinnant's algorithm).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the year before, so a leap day falls at the end of
    // the counted year and needs no special case.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of a year that starts on 1 March: March gives 0, and February with day 29 gives 365.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

constexpr Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochOffset = daysFromCivil(1899, 12, 30);

Civil civil(std::int32_t days) {
    return civilFromDays(days + kEpochOffset);
}

// Whole-string integers only: "2a" and the empty text give nullopt because the parse must end at
// the text's end.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<Date> Date::fromYmd(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    return Date(static_cast<std::int32_t>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        kEpochOffset));
}

Date Date::ymd(int year, int month, int day) {
    if (auto date = fromYmd(year, month, day)) {
        return *date;
    }
    throw std::invalid_argument("not a calendar date");
}

int Date::year() const {
    return civil(days_).year;
}
int Date::month() const {
    return civil(days_).month;
}
int Date::day() const {
    return civil(days_).day;
}

// Months are counted as one index: 2024-01-31 plus 1 gives index 24289, which is February 2024,
// and the day 31 is cut to 29.
Date Date::addMonths(int n) const {
    const Civil c = civil(days_);
    int index = c.year * 12 + (c.month - 1) + n;
    const int year = index / 12;
    const int month = index % 12 + 1;
    const int day = std::min(c.day, DaysInMonth(year, month));
    return ymd(year, month, day);
}

std::string Date::toSlashText() const {
    const Civil c = civil(days_);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", c.year, c.month, c.day);
    return buffer;
}

std::string Date::toCompactText() const {
    const Civil c = civil(days_);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", c.year, c.month, c.day);
    return buffer;
}

std::optional<Date> Date::parse(std::string_view text) {
    // Eight characters with no slash are read as yyyymmdd. Any other text needs two slashes, which
    // allows one-digit fields such as "2024/2/9".
    if (text.size() == 8 && text.find('/') == std::string_view::npos) {
        const auto y = number(text.substr(0, 4));
        const auto m = number(text.substr(4, 2));
        const auto d = number(text.substr(6, 2));
        if (y && m && d) {
            return fromYmd(*y, *m, *d);
        }
        return std::nullopt;
    }
    const auto first = text.find('/');
    const auto second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const auto y = number(text.substr(0, first));
    const auto m = number(text.substr(first + 1, second - first - 1));
    const auto d = number(text.substr(second + 1));
    if (y && m && d) {
        return fromYmd(*y, *m, *d);
    }
    return std::nullopt;
}

} // namespace verda
