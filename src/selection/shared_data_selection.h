#pragma once

#include "datalist/data_list_filter.h"
#include "datalist/search_condition.h"
#include "datalist/search_condition_table.h"
#include "datalist/server_data_list.h"
#include "selection/data_details_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace verda {

struct SelectionServices;
class UserInteraction;

/// The shared data set chosen for an empty row of the data selection: the
/// shared folder, the data set's folder on the share and its name.
struct SharedDataChoice {
    std::string sharedFolder;
    std::string serverFolder;
    std::string name;
};

/// One grid row of the shared data selection: an entry of the shared server
/// list and, for a member, its index (-1 for the top row).
struct SharedGridRow {
    std::int32_t entry = 0;
    std::int32_t child = -1;
};

/// The rules of the shared data selection "共有データの選択" without its
/// window: the shared folders offered, the shared server list of the chosen
/// one, the operator's search condition and sort of that list (list type 1),
/// the choice and its refusals, and the data details of a row.
///
/// A shared folder is the folder "zaltozaimu" at the top of a mounted network
/// share. The folders offered are those of the mounted CIFS/SMB and NFS
/// shares and the one chosen last (SYSDEF.SHAREDRIVE) while it exists.
class SharedDataSelection {
public:
    static constexpr int kColumnCount = 6;
    /// The list type of the operator's search condition for this list.
    static constexpr std::int32_t kListType = 1;

    SharedDataSelection(const SelectionServices& services, UserInteraction& ui);

    /// Loads the operator's search condition of this list (a missing record
    /// is created), applied when the operator made it permanent, with its
    /// sort; finds the shared folders, selects the one chosen last (else the
    /// first) and reads its list from the folders on the share.
    void prepare();
    /// Prepare against the given mount table text (/proc/self/mountinfo).
    void prepareWithMounts(const std::string& mountInfo);

    const std::vector<std::string>& sharedFolders() const { return folders_; }
    int folderIndex() const { return folderIndex_; }
    /// The shown shared folder; empty when there is none.
    std::string sharedFolder() const;
    /// Shows the list of another shared folder (read from its folders).
    bool chooseFolder(int index);
    /// Reads the list again in the current sort and filters it by the
    /// active condition; with rescan it is rebuilt from the folders first
    /// ("更新"). False after a reported failure; a shared folder whose path
    /// holds a character the databases cannot hold is refused with the error
    /// naming it (DatabaseFolderProblem, "共有フォルダ") and shows no rows.
    bool load(bool rescan);

    /// A click on a column header: the name, code, fiscal year, period and
    /// folder columns sort by that column (again: the other direction) and
    /// the list is read again. False for the state column.
    bool headerClick(int column);
    /// Stores the sort as the operator's sort of this list (when the dialog
    /// closes).
    void close();

    const SearchCondition& savedCondition() const { return saved_; }
    const SearchCondition& activeCondition() const { return active_; }
    /// The sort in the data selection's column numbering (SORTCOL).
    std::int32_t sortColumn() const { return sortColumn_; }
    bool descending() const { return descending_; }

    /// The rows of the grid: the entries that pass the active condition,
    /// each followed by its members.
    std::vector<SharedGridRow> gridRows() const;
    const DataListRow& rowOf(const SharedGridRow& row) const;
    DataListRow& rowOf(const SharedGridRow& row);
    /// Cells: 0 name (a member "%.2d name"), 1 code, 2 fiscal year, 3
    /// period, 4 folder, 5 state ("使用中", "破損", empty).
    std::string cellText(const SharedGridRow& row, int column) const;
    /// The header of a column, the sort mark ("▲"/"▼") appended to the
    /// sorted one.
    std::string headerText(int column) const;

    /// Whether F12 chooses the row: not a member, not a damaged row.
    static bool canChoose(const SharedGridRow* row, const DataListRow* record);
    /// Captions of ESC and F12 ("F12:選択", or "F12:" where it cannot).
    std::string chooseCaption(const SharedGridRow* focused) const;

    /// Choosing a row (F12, Enter, double click). Members are ignored; a
    /// refused row shows why (also a folder of the data set or of a member
    /// whose name the databases cannot hold). The choice when the dialog
    /// closes with OK.
    std::optional<SharedDataChoice> choose(const SharedGridRow& row);

    /// What the data details are given for a row (mode 1, read-only, the
    /// row's folder on the share).
    DataDetailsInput detailsInput(const SharedGridRow& row) const;
    /// After the details closed with OK: a state the user asked to clear is
    /// set back to 1 without operator in the server copy, the row's lock
    /// removed and the row written to the shared server list.
    void applyDetails(const SharedGridRow& row, const DataDetailsOutput& out);
    /// After a rebuild: the row is no longer damaged, is written to the
    /// shared server list and the list is read again.
    void afterRebuild(const SharedGridRow& row);

    /// "共有割当": the mounting of a share is the system's own work. The
    /// text that says which share to mount and where.
    std::string mountMessage() const;

private:
    const SelectionServices& services_;
    UserInteraction& ui_;
    ServerDataList list_;
    SearchConditionTable conditions_;
    SearchCondition saved_;
    SearchCondition active_;
    std::int32_t sortColumn_ = 0;
    bool descending_ = false;
    bool conditionLoaded_ = false;
    ShownRowIndexes display_;
    std::vector<std::string> folders_;
    int folderIndex_ = -1;
};

/// The shared folders below the network mounts of a mount table
/// (/proc/self/mountinfo text): "<mount point>/zaltozaimu" of each CIFS/SMB
/// or NFS mount that holds that folder.
std::vector<std::string> SharedFoldersOfMounts(const std::string& mountInfo);

} // namespace verda
