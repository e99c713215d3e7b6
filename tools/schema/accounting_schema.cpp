/*
 * Maps each accounting database kind to its embedded schema script, creates a new database and
 * runs that script into it, and installs the server file procedures into an existing database.
 * Each call uses one Attachment of its own: created or attached first, scripted through
 * RunSqlScript, then detached.
 */
#include "schema/accounting_schema.h"

#include "db/attachment.h"
#include "db/db_error.h"
#include "schema/sql_script.h"

#include <filesystem>

namespace verda {

namespace schema_detail {
extern const char k_system_sql[];
extern const char k_dataset_sql[];
extern const char k_fileman_sql[];
extern const char k_server_file_operations_sql[];
} // namespace schema_detail

std::string_view AccountingSchemaScript(AccountingDatabase kind) {
    switch (kind) {
    case AccountingDatabase::System:
        return schema_detail::k_system_sql;
    case AccountingDatabase::DataSet:
        return schema_detail::k_dataset_sql;
    case AccountingDatabase::FileManager:
        return schema_detail::k_fileman_sql;
    }
    // Reached only for a value outside the enumerators; the empty script splits into no
    // statements, so the new database stays empty.
    return {};
}

void CreateAccountingDatabase(AccountingDatabase kind, const std::string& path,
                              const ConnectParams& params) {
    Attachment db;
    db.create(path, params, 16384);
    try {
        RunSqlScript(db, AccountingSchemaScript(kind));
    } catch (const DbError&) {
        // Leave no half-built database behind (a local file only; a server
        // path cannot be removed from here).
        db.detach();
        // The error_code overload keeps remove from throwing, so the DbError that is rethrown is
        // always the script's. Detaching first closes the file before it is removed.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
    db.detach();
}

void InstallServerFileOperations(const std::string& database, const ConnectParams& params) {
    Attachment db;
    db.attach(database, params);
    RunSqlScript(db, schema_detail::k_server_file_operations_sql);
    // A failure here leaves the database as far as it got: each statement before the failing one
    // has already committed in its own transaction.
    db.detach();
}

} // namespace verda
