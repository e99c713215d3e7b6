#include "statement/schedule_listing.h"

namespace verda {

ScheduleRow MakeScheduleRow(const AssetCalculationResult& calc, const ScheduleListingRow& listing,
                            StatementForm form) {
    const bool general = form == StatementForm::General;
    ScheduleRow row;
    row.RateKind = calc.RateKind;
    row.AssetName = listing.MEISYOU;
    row.Quantity = RateToFraction(listing.SURYO);
    row.AcquisitionDate = calc.AcquisitionDate;
    row.AcquisitionCost = calc.AcquisitionCost;
    row.GuaranteeAmount = calc.GuaranteeAmount;
    row.DepreciationBase = calc.DepreciationBase;
    row.Method = calc.Method;
    row.UsefulLife = calc.UsefulLife;
    row.Rate = RateToFraction(calc.Rate);
    row.Months = calc.DepreciationEndMonth - calc.DepreciationStartMonth + 1;
    row.OrdinaryDepreciation = calc.OrdinaryDepreciation;
    row.ExtraDepreciation = calc.ExtraDepreciation;
    row.TotalDepreciation = general ? listing.SYOUKINKEI : calc.TotalDepreciation;
    row.BusinessRatio = RateToFraction(calc.BusinessRatio);
    row.ExpenseAmount = calc.ExpenseAmount;
    row.ClosingBookValue = calc.ClosingBookValue;
    row.Remarks = listing.TEKIYO;
    row.OpeningBookValue = calc.OpeningBookValue;
    row.RevisedAcquisitionCost = calc.RevisedAcquisitionCost;
    row.RevisedRate = FractionToRate(calc.RevisedRate);
    row.IsSummaryRow = 0;
    if (general) {
        row.Transitional250 = calc.Transitional250;
        row.Transitional200 = calc.Transitional200;
        row.AcquisitionCostAdjustment = calc.AcquisitionCostAdjustment;
    }
    return row;
}

ScheduleRow MakeSmallAssetRow(const AssetCalculationResult& calc, const ScheduleListingRow& listing,
                              StatementForm form) {
    ScheduleRow row = MakeScheduleRow(calc, listing, form);
    row.Transitional250 = 0;
    row.Transitional200 = 0;
    row.AcquisitionCostAdjustment = Money();
    return row;
}

} // namespace verda
