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
    return RateTable::Row(RateTable::ForRateKind(rec.RateKind), static_cast<std::int32_t>(life));
}

// Months of the period in which this asset depreciates.
std::int32_t AssetMonths(const AssetCalculationResult& rec, std::int32_t periodMonths) {
    const std::int32_t registered = rec.DepreciationEndMonth - rec.DepreciationStartMonth + 1;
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
    if (rec.Rate.isZero()) {
        return Money{};
    }
    const RoundingMode h1 = period.depreciationRounding;
    const Money base = rec.DepreciationBase;
    const Money opening = rec.OpeningBookValue;
    // base × rate × m / b, the rate being units of 1/10000.
    Money d =
        RoundYen(h1, ScaleMoney(base, Times(rec.Rate.units(), m), Times(Money::kUnitsPerYen, b)));
    if (rec.Method == DepreciationMethod::DecliningBalance) {
        // The guarantee amount is compared with a full year's depreciation at
        // the table rate, whatever the length of the period.
        const double tableRate = ActiveRow(rec, rec.UsefulLife).DecliningBalance;
        const Money beforeAdjustment = ScaleMoney(base, TableRateUnits(tableRate), kTableRateScale);
        const Money guarantee = ComputeGuaranteeAmount(rec, period);
        if (guarantee > beforeAdjustment) {
            if (rec.RevisedAcquisitionCost.isZero()) {
                rec.RevisedAcquisitionCost = opening;
            }
            rec.RevisedFlag = true;
            const double revisedRate = ComputeRevisedRate(rec, period);
            d = RoundYen(h1, ScaleMoney(rec.RevisedAcquisitionCost,
                                        Times(TableRateUnits(revisedRate), m),
                                        Times(kTableRateScale, b)));
        } else {
            rec.RevisedAcquisitionCost = Money{};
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
    const Money fivePercent = FivePercentAmount(rec.AcquisitionCost, period);
    rec.LongLifeFlag = rec.Method == DepreciationMethod::DecliningBalance && b != 12 &&
                       RoundDownTol(static_cast<double>(rec.UsefulLife) * 12.0 / b) > 100;
    // The month factor m / 12 for a long life, else m / b.
    const std::int32_t monthDivisor = rec.LongLifeFlag ? 12 : b;
    if (rec.Rate.isZero()) {
        return Money{};
    }
    const Money opening = rec.OpeningBookValue;
    Money d = RoundYen(period.depreciationRounding,
                       ScaleMoney(rec.DepreciationBase, Times(rec.Rate.units(), m),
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
    rec.RedepreciationFlag = true;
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
    if (rec.UsefulLife == 0) {
        return Money{};
    }
    Money d = RoundYen(period.depreciationRounding,
                       ScaleMoney(rec.DepreciationBase, m, Times(rec.UsefulLife, 12)));
    return std::min(d, rec.OpeningBookValue);
}

Money ThreeYearLumpSum(const AssetCalculationResult& rec, const PeriodFacts& period,
                       std::int32_t b) {
    // An individual takes a third every year, however long the period.
    const std::int32_t n = period.dataType == DataType::Individual ? 12 : b;
    Money d;
    if (n > 0) {
        d = RoundYen(period.depreciationRounding, ScaleMoney(rec.DepreciationBase, n, 36));
    }
    if (rec.OpeningBookValue - d < Yen(3)) {
        d = rec.OpeningBookValue; // the last year takes the rounding remainder
    }
    return d;
}

Money LeasePeriod(const AssetCalculationResult& rec, const PeriodFacts& period, std::int32_t b,
                  std::int32_t m) {
    const RoundingMode h1 = period.depreciationRounding;
    const std::int32_t leaseMonths = rec.UsefulLife;
    Money oneMonth;
    Money d;
    if (leaseMonths > 0) {
        const Money base = rec.DepreciationBase;
        oneMonth = RoundYen(h1, ScaleMoney(base, 1, leaseMonths));
        // base × (b / lease months) × (m / b), which is base × m / lease
        // months; nothing in a period without months.
        if (b > 0) {
            d = RoundYen(h1, ScaleMoney(base, m, leaseMonths));
        }
    }
    if (rec.OpeningBookValue - d < oneMonth) {
        d = rec.OpeningBookValue; // less than a month's amount would remain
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
    const Date acquired = rec.AcquisitionDate;
    if (period.periodEnd < April2007() || acquired < April2007()) {
        rec.RateKind = RateGeneration::Before2007;
        return;
    }
    if (acquired < April2012()) {
        rec.RateKind = rec.Transitional200 == 1 ? RateGeneration::Rate200 : RateGeneration::Rate250;
        return;
    }
    rec.RateKind = RateGeneration::Rate200;
    if (rec.Transitional250 == 1) {
        rec.RateKind = RateGeneration::Rate250;
    }
    if (rec.Transitional200 == 1) {
        rec.RateKind = RateGeneration::Rate200;
    }
}

void ComputeRate(AssetCalculationResult& rec, const PeriodFacts& period) {
    SelectRateKind(rec, period);
    const bool old = rec.RateKind == RateGeneration::Before2007;
    const RateTableRow row = ActiveRow(rec, rec.UsefulLife);
    double r = 0.0;
    if (rec.Method == DepreciationMethod::StraightLine) {
        r = old ? row.OldStraightLine : row.StraightLine;
    } else if (rec.Method == DepreciationMethod::DecliningBalance) {
        r = old ? row.OldDecliningBalance : row.DecliningBalance;
    }
    r = static_cast<double>(ToMoney(r).toYen());

    rec.LongLifeFlag = false;
    const std::int32_t b = PeriodMonths(period);
    if (b != 12 && IsRateMethod(rec.Method)) {
        if (old && rec.Method == DepreciationMethod::DecliningBalance) {
            // The old declining balance converts the life to the short period
            // and takes that life's rate instead of scaling the rate.
            std::int64_t converted = RoundDownTol(rec.UsefulLife * 12.0 / b);
            rec.LongLifeFlag = converted > 100;
            if (rec.LongLifeFlag) {
                converted = rec.UsefulLife;
            }
            r = ActiveRow(rec, converted).OldDecliningBalance;
        } else {
            r = RoundUp3(b / 12.0 * r);
        }
    }
    rec.Rate = ToMoney(r);
}

void ComputeBase(AssetCalculationResult& rec, const PeriodFacts& period) {
    SelectRateKind(rec, period);
    switch (rec.Method) {
    case DepreciationMethod::StraightLine:
        rec.DepreciationBase =
            rec.RateKind == RateGeneration::Before2007
                ? RoundYen(RoundingMode::Truncate, ScaleMoney(rec.AcquisitionCost, 9, 10))
                : rec.AcquisitionCost;
        return;
    case DepreciationMethod::DecliningBalance:
        rec.DepreciationBase = rec.OpeningBookValue;
        return;
    case DepreciationMethod::EqualInstalments:
    case DepreciationMethod::ThreeYearLumpSum:
    case DepreciationMethod::SmallAmount:
        rec.DepreciationBase = rec.AcquisitionCost;
        return;
    case DepreciationMethod::LeasePeriod:
        rec.DepreciationBase = std::max(rec.AcquisitionCost - rec.ResidualGuarantee, Money{});
        return;
    case DepreciationMethod::None:
        break;
    }
    rec.DepreciationBase = Money{};
}

Money ComputeGuaranteeAmount(AssetCalculationResult& rec, const PeriodFacts& period) {
    rec.GuaranteeAmount = Money{};
    if (rec.Method != DepreciationMethod::DecliningBalance ||
        rec.RateKind == RateGeneration::Before2007) {
        return Money{};
    }
    rec.GuaranteeRate = ActiveRow(rec, rec.UsefulLife).GuaranteeRate;
    const RoundingMode mode = period.dataType == DataType::Individual ? period.depreciationRounding
                                                                      : RoundingMode::Truncate;
    const Money cost =
        rec.Transitional200 == 1 ? rec.AcquisitionCostAdjustment : rec.AcquisitionCost;
    const Money amount =
        RoundYen(mode, ScaleMoney(cost, TableRateUnits(rec.GuaranteeRate), kTableRateScale));
    rec.GuaranteeAmount = amount;
    return amount;
}

double ComputeRevisedRate(AssetCalculationResult& rec, const PeriodFacts& period) {
    double rate = 0.0;
    if (rec.RateKind != RateGeneration::Before2007 &&
        rec.Method == DepreciationMethod::DecliningBalance) {
        rate = ActiveRow(rec, rec.UsefulLife).RevisedRate;
        const std::int32_t b = PeriodMonths(period);
        if (b != 12) {
            rate = RoundUp3(b / 12.0 * rate);
        }
    }
    rec.RevisedRate = rate;
    return rate;
}

void ComputeOrdinaryDepreciation(AssetCalculationResult& rec, const PeriodFacts& period) {
    SelectRateKind(rec, period);
    const std::int32_t b = PeriodMonths(period);
    const std::int32_t m = AssetMonths(rec, b);
    Money d;
    switch (rec.Method) {
    case DepreciationMethod::StraightLine:
    case DepreciationMethod::DecliningBalance:
        d = rec.RateKind == RateGeneration::Before2007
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
        d = rec.InPeriod ? rec.AcquisitionCost : Money{};
        break;
    case DepreciationMethod::LeasePeriod:
        d = LeasePeriod(rec, period, b, m);
        break;
    case DepreciationMethod::None:
        break;
    }
    rec.OrdinaryDepreciation = RoundYen(period.depreciationRounding, d);
}

AssetStatus ComputeStatus(AssetCalculationResult& rec, const PeriodFacts& period) {
    const Date acquired = rec.AcquisitionDate;
    const bool oldPeriod = period.periodStart < April2007() &&
                           (period.periodEnd < April2007() || acquired < April2007());
    const Money floor = oldPeriod ? FivePercentAmount(rec.AcquisitionCost, period) : Yen(1);

    if (rec.Method == DepreciationMethod::None) {
        return AssetStatus::NewlyAcquired;
    }
    AssetStatus status = AssetStatus::NewlyAcquired;
    Money startingValue;
    if (period.periodStart <= acquired && acquired <= period.periodEnd) {
        startingValue = rec.AcquisitionCost;
    } else if (acquired < period.periodStart) {
        status = AssetStatus::Depreciating;
        startingValue = rec.OpeningBookValue;
        ComputeOrdinaryDepreciation(rec, period);
        if (rec.RevisedFlag) {
            status = AssetStatus::Revised;
        }
        if (rec.RedepreciationFlag) {
            status = AssetStatus::Redepreciated;
        }
    } else {
        startingValue = rec.OpeningBookValue;
    }

    switch (rec.DisposalKind) {
    case DisposalKind::DisposedOf:
        return AssetStatus::DisposedOf;
    case DisposalKind::Sold:
        return AssetStatus::Sold;
    case DisposalKind::InUse:
        break;
    }
    if (IsRateMethod(rec.Method)) {
        if (status == AssetStatus::Depreciating && rec.ClosingBookValue > floor) {
            return status;
        }
        if (startingValue <= floor) {
            status = AssetStatus::FullyDepreciated;
        }
    } else if (!(status == AssetStatus::Depreciating && rec.ClosingBookValue >= Money{}) &&
               startingValue.isZero()) {
        status = AssetStatus::FullyDepreciated;
    }
    if (rec.Method == DepreciationMethod::SmallAmount && !rec.InPeriod) {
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

    rec.Transitional250 = row.TEIRITU250;
    rec.Transitional200 = row.TEIRITU200;
    rec.AcquisitionCostAdjustment = row.SYUTOKUKAGAKUCHOSEI;
    rec.Life200 = row.TAIYONENSU200;

    // Every fact of the asset itself is on the record before anything is
    // computed, and the generation of rules is chosen once from them. A value
    // entered by hand skips only its own computation; the figures that are
    // still computed must not lose what that computation would have set. With
    // rate, base and ordinary depreciation all entered by hand, nothing runs
    // before the guarantee amount, which would otherwise meet a life and cost
    // of 0, no method and the initial rate kind (table B): a new 200% asset
    // would lose its guarantee amount and a 250% asset would get the 200%
    // revised rate.
    rec.InPeriod = inPeriod;
    rec.AcquisitionDate = acquired;
    rec.Method = DepreciationMethodFromCode(row.GSHOUHOU);
    rec.UsefulLife = row.TAIYOUYY;
    rec.AcquisitionCost = row.SYUTOKIN;
    rec.OpeningBookValue = inPeriod ? row.SYUTOKIN : row.KISYUMISYOUKIN;
    rec.DisposalKind = DisposalKindFromCode(row.JYOBAI);
    rec.DisposalDate = disposal;
    SelectRateKind(rec, period);

    if (row.ISINPSYOURITU != 0) {
        rec.Rate = row.SYOURITU;
    } else {
        ComputeRate(rec, period);
    }
    if (row.ISINPKISOKIN != 0) {
        rec.DepreciationBase = row.KISOKIN;
    } else {
        // The residual value guarantee matters only to a computed base.
        rec.ResidualGuarantee = row.ZANKAHOSYOUGAKU;
        ComputeBase(rec, period);
    }
    rec.DepreciationStartMonth = row.SYOUKIKANSTR;
    rec.DepreciationEndMonth = row.SYOUKIKANEND;
    if (row.ISINPFUTUSYOUKIN != 0) {
        rec.OrdinaryDepreciation = row.FUTUSYOUKIN;
    } else {
        ComputeOrdinaryDepreciation(rec, period);
    }
    ComputeGuaranteeAmount(rec, period);

    rec.RevisedAcquisitionCost =
        row.ISINPKAITEISYUTOKUKAGAKU != 0 ? row.KAITEISYUTOKUKAGAKU_INPUT : row.KAITEISYUTOKUKAGAKU;
    rec.ExtraDepreciation = row.WARISYOUKIN;
    rec.TotalDepreciation = row.SYOUKINKEI;
    rec.ClosingBookValue = row.MATUMISYOUKIN;

    // For an asset acquired before the period this computes the ordinary
    // depreciation once more, now with the stored revised acquisition cost.
    rec.AssetStatus = ComputeStatus(rec, period);
    ComputeRevisedRate(rec, period);
    if (row.ISINPFUTUSYOUKIN != 0) {
        rec.OrdinaryDepreciation = row.FUTUSYOUKIN;
    }

    rec.BusinessRatio = row.JIGYOUWARIAI;
    rec.ExpenseAmount =
        ComputeExpenseAmount(rec.BusinessRatio, rec.TotalDepreciation, period.expenseRounding);
    return rec;
}

} // namespace verda
