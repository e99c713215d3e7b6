// Figures of the per-asset calculation, each worked out by hand from the
// depreciation rules and the published rate tables.

#include "depreciation/asset_calculation.h"
#include "depreciation/asset_status.h"
#include "depreciation/depreciation_error.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace verda {
namespace {

Money Yen(std::int64_t yen) {
    return Money::fromYen(yen);
}

constexpr std::int32_t kStraightLine = 1;
constexpr std::int32_t kDecliningBalance = 2;
constexpr std::int32_t kEqualInstalments = 3;
constexpr std::int32_t kThreeYearLumpSum = 4;
constexpr std::int32_t kSmallAmount = 5;
constexpr std::int32_t kLeasePeriod = 6;

// An individual's calendar year, truncating every amount.
PeriodFacts CalendarYear(int year) {
    PeriodFacts period;
    period.periodStart = Date::ymd(year, 1, 1);
    period.periodEnd = Date::ymd(year, 12, 31);
    period.closingDay = 99;
    period.dataType = DataType::Individual;
    return period;
}

PeriodFacts Months(Date start, Date end) {
    PeriodFacts period = CalendarYear(start.year());
    period.periodStart = start;
    period.periodEnd = end;
    return period;
}

// A register row in use for the whole period, wholly business use.
RegisterRow Asset(std::int32_t method, Date acquired, std::int64_t costYen, std::int32_t life) {
    RegisterRow row;
    row.REC = 1;
    row.GSHOUHOU = method;
    row.SYUTODATE = acquired;
    row.SYUTOKIN = Yen(costYen);
    row.KISYUMISYOUKIN = Yen(costYen);
    row.TAIYOUYY = life;
    row.SYOUKIKANSTR = 1;
    row.SYOUKIKANEND = 12;
    row.JIGYOUWARIAI = Money::fromUnits(1000000);
    return row;
}

// The same asset as the register holds it at the start of a later period.
RegisterRow Later(RegisterRow row, std::int64_t openingYen) {
    row.KISYUMISYOUKIN = Yen(openingYen);
    return row;
}

// --- The 200% declining balance -------------------------------------------

// 1,000,000 yen, life 10, acquired 1 January 2015: rate 0.200, revised rate
// 0.250, guarantee rate 0.06552 (guarantee amount 65,520).
RegisterRow Asset200() {
    return Asset(kDecliningBalance, Date::ymd(2015, 1, 1), 1000000, 10);
}

TEST(CalculateAssetTest, DecliningBalance200FirstYear) {
    const AssetCalculationResult rec = CalculateAsset(Asset200(), CalendarYear(2015));
    EXPECT_EQ(rec.rateKind, RateGeneration::Rate200);
    EXPECT_TRUE(rec.inPeriod);
    EXPECT_EQ(rec.rate, Money::fromUnits(2000));
    EXPECT_EQ(rec.depreciationBase, Yen(1000000));
    EXPECT_EQ(rec.ordinaryDepreciation, Yen(200000));
    EXPECT_DOUBLE_EQ(rec.guaranteeRate, 0.06552);
    EXPECT_EQ(rec.guaranteeAmount, Yen(65520));
    // 200,000 before the month factor is above 65,520: no revision.
    EXPECT_FALSE(rec.revisedFlag);
    EXPECT_EQ(rec.revisedAcquisitionCost, Money{});
    EXPECT_DOUBLE_EQ(rec.revisedRate, 0.250);
    EXPECT_EQ(rec.assetStatus, AssetStatus::NewlyAcquired);
}

TEST(CalculateAssetTest, DecliningBalance200RevisionYear) {
    // Seventh year: 262,144 × 0.200 = 52,428.8 is below the guarantee amount
    // 65,520, so the revised rate runs on the revised acquisition cost.
    struct Case {
        const char* name;
        std::int64_t opening;
        std::int64_t storedRevisedCost;
        std::int32_t enteredByHand;
        std::int64_t revisedCostInput;
        bool revised;
        std::int64_t revisedCost;
        std::int64_t depreciation;
    };
    const Case cases[] = {
        // None stored: the opening book value becomes the revised cost.
        {"none stored", 262144, 0, 0, 0, true, 262144, 65536},
        {"stored", 262144, 262144, 0, 0, true, 262144, 65536},
        // A hand-entered revised cost wins over the stored one: 300,000 × 0.25.
        {"entered by hand", 262144, 262144, 1, 300000, true, 300000, 75000},
        {"hand flag off ignores the input", 262144, 262144, 0, 300000, true, 262144, 65536},
        // The revision needs a guarantee amount strictly above base × rate:
        // 327,600 × 0.200 = 65,520 equals it, so the rate runs on; one yen
        // of unadjusted amount less (327,595: 65,519) revises, 81,898.75 on
        // 327,595 at 0.250, and one yen more (327,605: 65,521) does not.
        {"unadjusted one yen below the guarantee", 327595, 0, 0, 0, true, 327595, 81898},
        {"unadjusted equal to the guarantee", 327600, 0, 0, 0, false, 0, 65520},
        {"unadjusted one yen above the guarantee", 327605, 0, 0, 0, false, 0, 65521},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterRow row = Later(Asset200(), c.opening);
        row.KAITEISYUTOKUKAGAKU = Yen(c.storedRevisedCost);
        row.ISINPKAITEISYUTOKUKAGAKU = c.enteredByHand;
        row.KAITEISYUTOKUKAGAKU_INPUT = Yen(c.revisedCostInput);
        row.MATUMISYOUKIN = Yen(c.opening - c.depreciation);
        const AssetCalculationResult rec = CalculateAsset(row, CalendarYear(2021));
        EXPECT_FALSE(rec.inPeriod);
        EXPECT_EQ(rec.depreciationBase, Yen(c.opening));
        EXPECT_EQ(rec.revisedFlag, c.revised);
        EXPECT_EQ(rec.revisedAcquisitionCost, Yen(c.revisedCost));
        EXPECT_EQ(rec.ordinaryDepreciation, Yen(c.depreciation));
        EXPECT_EQ(rec.guaranteeAmount, Yen(65520));
        EXPECT_DOUBLE_EQ(rec.revisedRate, 0.250);
        EXPECT_EQ(rec.assetStatus, c.revised ? AssetStatus::Revised : AssetStatus::Depreciating);
    }
}

// The published schedule of the 200% method for 1,000,000 yen and life 10,
// driven year by year as the register would hold the asset: each year's
// opening book value is the last year's closing one, and the revised
// acquisition cost is on the books from the year after the revision.
TEST(CalculateAssetTest, DecliningBalance200FullSchedule) {
    struct Year {
        std::int64_t depreciation;
        AssetStatus status;
        bool revised;
    };
    const AssetStatus running = AssetStatus::Depreciating;
    const AssetStatus revised = AssetStatus::Revised;
    const Year years[] = {
        {200000, AssetStatus::NewlyAcquired, false}, // 2015
        {160000, running, false},
        {128000, running, false},
        {102400, running, false},
        {81920, running, false},
        {65536, running, false}, // 327,680 × 0.2 = 65,536 is still above 65,520
        {65536, revised, true},  // 2021: revision from 262,144 at 0.250
        {65536, revised, true},
        {65536, revised, true},
        {65535, revised, true},                   // 2024: 1 yen stays
        {0, AssetStatus::FullyDepreciated, true}, // 2025: only the memorandum yen
    };
    std::int64_t opening = 1000000;
    std::int64_t revisedCost = 0;
    std::int64_t total = 0;
    int year = 2015;
    for (const Year& y : years) {
        SCOPED_TRACE(testing::Message() << year << " opening " << opening);
        RegisterRow row = Later(Asset200(), opening);
        row.KAITEISYUTOKUKAGAKU = Yen(revisedCost);
        row.SYOUKINKEI = Yen(y.depreciation);
        row.MATUMISYOUKIN = Yen(opening - y.depreciation);
        const AssetCalculationResult rec = CalculateAsset(row, CalendarYear(year));
        EXPECT_EQ(rec.ordinaryDepreciation, Yen(y.depreciation));
        EXPECT_EQ(rec.assetStatus, y.status);
        EXPECT_EQ(rec.revisedFlag, y.revised);
        if (y.revised) {
            EXPECT_EQ(rec.revisedAcquisitionCost, Yen(262144));
            revisedCost = rec.revisedAcquisitionCost.truncatedYen();
        }
        total += y.depreciation;
        opening -= y.depreciation;
        ++year;
    }
    EXPECT_EQ(total, 999999);
    EXPECT_EQ(opening, 1);
}

// --- Rates in short periods --------------------------------------------------

TEST(CalculateAssetTest, RatesAndDepreciationInShortPeriods) {
    struct Case {
        const char* name;
        std::int32_t method;
        Date acquired;
        std::int32_t life;
        std::int64_t opening;
        Date periodStart;
        Date periodEnd;
        std::int32_t firstMonth;
        std::int32_t lastMonth;
        std::int64_t rateUnits;
        bool longLife;
        std::int64_t depreciation;
    };
    const Date jul2015 = Date::ymd(2015, 7, 1);
    const Date dec2015 = Date::ymd(2015, 12, 31);
    const Date jul2005 = Date::ymd(2005, 7, 1);
    const Date jun2005 = Date::ymd(2005, 6, 1);
    const Date dec2005 = Date::ymd(2005, 12, 31);
    const Date acquiredOld = Date::ymd(2000, 4, 1);
    const Case cases[] = {
        // 0.167 × 6/12 = 0.0835, raised to 0.084; 600,000 × 0.084.
        {"straight-line life 6, 6 months", kStraightLine, jul2015, 6, 600000, jul2015, dec2015, 7,
         12, 840, false, 50400},
        // Acquired in the tenth month: 3 of the 6 months.
        {"straight-line life 6, 3 of 6 months", kStraightLine, Date::ymd(2015, 10, 1), 6, 600000,
         jul2015, dec2015, 10, 12, 840, false, 25200},
        // 200%: 0.200 × 6/12 = 0.100; 1,000,000 × 0.1.
        {"200% life 10, 6 months", kDecliningBalance, jul2015, 10, 1000000, jul2015, dec2015, 7, 12,
         1000, false, 100000},
        // Old declining balance: life 10 × 12/6 = 20, rate of life 20 is 0.109;
        // 400,000 × 0.109 = 43,600.
        {"old declining life 10, 6 months", kDecliningBalance, acquiredOld, 10, 400000, jul2005,
         dec2005, 7, 12, 1090, false, 43600},
        // 10 × 12/7 = 17.14 -> life 17, rate 0.127; 400,000 × 0.127 = 50,800.
        {"old declining life 10, 7 months", kDecliningBalance, acquiredOld, 10, 400000, jun2005,
         dec2005, 6, 12, 1270, false, 50800},
        // 60 × 12/6 = 120 is above 100: rate of life 60 (0.038) for 6/12 of a
        // year; 400,000 × 0.038 × 0.5 = 7,600.
        {"old declining life 60, 6 months", kDecliningBalance, acquiredOld, 60, 400000, jul2005,
         dec2005, 7, 12, 380, true, 7600},
        // A converted life of exactly 100 is not a long life: life 50 in 6
        // months takes the rate of life 100 (0.023) for the whole period,
        // as life 49 takes that of life 98 (also 0.023); life 51 (102) takes
        // its own rate 0.044 for 6/12 of a year: 400,000 × 0.044 × 0.5.
        {"old declining life 49, 6 months", kDecliningBalance, acquiredOld, 49, 400000, jul2005,
         dec2005, 7, 12, 230, false, 9200},
        {"old declining life 50, 6 months", kDecliningBalance, acquiredOld, 50, 400000, jul2005,
         dec2005, 7, 12, 230, false, 9200},
        {"old declining life 51, 6 months", kDecliningBalance, acquiredOld, 51, 400000, jul2005,
         dec2005, 7, 12, 440, true, 8800},
        // Old straight-line: 0.100 × 6/12 = 0.050 on 90% of 1,000,000.
        {"old straight-line life 10, 6 months", kStraightLine, acquiredOld, 10, 400000, jul2005,
         dec2005, 7, 12, 500, false, 45000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterRow row = Asset(c.method, c.acquired, 1000000, c.life);
        if (c.method == kStraightLine && c.acquired >= c.periodStart) {
            row.SYUTOKIN = Yen(c.opening);
        }
        row.KISYUMISYOUKIN = Yen(c.opening);
        row.SYOUKIKANSTR = c.firstMonth;
        row.SYOUKIKANEND = c.lastMonth;
        const AssetCalculationResult rec = CalculateAsset(row, Months(c.periodStart, c.periodEnd));
        EXPECT_EQ(rec.rate.units(), c.rateUnits);
        EXPECT_EQ(rec.longLifeFlag, c.longLife);
        EXPECT_EQ(rec.ordinaryDepreciation, Yen(c.depreciation));
    }
}

// --- The pre-2007 methods -----------------------------------------------------

// Old straight-line, 1,000,000 yen, life 10, acquired 1996: base 900,000 and
// 90,000 a year until 5% (50,000) remain; from the first period starting on or
// after 1 April 2007 the remaining 49,999 yen are written down over 60 months.
TEST(CalculateAssetTest, OldStraightLineStopsAtFivePercentThenWritesDownToOneYen) {
    struct Case {
        int year;
        int roundingMode;
        std::int64_t opening;
        std::int64_t depreciation;
        AssetStatus status;
        bool redepreciation;
    };
    const AssetStatus running = AssetStatus::Depreciating;
    const AssetStatus done = AssetStatus::FullyDepreciated;
    const AssetStatus again = AssetStatus::Redepreciated;
    const Case cases[] = {
        {2005, 1, 190000, 90000, running, false},
        // 100,000 - 90,000 would fall below 50,000: only 50,000 is taken.
        {2006, 1, 100000, 50000, running, false},
        // The 2007 period starts before 1 April 2007: nothing, fully depreciated.
        {2007, 1, 50000, 0, done, false},
        // 49,999 × 12/60 = 9,999.8, rounded half up to 10,000: five years.
        {2008, 1, 50000, 10000, again, true},
        {2009, 1, 40000, 10000, again, true},
        {2010, 1, 30000, 10000, again, true},
        {2011, 1, 20000, 10000, again, true},
        {2012, 1, 10000, 9999, again, true}, // leaves the 1-yen memorandum value
        {2013, 1, 1, 0, done, true},
        // Truncating, 9,999 a year leaves 5 yen after five years and the
        // write-down runs into a sixth year.
        {2008, 0, 50000, 9999, again, true},
        {2012, 0, 10004, 9999, again, true},
        {2013, 0, 5, 4, again, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " mode " << c.roundingMode);
        RegisterRow row =
            Later(Asset(kStraightLine, Date::ymd(1996, 1, 1), 1000000, 10), c.opening);
        row.MATUMISYOUKIN = Yen(c.opening - c.depreciation);
        PeriodFacts period = CalendarYear(c.year);
        period.depreciationRounding = RoundingModeFromCode(c.roundingMode);
        const AssetCalculationResult rec = CalculateAsset(row, period);
        EXPECT_EQ(rec.rateKind, RateGeneration::Before2007);
        EXPECT_EQ(rec.rate, Money::fromUnits(1000));
        EXPECT_EQ(rec.depreciationBase, Yen(900000));
        EXPECT_EQ(rec.ordinaryDepreciation, Yen(c.depreciation));
        EXPECT_EQ(rec.assetStatus, c.status);
        EXPECT_EQ(rec.redepreciationFlag, c.redepreciation);
    }
}

TEST(CalculateAssetTest, FivePercentAmountAndWriteDownRounding) {
    // 1,234,567 yen: 5% is 61,728.35. Mode 2 for the 5% amount makes it
    // 61,729, so the stop comes 1 yen later than with truncation.
    struct Case {
        int fivePercentMode;
        int datatype;
        int roundingMode;
        std::int64_t opening;
        std::int64_t depreciation;
    };
    const Case cases[] = {
        // Base 1,111,110 (90%, truncated); rate 0.100 gives 111,111.
        {0, 2, 0, 150000, 150000 - 61728},
        {2, 2, 0, 150000, 150000 - 61729},
        // Write-down of (61,728 - 1) × 12/60 = 12,345.4: an individual rounds
        // with its mode, a corporation always truncates.
        {0, 2, 1, 61728, 12345},
        {0, 2, 2, 61728, 12346},
        {0, 1, 2, 61728, 12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "H2 " << c.fivePercentMode << " type " << c.datatype
                                        << " H1 " << c.roundingMode);
        const RegisterRow row =
            Later(Asset(kStraightLine, Date::ymd(1996, 1, 1), 1234567, 10), c.opening);
        PeriodFacts period = CalendarYear(2010);
        period.dataType = DataTypeFromCode(c.datatype);
        period.depreciationRounding = RoundingModeFromCode(c.roundingMode);
        period.residualRounding = RoundingModeFromCode(c.fivePercentMode);
        EXPECT_EQ(CalculateAsset(row, period).ordinaryDepreciation, Yen(c.depreciation));
    }
}

// --- Straight-line and declining balance from April 2007 ------------------------

TEST(CalculateAssetTest, OneYenMemorandumValueStays) {
    // Straight-line, 100,000 yen, life 5: 20,000 a year.
    struct Case {
        std::int64_t opening;
        std::int64_t depreciation;
    };
    const Case cases[] = {{40000, 20000}, {20000, 19999}, {15000, 14999}, {2, 1}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opening " << c.opening);
        const RegisterRow row =
            Later(Asset(kStraightLine, Date::ymd(2011, 1, 1), 100000, 5), c.opening);
        EXPECT_EQ(CalculateAsset(row, CalendarYear(2015)).ordinaryDepreciation,
                  Yen(c.depreciation));
    }
}

TEST(CalculateAssetTest, DecliningBalance250AndTransitionalSwitches) {
    struct Case {
        const char* name;
        Date acquired;
        std::int32_t transitional250;
        std::int32_t transitional200;
        std::int64_t costAdjustment;
        std::int64_t opening;
        std::uint8_t rateKind;
        std::int64_t rateUnits;
        std::int64_t guaranteeAmount;
        std::int64_t depreciation;
        bool revised;
    };
    const Date acquired2010 = Date::ymd(2010, 1, 1);
    const Date acquired2013 = Date::ymd(2013, 1, 1);
    const Case cases[] = {
        // 250%, life 10: rate 0.250, guarantee 1,000,000 × 0.04448 = 44,480.
        // 177,980 × 0.25 = 44,495 is still above it.
        {"250% seventh year", acquired2010, 0, 0, 0, 177980, 1, 2500, 44480, 44495, false},
        // 133,485 × 0.25 = 33,371.25 is below: 133,485 × 0.334 = 44,583.99.
        {"250% revision", acquired2010, 0, 0, 0, 133485, 1, 2500, 44480, 44583, true},
        // A 2010 asset switched to 200%: table B, and the guarantee amount on
        // the adjusted cost: 800,000 × 0.06552 = 52,416.
        {"200% switch", acquired2010, 0, 1, 800000, 300000, 2, 2000, 52416, 60000, false},
        // 250,000 × 0.2 = 50,000 is below 52,416: 250,000 × 0.250.
        {"200% switch, revision", acquired2010, 0, 1, 800000, 250000, 2, 2000, 52416, 62500, true},
        // A 2013 asset switched back to 250%: table A.
        {"250% switch", acquired2013, 1, 0, 0, 500000, 1, 2500, 44480, 125000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterRow row = Later(Asset(kDecliningBalance, c.acquired, 1000000, 10), c.opening);
        row.TEIRITU250 = c.transitional250;
        row.TEIRITU200 = c.transitional200;
        row.SYUTOKUKAGAKUCHOSEI = Yen(c.costAdjustment);
        const AssetCalculationResult rec = CalculateAsset(row, CalendarYear(2016));
        EXPECT_EQ(static_cast<std::uint8_t>(rec.rateKind), c.rateKind);
        EXPECT_EQ(rec.rate.units(), c.rateUnits);
        EXPECT_EQ(rec.guaranteeAmount, Yen(c.guaranteeAmount));
        EXPECT_EQ(rec.ordinaryDepreciation, Yen(c.depreciation));
        EXPECT_EQ(rec.revisedFlag, c.revised);
        EXPECT_EQ(rec.transitional250, c.transitional250);
        EXPECT_EQ(rec.transitional200, c.transitional200);
    }
}

TEST(CalculateAssetTest, GuaranteeAmountRoundsWithTheModeOnlyForIndividuals) {
    // 1,000,005 × 0.06552 = 65,520.3276.
    struct Case {
        std::int32_t datatype;
        std::int32_t mode;
        std::int64_t amount;
    };
    const Case cases[] = {{2, 0, 65520}, {2, 1, 65520}, {2, 2, 65521}, {1, 2, 65520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.datatype << " mode " << c.mode);
        PeriodFacts period = CalendarYear(2015);
        period.dataType = DataTypeFromCode(c.datatype);
        period.depreciationRounding = RoundingModeFromCode(c.mode);
        const RegisterRow row = Asset(kDecliningBalance, Date::ymd(2015, 1, 1), 1000005, 10);
        EXPECT_EQ(CalculateAsset(row, period).guaranteeAmount, Yen(c.amount));
    }
}

TEST(CalculateAssetTest, RoundingModeOfDepreciation) {
    // 1,000.001 yen straight-line at 0.100 is 100.0001 yen.
    struct Case {
        std::int32_t mode;
        std::int64_t depreciation;
    };
    const Case cases[] = {{0, 100}, {1, 100}, {2, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        RegisterRow row = Asset(kStraightLine, Date::ymd(2015, 1, 1), 0, 10);
        row.SYUTOKIN = Money::fromUnits(10000010);
        PeriodFacts period = CalendarYear(2015);
        period.depreciationRounding = RoundingModeFromCode(c.mode);
        EXPECT_EQ(CalculateAsset(row, period).ordinaryDepreciation, Yen(c.depreciation));
    }
}

TEST(CalculateAssetTest, LivesWithoutTableRowGiveNoRateAndNoDepreciation) {
    for (std::int32_t life : {0, 1, 101}) {
        for (std::int32_t method : {kStraightLine, kDecliningBalance}) {
            SCOPED_TRACE(testing::Message() << "life " << life << " method " << method);
            const AssetCalculationResult rec = CalculateAsset(
                Asset(method, Date::ymd(2015, 1, 1), 1000000, life), CalendarYear(2015));
            EXPECT_EQ(rec.rate, Money{});
            EXPECT_EQ(rec.ordinaryDepreciation, Money{});
            EXPECT_EQ(rec.guaranteeRate, 0.0);
            EXPECT_EQ(rec.guaranteeAmount, Money{});
            EXPECT_EQ(rec.revisedRate, 0.0);
            EXPECT_EQ(rec.usefulLife, life);
        }
    }
}

// --- Methods 3 to 6 ----------------------------------------------------------

TEST(CalculateAssetTest, ThreeYearLumpSum) {
    struct Case {
        const char* name;
        std::int32_t datatype;
        Date periodStart;
        std::int64_t opening;
        std::int64_t depreciation;
    };
    const Date jun2015 = Date::ymd(2015, 6, 1);
    const Date jan2016 = Date::ymd(2016, 1, 1);
    const Date jan2017 = Date::ymd(2017, 1, 1);
    const Case cases[] = {
        // An individual takes 12/36 even in a 7-month first period.
        {"individual, 7-month period", 2, jun2015, 100000, 33333},
        {"individual, second year", 2, jan2016, 66667, 33333},
        // 33,334 - 33,333 = 1 yen is below 3: the last year takes all.
        {"individual, last year", 2, jan2017, 33334, 33334},
        // A corporation prorates by the period: 100,000 × 7/36 = 19,444.44.
        {"corporation, 7-month period", 1, jun2015, 100000, 19444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterRow row =
            Later(Asset(kThreeYearLumpSum, Date::ymd(2015, 6, 10), 100000, 3), c.opening);
        row.SYOUKIKANSTR = 6;
        PeriodFacts period = Months(c.periodStart, Date::ymd(c.periodStart.year(), 12, 31));
        period.dataType = DataTypeFromCode(c.datatype);
        const AssetCalculationResult rec = CalculateAsset(row, period);
        EXPECT_EQ(rec.depreciationBase, Yen(100000));
        EXPECT_EQ(rec.ordinaryDepreciation, Yen(c.depreciation));
    }
}

TEST(CalculateAssetTest, LeasePeriodStraightLine) {
    // Lease of 60 months on 600,000 yen: 120,000 a year, 10,000 a month.
    struct Case {
        const char* name;
        std::int64_t residual;
        std::int64_t opening;
        Date periodStart;
        std::int64_t base;
        std::int64_t depreciation;
    };
    const Date jan2016 = Date::ymd(2016, 1, 1);
    const Case cases[] = {
        {"a full year", 0, 480000, jan2016, 600000, 120000},
        {"just a month's amount remains", 0, 130000, jan2016, 600000, 120000},
        // 125,000 - 120,000 = 5,000 is below one month: the last period takes all.
        {"last period", 0, 125000, jan2016, 600000, 125000},
        {"less than a year remains", 0, 60000, jan2016, 600000, 60000},
        // Residual guarantee 100,000: base 500,000, 100,000 a year.
        {"residual guarantee", 100000, 400000, jan2016, 500000, 100000},
        {"residual above cost", 700000, 400000, jan2016, 0, 0},
        // A 7-month period: 600,000 × 7/60.
        {"7-month period", 0, 480000, Date::ymd(2016, 6, 1), 600000, 70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterRow row = Later(Asset(kLeasePeriod, Date::ymd(2014, 1, 1), 600000, 60), c.opening);
        row.ZANKAHOSYOUGAKU = Yen(c.residual);
        row.SYOUKIKANSTR = c.periodStart.month();
        const AssetCalculationResult rec =
            CalculateAsset(row, Months(c.periodStart, Date::ymd(2016, 12, 31)));
        EXPECT_EQ(rec.depreciationBase, Yen(c.base));
        EXPECT_EQ(rec.ordinaryDepreciation, Yen(c.depreciation));
    }
}

TEST(CalculateAssetTest, EqualInstalmentsOverTheLife) {
    struct Case {
        std::int32_t life;
        std::int32_t firstMonth;
        std::int64_t opening;
        std::int64_t depreciation;
    };
    const Case cases[] = {
        {4, 1, 900000, 250000}, // 1,000,000 / 4
        {4, 6, 900000, 145833}, // × 7/12 = 145,833.33
        {4, 1, 100000, 100000}, // never more than the book value, no 1 yen kept
        {0, 1, 900000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << " from month " << c.firstMonth);
        RegisterRow row =
            Later(Asset(kEqualInstalments, Date::ymd(2014, 1, 1), 1000000, c.life), c.opening);
        row.SYOUKIKANSTR = c.firstMonth;
        EXPECT_EQ(CalculateAsset(row, CalendarYear(2016)).ordinaryDepreciation,
                  Yen(c.depreciation));
    }
}

TEST(CalculateAssetTest, SmallAmountAssetIsWrittenOffInItsPeriodOnly) {
    struct Case {
        const char* name;
        Date acquired;
        bool inPeriod;
        Date acquisitionDate;
        std::int64_t depreciation;
        AssetStatus status;
    };
    const Case cases[] = {
        {"in the period", Date::ymd(2015, 5, 10), true, Date::ymd(2015, 5, 10), 250000,
         AssetStatus::NewlyAcquired},
        {"before the period", Date::ymd(2014, 5, 10), false, Date::ymd(2014, 5, 10), 0,
         AssetStatus::FullyDepreciated},
        // A date after the period end counts as acquired on the period start.
        {"after the period", Date::ymd(2016, 2, 1), true, Date::ymd(2015, 1, 1), 250000,
         AssetStatus::NewlyAcquired},
        {"null date", Date(), false, Date(), 0, AssetStatus::FullyDepreciated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterRow row = Later(Asset(kSmallAmount, c.acquired, 250000, 0), 0);
        const AssetCalculationResult rec = CalculateAsset(row, CalendarYear(2015));
        EXPECT_EQ(rec.inPeriod, c.inPeriod);
        EXPECT_EQ(rec.acquisitionDate, c.acquisitionDate);
        EXPECT_EQ(rec.ordinaryDepreciation, Yen(c.depreciation));
        EXPECT_EQ(rec.assetStatus, c.status);
    }
}

TEST(CalculateAssetTest, UnknownMethodGivesNothing) {
    const AssetCalculationResult rec =
        CalculateAsset(Asset(7, Date::ymd(2015, 1, 1), 1000000, 10), CalendarYear(2015));
    EXPECT_EQ(rec.rate, Money{});
    EXPECT_EQ(rec.depreciationBase, Money{});
    EXPECT_EQ(rec.ordinaryDepreciation, Money{});
    EXPECT_EQ(rec.assetStatus, AssetStatus::NewlyAcquired);
}

// --- Disposal, status and stored values -----------------------------------------

TEST(CalculateAssetTest, DisposalDecidesStatusAndDate) {
    struct Case {
        const char* name;
        std::int32_t kind;
        Date disposed;
        std::int64_t opening;
        Date disposalDate;
        AssetStatus status;
    };
    const Date jun2015 = Date::ymd(2015, 6, 30);
    const Date end2015 = Date::ymd(2015, 12, 31);
    const Case cases[] = {
        {"disposed of in the period", 1, jun2015, 500000, jun2015, AssetStatus::DisposedOf},
        {"sold in the period", 2, jun2015, 500000, jun2015, AssetStatus::Sold},
        // A date outside the period counts as the period end.
        {"sold, date before the period", 2, Date::ymd(2014, 3, 1), 500000, end2015,
         AssetStatus::Sold},
        {"disposed of, no date", 1, Date(), 500000, end2015, AssetStatus::DisposedOf},
        // Disposal wins even over a book value at its floor.
        {"disposed of when written down", 1, jun2015, 1, jun2015, AssetStatus::DisposedOf},
        // In use: the date is ignored whatever it holds.
        {"in use", 0, jun2015, 500000, Date(), AssetStatus::Depreciating},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterRow row =
            Later(Asset(kStraightLine, Date::ymd(2012, 1, 1), 1000000, 10), c.opening);
        row.JYOBAI = c.kind;
        row.GENSYODATE = c.disposed;
        row.MATUMISYOUKIN = Yen(400000);
        const AssetCalculationResult rec = CalculateAsset(row, CalendarYear(2015));
        EXPECT_EQ(static_cast<std::int32_t>(rec.disposalKind), c.kind);
        EXPECT_EQ(rec.disposalDate, c.disposalDate);
        EXPECT_EQ(rec.assetStatus, c.status);
    }
}

// Rate, base and ordinary depreciation entered by hand, in every combination.
// Declining balance, 1,000,000 yen, life 10; the hand-entered figures are rate
// 0.250, base 900,000 and depreciation 150,000 (the stored columns are filled
// in every case and must be ignored while their flag is off).
//
// The asset's own facts and its rate kind are settled before any figure, so
// the guarantee amount and the revised rate come from the asset's generation
// whatever was entered by hand, also for an asset with all three entered by
// hand that was acquired in the period (where nothing else chooses the rate
// kind before the guarantee amount).
TEST(CalculateAssetTest, HandEnteredRateBaseAndDepreciationInEveryCombination) {
    struct Case {
        const char* name;
        Date acquired;
        int year;
        std::int64_t opening;
        std::int32_t rateByHand, baseByHand, depreciationByHand;
        std::uint8_t rateKind;
        std::int64_t rateUnits;
        std::int64_t base;
        std::int64_t depreciation;
        double guaranteeRate;
        std::int64_t guaranteeAmount;
        double revisedRate;
        AssetStatus status;
    };
    const Date jan2015 = Date::ymd(2015, 1, 1);
    const Date jan2010 = Date::ymd(2010, 1, 1);
    const Date jan2006 = Date::ymd(2006, 1, 1);
    const AssetStatus fresh = AssetStatus::NewlyAcquired;
    const AssetStatus running = AssetStatus::Depreciating;
    // 200% generation: rate 0.200, guarantee 1,000,000 × 0.06552, revised 0.250.
    // Base 900,000 × 0.2 = 180,000 stays above 65,520: never revised here.
    const Case cases[] = {
        {"nothing by hand", jan2015, 2015, 0, 0, 0, 0, 2, 2000, 1000000, 200000, 0.06552, 65520,
         0.250, fresh},
        {"rate", jan2015, 2015, 0, 1, 0, 0, 2, 2500, 1000000, 250000, 0.06552, 65520, 0.250, fresh},
        {"base", jan2015, 2015, 0, 0, 1, 0, 2, 2000, 900000, 180000, 0.06552, 65520, 0.250, fresh},
        {"depreciation", jan2015, 2015, 0, 0, 0, 1, 2, 2000, 1000000, 150000, 0.06552, 65520, 0.250,
         fresh},
        // 900,000 × 0.25.
        {"rate and base", jan2015, 2015, 0, 1, 1, 0, 2, 2500, 900000, 225000, 0.06552, 65520, 0.250,
         fresh},
        {"rate and depreciation", jan2015, 2015, 0, 1, 0, 1, 2, 2500, 1000000, 150000, 0.06552,
         65520, 0.250, fresh},
        {"base and depreciation", jan2015, 2015, 0, 0, 1, 1, 2, 2000, 900000, 150000, 0.06552,
         65520, 0.250, fresh},
        {"all three, acquired in the period", jan2015, 2015, 0, 1, 1, 1, 2, 2500, 900000, 150000,
         0.06552, 65520, 0.250, fresh},
        // Worked out again for the status: 900,000 × 0.25 = 225,000, but the
        // hand-entered 150,000 comes back.
        {"all three, acquired before", jan2015, 2016, 800000, 1, 1, 1, 2, 2500, 900000, 150000,
         0.06552, 65520, 0.250, running},
        // 250% generation (table A): guarantee 1,000,000 × 0.04448, revised 0.334.
        {"250%, rate and base", jan2010, 2010, 0, 1, 1, 0, 1, 2500, 900000, 225000, 0.04448, 44480,
         0.334, fresh},
        // Kind 1 although nothing is computed: table A's 0.04448 and 0.334,
        // not table B's 0.06552 and 0.250.
        {"250%, all three, acquired in the period", jan2010, 2010, 0, 1, 1, 1, 1, 2500, 900000,
         150000, 0.04448, 44480, 0.334, fresh},
        {"250%, all three, acquired before", jan2010, 2011, 800000, 1, 1, 1, 1, 2500, 900000,
         150000, 0.04448, 44480, 0.334, running},
        // Old declining balance: kind 0 has no guarantee amount and no
        // revised rate, however the figures were entered.
        {"old, all three, acquired in the period", jan2006, 2006, 0, 1, 1, 1, 0, 2500, 900000,
         150000, 0.0, 0, 0.0, fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterRow row = Asset(kDecliningBalance, c.acquired, 1000000, 10);
        if (c.opening != 0) {
            row = Later(row, c.opening);
        }
        row.ISINPSYOURITU = c.rateByHand;
        row.SYOURITU = Money::fromUnits(2500);
        row.ISINPKISOKIN = c.baseByHand;
        row.KISOKIN = Yen(900000);
        row.ISINPFUTUSYOUKIN = c.depreciationByHand;
        row.FUTUSYOUKIN = Yen(150000);
        row.MATUMISYOUKIN = Yen(650000);
        const AssetCalculationResult rec = CalculateAsset(row, CalendarYear(c.year));
        EXPECT_EQ(rec.method, DepreciationMethod::DecliningBalance);
        EXPECT_EQ(rec.usefulLife, 10);
        EXPECT_EQ(rec.acquisitionCost, Yen(1000000));
        EXPECT_EQ(static_cast<std::uint8_t>(rec.rateKind), c.rateKind);
        EXPECT_EQ(rec.rate.units(), c.rateUnits);
        EXPECT_EQ(rec.depreciationBase, Yen(c.base));
        EXPECT_EQ(rec.ordinaryDepreciation, Yen(c.depreciation));
        EXPECT_DOUBLE_EQ(rec.guaranteeRate, c.guaranteeRate);
        EXPECT_EQ(rec.guaranteeAmount, Yen(c.guaranteeAmount));
        EXPECT_DOUBLE_EQ(rec.revisedRate, c.revisedRate);
        EXPECT_FALSE(rec.revisedFlag);
        EXPECT_EQ(rec.assetStatus, c.status);
    }
}

// The residual value guarantee of a lease is taken only to work out the base.
TEST(CalculateAssetTest, ResidualGuaranteeComesWithTheComputedBaseOnly) {
    struct Case {
        std::int32_t baseByHand;
        std::int64_t residual;
        std::int64_t base;
    };
    const Case cases[] = {{0, 100000, 500000}, {1, 0, 450000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base by hand " << c.baseByHand);
        RegisterRow row = Later(Asset(kLeasePeriod, Date::ymd(2014, 1, 1), 600000, 60), 400000);
        row.ZANKAHOSYOUGAKU = Yen(100000);
        row.ISINPKISOKIN = c.baseByHand;
        row.KISOKIN = Yen(450000);
        const AssetCalculationResult rec = CalculateAsset(row, CalendarYear(2016));
        EXPECT_EQ(rec.residualGuarantee, Yen(c.residual));
        EXPECT_EQ(rec.depreciationBase, Yen(c.base));
    }
}

// The status from the starting value W (cost in the period of acquisition,
// else the opening book value), the stored closing book value and the floor:
// the 5% amount in a period starting before April 2007 for an old asset, else
// 1 yen.
TEST(CalculateAssetTest, StatusFromStartingValueClosingValueAndFloor) {
    struct Case {
        const char* name;
        std::int32_t method;
        Date acquired;
        int year;
        std::int64_t cost;
        std::int64_t opening;
        std::int64_t closing;
        std::int32_t disposal;
        AssetStatus status;
    };
    const Date jan2012 = Date::ymd(2012, 1, 1);
    const Date jan1996 = Date::ymd(1996, 1, 1);
    const Date may2015 = Date::ymd(2015, 5, 1);
    const AssetStatus fresh = AssetStatus::NewlyAcquired;
    const AssetStatus running = AssetStatus::Depreciating;
    const AssetStatus done = AssetStatus::FullyDepreciated;
    const Case cases[] = {
        {"straight-line running", kStraightLine, jan2012, 2015, 1000000, 400000, 300000, 0,
         running},
        // Closing 1 is not above the 1-yen floor, but W = 2 is above it.
        {"straight-line, closing at the floor", kStraightLine, jan2012, 2015, 1000000, 2, 1, 0,
         running},
        {"straight-line, starting at the floor", kStraightLine, jan2012, 2015, 1000000, 1, 1, 0,
         done},
        {"straight-line, 1 yen bought in the period", kStraightLine, may2015, 2015, 1, 0, 1, 0,
         done},
        // 1996 asset in 2006: the floor is 5% of 1,000,000 = 50,000.
        {"old straight-line above 5%", kStraightLine, jan1996, 2006, 1000000, 150000, 60000, 0,
         running},
        {"old straight-line at 5%", kStraightLine, jan1996, 2006, 1000000, 50000, 50000, 0, done},
        // Methods 3 to 6: a closing value of 0 or more keeps status 1, even
        // when nothing was left at the start.
        {"equal instalments, nothing left", kEqualInstalments, jan2012, 2015, 1000000, 0, 0, 0,
         running},
        {"equal instalments, negative closing", kEqualInstalments, jan2012, 2015, 1000000, 0, -1, 0,
         done},
        {"equal instalments, negative closing, value left", kEqualInstalments, jan2012, 2015,
         1000000, 10, -1, 0, running},
        {"lump sum of 0 bought in the period", kThreeYearLumpSum, may2015, 2015, 0, 0, 0, 0, done},
        {"lease running", kLeasePeriod, jan2012, 2015, 600000, 240000, 120000, 0, running},
        {"small amount in the period", kSmallAmount, may2015, 2015, 250000, 0, 0, 0, fresh},
        {"small amount before the period", kSmallAmount, jan2012, 2015, 250000, 0, 0, 0, done},
        // Disposal wins over everything but an unknown method.
        {"lease sold", kLeasePeriod, jan2012, 2015, 600000, 0, 0, 2, AssetStatus::Sold},
        {"unknown method disposed of", 7, jan2012, 2015, 600000, 0, 0, 1, fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterRow row = Later(Asset(c.method, c.acquired, c.cost, 5), c.opening);
        row.MATUMISYOUKIN = Yen(c.closing);
        row.JYOBAI = c.disposal;
        EXPECT_EQ(CalculateAsset(row, CalendarYear(c.year)).assetStatus, c.status);
    }
}

TEST(CalculateAssetTest, StoredTotalsAndExpenseAmount) {
    // The period's totals are taken as stored; the expense amount is the
    // business share of the stored total: 100,001 × 75.5% = 75,500.755.
    struct Case {
        std::int32_t mode;
        std::int64_t expense;
    };
    const Case cases[] = {{0, 75500}, {1, 75501}, {2, 75501}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        RegisterRow row = Later(Asset(kStraightLine, Date::ymd(2012, 1, 1), 1000000, 10), 700000);
        row.WARISYOUKIN = Yen(1);
        row.SYOUKINKEI = Yen(100001);
        row.MATUMISYOUKIN = Yen(599999);
        row.JIGYOUWARIAI = Money::fromUnits(755000);
        PeriodFacts period = CalendarYear(2015);
        period.expenseRounding = RoundingModeFromCode(c.mode);
        const AssetCalculationResult rec = CalculateAsset(row, period);
        EXPECT_EQ(rec.ordinaryDepreciation, Yen(100000));
        EXPECT_EQ(rec.extraDepreciation, Yen(1));
        EXPECT_EQ(rec.totalDepreciation, Yen(100001));
        EXPECT_EQ(rec.closingBookValue, Yen(599999));
        EXPECT_EQ(rec.businessRatio, Money::fromUnits(755000));
        EXPECT_EQ(rec.expenseAmount, Yen(c.expense));
    }
}

TEST(CalculateAssetTest, PeriodLongerThanTwelveMonthsIsRefused) {
    const PeriodFacts period = Months(Date::ymd(2015, 1, 1), Date::ymd(2016, 1, 31));
    EXPECT_THROW(CalculateAsset(Asset200(), period), DepreciationError);
    const PeriodFacts reversed = Months(Date::ymd(2015, 7, 1), Date::ymd(2015, 6, 30));
    EXPECT_THROW(CalculateAsset(Asset200(), reversed), DepreciationError);
}

TEST(AssetStatusTest, Names) {
    EXPECT_STREQ(AssetStatusName(0), "新規取得");
    EXPECT_STREQ(AssetStatusName(2), "償却済");
    EXPECT_STREQ(AssetStatusName(6), "再償却");
    EXPECT_STREQ(AssetStatusName(7), "");
    EXPECT_STREQ(AssetStatusName(-1), "");
}

} // namespace
} // namespace verda
