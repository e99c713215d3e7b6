/*
 * Checks a chosen data folder before it becomes the data set in use, and builds the state box
 * shown when the folder's state refuses the choice. checkFolder runs the path check, then
 * checkState, then a second test of the database file, and maps the outcome to a
 * FolderCheckResult. checkState tests the file, consults the data list damage mark in the
 * client/server kinds and reads the state through DataSetSession. DataStateNotice joins
 * DataStateDetailLines and the red sentence through StateBoxNotice, while DataStateMessage gives
 * the same content as one string separated by \r.
 */
#include "datasets/data_folder_check.h"

#include "common/ascii_case.h"
#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/folder_name_check.h"
#include "datasets/data_set_session.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <exception>

namespace verda {

namespace {

constexpr const char* kNoData = "このフォルダには財務データがありません。\r";

// Standalone operation allows only a closed data set; the client/server kinds also allow one
// marked in use.
bool StateAllowed(ConnectionKind kind, DataStatus state) {
    if (kind == ConnectionKind::Local) {
        return state == DataStatus::Closed;
    }
    return state == DataStatus::Closed || state == DataStatus::InUse;
}

} // namespace

DataFolderChecks::DataFolderChecks(AppContext& context, DatabaseConnections& connections,
                                   DatabaseMaintenance& maintenance, DataSetSession& dataSets,
                                   UserInteraction& ui)
    : context_(context), connections_(connections), maintenance_(maintenance), dataSets_(dataSets),
      ui_(ui) {}

// Standalone operation looks at the file system directly; the other kinds ask the server through
// its FExist file operation.
bool DataFolderChecks::databaseFileExists(const std::string& folder) {
    const std::string file = JoinPath(folder, connections_.dataSetFile());
    if (context_.connectionSettings.kind == ConnectionKind::Local) {
        return FileExists(file);
    }
    return maintenance_.serverFileOperation("FExist", file);
}

/// Client/server kinds: whether the data list marks the folder damaged
/// (DATA_STATUS 1 on its row of any data place or on a member's row). There
/// is no state file to carry the mark; a failed read counts as unmarked (the
/// state read that follows reports its own failures).
bool DataFolderChecks::markedDamagedInDataList(const std::string& folder) {
    static constexpr const char* kTables[] = {"DATALIST", "DATALIST_EX", "CHILD_DATALIST"};
    try {
        if (!connections_.systemDatabase().connected()) {
            connections_.connectSystemDatabase({}, 0);
        }
        Transaction& tr = connections_.systemTransaction();
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        bool damaged = false;
        // Tables are tried in order and the loop stops at the first DATA_STATUS 1 row, so a mark
        // in DATALIST spares the other two queries.
        for (const char* table : kTables) {
            // The table name is one of the constants above; the values are parameters.
            Statement st(tr, std::string("SELECT DATA_STATUS FROM ") + table +
                                 " WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)"
                                 " AND (DATA_STATUS=1)");
            st.setInt("GROUPID", context_.connectionSettings.groupNumber);
            st.setText("PASNAME", AsciiUpper(folder));
            st.open();
            damaged = st.fetch();
            st.close();
            if (damaged) {
                break;
            }
        }
        guard.commit();
        return damaged;
    } catch (const std::exception&) {
        return false;
    }
}

std::string DataStateName(DataStatus state) {
    switch (DataStatusCode(state)) {
    case 0:
    case 1:
        return "－";
    case 2:
        return "使用中";
    case 3:
        return "データロック中";
    case 4:
        return "保存中";
    case 5:
        return "復元中";
    case 6:
        return "コピー中";
    case 7:
        return "貼り付け中";
    case 8:
        return "削除中";
    case 9:
        return "新規作成中";
    case 10:
        return "破損";
    default:
        return "状態不明";
    }
}

namespace {

/// What the state box says in red.
std::string DataStateSentence(DataStatus state, bool clearedByOption) {
    std::string text = "このデータは、" + DataStateName(state) + "のため処理が行えません。";
    if (state == DataStatus::InUse) {
        text +=
            clearedByOption
                ? "\r前回、異常終了した場合は --clear-state でデータの状態をクリアして下さい。"
                : "\r前回、異常終了した場合は情報ボタンを押してデータの状態をクリアして下さい。";
    }
    return text;
}

} // namespace

std::string DataStateMessage(DataStatus state, const std::string& folder, std::int32_t operatorCode,
                             std::int32_t groupNumber, const std::string& operatorName,
                             bool clearedByOption) {
    return DataStateSentence(state, clearedByOption) +
           DataStateDetails(folder, operatorCode, groupNumber, operatorName);
}

Notice StateBoxNotice(const std::string& caption, const std::vector<std::string>& details,
                      const std::string& message) {
    Notice notice{MessageKind::Error, caption, {}};
    for (const std::string& line : details) {
        notice.lines.push_back({line, false});
    }
    // Splits the message at each \r: find returns npos for the last piece, and substr with npos -
    // start takes the rest. For "a\rb\r" the pieces are "a", "b" and "", and the empty one is
    // dropped below; an empty message likewise leaves only the details.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = message.find('\r', start);
        notice.lines.push_back({message.substr(start, end - start), true});
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // A message ending in "\r" leaves no empty red line behind.
    if (notice.lines.back().text.empty()) {
        notice.lines.pop_back();
    }
    return notice;
}

std::vector<std::string> DataStateDetailLines(const std::string& folder, std::int32_t operatorCode,
                                              std::int32_t groupNumber,
                                              const std::string& operatorName) {
    // Strips the group part that readState adds (group * 10000 + lock code), so group 3 with
    // operatorCode 30012 shows 12. A group of 0 or less leaves the code unchanged and avoids a
    // modulo by zero.
    const std::int32_t groupBase = groupNumber * 10000;
    const std::int32_t shownCode = groupBase > 0 ? operatorCode % groupBase : operatorCode;
    return {"【データフォルダ】",
            "　" + folder,
            "",
            "【オペレータ】",
            "　" + std::to_string(shownCode),
            "",
            "【オペレータ名】",
            "　" + operatorName};
}

Notice DataStateNotice(DataStatus state, const std::string& folder, std::int32_t operatorCode,
                       std::int32_t groupNumber, const std::string& operatorName,
                       bool clearedByOption) {
    return StateBoxNotice("選択データの状態",
                          DataStateDetailLines(folder, operatorCode, groupNumber, operatorName),
                          DataStateSentence(state, clearedByOption));
}

std::string DataStateDetails(const std::string& folder, std::int32_t operatorCode,
                             std::int32_t groupNumber, const std::string& operatorName) {
    // Same code reduction as DataStateDetailLines. The text begins with "\r\r" so that it can
    // follow the sentence directly in DataStateMessage.
    const std::int32_t groupBase = groupNumber * 10000;
    const std::int32_t shownCode = groupBase > 0 ? operatorCode % groupBase : operatorCode;
    std::string text = "\r\r【データフォルダ】\r　" + folder;
    text += "\r\r【オペレータ】\r　" + std::to_string(shownCode);
    text += "\r\r【オペレータ名】\r　" + operatorName;
    return text;
}

DataStatus DataFolderChecks::checkState(const std::string& folder, bool messages) {
    // The missing file is tested before anything else, so no state is read and no connection is
    // tried.
    if (!databaseFileExists(folder)) {
        if (!messages) {
            return DataStatus::Closed;
        }
        ui_.warn(kNoData);
        return DataStatus::Unknown;
    }
    const ConnectionKind kind = context_.connectionSettings.kind;
    // The data list mark is checked before the state is read, and a marked folder returns Damaged
    // without a box.
    if (kind != ConnectionKind::Local && markedDamagedInDataList(folder)) {
        return DataStatus::Damaged;
    }
    const DataSetState rec = dataSets_.readState(folder);
    // Only a refused state asked with messages reaches the box; Unknown and Damaged return without
    // one.
    if (rec.status == DataStatus::Unknown || rec.status == DataStatus::Damaged ||
        StateAllowed(kind, rec.status) || !messages) {
        return rec.status;
    }
    ui_.notify(DataStateNotice(rec.status, folder, rec.opCode,
                               context_.connectionSettings.groupNumber, rec.operatorName,
                               context_.clearsStateByOption));
    return rec.status;
}

DataFolderCheck DataFolderChecks::checkFolder(const std::string& folder) {
    DataFolderCheck check;
    // A folder of blanks only counts as empty, so it gives EmptyFolder with no message and
    // reported stays false.
    if (TrimBlanks(folder).empty()) {
        check.result = FolderCheckResult::EmptyFolder;
        return check;
    }
    // The path problem is reported here, and the result stays at its default, Refused.
    if (const std::string problem = DatabaseFolderProblem("データフォルダ", folder);
        !problem.empty()) {
        ui_.error(problem);
        check.reported = true;
        return check;
    }
    AppContext& context = context_;
    const ConnectionKind kind = context.connectionSettings.kind;
    try {
        check.state = checkState(folder, true);
        if (!StateAllowed(kind, check.state)) {
            // State 0 follows the missing-data warning or the report of a
            // failed connection; only a damaged state passes silently.
            check.reported = check.state != DataStatus::Damaged;
            // A dataCheckFlag of 1, set by a data check that found damage, turns the refusal into
            // Damaged.
            check.result = context.dataCheckFlag == 1 ? FolderCheckResult::Damaged
                                                      : FolderCheckResult::Refused;
            return check;
        }
        // The file is tested again after the state check. In standalone operation a missing file
        // gives NoDataFile for the caller to handle, while the client/server kinds warn and
        // refuse.
        if (databaseFileExists(folder)) {
            check.result = FolderCheckResult::Usable;
            return check;
        }
        if (kind != ConnectionKind::Local) {
            ui_.warn(kNoData);
            check.reported = true;
            check.result = FolderCheckResult::Refused;
            return check;
        }
        check.result = FolderCheckResult::NoDataFile;
        return check;
    } catch (const std::exception&) {
        // Any exception from the state check starts a data check of the folder on the configured
        // host. Only damage found there makes the result Damaged, and reported stays false.
        const bool sound =
            maintenance_.runDataCheck(context.connectionSettings.host, folder, false, true);
        check.result = sound ? FolderCheckResult::Refused : FolderCheckResult::Damaged;
        return check;
    }
}

} // namespace verda
