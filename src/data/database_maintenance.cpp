/*
 * Carries out maintenance on the accounting databases through DatabaseConnections. It covers
 * validation, backup and restore through the services manager, file operations answered by queries
 * on the system database, a count of other attachments, and the data check supplied from above.
 * Validation and restore first note whether the shared data-set connection was attached, and under
 * which name, so it can be attached again afterwards. Server file operations connect the system
 * database only for the query when it was not already connected. Most methods turn failures into a
 * return value rather than letting them propagate.
 */
#include "data/database_maintenance.h"

#include "common/ascii_case.h"
#include "common/text_number.h"
#include "data/data_folder_parts.h"
#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "db/engine_codes.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <exception>

namespace verda {

namespace {

constexpr const char* kFileManFile = "ztfileman.fdb";

} // namespace

DatabaseMaintenance::DatabaseMaintenance(AppContext& context, DatabaseConnections& connections,
                                         const OperatorSession& session, DbErrorReporter& reporter)
    : context_(context), connections_(connections), session_(session), reporter_(reporter) {}

bool DatabaseMaintenance::validateDatabase(int protocol, const std::string& host,
                                           const std::string& path) {
    // The open data set is detached first and its name kept, so the same file can be attached
    // again once validation is done.
    Attachment& dataSet = connections_.dataSetDatabase();
    const bool datWasConnected = dataSet.connected();
    const std::string datName = dataSet.databaseName();
    if (datWasConnected) {
        dataSet.detach();
    }
    try {
        ServiceTarget target;
        // Protocol 3 selects the local services manager with no host; any other value goes over
        // the network to host.
        target.protocol = protocol == 3 ? ServiceProtocol::Local : ServiceProtocol::Network;
        if (target.protocol != ServiceProtocol::Local) {
            target.host = host;
        }
        target.user = context_.connectionSettings.user;
        target.password = context_.connectionSettings.password;
        target.connectTimeoutSeconds = context_.connectionSettings.connectTimeoutSeconds;
        target.serverWaits = context_.serverWaits;
        target.answerTimeoutSeconds = context_.connectionSettings.readTimeoutSeconds;
        bool sound = true;
        {
            DatabaseService service(target);
            // Every non-blank output line of the validation counts as an error it found, so a
            // single such line makes the result false.
            service.validate(path, [&sound](const std::string& line) {
                if (!TrimBlanks(line).empty()) {
                    sound = false;
                }
            });
            // The service is detached inside its own block, before the data set is attached again.
            service.detach();
        }
        if (datWasConnected) {
            dataSet.attach(datName, connections_.connectParams());
        }
        return sound;
    } catch (const DbError& e) {
        // Only the engine's word that the file is damaged counts: a database
        // that is shut down, locked, not readable or writable for the engine,
        // missing or on a server out of reach could not be validated, which
        // says nothing about its pages.
        return !engine_code::IsDamageCode(e.statusCode());
    } catch (const std::exception&) {
        // Not validated (the services manager's answer could not be read).
        return true;
    }
}

DataListPosition DatabaseMaintenance::findDataListPosition(const std::string& folder) {
    DataListPosition position;
    if (TrimBlanks(folder).empty()) {
        return position;
    }
    // The local kind reads the position from the folder's own components without any database
    // access. StrToIntDef gives rowNo 0 when the part after the record number is not a number.
    if (context_.connectionSettings.kind == ConnectionKind::Local) {
        const DataFolderParts parts = SplitDataFolder(folder);
        position.rec = parts.rec;
        position.rowNo = StrToIntDef(parts.afterRec, 0);
        return position;
    }
    try {
        Transaction& tr = connections_.systemTransaction();
        // The folder is compared upper-cased against UPPER(PASNAME) within the settings' group.
        // When several rows match, the last REC fetched wins, and rowNo is not set in this kind.
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        Statement st(tr, "SELECT REC FROM DATALIST "
                         "WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)");
        st.setInt("GROUPID", context_.connectionSettings.groupNumber);
        st.setText("PASNAME", AsciiUpper(folder));
        st.open();
        while (st.fetch()) {
            position.rec = st.getInt("REC");
        }
        guard.commit();
    } catch (const std::exception&) {
        // Any failure gives an empty position rather than a partly filled one.
        return {};
    }
    return position;
}

bool DatabaseMaintenance::runDataCheck(const std::string& host, const std::string& folder,
                                       bool force, bool silent) {
    // The check runs only when forced or when the session's setting is 1. With no check set, the
    // data set is taken as sound.
    if (!force && session_.dataCorruptionCheck() != 1) {
        return true;
    }
    if (!dataCheck_) {
        return true;
    }
    return dataCheck_(host, folder, silent);
}

bool DatabaseMaintenance::serverFileOperation(const std::string& mode, const std::string& path1,
                                              const std::string& path2) {
    return queryServerFileOperation(mode, path1, path2).value_or(false);
}

std::optional<bool> DatabaseMaintenance::queryServerFileOperation(const std::string& mode,
                                                                  const std::string& path1,
                                                                  const std::string& path2) {
    // The mode is matched upper-cased, while the failure message quotes it as the caller gave it.
    const std::string m = AsciiUpper(mode);
    const bool fileMode = m == "FEXIST" || m == "FCOPY" || m == "FDEL";
    const bool folderMode = m == "DEXIST" || m == "MKDIR" || m == "RMDIR";
    if (!fileMode && !folderMode) {
        // An unknown mode gives false without asking the server.
        return false;
    }
    // A missing first path, or FCOPY without a target, also gives false without asking the server.
    if (path1.empty() || (m == "FCOPY" && path2.empty())) {
        return false;
    }
    const bool wasConnected = connections_.systemDatabase().connected();
    // A failed connect gives nullopt; connectSystemDatabase with its default flag has already
    // reported it.
    if (!wasConnected && !connections_.connectSystemDatabase()) {
        return std::nullopt;
    }
    const std::string message = "サーバーへのファイル操作(" + mode + ")に失敗しました。";
    using Answer = std::optional<bool>;
    const Answer result = ReportFailures(
        reporter_, error_log_tag::kServerFileOperation, message, Answer(), [&]() -> Answer {
            Transaction& tr = connections_.systemTransaction();
            TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
            // File modes pass both paths to FILEOPERATION; folder modes call DIRECTORYTEST with
            // the first path only.
            Statement st(tr, fileMode
                                 ? "SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)"
                                 : "SELECT WBOOL FROM DIRECTORYTEST(:MODE,:FILEPATH1)");
            st.setText("MODE", m);
            st.setText("FILEPATH1", path1);
            if (fileMode) {
                st.setText("FILEPATH2", path2);
            }
            st.open();
            // No row, or a WBOOL other than 1, counts as a "no".
            const bool answer = st.fetch() && st.getInt("WBOOL") == 1;
            st.close();
            guard.commit();
            return answer;
        });
    // A connection opened just for this query is dropped again once the query is done.
    if (!wasConnected) {
        connections_.systemDatabase().detach();
    }
    return result;
}

bool DatabaseMaintenance::connectFileManager(const std::string& host) {
    const ConnectionSettings& s = context_.connectionSettings;
    try {
        const std::string file = JoinPath(s.systemFolder, kFileManFile);
        // In the local kind the file is looked for on disk. Otherwise the server is asked, and a
        // failed question counts as a missing file.
        const bool exists = s.kind == ConnectionKind::Local ? FileExists(file)
                                                            : serverFileOperation("FExist", file);
        if (!exists) {
            return false;
        }
        Attachment& fileManager = connections_.fileManagerDatabase();
        // The existence check runs even when the file manager is already connected, so a missing
        // file gives false either way.
        if (fileManager.connected()) {
            return true;
        }
        fileManager.attach(DatabaseConnections::databaseName(s.kind,
                                                             connections_.resolvedHost(host),
                                                             s.systemFolder, kFileManFile),
                           connections_.connectParams());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DatabaseMaintenance::dataSetHasOtherUsers(const std::string& folder) {
    const ConnectionSettings& s = context_.connectionSettings;
    try {
        // A separate attachment of its own is used, so the count leaves the shared connections
        // untouched. CURRENT_CONNECTION then excludes only this probe.
        Attachment probe;
        probe.attach(DatabaseConnections::databaseName(s.kind, s.host,
                                                       connections_.resolvedFolder(folder),
                                                       connections_.dataSetFile()),
                     connections_.connectParams());
        Transaction tr(probe, TransactionKind::ReadCommitted);
        tr.start();
        // Our own data-set connection counts as another user as well: the
        // rebuild needs the file to itself.
        Statement st(tr, "SELECT COUNT(*) AS RECCNT FROM MON$ATTACHMENTS "
                         "WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND MON$SYSTEM_FLAG=0");
        st.open();
        // True when at least one non-system attachment other than the probe is found.
        const bool others = st.fetch() && st.getInt("RECCNT") > 0;
        st.close();
        tr.commit();
        return others;
    } catch (const DbError& e) {
        // Logged only: the caller decides what the person is told.
        reporter_.reportDbError(e, error_log_tag::kConnectionCount, "");
    } catch (const std::exception&) {
    }
    // Both failure paths end here with false; only a DbError is logged.
    return false;
}

bool DatabaseMaintenance::backupDatabase(const std::string& databaseFile,
                                         const std::string& backupFile,
                                         const ServiceOutput& onLine) {
    return ReportFailures(reporter_, error_log_tag::kBackup,
                          "データベースのバックアップに失敗しました。", false, [&] {
                              // The target comes from the settings, so the network is used only
                              // outside the local kind and only when a host is named.
                              DatabaseService service(connections_.serviceTarget());
                              service.backup(
                                  databaseFile, backupFile,
                                  onLine ? onLine : [](const std::string&) {});
                              service.detach();
                              return true;
                          });
}

bool DatabaseMaintenance::restoreDatabase(const std::string& backupFile,
                                          const std::string& databaseFile,
                                          const ServiceOutput& onLine) {
    Attachment& dataSet = connections_.dataSetDatabase();
    const bool datWasConnected = dataSet.connected();
    // The former name and connection state are taken before the restore, so the former data set
    // can be attached again afterwards.
    const std::string datName = dataSet.databaseName();
    bool attachedRestored = false;
    const bool restored = ReportFailures(
        reporter_, error_log_tag::kRestore, "データベースのリストアに失敗しました。", false, [&] {
            {
                DatabaseService service(connections_.serviceTarget());
                service.restore(
                    backupFile, databaseFile, onLine ? onLine : [](const std::string&) {});
                service.detach();
            }
            const ConnectionSettings& s = context_.connectionSettings;
            // The restored file's name is built by the same rule as databaseName, but from the
            // full file path instead of a folder and file.
            std::string name = ToNativePath(databaseFile);
            if (s.kind != ConnectionKind::Local && !s.host.empty()) {
                name = s.host + ":" + name;
            }
            // Attaching through the shared data-set attachment lets the OPINF deletion below run
            // in the shared data-set transaction.
            dataSet.attach(name, connections_.connectParams());
            attachedRestored = true;
            {
                Transaction& tr = connections_.dataSetTransaction();
                TransactionGuard guard(tr);
                Statement st(tr, "DELETE FROM OPINF");
                st.execute();
                guard.commit();
            }
            return true;
        });
    // The restored file is never left attached, also not after a failure: the
    // caller may have to put the former file back in its place.
    if (attachedRestored) {
        // attachedRestored is set only once the restored file was attached. If the restore itself
        // failed, the former connection was never replaced and is left alone here.
        dataSet.detach();
        if (datWasConnected) {
            try {
                dataSet.attach(datName, connections_.connectParams());
            } catch (const std::exception&) {
                // The former data set stays disconnected; its next use reports it.
            }
        }
    }
    return restored;
}

} // namespace verda
