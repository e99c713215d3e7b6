#pragma once

#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <cstdint>
#include <optional>
#include <string>

namespace verda {

/// Reads data-set variables (ACCREG) one after another in the running
/// transaction of an operation, inserting each missing one with its default.
/// Its two statements are prepared on the first read that needs them and
/// executed again with new parameters for every further variable; it is made
/// for one operation and goes with it, before its transaction ends.
class DataSetVariableReader {
public:
    explicit DataSetVariableReader(Transaction& transaction);

    /// The variable's stored text; the default, inserted, when missing.
    /// Throws DataSetError for an unknown type word and DbError for database
    /// failures. The transaction must be active.
    std::string read(const std::string& group, const std::string& code, const std::string& typeWord,
                     const std::string& defaultValue);

private:
    Transaction& transaction_;
    std::optional<Statement> select_;
    std::optional<Statement> insert_;
};

/// The system common variables (SYSREG), the open data set's variables
/// (ACCREG) and the SYSTEMINI switches.
class SystemVariables {
public:
    SystemVariables(DatabaseConnections& connections, DbErrorReporter& reporter);

    /// A system common variable (SYSREG) of the code, inserted with the
    /// default when missing. Type words "文字", "論理", "日付", "整数", "金額".
    /// Returns the stored text; the default on failure (reported).
    std::string systemVariable(const std::string& name, const std::string& typeWord,
                               const std::string& defaultValue, std::int32_t code);
    /// A data-set variable (ACCREG) of the open data set, inserted with the
    /// default when missing. Throws DataSetError for an unknown type word and
    /// DbError for database failures (callers report them).
    std::string dataSetVariable(const std::string& group, const std::string& code,
                                const std::string& typeWord, const std::string& defaultValue);
    /// The reader of many data-set variables in one operation, on the data
    /// set's transaction (which the operation has started).
    DataSetVariableReader dataSetVariableReader();
    /// SYSTEMINI's RESERVE1 of a record; 0 when missing or on failure.
    std::int32_t systemIniValue(std::int32_t rec);

    /// SYSREG's text of a variable in a running transaction, inserted with
    /// the default when missing; failures propagate.
    static std::string readSystemVariable(Transaction& tr, const std::string& name,
                                          const std::string& typeWord,
                                          const std::string& defaultValue, std::int32_t code);

private:
    DatabaseConnections& connections_;
    DbErrorReporter& reporter_;
};

} // namespace verda
