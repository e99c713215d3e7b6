#pragma once

#include <version>
// <compare> after another standard header: Qt's moc cannot read <compare> as the
// first one it meets, and a window's header may include this one first.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verda {

/// A calendar date as the accounting system keeps it: a count of days since
/// 30 December 1899 (day 0). The databases' DATE columns read into it, and a
/// null DATE reads as day 0, so day 0 also means "no date".
class Date {
public:
    constexpr Date() = default;

    static constexpr Date fromDays(std::int32_t days) { return Date(days); }
    /// A proleptic Gregorian date; nullopt when month or day is out of range.
    static std::optional<Date> fromYmd(int year, int month, int day);
    /// Like fromYmd for dates known to be valid; throws std::invalid_argument otherwise.
    static Date ymd(int year, int month, int day);

    constexpr std::int32_t days() const { return days_; }
    constexpr bool isNull() const { return days_ == 0; }

    int year() const;
    int month() const;
    int day() const;

    Date addDays(std::int32_t n) const { return Date(days_ + n); }
    /// Same day n months later (or earlier), cut to the month's last day.
    Date addMonths(int n) const;

    /// "yyyy/mm/dd".
    std::string toSlashText() const;
    /// "yyyymmdd".
    std::string toCompactText() const;
    /// Reads "yyyy/mm/dd" (also "yyyy/m/d") or "yyyymmdd"; nullopt when not a date.
    static std::optional<Date> parse(std::string_view text);

    friend constexpr auto operator<=>(Date, Date) = default;

private:
    explicit constexpr Date(std::int32_t days) : days_(days) {}

    std::int32_t days_ = 0;
};

int DaysInMonth(int year, int month);

} // namespace verda
