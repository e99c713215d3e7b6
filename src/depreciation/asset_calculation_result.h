#pragma once

#include "common/date.h"
#include "common/money.h"
#include "depreciation/asset_codes.h"
#include "depreciation/asset_status.h"

#include <cstdint>

namespace verda {

/// The depreciation figures of one asset for the fiscal period, as the
/// calculation leaves them. A default-constructed record is the initial one:
/// rate kind 2, business ratio 100%, everything else 0.
///
/// Money fields are four-decimal fixed point; computed amounts are whole yen.
/// Rates in `rate` use the money domain (0.2000 is 2000 units); the table
/// rates `guaranteeRate` and `revisedRate` are plain fractions.
struct AssetCalculationResult {
    /// Generation of rules; the 200% generation selects rate table B, the
    /// others A.
    RateGeneration rateKind = RateGeneration::Rate200;
    /// The asset counts as acquired within the period.
    bool inPeriod = false;
    verda::AssetStatus assetStatus = verda::AssetStatus::NewlyAcquired;
    /// Acquisition date as used: a date after the period end counts as the
    /// period start.
    Date acquisitionDate;
    Money acquisitionCost;
    /// Book value the period starts from: the acquisition cost for an asset
    /// acquired in the period, else the stored opening book value.
    Money openingBookValue;
    DepreciationMethod method = DepreciationMethod::None;
    /// Residual value guarantee of a lease.
    Money residualGuarantee;
    /// Amount the rate applies to.
    Money depreciationBase;
    /// Useful life in years; the lease term in months for the lease method.
    std::int32_t usefulLife = 0;
    /// Pre-2007 declining balance in a short period: the life converted to the
    /// period's length came out above 100 years, so the unconverted rate is
    /// used and prorated over 12 months.
    bool longLifeFlag = false;
    /// Rate applied, in the money domain (0.2000 is 2000 units).
    Money rate;
    verda::DisposalKind disposalKind = verda::DisposalKind::InUse;
    /// Disposal date within the period (a date outside it counts as the period
    /// end); day 0 while in use. Carried only.
    Date disposalDate;
    std::int32_t depreciationStartMonth = 0;
    std::int32_t depreciationEndMonth = 0;
    /// Ordinary depreciation of the period.
    Money ordinaryDepreciation;
    /// Special or additional depreciation, total depreciation and closing book
    /// value of the period, as the register stores them.
    Money extraDepreciation;
    Money totalDepreciation;
    Money closingBookValue;
    /// Business-use share in percent: 100.0000 (1000000 units) is wholly business use.
    Money businessRatio = Money::fromUnits(1000000);
    /// Part of the total depreciation counted as necessary expense, whole yen.
    Money expenseAmount;
    /// Guarantee rate (保証率) of the active table.
    double guaranteeRate = 0.0;
    /// Revised rate (改定償却率) applied, adjusted to a short period.
    double revisedRate = 0.0;
    /// Guarantee amount (償却保証額) in whole yen.
    Money guaranteeAmount;
    /// Revised acquisition cost (改定取得価額).
    Money revisedAcquisitionCost;
    /// The declining balance ran on the revised rate this period.
    bool revisedFlag = false;
    /// The five-year write-down of a pre-2007 asset applied this period.
    bool redepreciationFlag = false;
    /// The register's TEIRITU250 and TEIRITU200 switches.
    std::int32_t transitional250 = 0;
    std::int32_t transitional200 = 0;
    /// The register's TAIYONENSU200; carried only.
    std::int32_t life200 = 0;
    /// The register's SYUTOKUKAGAKUCHOSEI: acquisition cost of the guarantee
    /// amount when transitional200 is 1.
    Money acquisitionCostAdjustment;
};

} // namespace verda
