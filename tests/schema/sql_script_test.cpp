/*
 * Tests the SQL script splitter and runner: SplitSqlScript cuts a script into statements at the
 * current terminator, and RunSqlScript executes them on an attached database and reports the first
 * statement that fails.
 */
#include "db/attachment.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "schema/sql_script.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(SqlScriptTest, SplitsAtTheCurrentTerminator) {
    struct Case {
        const char* script;
        std::vector<std::string> statements;
    };
    // Semicolons inside quotes, doubled quotes and comments do not split; SET TERM, in any case
    // and with a terminator of several characters, changes the terminator and yields no statement
    // itself; blank and comment-only pieces yield nothing.
    const Case cases[] = {
        {"CREATE TABLE A (X INTEGER);\nCREATE TABLE B (Y INTEGER);",
         {"CREATE TABLE A (X INTEGER)", "CREATE TABLE B (Y INTEGER)"}},
        {"INSERT INTO A VALUES ('a;b');  -- comment; here\n/* more; */ SELECT 1 FROM X",
         {"INSERT INTO A VALUES ('a;b')", "SELECT 1 FROM X"}},
        {"INSERT INTO A VALUES ('it''s;');", {"INSERT INTO A VALUES ('it''s;')"}},
        {"SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN X = 1; Y = 2; END^\nSET TERM ; ^\nCOMMIT;",
         {"CREATE PROCEDURE P AS BEGIN X = 1; Y = 2; END", "COMMIT"}},
        {"set  term !! ;\nEXECUTE BLOCK AS BEGIN END!!\nset term ;!!\nSELECT 2 FROM Y;",
         {"EXECUTE BLOCK AS BEGIN END", "SELECT 2 FROM Y"}},
        {"/* only a comment */\n;\n  ;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(SplitSqlScript(c.script), c.statements);
    }
}

TEST(SqlScriptTest, RunsEachStatementAndNamesTheOneThatFails) {
    test::TempFolder folder;
    Attachment db;
    db.create((folder / "script.fdb").string(), ConnectParams{"SYSDBA", "masterkey"});
    // The script mixes a COMMIT and a SET TERM block, and the query below checks that the table,
    // its Japanese text and the procedure all exist afterwards.
    RunSqlScript(db, "SET SQL DIALECT 3;\n"
                     "CREATE TABLE A (X INTEGER, T VARCHAR(10));\n"
                     "INSERT INTO A (X, T) VALUES (1, '元入金');\n"
                     "COMMIT;\n"
                     "SET TERM ^ ;\n"
                     "CREATE PROCEDURE P RETURNS (N INTEGER) AS BEGIN\n"
                     "  SELECT COUNT(*) FROM A INTO :N; SUSPEND;\n"
                     "END^\n"
                     "SET TERM ; ^\n");
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    Statement st(tr, "SELECT P.N, (SELECT T FROM A) AS T FROM P");
    st.execute();
    EXPECT_EQ(st.getInt("N"), 1);
    EXPECT_EQ(st.getText("T"), "元入金");
    tr.commit();

    try {
        RunSqlScript(db, "CREATE TABLE B (X INTEGER);\nCREATE TABLE A (X INTEGER);\n");
        FAIL() << "ran";
    } catch (const DbError& e) {
        // The failing statement is numbered from 1 and quoted by its start, here the second CREATE
        // TABLE A, which already exists.
        EXPECT_NE(std::string(e.what()).find("statement 2 (CREATE TABLE A"), std::string::npos)
            << e.what();
        EXPECT_NE(e.statusCode(), 0);
    }
    // Table B, created by statement 1, is still there after statement 2 fails.
    EXPECT_TRUE(db.tableExists("B"));
}

} // namespace
} // namespace verda
