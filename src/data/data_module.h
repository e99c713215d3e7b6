#pragma once

#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_list_position.h"
#include "data/data_set_state.h"
#include "data/db_error_reporter.h"
#include "data/era_table.h"
#include "db/attachment.h"
#include "db/database_service.h"
#include "db/db_error.h"
#include "db/transaction.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace verda {

/// The operator's row of SYSDEF as far as this program uses it.
struct OperatorSettings {
    /// DATADIR: the data folder used last.
    std::string dataDir;
    /// RESERVE4; bit 10 (512) set shows dates in the Japanese era.
    std::int32_t reserve4 = 0;

    bool showsJapaneseEra() const { return (reserve4 & 512) != 0; }
};

/// The data module: every connection to the accounting system's databases,
/// their transactions, and the shared database operations. Created once by
/// the application; the rest of the program runs its own statements on the
/// connections and transactions exposed here but never opens one itself.
///
/// Operations report their own failures (ReportDbError for database errors,
/// ShowErrorDetail for others, with the tag "DataModule.<operation>") and return a
/// failure value. Each operation starts a transaction only when none is
/// active and ends only a transaction it started.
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

    // Connections and transactions.
    Attachment& systemDatabase() { return systemDatabase_; }
    Transaction& systemTransaction() { return systemTransaction_; }
    Attachment& dataSetDatabase() { return dataSetDatabase_; }
    Transaction& dataSetTransaction() { return dataSetTransaction_; }
    /// "concurrency", "nowait" on the data set.
    Transaction& dataSetSnapshotTransaction() { return dataSetSnapshotTransaction_; }
    /// "write", "consistency" on the data set.
    Transaction& dataSetStableTransaction() { return dataSetStableTransaction_; }
    Attachment& fileManagerDatabase() { return fileManagerDatabase_; }
    Transaction& fileManagerTransaction() { return fileManagerTransaction_; }

    AppContext& context() { return context_; }
    UserInteraction& ui() { return ui_; }

    /// The database name a connect operation uses: "host:folder/file" when
    /// the connection kind is not local and the host is not "127.0.0.1",
    /// else "folder/file".
    static std::string DatabaseName(std::uint8_t kind, std::string_view host,
                                    std::string_view folder, std::string_view file);

    /// Connects the system database (host empty: the settings' host). True at
    /// once when connected. reportFlag 1 reports failures and returns false;
    /// any other value lets the error propagate.
    bool connectSystemDatabase(const std::string& host = {}, std::uint8_t reportFlag = 1);
    /// Connects the file-manager database "ztfileman.fdb" of the system
    /// folder when that file exists. False on any failure, without a message.
    bool connectFileManager(const std::string& host = {});
    /// Connects a data set's database (empty host: the settings' host; empty
    /// folder: the current data folder), dropping the one connected before.
    /// markInUse writes STATUS 2 with the operator to the folder's state file
    /// (local kind). A database error other than an I/O error runs the data
    /// check silently.
    bool connectDataSet(const std::string& host, const std::string& folder, bool markInUse);
    /// Writes STATUS 1 (writeStatus, local kind), refreshes the data list
    /// entry (listUpdate) and disconnects the data set. Always true.
    bool disconnectDataSet(const std::string& folder, bool writeStatus, bool listUpdate);

    /// Fills the current data set's basic settings from the connected data
    /// set (ACCDEF1, system accounts, data-set variables, counts, newest
    /// version).
    bool readDataSetSettings();
    /// Whether the signed-on operator may use the open data set.
    bool operatorMayUseDataSet();
    /// The rights-check switch (SYSTEMINI record 20) is 1, the operator
    /// belongs to the office, or has authority level 9.
    bool IsPrivilegedOperator();
    /// "major.minor1.minor2" of ACCVERSION row REC=1; "0.0.0" without one or
    /// on error. Commits an active data-set transaction first.
    std::string readDataVersion();

    /// Reads the operator's SYSDEF row (inserting a default row when missing)
    /// and the system common variable "データ破損チェック区".
    bool readOperatorSettings();
    /// Writes the operator's SYSDEF row with the current data folder.
    void writeOperatorSettings();
    /// Removes the operator's sign-on record.
    void deleteSignOnRecord();
    /// Loads the era table; the built-in table when the database gives none.
    void readEraTable();

    /// A system common variable (SYSREG) of the code, inserted with the
    /// default when missing. Type words "文字", "論理", "日付", "整数", "金額".
    /// Returns the stored text; the default on failure.
    std::string systemVariable(const std::string& name, const std::string& typeWord,
                               const std::string& defaultValue, std::int32_t code);
    /// A data-set variable (ACCREG) of the open data set, inserted with the
    /// default when missing. Throws DataSetError for an unknown type word and
    /// DbError for database failures (callers report them).
    std::string dataSetVariable(const std::string& group, const std::string& code,
                                const std::string& typeWord, const std::string& defaultValue);

    /// Validates a database file with the services manager (protocol 0
    /// network, 3 local). True when sound; also true when the service answers
    /// with 335544325 or 335544344 (wrong parameters, I/O error: a data set
    /// in use or missing is not called damaged).
    bool ValidateDatabase(int protocol, const std::string& host, const std::string& path);

    /// The data list position of a data folder (local kind: from the
    /// folder's DATA/<REC>/<ROWNO> components; server kinds: from DATALIST).
    DataListPosition findDataListPosition(const std::string& folder);

    /// The data check: 1 at once unless force is 1 or DataCorruptionCheck is
    /// 1; otherwise the installed DataCheckHook (1 when none).
    std::int32_t RunDataCheck(const std::string& host, const std::string& folder,
                              std::uint8_t force, std::uint8_t silent);

    /// A file operation of the database server ("FEXIST", "FCOPY", "FDEL",
    /// "DEXIST", "MKDIR", "RMDIR"; case ignored). True when the server
    /// answers 1.
    bool ServerFileOperation(const std::string& mode, const std::string& path1,
                             const std::string& path2 = {});

    /// Whether users other than this program are attached to the data set's
    /// database in the folder (empty: the current folder). False on failure
    /// (logged without a message).
    bool dataSetHasOtherUsers(const std::string& folder = {});

    /// Backs a database file up with the services manager (ignoring limbo
    /// transactions, without garbage collection, non-transportable), over the
    /// network when the settings' host is set and not "127.0.0.1". onLine
    /// receives the verbose output between reads (a window may serve its
    /// events there). Failures are reported ("DataModule.backupDatabase"); false then.
    bool backupDatabase(const std::string& databaseFile, const std::string& backupFile,
                        const ServiceOutput& onLine = {});
    /// Restores a backup into a data set's database file (replacing it; page
    /// size 16384, 4096 buffers), then empties its OPINF table through the
    /// data-set connection, which is left as it was found. Failures are
    /// reported ("DataModule.restoreDatabase"); false then.
    bool restoreDatabase(const std::string& backupFile, const std::string& databaseFile,
                         const ServiceOutput& onLine = {});

    /// SYSTEMINI's RESERVE1 of a record; 0 when missing or on failure.
    std::int32_t systemIniValue(std::int32_t rec);

    /// Reports a database error (logs, then the fatal box or the message with
    /// details); silent once a fatal error was reported.
    void ReportDbError(const DbError& error, std::string_view tag, std::string_view message);
    void ShowErrorDetail(std::string_view message, std::string_view detail,
                         MessageKind kind = MessageKind::Error);
    /// The older report of the account-balance computations (FB_ERROR files).
    void ReportFbError(const DbError& error, std::string_view message);
    /// The facts the error logs record, taken from the context now.
    ErrorReportFacts errorReportFacts() const;

    /// The era table loaded by readEraTable (built-in until then).
    const EraTable& eras() const { return eraTable_; }
    /// The operator's SYSDEF row read by readOperatorSettings.
    const OperatorSettings& sysDef() const { return operatorSettings_; }
    OperatorSettings& sysDef() { return operatorSettings_; }
    /// "データ破損チェック区": 1 runs the data check after failed connections.
    std::int32_t dataCorruptionCheck() const { return dataCorruptionCheck_; }

    void setDataListUpdateHook(DataListUpdateHook hook) { dataListUpdate_ = std::move(hook); }

    /// File names of the system and data-set databases ("ztaccdef.fdb",
    /// "ztacc.fdb") from the application information.
    std::string systemDatabaseFile() const;
    std::string dataSetFile() const;
    /// "ztacc.ini": the data-set file name with the extension ".ini".
    std::string dataInfoFile() const;

private:
    ConnectParams connectParams() const;
    ServiceTarget serviceTarget() const;
    std::string resolvedHost(const std::string& host) const;
    std::string resolvedFolder(const std::string& folder) const;
    void attachDataSet(const std::string& host, const std::string& folder);

    AppContext& context_;
    UserInteraction& ui_;
    DbErrorReporter reporter_;

    Attachment systemDatabase_;
    Transaction systemTransaction_;
    Attachment dataSetDatabase_;
    Transaction dataSetTransaction_;
    Transaction dataSetSnapshotTransaction_;
    Transaction dataSetStableTransaction_;
    Attachment fileManagerDatabase_;
    Transaction fileManagerTransaction_;

    EraTable eraTable_ = EraTable::builtIn();
    OperatorSettings operatorSettings_;
    std::int32_t dataCorruptionCheck_ = 0;
    DataListUpdateHook dataListUpdate_;
};

} // namespace verda
