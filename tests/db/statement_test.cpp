/*
 * Runs Statement against a fresh database holding a money domain, table T and two procedures.
 * SetUp commits this DDL and starts tr_ again, and TearDown rolls it back, so every test starts
 * with an empty T. The tests cover case-insensitive parameter and column names, exact money
 * values, conversions between numeric types, nulls, Shift-JIS text, engine errors, procedures and
 * moving a statement to another transaction.
 */
#include "db/attachment.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

// Members are declared in this order so tr_ can be built on db_. They are destroyed in reverse:
// the transaction first, then the attachment, then the folder.
class StatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_.create((folder_ / "test.fdb").string(), ConnectParams{"SYSDBA", "masterkey"});
        tr_.start();
        tr_.executeImmediate("CREATE DOMAIN CURRENCY AS NUMERIC(18,4)");
        tr_.executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(40), "
                             "AMOUNT CURRENCY, RATE DOUBLE PRECISION, DAYDATE DATE, "
                             "SMALLNUM NUMERIC(9,2), CODE VARCHAR(6) CHARACTER SET ASCII, "
                             "FIXED CHAR(4))");
        tr_.executeImmediate("CREATE PROCEDURE TWICE (X INTEGER) RETURNS (Y INTEGER, TXT "
                             "VARCHAR(10)) AS BEGIN Y = X * 2; TXT = 'ok'; END");
        tr_.executeImmediate("CREATE PROCEDURE UPTO (N INTEGER) RETURNS (I INTEGER) AS BEGIN "
                             "I = 1; WHILE (I <= N) DO BEGIN SUSPEND; I = I + 1; END END");
        // The DDL must be committed before later statements can use the domain, table and
        // procedures.
        tr_.commit();
        tr_.start();
    }

    // Ends the transaction that SetUp restarted, so no test's rows survive it.
    void TearDown() override { tr_.rollbackQuietly(); }

    test::TempFolder folder_;
    Attachment db_;
    Transaction tr_{db_, TransactionKind::ReadCommitted};
};

TEST_F(StatementTest, PreparedOnceExecutedManyTimesWithARepeatedName) {
    // :ID appears twice, so one setInt fills both the ID and the SMALLNUM positions.
    Statement insert(tr_, "INSERT INTO T (ID, NAME, SMALLNUM) VALUES (:ID, :NAME, :ID)");
    for (int id = 1; id <= 3; ++id) {
        insert.setInt("ID", id);
        insert.setText("NAME", "row " + std::to_string(id));
        insert.execute();
    }
    Statement select(tr_, "SELECT ID, NAME, SMALLNUM FROM T WHERE ID >= :FROMID AND "
                          "SMALLNUM >= :FROMID ORDER BY ID");
    // A lower-case name finds the upper-case :FROMID marker, and both of its positions take the
    // value 2.
    select.setInt("fromid", 2);
    select.open();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.getInt("id"), 2);
    EXPECT_EQ(select.getText("Name"), "row 2");
    // SMALLNUM holds 2 as NUMERIC(9,2), which reads back as exactly 2 yen.
    EXPECT_EQ(select.getMoney("SMALLNUM"), Money::fromYen(2));
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.getInt("ID"), 3);
    EXPECT_FALSE(select.fetch());
    // Once fetch has returned false, there is no current row.
    EXPECT_FALSE(select.hasRow());

    // Parameters keep their values; the statement opens again.
    select.open();
    int rows = 0;
    while (select.fetch()) {
        ++rows;
    }
    // The second open returns rows 2 and 3 again.
    EXPECT_EQ(rows, 2);
}

TEST_F(StatementTest, MoneyIsReadAndWrittenExactly) {
    // At 10000 units per yen, 1 unit is the smallest step and -5000 units is -0.5 yen; Money() is
    // zero.
    const Money values[] = {
        Money::fromUnits(123456789012345678), // 12345678901234.5678 yen
        Money::fromUnits(-123456789012345678),
        Money::fromUnits(1),
        Money::fromUnits(-5000),
        Money(),
    };
    Statement insert(tr_, "INSERT INTO T (ID, AMOUNT) VALUES (:ID, :AMOUNT)");
    Statement select(tr_, "SELECT AMOUNT, CAST(AMOUNT AS VARCHAR(30)) AS AMOUNTTEXT FROM T "
                          "WHERE ID=:ID");
    int id = 0;
    for (Money m : values) {
        SCOPED_TRACE(m.units());
        insert.setInt("ID", ++id);
        insert.setMoney("AMOUNT", m);
        insert.execute();
        select.setInt("ID", id);
        // Executing a SELECT positions it on its first row, so hasRow shows whether the ID was
        // found.
        select.execute();
        ASSERT_TRUE(select.hasRow());
        EXPECT_EQ(select.getMoney("AMOUNT"), m);
        // getText of a money column must match the engine's own cast to text, which includes its
        // four decimals.
        EXPECT_EQ(select.getText("AMOUNT"), select.getText("AMOUNTTEXT"));
    }
    // A literal in the SQL text reaches the same exact value.
    tr_.executeImmediate("INSERT INTO T (ID, AMOUNT) VALUES (99, 12345678901234.5678)");
    select.setInt("ID", 99);
    select.execute();
    EXPECT_EQ(select.getMoney("AMOUNT"), Money::fromUnits(123456789012345678));
    EXPECT_EQ(select.getText("AMOUNT"), "12345678901234.5678");
}

TEST_F(StatementTest, OtherNumericTypesConvertToMoneyIntegerAndDouble) {
    Statement insert(tr_, "INSERT INTO T (ID, SMALLNUM, RATE, AMOUNT) VALUES (1, :S, :R, :A)");
    // NUMERIC(9,2) keeps two decimals, so 12.345 is stored as 12.35, which is 123500 units.
    insert.setDouble("S", 12.345); // stored with two decimals: 12.35
    insert.setDouble("R", 0.2);
    insert.setMoney("A", Money::fromUnits(75'5000)); // 75.5
    insert.execute();
    Statement select(tr_, "SELECT SMALLNUM, RATE, AMOUNT FROM T");
    select.execute();
    ASSERT_TRUE(select.hasRow());
    EXPECT_EQ(select.getMoney("SMALLNUM"), Money::fromUnits(12'3500));
    // The double 0.2 read as money gives 2000 units, that is 0.2 yen.
    EXPECT_EQ(select.getMoney("RATE"), Money::fromUnits(2000));
    EXPECT_DOUBLE_EQ(select.getDouble("RATE"), 0.2);
    EXPECT_DOUBLE_EQ(select.getDouble("AMOUNT"), 75.5);
    EXPECT_EQ(select.getInt("AMOUNT"), 76); // half away from zero
    EXPECT_EQ(select.getText("SMALLNUM"), "12.35");
}

TEST_F(StatementTest, DatesAndNulls) {
    Statement insert(tr_, "INSERT INTO T (ID, DAYDATE) VALUES (:ID, :DAYDATE)");
    insert.setInt("ID", 1);
    insert.setDate("DAYDATE", Date::ymd(2024, 3, 31));
    insert.execute();
    insert.setInt("ID", 2);
    insert.setNull("DAYDATE");
    insert.execute();
    // After clearParams every parameter is unset, so ID 3 gets a NULL date, just like ID 2 with
    // its explicit setNull.
    insert.clearParams();
    insert.setInt("ID", 3);
    insert.execute();

    Statement select(tr_, "SELECT DAYDATE, NAME, AMOUNT, RATE, ID FROM T WHERE ID=:ID");
    select.setInt("ID", 1);
    select.execute();
    EXPECT_FALSE(select.isNull("DAYDATE"));
    EXPECT_EQ(select.getDate("DAYDATE"), Date::ymd(2024, 3, 31));
    // Dates read as text use slashes with zero-padded month and day.
    EXPECT_EQ(select.getText("DAYDATE"), "2024/03/31");
    for (int id : {2, 3}) {
        SCOPED_TRACE(id);
        select.setInt("ID", id);
        select.execute();
        ASSERT_TRUE(select.hasRow());
        EXPECT_TRUE(select.isNull("DAYDATE"));
        EXPECT_TRUE(select.getDate("DAYDATE").isNull());
        // NULL values read as defaults: a null Date with 0 days, empty text, zero Money and 0.0.
        EXPECT_EQ(select.getDate("DAYDATE").days(), 0);
        EXPECT_TRUE(select.isNull("NAME"));
        EXPECT_EQ(select.getText("NAME"), "");
        EXPECT_EQ(select.getMoney("AMOUNT"), Money());
        EXPECT_EQ(select.getDouble("RATE"), 0.0);
        EXPECT_FALSE(select.isNull("ID"));
    }
}

TEST_F(StatementTest, ShiftJisTextRoundTrip) {
    // Nine characters at two Shift-JIS bytes each give the 18 bytes checked below.
    const std::string name = "株式会社～テスト①";
    Statement insert(tr_, "INSERT INTO T (ID, NAME, FIXED) VALUES (1, :NAME, 'ab')");
    insert.setText("NAME", name);
    insert.execute();

    // The value arrives as Shift-JIS bytes (2 bytes per full-width character)
    // and a literal in the SQL text compares equal to it.
    Statement select(tr_, "SELECT NAME, OCTET_LENGTH(NAME) AS BYTES, FIXED, "
                          "(SELECT COUNT(*) FROM T WHERE NAME = '株式会社～テスト①') AS SAME "
                          "FROM T WHERE NAME = :NAME");
    select.setText("NAME", name);
    select.execute();
    ASSERT_TRUE(select.hasRow());
    EXPECT_EQ(select.getText("NAME"), name);
    EXPECT_EQ(select.getInt("BYTES"), 18);
    EXPECT_EQ(select.getInt("SAME"), 1);
    // CHAR(4) pads 'ab' with blanks in storage, and getText returns it without the padding.
    EXPECT_EQ(select.getText("FIXED"), "ab");
}

TEST_F(StatementTest, TextWithoutShiftJisFormIsRefused) {
    Statement insert(tr_, "INSERT INTO T (ID, NAME) VALUES (1, :NAME)");
    // setText throws as soon as the text is given, before any execute.
    EXPECT_THROW(insert.setText("NAME", "\xF0\x9F\x98\x80"), DbError); // an emoji
}

TEST_F(StatementTest, UnknownNamesAndReadsWithoutRowThrow) {
    Statement select(tr_, "SELECT ID FROM T WHERE ID=:ID");
    // Parameter names are matched without regard to case.
    EXPECT_TRUE(select.hasParam("id"));
    EXPECT_FALSE(select.hasParam("NAME"));
    EXPECT_THROW(select.setInt("NAME", 1), DbError);
    EXPECT_TRUE(select.hasColumn("Id"));
    EXPECT_FALSE(select.hasColumn("NAME"));
    select.setInt("ID", 1);
    select.execute();
    EXPECT_FALSE(select.hasRow());
    // Without a current row, reads throw for a known column and an unknown one alike.
    EXPECT_THROW(select.getInt("ID"), DbError);
    EXPECT_THROW(select.getInt("NAME"), DbError);
}

TEST_F(StatementTest, ColumnsReadByPositionGiveWhatTheNamesGive) {
    Statement insert(tr_, "INSERT INTO T (ID, NAME, AMOUNT) VALUES (:ID, :NAME, :AMOUNT)");
    insert.setInt("ID", 7);
    insert.setText("NAME", "資産");
    insert.setMoney("AMOUNT", Money::fromUnits(12345));
    insert.execute();
    Statement select(tr_, "SELECT NAME, AMOUNT, ID AS KEYNO, CAST(NULL AS DATE) AS NODATE FROM T");
    // Column positions are known right after prepare, before open, and aliases are found
    // regardless of case.
    const int name = select.columnIndex("name");
    const int amount = select.columnIndex("AMOUNT");
    const int key = select.columnIndex("KeyNo");
    const int noDate = select.columnIndex("NODATE");
    EXPECT_EQ(name, 0);
    EXPECT_EQ(key, 2);
    // ID is only selected under the alias KEYNO, so its own name is not a column here.
    EXPECT_THROW(select.columnIndex("ID"), DbError);
    select.open();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.getText(name), select.getText("NAME"));
    EXPECT_EQ(select.getMoney(amount), Money::fromUnits(12345));
    EXPECT_EQ(select.getInt(key), 7);
    EXPECT_EQ(select.getInt64(key), 7);
    EXPECT_DOUBLE_EQ(select.getDouble(amount), 1.2345);
    EXPECT_TRUE(select.isNull(noDate));
    EXPECT_TRUE(select.getDate(noDate).isNull());
    // Only positions 0 to 3 exist for these four columns.
    EXPECT_THROW(select.getInt(4), DbError);
    EXPECT_THROW(select.getInt(-1), DbError);
    EXPECT_FALSE(select.fetch());
    // Once fetch has returned false, reads by position throw too.
    EXPECT_THROW(select.getInt(key), DbError);
}

TEST_F(StatementTest, EngineErrorsCarryStatusAndSqlCode) {
    try {
        Statement bad(tr_, "SELECT NOSUCHCOLUMN FROM T");
        FAIL() << "prepared";
    } catch (const DbError& e) {
        EXPECT_EQ(e.statusCode(), 335544569); // dynamic SQL error
        // An unknown column gives SQL code -206.
        EXPECT_EQ(e.sqlCode(), -206);
        EXPECT_NE(std::string(e.what()).find("NOSUCHCOLUMN"), std::string::npos) << e.what();
    }
    Statement insert(tr_, "INSERT INTO T (ID) VALUES (:ID)");
    try {
        // A parameter that was never set goes in as NULL, and the NOT NULL violation gives SQL
        // code -625.
        insert.execute(); // ID is NULL
        FAIL() << "inserted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sqlCode(), -625);
    }
}

TEST_F(StatementTest, StoredProcedures) {
    Statement exec(tr_, "EXECUTE PROCEDURE TWICE(:X)");
    exec.setInt("X", 21);
    // EXECUTE PROCEDURE yields one output row, readable after execute without a fetch.
    exec.execute();
    ASSERT_TRUE(exec.hasRow());
    EXPECT_EQ(exec.getInt("Y"), 42);
    EXPECT_EQ(exec.getText("TXT"), "ok");

    // A selectable procedure returns one row per SUSPEND, read through open and fetch.
    Statement select(tr_, "SELECT I FROM UPTO(:N)");
    select.setInt("N", 3);
    select.open();
    std::vector<int> seen;
    while (select.fetch()) {
        seen.push_back(select.getInt("I"));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(StatementTest, ColumnsOfSelectStar) {
    Statement select(tr_, "SELECT * FROM T");
    // SELECT * gives the eight columns of T in table order.
    ASSERT_EQ(select.columnCount(), 8);
    EXPECT_EQ(select.columnName(0), "ID");
    EXPECT_EQ(select.columnName(7), "FIXED");
}

TEST_F(StatementTest, StatementMovesToAnotherTransaction) {
    Transaction other(db_, TransactionKind::Concurrency);
    Statement insert(tr_, "INSERT INTO T (ID) VALUES (:ID)");
    // The statement was prepared on tr_ and now runs in other; rolling back other discards the
    // insert, so tr_ counts no rows.
    insert.setTransaction(other);
    other.start();
    insert.setInt("ID", 5);
    insert.execute();
    other.rollback();
    Statement count(tr_, "SELECT COUNT(*) AS N FROM T");
    count.execute();
    EXPECT_EQ(count.getInt("N"), 0);
}

} // namespace
} // namespace verda
