#pragma once

#include "data/app_context.h"
#include "data/db_error_reporter.h"
#include "db/attachment.h"
#include "db/connect_params.h"
#include "db/database_service.h"
#include "db/transaction.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace verda {

/// The connections to the accounting system's databases (the system
/// database, the open data set and the file manager) with their transactions.
/// The rest of the program runs its own statements on them but never opens a
/// connection itself.
class DatabaseConnections {
public:
    DatabaseConnections(AppContext& context, DbErrorReporter& reporter);
    DatabaseConnections(const DatabaseConnections&) = delete;
    DatabaseConnections& operator=(const DatabaseConnections&) = delete;

    Attachment& systemDatabase() { return systemDatabase_; }
    Transaction& systemTransaction() { return systemTransaction_; }
    Attachment& dataSetDatabase() { return dataSetDatabase_; }
    const Attachment& dataSetDatabase() const { return dataSetDatabase_; }
    Transaction& dataSetTransaction() { return dataSetTransaction_; }
    /// "concurrency", "nowait" on the data set.
    Transaction& dataSetSnapshotTransaction() { return dataSetSnapshotTransaction_; }
    /// "write", "consistency" on the data set.
    Transaction& dataSetStableTransaction() { return dataSetStableTransaction_; }
    Attachment& fileManagerDatabase() { return fileManagerDatabase_; }
    Transaction& fileManagerTransaction() { return fileManagerTransaction_; }

    /// The database name a connect operation uses: "host:folder/file" when
    /// the connection kind is not local and a host is named (the loopback
    /// address too: a plain path would open the file with the embedded
    /// engine, past the server), else "folder/file".
    static std::string databaseName(ConnectionKind kind, std::string_view host,
                                    std::string_view folder, std::string_view file);

    /// Connects the system database (host empty: the settings' host). True at
    /// once when connected. reportFlag 1 reports failures and returns false;
    /// any other value lets the error propagate.
    bool connectSystemDatabase(const std::string& host = {}, std::uint8_t reportFlag = 1);
    /// Attaches the data-set database of the folder on the host (no checks,
    /// failures propagate).
    void attachDataSet(const std::string& host, const std::string& folder);

    /// File names of the system and data-set databases ("ztaccdef.fdb",
    /// "ztacc.fdb") from the application information.
    std::string systemDatabaseFile() const;
    std::string dataSetFile() const;
    /// "ztacc.ini": the data-set file name with the extension ".ini".
    std::string dataInfoFile() const;

    /// User, password, "SJIS_0208" and dialect 3 from the connection
    /// settings, with the connect wait, the read timeout and the context's
    /// watch of the server waits.
    ConnectParams connectParams() const;
    /// The services manager of the settings' host in the client/server
    /// kinds (the loopback address too), with the same waits; local without
    /// a host.
    ServiceTarget serviceTarget() const;
    /// host, or the settings' host when empty.
    std::string resolvedHost(const std::string& host) const;
    /// folder, or the current data folder when empty.
    std::string resolvedFolder(const std::string& folder) const;

private:
    AppContext& context_;
    DbErrorReporter& reporter_;

    Attachment systemDatabase_;
    Transaction systemTransaction_;
    Attachment dataSetDatabase_;
    Transaction dataSetTransaction_;
    Transaction dataSetSnapshotTransaction_;
    Transaction dataSetStableTransaction_;
    Attachment fileManagerDatabase_;
    Transaction fileManagerTransaction_;
};

} // namespace verda
