#pragma once

#include "depreciation/asset_codes.h"

#include <cstdint>

namespace verda {

/// One row of a depreciation rate table: the rates of one useful life as the
/// ordinance on useful lives publishes them (fractions: 0.200 is 20%).
struct RateTableRow {
    std::int32_t life = 0;
    /// Straight-line rate of assets acquired from April 2007 (定額法).
    double straightLine = 0.0;
    /// Declining-balance rate of the table's generation (定率法).
    double decliningBalance = 0.0;
    /// Revised rate (改定償却率) applied once the guarantee amount takes over.
    double revisedRate = 0.0;
    /// Guarantee rate (保証率); times the acquisition cost it gives the guarantee amount.
    double guaranteeRate = 0.0;
    /// Straight-line rate of assets acquired up to March 2007 (旧定額法).
    double oldStraightLine = 0.0;
    /// Declining-balance rate of assets acquired up to March 2007 (旧定率法).
    double oldDecliningBalance = 0.0;
};

/// Which of the two constant tables is meant: A carries the declining-balance
/// columns of the 250% generation (assets acquired April 2007 to March 2012),
/// B those of the 200% generation. The straight-line and pre-2007 columns are
/// the same in both.
enum class RateTableKind { A, B };

/// The two rate tables, indexed by the useful life 0 to 100. Lives 0 and 1 are
/// all zero (the ordinance publishes no rates for them); so is any life
/// outside 0 to 100, which finds no row at all.
class RateTable {
public:
    /// The table a generation of rules works with: B for the 200% generation,
    /// A for the pre-2007 and the 250% generation.
    static RateTableKind forRateKind(RateGeneration generation);

    /// The row of `life` in `table`; all columns 0 (and `Life` 0) when the life
    /// is outside 0 to 100.
    static RateTableRow row(RateTableKind table, std::int32_t life);
};

} // namespace verda
