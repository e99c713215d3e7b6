#pragma once

#include "data/data_set_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DatabaseMaintenance;
class DataSetSession;
class UserInteraction;
struct Notice;

/// What the check of a chosen data folder found.
enum class FolderCheckResult : std::int8_t {
    Usable = 1,
    /// No database file in the folder.
    NoDataFile = 0,
    Refused = -1,
    /// The folder text is empty.
    EmptyFolder = -2,
    /// Refused as damaged (the last data check found damage).
    Damaged = -3,
};

/// The outcome of checking a chosen data folder before it becomes current.
struct DataFolderCheck {
    FolderCheckResult result = FolderCheckResult::Refused;
    /// The folder's state code (0 to 10) as its state information gave it;
    /// 0 when it was not read.
    DataStatus state = DataStatus::Unknown;
    /// A message about the refusal has been shown.
    bool reported = false;
};

/// The checks of a chosen data folder before it becomes the data set in
/// use, as the data selection and the batch road make them.
class DataFolderChecks {
public:
    /// Every service outlives the checks; messages go to ui.
    DataFolderChecks(AppContext& context, DatabaseConnections& connections,
                     DatabaseMaintenance& maintenance, DataSetSession& dataSets,
                     UserInteraction& ui);

    /// The state check of the data selection: tests, as the connection kind
    /// does it, whether the data set's database file exists in the folder
    /// (missing: warning "このフォルダには財務データがありません。\r" with
    /// messages, result 0; without messages 1), reads the folder's state and,
    /// with messages, shows the state box ("選択データの状態") for a state the
    /// connection kind does not allow: only 1 in standalone operation, 1 or 2
    /// in the client/server kinds. States 0 and 10 are returned without a
    /// box. In the client/server kinds a folder whose data list row is marked
    /// damaged (DATA_STATUS 1) has state 10, as the state file says it in
    /// standalone operation. Returns the state code.
    DataStatus checkState(const std::string& folder, bool messages);

    /// The folder check of a selection for another program (processing type
    /// 3), with messages: an empty folder gives EmptyFolder; a folder whose
    /// path holds a character the databases cannot hold Refused after the
    /// error naming it (DatabaseFolderProblem, "データフォルダ"); a state that
    /// is not allowed Refused, or Damaged when the data check found damage;
    /// otherwise Usable when the database file exists (client/server: the
    /// server says so through "FExist", else the warning and Refused) and
    /// NoDataFile when not. An error raised by
    /// the check runs the data check: a sound answer counts as refused,
    /// damage as damaged.
    DataFolderCheck checkFolder(const std::string& folder);

private:
    bool databaseFileExists(const std::string& folder);
    bool markedDamagedInDataList(const std::string& folder);

    AppContext& context_;
    DatabaseConnections& connections_;
    DatabaseMaintenance& maintenance_;
    DataSetSession& dataSets_;
    UserInteraction& ui_;
};

/// The message of the state box for a state code: "このデータは、%sのため処理が
/// 行えません。" with the state's name, and for state 2 the line about an
/// abnormal end (naming the 情報 button, or --clear-state when
/// clearedByOption); then the folder, the locking operator's code (without
/// the group part) and name as detail lines.
std::string DataStateMessage(DataStatus state, const std::string& folder, std::int32_t operatorCode,
                             std::int32_t groupNumber, const std::string& operatorName,
                             bool clearedByOption = false);

/// The detail lines of the state box: the folder, the operator's code
/// (without the group part) and name, each under its heading, beginning
/// with an empty line.
std::string DataStateDetails(const std::string& folder, std::int32_t operatorCode,
                             std::int32_t groupNumber, const std::string& operatorName);

/// The state box shown with `UserInteraction::notify` (caption, error icon):
/// the detail lines, then the message in red, one line per "\r".
Notice StateBoxNotice(const std::string& caption, const std::vector<std::string>& details,
                      const std::string& message);

/// The detail lines of the state box: "【データフォルダ】", the folder,
/// an empty line, "【オペレータ】", the operator's code (without the group
/// part), an empty line, "【オペレータ名】", the name.
std::vector<std::string> DataStateDetailLines(const std::string& folder, std::int32_t operatorCode,
                                              std::int32_t groupNumber,
                                              const std::string& operatorName);

/// The state box "選択データの状態" of a state that does not allow the
/// choice: the detail lines and the text of `DataStateMessage` in red.
Notice DataStateNotice(DataStatus state, const std::string& folder, std::int32_t operatorCode,
                       std::int32_t groupNumber, const std::string& operatorName,
                       bool clearedByOption = false);

/// The display name of a data state: "－" (0, 1), "使用中", "データロック中",
/// "保存中", "復元中", "コピー中", "貼り付け中", "削除中", "新規作成中", "破損"
/// (2 to 10), "状態不明" for any other code.
std::string DataStateName(DataStatus state);

} // namespace verda
