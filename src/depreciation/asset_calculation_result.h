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
/// Rates in `Rate` use the money domain (0.2000 is 2000 units); the table
/// rates `GuaranteeRate` and `RevisedRate` are plain fractions.
struct AssetCalculationResult {
    /// Generation of rules; the 200% generation selects rate table B, the
    /// others A.
    RateGeneration RateKind = RateGeneration::Rate200;
    /// The asset counts as acquired within the period.
    bool InPeriod = false;
    verda::AssetStatus AssetStatus = verda::AssetStatus::NewlyAcquired;
    /// Acquisition date as used: a date after the period end counts as the
    /// period start.
    Date AcquisitionDate;
    Money AcquisitionCost;
    /// Book value the period starts from: the acquisition cost for an asset
    /// acquired in the period, else the stored opening book value.
    Money OpeningBookValue;
    DepreciationMethod Method = DepreciationMethod::None;
    /// Residual value guarantee of a lease.
    Money ResidualGuarantee;
    /// Amount the rate applies to.
    Money DepreciationBase;
    /// Useful life in years; the lease term in months for the lease method.
    std::int32_t UsefulLife = 0;
    /// Pre-2007 declining balance in a short period: the life converted to the
    /// period's length came out above 100 years, so the unconverted rate is
    /// used and prorated over 12 months.
    bool LongLifeFlag = false;
    /// Rate applied, in the money domain (0.2000 is 2000 units).
    Money Rate;
    verda::DisposalKind DisposalKind = verda::DisposalKind::InUse;
    /// Disposal date within the period (a date outside it counts as the period
    /// end); day 0 while in use. Carried only.
    Date DisposalDate;
    std::int32_t DepreciationStartMonth = 0;
    std::int32_t DepreciationEndMonth = 0;
    /// Ordinary depreciation of the period.
    Money OrdinaryDepreciation;
    /// Special or additional depreciation, total depreciation and closing book
    /// value of the period, as the register stores them.
    Money ExtraDepreciation;
    Money TotalDepreciation;
    Money ClosingBookValue;
    /// Business-use share in percent: 100.0000 (1000000 units) is wholly business use.
    Money BusinessRatio = Money::fromUnits(1000000);
    /// Part of the total depreciation counted as necessary expense, whole yen.
    Money ExpenseAmount;
    /// Guarantee rate (保証率) of the active table.
    double GuaranteeRate = 0.0;
    /// Revised rate (改定償却率) applied, adjusted to a short period.
    double RevisedRate = 0.0;
    /// Guarantee amount (償却保証額) in whole yen.
    Money GuaranteeAmount;
    /// Revised acquisition cost (改定取得価額).
    Money RevisedAcquisitionCost;
    /// The declining balance ran on the revised rate this period.
    bool RevisedFlag = false;
    /// The five-year write-down of a pre-2007 asset applied this period.
    bool RedepreciationFlag = false;
    /// The register's TEIRITU250 and TEIRITU200 switches.
    std::int32_t Transitional250 = 0;
    std::int32_t Transitional200 = 0;
    /// The register's TAIYONENSU200; carried only.
    std::int32_t Life200 = 0;
    /// The register's SYUTOKUKAGAKUCHOSEI: acquisition cost of the guarantee
    /// amount when Transitional200 is 1.
    Money AcquisitionCostAdjustment;
};

} // namespace verda
