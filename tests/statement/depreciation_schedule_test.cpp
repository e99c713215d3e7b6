#include "statement/depreciation_schedule.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

Money Yen(std::int64_t yen) {
    return Money::fromYen(yen);
}

ScheduleRow Asset(const std::string& name, std::int32_t method, std::int64_t ordinary) {
    ScheduleRow row;
    row.AssetName = name;
    row.Method = DepreciationMethodFromCode(method);
    row.AcquisitionDate = Date::ymd(2020, 4, 1);
    row.AcquisitionCost = Yen(ordinary * 10);
    row.OrdinaryDepreciation = Yen(ordinary);
    row.ExtraDepreciation = Yen(ordinary / 10);
    row.TotalDepreciation = Yen(ordinary + ordinary / 10);
    row.ExpenseAmount = Yen(ordinary / 2);
    row.ClosingBookValue = Yen(ordinary * 5);
    return row;
}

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
    const Case cases[] = {{11, 11, 0}, {12, 12, 0}, {11, 3, 2}, {11, 10, 1}, {11, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.detailRows << " rows, " << c.assets << " assets, "
                                        << c.smallAssets << " small");
        PrintedSchedule area;
        area.Clear(c.detailRows);
        area.HasSmallAssets = c.smallAssets > 0 ? 1 : 0;
        ScheduleRows main = Assets(c.assets);
        ScheduleRows small;
        for (int i = 0; i < c.smallAssets; ++i) {
            ScheduleRow s = Asset(i == 0 ? "パソコン" : "机", 5, 0);
            s.AcquisitionCost = Yen(100000 + i);
            s.ExpenseAmount = Yen(50000 + i);
            small.push_back(s);
        }
        PlaceDepreciationSchedule(area, main, small, kPeriodEnd);

        ASSERT_EQ(area.Rows.size(), c.detailRows + 1);
        EXPECT_EQ(main.size(), static_cast<std::size_t>(c.assets));
        for (int i = 0; i < c.assets; ++i) {
            EXPECT_EQ(area.Rows[i].AssetName, "資産" + std::to_string(i + 1));
        }
        const ScheduleRow& next = area.Rows[c.assets];
        if (c.smallAssets > 0) {
            EXPECT_EQ(next.AssetName, "パソコン");
            EXPECT_EQ(next.IsSummaryRow, 1);
            EXPECT_EQ(next.Method, DepreciationMethod::SmallAmount);
            EXPECT_EQ(next.AcquisitionDate, kPeriodEnd);
            EXPECT_EQ(next.Remarks, "措法28の2");
            EXPECT_EQ(next.AcquisitionCost, Yen(100000 * c.smallAssets + (c.smallAssets - 1)));
            EXPECT_EQ(next.ExpenseAmount, Yen(50000 * c.smallAssets + (c.smallAssets - 1)));
        } else if (static_cast<std::size_t>(c.assets) < c.detailRows) {
            EXPECT_EQ(next.AssetName, "");
        }
    }
}

TEST(DepreciationScheduleTest, OverflowLeavesTheRowsEmptyButTheFirstAndAppendsTheSummary) {
    PrintedSchedule area;
    area.Clear(11);
    area.ScheduleOverflow = 1;
    area.HasSmallAssets = 1;
    ScheduleRows main = Assets(11);
    ScheduleRow small = Asset("パソコン", 5, 0);
    small.AcquisitionCost = Yen(150000);
    PlaceDepreciationSchedule(area, main, {small}, kPeriodEnd);

    EXPECT_EQ(area.Rows[0].AssetName, "別紙参照");
    EXPECT_TRUE(area.Rows[0].OrdinaryDepreciation.isZero());
    for (std::size_t i = 1; i < area.Rows.size(); ++i) {
        EXPECT_EQ(area.Rows[i].AssetName, "");
    }
    ASSERT_EQ(main.size(), 12u);
    EXPECT_EQ(main.back().AssetName, "パソコン");
    EXPECT_EQ(main.back().IsSummaryRow, 1);
    EXPECT_EQ(main.back().AcquisitionCost, Yen(150000));

    // Without small assets nothing is appended.
    ScheduleRows thirteen = Assets(13);
    area.Clear(12);
    area.ScheduleOverflow = 1;
    PlaceDepreciationSchedule(area, thirteen, {}, kPeriodEnd);
    EXPECT_EQ(thirteen.size(), 13u);
    EXPECT_EQ(area.Rows[0].AssetName, "別紙参照");
}

TEST(DepreciationScheduleTest, SummaryWithoutSmallAssetRowsIsNamedForTheExportToSkip) {
    const ScheduleRow row = MakeSmallAssetSummaryRow({}, kPeriodEnd);
    EXPECT_EQ(row.AssetName, "(明細は別途保管)");
    EXPECT_EQ(row.Method, DepreciationMethod::SmallAmount);
    EXPECT_TRUE(row.AcquisitionCost.isZero());
}

TEST(DepreciationScheduleTest, TotalsRunOverTheWholeListsWithoutTheSummaryRow) {
    PrintedSchedule area;
    area.Clear(11);
    area.ScheduleOverflow = 1;
    area.HasSmallAssets = 1;
    ScheduleRows main = Assets(12);
    ScheduleRow small = Asset("パソコン", 5, 0);
    small.ExpenseAmount = Yen(7);
    PlaceDepreciationSchedule(area, main, {small}, kPeriodEnd);
    main.back().OrdinaryDepreciation = Yen(999999); // the summary row never counts
    TotalDepreciationSchedule(area, main, {small});
    TotalDepreciationSchedule(area, main, {small}); // a second run gives the same totals

    // 1000 + 2000 + ... + 12000 = 78000
    const ScheduleRow& totals = area.Totals();
    EXPECT_EQ(totals.OrdinaryDepreciation, Yen(78000));
    EXPECT_EQ(totals.ExtraDepreciation, Yen(7800));
    EXPECT_EQ(totals.TotalDepreciation, Yen(85800));
    EXPECT_EQ(totals.ClosingBookValue, Yen(390000));
    EXPECT_EQ(totals.ExpenseAmount, Yen(39000 + 7));

    PrintedSchedule empty;
    empty.Clear(11);
    TotalDepreciationSchedule(empty, {}, {});
    EXPECT_TRUE(empty.Totals().OrdinaryDepreciation.isZero());
    EXPECT_TRUE(empty.Totals().ExpenseAmount.isZero());
}

} // namespace
} // namespace verda
