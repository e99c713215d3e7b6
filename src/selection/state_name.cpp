/*
 * Maps a data set's state code from 0 to 10 to its display name through a fixed table, with a
 * fallback for other codes.
 */
#include "selection/state_name.h"

#include <array>

namespace verda {

std::string StateName(std::int32_t state) {
    static const std::array<const char*, 11> names = {
        "－",       "－",         "使用中", "データロック中", "保存中", "復元中",
        "コピー中", "貼り付け中", "削除中", "新規作成中",     "破損"};
    if (state < 0 || state > 10) {
        return "状態不明";
    }
    return names[static_cast<std::size_t>(state)];
}

} // namespace verda
