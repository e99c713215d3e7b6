// The check of the stored figures, rule by rule: each table holds register
// rows as the accounting system posts them (the stored figures follow from
// the calculation) and the same rows with one stored figure off, on both
// sides of each case a rule leaves out.

#include "depreciation/asset_calculation.h"
#include "depreciation/stored_figure_check.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace verda {

inline void PrintTo(const StoredFigureFinding& finding, std::ostream* os) {
    *os << StoredFigureFindingText(finding);
}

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

constexpr const char* kName = "検査資産";

PeriodFacts Period(Date start, Date end) {
    PeriodFacts period;
    period.periodStart = start;
    period.periodEnd = end;
    period.closingDay = 99;
    period.dataType = DataType::Individual;
    return period;
}

PeriodFacts Year2025() {
    return Period(Date::ymd(2025, 1, 1), Date::ymd(2025, 12, 31));
}

// An asset in use for the whole period at the given opening book value.
RegisterRow Asset(std::int32_t method, Date acquired, std::int64_t cost, std::int32_t life,
                  std::int64_t opening) {
    RegisterRow row;
    row.REC = 7;
    row.GSHOUHOU = method;
    row.SYUTODATE = acquired;
    row.SYUTOKIN = Yen(cost);
    row.KISYUMISYOUKIN = Yen(opening);
    row.TAIYOUYY = life;
    row.SYOUKIKANSTR = 1;
    row.SYOUKIKANEND = 12;
    row.JIGYOUWARIAI = Money::fromUnits(1000000);
    return row;
}

// Straight-line from 2020, 1,000,000 yen over 10 years: 100,000 a year,
// 500,000 at the start of 2025.
RegisterRow StraightLine2020(std::int64_t opening = 500000) {
    return Asset(kStraightLine, Date::ymd(2020, 1, 10), 1000000, 10, opening);
}

// Pre-2007 straight-line, 1,000,000 yen over 10 years: base 900,000, 90,000
// a year, stopping at the 5% of 50,000.
RegisterRow OldStraightLine(std::int64_t opening, std::int64_t cost = 1000000) {
    return Asset(kStraightLine, Date::ymd(2000, 4, 1), cost, 10, opening);
}

// The row as the accounting system stores it after computing the period:
// ordinary depreciation as computed (unless entered by hand), total =
// ordinary + special, closing = opening − total, or 0 once disposed of.
RegisterRow Posted(RegisterRow row, const PeriodFacts& period = Year2025()) {
    const AssetCalculationResult calc = CalculateAsset(row, period);
    if (row.ISINPFUTUSYOUKIN == 0) {
        row.FUTUSYOUKIN = calc.ordinaryDepreciation;
    }
    row.SYOUKINKEI = row.FUTUSYOUKIN + row.WARISYOUKIN;
    row.MATUMISYOUKIN =
        calc.disposalKind == DisposalKind::InUse ? calc.openingBookValue - row.SYOUKINKEI : Money();
    return row;
}

// Posted with the ordinary depreciation entered by hand.
RegisterRow HandPosted(RegisterRow row, std::int64_t ordinary,
                       const PeriodFacts& period = Year2025()) {
    row.ISINPFUTUSYOUKIN = 1;
    row.FUTUSYOUKIN = Yen(ordinary);
    return Posted(row, period);
}

StoredFigureFinding Finding(StoredFigureRule rule, std::int64_t stored, std::int64_t expected) {
    return {7, kName, rule, Yen(stored), Yen(expected)};
}

struct Case {
    const char* name;
    RegisterRow row;
    std::vector<StoredFigureFinding> findings;
    PeriodFacts period = Year2025();
};

void ExpectFindings(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AssetCalculationResult calc = CalculateAsset(c.row, c.period);
        EXPECT_EQ(CheckStoredFigures(c.row, calc, c.period, kName), c.findings);
    }
}

RegisterRow With(RegisterRow row, const std::function<void(RegisterRow&)>& change) {
    change(row);
    return row;
}

RegisterRow TotalRaised(RegisterRow row, std::int64_t yen) {
    row.SYOUKINKEI += Yen(yen);
    row.MATUMISYOUKIN -= Yen(yen);
    return row;
}

using Rule = StoredFigureRule;

TEST(StoredFigureCheckTest, TotalDepreciationIsOrdinaryPlusSpecial) {
    // Sold at the end of June: six months' depreciation, closing at 0.
    RegisterRow sold = StraightLine2020();
    sold.JYOBAI = 2;
    sold.GENSYODATE = Date::ymd(2025, 6, 30);
    sold.SYOUKIKANEND = 6;
    const RegisterRow special =
        Posted(With(StraightLine2020(), [](RegisterRow& r) { r.WARISYOUKIN = Yen(20000); }));
    const RegisterRow smallBefore = Asset(kSmallAmount, Date::ymd(2024, 5, 1), 150000, 0, 0);
    const RegisterRow smallInPeriod = Asset(kSmallAmount, Date::ymd(2025, 5, 1), 150000, 0, 0);

    ExpectFindings({
        {"posted", Posted(StraightLine2020()), {}},
        {"total raised by 1,000 yen and closing lowered by the same",
         TotalRaised(Posted(StraightLine2020()), 1000),
         {Finding(Rule::TotalDepreciation, 101000, 100000)}},
        {"special depreciation in the total", special, {}},
        {"special depreciation left out of the total",
         With(special,
              [](RegisterRow& r) {
                  r.SYOUKINKEI = Yen(100000);
                  r.MATUMISYOUKIN = Yen(400000);
              }),
         {Finding(Rule::TotalDepreciation, 100000, 120000)}},
        // Entered by hand, the stored ordinary depreciation is the one the
        // file carries and the total must follow it.
        {"ordinary entered by hand", HandPosted(StraightLine2020(), 90000), {}},
        {"ordinary entered by hand, total of the computed one",
         With(HandPosted(StraightLine2020(), 90000),
              [](RegisterRow& r) {
                  r.SYOUKINKEI = Yen(100000);
                  r.MATUMISYOUKIN = Yen(400000);
              }),
         {Finding(Rule::TotalDepreciation, 100000, 90000)}},
        // A disposal is no exception: its months run to the disposal.
        {"sold", Posted(sold), {}},
        {"sold, total raised",
         TotalRaised(Posted(sold), 1000),
         {Finding(Rule::TotalDepreciation, 51000, 50000)}},
        // A small asset of an earlier period is in no list and in no file.
        {"small asset before the period with a stale total",
         With(Posted(smallBefore), [](RegisterRow& r) { r.SYOUKINKEI = Yen(150000); }),
         {}},
        {"small asset of the period", Posted(smallInPeriod), {}},
        {"small asset of the period, total short",
         TotalRaised(Posted(smallInPeriod), -1000),
         {Finding(Rule::TotalDepreciation, 149000, 150000)}},
        // Compared in whole yen as the file writes them.
        {"a fraction the file does not show",
         With(Posted(StraightLine2020()),
              [](RegisterRow& r) {
                  r.SYOUKINKEI = Money::fromUnits(1000004000);
                  r.MATUMISYOUKIN = Money::fromUnits(3999996000);
              }),
         {}},
        {"half a yen the file rounds up",
         With(Posted(StraightLine2020()),
              [](RegisterRow& r) {
                  r.SYOUKINKEI = Money::fromUnits(1000005000);
                  r.MATUMISYOUKIN = Yen(399999);
              }),
         {Finding(Rule::TotalDepreciation, 100001, 100000)}},
    });
}

TEST(StoredFigureCheckTest, ClosingBookValueOfAnAssetInUseAtThePeriodEnd) {
    const auto closingOff = [](RegisterRow row, std::int32_t disposal, std::int64_t closing) {
        row.JYOBAI = disposal;
        if (disposal != 0) {
            row.GENSYODATE = Date::ymd(2025, 12, 31);
        }
        row = Posted(row);
        row.MATUMISYOUKIN = Yen(closing);
        return row;
    };
    // Acquired in April: 600,000 yen over 5 years, 9 months = 90,000; the
    // register keeps no opening book value, the cost stands for it.
    RegisterRow acquired = Asset(kStraightLine, Date::ymd(2025, 4, 1), 600000, 5, 0);
    acquired.SYOUKIKANSTR = 4;

    ExpectFindings({
        {"in use",
         closingOff(StraightLine2020(), 0, 399999),
         {Finding(Rule::ClosingBookValue, 399999, 400000)}},
        // A disposal date left in a row still in use does not matter.
        {"in use with a disposal date",
         With(closingOff(StraightLine2020(), 0, 0),
              [](RegisterRow& r) { r.GENSYODATE = Date::ymd(2025, 3, 31); }),
         {Finding(Rule::ClosingBookValue, 0, 400000), Finding(Rule::MemorandumValue, 0, 1)}},
        {"disposed of", closingOff(StraightLine2020(), 1, 0), {}},
        {"disposed of, closing at the book value", closingOff(StraightLine2020(), 1, 400000), {}},
        {"sold", closingOff(StraightLine2020(), 2, 0), {}},
        // Any other code counts as in use.
        {"unknown disposal code",
         closingOff(StraightLine2020(), 3, 0),
         {Finding(Rule::ClosingBookValue, 0, 400000), Finding(Rule::MemorandumValue, 0, 1)}},
        {"acquired in the period", Posted(acquired), {}},
        {"acquired in the period, closing from the stored opening 0",
         With(Posted(acquired), [](RegisterRow& r) { r.MATUMISYOUKIN = Yen(-90000); }),
         {Finding(Rule::ClosingBookValue, -90000, 510000),
          Finding(Rule::MemorandumValue, -90000, 1)}},
    });
}

TEST(StoredFigureCheckTest, StoredOrdinaryDepreciationAgainstTheComputedOne) {
    // 1,000,000 × 0.125 entered by hand, posted with that rate.
    const RegisterRow handRate = Posted(With(StraightLine2020(), [](RegisterRow& r) {
        r.ISINPSYOURITU = 1;
        r.SYOURITU = Money::fromUnits(1250);
    }));
    const RegisterRow handOrdinary = HandPosted(StraightLine2020(), 90000);

    ExpectFindings({
        {"rate entered by hand", handRate, {}},
        {"the same figures without the hand-entered rate",
         With(handRate, [](RegisterRow& r) { r.ISINPSYOURITU = 0; }),
         {Finding(Rule::TotalDepreciation, 125000, 100000),
          Finding(Rule::OrdinaryDepreciation, 125000, 100000)}},
        {"ordinary depreciation entered by hand", handOrdinary, {}},
        {"the same figures without the hand flag",
         With(handOrdinary, [](RegisterRow& r) { r.ISINPFUTUSYOUKIN = 0; }),
         {Finding(Rule::TotalDepreciation, 90000, 100000),
          Finding(Rule::OrdinaryDepreciation, 90000, 100000)}},
        // Only the stored ordinary depreciation is stale.
        {"stored ordinary depreciation off alone",
         With(Posted(StraightLine2020()), [](RegisterRow& r) { r.FUTUSYOUKIN = Yen(99000); }),
         {Finding(Rule::OrdinaryDepreciation, 99000, 100000)}},
        // Registered for the next period: the calculation counts it from
        // the period start, the books hold nothing yet.
        {"acquired after the period end, nothing posted",
         Asset(kStraightLine, Date::ymd(2026, 2, 1), 600000, 5, 0),
         {Finding(Rule::TotalDepreciation, 0, 120000), Finding(Rule::ClosingBookValue, 0, 600000),
          Finding(Rule::OrdinaryDepreciation, 0, 120000), Finding(Rule::MemorandumValue, 0, 1)}},
    });
}

TEST(StoredFigureCheckTest, MemorandumValueOfStraightLineAndDecliningBalance) {
    // The last year of the straight-line asset: 99,999 leaves the 1 yen.
    const RegisterRow lastYear = StraightLine2020(100000);
    RegisterRow declining = Asset(kDecliningBalance, Date::ymd(2015, 1, 1), 1000000, 10, 10);

    ExpectFindings({
        {"last year posted", Posted(lastYear), {}},
        {"written off to 0 by hand",
         HandPosted(lastYear, 100000),
         {Finding(Rule::MemorandumValue, 0, 1)}},
        {"written off to 0 by special depreciation",
         Posted(With(lastYear, [](RegisterRow& r) { r.WARISYOUKIN = Yen(1); })),
         {Finding(Rule::MemorandumValue, 0, 1)}},
        {"declining balance down to 1 yen by special depreciation",
         Posted(With(declining, [](RegisterRow& r) { r.WARISYOUKIN = Yen(7); })),
         {}},
        {"declining balance down to 0 by special depreciation",
         Posted(With(declining, [](RegisterRow& r) { r.WARISYOUKIN = Yen(8); })),
         {Finding(Rule::MemorandumValue, 0, 1)}},
        {"disposed of",
         Posted(With(HandPosted(lastYear, 100000),
                     [](RegisterRow& r) {
                         r.JYOBAI = 1;
                         r.GENSYODATE = Date::ymd(2025, 12, 31);
                     })),
         {}},
        // Left below the floor by an earlier period, untouched by this one.
        {"at 0 already", Posted(StraightLine2020(0)), {}},
        {"from 1 yen to 0",
         HandPosted(StraightLine2020(1), 1),
         {Finding(Rule::MemorandumValue, 0, 1)}},
        // The other methods are written down to nothing.
        {"equal instalments",
         Posted(Asset(kEqualInstalments, Date::ymd(2021, 1, 1), 600000, 5, 120000)),
         {}},
        {"three-year lump sum",
         Posted(Asset(kThreeYearLumpSum, Date::ymd(2023, 3, 1), 150000, 0, 50000)),
         {}},
        {"small-amount asset",
         Posted(Asset(kSmallAmount, Date::ymd(2025, 5, 1), 150000, 0, 0)),
         {}},
        {"lease", Posted(Asset(kLeasePeriod, Date::ymd(2021, 1, 1), 600000, 60, 120000)), {}},
    });
}

TEST(StoredFigureCheckTest, FivePercentOfThePre2007MethodsAndTheWriteDown) {
    const PeriodFacts beforeWriteDown = Period(Date::ymd(2007, 3, 1), Date::ymd(2008, 2, 29));
    const PeriodFacts firstWriteDown = Period(Date::ymd(2007, 4, 1), Date::ymd(2008, 3, 31));
    PeriodFacts roundingUp = Year2025();
    roundingUp.residualRounding = RoundingMode::RoundUp;

    ExpectFindings({
        // 60,000 at the start: 10,000 down to the 5% of 50,000.
        {"stops at the 5%", Posted(OldStraightLine(60000)), {}},
        {"below the 5% by hand",
         HandPosted(OldStraightLine(60000), 20000),
         {Finding(Rule::FivePercentLimit, 40000, 50000)}},
        // At the 5% in 2025: the write-down takes 9,999 a year towards 1 yen.
        {"five-year write-down posted", Posted(OldStraightLine(50000)), {}},
        {"write-down to 1 yen by hand", HandPosted(OldStraightLine(50000), 49999), {}},
        {"write-down to 0 by hand",
         HandPosted(OldStraightLine(50000), 50000),
         {Finding(Rule::MemorandumValue, 0, 1)}},
        // The write-down starts with the first period from 1 April 2007.
        {"a year's write-down in the period from March 2007",
         HandPosted(OldStraightLine(50000), 9999, beforeWriteDown),
         {Finding(Rule::FivePercentLimit, 40001, 50000)},
         beforeWriteDown},
        {"a year's write-down in the period from April 2007",
         HandPosted(OldStraightLine(50000), 9999, firstWriteDown),
         {},
         firstWriteDown},
        // The 5% amount is rounded with SDAI_HASUU2: 50,000.5 yen.
        {"5% truncated", HandPosted(OldStraightLine(60000, 1000010), 10000), {}},
        {"5% rounded up",
         HandPosted(OldStraightLine(60000, 1000010), 10000, roundingUp),
         {Finding(Rule::FivePercentLimit, 50000, 50001)},
         roundingUp},
    });
}

TEST(StoredFigureCheckTest, TextNamesTheAssetTheRuleAndBothAmounts) {
    EXPECT_EQ(StoredFigureFindingText(
                  {1, "店舗内装工事", Rule::TotalDepreciation, Yen(161800), Yen(160800)}),
              "「店舗内装工事」 償却費合計: 会計データの償却費合計 161,800円が、"
              "普通償却費と特別償却費の合計 160,800円と一致しません。");
    const Rule rules[] = {Rule::TotalDepreciation, Rule::ClosingBookValue,
                          Rule::OrdinaryDepreciation, Rule::MemorandumValue,
                          Rule::FivePercentLimit};
    for (const Rule rule : rules) {
        const std::string name(StoredFigureRuleName(rule));
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        const std::string text =
            StoredFigureFindingText({1, "資産Ａ", rule, Yen(-1234567), Yen(1000)});
        EXPECT_EQ(text.rfind("「資産Ａ」 " + name + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(" -1,234,567円が"), std::string::npos) << text;
        EXPECT_NE(text.find(" 1,000円"), std::string::npos) << text;
    }
    // One line, whatever the register's name holds.
    EXPECT_EQ(StoredFigureFindingText({1, "棚\r\n二段", Rule::MemorandumValue, Yen(0), Yen(1)})
                  .rfind("「棚  二段」 備忘価額: ", 0),
              0u);
}

} // namespace
} // namespace verda
