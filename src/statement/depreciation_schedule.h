#pragma once

#include "common/date.h"
#include "statement/printed_schedule.h"
#include "statement/schedule_row.h"

#include <string_view>

namespace verda {

/// Remarks of the small-asset summary row: the special measure for small
/// assets of blue-return filers.
inline constexpr std::string_view kSmallAssetRemarks = "措法28の2";

/// Name of the first printed row when the schedule overflows.
inline constexpr std::string_view kSeeSeparateSheet = "別紙参照";

/// The summary row that stands for all small assets of the period: the first
/// small asset's name, dated `periodEnd`, with the sums of their acquisition
/// costs and necessary-expense amounts, method 5, remarks "措法28の2".
///
/// Without any small-asset row (the register changed between counting and
/// listing) the row is named "(明細は別途保管)", the name under which the
/// export leaves a summary row out, so that no empty item reaches the file.
ScheduleRow MakeSmallAssetSummaryRow(const ScheduleRows& smallAssetRows, Date periodEnd);

/// Places the listed rows into the printed area, whose flags are already
/// set: on overflow the first printed row is named "別紙参照" and the summary
/// row (when there are small assets) is appended to `mainRows`; otherwise
/// the main rows fill the detail rows in order and the summary row takes the
/// next one.
void PlaceDepreciationSchedule(PrintedSchedule& area, ScheduleRows& mainRows,
                               const ScheduleRows& smallAssetRows, Date periodEnd);

/// Fills the totals row from the whole lists (complete also on overflow):
/// ordinary, extra and total depreciation and the closing book value over the
/// main rows whose method is not 5; the expense amount over those rows plus
/// all small assets.
void TotalDepreciationSchedule(PrintedSchedule& area, const ScheduleRows& mainRows,
                               const ScheduleRows& smallAssetRows);

} // namespace verda
