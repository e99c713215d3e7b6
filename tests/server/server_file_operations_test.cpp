#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "schema/accounting_schema.h"
#include "server_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace verda {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class ServerFileOperationsTest : public test::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const std::string database = server().databaseName(folder() / "ztaccdef.fdb");
        CreateSystemDatabase(database, params());
        InstallServerFileOperations(database, params());
        db_.attach(database, params());
    }

    int fileOperation(const std::string& mode, const std::string& path1,
                      const std::string& path2 = {}) {
        TransactionGuard guard(tr_);
        Statement st(tr_, "SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)");
        st.setText("MODE", mode);
        st.setText("FILEPATH1", path1);
        st.setText("FILEPATH2", path2);
        st.execute();
        const int result = st.hasRow() ? static_cast<int>(st.getInt("WBOOL")) : -1;
        guard.commit();
        return result;
    }

    int directoryTest(const std::string& mode, const std::string& path) {
        TransactionGuard guard(tr_);
        Statement st(tr_, "SELECT WBOOL FROM DIRECTORYTEST(:MODE,:FILEPATH1)");
        st.setText("MODE", mode);
        st.setText("FILEPATH1", path);
        st.execute();
        const int result = st.hasRow() ? static_cast<int>(st.getInt("WBOOL")) : -1;
        guard.commit();
        return result;
    }

    std::string in(const std::string& name) const { return (folder() / name).string(); }

    Attachment db_;
    Transaction tr_{db_, TransactionKind::ReadCommitted};
};

TEST_F(ServerFileOperationsTest, CopiesTestsAndDeletesRealFilesInsideTheDataRoot) {
    WriteBytes(folder() / "ztacc.fdb", std::string("books\0\x01\xff", 8));
    fs::create_directories(folder() / "7");

    EXPECT_EQ(fileOperation("FEXIST", in("ztacc.fdb")), 1);
    EXPECT_EQ(fileOperation("FEXIST", in("missing.fdb")), 0);
    EXPECT_EQ(fileOperation("FCOPY", in("ztacc.fdb"), in("7/ztacc.fdb")), 1);
    EXPECT_EQ(ReadBytes(folder() / "7" / "ztacc.fdb"), std::string("books\0\x01\xff", 8));

    // A copy replaces the target and leaves no working file beside it.
    WriteBytes(folder() / "newer.fdb", "newer");
    EXPECT_EQ(fileOperation("fcopy", in("newer.fdb"), in("7/ztacc.fdb")), 1);
    EXPECT_EQ(ReadBytes(folder() / "7" / "ztacc.fdb"), "newer");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder() / "7"), fs::directory_iterator()), 1);

    // Names in Japanese pass through the database's character set.
    EXPECT_EQ(fileOperation("FCOPY", in("ztacc.fdb"), in("山田商店.fdb")), 1);
    EXPECT_TRUE(fs::exists(folder() / "山田商店.fdb"));
    EXPECT_EQ(fileOperation("FEXIST", in("山田商店.fdb")), 1);

    EXPECT_EQ(fileOperation("FDEL", in("7/ztacc.fdb")), 1);
    EXPECT_FALSE(fs::exists(folder() / "7" / "ztacc.fdb"));
    EXPECT_EQ(fileOperation("FDEL", in("7/ztacc.fdb")), 0);

    // Failures: a missing source, a folder as a file, an unknown mode.
    EXPECT_EQ(fileOperation("FCOPY", in("missing.fdb"), in("x.fdb")), 0);
    EXPECT_FALSE(fs::exists(folder() / "x.fdb"));
    EXPECT_EQ(fileOperation("FDEL", in("7")), 0);
    EXPECT_EQ(fileOperation("FMOVE", in("ztacc.fdb"), in("x.fdb")), 0);
    EXPECT_EQ(fileOperation("FCOPY", in("ztacc.fdb"), ""), 0);

    EXPECT_EQ(directoryTest("DEXIST", in("7")), 1);
    EXPECT_EQ(directoryTest("MKDIR", in("8/1")), 1);
    EXPECT_TRUE(fs::is_directory(folder() / "8" / "1"));
    EXPECT_EQ(directoryTest("RMDIR", in("8/1")), 1);
    EXPECT_FALSE(fs::exists(folder() / "8" / "1"));
    EXPECT_EQ(directoryTest("RMDIR", in("7")), 1);
    EXPECT_EQ(directoryTest("DEXIST", in("7")), 0);
    EXPECT_EQ(directoryTest("RMDIR", server().dataRoot.string()), 0);
    EXPECT_TRUE(fs::is_directory(server().dataRoot));
}

// Paths that leave the data root get the error result and touch nothing
// outside: another folder, "..", a link inside the root pointing out, a
// relative path.
TEST_F(ServerFileOperationsTest, RefusesEveryPathOutsideTheDataRoot) {
    test::TempFolder outside;
    WriteBytes(outside / "secret.fdb", "outside");
    WriteBytes(folder() / "ztacc.fdb", "inside");
    fs::create_directories(folder() / "sub");
    fs::create_symlink(outside.path(), folder() / "away");
    fs::create_symlink(outside / "secret.fdb", folder() / "link.fdb");
    const std::string up = in("sub/../ztacc.fdb");
    std::string upOut = folder().string();
    for ([[maybe_unused]] const fs::path& part : folder().relative_path()) {
        upOut += "/..";
    }
    upOut += (outside / "secret.fdb").string();

    struct Case {
        const char* what;
        std::string mode;
        std::string path1;
        std::string path2;
    };
    const Case cases[] = {
        {"exists outside", "FEXIST", (outside / "secret.fdb").string(), ""},
        {"copy from outside", "FCOPY", (outside / "secret.fdb").string(), in("got.fdb")},
        {"copy to outside", "FCOPY", in("ztacc.fdb"), (outside / "put.fdb").string()},
        {"copy over a file outside", "FCOPY", in("ztacc.fdb"), (outside / "secret.fdb").string()},
        {"delete outside", "FDEL", (outside / "secret.fdb").string(), ""},
        {"dot-dot staying inside", "FEXIST", up, ""},
        {"dot-dot leaving", "FCOPY", upOut, in("got.fdb")},
        {"link to a file outside", "FEXIST", in("link.fdb"), ""},
        {"copy through a link", "FCOPY", in("link.fdb"), in("got.fdb")},
        {"delete through a link", "FDEL", in("link.fdb"), ""},
        {"copy into a linked folder", "FCOPY", in("ztacc.fdb"), in("away/put.fdb")},
        {"relative path", "FEXIST", "ztacc.fdb", ""},
        {"root itself", "FDEL", server().dataRoot.string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fileOperation(c.mode, c.path1, c.path2), 0);
    }
    const Case folders[] = {
        {"make outside", "MKDIR", (outside / "new").string(), ""},
        {"make through a link", "MKDIR", in("away/new"), ""},
        {"remove outside", "RMDIR", outside.path().string(), ""},
        {"exists outside", "DEXIST", outside.path().string(), ""},
        {"dot-dot", "DEXIST", in("sub/.."), ""},
    };
    for (const Case& c : folders) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(directoryTest(c.mode, c.path1), 0);
    }

    EXPECT_EQ(ReadBytes(outside / "secret.fdb"), "outside");
    EXPECT_FALSE(fs::exists(outside / "put.fdb"));
    EXPECT_FALSE(fs::exists(outside / "new"));
    EXPECT_FALSE(fs::exists(folder() / "got.fdb"));
    EXPECT_TRUE(fs::is_symlink(folder() / "link.fdb"));
    EXPECT_EQ(ReadBytes(folder() / "ztacc.fdb"), "inside");
}

} // namespace
} // namespace verda
