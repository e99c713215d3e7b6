/*
 * Tests Date as a serial day count in which 1899/12/30 is day 0 and the default Date is null on
 * that day. They cover round trips between the count and year, month and day, the slash and
 * compact text forms, parsing that rejects impossible dates and other separators, and addMonths,
 * which cuts the day to the end of a shorter month.
 */
#include "common/date.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(DateTest, DayCountsOfKnownDates) {
    struct Case {
        int y, m, d;
        std::int32_t days;
    };
    // 1900/1/1 is day 2 and January adds 31 days, so 2/1 is day 33; February 1900 then has 28 days
    // and 3/1 lands on 61, so no 29 February 1900 is counted.
    const Case cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},   {1900, 1, 1, 2},      {1900, 3, 1, 61},
        {2007, 4, 1, 39173}, {2019, 5, 1, 43586}, {2024, 2, 29, 45351},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "/" << c.m << "/" << c.d);
        const Date date = Date::ymd(c.y, c.m, c.d);
        EXPECT_EQ(date.days(), c.days);
        EXPECT_EQ(date.year(), c.y);
        EXPECT_EQ(date.month(), c.m);
        EXPECT_EQ(date.day(), c.d);
    }
}

TEST(DateTest, TextFormsAndParsing) {
    const Date date = Date::ymd(2026, 3, 9);
    EXPECT_EQ(date.toSlashText(), "2026/03/09");
    EXPECT_EQ(date.toCompactText(), "20260309");
    EXPECT_EQ(Date::parse("2026/03/09"), date);
    EXPECT_EQ(Date::parse("2026/3/9"), date);
    EXPECT_EQ(Date::parse("20260309"), date);
    // The parse fails because 30 February does not exist, not because of the format.
    EXPECT_FALSE(Date::parse("2026/02/30"));
    EXPECT_FALSE(Date::parse("2026-03-09"));
    EXPECT_FALSE(Date::parse(""));
    EXPECT_TRUE(Date().isNull());
    // The null date still formats as its day 0.
    EXPECT_EQ(Date().toSlashText(), "1899/12/30");
}

TEST(DateTest, AddMonthsCutsToMonthEnd) {
    EXPECT_EQ(Date::ymd(2025, 1, 31).addMonths(1), Date::ymd(2025, 2, 28));
    EXPECT_EQ(Date::ymd(2024, 3, 31).addMonths(-1), Date::ymd(2024, 2, 29));
    EXPECT_EQ(Date::ymd(2025, 12, 15).addMonths(2), Date::ymd(2026, 2, 15));
    EXPECT_EQ(Date::ymd(2025, 1, 15).addMonths(-13), Date::ymd(2023, 12, 15));
}

} // namespace
} // namespace verda
