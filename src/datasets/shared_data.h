#pragma once

#include "datasets/shared_copy.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace verda {

struct AppContext;
struct ConnectionSettings;
class DatabaseConnections;
class DatabaseMaintenance;
class DbErrorReporter;
class UserInteraction;

/// The data list's shared transfers of the row a working folder belongs
/// to, given by the program that owns a data list (each may be empty).
struct SharedRowTransfers {
    /// The working folders of the folder's row and of its members, the row's
    /// first; empty when the folder has no row.
    std::function<std::vector<std::string>(const std::string& folder)> rowFolders;
    /// Fetches the folder's row from the shared server (NotFetched also when
    /// the folder has no row). May throw with a message.
    std::function<SharedFetchResult(const std::string& folder, bool silent)> fetch;
    /// Stores the folder's row back: true when stored, false when not (or the
    /// folder has no row). May throw with a message.
    std::function<bool(const std::string& folder, bool silent)> store;
};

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
SharePathInfo ConvLocalPathToSharePath(const ConnectionSettings& settings,
                                       DatabaseConnections& connections, DbErrorReporter& reporter,
                                       const std::string& folder);

/// Why the folders of the data list cannot be compared, when the list itself
/// is the cause: a folder registered in the group's data list (DATALIST,
/// CHILD_DATALIST) whose path the databases cannot read makes every
/// UPPER(PASNAME) of the list fail, whichever data set is opened. The text
/// naming it (RegisteredFolderProblem); empty when there is none or the list
/// cannot be read.
std::string ListedFolderProblem(DatabaseConnections& connections, std::int32_t groupNumber);

/// Whether the chosen data set may be connected after the automatic receive.
enum class SharedReceiveResult {
    /// Ready: a server kind, a data set that is not shared, or a shared one
    /// fetched to this computer (before or now).
    Ready,
    /// Not ready, after a message: the data selection opens.
    NotReady,
    /// The fetch was refused: the server copy is in use or damaged.
    Refused,
};

/// The automatic receive and send of the current data set's shared data,
/// around its opening and its close.
class SharedDataTransfer {
public:
    /// Every service outlives the transfer; messages and the progress window
    /// go to ui.
    SharedDataTransfer(AppContext& context, DatabaseConnections& connections,
                       DatabaseMaintenance& maintenance, DbErrorReporter& reporter,
                       UserInteraction& ui);

    /// sharedPathOfFolder with the transfer's services.
    SharePathInfo sharePathOf(const std::string& folder);

    /// ListedFolderProblem of the signed-on group.
    std::string listedFolderProblem();

    /// Before a chosen data set (the current data folder) is connected: Ready
    /// for the server kinds, a data set that is not shared or a shared one
    /// already fetched to this computer; NotReady after a warning:
    /// "共有データパスの変換に失敗しました。データ選択画面を開きます。" (the error of
    /// ListedFolderProblem instead when it names a folder) or, with autoFlag off,
    /// "このデータは共有取得が行われていません。データ選択 画面を開きます。". With autoFlag set a
    /// shared data set on the server is fetched (the context's shared row transfers, silent) under
    /// the progress window "共有データ受信中"; a fetch that copied nothing or left no database
    /// gives NotReady after the information naming the shared path; a refused fetch (in use,
    /// damaged) gives Refused. A message thrown by the fetch is shown as a warning (NotReady).
    SharedReceiveResult receive(bool autoFlag);

    /// After the data set was closed: true when there is nothing to store
    /// (server kinds, no current folder, autoFlag off, a data set that is not
    /// shared or not fetched), false when the last data check found it damaged or
    /// the path could not be converted ("共有データパスの変換に失敗しました。
    /// 共有データの自動保管は行えませんでした。"). Otherwise, under the progress
    /// window "共有データ送信中", the data check runs silently on the working
    /// copy and on each member's: any damage stops the store with the
    /// information "合算・分散データに破損したデータが存在するため、共有データの
    /// 自動保管を中止します。" and nothing is copied (false); else the row is
    /// stored back (silent): true when it was. A message thrown on the way is
    /// shown as a warning (false).
    bool send(bool autoFlag);

    /// The transfers of a data list row that receive and send use from now
    /// on; without them nothing is fetched or stored.
    void setRowTransfers(SharedRowTransfers transfers) { rowTransfers_ = std::move(transfers); }

private:
    /// The error naming the data list's folder that stops the comparison,
    /// when there is one; else the warning message.
    void reportConversionFailure(std::string_view message);

    AppContext& context_;
    DatabaseConnections& connections_;
    DatabaseMaintenance& maintenance_;
    DbErrorReporter& reporter_;
    UserInteraction& ui_;
    SharedRowTransfers rowTransfers_;
};

} // namespace verda
