#pragma once

#include "common/date.h"
#include "common/money.h"
#include "depreciation/asset_codes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace verda {

/// One row of the depreciation schedule (減価償却費の計算) of the proprietor's
/// blue-return statement: an asset of the register as the calculator left it,
/// or the summary row that stands for the small assets of the period.
///
/// Texts are UTF-8 (converted from the database's Shift-JIS on reading).
struct ScheduleRow {
    RateGeneration RateKind = RateGeneration::Before2007;
    std::string AssetName;
    double Quantity = 0.0;
    Date AcquisitionDate;
    Money AcquisitionCost;
    /// Guarantee amount (償却保証額) in whole yen.
    Money GuaranteeAmount;
    Money DepreciationBase;
    DepreciationMethod Method = DepreciationMethod::None;
    std::int32_t UsefulLife = 0;
    /// The rate applied, as a fraction (0.2 for 20%).
    double Rate = 0.0;
    std::int32_t Months = 0;
    Money OrdinaryDepreciation;
    Money ExtraDepreciation;
    Money TotalDepreciation;
    /// Business-use share in percent (100.0 = wholly business use).
    double BusinessRatio = 0.0;
    Money ExpenseAmount;
    Money ClosingBookValue;
    std::string Remarks;
    Money OpeningBookValue;
    Money RevisedAcquisitionCost;
    /// Revised rate (改定償却率) in the money domain: 0.250 is 2500 units.
    Money RevisedRate;
    /// 1 for the summary row of the small assets.
    std::int32_t IsSummaryRow = 0;
    std::int32_t Transitional250 = 0;
    std::int32_t Transitional200 = 0;
    Money AcquisitionCostAdjustment;
};

using ScheduleRows = std::vector<ScheduleRow>;

} // namespace verda
