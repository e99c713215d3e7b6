#pragma once

#include "common/statement_form.h"

#include <cstddef>

namespace verda {

/// Detail rows of the printed depreciation schedule (without the totals row).
inline std::size_t ScheduleDetailRows(StatementForm form) {
    return form == StatementForm::RealEstate ? 12 : 11;
}

} // namespace verda
