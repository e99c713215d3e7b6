#pragma once

#include "statement/schedule_row.h"

#include <cstddef>
#include <cstdint>

namespace verda {

/// The depreciation schedule as the printed statement carries it: a fixed
/// number of detail rows (11 on the general and agricultural forms, 12 on the
/// real-estate form) and a totals row after them.
struct PrintedSchedule {
    /// Detail rows followed by the totals row.
    ScheduleRows rows;
    /// 1 when the assets (plus the small-asset summary) do not fit into the
    /// detail rows; the first row then reads "別紙参照".
    std::int32_t scheduleOverflow = 0;
    /// 1 when small assets were acquired in the period.
    std::int32_t hasSmallAssets = 0;

    /// Empties the area to `detailRows` cleared detail rows and a cleared
    /// totals row, both flags 0.
    void clear(std::size_t detailRows) {
        rows.assign(detailRows + 1, ScheduleRow{});
        scheduleOverflow = 0;
        hasSmallAssets = 0;
    }
    std::size_t detailRowCount() const { return rows.empty() ? 0 : rows.size() - 1; }
    ScheduleRow& totals() { return rows.back(); }
    const ScheduleRow& totals() const { return rows.back(); }
};

} // namespace verda
