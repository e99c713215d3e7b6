#pragma once

#include "data/data_set_state.h"
#include "datalist/data_list.h"
#include "datalist/data_list_filter.h"
#include "datalist/data_places.h"
#include "datalist/search_condition.h"
#include "datalist/search_condition_table.h"
#include "datalist/server_data_list.h"
#include "datalist/shared_transfers.h"
#include "datasets/data_folder_check.h"
#include "datasets/shared_copy.h"
#include "selection/data_details_model.h"
#include "selection/module_launcher.h"
#include "selection/parameter_lines.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace verda {

class UserInteraction;
struct SelectionServices;

/// Close results of the data selection.
enum class DataSelectionResult : std::int32_t {
    /// No result: as the answer of CloseQuery the window stays open; as the
    /// code a window was closed with, a cancellation.
    None = 0,
    Chosen = 1,
    Cancelled = 2,
    ExitConfirmed = 3,
};

/// One row of the grid: an entry of the loaded list and, for a child row,
/// the child's index within it (-1 for the top row).
struct DataSelectionGridRow {
    std::int32_t entry = 0;
    std::int32_t child = -1;
};

/// Enabled states of the tools "共有取得" and "共有保管".
struct SharedButtonStates {
    bool fetch = false;
    bool store = false;
    bool operator==(const SharedButtonStates&) const = default;
};

/// What "共有取得" did with the focused row.
enum class SharedFetchOutcome {
    /// Refused or not confirmed: nothing changed.
    NotDone,
    /// An empty row: the shared data selection chooses the data set to
    /// assign (AssignSharedDataSet).
    ChooseSharedDataSet,
    /// The transfer ran (whatever its result) and the row was refreshed.
    Transferred,
};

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

/// The rules of the data selection dialog without its window: parameters,
/// the conditions, the list and its filter, the grid's rows and cell texts,
/// the checks of a chosen folder, cancel and close. The dialog shows what
/// this model holds and calls it from its handlers.
class DataSelectionModel {
public:
    static constexpr int kColumnCount = 17;

    /// services and ui outlive the model.
    DataSelectionModel(const SelectionServices& services, UserInteraction& ui);

    /// Reads the parameter lines (processing type, window style, forced
    /// condition). Throws SelectionError for a processing type above 5.
    void setParams(const ParameterLines& lines);

    /// Loads the operator's condition, makes the forced one active when the
    /// parameters gave one (keeping the operator's sort), loads and filters
    /// the list and remembers the current data folder as the previous one.
    void prepare();

    /// Client/server kinds: the data places Prepare read (empty in
    /// standalone operation), the index of the shown place in them and its
    /// record number (0, the default place, when none is chosen).
    const DataPlaces& places() const { return places_; }
    int placeIndex() const { return placeIndex_; }
    std::int32_t placeRec() const { return dataPlaceRec_; }
    /// Shows the list of the place at an index of places(): loaded,
    /// filtered and filled again. False (nothing changes) outside the list.
    bool choosePlace(int index);
    /// Loads the list with the current sort and data place and filters it.
    void loadAndFilter();

    /// A click on a column header: columns 1..6 sort by that column (again:
    /// the other direction), column 0 by REC. False for other columns.
    bool headerClick(int column);

    /// The rows of the grid: the displayed entries of a top kind, each
    /// followed by its children.
    std::vector<DataSelectionGridRow> gridRows() const;
    /// The row record behind a grid row.
    const DataListRow& rowOf(const DataSelectionGridRow& row) const;
    DataListRow& rowOf(const DataSelectionGridRow& row);
    /// The text of a cell; columns 7 and 8 give "1" where an icon shows.
    std::string cellText(const DataSelectionGridRow& row, int column) const;
    /// Header texts of columns 0..8, the sort mark appended ("▲"/"▼");
    /// column 8 "共有" standalone, 7 "鍵" in the client/server kinds.
    std::string headerText(int column) const;
    /// A row drawn grey: its upgrade is prohibited (UPDATE_LOCK 1) while the
    /// data set needs one, its data version (VER_MAJOR.VER_MINOR1.VER_MINOR2)
    /// being older than the installed accounting system's version ("Version"
    /// of its registry key, read by Prepare). Without an installed version
    /// no row needs an upgrade.
    bool upgradeProhibitedAndDue(const DataListRow& row) const;
    /// The grid row the dialog opens on: the row whose working folder
    /// equals the previous folder or, while no data set is current, the
    /// operator's last data folder (SYSDEF.DATADIR), ASCII case ignored; -1
    /// when none.
    int previousFolderRow(const std::vector<DataSelectionGridRow>& rows) const;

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
    /// Called by RefreshList after each row it refreshed, with the count of
    /// rows done so far (none by default).
    void setRowRefreshedHook(std::function<void(int rowsDone)> hook) {
        rowRefreshed_ = std::move(hook);
    }

    /// A click on a row's 鍵 cell (client/server kinds): the state is read
    /// without messages; in states 0, 1 and 3 an unlocked row is locked for
    /// the signed-on operator, a row this operator locked is unlocked, and a
    /// row another operator locked is refused with the box "ロックデータの状
    /// 態"; the row is written to the data list. Any other state shows the
    /// state box. True when the row changed and was written.
    bool toggleLock(const DataSelectionGridRow& row);

    /// Selection of a grid row (F12, Enter, double click). Usable when the
    /// row was accepted: the current data folder is set and the dialog closes
    /// with a choice. Otherwise the dialog stays open (a damaged row is
    /// marked in memory); NoDataFile also stands for a new data set that was
    /// not made.
    FolderCheckResult select(const DataSelectionGridRow& row);
    /// Whether F12 chooses: not on a damaged row, not while the grid is
    /// disabled, and (standalone) not on a row kept on the shared server
    /// unless shared data are handled automatically.
    bool canSelect(const DataSelectionGridRow* focused, bool gridEnabled) const;
    /// Captions of ESC, F1..F8 and F12 in processing type 3.
    std::vector<std::string> functionCaptions(const DataSelectionGridRow* focused,
                                              bool gridEnabled) const;

    /// Checks a folder before it becomes the data set (the shared check of
    /// the start-up). An empty folder in the maintenance types throws
    /// SelectionError.
    FolderCheckResult checkDataFolder(const std::string& folder);
    /// The state of a folder's data set (0 when the data file is missing);
    /// with messages, a state that forbids choosing shows the state box.
    DataStatus checkDataState(const std::string& folder, bool messages);

    // The data details ("情報") for a grid row.
    /// Before the details: a row with a period that is not marked damaged
    /// yet goes through the data check; a zero answer marks it damaged (in
    /// memory, drawn red). True when the row was marked.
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
    /// Refreshes the row's top entry (with its members) from the data set;
    /// a database error is reported with the list refresh's message.
    void refreshRow(const DataSelectionGridRow& row);
    /// The enabled states of "共有取得" and "共有保管" for the focused row
    /// (standalone only; both off in the client/server kinds). Without the
    /// automation, "共有取得" is on for an empty row that is not shared and
    /// for a named shared row kept on the server, "共有保管" for a named
    /// shared row fetched to this computer and not damaged. With the
    /// automation on, current is returned unchanged.
    SharedButtonStates sharedButtons(const DataSelectionGridRow* focused,
                                     SharedButtonStates current) const;
    /// "共有取得" on a grid row (a member stands for its merged row): a row
    /// with data that is not shared is refused with a message; an empty row
    /// asks for the shared data selection; a shared row is fetched after the
    /// question "共有データの取得を行います。よろしいですか？" under the progress
    /// window "共有データ受信中" and refreshed from its working copy.
    SharedFetchOutcome fetchSharedRow(const DataSelectionGridRow& row);
    /// Assigns the shared data set chosen in the shared data selection to
    /// an empty row: the shared folder is kept in the operator's settings,
    /// the row becomes a shared row of the server folder and name, is
    /// fetched and read back. The fetch's result (NotFetched also when the
    /// row could not be written).
    SharedFetchResult assignSharedDataSet(const DataSelectionGridRow& row,
                                          const std::string& sharedFolder,
                                          const std::string& serverFolder, const std::string& name);
    /// "共有保管" on a grid row: after the question "共有データの保管を行いま
    /// す。よろしいですか？" the working copy and every member pass the data
    /// check; a damaged copy is marked (red) and nothing is stored (a merged
    /// row also tells so). Otherwise the row is stored under the progress
    /// window "共有データ送信中" and refreshed. True when the row was stored.
    bool storeSharedRow(const DataSelectionGridRow& row);
    /// The check box "共有データの取得と保管を自動化する": the program's flag and
    /// its stored choice.
    void setSharedAutoTransfer(bool on);

    /// Closing with a result other than 1 falls back to the previous folder
    /// (processing type 3): a usable previous data set becomes current again;
    /// one whose data file has gone is reported ("前回、選択したデータは削除され
    /// ています。"). Returns the close result to use.
    DataSelectionResult closeQuery(DataSelectionResult result);
    /// Stores the sort as the operator's sort and writes the operator's
    /// settings (with the current data folder).
    void close();

    std::uint8_t processingType() const { return processingType_; }
    int formStyle() const { return formStyle_; }
    bool manualFree() const { return manualFree_; }
    const ParameterLines& params() const { return params_; }
    const SearchCondition& savedCondition() const { return saved_; }
    const SearchCondition& activeCondition() const { return active_; }
    const SearchCondition& forcedCondition() const { return forced_; }
    std::int32_t sortColumn() const { return sortColumn_; }
    bool descending() const { return descending_; }
    const std::string& previousFolder() const { return previousFolder_; }
    const std::string& candidateFolder() const { return candidateFolder_; }
    const ShownRowIndexes& display() const { return display_; }
    DataList& list() { return list_; }
    const DataList& list() const { return list_; }
    SearchConditionTable& conditions() { return table_; }
    bool standalone() const;

    /// The program's launcher slot, used by the new-data procedure.
    void setModuleLauncher(ModuleLauncher launcher) { launcher_ = std::move(launcher); }
    const ModuleLauncher& moduleLauncher() const { return launcher_; }
    /// Replaces the active condition (the search dialog's OK).
    void setActiveCondition(const SearchCondition& condition) { active_ = condition; }

private:
    bool fileExists(const std::string& folder) const;
    /// Refreshes a top row from its data set after a transfer.
    void refreshEntry(DataListEntry& entry);
    void newData(const DataListRow& row);

    /// The shared transfers of the list, made for each transfer.
    SharedTransfers transfers();

    const SelectionServices& services_;
    UserInteraction& ui_;
    ParameterLines params_;
    std::uint8_t processingType_ = 0;
    int formStyle_ = 0;
    bool manualFree_ = false;
    SearchConditionTable table_;
    SearchCondition saved_;
    SearchCondition active_;
    SearchCondition forced_;
    std::int32_t sortColumn_ = -1;
    bool descending_ = false;
    std::int32_t dataPlaceRec_ = 0;
    DataPlaces places_;
    int placeIndex_ = -1;
    std::string previousFolder_;
    /// The number of the installed accounting system's version (0 when
    /// unknown: then no row is taken for one that needs an upgrade).
    std::int32_t installedVersion_ = 0;
    /// The folder whose row gets the focus when the dialog opens.
    std::string openingFolder_;
    std::string candidateFolder_;
    std::string candidatePath_;
    DataList list_;
    ServerDataList serverList_;
    SharedCopies copies_;
    ShownRowIndexes display_;
    ModuleLauncher launcher_;
    std::function<void(int)> rowRefreshed_;
};

} // namespace verda
