/*
 * Turns the calculator's result for one asset, plus the listing's name, quantity and remarks, into
 * a printed schedule row. The small-asset variant builds through the general builder and then
 * zeroes the transitional switches and the acquisition-cost adjustment.
 */
#include "statement/schedule_listing.h"

namespace verda {

ScheduleRow MakeScheduleRow(const AssetCalculationResult& calc, const ScheduleListingRow& listing,
                            StatementForm form) {
    const bool general = form == StatementForm::General;
    ScheduleRow row;
    row.rateKind = calc.rateKind;
    row.assetName = listing.MEISYOU;
    row.quantity = RateToFraction(listing.SURYO);
    row.acquisitionDate = calc.acquisitionDate;
    row.acquisitionCost = calc.acquisitionCost;
    row.guaranteeAmount = calc.guaranteeAmount;
    row.depreciationBase = calc.depreciationBase;
    row.method = calc.method;
    row.usefulLife = calc.usefulLife;
    row.rate = RateToFraction(calc.rate);
    // Inclusive month count: start month 4 and end month 12 give 9 months.
    row.months = calc.depreciationEndMonth - calc.depreciationStartMonth + 1;
    row.ordinaryDepreciation = calc.ordinaryDepreciation;
    row.extraDepreciation = calc.extraDepreciation;
    // Only the general form prints the stored total from the register; the other forms print the
    // calculator's total.
    row.totalDepreciation = general ? listing.SYOUKINKEI : calc.totalDepreciation;
    row.businessRatio = RateToFraction(calc.businessRatio);
    row.expenseAmount = calc.expenseAmount;
    row.closingBookValue = calc.closingBookValue;
    row.remarks = listing.TEKIYO;
    row.openingBookValue = calc.openingBookValue;
    row.revisedAcquisitionCost = calc.revisedAcquisitionCost;
    row.revisedRate = FractionToRate(calc.revisedRate);
    row.isSummaryRow = 0;
    // On the other forms these three keep the ScheduleRow defaults: 0, 0 and a default Money.
    if (general) {
        row.transitional250 = calc.transitional250;
        row.transitional200 = calc.transitional200;
        row.acquisitionCostAdjustment = calc.acquisitionCostAdjustment;
    }
    return row;
}

ScheduleRow MakeSmallAssetRow(const AssetCalculationResult& calc, const ScheduleListingRow& listing,
                              StatementForm form) {
    // Going through MakeScheduleRow keeps the two row kinds identical in every other column.
    ScheduleRow row = MakeScheduleRow(calc, listing, form);
    row.transitional250 = 0;
    row.transitional200 = 0;
    row.acquisitionCostAdjustment = Money();
    return row;
}

} // namespace verda
