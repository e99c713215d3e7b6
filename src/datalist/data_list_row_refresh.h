#pragma once

#include "datalist/data_list.h"

#include <cstddef>
#include <string>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DatabaseMaintenance;
class DataSetSession;

/// What refreshing one row did.
enum class RowRefreshOutcome {
    /// The row (and a merged row's members) was rebuilt from its data set and
    /// written to the data list.
    Refreshed,
    /// The row was damaged before and was left as it was (only redrawn).
    LeftDamaged,
    /// The data set or one of its members could not be read: the row is
    /// marked damaged in memory (DATA_STATUS 1, drawn red).
    MarkedDamaged,
    /// The data file is gone: the top row became an empty row (its members
    /// dropped) and was written.
    Emptied,
    /// The data file of a member is gone: the member was removed from its
    /// parent, in memory and in the data list. Grid rows after it move up.
    Removed,
    /// Nothing to do (an empty row without data, a row without folder).
    Unchanged,
    /// Client/server kinds: the database server could not be asked whether
    /// the data file exists (the failure is reported); the row is left as
    /// it was.
    Failed,
};

/// Refreshes single rows of a loaded data list from their data sets: the
/// step that the data details tool runs for the row it changed and that the
/// refresh of the whole list runs for every row.
///
/// Usage:
///
///     DataListRowRefresher refresher(context, connections, maintenance, dataSets,
///                                    model.list());
///     RowRefreshOutcome outcome = refresher.refresh(model.list().rows()[i]);
///     // or, for the member j of a merged row:
///     outcome = refresher.refreshChild(model.list().rows()[i], j);
///
/// Standalone operation (the list's connection kind 0), data file present:
/// the state file and the facts of the data set's database are read; when
/// the database can be read, the data set's UPDATE_LOCK and facts are written
/// into its state file ("DATASTS", "DATAINFO"), the row is rebuilt from them
/// and written, and a merged row's members are rebuilt from the subfolders of
/// its working folder that hold a data file (member number: the subfolder's
/// number). A member that cannot be read is named "破損データ", takes the
/// parent's company name, term, period, kinds, person and version and is
/// marked damaged; the parent is then marked damaged too and the stored
/// members are not rewritten. A top row that cannot be read is marked damaged
/// when the context's dataCheckFlag is 1, else left as it was.
/// Data file missing: a leftover state file of a non-shared row is deleted;
/// a named top row becomes an empty row (members dropped), a member is
/// removed from its parent.
///
/// Client/server kinds: the database server is asked whether the data file
/// exists ("FEXIST"); if so the row is rebuilt from the data set's
/// information (DataSetSession::readState of the server kinds) and written, otherwise a
/// named row becomes an empty row and is written. Members are not handled.
///
/// A row already marked damaged (DATA_STATUS 1) is left alone. A row read
/// while the data-set connection holds another data set is rebuilt from its
/// state file only.
///
/// Writes to the data list pass database errors on (DbError); the caller
/// reports them with its own tag and message. The refresher holds no state
/// between calls.
class DataListRowRefresher {
public:
    static constexpr const char* kDamagedMemberName = "破損データ";

    /// Every service and the list outlive the refresher.
    DataListRowRefresher(const AppContext& context, DatabaseConnections& connections,
                         DatabaseMaintenance& maintenance, DataSetSession& dataSets,
                         DataList& list);

    /// Refreshes a top row of the loaded list, with its members.
    RowRefreshOutcome refresh(DataListEntry& entry);
    /// Refreshes one member of a merged row (index into entry.children).
    RowRefreshOutcome refreshChild(DataListEntry& parent, std::size_t childIndex);

private:
    bool standalone() const { return list_.connectionKind() == ConnectionKind::Local; }
    std::string dataFile(const std::string& folder) const;
    bool dataFileExists(const std::string& folder);
    /// Reads the state file and the facts of the folder's database into
    /// info; false when the database could not be read.
    bool readInfo(const std::string& folder, DataSetState& info);
    void writeInfo(const std::string& folder, const DataSetState& info);
    void emptyRow(DataListRow& row);
    void damagedMember(const DataListRow& parent, DataListRow& child) const;
    RowRefreshOutcome refreshStandalone(DataListEntry& entry);
    RowRefreshOutcome refreshServer(DataListRow& row);
    /// Rebuilds the members of a merged row from the subfolders of its
    /// working folder; false when one of them could not be read.
    bool rebuildMembers(DataListEntry& entry);

    const AppContext& context_;
    DatabaseConnections& connections_;
    DatabaseMaintenance& maintenance_;
    DataSetSession& dataSets_;
    DataList& list_;
};

} // namespace verda
