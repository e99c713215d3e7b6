#pragma once

// The compiled rate tables; generated from depreciation-rate-tables.tsv at
// build time. Read them through RateTable.

#include "depreciation/rate_table.h"

#include <array>
#include <cstddef>

namespace verda::detail {

inline constexpr std::size_t kRateTableRows = 101;

extern const std::array<RateTableRow, kRateTableRows> kRateTableA;
extern const std::array<RateTableRow, kRateTableRows> kRateTableB;

} // namespace verda::detail
