/*
 * Tests Attachment, Transaction, Statement and TransactionGuard against real database files in a
 * temporary folder. The fixture creates a database holding table T through one Attachment, and
 * each test then attaches its own. countRows reads through a separate transaction. The tests cover
 * attach and detach, the dialect and character set of a created database, errors for missing
 * files, paths named in Japanese and metadata lookups. They also cover the parameters each
 * transaction kind sends, when a guard commits or rolls back, and what detach and a move do to
 * transactions and statements.
 */
#include "db/attachment.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

namespace verda {
namespace {

class AttachmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This Attachment is destroyed when SetUp ends, so each test attaches afresh to a database
        // already holding the empty table T.
        Attachment db;
        db.create(path_, params_);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        tr.executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(20))");
        tr.commit();
    }

    int countRows(Attachment& db) {
        Transaction tr(db, TransactionKind::ReadCommitted);
        // The transaction is not yet active, so the guard owns it and its commit ends it.
        TransactionGuard guard(tr);
        Statement st(tr, "SELECT COUNT(*) AS N FROM T");
        st.execute();
        int n = st.getInt("N");
        guard.commit();
        return n;
    }

    test::TempFolder folder_;
    std::string path_ = (folder_ / "test.fdb").string();
    ConnectParams params_{"SYSDBA", "masterkey"};
};

TEST_F(AttachmentTest, AttachesAndDetaches) {
    Attachment db;
    EXPECT_FALSE(db.connected());
    db.attach(path_, params_);
    EXPECT_TRUE(db.connected());
    EXPECT_EQ(db.databaseName(), path_);
    db.detach();
    EXPECT_FALSE(db.connected());
    // Detaching twice does not throw, and the attachment can attach again afterwards.
    db.detach();
    db.attach(path_, params_);
    EXPECT_TRUE(db.connected());
}

TEST_F(AttachmentTest, CreatedDatabaseHasDialect3AndShiftJisDefaultCharacterSet) {
    Attachment db;
    db.attach(path_, params_);
    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
    Statement st(tr, "SELECT M.MON$SQL_DIALECT AS DIALECT, TRIM(R.RDB$CHARACTER_SET_NAME) AS CS "
                     "FROM MON$DATABASE M CROSS JOIN RDB$DATABASE R");
    st.execute();
    ASSERT_TRUE(st.hasRow());
    EXPECT_EQ(st.getInt("DIALECT"), 3);
    // Both the database default and the attachment's own character set are checked.
    EXPECT_EQ(st.getText("CS"), "SJIS_0208");
    Statement cs(tr, "SELECT TRIM(C.RDB$CHARACTER_SET_NAME) AS CS FROM MON$ATTACHMENTS A "
                     "JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                     "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    cs.execute();
    ASSERT_TRUE(cs.hasRow());
    // The lower-case name finds the CS column, so column lookup ignores case.
    EXPECT_EQ(cs.getText("cs"), "SJIS_0208");
}

TEST_F(AttachmentTest, MissingFileGivesIoErrorStatus) {
    Attachment db;
    try {
        db.attach((folder_ / "missing.fdb").string(), params_);
        FAIL() << "attach succeeded";
    } catch (const DbError& e) {
        // DbError keeps the engine's status code, and its message names the file.
        EXPECT_EQ(e.statusCode(), 335544344);
        EXPECT_NE(std::string(e.what()).find("missing.fdb"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(db.connected());
}

// Folders named as a Japanese office names them: the database is created and
// opened under the very path given, and a message of the engine names the
// path readably.
TEST(AttachmentPathTest, FoldersNamedInJapanese) {
    test::TempFolder temp;
    const ConnectParams params{"SYSDBA", "masterkey"};
    // The names include ordinary and full-width spaces, half-width katakana and characters such as
    // ① and a full-width tilde.
    for (const char* name : {"経理 データ", "事務所　共有", "ｹｲﾘ ﾃﾞｰﾀ", "髙橋①～２０２５"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path folder = temp / name;
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "ztacc.fdb").string();
        {
            Attachment db;
            db.create(path, params);
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
        Attachment db;
        db.attach(path, params);
        EXPECT_TRUE(db.tableExists("RDB$DATABASE"));
        // The same object, now detached, is reused for the failing attach.
        db.detach();

        const std::string missing = (folder / "なし.fdb").string();
        try {
            db.attach(missing, params);
            ADD_FAILURE() << "attach succeeded";
        } catch (const DbError& e) {
            EXPECT_EQ(e.statusCode(), 335544344);
            EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
        }
    }
}

TEST_F(AttachmentTest, CreateRefusesAnExistingFile) {
    Attachment db;
    // SetUp has already created a file at path_.
    EXPECT_THROW(db.create(path_, params_), DbError);
}

TEST_F(AttachmentTest, DetectsTablesAndColumns) {
    Attachment db;
    db.attach(path_, params_);
    EXPECT_TRUE(db.tableExists("T"));
    // Table and column names match without regard to case.
    EXPECT_TRUE(db.tableExists("t"));
    EXPECT_FALSE(db.tableExists("T2"));
    EXPECT_TRUE(db.columnExists("T", "NAME"));
    EXPECT_TRUE(db.columnExists("t", "name"));
    EXPECT_FALSE(db.columnExists("T", "SDAI_HASUU3"));
    EXPECT_FALSE(db.columnExists("T2", "NAME"));
}

TEST_F(AttachmentTest, TransactionKindsSendTheirParameterSets) {
    struct Case {
        TransactionKind kind;
        int isolation;   // MON$ISOLATION_MODE: 0 consistency, 1 concurrency, 2 read committed rec
                         // version
        int lockTimeout; // MON$LOCK_TIMEOUT: -1 wait, 0 no wait
    };
    // Read committed and concurrency transactions do not wait for locks; consistency waits.
    const Case cases[] = {
        {TransactionKind::ReadCommitted, 2, 0},
        {TransactionKind::Concurrency, 1, 0},
        {TransactionKind::Consistency, 0, -1},
    };
    Attachment db;
    db.attach(path_, params_);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Transaction tr(db, c.kind);
        EXPECT_FALSE(tr.active());
        tr.start();
        EXPECT_TRUE(tr.active());
        Statement st(tr, "SELECT MON$ISOLATION_MODE AS ISO, MON$LOCK_TIMEOUT AS LT, "
                         "MON$READ_ONLY AS RO FROM MON$TRANSACTIONS "
                         "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
        st.execute();
        ASSERT_TRUE(st.hasRow());
        EXPECT_EQ(st.getInt("ISO"), c.isolation);
        EXPECT_EQ(st.getInt("LT"), c.lockTimeout);
        // Every kind starts read-write.
        EXPECT_EQ(st.getInt("RO"), 0);
        // The statement is closed before the commit that ends its transaction.
        st.close();
        tr.commit();
        EXPECT_FALSE(tr.active());
    }
}

TEST_F(AttachmentTest, GuardEndsOnlyTheTransactionItStarted) {
    Attachment db;
    db.attach(path_, params_);
    Transaction tr(db, TransactionKind::ReadCommitted);
    Statement insert(tr, "INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)");

    {
        TransactionGuard guard(tr);
        EXPECT_TRUE(guard.owns());
        insert.setInt("ID", 1);
        insert.execute();
        guard.commit();
    }
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(countRows(db), 1);

    // A failed write rolls back what the guard started.
    EXPECT_THROW(
        {
            TransactionGuard guard(tr);
            insert.setInt("ID", 2);
            insert.execute();
            throw std::runtime_error("failure after the write");
        },
        std::runtime_error);
    // Unwinding without a commit rolled back the row with ID 2, so the count stays 1.
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(countRows(db), 1);

    // An outer transaction is left alone: neither committed nor rolled back.
    tr.start();
    {
        TransactionGuard guard(tr);
        // tr was started outside, so this guard does not own it; neither its commit nor the
        // unwinding below ends tr.
        EXPECT_FALSE(guard.owns());
        insert.setInt("ID", 3);
        insert.execute();
        guard.commit();
    }
    EXPECT_THROW(
        {
            TransactionGuard guard(tr);
            throw std::runtime_error("failure inside the caller's transaction");
        },
        std::runtime_error);
    EXPECT_TRUE(tr.active());
    tr.commit();
    // The caller's commit stores IDs 1 and 3.
    EXPECT_EQ(countRows(db), 2);

    // A reading operation may ask its failure to commit.
    EXPECT_THROW(
        {
            TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
            insert.setInt("ID", 4);
            insert.execute();
            throw std::runtime_error("failure after the read");
        },
        std::runtime_error);
    // EndOnUnwind::Commit made the unwinding commit, so ID 4 is stored and the count is 3.
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(countRows(db), 3);
}

TEST_F(AttachmentTest, DetachRollsBackActiveTransactionsAndRetiresStatements) {
    Attachment db;
    db.attach(path_, params_);
    Transaction tr(db, TransactionKind::ReadCommitted);
    Statement insert(tr, "INSERT INTO T (ID) VALUES (:ID)");
    tr.start();
    insert.setInt("ID", 7);
    insert.execute();
    // Detaching while tr is active rolls it back, so row 7 is never stored.
    db.detach();
    EXPECT_FALSE(tr.active());

    db.attach(path_, params_);
    EXPECT_EQ(countRows(db), 0);
    tr.start();
    // A statement prepared before the detach cannot run after attaching again, even in a restarted
    // transaction.
    EXPECT_THROW(insert.execute(), DbError);
    tr.rollback();
}

TEST_F(AttachmentTest, MovedAttachmentKeepsItsTransactions) {
    Attachment first;
    first.attach(path_, params_);
    Transaction tr(first, TransactionKind::ReadCommitted);
    // The transaction made on first follows the attachment into second and still starts and
    // commits.
    Attachment second = std::move(first);
    tr.start();
    EXPECT_TRUE(tr.active());
    tr.commit();
    EXPECT_TRUE(second.connected());
}

} // namespace
} // namespace verda
