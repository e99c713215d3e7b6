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
    RateGeneration rateKind = RateGeneration::Before2007;
    std::string assetName;
    double quantity = 0.0;
    Date acquisitionDate;
    Money acquisitionCost;
    /// Guarantee amount (償却保証額) in whole yen.
    Money guaranteeAmount;
    Money depreciationBase;
    DepreciationMethod method = DepreciationMethod::None;
    std::int32_t usefulLife = 0;
    /// The rate applied, as a fraction (0.2 for 20%).
    double rate = 0.0;
    std::int32_t months = 0;
    Money ordinaryDepreciation;
    Money extraDepreciation;
    Money totalDepreciation;
    /// Business-use share in percent (100.0 = wholly business use).
    double businessRatio = 0.0;
    Money expenseAmount;
    Money closingBookValue;
    std::string remarks;
    Money openingBookValue;
    Money revisedAcquisitionCost;
    /// Revised rate (改定償却率) in the money domain: 0.250 is 2500 units.
    Money revisedRate;
    /// 1 for the summary row of the small assets.
    std::int32_t isSummaryRow = 0;
    std::int32_t transitional250 = 0;
    std::int32_t transitional200 = 0;
    Money acquisitionCostAdjustment;
};

using ScheduleRows = std::vector<ScheduleRow>;

} // namespace verda
