#include "db/attachment.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "schema/accounting_schema.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace verda {
namespace {

const ConnectParams kParams{"SYSDBA", "masterkey"};

using ColumnList = std::vector<std::string>;

struct TableColumns {
    const char* table;
    ColumnList columns;
};

ColumnList With(ColumnList base, std::initializer_list<std::string> more) {
    base.insert(base.end(), more);
    return base;
}

const ColumnList kDataListColumns = {
    "REC",       "GROUPID",    "PASNAME",    "ENTTEXT",    "SHOUGOU",  "NETDRIVE",  "DATATYPE",
    "CODETYPE",  "NENDO",      "KISHU",      "KIMATU",     "DATALOCK", "KYOYULOCK", "TANTOU",
    "VER_MAJOR", "VER_MINOR1", "VER_MINOR2", "VER_TEXT",   "GASSAN",   "DATACODE",  "DATA_STATUS",
    "YOBI1",     "YOBI2",      "YOBI3",      "UPDATE_LOCK"};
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
    for (const ColumnList& more :
         {Numbered("YAKUMEI", 1, 3), Numbered("OLD_TAX_RATE", 1, 5), Numbered("NEW_TAX_RATE", 1, 5),
          Numbered("CHG_DAYS", 1, 5), Numbered("GENKA_HWORD", 1, 6)}) {
        c.insert(c.end(), more.begin(), more.end());
    }
    return c;
}

// KS_SISAN in table order with its type ("money", "longint", "branch",
// "integer", "date", "ascii N", "sjis N"), whether it is NOT NULL, and the
// value a row inserted with REC alone reads back ("null" for none).
struct RegisterColumn {
    const char* name;
    const char* type;
    const char* fresh;
};

const RegisterColumn kRegisterColumns[] = {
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
         ColumnList c;
         for (const RegisterColumn& r : kRegisterColumns) {
             c.push_back(r.name);
         }
         return c;
     }()},
};

std::map<std::string, std::set<std::string>> ReadColumns(Attachment& db) {
    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
    Statement st(tr, "SELECT TRIM(RDB$RELATION_NAME) AS TABLENAME, TRIM(RDB$FIELD_NAME) AS "
                     "COLUMNNAME FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    std::map<std::string, std::set<std::string>> columns;
    st.open();
    while (st.fetch()) {
        columns[st.getText("TABLENAME")].insert(st.getText("COLUMNNAME"));
    }
    guard.commit();
    return columns;
}

void ExpectTables(Attachment& db, const std::vector<TableColumns>& tables) {
    std::map<std::string, std::set<std::string>> columns = ReadColumns(db);
    for (const TableColumns& t : tables) {
        SCOPED_TRACE(t.table);
        ASSERT_TRUE(columns.count(t.table)) << "table missing";
        EXPECT_TRUE(db.tableExists(t.table));
        for (const std::string& c : t.columns) {
            EXPECT_TRUE(columns[t.table].count(c)) << "column missing: " << c;
        }
    }
}

class AccountingSchemaTest : public ::testing::Test {
protected:
    test::TempFolder folder_;
};

TEST_F(AccountingSchemaTest, SystemDatabaseHasEveryNamedTableAndColumn) {
    std::string path = (folder_ / "ztaccdef.fdb").string();
    CreateSystemDatabase(path, kParams);
    Attachment db;
    db.attach(path, kParams);
    ExpectTables(db, kSystemTables);

    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
    Statement st(tr, "SELECT TRIM(P.RDB$PROCEDURE_NAME) AS PROC, TRIM(P.RDB$PARAMETER_NAME) AS "
                     "PARAM, P.RDB$PARAMETER_TYPE AS DIR FROM RDB$PROCEDURE_PARAMETERS P");
    std::set<std::string> params;
    st.open();
    while (st.fetch()) {
        params.insert(st.getText("PROC") + "." + st.getText("PARAM") +
                      (st.getInt("DIR") == 0 ? " in" : " out"));
    }
    const char* expected[] = {
        "LOGONUSERTEST.PCNAME in",     "LOGONUSERTEST.GROUPID in",   "LOGONUSERTEST.OPCODE in",
        "LOGONUSERTEST.APPVERSION in", "LOGONUSERTEST.PASWORD in",   "LOGONUSERTEST.NUM out",
        "LOGONUSERTEST.LOGINCODE out", "LOGONUSERTEST.JOBLEVEL out", "FILEOPERATION.MODE in",
        "FILEOPERATION.FILEPATH1 in",  "FILEOPERATION.FILEPATH2 in", "FILEOPERATION.WBOOL out",
        "DIRECTORYTEST.MODE in",       "DIRECTORYTEST.FILEPATH1 in", "DIRECTORYTEST.WBOOL out",
    };
    for (const char* p : expected) {
        EXPECT_TRUE(params.count(p)) << p;
    }

    // The era table is filled, newest first by YEAROFFSET.
    Statement eras(tr, "SELECT GNAME, GSIGN, STARTDATE FROM GENGO ORDER BY YEAROFFSET DESC");
    eras.open();
    ASSERT_TRUE(eras.fetch());
    EXPECT_EQ(eras.getText("GNAME"), "令和");
    ASSERT_TRUE(eras.fetch());
    EXPECT_EQ(eras.getText("GNAME"), "平成");
    EXPECT_EQ(eras.getText("GSIGN"), "H");
    EXPECT_EQ(eras.getDate("STARTDATE"), Date::ymd(1989, 1, 8));
}

TEST_F(AccountingSchemaTest, DataSetDatabaseHasEveryNamedTableAndColumn) {
    std::string path = (folder_ / "ztacc.fdb").string();
    CreateDataSetDatabase(path, kParams);
    Attachment db;
    db.attach(path, kParams);
    ExpectTables(db, kDataSetTables);

    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
    Statement name(tr, "SELECT GDNAM FROM GENKADIV WHERE CODE = 6");
    name.execute();
    ASSERT_TRUE(name.hasRow());
    EXPECT_EQ(name.getText("GDNAM"), "リース期間定額法");
}

TEST_F(AccountingSchemaTest, RegisterColumnsHaveTheirTypesOrderAndDefaults) {
    std::string path = (folder_ / "ztacc.fdb").string();
    CreateDataSetDatabase(path, kParams);
    Attachment db;
    db.attach(path, kParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);

    Statement meta(
        tr,
        "SELECT TRIM(RF.RDB$FIELD_NAME) AS NAME, TRIM(RF.RDB$FIELD_SOURCE) AS SRC, "
        "F.RDB$FIELD_TYPE AS FTYPE, F.RDB$FIELD_SCALE AS FSCALE, F.RDB$FIELD_PRECISION AS "
        "FPREC, F.RDB$CHARACTER_LENGTH AS CLEN, F.RDB$CHARACTER_SET_ID AS CSID, "
        "COALESCE(RF.RDB$NULL_FLAG, 0) AS NOTNULL "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = 'KS_SISAN' ORDER BY RF.RDB$FIELD_POSITION");
    meta.open();
    for (const RegisterColumn& c : kRegisterColumns) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(meta.fetch());
        EXPECT_EQ(meta.getText("NAME"), c.name);
        EXPECT_EQ(meta.getInt("NOTNULL"), std::string(c.name) == "REC" ? 1 : 0);
        std::string type = c.type;
        int fieldType = meta.getInt("FTYPE");
        if (type == "money") {
            EXPECT_EQ(meta.getText("SRC"), "CURRENCY");
            EXPECT_EQ(fieldType, 16); // 64-bit integer
            EXPECT_EQ(meta.getInt("FSCALE"), -4);
            EXPECT_EQ(meta.getInt("FPREC"), 18);
        } else if (type == "longint") {
            EXPECT_EQ(meta.getText("SRC"), "LONGINT");
            EXPECT_EQ(fieldType, 8);
        } else if (type == "branch") {
            EXPECT_EQ(meta.getText("SRC"), "AC_CODE");
        } else if (type == "integer") {
            EXPECT_EQ(fieldType, 8);
        } else if (type == "date") {
            EXPECT_EQ(fieldType, 12);
        } else {
            bool ascii = type.rfind("ascii ", 0) == 0;
            EXPECT_EQ(fieldType, 37); // VARCHAR
            EXPECT_EQ(meta.getInt("CLEN"), std::stoi(type.substr(type.find(' ') + 1)));
            EXPECT_EQ(meta.getInt("CSID"), ascii ? 2 : 5); // ASCII, SJIS_0208
        }
    }
    EXPECT_FALSE(meta.fetch());

    Statement insert(tr, "INSERT INTO KS_SISAN (REC) VALUES (1)");
    insert.execute();
    Statement row(tr, "SELECT * FROM KS_SISAN");
    row.execute();
    ASSERT_TRUE(row.hasRow());
    for (const RegisterColumn& c : kRegisterColumns) {
        SCOPED_TRACE(c.name);
        if (std::string(c.fresh) == "null") {
            EXPECT_TRUE(row.isNull(c.name));
            continue;
        }
        EXPECT_FALSE(row.isNull(c.name));
        EXPECT_EQ(row.getText(c.name), c.fresh);
    }
}

TEST_F(AccountingSchemaTest, RegisterKeepsAShiftJisNameAndAnExactRatio) {
    std::string path = (folder_ / "ztacc.fdb").string();
    CreateDataSetDatabase(path, kParams);
    Attachment db;
    db.attach(path, kParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
    Statement insert(tr, "INSERT INTO KS_SISAN (REC, MEISYOU, JIGYOUWARIAI_NEW, SYUTOKIN) "
                         "VALUES (:REC, :MEISYOU, :RATIO, :COST)");
    insert.setInt("REC", 7);
    insert.setText("MEISYOU", "株式会社～テスト①");
    insert.setMoney("RATIO", Money::fromUnits(755000)); // 75.5%
    insert.setMoney("COST", Money::fromUnits(123456789012345678));
    insert.execute();
    Statement select(tr, "SELECT MEISYOU, JIGYOUWARIAI_NEW AS JIGYOUWARIAI, SYUTOKIN FROM "
                         "KS_SISAN WHERE REC=:REC");
    select.setInt("REC", 7);
    select.execute();
    ASSERT_TRUE(select.hasRow());
    EXPECT_EQ(select.getText("MEISYOU"), "株式会社～テスト①");
    EXPECT_EQ(select.getMoney("JIGYOUWARIAI"), Money::fromUnits(755000));
    EXPECT_EQ(select.getMoney("SYUTOKIN"), Money::fromUnits(123456789012345678));
}

TEST_F(AccountingSchemaTest, OptionalColumnIsDetected) {
    std::string path = (folder_ / "ztacc.fdb").string();
    CreateDataSetDatabase(path, kParams);
    Attachment db;
    db.attach(path, kParams);
    EXPECT_TRUE(db.columnExists("ACCDEF1", "SDAI_HASUU3"));
    // An older data set lacks the column.
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    tr.executeImmediate("ALTER TABLE ACCDEF1 DROP SDAI_HASUU3");
    tr.commit();
    EXPECT_FALSE(db.columnExists("ACCDEF1", "SDAI_HASUU3"));
    EXPECT_TRUE(db.columnExists("ACCDEF1", "SDAI_HASUU2"));
}

TEST_F(AccountingSchemaTest, FileManagerDatabaseAndExistingFiles) {
    std::string path = (folder_ / "ztfileman.fdb").string();
    CreateFileManagerDatabase(path, kParams);
    Attachment db;
    db.attach(path, kParams);
    EXPECT_TRUE(db.connected());
    db.detach();
    EXPECT_THROW(CreateFileManagerDatabase(path, kParams), DbError);
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
} // namespace verda
