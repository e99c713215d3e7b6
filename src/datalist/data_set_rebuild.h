#pragma once

#include "data/data_set_state.h"
#include "datalist/data_list.h"
#include "datalist/data_list_row.h"
#include "datalist/data_list_row_refresh.h"

#include <cstdint>
#include <string>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DatabaseMaintenance;
class DataSetSession;
class DataSetStateFile;
class DbErrorReporter;
class UserInteraction;

/// The services a rebuild works with; each outlives the rebuild.
struct RebuildServices {
    const AppContext& context;
    DatabaseConnections& connections;
    DatabaseMaintenance& maintenance;
    DataSetStateFile& stateFile;
    DbErrorReporter& reporter;
};

/// The data set a rebuild works on.
struct DataSetRebuildTarget {
    /// 0 from the data selection: the data set's database is rebuilt where it
    /// lies. 1 from the shared data selection: the server copy is copied into
    /// the work folder, rebuilt there and copied back on success.
    std::uint8_t mode = 0;
    /// The data folder (the row's working folder, or in mode 1 its PASNAME),
    /// as a path of this system (not upper-cased).
    std::string folder;
    /// The row: REC, GROUPID, PASNAME and DATALOCK serve the row lock of the
    /// client/server kinds.
    DataListRow row;
    /// The data set's state; 10 (damaged) adds the second note to the
    /// question.
    DataStatus status = DataStatus::Closed;
};

/// Rebuilds a data set's database ("F7:再構築" of the data details): a
/// backup with the database server's services followed by a restore into
/// the same file, which rewrites every page, index and the free space.
///
///  1. Refused with "現在、他のユーザーがデータに接続中です。…" while others
///     are attached to the database (client/server kinds), and in standalone
///     operation while this program's own data-set connection holds it (the
///     embedded engine keeps a database to one process: another program
///     holding it makes the backup fail before anything is touched).
///  2. The question "データの再構築を行いますか？" with its notes (the second
///     one in state 10); No ends here.
///  3. The progress window "再構築中" (no cancel button) shows until the end.
///  4. Client/server kinds: the data list row is locked for the operator
///     while the rebuild runs (when the row held no lock) and unlocked at
///     the end.
///  5. Leftovers of the database, backup and state file names in the work
///     folder are deleted; the database is copied to the safety copy
///     (<database>.fd_, in mode 1 the work folder's database file); the
///     backup file is <work folder>/<backup name>.fb_ (client/server kinds:
///     in the data folder, on the server).
///  6. Backup and restore run through UserInteraction::runWork, so a
///     windowed front end keeps its windows served meanwhile. Their failures
///     are reported by the database services ("データベースのバックアップに
///     失敗しました。", "データベースのリストアに失敗しました。"); any other
///     failure shows "データ再構築の処理に失敗しました。". On every failure
///     after the safety copy exists, the database file is given back its
///     bytes from the safety copy. If that itself fails, the safety copy is
///     kept and its path is shown, so nothing is lost.
///  7. Success: in mode 1 the rebuilt file is copied back over the server
///     copy; in standalone operation the state file gets STATUS 1 without
///     operator (a damaged data set becomes choosable); the message
///     "データの再構築は適正に行われました。".
///  8. In every case the safety copy (unless kept, see 6) and the backup
///     file are deleted, the row lock is undone and the progress window
///     closed.
///
/// Returns true after a successful rebuild. The caller then records it
/// (DataDetailsModel::setRebuilt) and prepares the dialog again; the opener
/// of the dialog, once it has closed (with OK or not), calls
/// RefreshRebuiltRow for the row. Messages are shown here; the caller shows
/// none of its own.
bool RebuildDataSet(const RebuildServices& services, const DataSetRebuildTarget& target,
                    UserInteraction& ui);

/// After a rebuild: the row is no longer marked damaged (DATA_STATUS 0) and
/// is refreshed from its data set and written (DataListRowRefresher). Writes
/// to the data list pass database errors on (DbError).
RowRefreshOutcome RefreshRebuiltRow(DataListRowRefresher& refresher, DataListEntry& entry);

} // namespace verda
