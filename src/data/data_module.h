#pragma once

#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_set_settings_reader.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/db_error_reporter.h"
#include "data/operator_session.h"
#include "data/system_variables.h"

namespace verda {

/// The database services of the program, created together once by the
/// start-up (AppStartup) over the program's records: the error reporter, the
/// connections, the variables, the operator session, the database
/// maintenance, the data-set settings reader and the state files of the data
/// folders. Only the start-up and the program's session hold it; every other
/// class is handed the services it uses.
///
/// The services report their own failures (with the tag "TDM.<operation>")
/// and return a failure value. Each operation starts a transaction only when
/// none is active and ends only a transaction it started.
class DataModule {
public:
    /// context outlives the services; ui receives the error reports.
    DataModule(AppContext& context, UserInteraction& ui);
    ~DataModule();
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    AppContext& context() { return context_; }

    DbErrorReporter& errors() { return reporter_; }
    DatabaseConnections& connections() { return connections_; }
    SystemVariables& variables() { return variables_; }
    OperatorSession& operatorSession() { return session_; }
    const OperatorSession& operatorSession() const { return session_; }
    DatabaseMaintenance& maintenance() { return maintenance_; }
    DataSetSettingsReader& settingsReader() { return settingsReader_; }
    /// The state files of the data folders.
    DataSetStateFile& stateFile() { return stateFile_; }

    /// The facts the error logs record, taken from the context now.
    ErrorReportFacts errorReportFacts() const;

private:
    AppContext& context_;
    DbErrorReporter reporter_;
    DatabaseConnections connections_;
    SystemVariables variables_;
    OperatorSession session_;
    DatabaseMaintenance maintenance_;
    DataSetSettingsReader settingsReader_;
    DataSetStateFile stateFile_;
};

} // namespace verda
