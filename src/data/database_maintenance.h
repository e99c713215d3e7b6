#pragma once

#include "data/app_context.h"
#include "data/data_list_position.h"
#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "data/operator_session.h"
#include "db/database_service.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace verda {

/// Looking after the databases: validation, backup and restore with the
/// services manager, the database server's file operations, the check for
/// other users of a data set, and the data check after a failed connection.
class DatabaseMaintenance {
public:
    DatabaseMaintenance(AppContext& context, DatabaseConnections& connections,
                        const OperatorSession& session, DbErrorReporter& reporter);

    /// Validates a database file with the services manager (protocol 0
    /// network, 3 local). False only when the engine finds the file damaged:
    /// the validation reports errors, or it fails with one of the engine's
    /// damage codes (engine_code::IsDamageCode). Any other failure means the
    /// file could not be validated (a database shut down, locked, in use,
    /// missing, not writable for the engine, a server out of reach) and
    /// gives true: such a data set is not called damaged.
    bool validateDatabase(int protocol, const std::string& host, const std::string& path);

    /// The data list position of a data folder (local kind: from the
    /// folder's DATA/<REC>/<ROWNO> components; server kinds: from DATALIST).
    DataListPosition findDataListPosition(const std::string& folder);

    /// The data check of a data set, which a higher layer gives (the
    /// start-up: CheckDataIntegrity): (host, data folder, silent) -> true
    /// when the data set is sound.
    using DataCheck =
        std::function<bool(const std::string& host, const std::string& folder, bool silent)>;
    /// The check runDataCheck makes from now on; empty: none.
    void setDataCheck(DataCheck check) { dataCheck_ = std::move(check); }

    /// The data check: true (sound) at once unless forced or the operator
    /// session's data corruption check is 1; otherwise the given data check
    /// (sound when none).
    bool runDataCheck(const std::string& host, const std::string& folder, bool force, bool silent);

    /// A file operation of the database server ("FEXIST", "FCOPY", "FDEL",
    /// "DEXIST", "MKDIR", "RMDIR"; case ignored). True when the server
    /// answers 1.
    bool serverFileOperation(const std::string& mode, const std::string& path1,
                             const std::string& path2 = {});
    /// The same operation, telling a failure apart from a "no": nullopt when
    /// the server could not be asked (the failure is reported), else its
    /// answer. A caller that would act on a "no" (a data set taken for
    /// deleted) asks this way.
    std::optional<bool> queryServerFileOperation(const std::string& mode, const std::string& path1,
                                                 const std::string& path2 = {});

    /// Connects the file-manager database "ztfileman.fdb" of the system
    /// folder when that file exists. False on any failure, without a message.
    bool connectFileManager(const std::string& host = {});

    /// Whether users other than this program are attached to the data set's
    /// database in the folder (empty: the current folder). False on failure
    /// (logged without a message).
    bool dataSetHasOtherUsers(const std::string& folder = {});

    /// Backs a database file up with the services manager (ignoring limbo
    /// transactions, without garbage collection, non-transportable), over the
    /// network in the client/server kinds when the settings name a host. onLine
    /// receives the verbose output between reads (a window may serve its
    /// events there). Failures are reported ("TDM.BackupFDB"); false then.
    bool backupDatabase(const std::string& databaseFile, const std::string& backupFile,
                        const ServiceOutput& onLine = {});
    /// Restores a backup into a data set's database file (replacing it; page
    /// size 16384, 4096 buffers), then empties its OPINF table through the
    /// data-set connection, which is left as it was found (also after a
    /// failure: the restored file is never left attached). Failures are
    /// reported ("TDM.RestoreFDB"); false then.
    bool restoreDatabase(const std::string& backupFile, const std::string& databaseFile,
                         const ServiceOutput& onLine = {});

private:
    AppContext& context_;
    DatabaseConnections& connections_;
    const OperatorSession& session_;
    DbErrorReporter& reporter_;
    DataCheck dataCheck_;
};

} // namespace verda
