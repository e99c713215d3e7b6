#pragma once

#include "common/money.h"
#include "depreciation/asset_calculation_result.h"
#include "statement/schedule_row.h"
#include "statement/statement_form.h"

#include <string>

namespace verda {

/// The columns of the register listing that a schedule row takes besides the
/// calculator's figures.
struct ScheduleListingRow {
    std::int32_t REC = 0;
    std::string MEISYOU;
    /// Quantity, money domain (four decimals).
    Money SURYO;
    /// Total depreciation as stored; listed on the general form only.
    Money SYOUKINKEI;
    std::string TEKIYO;
};

/// A schedule row of `mainRows`: the calculator's figures of the asset with
/// the listing's name, quantity and remarks. The general form takes the total
/// depreciation from the listing and keeps the transitional switches and the
/// acquisition-cost adjustment; the other forms take the calculator's total
/// and leave those three at 0. The rate becomes a fraction, the months are
/// end − start + 1, the business ratio a percentage, the revised rate is
/// rounded into the money domain (0.250 → 2500 units).
ScheduleRow MakeScheduleRow(const AssetCalculationResult& calc, const ScheduleListingRow& listing,
                            StatementForm form);

/// A row of `smallAssetRows`: like `MakeScheduleRow`, but the transitional
/// switches and the acquisition-cost adjustment are always 0.
ScheduleRow MakeSmallAssetRow(const AssetCalculationResult& calc, const ScheduleListingRow& listing,
                              StatementForm form);

} // namespace verda
