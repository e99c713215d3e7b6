/*
 * Maps a status code to its display name by its position in an array ordered like AssetStatus.
 */
#include "depreciation/asset_status.h"

#include <array>

namespace verda {

const char* AssetStatusName(std::int32_t code) {
    static constexpr std::array<const char*, 7> kNames = {
        "新規取得", "償却中", "償却済", "除却", "売却", "改定償却", "再償却",
    };
    if (code < 0 || code >= static_cast<std::int32_t>(kNames.size())) {
        return "";
    }
    return kNames[static_cast<std::size_t>(code)];
}

} // namespace verda
