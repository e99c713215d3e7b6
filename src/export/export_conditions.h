#pragma once

#include "common/date.h"

#include <cstdint>
#include <string>

namespace verda {

/// The linkage conditions: the facts of the chosen data set that the wizard
/// hands to the exporter when the person leaves the data page.
struct ExportConditions {
    std::string dataFolder;
    /// Trade name of the data set; written as KOMONSAKINAME and remembered
    /// in the series settings.
    std::string clientName;
    std::int32_t fiscalYear = 0;
    Date periodStart;
    Date periodEnd;
    /// Closing day of the month; 99 = month end.
    std::int32_t closingDay = 99;
    /// Positions on the 16-slot period scale of the family's calculation
    /// page; this kind's export does not read them.
    std::int32_t startSlot = 0;
    std::int32_t endSlot = 0;
    std::int32_t lastSlot = 0;
    std::int32_t taxExclusive = 0;  ///< TAXDEFUH
    std::int32_t simplifiedTax = 0; ///< TAXKANNI
    std::int32_t businessKind = 0;  ///< TAXJIGYOU
    std::int32_t consumptionTaxFlag = 0;
    std::int32_t dataType = 0; ///< DATATYPE: 2 = individual
    /// CODETYPE: statement form, 1 and 3 general, 2 real estate, 4 agriculture.
    std::int32_t codeType = 0;
    /// 1 general, 3 real estate, 4 agriculture for individual data; else 0.
    std::int32_t incomeKind = 0;
    /// The data set's rounding mode (SDAI_HASUU1): 0 truncate, 2 raise,
    /// anything else half away from zero.
    std::int32_t roundingMode = 0;
    /// A choice of the "ST" kind's calculation page; unused here.
    bool includeBreakdowns = false;
};

} // namespace verda
