/*
 * Lists the tables, columns and stored procedure parameters that the accounting programs name in
 * the system and data-set databases, and checks an attached database against those lists. The
 * lists are namespace-scope constants built at static initialization, several derived from earlier
 * ones by appending columns. NamedTables and NamedProcedureParameters pick the list for a database
 * kind, and MissingNamedObjects reads the engine's catalog in one transaction and reports every
 * listed name it cannot find.
 */
#include "schema/named_schema_objects.h"

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"

#include <map>
#include <set>

namespace verda::test {
namespace {

// Takes base by value, so the caller's list stays unchanged, and appends the extra names after its
// existing columns.
ColumnList With(ColumnList base, std::initializer_list<std::string> more) {
    base.insert(base.end(), more);
    return base;
}

const ColumnList kDataListColumns = {
    "REC",       "GROUPID",    "PASNAME",    "ENTTEXT",    "SHOUGOU",  "NETDRIVE",  "DATATYPE",
    "CODETYPE",  "NENDO",      "KISHU",      "KIMATU",     "DATALOCK", "KYOYULOCK", "TANTOU",
    "VER_MAJOR", "VER_MINOR1", "VER_MINOR2", "VER_TEXT",   "GASSAN",   "DATACODE",  "DATA_STATUS",
    "YOBI1",     "YOBI2",      "YOBI3",      "UPDATE_LOCK"};
// These constants depend on ones defined above them in this file, which are constructed first;
// moving a definition after one that uses it would read a vector that is not yet constructed.
const ColumnList kChildDataListColumns = With(kDataListColumns, {"ROWNO"});

// Every table and column of the system database that the programs name.
const std::vector<TableColumns> kSystemTables = {
    {"DATALIST", kDataListColumns},
    {"DATALIST_EX", With(kDataListColumns, {"DATAPLACEREC"})},
    {"CHILD_DATALIST", kChildDataListColumns},
    {"SERVERDATALIST", With(kDataListColumns, {"DRIVELETTER"})},
    {"CHILD_SERVERDATALIST", With(kChildDataListColumns, {"DRIVELETTER"})},
    {"KENSAKUJYOKEN",
     {"OPCODE", "LISTTYPE", "JYOKENUSE", "DATATYPE", "CODETYPE", "DATACODE", "DATANAME", "TANTO",
      "DATAVER", "SEIHINNAME", "SORTCOL", "SORTTYPE"}},
    {"DATAPLACEMAN", {"REC", "ORDERKBN", "NAME", "PATH"}},
    {"OPERATOR",
     {"GROUPID", "OPCODE", "OPNAME", "JOBLEVEL", "JIMUSHO", "OKINIIRI", "MYNUMBER_ADM"}},
    {"LOGONUSERLIST", {"OPCODE"}},
    {"SYSDEF", {"OPCODE", "DATADIR", "RESERVE4"}},
    {"SYSREG", {"OPCODE", "SCODE", "STYPE", "STEXT"}},
    {"SYSTEMINI", {"RESERVE1"}},
    {"GENGO", {"GNAME", "GSIGN", "STARTDATE", "YEAROFFSET"}},
};

// Builds stem1..stemN inclusive; for example Numbered("YAKUMEI", 1, 3) gives YAKUMEI1, YAKUMEI2,
// YAKUMEI3, and from greater than to gives an empty list.
ColumnList Numbered(const std::string& stem, int from, int to) {
    ColumnList out;
    for (int i = from; i <= to; ++i) {
        out.push_back(stem + std::to_string(i));
    }
    return out;
}

ColumnList Accdef1Columns() {
    ColumnList c = {"REC",
                    "GROUPID",
                    "ENTTEXT",
                    "DATATYPE",
                    "CODETYPE",
                    "SHOUGOU",
                    "NENDO",
                    "KISHU",
                    "KIMATU",
                    "SIME",
                    "KAISINO",
                    "TAXDEFUH",
                    "TAXKANNI",
                    "TAXJIGYOU",
                    "SDAI_HASUU1",
                    "SDAI_HASUU2",
                    "SDAI_HASUU3",
                    "SERIAL",
                    "TANTOU",
                    "GYOUSHU",
                    "SCODE1",
                    "SCODE2",
                    "SKANA",
                    "POST",
                    "ADD1",
                    "ADD2",
                    "TEL",
                    "AO_ADD1",
                    "AO_ADD2",
                    "AO_KANA",
                    "AO_SIMEI",
                    "AO_GYOUSHU",
                    "AO_YAGO",
                    "AO_KANYU",
                    "AO_TEL",
                    "AO_SHOKUGYO1",
                    "AO_SHOKUGYO2",
                    "MAIL",
                    "ZZKISHU",
                    "ZKISHU",
                    "KAISI",
                    "GENGOU_FLG",
                    "GENGOU_HOSEI",
                    "GENGOU_NAME",
                    "KANSA_FIXDATE",
                    "KANSA_DATE",
                    "CALCU",
                    "TAXU_HASUU",
                    "TAXH_HASUU",
                    "GENKAPRINT",
                    "KANSA_LOCK",
                    "TEGATADICSW",
                    "KESSAN_KIKAN",
                    "CASHFLOW_KIKAN1",
                    "CASHFLOW_KIKAN2",
                    "CASHFLOWSW",
                    "CONVERT",
                    "SHOUHYOU",
                    "SITEN",
                    "BUMON",
                    "DATALOCK",
                    "FUMEI_KCODE",
                    "GENKA_USE",
                    "PASWORD",
                    "WEB_HOLDER",
                    "KURIKOSI1",
                    "KURIKOSI2"};
    // Appends 3 + 5 + 5 + 5 + 6 = 24 numbered columns after the named ones, each group in
    // ascending number.
    for (const ColumnList& more :
         {Numbered("YAKUMEI", 1, 3), Numbered("OLD_TAX_RATE", 1, 5), Numbered("NEW_TAX_RATE", 1, 5),
          Numbered("CHG_DAYS", 1, 5), Numbered("GENKA_HWORD", 1, 6)}) {
        c.insert(c.end(), more.begin(), more.end());
    }
    return c;
}

// Kept in table order and served by RegisterColumns(); the KS_SISAN column list below is taken
// from these names, so a column added here is also checked for existence.
const std::vector<RegisterColumn> kRegisterColumns = {
    {"REC", "integer", "1"},
    {"SCODE", "branch", "null"},
    {"KANRI", "ascii 10", ""},
    {"KCODE", "ascii 6", ""},
    {"HCODE", "ascii 6", " "},
    {"BCODE", "ascii 6", ""},
    {"MEISYOU", "sjis 20", ""},
    {"SURYO", "money", "null"},
    {"JYOKYO", "integer", "1"},
    {"GSKAHI", "integer", "0"},
    {"GSHOUHOU", "integer", "1"},
    {"GSSISANZEI", "integer", "0"},
    {"SYUTODATE", "date", "null"},
    {"SYUTOSWK", "integer", "0"},
    {"SIHAKCODE", "ascii 6", "null"},
    {"SIHAHCODE", "ascii 6", "null"},
    {"KOUNYUTAXCODE", "longint", "null"},
    {"KOUNYUKIN", "money", "null"},
    {"KOUNYUTAX", "money", "null"},
    {"KOUNYUTAXCALCU", "longint", "null"},
    {"ISINPKOUNYUTAX", "integer", "0"},
    {"SYUTOKIN", "money", "null"},
    {"ISINPSYUTOKIN", "integer", "0"},
    {"KISYUMISYOUKIN", "money", "null"},
    {"KISOKIN", "money", "null"},
    {"ISINPKISOKIN", "integer", "0"},
    {"TAIYOUYY", "integer", "null"},
    {"SYOURITU", "money", "null"},
    {"ISINPSYOURITU", "integer", "0"},
    {"JYOBAI", "integer", "0"},
    {"GENSYODATE", "date", "null"},
    {"GENSYOSWK", "integer", "0"},
    {"SYUNYUKCODE", "ascii 6", "null"},
    {"SYUNYUHCODE", "ascii 6", "null"},
    {"BAIKYAKUTAXCODE", "longint", "null"},
    {"BAIKYAKUKIN", "money", "null"},
    {"BAIKYAKUTAX", "money", "null"},
    {"BAIKYAKUTAXCALCU", "longint", "null"},
    {"ISINPBAIKYAKUTAX", "integer", "0"},
    {"SYOUKIKANSTR", "integer", "null"},
    {"SYOUKIKANEND", "integer", "null"},
    {"ISINPSYOUKIKAN", "integer", "0"},
    {"FUTUSYOUKIN", "money", "null"},
    {"ISINPFUTUSYOUKIN", "integer", "0"},
    {"WARISYOUKIN", "money", "null"},
    {"SYOUKINKEI", "money", "null"},
    {"MATUMISYOUKIN", "money", "null"},
    {"TEKIYO", "sjis 50", ""},
    {"TRANSKBN", "integer", "null"},
    {"KAITEISYUTOKUKAGAKU", "money", "0.0000"},
    {"KAITEISYUTOKUKAGAKU_INPUT", "money", "0.0000"},
    {"ISINPKAITEISYUTOKUKAGAKU", "integer", "0"},
    {"HANBAIHIWARIAI", "integer", "100"},
    {"JIGYOUWARIAI", "integer", "100"},
    {"ZANKAHOSYOUGAKU", "money", "0.0000"},
    {"DUMMY", "ascii 128", ""},
    {"JIGYOUWARIAI_NEW", "money", "100.0000"},
    {"TEIRITU250", "integer", "0"},
    {"TEIRITU200", "integer", "0"},
    {"TAIYONENSU200", "integer", "0"},
    {"SYUTOKUKAGAKUCHOSEI", "money", "0.0000"},
};

// HOJOMST and OPINF have empty column lists, so only the tables' presence is checked for them.
const std::vector<TableColumns> kDataSetTables = {
    {"ACCDEF1", Accdef1Columns()},
    {"ACCDEF2", {"KCODE", "KNAME"}},
    {"KAMOKUMST", {"KCODE", "USERCODE"}},
    {"HOJOMST", {}},
    {"ACCREG", {"AGROUP", "ACODE", "ATYPE", "ATEXT"}},
    {"BUMONMST", {"BCODE"}},
    {"SISETUMST", {"SCODE"}},
    {"ACCVERSION", {"REC", "MAJOR", "MINOR1", "MINOR2"}},
    {"OPDEFSISETU", {"OPCODE", "SCODE"}},
    {"OPLICENSE", {"OPCODE"}},
    {"OPINF", {}},
    {"GENKADIV", {"CODE", "GDNAM"}},
    {"KS_SISAN",
     [] {
         // Runs once during static initialization, after kRegisterColumns is built, and copies
         // just the names.
         ColumnList c;
         for (const RegisterColumn& r : kRegisterColumns) {
             c.push_back(r.name);
         }
         return c;
     }()},
};

const std::vector<std::string> kSystemProcedureParameters = {
    "LOGONUSERTEST.PCNAME in",     "LOGONUSERTEST.GROUPID in",   "LOGONUSERTEST.OPCODE in",
    "LOGONUSERTEST.APPVERSION in", "LOGONUSERTEST.PASWORD in",   "LOGONUSERTEST.NUM out",
    "LOGONUSERTEST.LOGINCODE out", "LOGONUSERTEST.JOBLEVEL out", "FILEOPERATION.MODE in",
    "FILEOPERATION.FILEPATH1 in",  "FILEOPERATION.FILEPATH2 in", "FILEOPERATION.WBOOL out",
    "DIRECTORYTEST.MODE in",       "DIRECTORYTEST.FILEPATH1 in", "DIRECTORYTEST.WBOOL out",
};

// Empty lists returned for kinds that name no tables or parameters; they live at namespace scope
// so the functions can return references.
const std::vector<TableColumns> kNoTables;
const std::vector<std::string> kNoParameters;

} // namespace

const std::vector<RegisterColumn>& RegisterColumns() {
    return kRegisterColumns;
}

// Returns a reference to a static list; callers may keep it for the program's lifetime.
const std::vector<TableColumns>& NamedTables(AccountingDatabase kind) {
    switch (kind) {
    case AccountingDatabase::System:
        return kSystemTables;
    case AccountingDatabase::DataSet:
        return kDataSetTables;
    case AccountingDatabase::FileManager:
        return kNoTables;
    }
    // Reached only for an enum value outside the three cases, which then gets an empty list.
    return kNoTables;
}

const std::vector<std::string>& NamedProcedureParameters(AccountingDatabase kind) {
    // Only the system database has named procedure parameters; every other kind gets the empty
    // list.
    return kind == AccountingDatabase::System ? kSystemProcedureParameters : kNoParameters;
}

// Reads all user columns and all procedure parameters first, commits, and then compares against
// the lists; the result holds missing tables and columns in list order, followed by missing
// parameters.
std::vector<std::string> MissingNamedObjects(Attachment& db, AccountingDatabase kind) {
    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
    std::map<std::string, std::set<std::string>> columns;
    // Catalog names are fixed-width and padded with blanks, so TRIM is needed for them to match
    // the listed names; COALESCE counts a NULL system flag as a user table.
    Statement fields(tr,
                     "SELECT TRIM(RDB$RELATION_NAME) AS TABLENAME, TRIM(RDB$FIELD_NAME) AS "
                     "COLUMNNAME FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    fields.open();
    while (fields.fetch()) {
        columns[fields.getText("TABLENAME")].insert(fields.getText("COLUMNNAME"));
    }
    std::set<std::string> parameters;
    Statement params(tr, "SELECT TRIM(RDB$PROCEDURE_NAME) AS PROC, TRIM(RDB$PARAMETER_NAME) AS "
                         "PARAM, RDB$PARAMETER_TYPE AS DIR FROM RDB$PROCEDURE_PARAMETERS");
    params.open();
    while (params.fetch()) {
        // A parameter type of 0 is written " in" and any other value " out", matching the form of
        // kSystemProcedureParameters.
        parameters.insert(params.getText("PROC") + "." + params.getText("PARAM") +
                          (params.getInt("DIR") == 0 ? " in" : " out"));
    }
    guard.commit();

    std::vector<std::string> missing;
    for (const TableColumns& t : NamedTables(kind)) {
        auto table = columns.find(t.table);
        // A missing table is reported once by name alone, and its listed columns are not reported
        // separately.
        if (table == columns.end()) {
            missing.push_back(t.table);
            continue;
        }
        for (const std::string& c : t.columns) {
            if (!table->second.count(c)) {
                missing.push_back(std::string(t.table) + "." + c);
            }
        }
    }
    for (const std::string& p : NamedProcedureParameters(kind)) {
        if (!parameters.count(p)) {
            missing.push_back(p);
        }
    }
    return missing;
}

} // namespace verda::test
