/*
 * Drives the choice of a data set on a shared server: it finds mounted network shares that hold
 * the shared folder, loads that folder's server data list, filters and sorts it by the operator's
 * search condition and checks a row before handing back the choice. prepare (or prepareWithMounts)
 * must run first; it loads the condition, builds the folder list and loads the rows. The grid then
 * works with SharedGridRow positions from gridRows, resolved through rowOf; headerClick,
 * chooseFolder and afterRebuild reload, and close stores the sort.
 */
#include "selection/shared_data_selection.h"

#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/folder_name_check.h"
#include "data/operator_session.h"
#include "datasets/data_folder_check.h"
#include "datasets/data_set_session.h"
#include "datasets/data_state_clearing.h"
#include "datasets/shared_copy.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "selection/selection_services.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace verda {

namespace {

constexpr const char* kEmptyArea = "空き領域";
constexpr const char* kNewArea = "新しい領域";

/// The grid's columns in the sort numbering of the search condition (the
/// data selection's grid columns): name, code, fiscal year, period, folder;
/// the state column does not sort.
constexpr std::int32_t kSortColumnOf[SharedDataSelection::kColumnCount] = {2, 1, 3, 4, 5, -1};

// A row counts as an area, not a data set, when its name is empty or one of the two area labels;
// such rows show no year and only the bare period mark.
bool IsArea(const DataListRow& row) {
    return row.ENTTEXT.empty() || row.ENTTEXT == kEmptyArea || row.ENTTEXT == kNewArea;
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    // Errors go into ec, so a path that cannot be examined simply counts as no folder.
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

/// A mount table field with its octal escapes ("\040" for a blank) undone.
std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash, all octal digits: "a\040b" becomes "a b",
        // while any other backslash is copied as is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::string ReadMountTable() {
    // A file that cannot be read yields an empty text and so no mounted shared folders.
    std::ifstream in("/proc/self/mountinfo");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The folder that holds a shared folder: the mount point of its share.
std::string MountPointOf(const std::string& sharedFolder) {
    // The parent of the shared folder's path once its trailing separator is dropped.
    return std::filesystem::path(WithoutTrailingSeparator(sharedFolder)).parent_path().string();
}

} // namespace

// In each mountinfo line the fifth field is the mount point and the field after the lone "-" is
// the file system type. Only cifs, smb3, nfs and nfs4 mounts count, and only when the mount point
// holds the shared folder; each folder is listed once, in table order.
std::vector<std::string> SharedFoldersOfMounts(const std::string& mountInfo) {
    std::vector<std::string> found;
    std::istringstream lines(mountInfo);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string f; fields >> f;) {
            parts.push_back(f);
        }
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        // Lines too short, without the separator or without a type after it are skipped.
        if (parts.size() < 5 || dash == parts.end() || std::next(dash) == parts.end()) {
            continue;
        }
        const std::string& type = *std::next(dash);
        if (type != "cifs" && type != "smb3" && type != "nfs" && type != "nfs4") {
            continue;
        }
        const std::string folder = JoinPath(Unescape(parts[4]), ServerDataList::kSharedFolderName);
        if (IsFolder(folder) && std::find(found.begin(), found.end(), folder) == found.end()) {
            found.push_back(folder);
        }
    }
    return found;
}

SharedDataSelection::SharedDataSelection(const SelectionServices& services, UserInteraction& ui)
    : services_(services), ui_(ui),
      list_(services.context, services.connections, services.dataSets.stateFile(),
            services.reporter, services.operatorSession),
      conditions_(services.context, services.connections, services.reporter, kListType) {}

void SharedDataSelection::prepare() {
    prepareWithMounts(ReadMountTable());
}

void SharedDataSelection::prepareWithMounts(const std::string& mountInfo) {
    // Without a stored condition the blank record is used.
    if (!conditions_.selectRecord(saved_)) {
        saved_ = conditions_.clearRecord();
    }
    active_ = ConditionOnOpening(saved_);
    sortColumn_ = active_.SORTCOL;
    // Any nonzero SORTTYPE means descending.
    descending_ = active_.SORTTYPE != 0;
    conditionLoaded_ = true;
    folders_ = SharedFoldersOfMounts(mountInfo);
    const std::string last =
        WithoutTrailingSeparator(services_.operatorSession.sysDef().shareDrive);
    // The first mounted folder is chosen, or -1 when there is none; the operator's last folder
    // overrides this when it still exists, put in front if it is not among the mounts.
    folderIndex_ = folders_.empty() ? -1 : 0;
    if (IsFolder(last)) {
        const auto it = std::find(folders_.begin(), folders_.end(), last);
        if (it == folders_.end()) {
            folders_.insert(folders_.begin(), last);
            folderIndex_ = 0;
        } else {
            folderIndex_ = static_cast<int>(it - folders_.begin());
        }
    }
    // Opening always rescans the list.
    load(true);
}

std::string SharedDataSelection::sharedFolder() const {
    return folderIndex_ < 0 ? std::string() : folders_[static_cast<std::size_t>(folderIndex_)];
}

bool SharedDataSelection::chooseFolder(int index) {
    // An index out of range leaves the folder and the rows unchanged.
    if (index < 0 || index >= static_cast<int>(folders_.size())) {
        return false;
    }
    folderIndex_ = index;
    return load(true);
}

bool SharedDataSelection::load(bool rescan) {
    // The shared server list keeps the paths below the shared folder in the
    // databases, and a chosen data set's path goes into the data list.
    if (const std::string problem = DatabaseFolderProblem("共有フォルダ", sharedFolder());
        !problem.empty()) {
        ui_.error(problem);
        // A folder the databases cannot hold empties the grid.
        display_.clear();
        return false;
    }
    const bool read = list_.load(rescan, sharedFolder(), SortKeyOfColumn(sortColumn_), descending_);
    // display_ holds positions in list_.rows(), refiltered whatever load returned.
    display_ = FilterRows(list_.rows(), active_);
    return read;
}

bool SharedDataSelection::headerClick(int column) {
    if (column < 0 || column >= kColumnCount || kSortColumnOf[column] < 0) {
        return false;
    }
    const std::int32_t sort = kSortColumnOf[column];
    // Example: sorted by code ascending, clicking the code column sorts it descending; clicking
    // the name column then sorts by name ascending.
    descending_ = sort == sortColumn_ ? !descending_ : false;
    sortColumn_ = sort;
    load(false);
    return true;
}

void SharedDataSelection::close() {
    // Closing before prepare stores nothing, leaving the stored sort alone.
    if (!conditionLoaded_) {
        return;
    }
    // Only the sort fields of a blank record are written; a sort column of -1 is stored as 0.
    SearchCondition sort = conditions_.clearRecord();
    sort.SORTCOL = std::max(sortColumn_, 0);
    sort.SORTTYPE = descending_ ? 1 : 0;
    conditions_.updateRecordSortField(sort);
}

std::vector<SharedGridRow> SharedDataSelection::gridRows() const {
    std::vector<SharedGridRow> rows;
    // Each shown entry is followed by one row per child, e.g. entry e with two children gives
    // {e,-1}, {e,0}, {e,1}.
    for (const std::int32_t shown : display_) {
        const auto e = static_cast<std::size_t>(shown);
        rows.push_back({shown, -1});
        for (std::size_t c = 0; c < list_.rows()[e].children.size(); ++c) {
            rows.push_back({static_cast<std::int32_t>(e), static_cast<std::int32_t>(c)});
        }
    }
    return rows;
}

const DataListRow& SharedDataSelection::rowOf(const SharedGridRow& row) const {
    const DataListEntry& entry = list_.rows().at(static_cast<std::size_t>(row.entry));
    // A negative child selects the entry itself; at() throws for positions that no longer fit the
    // list.
    return row.child < 0 ? entry.row : entry.children.at(static_cast<std::size_t>(row.child));
}

DataListRow& SharedDataSelection::rowOf(const SharedGridRow& row) {
    DataListEntry& entry = list_.rows().at(static_cast<std::size_t>(row.entry));
    return row.child < 0 ? entry.row : entry.children.at(static_cast<std::size_t>(row.child));
}

std::string SharedDataSelection::headerText(int column) const {
    static const char* const headers[kColumnCount] = {"データ名称", "コード",   "年度",
                                                      "会計期間",   "フォルダ", "状態"};
    if (column < 0 || column >= kColumnCount) {
        return {};
    }
    std::string text = headers[column];
    // The sorted column gets a down mark when descending, an up mark when ascending.
    if (kSortColumnOf[column] == sortColumn_) {
        text += descending_ ? "▼" : "▲";
    }
    return text;
}

std::string SharedDataSelection::cellText(const SharedGridRow& grid, int column) const {
    const DataListRow& row = rowOf(grid);
    switch (column) {
    case 0:
        if (grid.child >= 0) {
            char prefix[16];
            // Children are numbered from 1 with two digits, e.g. child 0 shows "01 " before its
            // name.
            std::snprintf(prefix, sizeof prefix, "%.2d ", grid.child + 1);
            return prefix + row.ENTTEXT;
        }
        return row.ENTTEXT;
    case 1:
        return row.DATACODE;
    case 2:
        return IsArea(row) ? std::string() : std::to_string(row.NENDO) + " 期";
    case 3:
        return IsArea(row) ? std::string("～") : row.periodText;
    case 4:
        return row.PASNAME;
    case 5:
        // A damaged mark (DATA_STATUS 1) is shown in place of the lock state.
        if (row.DATA_STATUS == 1) {
            return "破損";
        }
        return row.KYOYULOCK == 1 ? "使用中" : "";
    default:
        return {};
    }
}

bool SharedDataSelection::canChoose(const SharedGridRow* row, const DataListRow* record) {
    // Only top-level rows not marked damaged can be chosen; child rows never can.
    return row != nullptr && record != nullptr && row->child < 0 && record->DATA_STATUS != 1;
}

std::string SharedDataSelection::chooseCaption(const SharedGridRow* focused) const {
    return canChoose(focused, focused ? &rowOf(*focused) : nullptr) ? "F12:選択" : "F12:";
}

std::optional<SharedDataChoice> SharedDataSelection::choose(const SharedGridRow& grid) {
    // Child rows are refused without a message.
    if (grid.child >= 0) {
        return std::nullopt;
    }
    const DataListEntry& entry = list_.rows().at(static_cast<std::size_t>(grid.entry));
    const DataListRow& row = entry.row;
    // A locked area is refused.
    if (row.KYOYULOCK == 1 && IsArea(row)) {
        ui_.warn("この領域は、現在データが作成されている可能性があるため選択できません。");
        return std::nullopt;
    }
    if (!IsFolder(row.PASNAME)) {
        ui_.warn("共有サーバーが起動していない、接続が切断されている または "
                 "共有サーバー上のデータ領域が削除された可能性があります。\r"
                 "共有サーバーが起動している場合は [更新]ボタンを押しデータリストの再作成を行って"
                 "下さい。");
        return std::nullopt;
    }
    // A folder on the share named with a character the databases cannot
    // hold: the data list would get it.
    std::string problem = DatabaseFolderProblem("データフォルダ", row.PASNAME);
    for (const DataListRow& child : entry.children) {
        if (problem.empty()) {
            problem = DatabaseFolderProblem("データフォルダ", child.PASNAME);
        }
    }
    if (!problem.empty()) {
        ui_.error(problem);
        return std::nullopt;
    }
    const std::string dataFile = services_.connections.dataSetFile();
    const auto damaged = [&](const std::string& folder, DataSetState& state) {
        // A folder without the data set file is not counted as damaged and its state is not read.
        if (!FileExists(JoinPath(folder, dataFile))) {
            return false;
        }
        state = services_.dataSets.readState(folder);
        return state.status == DataStatus::Damaged;
    };
    DataSetState state;
    std::string damagedFolder;
    // The parent is named when marked damaged in the list or by its state; otherwise the first
    // damaged child. When the list mark decides, no state is read.
    if (row.DATA_STATUS == 1 || damaged(row.PASNAME, state)) {
        damagedFolder = row.PASNAME;
    }
    for (const DataListRow& child : entry.children) {
        if (damagedFolder.empty() && damaged(child.PASNAME, state)) {
            damagedFolder = child.PASNAME;
        }
    }
    if (!damagedFolder.empty()) {
        // The group part is removed from the operator code: with group 3 the base is 30000 and
        // code 30012 shows as 12; without a group the code shows whole.
        const std::int32_t groupBase = services_.context.connectionSettings.groupNumber * 10000;
        std::vector<std::string> lines = {"【データフォルダ】", "　" + damagedFolder, "",
                                          "【オペレータ】"};
        if (state.opCode != 0) {
            lines.push_back(
                "　" + std::to_string(groupBase > 0 ? state.opCode % groupBase : state.opCode));
        }
        lines.emplace_back("");
        lines.emplace_back("【オペレータ名】");
        lines.push_back("　" + state.operatorName);
        ui_.notify(StateBoxNotice("選択データの状態", lines, kSharedDamagedStop));
        return std::nullopt;
    }
    // The choice carries the shared folder, the row's data folder and its data name.
    return SharedDataChoice{sharedFolder(), row.PASNAME, row.ENTTEXT};
}

DataDetailsInput SharedDataSelection::detailsInput(const SharedGridRow& grid) const {
    DataDetailsInput input;
    // Mode 1 and read-only; a request to clear the state comes back through applyDetails.
    input.mode = 1;
    input.row = rowOf(grid);
    input.folder = input.row.PASNAME;
    input.dataListName = input.row.ENTTEXT;
    input.updateLock = input.row.UPDATE_LOCK;
    input.readOnly = true;
    return input;
}

void SharedDataSelection::applyDetails(const SharedGridRow& grid, const DataDetailsOutput& out) {
    DataListRow& row = rowOf(grid);
    // The lock is dropped and the entry written only when clearing was asked and ClearDataState
    // succeeded.
    if (out.clearState &&
        ClearDataState(services_.context, services_.connections, services_.dataSets.stateFile(),
                       services_.reporter, row.PASNAME)) {
        row.DATALOCK = 0;
        list_.updateEntry(row, true);
    }
}

void SharedDataSelection::afterRebuild(const SharedGridRow& grid) {
    DataListRow& row = rowOf(grid);
    // After a rebuild the row loses its damaged mark, is written back and the list is reloaded
    // without a rescan.
    row.DATA_STATUS = 0;
    list_.updateEntry(row, true);
    load(false);
}

std::string SharedDataSelection::mountMessage() const {
    std::string text = "共有サーバーの共有フォルダは、このコンピュータにマウントして使います。\r";
    const std::string last = services_.operatorSession.sysDef().shareDrive;
    // With a last shared folder known the message names its mount point; otherwise it describes
    // the share to mount in general terms.
    if (!TrimBlanks(last).empty()) {
        text += "共有サーバーの共有フォルダを「" + MountPointOf(last) +
                "」にマウントして下さい（その直下に「" + ServerDataList::kSharedFolderName +
                "」フォルダがあります）。\r";
    } else {
        text += std::string("共有サーバー上の「") + ServerDataList::kSharedFolderName +
                "」フォルダを直下に持つ共有フォルダ（SMB または NFS）をマウントして下さい。\r";
    }
    text += "マウントの後で [更新]ボタンを押して下さい。";
    return text;
}

} // namespace verda
