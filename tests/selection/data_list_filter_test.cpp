/*
 * Table-driven checks of RowMatchesCondition, which decides whether one data list row passes a
 * search condition, and of SortKeyOfColumn, which maps a grid column to a list sort key. Row
 * builds a row from its kind, sub-kind, version and optional code and name. Each case pairs one
 * condition with one row and the expected verdict, so a failing case is named by its SCOPED_TRACE
 * text.
 */
#include "datalist/data_list_filter.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

// Only the fields the conditions look at are set; everything else keeps DataListRow's defaults.
DataListRow Row(std::int32_t type, std::int32_t code, std::int32_t major, std::int32_t minor,
                std::string dataCode = "", std::string name = "") {
    DataListRow row;
    row.DATATYPE = type;
    row.CODETYPE = code;
    row.VER_MAJOR = major;
    row.VER_MINOR1 = minor;
    row.DATACODE = std::move(dataCode);
    row.ENTTEXT = std::move(name);
    return row;
}

TEST(DataListFilterTest, ConditionsKeepTheRightRows) {
    struct Case {
        const char* what;
        SearchCondition condition;
        DataListRow row;
        bool kept;
    };
    // Builds a default SearchCondition and lets the lambda change only the fields a case needs, so
    // every other field stays at the "no condition" default.
    auto cond = [](auto change) {
        SearchCondition c;
        change(c);
        return c;
    };
    // Worked cases: DATATYPE -13 accepts kinds 1 and 3 and rejects 2. AtLeast "9.1" rejects 10.0
    // because the versions compare as text. Exact "9.1" rejects 9.10. The code is trimmed and
    // matched as a case-insensitive prefix, so " A1 " matches "a100" but not "A". The name matches
    // anywhere inside ENTTEXT.
    const Case cases[] = {
        {"no condition", {}, Row(1, 1, 8, 0), true},
        {"kind 2 any sub-kind", cond([](auto& c) { c.DATATYPE = 2; }), Row(2, 4, 9, 0), true},
        {"kind 2 refuses kind 1", cond([](auto& c) { c.DATATYPE = 2; }), Row(1, 1, 9, 0), false},
        {"sub-kind", cond([](auto& c) { c.DATATYPE = 2, c.CODETYPE = 4; }), Row(2, 1, 9, 0), false},
        {"-13 keeps 1", cond([](auto& c) { c.DATATYPE = -13; }), Row(1, 1, 9, 0), true},
        {"-13 keeps 3", cond([](auto& c) { c.DATATYPE = -13; }), Row(3, 1, 9, 0), true},
        {"-13 drops 2", cond([](auto& c) { c.DATATYPE = -13; }), Row(2, 1, 9, 0), false},
        {"major 9",
         cond([](auto& c) { c.DATAVER = "9", c.versionMatchMode = VersionMatchMode::Major; }),
         Row(2, 1, 9, 3), true},
        {"major drops 10",
         cond([](auto& c) { c.DATAVER = "9", c.versionMatchMode = VersionMatchMode::Major; }),
         Row(2, 1, 10, 0), false},
        {"more 9.1 keeps 9.1",
         cond([](auto& c) { c.DATAVER = "9.1", c.versionMatchMode = VersionMatchMode::AtLeast; }),
         Row(2, 1, 9, 1), true},
        {"more 9.1 keeps 9.2",
         cond([](auto& c) { c.DATAVER = "9.1", c.versionMatchMode = VersionMatchMode::AtLeast; }),
         Row(2, 1, 9, 2), true},
        {"more 9.1 drops 10.0 (text order)",
         cond([](auto& c) { c.DATAVER = "9.1", c.versionMatchMode = VersionMatchMode::AtLeast; }),
         Row(2, 1, 10, 0), false},
        {"exact 9.1", cond([](auto& c) { c.DATAVER = "9.1"; }), Row(2, 1, 9, 1), true},
        {"exact drops 9.10", cond([](auto& c) { c.DATAVER = "9.1"; }), Row(2, 1, 9, 10), false},
        {"code prefix any case", cond([](auto& c) { c.DATACODE = " A1 "; }),
         Row(2, 1, 9, 0, "a100"), true},
        {"code prefix", cond([](auto& c) { c.DATACODE = "A1"; }), Row(2, 1, 9, 0, "A2"), false},
        {"short code", cond([](auto& c) { c.DATACODE = "A1"; }), Row(2, 1, 9, 0, "A"), false},
        {"name contained", cond([](auto& c) { c.DATANAME = "田商"; }),
         Row(2, 1, 9, 0, "", "山田商店"), true},
        {"name missing", cond([](auto& c) { c.DATANAME = "鈴木"; }),
         Row(2, 1, 9, 0, "", "山田商店"), false},
    };
    // SCOPED_TRACE attaches the case label to any failure inside this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RowMatchesCondition(c.row, c.condition), c.kept);
    }
}

// TANTO must equal the row's TANTOU exactly; 5 against 6 is rejected.
TEST(DataListFilterTest, PersonInChargeAndSortKeys) {
    SearchCondition c;
    c.TANTO = 5;
    DataListRow row;
    row.TANTOU = 5;
    EXPECT_TRUE(RowMatchesCondition(row, c));
    row.TANTOU = 6;
    EXPECT_FALSE(RowMatchesCondition(row, c));
    // Expected key for each grid column 0 to 7. Column 0 and column 7 share key 1, and column 1
    // maps to key 7.
    const int keys[] = {1, 7, 2, 3, 4, 5, 6, 1};
    for (int column = 0; column <= 7; ++column) {
        EXPECT_EQ(static_cast<int>(SortKeyOfColumn(column)), keys[column]) << column;
    }
    // A column outside the table, here -1, falls back to sorting by record number.
    EXPECT_EQ(SortKeyOfColumn(-1), DataListSortKey::RecordNumber);
}

} // namespace
} // namespace verda
