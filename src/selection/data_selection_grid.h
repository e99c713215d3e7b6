#pragma once

#include "datalist/data_list.h"
#include "datalist/data_list_filter.h"
#include "datalist/search_condition.h"

#include <cstdint>
#include <string>
#include <vector>

namespace verda {

struct SelectionServices;

/// One row of the grid: an entry of the loaded list and, for a child row,
/// the child's index within it (-1 for the top row).
struct DataSelectionGridRow {
    std::int32_t entry = 0;
    std::int32_t child = -1;
};

/// The grid of the data selection: the data list of the shown data place,
/// loaded in the chosen sort and filtered by the active search condition,
/// its rows and the texts of their cells and of the column headers.
class DataSelectionGrid {
public:
    static constexpr int kColumnCount = 17;

    /// services outlive the grid.
    explicit DataSelectionGrid(const SelectionServices& services);

    /// True in standalone operation (the local kind).
    bool standalone() const;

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
    /// The entry (top row with its members) a grid row belongs to.
    DataListEntry& entryOf(const DataSelectionGridRow& row);
    /// The text of a cell; columns 7 and 8 give "1" where an icon shows.
    std::string cellText(const DataSelectionGridRow& row, int column) const;
    /// Header texts of columns 0..8, the sort mark appended ("▲"/"▼");
    /// column 8 "共有" standalone, 7 "鍵" in the client/server kinds.
    std::string headerText(int column) const;
    /// A row drawn grey: its upgrade is prohibited (UPDATE_LOCK 1) while the
    /// data set needs one, its data version (VER_MAJOR.VER_MINOR1.VER_MINOR2)
    /// being older than the installed accounting system's version ("Version"
    /// of its registry key, read by readInstalledVersion). Without an
    /// installed version no row needs an upgrade.
    bool upgradeProhibitedAndDue(const DataListRow& row) const;
    /// Reads the installed accounting system's version for
    /// upgradeProhibitedAndDue.
    void readInstalledVersion();
    /// The grid row the dialog opens on: the row whose working folder equals
    /// the opening folder (ASCII case ignored); -1 when none.
    int previousFolderRow(const std::vector<DataSelectionGridRow>& rows) const;
    /// The folder whose row gets the focus when the dialog opens.
    void setOpeningFolder(std::string folder) { openingFolder_ = std::move(folder); }

    /// The sort: a grid column (-1 none) and its direction.
    std::int32_t sortColumn() const { return sortColumn_; }
    bool descending() const { return descending_; }
    void setSort(std::int32_t column, bool descending) {
        sortColumn_ = column;
        descending_ = descending;
    }
    /// The search condition the rows are filtered by.
    const SearchCondition& activeCondition() const { return active_; }
    /// Replaces the active condition (the search dialog's OK).
    void setActiveCondition(const SearchCondition& condition) { active_ = condition; }
    /// The data place whose list is loaded (client/server kinds; 0 the
    /// default place).
    void setDataPlace(std::int32_t rec) { dataPlaceRec_ = rec; }
    std::int32_t dataPlace() const { return dataPlaceRec_; }

    const ShownRowIndexes& display() const { return display_; }
    DataList& list() { return list_; }
    const DataList& list() const { return list_; }

private:
    const SelectionServices& services_;
    DataList list_;
    ShownRowIndexes display_;
    SearchCondition active_;
    std::int32_t sortColumn_ = -1;
    bool descending_ = false;
    std::int32_t dataPlaceRec_ = 0;
    /// The number of the installed accounting system's version (0 when
    /// unknown: then no row is taken for one that needs an upgrade).
    std::int32_t installedVersion_ = 0;
    std::string openingFolder_;
};

} // namespace verda
