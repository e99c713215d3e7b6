#pragma once

#include "statement/printed_schedule.h"
#include "statement/statement_header.h"

namespace verda {

/// The agricultural (農業所得用) blue-return statement as far as this system builds it: the head
/// and the printed depreciation schedule. The other sections of the form are
/// not read by anything in this system.
struct AgricultureStatement {
    StatementHeader Header;
    PrintedSchedule schedule;
};

} // namespace verda
