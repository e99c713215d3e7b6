#pragma once

#include "data/data_set_state.h"
#include "selection/data_details_model.h"

#include <functional>
#include <string>

namespace verda {

class DataSelectionGrid;
class UserInteraction;
struct DataSelectionGridRow;
struct SelectionServices;

/// Where the grid stands: its top row and its focused row (-1: none).
struct DataGridPlace {
    int topRow = 0;
    int focusRow = -1;
};

/// What the refresh of the whole list (更新) did.
struct DataListRefreshResult {
    /// The refresh ran (the grid answered and the question was answered Yes).
    bool ran = false;
    /// The list was loaded again (client/server kinds): the grid is refilled.
    bool reloaded = false;
    /// The progress window's cancel button stopped it between rows.
    bool cancelled = false;
    /// A failure was reported and the refresh stopped.
    bool failed = false;
    /// Rows refreshed, from the top.
    int rowsDone = 0;
    /// Where the grid stands afterwards.
    DataGridPlace place;
};

/// The upkeep of the grid's rows: the refresh of the whole list or of one
/// row from its data set, the lock of a row (client/server kinds) and the
/// data details ("情報") of a row.
class DataRowUpkeep {
public:
    /// services, grid and ui outlive the upkeep.
    DataRowUpkeep(const SelectionServices& services, DataSelectionGrid& grid, UserInteraction& ui)
        : services_(services), grid_(grid), ui_(ui) {}

    /// 更新: refreshes every row of the grid from its data set. Refused with
    /// a message while the grid is disabled; asks first. Client/server kinds:
    /// the rows above 120 are renumbered and the list is loaded again, the
    /// top row is kept and the focus goes back to the data set that had it
    /// (same folder), else to the top row. Then every grid row, top
    /// to bottom, under the progress window ("データリスト（%d行目）の更新中…"),
    /// whose cancel button is tested before each row; rows already refreshed
    /// stay refreshed. Failures are reported ("データリストの更新に失敗しまし
    /// た。", tag "TDataSentakuBox.DataListRefresh").
    DataListRefreshResult refreshList(DataGridPlace place, bool gridEnabled);
    /// Called by refreshList after each row it refreshed, with the count of
    /// rows done so far (none by default).
    void setRowRefreshedHook(std::function<void(int rowsDone)> hook) {
        rowRefreshed_ = std::move(hook);
    }
    /// Refreshes the row's top entry (with its members) from the data set;
    /// a database error is reported with the list refresh's message.
    void refreshRow(const DataSelectionGridRow& row);

    /// A click on a row's 鍵 cell (client/server kinds): the state is read
    /// without messages; in states 0, 1 and 3 an unlocked row is locked for
    /// the signed-on operator, a row this operator locked is unlocked, and a
    /// row another operator locked is refused with the box "ロックデータの状
    /// 態"; the row is written to the data list. Any other state shows the
    /// state box. True when the row changed and was written.
    bool toggleLock(const DataSelectionGridRow& row);

    // The data details ("情報") for a grid row.
    /// Before the details: a row with a period that is not marked damaged
    /// yet goes through the data check; a damaged answer marks it damaged
    /// (in memory, drawn red). True when the row was marked.
    bool checkBeforeDetails(const DataSelectionGridRow& row);
    /// What the details dialog is given for the row: the row, its working
    /// folder, its name and update lock; read-only for a shared row whose
    /// data lies on the shared server.
    DataDetailsInput detailsInput(const DataSelectionGridRow& row);
    /// After the details closed with OK: the state is cleared when asked
    /// for (STATUS 1 without operator, the row's lock removed); then, when
    /// the state allows a choice (checked with messages), the name and update
    /// lock are written into the data set (UpdateDataInfomation), the row and
    /// its members take the name, and the state file the name and lock.
    /// Finally the row is refreshed from its data set.
    void applyDetails(const DataSelectionGridRow& row, const DataDetailsOutput& out);
    /// After a rebuild in the details: the row is no longer damaged and is
    /// refreshed.
    void afterRebuild(const DataSelectionGridRow& row);

private:
    DataStatus checkDataState(const std::string& folder, bool messages);

    const SelectionServices& services_;
    DataSelectionGrid& grid_;
    UserInteraction& ui_;
    std::function<void(int)> rowRefreshed_;
};

} // namespace verda
