#pragma once

#include "common/statement_form.h"
#include "depreciation/period_facts.h"
#include "statement/statement_loader.h"

#include <cstdint>
#include <string>

namespace verda {

/// The linkage conditions: the facts of the chosen data set that decide the
/// intermediate file, handed to the export as values when the person leaves
/// the data page (MakeExportConditions).
struct ExportConditions {
    std::string dataFolder;
    /// Trade name of the data set; written as KOMONSAKINAME and remembered
    /// in the series settings.
    std::string clientName;
    std::int32_t fiscalYear = 0;
    /// The statement form whose schedule the file carries.
    StatementForm statementForm = StatementForm::General;
    /// The period, closing day, data type and the rounding modes: the
    /// depreciation rounding (SDAI_HASUU1) decides the yen of the file's
    /// amounts and its HASUU_SYOUKYAKU.
    PeriodFacts period;
    /// The data set's SDAI_HASUU1 held a named code (0, 1 or 2); any other
    /// code is reported as truncation in HASUU_SYOUKYAKU.
    bool roundingCodeKnown = true;
    /// 1 general, 3 real estate, 4 agriculture for individual data; else 0.
    std::int32_t incomeKind = 0;
};

/// What the statement load of the export takes from the conditions.
inline StatementFacts StatementFactsOf(const ExportConditions& conditions) {
    return {conditions.statementForm, conditions.period, conditions.clientName};
}

} // namespace verda
