/*
 * Checks that EraTable turns a Gregorian Date into an EraDate holding an era name, a one-letter
 * sign and a year within the era, with month and day copied unchanged. The built-in table is
 * tested on the days either side of each era change. A table passed to the constructor is used as
 * given. Dates up to day 0, and any date when the table is empty, get an empty name and sign and
 * keep the Gregorian year.
 */
#include "data/era_table.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

// One expectation; empty name and sign strings mean the date gets no era.
struct JapaneseEraCase {
    Date date;
    const char* name;
    const char* sign;
    int year;
};

TEST(EraTable, BuiltInTableConvertsAcrossEraBoundaries) {
    const EraTable table = EraTable::builtIn();
    // The era year counts from 1 in the start year: 2019/4/30 is Heisei 2019 - 1989 + 1 = 31, and
    // day 1 (1899/12/31) is Meiji 32.
    const JapaneseEraCase cases[] = {
        {Date::ymd(2019, 5, 1), "令和", "R", 1},
        {Date::ymd(2019, 4, 30), "平成", "H", 31},
        {Date::ymd(2024, 12, 31), "令和", "R", 6},
        {Date::ymd(1989, 1, 8), "平成", "H", 1},
        {Date::ymd(1989, 1, 7), "昭和", "S", 64},
        {Date::ymd(1926, 12, 25), "昭和", "S", 1},
        {Date::ymd(1926, 12, 24), "大正", "T", 15},
        {Date::ymd(1912, 7, 30), "大正", "T", 1},
        {Date::ymd(1912, 7, 29), "明治", "M", 45},
        {Date::fromDays(1), "明治", "M", 32},
        // Day 0 and before (up to 1899/12/30) stay Gregorian.
        {Date::fromDays(-1), "", "", 1899},
        {Date::ymd(1868, 9, 8), "", "", 1868},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toSlashText());
        const EraDate w = table.toEraDate(c.date);
        EXPECT_EQ(w.name, c.name);
        EXPECT_EQ(w.sign, c.sign);
        EXPECT_EQ(w.year, c.year);
        EXPECT_EQ(w.month, c.date.month());
        EXPECT_EQ(w.day, c.date.day());
    }
}

TEST(EraTable, NoEraForNullDateOrEmptyTable) {
    // Date() is day 0, so it gives the Gregorian 1899/12/30 rather than an era.
    const EraDate null = EraTable::builtIn().toEraDate(Date());
    EXPECT_EQ(null.name, "");
    EXPECT_EQ(null.year, 1899);
    EXPECT_EQ(null.month, 12);
    EXPECT_EQ(null.day, 30);

    const EraDate noTable = EraTable().toEraDate(Date::ymd(2020, 2, 3));
    EXPECT_EQ(noTable.name, "");
    EXPECT_EQ(noTable.sign, "");
    EXPECT_EQ(noTable.year, 2020);
    EXPECT_EQ(noTable.month, 2);
    EXPECT_EQ(noTable.day, 3);
}

TEST(EraTable, UsesTheTableItIsGiven) {
    // A table read from a system database that has not yet learned of 令和.
    const EraTable table(
        {{"平成", "H", Date::ymd(1989, 1, 8), 1989}, {"昭和", "S", Date::ymd(1926, 12, 25), 1926}});
    const EraDate w = table.toEraDate(Date::ymd(2020, 1, 1));
    EXPECT_EQ(w.name, "平成");
    // 2020 - 1989 + 1 = 32: the Heisei count simply runs past the era change that this table
    // lacks.
    EXPECT_EQ(w.year, 32);

    // Older than every era: the walk ends on the oldest era it passed.
    const EraDate old = table.toEraDate(Date::ymd(1920, 1, 1));
    EXPECT_EQ(old.name, "昭和");
    EXPECT_EQ(old.sign, "S");
    // 1920 - 1926 + 1 = -5: the year is not clamped to 1 for a date before the era began.
    EXPECT_EQ(old.year, -5);
}

} // namespace
} // namespace verda
