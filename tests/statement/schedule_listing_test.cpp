#include "statement/schedule_listing.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

AssetCalculationResult Calculated() {
    AssetCalculationResult calc;
    calc.RateKind = RateGeneration::Rate250;
    calc.AcquisitionDate = Date::ymd(2010, 6, 1);
    calc.AcquisitionCost = Money::fromYen(1000000);
    calc.OpeningBookValue = Money::fromYen(262144);
    calc.Method = DepreciationMethod::DecliningBalance;
    calc.DepreciationBase = Money::fromYen(262144);
    calc.UsefulLife = 10;
    calc.Rate = Money::fromUnits(2000);
    calc.DepreciationStartMonth = 4;
    calc.DepreciationEndMonth = 12;
    calc.OrdinaryDepreciation = Money::fromYen(49152);
    calc.ExtraDepreciation = Money::fromYen(10);
    calc.TotalDepreciation = Money::fromYen(49162);
    calc.ClosingBookValue = Money::fromYen(212982);
    calc.BusinessRatio = Money::fromUnits(755000); // 75.5%
    calc.ExpenseAmount = Money::fromYen(37117);
    calc.GuaranteeAmount = Money::fromYen(65520);
    calc.RevisedRate = 0.25;
    calc.RevisedAcquisitionCost = Money::fromYen(262144);
    calc.Transitional250 = 0;
    calc.Transitional200 = 1;
    calc.AcquisitionCostAdjustment = Money::fromYen(900000);
    return calc;
}

TEST(ScheduleRowTest, TakesTheCalculatorsFiguresAndTheListingsTexts) {
    ScheduleListingRow listing{7, "営業車", Money::fromUnits(15000), Money::fromYen(50000), "社用"};
    const struct {
        StatementForm form;
        bool small;
        std::int64_t total;
        std::int32_t t200;
        std::int64_t adjustment;
    } cases[] = {
        {StatementForm::General, false, 50000, 1, 900000},
        {StatementForm::RealEstate, false, 49162, 0, 0},
        {StatementForm::Agriculture, false, 49162, 0, 0},
        {StatementForm::General, true, 50000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.form) << " small " << c.small);
        const ScheduleRow row = c.small ? MakeSmallAssetRow(Calculated(), listing, c.form)
                                        : MakeScheduleRow(Calculated(), listing, c.form);
        EXPECT_EQ(row.RateKind, RateGeneration::Rate250);
        EXPECT_EQ(row.AssetName, "営業車");
        EXPECT_DOUBLE_EQ(row.Quantity, 1.5);
        EXPECT_EQ(row.AcquisitionDate, Date::ymd(2010, 6, 1));
        EXPECT_EQ(row.GuaranteeAmount, Money::fromYen(65520));
        EXPECT_DOUBLE_EQ(row.Rate, 0.2);
        EXPECT_EQ(row.Months, 9);
        EXPECT_EQ(row.TotalDepreciation, Money::fromYen(c.total));
        EXPECT_DOUBLE_EQ(row.BusinessRatio, 75.5);
        EXPECT_EQ(row.Remarks, "社用");
        EXPECT_EQ(row.RevisedRate, Money::fromUnits(2500));
        EXPECT_EQ(row.IsSummaryRow, 0);
        EXPECT_EQ(row.Transitional200, c.t200);
        EXPECT_EQ(row.Transitional250, 0);
        EXPECT_EQ(row.AcquisitionCostAdjustment, Money::fromYen(c.adjustment));
    }
}

} // namespace
} // namespace verda
