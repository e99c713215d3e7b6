/*
 * Moves shared data sets between a server folder and the operator's work folder while keeping the
 * data list's records and share locks (KYOYULOCK) current. Callers first call findSharedRow to
 * resolve a work folder to a data list entry with its members, then call fetchShared or
 * storeShared on that entry. A merged set's members are rebuilt from the server's subfolders on
 * fetch and copied one by one after the parent. InstallSharedRowTransfers builds one set of these
 * objects, held by a shared pointer, and hands three callbacks on it to the shared data transfer.
 */
#include "datalist/shared_transfers.h"

#include "common/ascii_case.h"
#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "datalist/server_data_list.h"
#include "datasets/data_folder_check.h"
#include "datasets/data_set_session.h"
#include "datasets/shared_copy.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace verda {

namespace {

constexpr const char* kEmptyArea = "空き領域";
constexpr const char* kNewArea = "新しい領域";
// Message for a set another operator holds; damaged sets use kSharedDamagedStop.
constexpr const char* kInUse = "共有データは現在使用されています。";

/// The subfolders of a folder that hold the data set's database, by name.
std::vector<std::string> DataSubfolders(const std::string& folder, const std::string& dataFile) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // Only directories that contain the data set file count as members; other subfolders are
        // skipped.
        if (entry.is_directory(ec) && FileExists(JoinPath(entry.path().string(), dataFile))) {
            found.push_back(entry.path().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

SharedTransfers::SharedTransfers(const AppContext& context, DatabaseConnections& connections,
                                 DatabaseMaintenance& maintenance, DataSetSession& dataSets,
                                 SharedCopies& copies, ServerDataList& serverList, DataList& list,
                                 UserInteraction& ui)
    : context_(context), connections_(connections), maintenance_(maintenance), dataSets_(dataSets),
      copies_(copies), list_(list), ui_(ui) {
    // From here on, each shared row the data list writes also updates the server list; serverList
    // must outlive list_.
    InstallServerListWriter(serverList, list_);
}

// Resolves a work folder to its data list entry; on false the entry is reset to an empty row.
bool SharedTransfers::findSharedRow(const std::string& workFolder, DataListEntry& entry) {
    entry = DataListEntry{};
    list_.initRow(entry.row, workFolder);
    entry.row.workFolder = workFolder;
    std::string sharePath;
    list_.sharedPathOfFolder(workFolder, sharePath, entry.row.KYOYULOCK, entry.row.NETDRIVE);
    std::int32_t rec = 0;
    // A local connection finds the REC through database maintenance; other kinds look it up by
    // path in the data list.
    if (list_.connectionKind() == ConnectionKind::Local) {
        rec = maintenance_.findDataListPosition(workFolder).rec;
    } else {
        rec = list_.findRecByPath(workFolder);
        if (rec == 0) {
            rec = list_.findRecByPath(workFolder);
        }
    }
    // Zero or a negative REC means the folder is not registered.
    if (rec <= 0) {
        entry = DataListEntry{};
        list_.initRow(entry.row, "");
        return false;
    }
    entry.row.REC = rec;
    entry.row.ROWNO = 0;
    // The REC with ROWNO 0 selects the top row, whose members are then read into entry.children.
    list_.lookUpRow(DataListLookUp::ByRecord, entry.row, false);
    list_.readChildRows(entry, false);
    return true;
}

void SharedTransfers::showStateBox(const std::vector<std::string>& lines,
                                   const std::string& message) {
    ui_.notify(StateBoxNotice("選択データの状態", lines, message));
}

void SharedTransfers::showInUseBox(const std::string& serverFolder, const DataSetState& server) {
    std::vector<std::string> lines = {"【データフォルダ】", "　" + serverFolder, ""};
    // Operator codes carry the group in their high part; e.g. group 3 gives base 30000, and holder
    // 30012 is shown as 12. With group 0 the code is shown unchanged.
    const std::int32_t groupBase = context_.connectionSettings.groupNumber * 10000;
    // A damaged set names the operator recorded with the damage; otherwise the operator holding
    // the share lock.
    const std::int32_t holder =
        server.status == DataStatus::Damaged ? server.opCode : server.shareOpCode;
    const std::string holderName =
        server.status == DataStatus::Damaged ? server.operatorName : server.shareOperator;
    lines.emplace_back("【オペレータ】");
    // A holder code of 0 leaves the operator number line out.
    if (holder != 0) {
        lines.push_back("　" + std::to_string(groupBase > 0 ? holder % groupBase : holder));
    }
    lines.emplace_back("");
    lines.emplace_back("【オペレータ名】");
    lines.push_back("　" + holderName);
    showStateBox(lines, server.status == DataStatus::Damaged ? kSharedDamagedStop : kInUse);
}

// Replaces the entry's members with one row per data subfolder of the server folder and writes
// each to the data list; true when any member is damaged, though all members are still rebuilt.
bool SharedTransfers::rebuildMembersFromServer(DataListEntry& entry) {
    const DataListRow& parent = entry.row;
    entry.children.clear();
    bool damaged = false;
    const std::vector<std::string> folders =
        DataSubfolders(parent.PASNAME, connections_.dataSetFile());
    for (std::size_t i = 0; i < folders.size(); ++i) {
        DataListRow child;
        child.REC = parent.REC;
        child.ROWNO = static_cast<std::int32_t>(i) + 1;
        child.GROUPID = parent.GROUPID;
        child.NETDRIVE = parent.NETDRIVE;
        // GASSAN is set again after rowFromInfo so the state file cannot turn a member into
        // another kind.
        child.GASSAN = MergeKind::Dispersed;
        child.PASNAME = folders[i];
        const DataSetState state = dataSets_.readState(folders[i]);
        list_.rowFromInfo(state, child);
        child.UPDATE_LOCK = parent.UPDATE_LOCK;
        child.GASSAN = MergeKind::Dispersed;
        child.KYOYULOCK = 0;
        // The member's work folder mirrors its server subfolder name under the parent's work
        // folder.
        child.workFolder = JoinPath(parent.workFolder, FileNamePart(folders[i]));
        if (state.status == DataStatus::Damaged) {
            damaged = true;
            child.DATA_STATUS = 1;
        }
        list_.updateDataListRecord(child, false, true);
        entry.children.push_back(std::move(child));
    }
    entry.childCount = static_cast<std::int32_t>(entry.children.size());
    return damaged;
}

SharedFetchResult SharedTransfers::fetchShared(DataListEntry& entry, bool silent) {
    DataListRow& row = entry.row;
    const std::string server = WithoutTrailingSeparator(row.PASNAME);
    const std::string work = row.workFolder;
    if (TrimBlanks(server).empty() || TrimBlanks(work).empty()) {
        return SharedFetchResult::NotFetched;
    }
    DataSetStateFile& info = dataSets_.stateFile();
    const std::string name = TrimBlanks(row.ENTTEXT);
    // A missing server folder stops a named set; empty and new areas pass, since they may have no
    // folder yet.
    if (!FolderExists(server) && name != kEmptyArea && name != kNewArea) {
        if (!silent) {
            showStateBox({"【共有データパス】", server},
                         "共有サーバーが起動していない、接続が切断されている または "
                         "共有サーバー上のデータ領域が削除された可能性があります。");
        }
        return SharedFetchResult::NotFetched;
    }
    const DataSetState state = dataSets_.readState(server);
    const std::string rowName = row.ENTTEXT;
    list_.rowFromInfo(state, row);
    // Name precedence: the server state's name, then the row's previous name, then 空き領域.
    row.ENTTEXT = !state.dataListName.empty() ? state.dataListName
                  : !rowName.empty()          ? rowName
                                              : kEmptyArea;
    row.displayName = row.ENTTEXT;
    row.UPDATE_LOCK = state.updateLock;
    row.GASSAN = MergeKindFromCode(state.mergeKind);
    row.KYOYULOCK = 0;
    row.workFolder = work;
    // The refreshed row is written and its old members deleted before any copying, so the data
    // list shows the server's state even when the fetch stops.
    list_.updateDataListRecord(row, false, true);
    list_.deleteDataListChildRecord(row, true);
    entry.children.clear();
    entry.childCount = 0;

    bool damaged = state.status == DataStatus::Damaged;
    if (!damaged && IsMergedKind(row.GASSAN)) {
        damaged = rebuildMembersFromServer(entry);
    }
    // Damage on the parent or any member refuses the fetch and shows the box even when silent is
    // set.
    if (damaged) {
        DataSetState damage = state;
        damage.status = DataStatus::Damaged;
        showInUseBox(server, damage);
        return SharedFetchResult::Refused;
    }

    const SharedFetchResult result = copies_.fetch(server, work, silent);
    if (result == SharedFetchResult::Refused) {
        // The box shows the server's current state file, naming whoever holds the set.
        showInUseBox(server, info.readFile(server));
    }
    if (result != SharedFetchResult::NotFetched) {
        // Only a real fetch marks the row as taken out; other results that are not NotFetched
        // leave KYOYULOCK 0.
        row.KYOYULOCK = result == SharedFetchResult::Fetched ? 1 : 0;
        list_.updateDataListRecord(row, false, true);
        if (IsMergedKind(row.GASSAN)) {
            std::error_code ec;
            // Old member folders in the work folder are removed before fresh copies arrive, so
            // members no longer on the server do not linger.
            for (const std::string& old : DataSubfolders(work, connections_.dataSetFile())) {
                std::filesystem::remove_all(old, ec);
            }
            for (DataListRow& child : entry.children) {
                // Members are fetched silently in ROWNO order; the first failure stops the rest,
                // which keep KYOYULOCK 0 from the rebuild.
                if (copies_.fetch(child.PASNAME, child.workFolder, true) !=
                    SharedFetchResult::Fetched) {
                    break;
                }
                child.KYOYULOCK = row.KYOYULOCK;
                list_.updateDataListRecord(child, false, true);
            }
        }
    } else {
        // Nothing was copied, so the share mark on the server copy is cleared to release the set.
        try {
            DataSetState back = info.readFile(server);
            back.shareStatus = DataStatus::Closed;
            back.shareOpCode = 0;
            back.shareOperator.clear();
            if (FolderExists(server)) {
                info.writeFile(server, back, DataSetStateFile::Section::DataSts);
            }
        } catch (const std::exception&) {
            // The server copy keeps its mark; nothing was taken out.
        }
    }
    return result;
}

bool SharedTransfers::storeShared(DataListEntry& entry, bool silent) {
    DataListRow& row = entry.row;
    const std::string server = WithoutTrailingSeparator(row.PASNAME);
    const std::string work = row.workFolder;
    if (TrimBlanks(server).empty() || TrimBlanks(work).empty()) {
        return false;
    }
    // The result is the parent's store alone; member failures do not change it.
    const bool stored = copies_.store(server, work, silent);
    if (stored) {
        row.KYOYULOCK = 0;
        list_.updateDataListRecord(row, false, true);
        const std::string dataFile = connections_.dataSetFile();
        std::error_code ec;
        // The server's member folders are removed before members are stored back, so the server
        // ends with only the members present in the work folder.
        for (const std::string& old : DataSubfolders(server, dataFile)) {
            std::filesystem::remove_all(old, ec);
        }
        if (IsMergedKind(row.GASSAN)) {
            for (DataListRow& child : entry.children) {
                // Members without a data set in the work folder are skipped; the first member that
                // fails to store stops the rest.
                if (!FileExists(JoinPath(child.workFolder, dataFile))) {
                    continue;
                }
                if (!copies_.store(child.PASNAME, child.workFolder, true)) {
                    break;
                }
                child.KYOYULOCK = 0;
                list_.updateDataListRecord(child, false, true);
            }
        }
    }
    return stored;
}

void InstallSharedRowTransfers(SharedDataTransfer& sharedData, AppContext& context,
                               DatabaseConnections& connections, DbErrorReporter& reporter,
                               const OperatorSession& operatorSession,
                               DatabaseMaintenance& maintenance, DataSetSession& dataSets,
                               UserInteraction& ui) {
    // The parts of the transfers, kept as long as the transfer holds them.
    struct Parts {
        // Members are built in declaration order, so list, serverList and copies exist before
        // transfers takes references to them; reordering the fields would break this.
        Parts(AppContext& c, DatabaseConnections& connections, DbErrorReporter& reporter,
              const OperatorSession& operatorSession, DatabaseMaintenance& maintenance,
              DataSetSession& dataSets, UserInteraction& ui)
            : context(c), list(c, connections, reporter, operatorSession),
              serverList(c, connections, dataSets.stateFile(), reporter, operatorSession),
              copies(c, connections, dataSets, reporter, ui),
              transfers(c, connections, maintenance, dataSets, copies, serverList, list, ui) {}
        /// The list, told the program's connection kind of the moment.
        SharedTransfers& prepared() {
            // Set on each use, because the connection kind in the context can change between
            // calls.
            list.setConnectionKind(context.connectionSettings.kind);
            return transfers;
        }
        AppContext& context;
        DataList list;
        ServerDataList serverList;
        SharedCopies copies;
        SharedTransfers transfers;
    };
    // Each callback holds a copy of the pointer, so the parts live as long as any callback does.
    auto parts = std::make_shared<Parts>(context, connections, reporter, operatorSession,
                                         maintenance, dataSets, ui);
    SharedRowTransfers transfers;
    // Lists the work folders of a shared row and its members; empty when the folder is not a
    // registered shared row.
    transfers.rowFolders = [parts](const std::string& folder) {
        DataListEntry entry;
        std::vector<std::string> folders;
        if (parts->prepared().findSharedRow(folder, entry)) {
            folders.push_back(entry.row.workFolder);
            for (const DataListRow& child : entry.children) {
                folders.push_back(child.workFolder);
            }
        }
        return folders;
    };
    transfers.fetch = [parts](const std::string& folder, bool silent) {
        SharedTransfers& t = parts->prepared();
        DataListEntry entry;
        // An unregistered folder is NotFetched without any message.
        return t.findSharedRow(folder, entry) ? t.fetchShared(entry, silent)
                                              : SharedFetchResult::NotFetched;
    };
    transfers.store = [parts](const std::string& folder, bool silent) {
        SharedTransfers& t = parts->prepared();
        DataListEntry entry;
        return t.findSharedRow(folder, entry) && t.storeShared(entry, silent);
    };
    sharedData.setRowTransfers(std::move(transfers));
}

} // namespace verda
