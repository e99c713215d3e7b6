#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "schema/accounting_schema.h"
#include "server_fixture.h"
#include "support/folder_snapshot.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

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
    constexpr auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(folder() / "ztacc.fdb", ownerOnly);
    fs::create_directories(folder() / "7");

    EXPECT_EQ(fileOperation("FEXIST", in("ztacc.fdb")), 1);
    EXPECT_EQ(fileOperation("FEXIST", in("missing.fdb")), 0);
    EXPECT_EQ(fileOperation("FCOPY", in("ztacc.fdb"), in("7/ztacc.fdb")), 1);
    EXPECT_EQ(ReadBytes(folder() / "7" / "ztacc.fdb"), std::string("books\0\x01\xff", 8));

    // A copy keeps the permissions of what it copies.
    EXPECT_EQ(fs::status(folder() / "7" / "ztacc.fdb").permissions(), ownerOnly);

    // A copy replaces the target and leaves no working file beside it.
    WriteBytes(folder() / "newer.fdb", "newer");
    fs::permissions(folder() / "newer.fdb", ownerOnly | fs::perms::group_read);
    EXPECT_EQ(fileOperation("fcopy", in("newer.fdb"), in("7/ztacc.fdb")), 1);
    EXPECT_EQ(ReadBytes(folder() / "7" / "ztacc.fdb"), "newer");
    EXPECT_EQ(fs::status(folder() / "7" / "ztacc.fdb").permissions(),
              ownerOnly | fs::perms::group_read);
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

// A folder beside the data root whose name begins with the root's name
// ("<root>2", "<root>-old"): outside, though its path text starts like the
// root's. Removed with its contents when the test ends.
class RootSibling {
public:
    RootSibling(const fs::path& root, const std::string& suffix) {
        std::string pattern = root.string() + suffix + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~RootSibling() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    RootSibling(const RootSibling&) = delete;
    RootSibling& operator=(const RootSibling&) = delete;

    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Paths that leave the data root get the error result and touch nothing
// outside: another folder, folders beside the root whose names begin with
// the root's, "..", links (one pointing out, one to a folder inside, and a
// chain that leads out and from there back in), a relative path.
TEST_F(ServerFileOperationsTest, RefusesEveryPathOutsideTheDataRoot) {
    test::TempFolder outside;
    const RootSibling sibling2(server().dataRoot, "2");
    const RootSibling siblingOld(server().dataRoot, "-old");
    for (const RootSibling* sibling : {&sibling2, &siblingOld}) {
        WriteBytes(*sibling / "x.fdb", "beside");
        fs::create_directories(*sibling / "empty");
    }
    // The test's files lie in a folder of their own, apart from the system
    // database, so that a snapshot shows every change.
    const fs::path area = folder() / "area";
    const auto at = [&](const std::string& name) { return (area / name).string(); };
    fs::create_directories(area);
    WriteBytes(outside / "secret.fdb", "outside");
    WriteBytes(area / "ztacc.fdb", "inside");
    fs::create_directories(area / "sub");
    fs::create_directories(area / "kept");
    fs::create_symlink(outside.path(), area / "away");
    fs::create_symlink(outside / "secret.fdb", area / "link.fdb");
    fs::create_symlink(area / "kept", area / "linkdir");
    fs::create_symlink(area, outside / "back");
    fs::create_symlink(area / "ztacc.fdb", outside / "back.fdb");
    const std::string up = at("sub/../ztacc.fdb");
    std::string upOut = area.string();
    for ([[maybe_unused]] const fs::path& part : area.relative_path()) {
        upOut += "/..";
    }
    upOut += (outside / "secret.fdb").string();
    const auto outsideBefore = test::FolderSnapshot(outside.path());
    const auto sibling2Before = test::FolderSnapshot(sibling2.path());
    const auto siblingOldBefore = test::FolderSnapshot(siblingOld.path());
    const auto insideBefore = test::FolderSnapshot(area);

    struct Case {
        const char* what;
        std::string mode;
        std::string path1;
        std::string path2;
    };
    const Case cases[] = {
        {"exists outside", "FEXIST", (outside / "secret.fdb").string(), ""},
        {"copy from outside", "FCOPY", (outside / "secret.fdb").string(), at("got.fdb")},
        {"copy to outside", "FCOPY", at("ztacc.fdb"), (outside / "put.fdb").string()},
        {"copy over a file outside", "FCOPY", at("ztacc.fdb"), (outside / "secret.fdb").string()},
        {"delete outside", "FDEL", (outside / "secret.fdb").string(), ""},
        {"exists beside the root", "FEXIST", sibling2 / "x.fdb", ""},
        {"copy from beside the root", "FCOPY", sibling2 / "x.fdb", at("got.fdb")},
        {"copy to beside the root", "FCOPY", at("ztacc.fdb"), siblingOld / "put.fdb"},
        {"copy over a file beside the root", "FCOPY", at("ztacc.fdb"), siblingOld / "x.fdb"},
        {"delete beside the root", "FDEL", siblingOld / "x.fdb", ""},
        {"dot-dot staying inside", "FEXIST", up, ""},
        {"dot-dot leaving", "FCOPY", upOut, at("got.fdb")},
        {"link to a file outside", "FEXIST", at("link.fdb"), ""},
        {"copy through a link", "FCOPY", at("link.fdb"), at("got.fdb")},
        {"delete through a link", "FDEL", at("link.fdb"), ""},
        {"copy into a linked folder", "FCOPY", at("ztacc.fdb"), at("away/put.fdb")},
        {"copy into a linked folder inside", "FCOPY", at("ztacc.fdb"), at("linkdir/put.fdb")},
        {"exists out and back in", "FEXIST", at("away/back/ztacc.fdb"), ""},
        {"copy from out and back in", "FCOPY", at("away/back/ztacc.fdb"), at("got.fdb")},
        {"copy over a link out there", "FCOPY", at("ztacc.fdb"), at("away/back.fdb")},
        {"delete a link out there", "FDEL", at("away/back.fdb"), ""},
        {"relative path", "FEXIST", "ztacc.fdb", ""},
        {"root itself", "FDEL", server().dataRoot.string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fileOperation(c.mode, c.path1, c.path2), 0);
    }
    const Case folders[] = {
        {"make outside", "MKDIR", (outside / "new").string(), ""},
        {"make through a link", "MKDIR", at("away/new"), ""},
        {"remove outside", "RMDIR", outside.path().string(), ""},
        {"exists outside", "DEXIST", outside.path().string(), ""},
        {"dot-dot", "DEXIST", at("sub/.."), ""},
        {"beside the root", "DEXIST", sibling2.path().string(), ""},
        {"make beside the root", "MKDIR", sibling2 / "new", ""},
        {"remove beside the root", "RMDIR", siblingOld / "empty", ""},
        {"remove a link to a folder inside", "RMDIR", at("linkdir"), ""},
        {"exists through a link inside", "DEXIST", at("linkdir"), ""},
        {"make through a link inside", "MKDIR", at("linkdir/new"), ""},
        {"exists out and back in", "DEXIST", at("away/back/sub"), ""},
        {"make out and back in", "MKDIR", at("away/back/new"), ""},
        {"remove out and back in", "RMDIR", at("away/back/sub"), ""},
    };
    for (const Case& c : folders) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(directoryTest(c.mode, c.path1), 0);
    }

    EXPECT_EQ(test::FolderSnapshot(outside.path()), outsideBefore);
    EXPECT_EQ(test::FolderSnapshot(sibling2.path()), sibling2Before);
    EXPECT_EQ(test::FolderSnapshot(siblingOld.path()), siblingOldBefore);
    EXPECT_EQ(test::FolderSnapshot(area), insideBefore);
}

// Japanese names with blanks are the normal case: every operation works on
// them inside the root (names with an ideographic space, an ASCII blank and
// half-width katakana), also with every character the program can send that
// the connection's SJIS_0208 reads otherwise than code page 932 or not at
// all: the symbols whose JIS forms differ (～ － ∥ ￢ ￠ ￡ ―), the NEC row
// 13 symbols (① ㈱ №), the IBM extension kanji (髙 﨑) and the user-defined
// area.
TEST_F(ServerFileOperationsTest, WorksOnJapaneseNamesWithBlanks) {
    WriteBytes(folder() / "元 データ.fdb", "books");
    const char* const names[] = {"山田商店",
                                 "山田\u3000商店",
                                 "Yamada Shoten 本店",
                                 "ﾃﾞｰﾀ 2025\u3000決算",
                                 "2024～2025 －∥￢ ￠￡―",
                                 "①㈱№ 髙橋 﨑",
                                 "外字\uE000\uE757"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string top = in(name);
        const std::string sub = top + "/データ 1";
        const std::string file = sub + "/台帳　ztacc.fdb";
        EXPECT_EQ(directoryTest("MKDIR", sub), 1);
        EXPECT_TRUE(fs::is_directory(fs::path(sub)));
        EXPECT_EQ(directoryTest("DEXIST", sub), 1);
        EXPECT_EQ(fileOperation("FCOPY", in("元 データ.fdb"), file), 1);
        EXPECT_EQ(ReadBytes(fs::path(file)), "books");
        EXPECT_EQ(fileOperation("FEXIST", file), 1);
        EXPECT_EQ(fileOperation("FCOPY", file, top + "/写し.fdb"), 1);
        EXPECT_EQ(ReadBytes(fs::path(top) / "写し.fdb"), "books");
        EXPECT_EQ(fileOperation("FDEL", file), 1);
        EXPECT_EQ(fileOperation("FEXIST", file), 0);
        EXPECT_EQ(fileOperation("FDEL", top + "/写し.fdb"), 1);
        EXPECT_EQ(directoryTest("RMDIR", sub), 1);
        EXPECT_EQ(directoryTest("RMDIR", top), 1);
        EXPECT_FALSE(fs::exists(fs::path(top)));
    }
}

// The full-width backslash ＼ is a character of a name. Read as SJIS_0208 it
// would be the backslash, which separates folders: the operations must act on
// "控え＼台帳.fdb", not on "控え/台帳.fdb" beside it.
TEST_F(ServerFileOperationsTest, AFullWidthBackslashIsNoFolderSeparator) {
    fs::create_directories(folder() / "控え");
    WriteBytes(folder() / "控え" / "台帳.fdb", "in the folder");
    WriteBytes(folder() / "控え＼台帳.fdb", "one name");
    EXPECT_EQ(fileOperation("FEXIST", in("控え＼なし.fdb")), 0);
    EXPECT_EQ(fileOperation("FCOPY", in("控え＼台帳.fdb"), in("写し.fdb")), 1);
    EXPECT_EQ(ReadBytes(folder() / "写し.fdb"), "one name");
    EXPECT_EQ(fileOperation("FDEL", in("控え＼台帳.fdb")), 1);
    EXPECT_FALSE(fs::exists(folder() / "控え＼台帳.fdb"));
    EXPECT_EQ(ReadBytes(folder() / "控え" / "台帳.fdb"), "in the folder");
    EXPECT_EQ(directoryTest("MKDIR", in("新＼控え")), 1);
    EXPECT_TRUE(fs::is_directory(folder() / "新＼控え"));
    EXPECT_FALSE(fs::exists(folder() / "新"));
}

} // namespace
} // namespace verda
