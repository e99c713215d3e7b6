/*
 * Holds the program's connections to the system database, the open data set and the file manager,
 * each with its transactions. Every database name and connect parameter is derived from the
 * context's connection settings. The transactions are bound to their attachments in the
 * constructor, so each one follows whatever file its attachment is later attached to.
 * connectSystemDatabase and attachDataSet both build names through databaseName and parameters
 * through connectParams.
 */
#include "data/database_connections.h"

#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "platform/paths.h"

namespace verda {

// The three data-set transactions share one attachment and differ only in isolation kind. Members
// are initialised in declaration order, so each attachment exists before the transactions that
// refer to it.
DatabaseConnections::DatabaseConnections(AppContext& context, DbErrorReporter& reporter)
    : context_(context), reporter_(reporter),
      systemTransaction_(systemDatabase_, TransactionKind::ReadCommitted),
      dataSetTransaction_(dataSetDatabase_, TransactionKind::ReadCommitted),
      dataSetSnapshotTransaction_(dataSetDatabase_, TransactionKind::Concurrency),
      dataSetStableTransaction_(dataSetDatabase_, TransactionKind::Consistency),
      fileManagerTransaction_(fileManagerDatabase_, TransactionKind::ReadCommitted) {}

std::string DatabaseConnections::systemDatabaseFile() const {
    return context_.appInfo.zaimuDataDefFile;
}
std::string DatabaseConnections::dataSetFile() const {
    return context_.appInfo.zaimuDataFile;
}
std::string DatabaseConnections::dataInfoFile() const {
    // For example, "ztacc.fdb" becomes "ztacc.ini".
    return ChangeExtension(dataSetFile(), ".ini");
}

std::string DatabaseConnections::databaseName(ConnectionKind kind, std::string_view host,
                                              std::string_view folder, std::string_view file) {
    // The joined path is put into the platform's form before any host is prefixed. A server kind
    // with host "srv" yields "srv:" followed by that path. The local kind ignores the host
    // altogether.
    const std::string path = ToNativePath(JoinPath(folder, file));
    if (kind != ConnectionKind::Local && !host.empty()) {
        return std::string(host) + ":" + path;
    }
    return path;
}

// Built fresh on each call, so a change to the settings reaches the next connect.
ConnectParams DatabaseConnections::connectParams() const {
    ConnectParams params;
    params.user = context_.connectionSettings.user;
    params.password = context_.connectionSettings.password;
    params.charset = "SJIS_0208";
    params.dialect = 3;
    params.connectTimeoutSeconds = context_.connectionSettings.connectTimeoutSeconds;
    params.serverWaits = context_.serverWaits;
    params.answerTimeoutSeconds = context_.connectionSettings.readTimeoutSeconds;
    return params;
}

ServiceTarget DatabaseConnections::serviceTarget() const {
    const ConnectionSettings& s = context_.connectionSettings;
    ServiceTarget target;
    // Same rule as databaseName: a host counts only outside the local kind. Otherwise the target
    // keeps its default protocol and no host.
    if (s.kind != ConnectionKind::Local && !s.host.empty()) {
        target.protocol = ServiceProtocol::Network;
        target.host = s.host;
    }
    target.user = s.user;
    target.password = s.password;
    target.connectTimeoutSeconds = s.connectTimeoutSeconds;
    target.serverWaits = context_.serverWaits;
    target.answerTimeoutSeconds = s.readTimeoutSeconds;
    return target;
}

std::string DatabaseConnections::resolvedHost(const std::string& host) const {
    return host.empty() ? context_.connectionSettings.host : host;
}

std::string DatabaseConnections::resolvedFolder(const std::string& folder) const {
    return folder.empty() ? context_.currentDataSet.dataFolder : folder;
}

bool DatabaseConnections::connectSystemDatabase(const std::string& host, std::uint8_t reportFlag) {
    // An existing connection is kept as it is, even when host names a different server.
    if (systemDatabase_.connected()) {
        return true;
    }
    const ConnectionSettings& s = context_.connectionSettings;
    const std::string name =
        databaseName(s.kind, resolvedHost(host), s.systemFolder, systemDatabaseFile());
    // With any reportFlag other than 1, the attach error propagates to the caller instead of being
    // reported and turned into false.
    return ReportFailuresIf(reportFlag == 1, reporter_, error_log_tag::kSystemDatabaseConnect,
                            "システムデータベースの接続処理に失敗しました。", false, [&] {
                                systemDatabase_.attach(name, connectParams());
                                return true;
                            });
}

void DatabaseConnections::attachDataSet(const std::string& host, const std::string& folder) {
    const ConnectionSettings& s = context_.connectionSettings;
    // Unlike connectSystemDatabase, host and folder are used exactly as given: there is no
    // fallback to the settings or the current folder, and no check for an existing connection.
    dataSetDatabase_.attach(databaseName(s.kind, host, folder, dataSetFile()), connectParams());
}

} // namespace verda
