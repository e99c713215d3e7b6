#pragma once

#include "datalist/data_list_row.h"

#include <string>

namespace verda {

// The rules by which a row of the data list may be chosen, as the data
// selection applies them; verda-export --all applies the same ones to the
// rows it goes over.

/// An area of the data list not in use: no name, or one of the names the
/// accounting system gives such an area ("空き領域", "新しい領域").
bool IsUnusedArea(const DataListRow& row);

/// The row is marked damaged (DATA_STATUS 1): it cannot be chosen.
bool IsDamagedRow(const DataListRow& row);
/// "このデータは、破損のため処理が行えません。"
std::string DamagedRowMessage();

/// A shared data set whose master copy lies on the shared server (NETDRIVE
/// 1, KYOYULOCK 0): it cannot be chosen unless the shared data are fetched
/// automatically.
bool IsKeptOnSharedServer(const DataListRow& row);
/// "このデータは、共有サーバーに保管されています。\r共有取得を実行してから
/// 選択して下さい。"
std::string KeptOnSharedServerMessage();

} // namespace verda
