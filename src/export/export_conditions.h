#pragma once

#include "common/data_type.h"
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
    DataType dataType = DataType::Unknown; ///< DATATYPE
    /// CODETYPE: statement form, 1 and 3 general, 2 real estate, 4 agriculture.
    std::int32_t codeType = 0;
    /// 1 general, 3 real estate, 4 agriculture for individual data; else 0.
    std::int32_t incomeKind = 0;
    /// The data set's rounding code (SDAI_HASUU1) as stored: HASUU_SYOUKYAKU
    /// reports it to the tax-return application (see RoundingModeFromCode for
    /// what it does to amounts).
    std::int32_t roundingMode = 0;
};

} // namespace verda
