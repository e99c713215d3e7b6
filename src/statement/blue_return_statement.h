#pragma once

#include "statement/printed_schedule.h"
#include "statement/statement_header.h"

namespace verda {

/// The proprietor's blue-return statement as far as this system builds it:
/// the head and the printed depreciation schedule. The other sections of the
/// forms are not read by anything in this system.
struct BlueReturnStatement {
    StatementHeader header;
    PrintedSchedule schedule;
};

} // namespace verda
