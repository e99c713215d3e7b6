/*
 * Keeps the selection grid's rows in step with their data sets. refreshList walks every grid row
 * through a DataListRowRefresher under a progress window, and refreshRow does the same for one
 * entry. toggleLock and the details helpers change a single DataListRow and write it back. Every
 * method reaches rows through the DataSelectionGrid, whose gridRows() yields (entry, child) pairs
 * into grid_.list().rows(); these pairs go stale when the list is reloaded or a member is removed,
 * so refreshList reads them again after each step. Failures are reported through the services'
 * reporter and not thrown to the caller.
 */
#include "selection/data_row_upkeep.h"

#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "datalist/data_list_row_refresh.h"
#include "datalist/data_list_rules.h"
#include "datasets/data_folder_check.h"
#include "datasets/data_set_session.h"
#include "datasets/data_state_clearing.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "selection/data_selection_grid.h"
#include "selection/selection_services.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace verda {

namespace {

constexpr const char* kRefreshTag = error_log_tag::kDataListRefresh;
constexpr const char* kRefreshFailed = "データリストの更新に失敗しました。";
/// A top row at or above this is not kept when the list is loaded again.
constexpr int kTopRowLimit = 32700;

std::string RefreshRowText(int row) {
    return "データリスト（" + std::to_string(row) + "行目）の更新中…";
}

} // namespace

// Returns with ran false and nothing touched when the grid is disabled or the question is
// declined. Otherwise result.place starts as the caller's place and is corrected twice, after the
// reload and after the loop, so the caller can restore the grid from it alone.
DataListRefreshResult DataRowUpkeep::refreshList(DataGridPlace place, bool gridEnabled) {
    DataListRefreshResult result;
    result.place = place;
    if (!gridEnabled) {
        ui_.warn("データリストが応答状態ではないので処理は行えません。");
        return result;
    }
    if (!ui_.question("データリストの更新をおこないます。\rよろしいですか？")) {
        return result;
    }
    result.ran = true;
    // Taken before any reload, so place.focusRow still points into the rows the caller saw.
    std::vector<DataSelectionGridRow> rows = grid_.gridRows();
    // Only the client/server kinds renumber and reload; standalone the loop below runs on the rows
    // as they are, and the place is only clamped at the end.
    if (!grid_.standalone()) {
        // The row that had the focus, found again by its folder text.
        std::int32_t focusRec = -1;
        std::string focusFolder;
        // An out-of-range focus leaves focusFolder empty and focusRec -1, so the search below
        // compares each REC with -1.
        if (place.focusRow >= 0 && place.focusRow < static_cast<int>(rows.size())) {
            const DataSelectionGridRow& focused = rows[static_cast<std::size_t>(place.focusRow)];
            focusRec = grid_.rowOf(focused).REC;
            focusFolder = grid_.cellText(focused, 5);
        }
        // The result of ReportFailures is not checked: the reload runs whether or not the
        // renumbering succeeded.
        ReportFailures(services_.reporter, kRefreshTag, kRefreshFailed, false, [&] {
            grid_.list().renumberRecs();
            return true;
        });
        grid_.loadAndFilter();
        result.reloaded = true;
        rows = grid_.gridRows();
        const int count = static_cast<int>(rows.size());
        // The old top row is kept only when it is non-negative, below kTopRowLimit and still
        // inside the reloaded rows; e.g. topRow 40 with 30 rows after the reload gives 0.
        result.place.topRow =
            place.topRow >= 0 && place.topRow < kTopRowLimit && place.topRow < count ? place.topRow
                                                                                     : 0;
        // Focus defaults to the top row, or to -1 for an empty list, unless the loop below finds
        // the data set.
        result.place.focusRow = count > 0 ? result.place.topRow : -1;
        for (int i = 0; i < count; ++i) {
            const DataSelectionGridRow& row = rows[static_cast<std::size_t>(i)];
            // The folder names the data set; its REC may have been renumbered.
            if (focusFolder.empty() ? grid_.rowOf(row).REC == focusRec
                                    : grid_.cellText(row, 5) == focusFolder) {
                result.place.focusRow = i;
                break;
            }
        }
    }

    DataListRowRefresher refresher(services_.context, services_.connections, services_.maintenance,
                                   services_.dataSets, grid_.list());
    ui_.showProgress("更新中", "データリストの更新中…", true);
    // Entries whose members the refresh of the top row rebuilt already.
    std::vector<std::int32_t> rebuilt;
    std::size_t i = 0;
    try {
        // The bound is read again on each pass because rows is reassigned after each row, so it
        // follows removals.
        while (i < rows.size()) {
            if (ui_.progressCancelled()) {
                result.cancelled = true;
                break;
            }
            ui_.setProgressText(RefreshRowText(static_cast<int>(i) + 1));
            // A copy, so it stays valid after rows is reassigned further down.
            const DataSelectionGridRow row = rows[i];
            DataListEntry& entry = grid_.list().rows()[static_cast<std::size_t>(row.entry)];
            RowRefreshOutcome outcome = RowRefreshOutcome::Unchanged;
            // A top row refreshes its whole entry. Standalone, the entry is remembered so that its
            // member rows that follow are skipped; their outcome stays Unchanged but they still
            // count in rowsDone. In the client/server kinds rebuilt stays empty and each member
            // row is refreshed by itself.
            if (row.child < 0) {
                outcome = refresher.refresh(entry);
                if (grid_.standalone()) {
                    rebuilt.push_back(row.entry);
                }
            } else if (std::find(rebuilt.begin(), rebuilt.end(), row.entry) == rebuilt.end()) {
                outcome = refresher.refreshChild(entry, static_cast<std::size_t>(row.child));
            }
            if (outcome == RowRefreshOutcome::Failed) {
                // Reported already; the rows below wait for a server that answers.
                result.failed = true;
                break;
            }
            ++result.rowsDone;
            // A member removed moves the rows after it up: the next row
            // stands where this one stood.
            rows = grid_.gridRows();
            // Example: rows A, B, C with i at 1; B is removed, rows becomes A, C, i stays 1 and C
            // is refreshed next.
            if (outcome != RowRefreshOutcome::Removed) {
                ++i;
            }
            if (rowRefreshed_) {
                rowRefreshed_(result.rowsDone);
            }
            ui_.processEvents();
        }
    } catch (const DbError& e) {
        services_.reporter.reportDbError(e, kRefreshTag, kRefreshFailed);
        result.failed = true;
    } catch (const std::exception& e) {
        services_.reporter.showErrorDetail(kRefreshFailed, e.what());
        result.failed = true;
    }
    // Reached on every path out of the loop: the end of the rows, cancel, a failed row and both
    // catches.
    ui_.closeProgress();
    // rows may have shrunk, so the place is clamped: focus to the last row (-1 when empty) and the
    // top row to the last row, but not below 0.
    const int count = static_cast<int>(rows.size());
    if (result.place.focusRow >= count) {
        result.place.focusRow = count - 1;
    }
    if (result.place.topRow >= count) {
        result.place.topRow = std::max(count - 1, 0);
    }
    return result;
}

// Refused without a message standalone and for a row whose folder path is blank.
bool DataRowUpkeep::toggleLock(const DataSelectionGridRow& grid) {
    if (grid_.standalone()) {
        return false;
    }
    DataListRow& row = grid_.rowOf(grid);
    const std::string folder = grid_.list().rowPath(row);
    if (TrimBlanks(folder).empty()) {
        return false;
    }
    const AppContext& context = services_.context;
    const std::int32_t group = context.connectionSettings.groupNumber;
    // Example: group 3 and operator code 30012 give groupBase 30000 and myNumber 12; group 0 gives
    // groupBase 0, and the code is kept as it is.
    const std::int32_t groupBase = group * 10000;
    const std::int32_t me = context.signedOnOperator.code;
    const std::int32_t myNumber = groupBase > 0 ? me % groupBase : me;
    // Any state other than Unknown, Closed and Locked shows the state notice and changes nothing.
    const DataStatus state = checkDataState(folder, false);
    if (state != DataStatus::Unknown && state != DataStatus::Closed &&
        state != DataStatus::Locked) {
        const DataSetState info = services_.dataSets.readState(folder);
        ui_.notify(DataStateNotice(state, folder, info.opCode, group, info.operatorName));
        return false;
    }
    if (state == DataStatus::Locked) {
        const DataSetState info = services_.dataSets.readState(folder);
        // The full signed-on code me, not myNumber, is compared with the opCode in the state file.
        if (info.status == DataStatus::Locked && info.opCode != me) {
            ui_.notify(StateBoxNotice(
                "ロックデータの状態",
                DataStateDetailLines(folder, info.opCode, group, info.operatorName),
                "このデータは、違うオペレータによりロックされているため解除は行えません。"));
            return false;
        }
        // Cleared both when this operator holds the lock and when the state file no longer reads
        // Locked.
        row.DATALOCK = 0;
    } else {
        // Unknown and Closed lock the row with the operator's number within the group.
        row.DATALOCK = myNumber;
    }
    // DATALOCK has already changed in memory, even when this write fails.
    return grid_.list().updateDataListRecord(row, false, true);
}

// Skipped for a row with neither KISHU nor KIMATU and for a row already at DATA_STATUS 1, so a
// marked row is not checked again until afterRebuild sets it back to 0.
bool DataRowUpkeep::checkBeforeDetails(const DataSelectionGridRow& grid) {
    DataListRow& row = grid_.rowOf(grid);
    if ((row.KISHU.isNull() && row.KIMATU.isNull()) || row.DATA_STATUS == 1) {
        return false;
    }
    const std::string folder = grid_.list().rowPath(row);
    // A true answer from runDataCheck leaves the row as it is; only a false answer marks it.
    if (services_.maintenance.runDataCheck(services_.context.connectionSettings.host, folder, false,
                                           false)) {
        return false;
    }
    // Only memory changes; nothing is written to the data list here.
    row.DATA_STATUS = 1;
    return true;
}

DataDetailsInput DataRowUpkeep::detailsInput(const DataSelectionGridRow& grid) {
    DataListRow& row = grid_.rowOf(grid);
    DataDetailsInput input;
    input.mode = 0;
    input.row = row;
    // The folder keeps its letter case: paths are case-sensitive here.
    input.folder = grid_.list().rowPath(row);
    input.dataListName = row.ENTTEXT;
    input.updateLock = row.UPDATE_LOCK;
    // The same condition shows the share icon in cellText column 8 standalone.
    input.readOnly = row.NETDRIVE == 1 && row.KYOYULOCK == 0;
    return input;
}

// The final refreshRow runs in every case, also when the state refused the change or the update
// gave no name.
void DataRowUpkeep::applyDetails(const DataSelectionGridRow& grid, const DataDetailsOutput& out) {
    DataListRow& row = grid_.rowOf(grid);
    const std::string folder = grid_.list().rowPath(row);
    // The state is cleared before the state check, so that the check sees
    // the cleared state and the name typed with the request is kept.
    if (out.clearState &&
        ClearDataState(services_.context, services_.connections, services_.dataSets.stateFile(),
                       services_.reporter, folder)) {
        row.DATALOCK = 0;
    }
    const DataStatus state = checkDataState(folder, true);
    // Closed always allows the change; InUse allows it only in the client/server kinds.
    const bool allowed =
        state == DataStatus::Closed || (!grid_.standalone() && state == DataStatus::InUse);
    if (allowed) {
        // An empty optional leaves the row and the state files as they were.
        if (const std::optional<std::string> name = services_.dataSets.updateDataInformation(
                folder, out.dataListName, out.updateLock)) {
            row.ENTTEXT = *name;
            row.displayName = *name;
            row.UPDATE_LOCK = out.updateLock;
            // For a top row, each member's display name is set back to its own ENTTEXT.
            if (grid.child < 0) {
                for (DataListRow& child :
                     grid_.list().rows()[static_cast<std::size_t>(grid.entry)].children) {
                    child.displayName = child.ENTTEXT;
                }
            }
            if (grid_.standalone()) {
                DataSetStateFile& stateFile = services_.dataSets.stateFile();
                // The working copy's information and, for a shared row, the
                // server copy's, so that the share lists the new name too.
                std::vector<std::string> folders = {folder};
                // The server copy is added only when its path is non-blank, differs from the
                // working folder and already has a state file.
                if (row.NETDRIVE == 1 && !TrimBlanks(row.PASNAME).empty() &&
                    row.PASNAME != folder && FileExists(stateFile.iniPath(row.PASNAME))) {
                    folders.push_back(row.PASNAME);
                }
                for (const std::string& copy : folders) {
                    // Each copy is tried by itself: a failure on the working copy is reported, and
                    // the server copy is still written.
                    try {
                        DataSetState rec = stateFile.readFile(copy);
                        rec.dataListName = *name;
                        rec.updateLock = out.updateLock;
                        stateFile.writeFile(copy, rec);
                    } catch (const std::exception& e) {
                        services_.reporter.showErrorDetail("データ情報の更新に失敗しました。",
                                                           e.what());
                    }
                }
            }
        }
    }
    refreshRow(grid);
}

// A member row clears its own mark and its top row's, so neither is drawn as damaged.
void DataRowUpkeep::afterRebuild(const DataSelectionGridRow& grid) {
    grid_.rowOf(grid).DATA_STATUS = 0;
    if (grid.child >= 0) {
        grid_.list().rows()[static_cast<std::size_t>(grid.entry)].row.DATA_STATUS = 0;
    }
    refreshRow(grid);
}

// Always refreshes the whole entry, also for a member row, with a new refresher on each call. A
// failure goes through ReportFailures and is not passed to the caller.
void DataRowUpkeep::refreshRow(const DataSelectionGridRow& grid) {
    DataListEntry& entry = grid_.list().rows()[static_cast<std::size_t>(grid.entry)];
    ReportFailures(services_.reporter, error_log_tag::kDataListRefresh,
                   "データリストの更新に失敗しました。", false, [&] {
                       DataListRowRefresher(services_.context, services_.connections,
                                            services_.maintenance, services_.dataSets, grid_.list())
                           .refresh(entry);
                       return true;
                   });
}

// messages chooses whether the check shows its own messages: toggleLock passes false, and
// applyDetails passes true.
DataStatus DataRowUpkeep::checkDataState(const std::string& folder, bool messages) {
    return FolderChecksOf(services_, ui_).checkState(folder, messages);
}

} // namespace verda
