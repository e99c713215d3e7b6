// What the rounding rules guarantee for any register row, checked over a few
// thousand seeded random rows against exact fractions: every product of money
// and a rate or ratio is the exact product rounded to 1/10000 yen with ties to
// even, every whole-yen figure keeps the promise of its rounding mode, and the
// limits of the depreciation rules hold.

#include "depreciation/asset_calculation.h"
#include "depreciation/rate_table.h"
#include "support/exact_money.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

namespace verda {
namespace {

using test::ExactProduct;
using test::ExactUnits;
using test::ExpectWholeYenByMode;
using test::NearestUnitTiesToEven;

Money Yen(std::int64_t yen) {
    return Money::fromYen(yen);
}

// Products of the draws that fell exactly halfway between two units.
int tieCount = 0;

// Whole yen of `exact` by `mode`, checked against the mode's promises.
Money ExpectedWholeYen(int mode, const ExactUnits& exact) {
    if (test::IsTie(exact)) {
        ++tieCount;
    }
    const Money rounded = NearestUnitTiesToEven(exact);
    const Money whole = RoundYen(RoundingModeFromCode(mode), rounded);
    ExpectWholeYenByMode(mode, whole, rounded, exact);
    return whole;
}

// Whole yen by a stored rounding code.
Money RoundByCode(int mode, Money amount) {
    return RoundYen(RoundingModeFromCode(mode), amount);
}

int Code(RoundingMode mode) {
    return static_cast<int>(mode);
}

std::int64_t TableUnits(double rate) {
    return std::llround(rate * 100000.0);
}

class RandomRows {
public:
    explicit RandomRows(std::uint64_t seed) : random_(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // An amount of up to `maxYen`, whole yen most of the time, else with a
    // fraction of 1/10000 yen (where ties of products live).
    Money amount(std::int64_t maxYen) {
        const std::int64_t yen = std::uniform_int_distribution<std::int64_t>(0, maxYen)(random_);
        if (pick(0, 1) == 0) {
            // Fractions of one unit beside a whole or half yen make halves of
            // such amounts fall on a tie right beside a whole yen, where the
            // tie decides the whole-yen figure.
            const int nearWhole[] = {1, 9999, 4999, 5001};
            const int fraction = pick(0, 1) == 0 ? nearWhole[pick(0, 3)] : pick(0, 9999);
            return Money::fromUnits(yen * Money::kUnitsPerYen + fraction);
        }
        return Yen(yen);
    }

    PeriodFacts period() {
        PeriodFacts period;
        const int year = pick(2004, 2026);
        const int firstMonth = pick(0, 3) == 0 ? pick(1, 12) : 1;
        period.periodStart = Date::ymd(year, firstMonth, 1);
        period.periodEnd = Date::ymd(year, 12, 31);
        period.closingDay = 99;
        period.dataType = DataTypeFromCode(pick(1, 2));
        period.depreciationRounding = RoundingModeFromCode(pick(0, 2));
        period.residualRounding = RoundingModeFromCode(pick(0, 2));
        period.expenseRounding = RoundingModeFromCode(pick(0, 2));
        return period;
    }

    RegisterRow row(const PeriodFacts& period) {
        RegisterRow row;
        row.REC = 1;
        row.GSHOUHOU = pick(1, 6);
        row.SYUTODATE = Date::ymd(pick(1995, period.periodEnd.year()), pick(1, 12), pick(1, 28));
        row.SYUTOKIN = amount(5000000);
        row.KISYUMISYOUKIN = Money::fromUnits(
            std::uniform_int_distribution<std::int64_t>(0, row.SYUTOKIN.units())(random_));
        row.TAIYOUYY = row.GSHOUHOU == 6 ? pick(0, 120) : pick(0, 60);
        row.SYOUKIKANSTR = 1;
        row.SYOUKIKANEND = pick(1, 12);
        row.ZANKAHOSYOUGAKU = pick(0, 3) == 0 ? amount(100000) : Money();
        row.TEIRITU250 = pick(0, 4) == 0 ? 1 : 0;
        row.TEIRITU200 = pick(0, 4) == 0 ? 1 : 0;
        row.SYUTOKUKAGAKUCHOSEI = amount(5000000);
        row.KAITEISYUTOKUKAGAKU = pick(0, 2) == 0 ? amount(1000000) : Money();
        row.SYOUKINKEI = amount(1000000);
        row.MATUMISYOUKIN = amount(1000000);
        // Halves, quarters and eighths put many products of amounts with a
        // fraction exactly halfway between two units.
        const int tieFriendly[] = {5000, 2500, 1250, 625, 7500, 3750};
        row.JIGYOUWARIAI =
            Money::fromUnits(pick(0, 3) == 0 ? 100 * tieFriendly[pick(0, 5)] : pick(0, 1000000));
        if (pick(0, 2) == 0) {
            row.ISINPSYOURITU = 1;
            row.SYOURITU =
                Money::fromUnits(pick(0, 1) == 0 ? tieFriendly[pick(0, 5)] : pick(1, 10000));
        }
        return row;
    }

private:
    std::mt19937_64 random_;
};

TEST(RoundingPropertyTest, RandomRegisterRowsKeepTheRoundingRules) {
    RandomRows random(20);
    tieCount = 0;
    for (int i = 0; i < 5000; ++i) {
        const PeriodFacts period = random.period();
        const RegisterRow row = random.row(period);
        SCOPED_TRACE(testing::Message()
                     << "row " << i << ": method " << row.GSHOUHOU << " acquired "
                     << row.SYUTODATE.toSlashText() << " cost units " << row.SYUTOKIN.units()
                     << " opening units " << row.KISYUMISYOUKIN.units() << " life " << row.TAIYOUYY
                     << " months " << row.SYOUKIKANEND << " period "
                     << period.periodStart.toSlashText() << " modes "
                     << Code(period.depreciationRounding) << Code(period.residualRounding)
                     << Code(period.expenseRounding) << " type "
                     << static_cast<int>(period.dataType));
        const AssetCalculationResult rec = CalculateAsset(row, period);
        const std::int32_t b = PeriodMonths(period);
        const std::int32_t m = std::min(b, row.SYOUKIKANEND - row.SYOUKIKANSTR + 1);
        const int h1 = Code(period.depreciationRounding);
        const Money v = rec.openingBookValue;

        // The necessary-expense share: total × ratio / 100.
        EXPECT_EQ(
            rec.expenseAmount,
            ExpectedWholeYen(Code(period.expenseRounding),
                             ExactProduct(row.SYOUKINKEI, row.JIGYOUWARIAI.units(), 1000000)));
        EXPECT_FALSE(rec.ordinaryDepreciation.hasFraction());

        const bool rateMethod = rec.method == DepreciationMethod::StraightLine ||
                                rec.method == DepreciationMethod::DecliningBalance;
        if (rec.method == DepreciationMethod::DecliningBalance &&
            rec.rateKind != RateGeneration::Before2007) {
            // Guarantee amount: cost × guarantee rate, by SDAI_HASUU1 for an
            // individual and truncated otherwise.
            const RateTableRow table =
                RateTable::row(RateTable::forRateKind(rec.rateKind), rec.usefulLife);
            const Money cost = row.TEIRITU200 == 1 ? row.SYUTOKUKAGAKUCHOSEI : row.SYUTOKIN;
            const Money guarantee =
                ExpectedWholeYen(period.dataType == DataType::Individual ? h1 : 0,
                                 ExactProduct(cost, TableUnits(table.guaranteeRate), 100000));
            EXPECT_EQ(rec.guaranteeAmount, guarantee);

            // Revision when the guarantee amount is above base × table rate.
            const Money unadjusted = NearestUnitTiesToEven(
                ExactProduct(rec.depreciationBase, TableUnits(table.decliningBalance), 100000));
            EXPECT_EQ(rec.revisedFlag, guarantee > unadjusted);
        }
        if (rateMethod && rec.rateKind != RateGeneration::Before2007) {
            // From April 2007: base × rate × m / b, or the revised cost × the
            // revised rate × m / b; the memorandum yen always stays.
            // The revised cost is the stored one for an asset acquired before
            // the period, else (or when none is stored) the opening value.
            const Money revisedCost =
                rec.inPeriod || row.KAITEISYUTOKUKAGAKU.isZero() ? v : row.KAITEISYUTOKUKAGAKU;
            Money d;
            if (!rec.rate.isZero()) {
                d = rec.revisedFlag
                        ? ExpectedWholeYen(h1, ExactProduct(revisedCost,
                                                            TableUnits(rec.revisedRate) * m,
                                                            100000 * b))
                        : ExpectedWholeYen(h1, ExactProduct(rec.depreciationBase,
                                                            rec.rate.units() * m, 10000 * b));
                if (v <= Yen(1)) {
                    d = Money();
                } else if (d >= v) {
                    d = v - Yen(1);
                }
            }
            EXPECT_EQ(rec.ordinaryDepreciation, RoundByCode(h1, d));
            if (v >= Yen(1) && !v.hasFraction()) {
                EXPECT_LE(rec.ordinaryDepreciation, v - Yen(1));
            }
        }
        if (rateMethod && rec.rateKind == RateGeneration::Before2007) {
            // Before April 2007: the 5% amount stays on the books.
            const Money fivePercent =
                ExpectedWholeYen(Code(period.residualRounding), ExactProduct(row.SYUTOKIN, 5, 100));
            if (v > fivePercent && !v.hasFraction()) {
                EXPECT_GE(v - rec.ordinaryDepreciation, fivePercent);
                EXPECT_GE(rec.ordinaryDepreciation, Money());
            }
            if (rec.method == DepreciationMethod::StraightLine && row.ISINPSYOURITU == 0 &&
                v > fivePercent) {
                const Money base = ExpectedWholeYen(0, ExactProduct(row.SYUTOKIN, 9, 10));
                EXPECT_EQ(rec.depreciationBase, base);
                Money d = ExpectedWholeYen(h1, ExactProduct(base, rec.rate.units() * m, 10000 * b));
                if (v - d < fivePercent) {
                    d = v - fivePercent;
                }
                EXPECT_EQ(rec.ordinaryDepreciation, RoundByCode(h1, d));
            }
        }
        if (rec.method == DepreciationMethod::EqualInstalments && rec.usefulLife > 0) {
            const Money d =
                ExpectedWholeYen(h1, ExactProduct(rec.depreciationBase, m, 12 * rec.usefulLife));
            EXPECT_EQ(rec.ordinaryDepreciation, RoundByCode(h1, std::min(d, v)));
        }
        if (rec.method == DepreciationMethod::ThreeYearLumpSum) {
            const std::int32_t n = period.dataType == DataType::Individual ? 12 : b;
            Money d = ExpectedWholeYen(h1, ExactProduct(rec.depreciationBase, n, 36));
            if (v - d < Yen(3)) {
                d = v;
            }
            EXPECT_EQ(rec.ordinaryDepreciation, RoundByCode(h1, d));
        }
        if (rec.method == DepreciationMethod::LeasePeriod && rec.usefulLife > 0) {
            const Money oneMonth =
                ExpectedWholeYen(h1, ExactProduct(rec.depreciationBase, 1, rec.usefulLife));
            Money d = ExpectedWholeYen(h1, ExactProduct(rec.depreciationBase, m, rec.usefulLife));
            if (v - d < oneMonth) {
                d = v;
            }
            EXPECT_EQ(rec.ordinaryDepreciation, RoundByCode(h1, d));
        }
        if (::testing::Test::HasFailure()) {
            break; // one failing row tells enough
        }
    }
    // The draws must reach the ties, or the test proves nothing about them.
    EXPECT_GT(tieCount, 30);
}

} // namespace
} // namespace verda
