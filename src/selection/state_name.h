#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// Display name of a data set's state code: "－" (0, 1), "使用中", "データロック中",
/// "保存中", "復元中", "コピー中", "貼り付け中", "削除中", "新規作成中", "破損"
/// (2..10); "状態不明" for any other code.
std::string StateName(std::int32_t state);

} // namespace verda
