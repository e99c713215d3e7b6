/*
 * Table-driven tests for depreciation helpers: counting accounting months by closing day, rounding
 * rates up to three decimals, truncating with a tolerance, choosing the rate generation, mapping
 * stored codes to methods and disposal kinds, and taking the business share of an expense. Period
 * builds the PeriodFacts that PeriodMonths and SelectRateKind read. Each table row is wrapped in
 * SCOPED_TRACE, so a failure names its inputs.
 */
#include "depreciation/asset_calculation.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace verda {
namespace {

// Only start, end and closing day are set; the other PeriodFacts members keep their defaults.
PeriodFacts Period(Date start, Date end, std::int32_t closingDay) {
    PeriodFacts period;
    period.periodStart = start;
    period.periodEnd = end;
    period.closingDay = closingDay;
    return period;
}

TEST(PeriodMonthsTest, CountsAccountingMonthsByClosingDay) {
    struct Case {
        Date start;
        Date end;
        std::int32_t closingDay;
        std::int32_t months;
    };
    // With closing day 99, months follow the calendar, e.g. 1 Jun to 31 Dec is 7. The expected -1
    // marks a period the function rejects: one not made of whole months under the rule, one longer
    // than 12 months, or one that ends before it starts.
    const Case cases[] = {
        {Date::ymd(2015, 1, 1), Date::ymd(2015, 12, 31), 99, 12},
        {Date::ymd(2015, 7, 1), Date::ymd(2015, 12, 31), 99, 6},
        {Date::ymd(2015, 6, 1), Date::ymd(2015, 12, 31), 99, 7},
        {Date::ymd(2015, 4, 1), Date::ymd(2016, 3, 31), 99, 12},
        {Date::ymd(2015, 12, 1), Date::ymd(2015, 12, 31), 99, 1},
        // Closing on the 20th: 21 Jan belongs to February, 20 Jan next year to January.
        {Date::ymd(2015, 1, 21), Date::ymd(2016, 1, 20), 20, 12},
        {Date::ymd(2015, 1, 21), Date::ymd(2015, 12, 20), 20, 11},
        // Crossing the year end by the closing day: 21 Dec is January's.
        {Date::ymd(2015, 12, 21), Date::ymd(2016, 6, 20), 20, 6},
        // Any closing day outside 1 to 28 counts calendar months.
        {Date::ymd(2015, 1, 21), Date::ymd(2016, 1, 20), 0, -1},
        {Date::ymd(2015, 1, 21), Date::ymd(2016, 1, 20), 31, -1},
        {Date::ymd(2015, 1, 1), Date::ymd(2016, 1, 31), 99, -1}, // 13 months
        {Date::ymd(2015, 7, 1), Date::ymd(2015, 6, 30), 99, -1}, // ends before it starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.toSlashText() << " - " << c.end.toSlashText()
                                        << " closing " << c.closingDay);
        EXPECT_EQ(PeriodMonths(Period(c.start, c.end, c.closingDay)), c.months);
    }
}

TEST(RoundUp3Test, RaisesToThreeDecimalsAndKeepsExactValues) {
    struct Case {
        double in;
        double out;
    };
    // A value already at three decimals must stay put even when its binary form lies slightly
    // above it, as 6/12 × 0.200 may; a plain ceiling could give 0.101 there. 7/12 × 0.200 =
    // 0.11666… rises to 0.117.
    const Case cases[] = {
        {0.0835, 0.084},           // 6/12 of the straight-line rate of life 6
        {0.084, 0.084},            // already three decimals, despite binary noise
        {6 / 12.0 * 0.200, 0.100}, // 0.1 is not exact in binary
        {7 / 12.0 * 0.200, 0.117}, // 0.11666...
        {0.0001, 0.001},
        {0.0, 0.0},
        {1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in);
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the result must be the
        // double nearest the three-decimal value.
        EXPECT_DOUBLE_EQ(RoundUp3(c.in), c.out);
    }
}

TEST(RoundDownTolTest, TruncatesWithToleranceTowardMinusInfinity) {
    struct Case {
        double in;
        std::int64_t out;
    };
    // 19.9999999 lies within the tolerance of 20 and counts as 20, while 19.99 truncates to 19;
    // 120/7 ≈ 17.14 gives 17. Negatives go toward minus infinity: -0.5 gives -1 and -2.5 gives -3.
    const Case cases[] = {
        {20.0, 20}, {19.9999999, 20}, {19.99, 19}, {10 * 12 / 7.0, 17}, {0.0, 0},
        {0.5, 0},   {-0.5, -1},       {-2.0, -2},  {-2.5, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in);
        EXPECT_EQ(RoundDownTol(c.in), c.out);
    }
}

TEST(SelectRateKindTest, GenerationByAcquisitionDatePeriodEndAndSwitches) {
    struct Case {
        Date acquired;
        Date periodEnd;
        std::int32_t transitional250;
        std::int32_t transitional200;
        std::uint8_t kind;
    };
    const Date end2015 = Date::ymd(2015, 12, 31);
    // Kind 0 is expected for acquisitions before 1 Apr 2007, 1 up to 31 Mar 2012 and 2 from 1 Apr
    // 2012; transitional200 lifts a 31 Mar 2012 asset to 2, and transitional250 takes a 1 Apr 2012
    // asset back to 1.
    const Case cases[] = {
        {Date::ymd(2007, 3, 31), end2015, 0, 0, 0},
        {Date::ymd(2007, 4, 1), end2015, 0, 0, 1},
        {Date::ymd(2012, 3, 31), end2015, 0, 0, 1},
        {Date::ymd(2012, 3, 31), end2015, 0, 1, 2},
        {Date::ymd(2012, 4, 1), end2015, 0, 0, 2},
        {Date::ymd(2012, 4, 1), end2015, 1, 0, 1},
        {Date::ymd(2012, 4, 1), end2015, 1, 1, 2}, // the 200% switch wins
        // A period ending before April 2007 knows only the old methods.
        {Date::ymd(2006, 6, 1), Date::ymd(2007, 3, 31), 0, 0, 0},
        {Date::ymd(2006, 6, 1), Date::ymd(2007, 3, 31), 1, 1, 0},
        // A null acquisition date is long before any period.
        {Date(), end2015, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "acquired " << c.acquired.toSlashText() << " 250:"
                                        << c.transitional250 << " 200:" << c.transitional200);
        AssetCalculationResult rec;
        rec.acquisitionDate = c.acquired;
        rec.transitional250 = c.transitional250;
        rec.transitional200 = c.transitional200;
        // The period start is fixed at 1 Jan 2015; only the period end varies between rows.
        SelectRateKind(rec, Period(Date::ymd(2015, 1, 1), c.periodEnd, 99));
        EXPECT_EQ(static_cast<std::uint8_t>(rec.rateKind), c.kind);
    }
}

TEST(RegisterCodeTest, UnknownMethodsDepreciateNothingAndUnknownDisposalsAreInUse) {
    const struct {
        std::int32_t code;
        DepreciationMethod method;
    } methods[] = {{1, DepreciationMethod::StraightLine},
                   {2, DepreciationMethod::DecliningBalance},
                   {3, DepreciationMethod::EqualInstalments},
                   {4, DepreciationMethod::ThreeYearLumpSum},
                   {5, DepreciationMethod::SmallAmount},
                   {6, DepreciationMethod::LeasePeriod},
                   {0, DepreciationMethod::None},
                   {7, DepreciationMethod::None},
                   {-1, DepreciationMethod::None}};
    // Codes 1 to 6 name methods; 0, 7 and negative codes give None.
    for (const auto& c : methods) {
        EXPECT_EQ(DepreciationMethodFromCode(c.code), c.method) << c.code;
    }
    const struct {
        std::int32_t code;
        DisposalKind kind;
    } disposals[] = {{0, DisposalKind::InUse},
                     {1, DisposalKind::DisposedOf},
                     {2, DisposalKind::Sold},
                     {3, DisposalKind::InUse},
                     {-1, DisposalKind::InUse}};
    // Only codes 1 and 2 mark a disposal; every other code in the table stays InUse.
    for (const auto& c : disposals) {
        EXPECT_EQ(DisposalKindFromCode(c.code), c.kind) << c.code;
    }
}

TEST(ExpenseAmountTest, BusinessShareOfTheTotalByRoundingMode) {
    // 100,001 yen at 75.5% is 75,500.755 yen.
    const Money ratio = Money::fromUnits(755000);
    const Money total = Money::fromYen(100001);
    EXPECT_EQ(ComputeExpenseAmount(ratio, total, RoundingMode::Truncate), Money::fromYen(75500));
    EXPECT_EQ(ComputeExpenseAmount(ratio, total, RoundingMode::HalfAwayFromZero),
              Money::fromYen(75501));
    EXPECT_EQ(ComputeExpenseAmount(ratio, total, RoundingMode::RoundUp), Money::fromYen(75501));
    // A full ratio of 1,000,000 units returns the total unchanged.
    EXPECT_EQ(ComputeExpenseAmount(Money::fromUnits(1000000), total, RoundingMode::Truncate),
              total);
}

} // namespace
} // namespace verda
