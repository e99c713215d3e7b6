/*
 * Places the fixed-asset depreciation schedule into the printed area and totals it. Small assets
 * are folded into one summary row through SmallAssetSums, which can be filled one row at a time or
 * from a list. Placement either fills the detail rows in order or, on overflow, marks the first
 * row and moves the summary row to the end of the main list. Totals come from the whole lists, not
 * from the printed rows.
 */
#include "statement/depreciation_schedule.h"

namespace verda {

void SmallAssetSums::add(const ScheduleRow& smallAssetRow) {
    // The post-increment tests the old count, so only the first row added gives the name; later
    // rows only add to the sums.
    if (count++ == 0) {
        firstName = smallAssetRow.assetName;
    }
    acquisitionCost += smallAssetRow.acquisitionCost;
    expenseAmount += smallAssetRow.expenseAmount;
}

ScheduleRow MakeSmallAssetSummaryRowFromSums(const SmallAssetSums& sums, Date periodEnd) {
    ScheduleRow row;
    row.assetName = sums.count == 0 ? "(明細は別途保管)" : sums.firstName;
    row.acquisitionDate = periodEnd;
    row.acquisitionCost = sums.acquisitionCost;
    row.expenseAmount = sums.expenseAmount;
    row.method = DepreciationMethod::SmallAmount;
    row.remarks = kSmallAssetRemarks;
    row.isSummaryRow = 1;
    return row;
}

namespace {

SmallAssetSums SumsOf(const ScheduleRows& smallAssetRows) {
    SmallAssetSums sums;
    for (const ScheduleRow& small : smallAssetRows) {
        sums.add(small);
    }
    return sums;
}

} // namespace

ScheduleRow MakeSmallAssetSummaryRow(const ScheduleRows& smallAssetRows, Date periodEnd) {
    return MakeSmallAssetSummaryRowFromSums(SumsOf(smallAssetRows), periodEnd);
}

void PlaceDepreciationScheduleFromSums(PrintedSchedule& area, ScheduleRows& mainRows,
                                       const SmallAssetSums& smallAssets, Date periodEnd) {
    const std::size_t detailRows = area.detailRowCount();
    // On overflow only the first detail row is touched. Appending the summary to mainRows keeps it
    // in the full list, and because its method is SmallAmount the totals skip it, so small assets
    // are not counted twice.
    if (area.scheduleOverflow == 1) {
        if (detailRows > 0) {
            area.rows.front().assetName = kSeeSeparateSheet;
        }
        if (area.hasSmallAssets == 1) {
            mainRows.push_back(MakeSmallAssetSummaryRowFromSums(smallAssets, periodEnd));
        }
        return;
    }
    std::size_t next = 0;
    for (const ScheduleRow& row : mainRows) {
        // Stops at the detail-row count. For example, 13 main rows into 11 detail rows place only
        // the first 11, and the summary row then finds no room.
        if (next >= detailRows) {
            break;
        }
        area.rows[next++] = row;
    }
    if (area.hasSmallAssets == 1 && next < detailRows) {
        area.rows[next] = MakeSmallAssetSummaryRowFromSums(smallAssets, periodEnd);
    }
}

void PlaceDepreciationSchedule(PrintedSchedule& area, ScheduleRows& mainRows,
                               const ScheduleRows& smallAssetRows, Date periodEnd) {
    PlaceDepreciationScheduleFromSums(area, mainRows, SumsOf(smallAssetRows), periodEnd);
}

void AddToScheduleTotals(ScheduleRow& totals, const ScheduleRow& row, bool smallAsset) {
    // A small asset adds only its expense amount; the depreciation figures and the book value come
    // from main rows alone.
    if (smallAsset) {
        totals.expenseAmount += row.expenseAmount;
        return;
    }
    if (row.method == DepreciationMethod::SmallAmount) {
        return;
    }
    totals.ordinaryDepreciation += row.ordinaryDepreciation;
    totals.extraDepreciation += row.extraDepreciation;
    totals.totalDepreciation += row.totalDepreciation;
    totals.closingBookValue += row.closingBookValue;
    totals.expenseAmount += row.expenseAmount;
}

void SetScheduleTotals(PrintedSchedule& area, const ScheduleRow& totals) {
    // totals() takes rows.back(), so an area that was never cleared has no totals row to write.
    if (area.rows.empty()) {
        return;
    }
    ScheduleRow& row = area.totals();
    row.ordinaryDepreciation = totals.ordinaryDepreciation;
    row.extraDepreciation = totals.extraDepreciation;
    row.totalDepreciation = totals.totalDepreciation;
    row.closingBookValue = totals.closingBookValue;
    row.expenseAmount = totals.expenseAmount;
}

void TotalDepreciationSchedule(PrintedSchedule& area, const ScheduleRows& mainRows,
                               const ScheduleRows& smallAssetRows) {
    ScheduleRow totals;
    for (const ScheduleRow& row : mainRows) {
        AddToScheduleTotals(totals, row, false);
    }
    for (const ScheduleRow& row : smallAssetRows) {
        AddToScheduleTotals(totals, row, true);
    }
    SetScheduleTotals(area, totals);
}

} // namespace verda
