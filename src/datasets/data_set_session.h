#pragma once

#include "data/data_set_state.h"

#include <cstdint>
#include <optional>
#include <string>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DatabaseMaintenance;
class DataSetStateFile;
class DbErrorReporter;

/// The data set in use and the folders around it: connecting a data set's
/// database (the data-set connection of DatabaseConnections) with its usage
/// mark in the folder's state file, disconnecting it with the mark written
/// back, and reading a folder's state the way the data selection shows it.
/// Created once by the start-up beside the database services.
///
/// Failures are reported through the error reporter and give a failure
/// value.
class DataSetSession {
public:
    /// Every service outlives the session.
    DataSetSession(AppContext& context, DatabaseConnections& connections,
                   DatabaseMaintenance& maintenance, DataSetStateFile& stateFile,
                   DbErrorReporter& reporter);
    DataSetSession(const DataSetSession&) = delete;
    DataSetSession& operator=(const DataSetSession&) = delete;

    /// Connects a data set's database (empty host: the settings' host; empty
    /// folder: the current data folder), dropping the one connected before.
    /// markInUse writes STATUS 2 with the operator to the folder's state file
    /// (local kind). A database error other than an I/O error or a server
    /// that cannot be reached (a lost or rejected connection) runs the data
    /// check silently, which marks the data set damaged only when the engine
    /// finds it so.
    bool connect(const std::string& host, const std::string& folder, bool markInUse);

    /// With writeStatus, writes STATUS 1 and the data set's facts to the
    /// folder's state file (local kind); then disconnects the data set. False
    /// when the state file could not be written (reported in Japanese with
    /// the folder and the cause); the data set is disconnected in every case.
    bool disconnect(const std::string& folder, bool writeStatus);

    /// The state and facts of a folder. Local kind: the state file; a data
    /// set without one gets it made by opening and closing the data set (a
    /// failed connection gives STATUS 0). Server kinds: the lock of the data
    /// list (STATUS 3 with the locking operator) or the facts read from the
    /// data set. An empty folder or a folder without database gives the
    /// fresh record.
    DataSetState readState(const std::string& folder);

    /// Writes a data set's data list name and update lock into its own
    /// database (ACCDEF1 row 1: ENTTEXT, DATALOCK). An empty name (after
    /// trimming) keeps the stored one; the name is cut to 40 Shift-JIS bytes
    /// without splitting a character and trimmed of blanks and full-width
    /// spaces. The data set is reached through an attachment of its own, so
    /// the data-set connection (the open data set) is left as it is. Returns
    /// the name written; nothing after a failure, reported with "データ情報の
    /// 更新に失敗しました。".
    std::optional<std::string> updateDataInformation(const std::string& folder,
                                                     const std::string& name,
                                                     std::int32_t updateLock);

    /// The state files of the folders.
    DataSetStateFile& stateFile() { return stateFile_; }

private:
    AppContext& context_;
    DatabaseConnections& connections_;
    DatabaseMaintenance& maintenance_;
    DataSetStateFile& stateFile_;
    DbErrorReporter& reporter_;
};

} // namespace verda
