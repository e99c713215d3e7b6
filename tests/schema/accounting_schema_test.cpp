/*
 * Creates each accounting database file in a temporary folder with the schema builders. Each file
 * is attached with fixed credentials and checked against the named-object lists. Most tests start
 * a read-committed transaction under a guard before running statements. The register test walks
 * the RDB$ system tables to compare column order, types, character sets and fresh-row defaults
 * with the RegisterColumns list.
 */
#include "db/attachment.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "schema/accounting_schema.h"
#include "schema/named_schema_objects.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace verda {
namespace {

// These credentials are used for every create and attach in this file.
const ConnectParams kParams{"SYSDBA", "masterkey"};

using test::MissingNamedObjects;
using test::NamedTables;
using test::RegisterColumn;
using test::RegisterColumns;
using ::testing::IsEmpty;

class AccountingSchemaTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test gets its own folder and database
    // file.
    test::TempFolder folder_;
};

TEST_F(AccountingSchemaTest, SystemDatabaseHasEveryNamedTableAndColumn) {
    std::string path = (folder_ / "ztaccdef.fdb").string();
    CreateSystemDatabase(path, kParams);
    Attachment db;
    db.attach(path, kParams);
    // An empty result means every table and column on the named list is present.
    EXPECT_THAT(MissingNamedObjects(db, AccountingDatabase::System), IsEmpty());
    for (const test::TableColumns& t : NamedTables(AccountingDatabase::System)) {
        EXPECT_TRUE(db.tableExists(t.table)) << t.table;
    }

    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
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
    EXPECT_THAT(MissingNamedObjects(db, AccountingDatabase::DataSet), IsEmpty());
    for (const test::TableColumns& t : NamedTables(AccountingDatabase::DataSet)) {
        EXPECT_TRUE(db.tableExists(t.table)) << t.table;
    }

    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
    // A single-row lookup: execute with hasRow reads the row, where the era query used open and
    // fetch to walk the rows.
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

    // Joins each KS_SISAN column to its domain in RDB$FIELDS, ordered by position, so the rows
    // line up one for one with RegisterColumns. TRIM strips the blank padding of system-table
    // names.
    Statement meta(
        tr,
        "SELECT TRIM(RF.RDB$FIELD_NAME) AS NAME, TRIM(RF.RDB$FIELD_SOURCE) AS SRC, "
        "F.RDB$FIELD_TYPE AS FTYPE, F.RDB$FIELD_SCALE AS FSCALE, F.RDB$FIELD_PRECISION AS "
        "FPREC, F.RDB$CHARACTER_LENGTH AS CLEN, F.RDB$CHARACTER_SET_ID AS CSID, "
        "COALESCE(RF.RDB$NULL_FLAG, 0) AS NOTNULL "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = 'KS_SISAN' ORDER BY RF.RDB$FIELD_POSITION");
    meta.open();
    for (const RegisterColumn& c : RegisterColumns()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(meta.fetch());
        EXPECT_EQ(meta.getText("NAME"), c.name);
        // Only REC is declared NOT NULL. COALESCE turns an absent null flag into 0.
        EXPECT_EQ(meta.getInt("NOTNULL"), std::string(c.name) == "REC" ? 1 : 0);
        std::string type = c.type;
        int fieldType = meta.getInt("FTYPE");
        // Money columns use the CURRENCY domain: a 64-bit integer with scale -4 and precision 18.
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
            // Any other type is a text spec with a character length after its first space. A spec
            // starting with "ascii " expects character set 2, and any other expects 5.
            bool ascii = type.rfind("ascii ", 0) == 0;
            EXPECT_EQ(fieldType, 37); // VARCHAR
            EXPECT_EQ(meta.getInt("CLEN"), std::stoi(type.substr(type.find(' ') + 1)));
            EXPECT_EQ(meta.getInt("CSID"), ascii ? 2 : 5); // ASCII, SJIS_0208
        }
    }
    // No extra columns: the table holds exactly the columns on the list.
    EXPECT_FALSE(meta.fetch());

    // Only REC is set, so every other column shows its default.
    Statement insert(tr, "INSERT INTO KS_SISAN (REC) VALUES (1)");
    insert.execute();
    Statement row(tr, "SELECT * FROM KS_SISAN");
    row.execute();
    ASSERT_TRUE(row.hasRow());
    for (const RegisterColumn& c : RegisterColumns()) {
        SCOPED_TRACE(c.name);
        // The word null in fresh stands for no value; any other text is the expected default in
        // text form.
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
    // Kanji, a full-width wave dash and a circled digit must all come back unchanged.
    insert.setText("MEISYOU", "株式会社～テスト①");
    // With scale -4, 755000 units read as 75.5, kept exactly as an integer.
    insert.setMoney("RATIO", Money::fromUnits(755000)); // 75.5%
    // An 18-digit unit count, the column's full precision, must survive unchanged.
    insert.setMoney("COST", Money::fromUnits(123456789012345678));
    insert.execute();
    // The alias JIGYOUWARIAI is the name getMoney reads below.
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
    // The drop is committed before columnExists is asked again, so the check sees the changed
    // schema.
    tr.executeImmediate("ALTER TABLE ACCDEF1 DROP SDAI_HASUU3");
    tr.commit();
    EXPECT_FALSE(db.columnExists("ACCDEF1", "SDAI_HASUU3"));
    EXPECT_TRUE(db.columnExists("ACCDEF1", "SDAI_HASUU2"));
    // Exactly one missing object, reported as TABLE.COLUMN.
    EXPECT_THAT(MissingNamedObjects(db, AccountingDatabase::DataSet),
                ::testing::ElementsAre("ACCDEF1.SDAI_HASUU3"));
}

TEST_F(AccountingSchemaTest, FileManagerDatabaseAndExistingFiles) {
    std::string path = (folder_ / "ztfileman.fdb").string();
    CreateFileManagerDatabase(path, kParams);
    Attachment db;
    db.attach(path, kParams);
    EXPECT_TRUE(db.connected());
    db.detach();
    // Creating the database over an existing file throws DbError and leaves the file in place.
    EXPECT_THROW(CreateFileManagerDatabase(path, kParams), DbError);
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
} // namespace verda
