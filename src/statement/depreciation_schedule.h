#pragma once

#include "common/date.h"
#include "statement/printed_schedule.h"
#include "statement/schedule_row.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace verda {

/// Remarks of the small-asset summary row: the special measure for small
/// assets of blue-return filers.
inline constexpr std::string_view kSmallAssetRemarks = "措法28の2";

/// Name of the first printed row when the schedule overflows.
inline constexpr std::string_view kSeeSeparateSheet = "別紙参照";

/// What the small-asset summary row needs of the small assets, gathered one
/// row at a time: the first one's name and the sums of acquisition cost and
/// necessary-expense amount.
struct SmallAssetSums {
    std::size_t count = 0;
    std::string firstName;
    Money acquisitionCost;
    Money expenseAmount;

    void add(const ScheduleRow& smallAssetRow);
};

/// The summary row of `MakeSmallAssetSummaryRow` from gathered sums.
ScheduleRow MakeSmallAssetSummaryRowFromSums(const SmallAssetSums& sums, Date periodEnd);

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

/// As above, from gathered small-asset sums; `mainRows` needs to hold only
/// the rows the printed area can take (the first detailRowCount ones).
void PlaceDepreciationScheduleFromSums(PrintedSchedule& area, ScheduleRows& mainRows,
                                       const SmallAssetSums& smallAssets, Date periodEnd);

/// Adds one row to the totals of `TotalDepreciationSchedule`: a main row
/// (skipped when its method is 5) or, with `smallAsset`, a small asset.
void AddToScheduleTotals(ScheduleRow& totals, const ScheduleRow& row, bool smallAsset);

/// Copies the five total figures of `totals` into the area's totals row
/// (nothing when the area has no rows).
void SetScheduleTotals(PrintedSchedule& area, const ScheduleRow& totals);

/// Fills the totals row from the whole lists (complete also on overflow):
/// ordinary, extra and total depreciation and the closing book value over the
/// main rows whose method is not 5; the expense amount over those rows plus
/// all small assets.
void TotalDepreciationSchedule(PrintedSchedule& area, const ScheduleRows& mainRows,
                               const ScheduleRows& smallAssetRows);

} // namespace verda
