#pragma once

#include "common/date.h"

#include <string>

namespace verda {

/// The head of a printed statement: period and trade name of the data set.
struct StatementHeader {
    Date periodStart;
    Date periodEnd;
    std::string tradeName;
};

} // namespace verda
