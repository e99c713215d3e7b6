#pragma once

#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_set_settings_reader.h"
#include "data/data_set_state.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/db_error_reporter.h"
#include "data/operator_session.h"
#include "data/system_variables.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace verda {

/// The data module: creates the database services of the program (the
/// connections, the variables, the operator session, the data-set settings
/// reader, the database maintenance and the error reporter) and hands them
/// out. Created once by the application. Its own operations open and close a
/// data set's connection together with the data set's usage mark.
///
/// Operations report their own failures (with the tag "TDM.<operation>") and
/// return a failure value. Each operation starts a transaction only when none
/// is active and ends only a transaction it started.
class DataModule {
public:
    /// Refreshes the data list entry of a folder from its data information
    /// (installed by the data list; may be empty).
    using DataListUpdateHook =
        std::function<void(const std::string& folder, const DataSetState& info)>;

    DataModule(AppContext& context, UserInteraction& ui);
    ~DataModule();
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    AppContext& context() { return context_; }
    UserInteraction& ui() { return ui_; }

    DbErrorReporter& errors() { return reporter_; }
    DatabaseConnections& connections() { return connections_; }
    SystemVariables& variables() { return variables_; }
    OperatorSession& operatorSession() { return session_; }
    const OperatorSession& operatorSession() const { return session_; }
    DatabaseMaintenance& maintenance() { return maintenance_; }
    DataSetSettingsReader& settingsReader() { return settingsReader_; }

    /// Connects a data set's database (empty host: the settings' host; empty
    /// folder: the current data folder), dropping the one connected before.
    /// markInUse writes STATUS 2 with the operator to the folder's state file
    /// (local kind). A database error other than an I/O error or a server
    /// that cannot be reached (a lost or rejected connection) runs the data
    /// check silently, which marks the data set damaged only when the engine
    /// finds it so.
    bool connectDataSet(const std::string& host, const std::string& folder, bool markInUse);
    /// Writes STATUS 1 (writeStatus, local kind), refreshes the data list
    /// entry (listUpdate) and disconnects the data set. False when the state
    /// file could not be written (reported in Japanese with the folder and
    /// the cause); the data set is disconnected in every case.
    bool disconnectDataSet(const std::string& folder, bool writeStatus, bool listUpdate);

    /// Writes a data set's data list name and update lock into its own
    /// database (ACCDEF1 row 1: ENTTEXT, DATALOCK). An empty name (after
    /// trimming) keeps the stored one; the name is cut to 40 Shift-JIS bytes
    /// without splitting a character and trimmed of blanks and full-width
    /// spaces. The data set is reached through an attachment of its own, so
    /// the data-set connection (the open data set) is left as it is. Returns
    /// the name written; empty after a failure, reported with "データ情報の
    /// 更新に失敗しました。" (tag "TDM.UpdateDataInfomation").
    std::optional<std::string> updateDataInfomation(const std::string& folder,
                                                    const std::string& name,
                                                    std::int32_t updateLock);

    void setDataListUpdateHook(DataListUpdateHook hook) { dataListUpdate_ = std::move(hook); }

    /// The facts the error logs record, taken from the context now.
    ErrorReportFacts errorReportFacts() const;

private:
    AppContext& context_;
    UserInteraction& ui_;
    DbErrorReporter reporter_;
    DatabaseConnections connections_;
    SystemVariables variables_;
    OperatorSession session_;
    DatabaseMaintenance maintenance_;
    DataSetSettingsReader settingsReader_;
    DataListUpdateHook dataListUpdate_;
};

} // namespace verda
