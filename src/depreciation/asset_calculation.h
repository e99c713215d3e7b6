#pragma once

// Depreciation of one register asset for the fiscal period of the open data
// set. Everything here is arithmetic on values: no database, no shared state.
//
// Amounts are Money (1/10000 yen). Every factor of a product here is a ratio
// of whole numbers (a rate in units of 1/10000, a table rate in units of
// 1/100000, months of the period, a life), so products are taken exactly with
// ScaleMoney (nearest 1/10000, ties to even); whole yen come only from
// RoundYen with one of the data set's rounding modes. The step functions below work on a record in
// the making, like the calculator does: each reads the record fields it names and writes its
// results back into the record.

#include "common/money.h"
#include "depreciation/asset_calculation_result.h"
#include "depreciation/period_facts.h"
#include "depreciation/register_row.h"

#include <cstdint>

namespace verda {

/// Number of accounting months of the fiscal period, 1 to 12; -1 when the
/// period spans more than 12 accounting months or ends before it starts.
/// With SIME 1 to 28 a date whose day is past SIME belongs to the following
/// month; with SIME 99 (or any other value) dates belong to their calendar
/// month.
std::int32_t PeriodMonths(const PeriodFacts& period);

/// The 5% of the acquisition cost that the pre-2007 methods leave on the
/// books (depreciation stops at 95% of cost), whole yen by SDAI_HASUU2.
Money FivePercentAmount(Money acquisitionCost, const PeriodFacts& period);

/// True for a period in which the pre-2007 methods write the last 5% down
/// over five years (to 1 yen): one that starts, and so ends, on or after
/// 1 April 2007.
bool IsWriteDownPeriod(const PeriodFacts& period);

/// Raises a rate to three decimals (小数点以下3位未満切上げ) and leaves a value
/// that already has three decimals unchanged (with a tolerance of 1e-6 per
/// mille for binary noise): 0.0835 gives 0.084, 0.084 stays 0.084.
double RoundUp3(double x);

/// Truncates toward minus infinity with a tolerance of 1e-6, so that 19.9999999
/// (a quotient that should have been 20) gives 20: trunc(x + 0.000001) for
/// positive x, one less for negative x, 0 for 0.
std::int64_t RoundDownTol(double x);

/// Decides the generation of rules (`rateKind`) from the acquisition date, the
/// period end and the transitional switches: 0 when the period ends or the
/// asset was acquired before 1 April 2007; else 1 when acquired before
/// 1 April 2012 (2 with transitional200); else 2 (1 with transitional250, and
/// transitional200 wins over transitional250). The active rate table follows:
/// B for kind 2, A otherwise.
void SelectRateKind(AssetCalculationResult& rec, const PeriodFacts& period);

/// Sets `rate` from the table row of `usefulLife` (0 outside 0 to 100):
/// straight-line column for the straight-line method, declining-balance column
/// for the declining balance (the pre-2007 columns before 2007), 0 for any
/// other method. In a period
/// of other than 12 months the rate is scaled by months / 12 and raised to
/// three decimals; the pre-2007 declining balance instead takes the rate of the
/// life converted to the period (life × 12 / months), or the unconverted rate
/// with `longLifeFlag` when the converted life exceeds 100.
void ComputeRate(AssetCalculationResult& rec, const PeriodFacts& period);

/// Sets `depreciationBase`: the acquisition cost (pre-2007 straight-line: 90%
/// of it, truncated to yen), the opening book value for the declining balance,
/// cost less residual guarantee (not below 0) for the lease method, 0 for an
/// unknown method.
void ComputeBase(AssetCalculationResult& rec, const PeriodFacts& period);

/// Guarantee amount (償却保証額) of a declining-balance asset of rate kind 1 or
/// 2: acquisition cost (or `acquisitionCostAdjustment` with transitional200)
/// times the guarantee rate of the active table, rounded with SDAI_HASUU1 for an
/// individual and truncated otherwise. Sets `guaranteeRate` and
/// `guaranteeAmount` and returns the amount; 0 for every other asset.
Money ComputeGuaranteeAmount(AssetCalculationResult& rec, const PeriodFacts& period);

/// Revised rate (改定償却率) of a declining-balance asset of rate kind 1 or 2:
/// the active table's revised column for `usefulLife`, in a period of other
/// than 12 months scaled by months / 12 and raised to three decimals; 0 for
/// every other asset. Sets `revisedRate` and returns it.
double ComputeRevisedRate(AssetCalculationResult& rec, const PeriodFacts& period);

/// Sets `ordinaryDepreciation`, whole yen by SDAI_HASUU1, for the months
/// min(period months, depreciationEndMonth - depreciationStartMonth + 1):
/// - methods 1 and 2 from April 2007: base × rate × months / period months;
///   the declining balance switches to revised cost × revised rate once the
///   guarantee amount exceeds base × table rate (setting `revisedFlag` and,
///   when none is stored, `revisedAcquisitionCost` = opening book value);
///   a 1-yen memorandum value always remains;
/// - methods 1 and 2 before April 2007: stop at the 5% amount (rounded with
///   SDAI_HASUU2); from periods starting on or after 1 April 2007 the 5% less
///   1 yen is written down over 60 months (`redepreciationFlag`);
/// - method 3: base / life × months / 12, at most the book value;
/// - method 4: base × 12 / 36 for an individual (period months / 36 otherwise);
///   a remainder below 3 yen goes into the last period;
/// - method 5: the acquisition cost in the period of acquisition, else 0;
/// - method 6: base × months / lease months; when less than one month's amount
///   would remain, the whole book value.
void ComputeOrdinaryDepreciation(AssetCalculationResult& rec, const PeriodFacts& period);

/// Status of the asset. For an asset acquired before the period this computes
/// the ordinary depreciation again (with the record's revised acquisition
/// cost) and reports Revised or Redepreciated from that computation. Disposal wins over everything
/// else; an asset whose starting value is at its floor (1 yen, or the 5% amount for pre-2007
/// periods) is fully depreciated.
AssetStatus ComputeStatus(AssetCalculationResult& rec, const PeriodFacts& period);

/// Part of the total depreciation counted as necessary expense: total ×
/// business ratio (percent, money domain) / 100, whole yen by `mode`.
Money ComputeExpenseAmount(Money businessRatio, Money totalDepreciation, RoundingMode mode);

/// The depreciation figures of one register row for the period.
///
/// Values entered by hand take precedence: ISINPSYOURITU keeps SYOURITU as the
/// rate, ISINPKISOKIN keeps KISOKIN as the base, ISINPFUTUSYOUKIN keeps
/// FUTUSYOUKIN (and the stored months) as the ordinary depreciation, and
/// ISINPKAITEISYUTOKUKAGAKU takes the revised acquisition cost from
/// KAITEISYUTOKUKAGAKU_INPUT. Total depreciation, extra depreciation and the
/// closing book value are the stored ones; the expense amount is computed
/// from the stored total and rounded with SDAI_HASUU3.
///
/// The asset's own facts (acquisition date, method, life, cost, opening book
/// value, disposal) and the rate kind are settled before any figure is
/// computed, so a figure entered by hand never takes them away from the
/// figures still computed: with rate, base and ordinary depreciation all
/// entered by hand, a declining-balance asset still gets the guarantee amount
/// and revised rate of its own generation. The residual value guarantee of a
/// lease is taken only when the base is computed.
///
/// Throws DepreciationError when the period is not 1 to 12 accounting months.
AssetCalculationResult CalculateAsset(const RegisterRow& row, const PeriodFacts& period);

} // namespace verda
