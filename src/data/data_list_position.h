#pragma once

#include <cstdint>

namespace verda {

/// Where a data folder sits in the data list: REC of DATALIST and, for a
/// member of a merged or split data set, ROWNO of CHILD_DATALIST. 0 when
/// not found (ROWNO 0 also means a top-level row).
struct DataListPosition {
    std::int32_t rec = 0;
    std::int32_t rowNo = 0;

    friend bool operator==(const DataListPosition&, const DataListPosition&) = default;
};

} // namespace verda
