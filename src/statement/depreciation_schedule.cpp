#include "statement/depreciation_schedule.h"

namespace verda {

void SmallAssetSums::Add(const TGenkaSyokyakuRec& smallAssetRow) {
    if (count++ == 0) {
        firstName = smallAssetRow.AssetName;
    }
    acquisitionCost += smallAssetRow.AcquisitionCost;
    expenseAmount += smallAssetRow.ExpenseAmount;
}

TGenkaSyokyakuRec MakeSmallAssetSummaryRowFromSums(const SmallAssetSums& sums, Date periodEnd) {
    TGenkaSyokyakuRec row;
    row.AssetName = sums.count == 0 ? "(明細は別途保管)" : sums.firstName;
    row.AcquisitionDate = periodEnd;
    row.AcquisitionCost = sums.acquisitionCost;
    row.ExpenseAmount = sums.expenseAmount;
    row.Method = 5;
    row.Remarks = kSmallAssetRemarks;
    row.IsSummaryRow = 1;
    return row;
}

namespace {

SmallAssetSums SumsOf(const TGenkaSyokyakuRecArray& smallAssetRows) {
    SmallAssetSums sums;
    for (const TGenkaSyokyakuRec& small : smallAssetRows) {
        sums.Add(small);
    }
    return sums;
}

} // namespace

TGenkaSyokyakuRec MakeSmallAssetSummaryRow(const TGenkaSyokyakuRecArray& smallAssetRows,
                                           Date periodEnd) {
    return MakeSmallAssetSummaryRowFromSums(SumsOf(smallAssetRows), periodEnd);
}

void PlaceDepreciationScheduleFromSums(TGenkaSyokyakuPrintArea& area,
                                       TGenkaSyokyakuRecArray& mainRows,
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
    for (const TGenkaSyokyakuRec& row : mainRows) {
        if (next >= detailRows) {
            break;
        }
        area.Rows[next++] = row;
    }
    if (area.HasSmallAssets == 1 && next < detailRows) {
        area.Rows[next] = MakeSmallAssetSummaryRowFromSums(smallAssets, periodEnd);
    }
}

void PlaceDepreciationSchedule(TGenkaSyokyakuPrintArea& area, TGenkaSyokyakuRecArray& mainRows,
                               const TGenkaSyokyakuRecArray& smallAssetRows, Date periodEnd) {
    PlaceDepreciationScheduleFromSums(area, mainRows, SumsOf(smallAssetRows), periodEnd);
}

void AddToScheduleTotals(TGenkaSyokyakuRec& totals, const TGenkaSyokyakuRec& row, bool smallAsset) {
    if (smallAsset) {
        totals.ExpenseAmount += row.ExpenseAmount;
        return;
    }
    if (row.Method == 5) {
        return;
    }
    totals.OrdinaryDepreciation += row.OrdinaryDepreciation;
    totals.ExtraDepreciation += row.ExtraDepreciation;
    totals.TotalDepreciation += row.TotalDepreciation;
    totals.ClosingBookValue += row.ClosingBookValue;
    totals.ExpenseAmount += row.ExpenseAmount;
}

void SetScheduleTotals(TGenkaSyokyakuPrintArea& area, const TGenkaSyokyakuRec& totals) {
    if (area.Rows.empty()) {
        return;
    }
    TGenkaSyokyakuRec& row = area.Totals();
    row.OrdinaryDepreciation = totals.OrdinaryDepreciation;
    row.ExtraDepreciation = totals.ExtraDepreciation;
    row.TotalDepreciation = totals.TotalDepreciation;
    row.ClosingBookValue = totals.ClosingBookValue;
    row.ExpenseAmount = totals.ExpenseAmount;
}

void TotalDepreciationSchedule(TGenkaSyokyakuPrintArea& area,
                               const TGenkaSyokyakuRecArray& mainRows,
                               const TGenkaSyokyakuRecArray& smallAssetRows) {
    TGenkaSyokyakuRec totals;
    for (const TGenkaSyokyakuRec& row : mainRows) {
        AddToScheduleTotals(totals, row, false);
    }
    for (const TGenkaSyokyakuRec& row : smallAssetRows) {
        AddToScheduleTotals(totals, row, true);
    }
    SetScheduleTotals(area, totals);
}

} // namespace verda
