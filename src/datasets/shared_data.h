#pragma once

#include <cstdint>
#include <string>

namespace verda {

class DataModule;

/// A working folder's place on the shared server, as the data list knows it.
struct SharePathInfo {
    /// False when the folder is empty or the data list could not be read.
    bool ok = false;
    /// The folder's master copy on the shared server; the folder itself when
    /// it is no working copy of a shared data set.
    std::string sharePath;
    /// KYOYULOCK of the row: 1 fetched to this computer, 0 master current.
    std::int32_t shareLock = 0;
    /// NETDRIVE of the row: 1 shared data set.
    std::int32_t netDrive = 0;
};

/// The shared path of a data folder. In the server kinds every folder is its
/// own (success). In the local kind a folder registered in the group's data
/// list (DATALIST or CHILD_DATALIST PASNAME, letter case ignored) is no
/// working copy; a local folder that is not registered is split like a data
/// list position (".../DATA/<REC>[/<member>]") and DATALIST row REC gives
/// the shared path (its PASNAME, plus the member component), NETDRIVE and
/// KYOYULOCK. A folder on a network file system is never a working copy.
/// Database errors are reported with the tag
/// "DataList.ConvLocalPathToSharePath"; ok is false then.
SharePathInfo ConvLocalPathToSharePath(DataModule& dm, const std::string& folder);

/// Before a chosen data set (the current data folder) is connected: 1 when it
/// is ready (server kinds, a data set that is not shared, or a shared one
/// already fetched to this computer), 0 when not, after a warning:
/// "共有データパスの変換に失敗しました。データ選択画面を開きます。" or
/// "このデータは共有取得が行われていません。データ選択画面を開きます。".
/// The automatic fetch of a shared data set is not built yet: with
/// autoFlag set such a data set is refused the same way.
std::int32_t ReceiveSharedData(DataModule& dm, bool autoFlag);

/// After the data set was closed: 1 when there is nothing to store (server
/// kinds, no current folder, autoFlag off, a data set that is not shared or
/// not fetched), 0 when the last data check found it damaged or the path
/// could not be converted ("共有データパスの変換に失敗しました。共有データの
/// 自動保管は行えませんでした。"). The automatic store of a fetched shared
/// data set is not built yet: it gives 0 (not stored) without a message.
std::int32_t SendSharedData(DataModule& dm, bool autoFlag);

} // namespace verda
