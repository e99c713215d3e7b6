#pragma once

#include "datalist/data_list.h"
#include "datasets/shared_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DatabaseMaintenance;
class DataSetSession;
class DbErrorReporter;
class OperatorSession;
class ServerDataList;
class SharedCopies;
class UserInteraction;

/// The transfers of one data list row between the shared server and this
/// computer, on a data list: finding a working folder's row, fetching a
/// shared data set (with the members of a merged one, rebuilt from the
/// server's subfolders) and storing it back. The file copies and their state
/// marks are FetchSharedCopy and StoreSharedCopy.
class SharedTransfers {
public:
    /// Every service and the lists outlive the transfers. Also installs on
    /// the list the writer of the shared server list, so that every shared
    /// row written keeps its server entry current.
    SharedTransfers(const AppContext& context, DatabaseConnections& connections,
                    DatabaseMaintenance& maintenance, DataSetSession& dataSets,
                    SharedCopies& copies, ServerDataList& serverList, DataList& list,
                    UserInteraction& ui);

    /// The row of a working folder with its members: true when found (else
    /// the entry is an empty row). Database errors pass to the caller.
    bool findSharedRow(const std::string& workFolder, DataListEntry& entry);

    /// Fetches the row's data set from its folder on the shared server (its
    /// PASNAME) into its working folder and writes the row: Fetched
    /// (KYOYULOCK 1), NotFetched (the server copy's shared state is set back
    /// to 1), Refused (in use or damaged) after the state box "選択データの状態".
    /// Members of a merged data set are rebuilt from the server's subfolders
    /// that hold a database and fetched one by one after the row.
    SharedFetchResult fetchShared(DataListEntry& entry, bool silent);

    /// Stores the row's working copy back to the shared server and writes the
    /// row (KYOYULOCK 0): true when stored. The server's member subfolders
    /// are replaced by the working copies of the members.
    bool storeShared(DataListEntry& entry, bool silent);

private:
    void showStateBox(const std::vector<std::string>& lines, const std::string& message);
    void showInUseBox(const std::string& serverFolder, const DataSetState& server);
    bool rebuildMembersFromServer(DataListEntry& entry);

    const AppContext& context_;
    DatabaseConnections& connections_;
    DatabaseMaintenance& maintenance_;
    DataSetSession& dataSets_;
    SharedCopies& copies_;
    DataList& list_;
    UserInteraction& ui_;
};

/// Gives sharedData (for the automatic receive and send of the current data
/// set) the shared row transfers over a data list of the program's
/// connection kind.
void InstallSharedRowTransfers(SharedDataTransfer& sharedData, AppContext& context,
                               DatabaseConnections& connections, DbErrorReporter& reporter,
                               const OperatorSession& operatorSession,
                               DatabaseMaintenance& maintenance, DataSetSession& dataSets,
                               UserInteraction& ui);

} // namespace verda
