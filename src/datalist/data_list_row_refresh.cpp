/*
 * Brings single rows of a loaded data list back in line with their data sets. refresh and
 * refreshChild skip rows already marked damaged, recompute the working folder with rowPath, then
 * branch on the list's connection kind. Server kinds ask the server whether the data file exists.
 * Standalone operation reads the state file and database facts (readInfo), rewrites the state file
 * (writeInfo), rebuilds the row with rowFromInfo and writes it back. For merged rows,
 * rebuildMembers then rebuilds the members from subfolders. All lasting state lives in the
 * referenced services and the list.
 */
#include "datalist/data_list_row_refresh.h"

#include "common/ascii_case.h"
#include "common/text_number.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "datasets/data_set_session.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace verda {

namespace {

// A row counts as named when ENTTEXT or SHOUGOU holds non-blank text. Only named rows are emptied
// and rewritten when their data file is gone.
bool Named(const DataListRow& row) {
    return !TrimBlanks(row.ENTTEXT).empty() || !TrimBlanks(row.SHOUGOU).empty();
}

/// The subfolders of a folder that hold a data file, with their member
/// numbers: the folder's name when it is a number above 0, else its position
/// in the sorted listing (from 1).
std::vector<std::pair<std::int32_t, std::string>> MemberFolders(const std::string& folder,
                                                                const std::string& dataFile) {
    // A listing error ends the loop and returns whatever was collected, possibly nothing. An entry
    // whose type cannot be read is skipped, because is_directory then gives false.
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code dirEc;
        if (it->is_directory(dirEc) && FileExists(JoinPath(it->path().string(), dataFile))) {
            names.push_back(it->path().filename().string());
        }
    }
    // Names are sorted by their converted number, and names with the same number by text. Example:
    // "10", "2", "x" sort as "x" (0), "2", "10", which gives member numbers 1, 2 and 10.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::int32_t na = StrToIntDef(a, 0);
        const std::int32_t nb = StrToIntDef(b, 0);
        return na != nb ? na < nb : a < b;
    });
    std::vector<std::pair<std::int32_t, std::string>> members;
    std::int32_t position = 0;
    for (const std::string& name : names) {
        ++position;
        const std::int32_t number = StrToIntDef(name, 0);
        members.emplace_back(number > 0 ? number : position, JoinPath(folder, name));
    }
    return members;
}

} // namespace

DataListRowRefresher::DataListRowRefresher(const AppContext& context,
                                           DatabaseConnections& connections,
                                           DatabaseMaintenance& maintenance,
                                           DataSetSession& dataSets, DataList& list)
    : context_(context), connections_(connections), maintenance_(maintenance), dataSets_(dataSets),
      list_(list) {}

std::string DataListRowRefresher::dataFile(const std::string& folder) const {
    return JoinPath(folder, connections_.dataSetFile());
}

// A blank folder gives false without touching the disk or the server.
bool DataListRowRefresher::dataFileExists(const std::string& folder) {
    if (TrimBlanks(folder).empty()) {
        return false;
    }
    if (standalone()) {
        return FileExists(dataFile(folder));
    }
    return maintenance_.serverFileOperation("FEXIST", dataFile(folder));
}

bool DataListRowRefresher::readInfo(const std::string& folder, DataSetState& info) {
    DataSetStateFile& stateFile = dataSets_.stateFile();
    // The state file is read first, so info always carries its contents. Database facts are added
    // only when the data-set connection is closed or holds this folder's own database. If it holds
    // another database, the row counts as read from the state file alone.
    info = stateFile.readFile(folder);
    Attachment& dat = connections_.dataSetDatabase();
    if (dat.connected()) {
        // The connection holds the open data set: its facts are those of the
        // state file, read above. Another data set is not read through it.
        const std::string own = DatabaseConnections::databaseName(
            context_.connectionSettings.kind, context_.connectionSettings.host, folder,
            connections_.dataSetFile());
        if (dat.databaseName() != own) {
            return true;
        }
    }
    return stateFile.readDataSetFacts(folder, info, false);
}

void DataListRowRefresher::writeInfo(const std::string& folder, const DataSetState& info) {
    DataSetStateFile& stateFile = dataSets_.stateFile();
    // The state part keeps what the file holds; only UPDATE_LOCK follows the
    // data set.
    DataSetState state = stateFile.readFile(folder);
    // The DataSts section is rewritten from the file's own contents, with only updateLock taken
    // from the data set.
    state.updateLock = info.updateLock;
    stateFile.writeFile(folder, state, DataSetStateFile::Section::DataSts);
    stateFile.writeFile(folder, info, DataSetStateFile::Section::DataInfo);
}

void DataListRowRefresher::emptyRow(DataListRow& row) {
    // initRow resets the row for its folder. REC and NETDRIVE are saved and restored so the
    // emptied row keeps its slot and shared flag, and rowPath then recomputes the working folder.
    const std::int32_t rec = row.REC;
    const std::int32_t netDrive = row.NETDRIVE;
    const std::string folder = row.PASNAME;
    list_.initRow(row, folder);
    row.REC = rec;
    row.NETDRIVE = netDrive;
    list_.rowPath(row);
}

// The member keeps its own REC, ROWNO and folders, so it still points at its subfolder.
// DATA_STATUS 1 makes later refreshes return LeftDamaged.
void DataListRowRefresher::damagedMember(const DataListRow& parent, DataListRow& child) const {
    child.ENTTEXT = kDamagedMemberName;
    child.displayName = kDamagedMemberName;
    child.SHOUGOU = parent.SHOUGOU;
    child.NENDO = parent.NENDO;
    child.KISHU = parent.KISHU;
    child.KIMATU = parent.KIMATU;
    child.periodText = parent.periodText;
    child.DATATYPE = parent.DATATYPE;
    child.CODETYPE = parent.CODETYPE;
    child.TANTOU = parent.TANTOU;
    child.VER_MAJOR = parent.VER_MAJOR;
    child.VER_MINOR1 = parent.VER_MINOR1;
    child.VER_MINOR2 = parent.VER_MINOR2;
    child.VER_TEXT = parent.VER_TEXT;
    child.DATA_STATUS = 1;
}

RowRefreshOutcome DataListRowRefresher::refresh(DataListEntry& entry) {
    DataListRow& row = entry.row;
    if (row.DATA_STATUS == 1) {
        return RowRefreshOutcome::LeftDamaged;
    }
    list_.rowPath(row);
    if (!standalone()) {
        return refreshServer(row);
    }
    return refreshStandalone(entry);
}

RowRefreshOutcome DataListRowRefresher::refreshServer(DataListRow& row) {
    // A blank working folder counts as a missing file without asking the server. An empty optional
    // means only that the query itself failed.
    const std::optional<bool> exists =
        TrimBlanks(row.workFolder).empty()
            ? std::optional<bool>(false)
            : maintenance_.queryServerFileOperation("FEXIST", dataFile(row.workFolder));
    if (!exists) {
        // The server could not be asked (reported): a data set it did not
        // confirm is not taken for a deleted one.
        return RowRefreshOutcome::Failed;
    }
    if (*exists) {
        const DataSetState info = dataSets_.readState(row.workFolder);
        list_.rowFromInfo(info, row);
        list_.updateDataListRecord(row, false, false);
        return RowRefreshOutcome::Refreshed;
    }
    if (!Named(row)) {
        return RowRefreshOutcome::Unchanged;
    }
    emptyRow(row);
    list_.updateDataListRecord(row, false, false);
    return RowRefreshOutcome::Emptied;
}

RowRefreshOutcome DataListRowRefresher::refreshStandalone(DataListEntry& entry) {
    DataListRow& row = entry.row;
    const std::string folder = row.workFolder;
    if (TrimBlanks(folder).empty()) {
        return RowRefreshOutcome::Unchanged;
    }
    // The leftover state file is removed only for non-shared rows, and a failed removal is
    // ignored.
    if (!dataFileExists(folder)) {
        if (row.NETDRIVE == 0) {
            std::error_code ec;
            std::filesystem::remove(dataSets_.stateFile().iniPath(folder), ec);
        }
        if (!Named(row)) {
            return RowRefreshOutcome::Unchanged;
        }
        emptyRow(row);
        // The members are dropped in memory only. The emptied top row is written.
        entry.children.clear();
        entry.childCount = 0;
        list_.updateDataListRecord(row, false, false);
        return RowRefreshOutcome::Emptied;
    }
    DataSetState info;
    if (!readInfo(folder, info)) {
        // An unreadable data set is marked damaged in memory only, and nothing is written. Without
        // dataCheckFlag 1 the row keeps its old values.
        if (context_.dataCheckFlag == 1) {
            row.DATA_STATUS = 1;
            return RowRefreshOutcome::MarkedDamaged;
        }
        return RowRefreshOutcome::Unchanged;
    }
    // The state file is refreshed and the top row written before any member is read. A damaged
    // member therefore still leaves an updated parent record.
    writeInfo(folder, info);
    list_.rowFromInfo(info, row);
    list_.updateDataListRecord(row, false, false);
    // A Normal row that still has members loses them both in storage and in memory. Any other
    // GASSAN value, including an unknown code, goes on to rebuildMembers.
    if (row.GASSAN == MergeKind::Normal) {
        if (!entry.children.empty()) {
            list_.deleteDataListChildRecord(row, false);
            entry.children.clear();
            entry.childCount = 0;
        }
        return RowRefreshOutcome::Refreshed;
    }
    if (!rebuildMembers(entry)) {
        row.DATA_STATUS = 1;
        return RowRefreshOutcome::MarkedDamaged;
    }
    return RowRefreshOutcome::Refreshed;
}

bool DataListRowRefresher::rebuildMembers(DataListEntry& entry) {
    const DataListRow& parent = entry.row;
    DataListRows members;
    bool sound = true;
    for (const auto& [number, folder] :
         MemberFolders(parent.workFolder, connections_.dataSetFile())) {
        // Each subfolder becomes a Dispersed member that shares the parent's REC, NETDRIVE and
        // UPDATE_LOCK, with the subfolder's member number as ROWNO.
        DataListRow child;
        list_.initRow(child, folder);
        child.REC = parent.REC;
        child.ROWNO = number;
        child.NETDRIVE = parent.NETDRIVE;
        child.UPDATE_LOCK = parent.UPDATE_LOCK;
        child.GASSAN = MergeKind::Dispersed;
        child.PASNAME = folder;
        child.workFolder = folder;
        DataSetState info;
        if (readInfo(folder, info)) {
            writeInfo(folder, info);
            list_.rowFromInfo(info, child);
            // The folders are set again after rowFromInfo, so the member keeps its subfolder
            // whatever the state file holds.
            child.PASNAME = folder;
            child.workFolder = folder;
        } else {
            damagedMember(parent, child);
            sound = false;
        }
        members.push_back(std::move(child));
    }
    // Memory always takes the new member list, damaged members included, so the grid shows them.
    entry.children = std::move(members);
    entry.childCount = static_cast<std::int32_t>(entry.children.size());
    if (!sound) {
        // The stored members stay as they were until the damage is mended.
        return false;
    }
    // All stored members of the parent are deleted first, then each rebuilt member is written, so
    // subfolders that vanished leave no record behind.
    list_.deleteDataListChildRecord(parent, false);
    for (const DataListRow& child : entry.children) {
        list_.updateDataListChildRecord(child, false);
    }
    return true;
}

RowRefreshOutcome DataListRowRefresher::refreshChild(DataListEntry& parent,
                                                     std::size_t childIndex) {
    // An index past the end returns Unchanged instead of failing.
    if (childIndex >= parent.children.size()) {
        return RowRefreshOutcome::Unchanged;
    }
    DataListRow& child = parent.children[childIndex];
    if (child.DATA_STATUS == 1) {
        return RowRefreshOutcome::LeftDamaged;
    }
    list_.rowPath(child);
    if (!standalone()) {
        return refreshServer(child);
    }
    const std::string folder = child.workFolder;
    // A member with a blank folder also takes this path and is removed, though no state file is
    // touched for it.
    if (!dataFileExists(folder)) {
        if (child.NETDRIVE == 0 && !TrimBlanks(folder).empty()) {
            std::error_code ec;
            std::filesystem::remove(dataSets_.stateFile().iniPath(folder), ec);
        }
        list_.deleteDataListChildRecord(child, false);
        parent.children.erase(parent.children.begin() + static_cast<std::ptrdiff_t>(childIndex));
        parent.childCount = static_cast<std::int32_t>(parent.children.size());
        return RowRefreshOutcome::Removed;
    }
    DataSetState info;
    // Both the member and its parent are marked damaged in memory, and nothing is written.
    if (!readInfo(folder, info)) {
        damagedMember(parent.row, child);
        parent.row.DATA_STATUS = 1;
        return RowRefreshOutcome::MarkedDamaged;
    }
    writeInfo(folder, info);
    // PASNAME is saved around rowFromInfo and restored, and rowPath then derives the working
    // folder from it again.
    const std::string pasname = child.PASNAME;
    list_.rowFromInfo(info, child);
    child.PASNAME = pasname;
    list_.rowPath(child);
    list_.updateDataListRecord(child, false, false);
    return RowRefreshOutcome::Refreshed;
}

} // namespace verda
