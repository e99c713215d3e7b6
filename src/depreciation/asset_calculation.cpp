#include "depreciation/asset_calculation.h"

#include "depreciation/depreciation_error.h"
#include "depreciation/rate_table.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace verda {
namespace {

// Assets acquired (or periods ending) before this day follow the old methods.
Date April2007() {
    static const Date day = Date::ymd(2007, 4, 1);
    return day;
}

// Assets acquired from this day on get the 200% declining-balance rates.
Date April2012() {
    static const Date day = Date::ymd(2012, 4, 1);
    return day;
}

Money Yen(std::int64_t yen) {
    return Money::fromYen(yen);
}

// Rates of the tables carry at most five decimals (guarantee rate 0.06552);
// products with them are taken in hundred-thousandths, so that a tie of the
// money unit is decided exactly.
constexpr std::int64_t kTableRateScale = 100000;

std::int64_t TableRateUnits(double rate) {
    return std::llround(rate * static_cast<double>(kTableRateScale));
}

// A whole-number factor of a product; an absurd register value that leaves
// the 64-bit range is reported like any other money overflow.
std::int64_t Times(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        throw std::overflow_error("money: product out of range");
    }
    return product;
}

bool IsRateMethod(DepreciationMethod method) {
    return method == DepreciationMethod::StraightLine ||
           method == DepreciationMethod::DecliningBalance;
}

RateTableRow ActiveRow(const AssetCalculationResult& rec, std::int64_t life) {
    if (life < 0 || life > 100) {
        return RateTableRow{};
    }
    return RateTable::row(RateTable::forRateKind(rec.rateKind), static_cast<std::int32_t>(life));
}

// Months of the period in which this asset depreciates.
std::int32_t AssetMonths(const AssetCalculationResult& rec, std::int32_t periodMonths) {
    const std::int32_t registered = rec.depreciationEndMonth - rec.depreciationStartMonth + 1;
    return std::min(periodMonths, registered);
}

// Accounting month of a date as a running month number (year × 12 + month).
std::int64_t AccountingMonth(Date date, std::int32_t closingDay) {
    std::int64_t month = static_cast<std::int64_t>(date.year()) * 12 + (date.month() - 1);
    if (closingDay >= 1 && closingDay <= 28 && date.day() > closingDay) {
        ++month;
    }
    return month;
}

Money DepreciationFromApril2007(AssetCalculationResult& rec, const PeriodFacts& period,
                                std::int32_t b, std::int32_t m) {
    if (rec.rate.isZero()) {
        return Money{};
    }
    const RoundingMode h1 = period.depreciationRounding;
    const Money base = rec.depreciationBase;
    const Money opening = rec.openingBookValue;
    // base × rate × m / b, the rate being units of 1/10000.
    Money d =
        RoundYen(h1, ScaleMoney(base, Times(rec.rate.units(), m), Times(Money::kUnitsPerYen, b)));
    if (rec.method == DepreciationMethod::DecliningBalance) {
        // The guarantee amount is compared with a full year's depreciation at
        // the table rate, whatever the length of the period.
        const double tableRate = ActiveRow(rec, rec.usefulLife).decliningBalance;
        const Money beforeAdjustment = ScaleMoney(base, TableRateUnits(tableRate), kTableRateScale);
        const Money guarantee = ComputeGuaranteeAmount(rec, period);
        if (guarantee > beforeAdjustment) {
            if (rec.revisedAcquisitionCost.isZero()) {
                rec.revisedAcquisitionCost = opening;
            }
            rec.revisedFlag = true;
            const double revisedRate = ComputeRevisedRate(rec, period);
            d = RoundYen(h1, ScaleMoney(rec.revisedAcquisitionCost,
                                        Times(TableRateUnits(revisedRate), m),
                                        Times(kTableRateScale, b)));
        } else {
            rec.revisedAcquisitionCost = Money{};
        }
    }
    if (opening <= Yen(1)) {
        return Money{};
    }
    if (d >= opening) {
        d = opening - Yen(1); // the 1-yen memorandum value stays on the books
    }
    return d;
}

Money DepreciationBeforeApril2007(AssetCalculationResult& rec, const PeriodFacts& period,
                                  std::int32_t b, std::int32_t m) {
    const Money fivePercent = FivePercentAmount(rec.acquisitionCost, period);
    rec.longLifeFlag = rec.method == DepreciationMethod::DecliningBalance && b != 12 &&
                       RoundDownTol(static_cast<double>(rec.usefulLife) * 12.0 / b) > 100;
    // The month factor m / 12 for a long life, else m / b.
    const std::int32_t monthDivisor = rec.longLifeFlag ? 12 : b;
    if (rec.rate.isZero()) {
        return Money{};
    }
    const Money opening = rec.openingBookValue;
    Money d = RoundYen(period.depreciationRounding,
                       ScaleMoney(rec.depreciationBase, Times(rec.rate.units(), m),
                                  Times(Money::kUnitsPerYen, monthDivisor)));
    if (opening > fivePercent) {
        if (opening - d < fivePercent) {
            d = opening - fivePercent; // ordinary depreciation stops at 95% of cost
        }
        return d;
    }
    // The last 5% is written down over five years, but only in periods that
    // start on or after 1 April 2007.
    if (!IsWriteDownPeriod(period)) {
        return Money{};
    }
    rec.redepreciationFlag = true;
    if (opening <= Yen(1)) {
        return Money{};
    }
    const RoundingMode mode = period.dataType == DataType::Corporation
                                  ? RoundingMode::Truncate
                                  : period.depreciationRounding;
    d = RoundYen(mode, ScaleMoney(fivePercent - Yen(1), m, 60));
    if (d >= opening) {
        d = opening - Yen(1);
    }
    return d;
}

Money EqualInstalments(const AssetCalculationResult& rec, const PeriodFacts& period,
                       std::int32_t m) {
    if (rec.usefulLife == 0) {
        return Money{};
    }
    Money d = RoundYen(period.depreciationRounding,
                       ScaleMoney(rec.depreciationBase, m, Times(rec.usefulLife, 12)));
    return std::min(d, rec.openingBookValue);
}

Money ThreeYearLumpSum(const AssetCalculationResult& rec, const PeriodFacts& period,
                       std::int32_t b) {
    // An individual takes a third every year, however long the period.
    const std::int32_t n = period.dataType == DataType::Individual ? 12 : b;
    Money d;
    if (n > 0) {
        d = RoundYen(period.depreciationRounding, ScaleMoney(rec.depreciationBase, n, 36));
    }
    if (rec.openingBookValue - d < Yen(3)) {
        d = rec.openingBookValue; // the last year takes the rounding remainder
    }
    return d;
}

Money LeasePeriod(const AssetCalculationResult& rec, const PeriodFacts& period, std::int32_t b,
                  std::int32_t m) {
    const RoundingMode h1 = period.depreciationRounding;
    const std::int32_t leaseMonths = rec.usefulLife;
    Money oneMonth;
    Money d;
    if (leaseMonths > 0) {
        const Money base = rec.depreciationBase;
        oneMonth = RoundYen(h1, ScaleMoney(base, 1, leaseMonths));
        // base × (b / lease months) × (m / b), which is base × m / lease
        // months; nothing in a period without months.
        if (b > 0) {
            d = RoundYen(h1, ScaleMoney(base, m, leaseMonths));
        }
    }
    if (rec.openingBookValue - d < oneMonth) {
        d = rec.openingBookValue; // less than a month's amount would remain
    }
    return d;
}

} // namespace

Money FivePercentAmount(Money acquisitionCost, const PeriodFacts& period) {
    return RoundYen(period.residualRounding, ScaleMoney(acquisitionCost, 5, 100));
}

bool IsWriteDownPeriod(const PeriodFacts& period) {
    return !(period.periodStart < April2007() || period.periodEnd < April2007());
}

std::int32_t PeriodMonths(const PeriodFacts& period) {
    const std::int64_t e = AccountingMonth(period.periodEnd, period.closingDay) -
                           AccountingMonth(period.periodStart, period.closingDay);
    if (e < 0 || e > 11) {
        return -1;
    }
    return static_cast<std::int32_t>(e + 1);
}

double RoundUp3(double x) {
    double s = x * 1000.0;
    if (s > 0) {
        s = std::trunc(s - 0.000001) + 1;
    } else if (s < 0) {
        s = std::trunc(s - 0.000001);
    }
    return s / 1000.0;
}

std::int64_t RoundDownTol(double x) {
    if (x > 0) {
        return static_cast<std::int64_t>(std::trunc(x + 0.000001));
    }
    if (x < 0) {
        return static_cast<std::int64_t>(std::trunc(x + 0.000001)) - 1;
    }
    return 0;
}

void SelectRateKind(AssetCalculationResult& rec, const PeriodFacts& period) {
    const Date acquired = rec.acquisitionDate;
    if (period.periodEnd < April2007() || acquired < April2007()) {
        rec.rateKind = RateGeneration::Before2007;
        return;
    }
    if (acquired < April2012()) {
        rec.rateKind = rec.transitional200 == 1 ? RateGeneration::Rate200 : RateGeneration::Rate250;
        return;
    }
    rec.rateKind = RateGeneration::Rate200;
    if (rec.transitional250 == 1) {
        rec.rateKind = RateGeneration::Rate250;
    }
    if (rec.transitional200 == 1) {
        rec.rateKind = RateGeneration::Rate200;
    }
}

void ComputeRate(AssetCalculationResult& rec, const PeriodFacts& period) {
    SelectRateKind(rec, period);
    const bool old = rec.rateKind == RateGeneration::Before2007;
    const RateTableRow row = ActiveRow(rec, rec.usefulLife);
    double r = 0.0;
    if (rec.method == DepreciationMethod::StraightLine) {
        r = old ? row.oldStraightLine : row.straightLine;
    } else if (rec.method == DepreciationMethod::DecliningBalance) {
        r = old ? row.oldDecliningBalance : row.decliningBalance;
    }
    r = static_cast<double>(ToMoney(r).toYen());

    rec.longLifeFlag = false;
    const std::int32_t b = PeriodMonths(period);
    if (b != 12 && IsRateMethod(rec.method)) {
        if (old && rec.method == DepreciationMethod::DecliningBalance) {
            // The old declining balance converts the life to the short period
            // and takes that life's rate instead of scaling the rate.
            std::int64_t converted = RoundDownTol(rec.usefulLife * 12.0 / b);
            rec.longLifeFlag = converted > 100;
            if (rec.longLifeFlag) {
                converted = rec.usefulLife;
            }
            r = ActiveRow(rec, converted).oldDecliningBalance;
        } else {
            r = RoundUp3(b / 12.0 * r);
        }
    }
    rec.rate = ToMoney(r);
}

void ComputeBase(AssetCalculationResult& rec, const PeriodFacts& period) {
    SelectRateKind(rec, period);
    switch (rec.method) {
    case DepreciationMethod::StraightLine:
        rec.depreciationBase =
            rec.rateKind == RateGeneration::Before2007
                ? RoundYen(RoundingMode::Truncate, ScaleMoney(rec.acquisitionCost, 9, 10))
                : rec.acquisitionCost;
        return;
    case DepreciationMethod::DecliningBalance:
        rec.depreciationBase = rec.openingBookValue;
        return;
    case DepreciationMethod::EqualInstalments:
    case DepreciationMethod::ThreeYearLumpSum:
    case DepreciationMethod::SmallAmount:
        rec.depreciationBase = rec.acquisitionCost;
        return;
    case DepreciationMethod::LeasePeriod:
        rec.depreciationBase = std::max(rec.acquisitionCost - rec.residualGuarantee, Money{});
        return;
    case DepreciationMethod::None:
        break;
    }
    rec.depreciationBase = Money{};
}

Money ComputeGuaranteeAmount(AssetCalculationResult& rec, const PeriodFacts& period) {
    rec.guaranteeAmount = Money{};
    if (rec.method != DepreciationMethod::DecliningBalance ||
        rec.rateKind == RateGeneration::Before2007) {
        return Money{};
    }
    rec.guaranteeRate = ActiveRow(rec, rec.usefulLife).guaranteeRate;
    const RoundingMode mode = period.dataType == DataType::Individual ? period.depreciationRounding
                                                                      : RoundingMode::Truncate;
    const Money cost =
        rec.transitional200 == 1 ? rec.acquisitionCostAdjustment : rec.acquisitionCost;
    const Money amount =
        RoundYen(mode, ScaleMoney(cost, TableRateUnits(rec.guaranteeRate), kTableRateScale));
    rec.guaranteeAmount = amount;
    return amount;
}

double ComputeRevisedRate(AssetCalculationResult& rec, const PeriodFacts& period) {
    double rate = 0.0;
    if (rec.rateKind != RateGeneration::Before2007 &&
        rec.method == DepreciationMethod::DecliningBalance) {
        rate = ActiveRow(rec, rec.usefulLife).revisedRate;
        const std::int32_t b = PeriodMonths(period);
        if (b != 12) {
            rate = RoundUp3(b / 12.0 * rate);
        }
    }
    rec.revisedRate = rate;
    return rate;
}

void ComputeOrdinaryDepreciation(AssetCalculationResult& rec, const PeriodFacts& period) {
    SelectRateKind(rec, period);
    const std::int32_t b = PeriodMonths(period);
    const std::int32_t m = AssetMonths(rec, b);
    Money d;
    switch (rec.method) {
    case DepreciationMethod::StraightLine:
    case DepreciationMethod::DecliningBalance:
        d = rec.rateKind == RateGeneration::Before2007
                ? DepreciationBeforeApril2007(rec, period, b, m)
                : DepreciationFromApril2007(rec, period, b, m);
        break;
    case DepreciationMethod::EqualInstalments:
        d = EqualInstalments(rec, period, m);
        break;
    case DepreciationMethod::ThreeYearLumpSum:
        d = ThreeYearLumpSum(rec, period, b);
        break;
    case DepreciationMethod::SmallAmount:
        d = rec.inPeriod ? rec.acquisitionCost : Money{};
        break;
    case DepreciationMethod::LeasePeriod:
        d = LeasePeriod(rec, period, b, m);
        break;
    case DepreciationMethod::None:
        break;
    }
    rec.ordinaryDepreciation = RoundYen(period.depreciationRounding, d);
}

AssetStatus ComputeStatus(AssetCalculationResult& rec, const PeriodFacts& period) {
    const Date acquired = rec.acquisitionDate;
    const bool oldPeriod = period.periodStart < April2007() &&
                           (period.periodEnd < April2007() || acquired < April2007());
    const Money floor = oldPeriod ? FivePercentAmount(rec.acquisitionCost, period) : Yen(1);

    if (rec.method == DepreciationMethod::None) {
        return AssetStatus::NewlyAcquired;
    }
    AssetStatus status = AssetStatus::NewlyAcquired;
    Money startingValue;
    if (period.periodStart <= acquired && acquired <= period.periodEnd) {
        startingValue = rec.acquisitionCost;
    } else if (acquired < period.periodStart) {
        status = AssetStatus::Depreciating;
        startingValue = rec.openingBookValue;
        ComputeOrdinaryDepreciation(rec, period);
        if (rec.revisedFlag) {
            status = AssetStatus::Revised;
        }
        if (rec.redepreciationFlag) {
            status = AssetStatus::Redepreciated;
        }
    } else {
        startingValue = rec.openingBookValue;
    }

    switch (rec.disposalKind) {
    case DisposalKind::DisposedOf:
        return AssetStatus::DisposedOf;
    case DisposalKind::Sold:
        return AssetStatus::Sold;
    case DisposalKind::InUse:
        break;
    }
    if (IsRateMethod(rec.method)) {
        if (status == AssetStatus::Depreciating && rec.closingBookValue > floor) {
            return status;
        }
        if (startingValue <= floor) {
            status = AssetStatus::FullyDepreciated;
        }
    } else if (!(status == AssetStatus::Depreciating && rec.closingBookValue >= Money{}) &&
               startingValue.isZero()) {
        status = AssetStatus::FullyDepreciated;
    }
    if (rec.method == DepreciationMethod::SmallAmount && !rec.inPeriod) {
        status = AssetStatus::FullyDepreciated;
    }
    return status;
}

Money ComputeExpenseAmount(Money businessRatio, Money totalDepreciation, RoundingMode mode) {
    // The ratio is in percent and in units of 1/10000: 100% is 1,000,000.
    return RoundYen(
        mode, ScaleMoney(totalDepreciation, businessRatio.units(), 100 * Money::kUnitsPerYen));
}

AssetCalculationResult CalculateAsset(const RegisterRow& row, const PeriodFacts& period) {
    if (PeriodMonths(period) < 0) {
        throw DepreciationError("会計期間(" + period.periodStart.toSlashText() + "～" +
                                period.periodEnd.toSlashText() +
                                ")が1～12か月ではないため、減価償却費を計算できません。");
    }
    AssetCalculationResult rec;

    // An acquisition date after the period end counts as the period start.
    Date acquired = row.SYUTODATE;
    if (acquired > period.periodEnd) {
        acquired = period.periodStart;
    }
    const bool inPeriod = period.periodStart <= acquired && acquired <= period.periodEnd;
    Date disposal;
    if (row.JYOBAI != 0) {
        disposal = row.GENSYODATE;
        if (disposal < period.periodStart || disposal > period.periodEnd) {
            disposal = period.periodEnd;
        }
    }

    rec.transitional250 = row.TEIRITU250;
    rec.transitional200 = row.TEIRITU200;
    rec.acquisitionCostAdjustment = row.SYUTOKUKAGAKUCHOSEI;
    rec.life200 = row.TAIYONENSU200;

    // Every fact of the asset itself is on the record before anything is
    // computed, and the generation of rules is chosen once from them. A value
    // entered by hand skips only its own computation; the figures that are
    // still computed must not lose what that computation would have set. With
    // rate, base and ordinary depreciation all entered by hand, nothing runs
    // before the guarantee amount, which would otherwise meet a life and cost
    // of 0, no method and the initial rate kind (table B): a new 200% asset
    // would lose its guarantee amount and a 250% asset would get the 200%
    // revised rate.
    rec.inPeriod = inPeriod;
    rec.acquisitionDate = acquired;
    rec.method = DepreciationMethodFromCode(row.GSHOUHOU);
    rec.usefulLife = row.TAIYOUYY;
    rec.acquisitionCost = row.SYUTOKIN;
    rec.openingBookValue = inPeriod ? row.SYUTOKIN : row.KISYUMISYOUKIN;
    rec.disposalKind = DisposalKindFromCode(row.JYOBAI);
    rec.disposalDate = disposal;
    SelectRateKind(rec, period);

    if (row.ISINPSYOURITU != 0) {
        rec.rate = row.SYOURITU;
    } else {
        ComputeRate(rec, period);
    }
    if (row.ISINPKISOKIN != 0) {
        rec.depreciationBase = row.KISOKIN;
    } else {
        // The residual value guarantee matters only to a computed base.
        rec.residualGuarantee = row.ZANKAHOSYOUGAKU;
        ComputeBase(rec, period);
    }
    rec.depreciationStartMonth = row.SYOUKIKANSTR;
    rec.depreciationEndMonth = row.SYOUKIKANEND;
    if (row.ISINPFUTUSYOUKIN != 0) {
        rec.ordinaryDepreciation = row.FUTUSYOUKIN;
    } else {
        ComputeOrdinaryDepreciation(rec, period);
    }
    ComputeGuaranteeAmount(rec, period);

    rec.revisedAcquisitionCost =
        row.ISINPKAITEISYUTOKUKAGAKU != 0 ? row.KAITEISYUTOKUKAGAKU_INPUT : row.KAITEISYUTOKUKAGAKU;
    rec.extraDepreciation = row.WARISYOUKIN;
    rec.totalDepreciation = row.SYOUKINKEI;
    rec.closingBookValue = row.MATUMISYOUKIN;

    // For an asset acquired before the period this computes the ordinary
    // depreciation once more, now with the stored revised acquisition cost.
    rec.assetStatus = ComputeStatus(rec, period);
    ComputeRevisedRate(rec, period);
    if (row.ISINPFUTUSYOUKIN != 0) {
        rec.ordinaryDepreciation = row.FUTUSYOUKIN;
    }

    rec.businessRatio = row.JIGYOUWARIAI;
    rec.expenseAmount =
        ComputeExpenseAmount(rec.businessRatio, rec.totalDepreciation, period.expenseRounding);
    return rec;
}

} // namespace verda
