#pragma once

#include "db/connect_params.h"

#include <string>
#include <string_view>

namespace verda {

/// The accounting system's databases this system reads.
enum class AccountingDatabase {
    /// One per installation ("ztaccdef.fdb"): data lists, operators, settings,
    /// era table, LOGONUSERTEST, FILEOPERATION, DIRECTORYTEST.
    System,
    /// One per data folder ("ztacc.fdb"): ACCDEF1, masters, ACCREG, ACCVERSION,
    /// operator rights, KS_SISAN, GENKADIV.
    DataSet,
    /// "ztfileman.fdb" in the system folder.
    FileManager,
};

/// The schema script of a database (UTF-8, isql form with SET TERM).
std::string_view AccountingSchemaScript(AccountingDatabase kind);

/// Creates a new database file at `path` (default character set SJIS_0208,
/// dialect 3, page size 16384) and runs its schema script. The system database
/// comes with the era table filled, the data-set database with the method
/// names of GENKADIV; everything else is empty. Throws DbError, also when the
/// file exists.
void CreateAccountingDatabase(AccountingDatabase kind, const std::string& path,
                              const ConnectParams& params);

inline void CreateSystemDatabase(const std::string& path, const ConnectParams& params) {
    CreateAccountingDatabase(AccountingDatabase::System, path, params);
}

inline void CreateDataSetDatabase(const std::string& path, const ConnectParams& params) {
    CreateAccountingDatabase(AccountingDatabase::DataSet, path, params);
}

inline void CreateFileManagerDatabase(const std::string& path, const ConnectParams& params) {
    CreateAccountingDatabase(AccountingDatabase::FileManager, path, params);
}

/// Replaces FILEOPERATION and DIRECTORYTEST of the system database
/// `database` (a path on a server, "host/port:path") by the procedures of the
/// server's UDR module verda_udr, which copy, delete and test real files
/// below the server's data root. Throws DbError when the server does not
/// carry the module.
void InstallServerFileOperations(const std::string& database, const ConnectParams& params);

} // namespace verda
