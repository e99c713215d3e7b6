#include "statement/depreciation_schedule.h"

namespace verda {

ScheduleRow MakeSmallAssetSummaryRow(const ScheduleRows& smallAssetRows, Date periodEnd) {
    ScheduleRow row;
    row.AssetName = smallAssetRows.empty() ? "(明細は別途保管)" : smallAssetRows.front().AssetName;
    row.AcquisitionDate = periodEnd;
    for (const ScheduleRow& small : smallAssetRows) {
        row.AcquisitionCost += small.AcquisitionCost;
        row.ExpenseAmount += small.ExpenseAmount;
    }
    row.Method = DepreciationMethod::SmallAmount;
    row.Remarks = kSmallAssetRemarks;
    row.IsSummaryRow = 1;
    return row;
}

void PlaceDepreciationSchedule(PrintedSchedule& area, ScheduleRows& mainRows,
                               const ScheduleRows& smallAssetRows, Date periodEnd) {
    const std::size_t detailRows = area.DetailRowCount();
    if (area.ScheduleOverflow == 1) {
        if (detailRows > 0) {
            area.Rows.front().AssetName = kSeeSeparateSheet;
        }
        if (area.HasSmallAssets == 1) {
            mainRows.push_back(MakeSmallAssetSummaryRow(smallAssetRows, periodEnd));
        }
        return;
    }
    std::size_t next = 0;
    for (const ScheduleRow& row : mainRows) {
        if (next >= detailRows) {
            break;
        }
        area.Rows[next++] = row;
    }
    if (area.HasSmallAssets == 1 && next < detailRows) {
        area.Rows[next] = MakeSmallAssetSummaryRow(smallAssetRows, periodEnd);
    }
}

void TotalDepreciationSchedule(PrintedSchedule& area, const ScheduleRows& mainRows,
                               const ScheduleRows& smallAssetRows) {
    if (area.Rows.empty()) {
        return;
    }
    ScheduleRow& totals = area.Totals();
    totals.OrdinaryDepreciation = Money();
    totals.ExtraDepreciation = Money();
    totals.TotalDepreciation = Money();
    totals.ClosingBookValue = Money();
    totals.ExpenseAmount = Money();
    for (const ScheduleRow& row : mainRows) {
        if (row.Method == DepreciationMethod::SmallAmount) {
            continue;
        }
        totals.OrdinaryDepreciation += row.OrdinaryDepreciation;
        totals.ExtraDepreciation += row.ExtraDepreciation;
        totals.TotalDepreciation += row.TotalDepreciation;
        totals.ClosingBookValue += row.ClosingBookValue;
        totals.ExpenseAmount += row.ExpenseAmount;
    }
    for (const ScheduleRow& row : smallAssetRows) {
        totals.ExpenseAmount += row.ExpenseAmount;
    }
}

} // namespace verda
