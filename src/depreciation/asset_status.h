#pragma once

#include <cstdint>

namespace verda {

/// Status of an asset in the period, as the calculation reports it in
/// `AssetCalculationResult::AssetStatus`.
enum class AssetStatus : std::int32_t {
    NewlyAcquired = 0,    ///< 新規取得
    Depreciating = 1,     ///< 償却中
    FullyDepreciated = 2, ///< 償却済
    DisposedOf = 3,       ///< 除却
    Sold = 4,             ///< 売却
    Revised = 5,          ///< 改定償却: the declining balance runs on the revised rate
    Redepreciated = 6,    ///< 再償却: the five-year write-down of a pre-2007 asset
};

/// The name of a status code ("新規取得" ... "再償却", UTF-8); empty for a code
/// outside 0 to 6.
const char* AssetStatusName(std::int32_t code);

} // namespace verda
