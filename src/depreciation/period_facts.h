#pragma once

#include "common/data_type.h"
#include "common/date.h"
#include "common/money.h"

#include <cstdint>

namespace verda {

/// What the depreciation calculation takes from the open data set (its
/// ACCDEF1 basic settings): the fiscal period and the rounding modes.
///
/// The defaults describe an individual's data set whose months close at month
/// end, with truncating rounding.
struct PeriodFacts {
    /// First and last day of the fiscal period.
    Date periodStart; ///< KISHU
    Date periodEnd;   ///< KIMATU
    /// Closing day of the accounting month: 1 to 28 the day, 99 month end,
    /// any other value calendar months.
    std::int32_t closingDay = 99;             ///< SIME
    DataType dataType = DataType::Individual; ///< DATATYPE
    /// Rounding mode of depreciation amounts (for individuals also of the
    /// guarantee amount).
    RoundingMode depreciationRounding = RoundingMode::Truncate; ///< SDAI_HASUU1
    /// Rounding mode of the 5% residual amount of pre-2007 assets.
    RoundingMode residualRounding = RoundingMode::Truncate; ///< SDAI_HASUU2
    /// Rounding mode of the amount counted as necessary expense; truncation
    /// when the data set has no such column.
    RoundingMode expenseRounding = RoundingMode::Truncate; ///< SDAI_HASUU3
};

} // namespace verda
