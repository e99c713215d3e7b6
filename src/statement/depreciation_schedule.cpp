#include "statement/depreciation_schedule.h"

namespace verda {

void SmallAssetSums::Add(const ScheduleRow& smallAssetRow) {
    if (count++ == 0) {
        firstName = smallAssetRow.AssetName;
    }
    acquisitionCost += smallAssetRow.AcquisitionCost;
    expenseAmount += smallAssetRow.ExpenseAmount;
}

ScheduleRow MakeSmallAssetSummaryRowFromSums(const SmallAssetSums& sums, Date periodEnd) {
    ScheduleRow row;
    row.AssetName = sums.count == 0 ? "(明細は別途保管)" : sums.firstName;
    row.AcquisitionDate = periodEnd;
    row.AcquisitionCost = sums.acquisitionCost;
    row.ExpenseAmount = sums.expenseAmount;
    row.Method = DepreciationMethod::SmallAmount;
    row.Remarks = kSmallAssetRemarks;
    row.IsSummaryRow = 1;
    return row;
}

namespace {

SmallAssetSums SumsOf(const ScheduleRows& smallAssetRows) {
    SmallAssetSums sums;
    for (const ScheduleRow& small : smallAssetRows) {
        sums.Add(small);
    }
    return sums;
}

} // namespace

ScheduleRow MakeSmallAssetSummaryRow(const ScheduleRows& smallAssetRows, Date periodEnd) {
    return MakeSmallAssetSummaryRowFromSums(SumsOf(smallAssetRows), periodEnd);
}

void PlaceDepreciationScheduleFromSums(PrintedSchedule& area, ScheduleRows& mainRows,
                                       const SmallAssetSums& smallAssets, Date periodEnd) {
    const std::size_t detailRows = area.DetailRowCount();
    if (area.ScheduleOverflow == 1) {
        if (detailRows > 0) {
            area.Rows.front().AssetName = kSeeSeparateSheet;
        }
        if (area.HasSmallAssets == 1) {
            mainRows.push_back(MakeSmallAssetSummaryRowFromSums(smallAssets, periodEnd));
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
        area.Rows[next] = MakeSmallAssetSummaryRowFromSums(smallAssets, periodEnd);
    }
}

void PlaceDepreciationSchedule(PrintedSchedule& area, ScheduleRows& mainRows,
                               const ScheduleRows& smallAssetRows, Date periodEnd) {
    PlaceDepreciationScheduleFromSums(area, mainRows, SumsOf(smallAssetRows), periodEnd);
}

void AddToScheduleTotals(ScheduleRow& totals, const ScheduleRow& row, bool smallAsset) {
    if (smallAsset) {
        totals.ExpenseAmount += row.ExpenseAmount;
        return;
    }
    if (row.Method == DepreciationMethod::SmallAmount) {
        return;
    }
    totals.OrdinaryDepreciation += row.OrdinaryDepreciation;
    totals.ExtraDepreciation += row.ExtraDepreciation;
    totals.TotalDepreciation += row.TotalDepreciation;
    totals.ClosingBookValue += row.ClosingBookValue;
    totals.ExpenseAmount += row.ExpenseAmount;
}

void SetScheduleTotals(PrintedSchedule& area, const ScheduleRow& totals) {
    if (area.Rows.empty()) {
        return;
    }
    ScheduleRow& row = area.Totals();
    row.OrdinaryDepreciation = totals.OrdinaryDepreciation;
    row.ExtraDepreciation = totals.ExtraDepreciation;
    row.TotalDepreciation = totals.TotalDepreciation;
    row.ClosingBookValue = totals.ClosingBookValue;
    row.ExpenseAmount = totals.ExpenseAmount;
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
