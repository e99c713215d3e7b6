/*
 * Checks how PlaceDepreciationSchedule lays main asset rows, plus one summary row for the small
 * assets, into a PrintedSchedule, and how TotalDepreciationSchedule sums the lists into the totals
 * row. Each test builds its rows in memory with Asset and Assets. Their figures all derive from
 * one ordinary amount, so every expected sum can be worked by hand. An area is sized with clear(n)
 * before placing, and the tests show it then holds n detail rows plus one more. The overflow and
 * small-asset flags are set by the caller and steer where the summary goes.
 */
#include "statement/depreciation_schedule.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

Money Yen(std::int64_t yen) {
    return Money::fromYen(yen);
}

// Every figure is a fixed multiple of ordinary. With ordinary 3000 the cost is 30000, the extra
// 300 (integer tenth), the total 3300, the expense 1500 and the closing value 15000. The method
// arrives as a register code mapped through DepreciationMethodFromCode.
ScheduleRow Asset(const std::string& name, std::int32_t method, std::int64_t ordinary) {
    ScheduleRow row;
    row.assetName = name;
    row.method = DepreciationMethodFromCode(method);
    row.acquisitionDate = Date::ymd(2020, 4, 1);
    row.acquisitionCost = Yen(ordinary * 10);
    row.ordinaryDepreciation = Yen(ordinary);
    row.extraDepreciation = Yen(ordinary / 10);
    row.totalDepreciation = Yen(ordinary + ordinary / 10);
    row.expenseAmount = Yen(ordinary / 2);
    row.closingBookValue = Yen(ordinary * 5);
    return row;
}

// Rows are numbered from 1 with ordinary amount 1000 times the number, so row k carries 1000*k.
// The totals test sums on this: twelve rows give 78000.
ScheduleRows Assets(int count) {
    ScheduleRows rows;
    for (int i = 1; i <= count; ++i) {
        rows.push_back(Asset("資産" + std::to_string(i), 1, 1000 * i));
    }
    return rows;
}

const Date kPeriodEnd = Date::ymd(2024, 12, 31);

TEST(DepreciationScheduleTest, FittingRowsFillThePrintedRowsAndTheSummaryTakesTheNext) {
    struct Case {
        std::size_t detailRows;
        int assets;
        int smallAssets;
    };
    // Each case is {detail rows, main assets, small assets}. {12, 12, 0} fills every detail row,
    // and {11, 0, 0} leaves them all empty.
    const Case cases[] = {{11, 11, 0}, {12, 12, 0}, {11, 3, 2}, {11, 10, 1}, {11, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.detailRows << " rows, " << c.assets << " assets, "
                                        << c.smallAssets << " small");
        PrintedSchedule area;
        area.clear(c.detailRows);
        area.hasSmallAssets = c.smallAssets > 0 ? 1 : 0;
        ScheduleRows main = Assets(c.assets);
        ScheduleRows small;
        for (int i = 0; i < c.smallAssets; ++i) {
            // Small rows start at ordinary 0 and get costs 100000, 100001, ... and expenses 50000,
            // 50001, ..., so the summed figures show how many rows were folded in.
            ScheduleRow s = Asset(i == 0 ? "パソコン" : "机", 5, 0);
            s.acquisitionCost = Yen(100000 + i);
            s.expenseAmount = Yen(50000 + i);
            small.push_back(s);
        }
        PlaceDepreciationSchedule(area, main, small, kPeriodEnd);

        // The area keeps detail rows plus one after placing, and a main list that fits is left at
        // its size.
        ASSERT_EQ(area.rows.size(), c.detailRows + 1);
        EXPECT_EQ(main.size(), static_cast<std::size_t>(c.assets));
        for (int i = 0; i < c.assets; ++i) {
            EXPECT_EQ(area.rows[i].assetName, "資産" + std::to_string(i + 1));
        }
        // The slot right after the last main asset is where the summary lands. With twelve assets
        // in twelve detail rows this is the extra row at index 12.
        const ScheduleRow& next = area.rows[c.assets];
        if (c.smallAssets > 0) {
            EXPECT_EQ(next.assetName, "パソコン");
            EXPECT_EQ(next.isSummaryRow, 1);
            EXPECT_EQ(next.method, DepreciationMethod::SmallAmount);
            EXPECT_EQ(next.acquisitionDate, kPeriodEnd);
            EXPECT_EQ(next.remarks, "措法28の2");
            // The summary sums cost and expense over all small rows. Two rows give 100000 + 100001
            // = 200001.
            EXPECT_EQ(next.acquisitionCost, Yen(100000 * c.smallAssets + (c.smallAssets - 1)));
            EXPECT_EQ(next.expenseAmount, Yen(50000 * c.smallAssets + (c.smallAssets - 1)));
        } else if (static_cast<std::size_t>(c.assets) < c.detailRows) {
            EXPECT_EQ(next.assetName, "");
        }
    }
}

// With scheduleOverflow set, only the first printed row carries the marker name, with zero
// figures, and every other row stays blank. The summary row is appended to the main list instead
// of being printed.
TEST(DepreciationScheduleTest, OverflowLeavesTheRowsEmptyButTheFirstAndAppendsTheSummary) {
    PrintedSchedule area;
    area.clear(11);
    area.scheduleOverflow = 1;
    area.hasSmallAssets = 1;
    ScheduleRows main = Assets(11);
    ScheduleRow small = Asset("パソコン", 5, 0);
    small.acquisitionCost = Yen(150000);
    PlaceDepreciationSchedule(area, main, {small}, kPeriodEnd);

    EXPECT_EQ(area.rows[0].assetName, "別紙参照");
    EXPECT_TRUE(area.rows[0].ordinaryDepreciation.isZero());
    for (std::size_t i = 1; i < area.rows.size(); ++i) {
        EXPECT_EQ(area.rows[i].assetName, "");
    }
    ASSERT_EQ(main.size(), 12u);
    EXPECT_EQ(main.back().assetName, "パソコン");
    EXPECT_EQ(main.back().isSummaryRow, 1);
    EXPECT_EQ(main.back().acquisitionCost, Yen(150000));

    // Without small assets nothing is appended.
    ScheduleRows thirteen = Assets(13);
    // The same area is reused. It is cleared to twelve detail rows, and the overflow flag is set
    // again before the second placement.
    area.clear(12);
    area.scheduleOverflow = 1;
    PlaceDepreciationSchedule(area, thirteen, {}, kPeriodEnd);
    EXPECT_EQ(thirteen.size(), 13u);
    EXPECT_EQ(area.rows[0].assetName, "別紙参照");
}

TEST(DepreciationScheduleTest, SummaryWithoutSmallAssetRowsIsNamedForTheExportToSkip) {
    // Even with an empty small list a summary row is built, with the SmallAmount method and zero
    // cost, under a fixed name the test title ties to the export skipping it.
    const ScheduleRow row = MakeSmallAssetSummaryRow({}, kPeriodEnd);
    EXPECT_EQ(row.assetName, "(明細は別途保管)");
    EXPECT_EQ(row.method, DepreciationMethod::SmallAmount);
    EXPECT_TRUE(row.acquisitionCost.isZero());
}

// Totals run over every main row except the appended summary row, plus the small assets' expenses.
// Calling twice shows the totals are recomputed each time, not added onto.
TEST(DepreciationScheduleTest, TotalsRunOverTheWholeListsWithoutTheSummaryRow) {
    PrintedSchedule area;
    area.clear(11);
    area.scheduleOverflow = 1;
    area.hasSmallAssets = 1;
    ScheduleRows main = Assets(12);
    ScheduleRow small = Asset("パソコン", 5, 0);
    small.expenseAmount = Yen(7);
    PlaceDepreciationSchedule(area, main, {small}, kPeriodEnd);
    main.back().ordinaryDepreciation = Yen(999999); // the summary row never counts
    TotalDepreciationSchedule(area, main, {small});
    TotalDepreciationSchedule(area, main, {small}); // a second run gives the same totals

    // 1000 + 2000 + ... + 12000 = 78000
    const ScheduleRow& totals = area.totals();
    EXPECT_EQ(totals.ordinaryDepreciation, Yen(78000));
    EXPECT_EQ(totals.extraDepreciation, Yen(7800));
    EXPECT_EQ(totals.totalDepreciation, Yen(85800));
    // The closing value is five times ordinary on each row: 5 * 78000 = 390000. The extra is a
    // tenth per row, 7800, giving a total of 85800.
    EXPECT_EQ(totals.closingBookValue, Yen(390000));
    // Half of 78000 comes from the main rows; the small asset adds its expense of 7.
    EXPECT_EQ(totals.expenseAmount, Yen(39000 + 7));

    PrintedSchedule empty;
    // A fresh area totalled over empty lists gives zero totals.
    empty.clear(11);
    TotalDepreciationSchedule(empty, {}, {});
    EXPECT_TRUE(empty.totals().ordinaryDepreciation.isZero());
    EXPECT_TRUE(empty.totals().expenseAmount.isZero());
}

} // namespace
} // namespace verda
