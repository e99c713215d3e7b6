/*
 * Decides from a data list row's name, DATA_STATUS, NETDRIVE and KYOYULOCK whether the row is an
 * unused area, is damaged, or is held on the shared server, and builds the messages shown for the
 * latter two.
 */
#include "datalist/data_list_rules.h"

#include "data/data_set_state.h"
#include "datasets/data_folder_check.h"
#include "platform/sjis.h"

namespace verda {

bool IsUnusedArea(const DataListRow& row) {
    const std::string name = TrimBlanks(row.ENTTEXT);
    // The name is trimmed first, so a name made only of blanks also counts as unused.
    return name.empty() || name == "空き領域" || name == "新しい領域";
}

bool IsDamagedRow(const DataListRow& row) {
    return row.DATA_STATUS == 1;
}

std::string DamagedRowMessage() {
    return "このデータは、" + DataStateName(DataStatus::Damaged) + "のため処理が行えません。";
}

bool IsKeptOnSharedServer(const DataListRow& row) {
    // A row with NETDRIVE 1 but a nonzero KYOYULOCK does not count.
    return row.NETDRIVE == 1 && row.KYOYULOCK == 0;
}

std::string KeptOnSharedServerMessage() {
    return "このデータは、共有サーバーに保管されています。\r共有取得を実行してから選択して"
           "下さい。";
}

} // namespace verda
