#pragma once

#include "common/date.h"

#include <cstdint>

namespace verda {

/// What the depreciation calculation takes from the open data set (its
/// ACCDEF1 basic settings): the fiscal period and the rounding modes.
///
/// A rounding mode turns money into whole yen: 0 truncates toward zero, 2
/// rounds any fraction away from zero, every other value (normally 1) rounds
/// half away from zero. The defaults describe an individual's data set whose
/// months close at month end, with truncating rounding.
struct PeriodFacts {
    /// First and last day of the fiscal period.
    Date periodStart; ///< KISHU
    Date periodEnd;   ///< KIMATU
    /// Closing day of the accounting month: 1 to 28 the day, 99 month end,
    /// any other value calendar months.
    std::int32_t closingDay = 99; ///< SIME
    /// 1 corporation, 2 individual, 3 medical corporation.
    std::int32_t dataType = 2; ///< DATATYPE
    /// Rounding mode of depreciation amounts (for individuals also of the
    /// guarantee amount).
    std::int32_t depreciationRounding = 0; ///< SDAI_HASUU1
    /// Rounding mode of the 5% residual amount of pre-2007 assets.
    std::int32_t residualRounding = 0; ///< SDAI_HASUU2
    /// Rounding mode of the amount counted as necessary expense; 0 when the
    /// data set has no such column.
    std::int32_t expenseRounding = 0; ///< SDAI_HASUU3
};

} // namespace verda
