/*
 * Picks one of the two compiled tables and returns the row for a useful life by value.
 */
#include "depreciation/rate_table.h"

#include "depreciation/rate_table_data_p.h"

namespace verda {

RateTableKind RateTable::forRateKind(RateGeneration generation) {
    return generation == RateGeneration::Rate200 ? RateTableKind::B : RateTableKind::A;
}

RateTableRow RateTable::row(RateTableKind table, std::int32_t life) {
    // kRateTableRows is 101, so only lives 0 to 100 index a row; any other life gets a default row
    // with every rate 0.
    if (life < 0 || life >= static_cast<std::int32_t>(detail::kRateTableRows)) {
        return RateTableRow{};
    }
    const auto& rows = table == RateTableKind::B ? detail::kRateTableB : detail::kRateTableA;
    return rows[static_cast<std::size_t>(life)];
}

} // namespace verda
