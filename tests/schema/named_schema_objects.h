#pragma once

#include "schema/accounting_schema.h"

#include <string>
#include <vector>

namespace verda {

class Attachment;

namespace test {

using ColumnList = std::vector<std::string>;

/// A table and the columns of it that the programs name.
struct TableColumns {
    const char* table;
    ColumnList columns;
};

/// A column of KS_SISAN in table order with its type ("money", "longint",
/// "branch", "integer", "date", "ascii N", "sjis N") and the value a row
/// inserted with REC alone reads back ("null" for none).
struct RegisterColumn {
    const char* name;
    const char* type;
    const char* fresh;
};

/// Every column of the fixed-asset register, in table order.
const std::vector<RegisterColumn>& RegisterColumns();

/// Every table of the database and the columns of it that the programs name.
const std::vector<TableColumns>& NamedTables(AccountingDatabase kind);

/// Parameters of the stored procedures the programs call, as
/// "PROCEDURE.PARAMETER in" or "PROCEDURE.PARAMETER out".
const std::vector<std::string>& NamedProcedureParameters(AccountingDatabase kind);

/// What the attached database lacks of the named tables, columns and
/// procedure parameters: "TABLE", "TABLE.COLUMN" and the parameter texts
/// above, in list order. Empty when nothing is missing.
std::vector<std::string> MissingNamedObjects(Attachment& db, AccountingDatabase kind);

} // namespace test
} // namespace verda
