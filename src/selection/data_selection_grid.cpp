/*
 * Holds the data list behind the selection grid and turns it into grid rows and cell texts.
 * loadAndFilter reloads list_ with the connection kind, data place, sort column and direction. It
 * then filters the list by the active condition into display_, which gridRows expands into one top
 * row plus one row per child. A grid row is only an (entry, child) pair into list_.rows(), so each
 * pair loses its meaning after the next load. upgradeProhibitedAndDue gives false until
 * readInstalledVersion has run, and previousFolderRow gives -1 until an opening folder is set.
 */
#include "selection/data_selection_grid.h"

#include "common/ascii_case.h"
#include "common/version_check.h"
#include "data/app_context.h"
#include "datalist/data_list_rules.h"
#include "export/installed_product.h"
#include "platform/paths.h"
#include "platform/registry_store.h"
#include "selection/selection_services.h"

#include <cstdio>

namespace verda {

namespace {

/// Replaces every occurrence of what (ASCII case ignored) by with.
std::string ReplaceIgnoringCase(const std::string& text, const std::string& what,
                                const std::string& with) {
    // An empty pattern would match at every position, so the text is returned unchanged.
    if (what.empty()) {
        return text;
    }
    // The search runs on lowercased copies while the pieces are cut from the original text, so the
    // parts that are not replaced keep their case; ASCII lowercasing keeps each byte in place, so
    // the positions agree.
    const std::string lowerText = AsciiLower(text);
    const std::string lowerWhat = AsciiLower(what);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = lowerText.find(lowerWhat, pos);
        if (hit == std::string::npos) {
            break;
        }
        out += text.substr(pos, hit - pos) + with;
        // Matches do not overlap: the search resumes after the replaced part; e.g. "aaa" with "aa"
        // gives one replacement followed by "a".
        pos = hit + what.size();
    }
    return out + text.substr(pos);
}

} // namespace

DataSelectionGrid::DataSelectionGrid(const SelectionServices& services)
    : services_(services),
      list_(services.context, services.connections, services.reporter, services.operatorSession) {
    // Set again in loadAndFilter, so a change of connection kind after construction is picked up
    // on the next load.
    list_.setConnectionKind(services.context.connectionSettings.kind);
}

bool DataSelectionGrid::standalone() const {
    return services_.context.connectionSettings.kind == ConnectionKind::Local;
}

void DataSelectionGrid::loadAndFilter() {
    list_.setConnectionKind(services_.context.connectionSettings.kind);
    if (!standalone()) {
        list_.setDataPlace(dataPlaceRec_);
    }
    list_.execute(false, SortKeyOfColumn(sortColumn_), "", descending_);
    display_ = FilterRows(list_.rows(), active_);
}

bool DataSelectionGrid::headerClick(int column) {
    if (column >= 1 && column <= 6) {
        // A click on the current column flips the present direction, and a new column starts
        // ascending. Column 0 also counts as current when nothing is sorted yet (-1), so from
        // ascending its first click sorts descending.
        descending_ = column == sortColumn_ ? !descending_ : false;
        sortColumn_ = column;
    } else if (column == 0) {
        descending_ = sortColumn_ == 0 || sortColumn_ == -1 ? !descending_ : false;
        sortColumn_ = 0;
    } else {
        return false;
    }
    loadAndFilter();
    return true;
}

std::vector<DataSelectionGridRow> DataSelectionGrid::gridRows() const {
    std::vector<DataSelectionGridRow> rows;
    for (std::int32_t entry : display_) {
        const DataListEntry& rec = list_.rows()[static_cast<std::size_t>(entry)];
        // An entry that is not a top kind is skipped together with its children, even when the
        // filter kept it.
        if (!IsTopKind(rec.row.GASSAN)) {
            continue;
        }
        rows.push_back({entry, -1});
        for (std::size_t i = 0; i < rec.children.size(); ++i) {
            rows.push_back({entry, static_cast<std::int32_t>(i)});
        }
    }
    return rows;
}

const DataListRow& DataSelectionGrid::rowOf(const DataSelectionGridRow& row) const {
    const DataListEntry& rec = list_.rows()[static_cast<std::size_t>(row.entry)];
    return row.child < 0 ? rec.row : rec.children[static_cast<std::size_t>(row.child)];
}

DataListRow& DataSelectionGrid::rowOf(const DataSelectionGridRow& row) {
    DataListEntry& rec = list_.rows()[static_cast<std::size_t>(row.entry)];
    return row.child < 0 ? rec.row : rec.children[static_cast<std::size_t>(row.child)];
}

std::string DataSelectionGrid::cellText(const DataSelectionGridRow& grid, int column) const {
    const DataListRow& row = rowOf(grid);
    const bool child = grid.child >= 0;
    switch (column) {
    case 0:
        // A child row leaves the number empty and shows its position, two digits counted from 1,
        // before its name; e.g. child index 0 shows "01 " followed by ENTTEXT.
        return child ? std::string() : std::to_string(row.REC);
    case 1:
        return row.DATACODE;
    case 2:
        if (child) {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%.2d ", grid.child + 1);
            return prefix + row.ENTTEXT;
        }
        return row.displayName;
    case 3:
        return IsUnusedArea(row) ? std::string() : std::to_string(row.NENDO) + " 期";
    case 4:
        return IsUnusedArea(row) ? std::string("～") : row.periodText;
    case 5:
        // The data folder prefix shows as ~ and is matched without regard to ASCII case.
        return ReplaceIgnoringCase(row.PASNAME, services_.context.appFolders.dataFolder, "~");
    case 6:
        return row.VER_TEXT;
    case 7:
        return !standalone() && row.DATALOCK != 0 ? "1" : "";
    case 8:
        return standalone() && row.NETDRIVE == 1 && row.KYOYULOCK == 0 ? "1" : "";
    // Columns 9 to 16 give raw values in place of display text: lock, share state, version, update
    // lock, merge kind code, entry, child index and data status.
    case 9:
        return std::to_string(row.DATALOCK);
    case 10:
        return row.NETDRIVE == 1 && row.KYOYULOCK != 0 ? "1" : "0";
    case 11:
        return std::to_string(row.VER_MAJOR) + "." + std::to_string(row.VER_MINOR1) + "." +
               std::to_string(row.VER_MINOR2);
    case 12:
        return std::to_string(row.UPDATE_LOCK);
    case 13:
        return std::to_string(MergeKindCode(row.GASSAN));
    case 14:
        return std::to_string(grid.entry);
    case 15:
        return child ? std::to_string(grid.child) : std::string();
    case 16:
        return std::to_string(row.DATA_STATUS);
    default:
        return {};
    }
}

std::string DataSelectionGrid::headerText(int column) const {
    static const char* headers[] = {"No",       "コード",         "データ名  ", "会計年度",
                                    "会計期間", "データフォルダ", "バージョン"};
    std::string text;
    if (column >= 0 && column <= 6) {
        text = headers[column];
    } else if (column == 7 && !standalone()) {
        text = "鍵";
    } else if (column == 8 && standalone()) {
        text = "共有";
    }
    // Only columns 0 to 6 get the mark, so a sortColumn_ of -1 marks none.
    if (column == sortColumn_ && column >= 0 && column <= 6) {
        text += descending_ ? "▼" : "▲";
    }
    return text;
}

bool DataSelectionGrid::upgradeProhibitedAndDue(const DataListRow& row) const {
    // A row whose UPDATE_LOCK is anything but 1 is never drawn grey; otherwise both versions are
    // compared in VersionNumber's numeric form.
    if (row.UPDATE_LOCK != 1) {
        return false;
    }
    const std::int32_t data =
        VersionNumber(std::to_string(row.VER_MAJOR) + "." + std::to_string(row.VER_MINOR1) + "." +
                      std::to_string(row.VER_MINOR2));
    return installedVersion_ > 0 && data < installedVersion_;
}

int DataSelectionGrid::previousFolderRow(const std::vector<DataSelectionGridRow>& rows) const {
    // Only the opening folder loses a trailing separator; workFolder is lowercased but compared as
    // stored, and the first match wins.
    const std::string wanted = AsciiLower(WithoutTrailingSeparator(openingFolder_));
    if (wanted.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (AsciiLower(rowOf(rows[i]).workFolder) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

DataListEntry& DataSelectionGrid::entryOf(const DataSelectionGridRow& row) {
    return list_.rows()[static_cast<std::size_t>(row.entry)];
}

void DataSelectionGrid::readInstalledVersion() {
    // The data version that the installed accounting system upgrades its
    // data sets to: its own version.
    const ApplicationInfo& info = services_.context.appInfo;
    // Read again on each call; prepare calls it once before its load.
    installedVersion_ = VersionNumber(
        ReadInstalledProductValue(RegistryStore(), info.regKey, info.zaimuRegKey, "Version"));
}

} // namespace verda
