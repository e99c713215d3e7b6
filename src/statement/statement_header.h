#pragma once

#include "common/date.h"

#include <ctime>
#include <string>

namespace verda {

/// The head of a printed statement: period and names of the data set, and
/// when the statement was put together.
struct StatementHeader {
    Date periodStart;
    Date periodEnd;
    std::string tradeName;
    std::string tradeNameKana;
    std::time_t createdAt = 0;
};

} // namespace verda
