/*
 * Checks that MakeScheduleRow and MakeSmallAssetRow build a ScheduleRow from a calculator result
 * and a listing row on each statement form. Calculated gives one declining-balance result whose
 * figures can be told apart. The listing supplies the name, quantity, a total and remarks. The
 * cases pin which figures depend on form and builder: only MakeScheduleRow on the general form
 * keeps the transitional switch and the cost adjustment. The total depreciation comes from the
 * listing on the general form but from the calculator on the others.
 */
#include "statement/schedule_listing.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

AssetCalculationResult Calculated() {
    AssetCalculationResult calc;
    calc.rateKind = RateGeneration::Rate250;
    calc.acquisitionDate = Date::ymd(2010, 6, 1);
    calc.acquisitionCost = Money::fromYen(1000000);
    calc.openingBookValue = Money::fromYen(262144);
    calc.method = DepreciationMethod::DecliningBalance;
    calc.depreciationBase = Money::fromYen(262144);
    calc.usefulLife = 10;
    calc.rate = Money::fromUnits(2000);
    // Months run from start to end inclusive: 12 - 4 + 1 = 9.
    calc.depreciationStartMonth = 4;
    calc.depreciationEndMonth = 12;
    calc.ordinaryDepreciation = Money::fromYen(49152);
    calc.extraDepreciation = Money::fromYen(10);
    calc.totalDepreciation = Money::fromYen(49162);
    calc.closingBookValue = Money::fromYen(212982);
    calc.businessRatio = Money::fromUnits(755000); // 75.5%
    calc.expenseAmount = Money::fromYen(37117);
    calc.guaranteeAmount = Money::fromYen(65520);
    calc.revisedRate = 0.25;
    calc.revisedAcquisitionCost = Money::fromYen(262144);
    calc.transitional250 = 0;
    calc.transitional200 = 1;
    calc.acquisitionCostAdjustment = Money::fromYen(900000);
    return calc;
}

TEST(ScheduleRowTest, TakesTheCalculatorsFiguresAndTheListingsTexts) {
    // The listing's quantity of 15000 units reads back as 1.5. Its 50000 differs from the
    // calculator's total of 49162, so each case shows which source the row's total came from.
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
        EXPECT_EQ(row.rateKind, RateGeneration::Rate250);
        EXPECT_EQ(row.assetName, "営業車");
        EXPECT_DOUBLE_EQ(row.quantity, 1.5);
        EXPECT_EQ(row.acquisitionDate, Date::ymd(2010, 6, 1));
        EXPECT_EQ(row.guaranteeAmount, Money::fromYen(65520));
        EXPECT_DOUBLE_EQ(row.rate, 0.2);
        EXPECT_EQ(row.months, 9);
        EXPECT_EQ(row.totalDepreciation, Money::fromYen(c.total));
        EXPECT_DOUBLE_EQ(row.businessRatio, 75.5);
        EXPECT_EQ(row.remarks, "社用");
        EXPECT_EQ(row.revisedRate, Money::fromUnits(2500));
        EXPECT_EQ(row.isSummaryRow, 0);
        EXPECT_EQ(row.transitional200, c.t200);
        EXPECT_EQ(row.transitional250, 0);
        EXPECT_EQ(row.acquisitionCostAdjustment, Money::fromYen(c.adjustment));
    }
}

} // namespace
} // namespace verda
