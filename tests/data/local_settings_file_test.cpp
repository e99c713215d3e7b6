/*
 * Exercises LocalSettingsFile, which reads and writes one settings file for a ConnectionSettings
 * object it shares with the caller. readSettings fills the settings from one connection kind's
 * section, and readLastKind and storeLastKind keep the CONNECT number in [APPLICATION].
 * writeSettings stores either a whole default file or the current kind's section.
 * acceptServerDialog checks dialog input before taking and writing it. The tests check the exact
 * bytes written and the file permissions.
 */
#include "data/local_settings_file.h"
#include "support/temp_folder.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace verda {
namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
    test::WriteBytes(path, bytes);
}
std::string ReadFile(const std::string& path) {
    return test::ReadBytes(path);
}

class LocalSettingsFileTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    std::string path = (temp / "KZaimu.ini").string();
    ConnectionSettings settings;
    // The file works on the fixture's settings, so tests change settings directly and see what the
    // file's methods put into it.
    LocalSettingsFile file{path, settings, DbAccount{"ZALTO", "qelbat"}};
};

TEST_F(LocalSettingsFileTest, ReadsOneKindsSection) {
    WriteFile(path, "[SERVER]\r\nHOSTNAME=srv01\r\nGOGLOBAL=yes\r\nGROUP=YES\r\n"
                    "SYSDIR=D:\\acc\\data\r\nUSER=zalto\r\nPASSWORD=SECRET\r\n"
                    "[SBC]\r\nGOGLOBAL=YES\r\n");
    // Set beforehand to show that reading the server section leaves group false even though the
    // file says GROUP=YES.
    settings.group = true;
    file.readSettings(ConnectionKind::Server);
    EXPECT_EQ(settings.host, "srv01");
    EXPECT_FALSE(settings.goGlobal); // only the exact "YES" counts here
    EXPECT_FALSE(settings.group);
    // Backslashes become slashes; the drive letter and its case are kept.
    EXPECT_EQ(settings.systemFolder, "D:/acc/data");
    EXPECT_EQ(settings.user, "ZALTO");
    // As at start-up, the user is upper-cased and the password lower-cased.
    EXPECT_EQ(settings.password, "secret");

    // Absent keys give the defaults, the account from DbAccount.
    file.readSettings(ConnectionKind::TerminalServer);
    EXPECT_EQ(settings.host, "");
    EXPECT_TRUE(settings.goGlobal);
    EXPECT_EQ(settings.systemFolder, "");
    EXPECT_EQ(settings.user, "ZALTO");
    EXPECT_EQ(settings.password, "qelbat");
}

TEST_F(LocalSettingsFileTest, LastKind) {
    // No file yet gives 0, and so does a CONNECT value that is not a number.
    EXPECT_EQ(file.readLastKind(), 0);
    WriteFile(path, "[APPLICATION]\r\nCONNECT=x\r\n");
    EXPECT_EQ(file.readLastKind(), 0);
    file.storeLastKind(ConnectionKind::TerminalServer);
    EXPECT_EQ(file.readLastKind(), 2);
    // A kind of 3 is not stored, so CONNECT keeps the 2 written before.
    file.storeLastKind(static_cast<ConnectionKind>(3));
    EXPECT_EQ(file.readLastKind(), 2);
    // storeLastKind rewrote only the CONNECT key and added no other section.
    EXPECT_EQ(ReadFile(path), "[APPLICATION]\r\nCONNECT=2\r\n");
}

TEST_F(LocalSettingsFileTest, ModeZeroWritesTheCurrentKindsSection) {
    WriteFile(path, "[APPLICATION]\r\nCONNECT=1\r\n[LOCAL]\r\nSYSDIR=/keep\r\n");
    settings.kind = ConnectionKind::Server;
    settings.host = "srv";
    settings.systemFolder = "/srv/data";
    settings.user = "U";
    settings.password = "p";
    settings.goGlobal = true;
    // Mode 0 appends the [SERVER] section for settings.kind, leaving [APPLICATION] and [LOCAL] as
    // they were; GROUP is written as NO from the default.
    file.writeSettings(0);
    EXPECT_EQ(ReadFile(path), "[APPLICATION]\r\nCONNECT=1\r\n[LOCAL]\r\nSYSDIR=/keep\r\n"
                              "[SERVER]\r\nHOSTNAME=srv\r\nGOGLOBAL=YES\r\nGROUP=NO\r\n"
                              "SYSDIR=/srv/data\r\nUSER=U\r\nPASSWORD=p\r\n");
}

TEST_F(LocalSettingsFileTest, ServerDialogChecksItsFields) {
    struct Case {
        ConnectionKind kind;
        std::string host;
        std::string user;
        std::string password;
        std::string error;
    };
    const Case cases[] = {
        {ConnectionKind::Server, " ", "u", "p",
         "コンピュータ名が指定されていません。\r入力してください。"},
        {ConnectionKind::TerminalServer, "", "u", "p", "コンピュータ名が指定されていません。\r"},
        {ConnectionKind::Server, "srv", "", "p",
         "データベースのユーザーが指定されていません。\r入力してください。"},
        {ConnectionKind::Server, "srv", "u", "",
         "データベースのパスワードが指定されていません。\r入力してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        settings = ConnectionSettings{};
        settings.kind = c.kind;
        // The host is checked after trimming, so a single space counts as missing; the
        // TerminalServer message stops after its first line.
        EXPECT_EQ(file.acceptServerDialog(c.host, "/srv/data", c.user, c.password), c.error);
        // A refused dialog takes no value and writes no file.
        EXPECT_EQ(settings.host, ""); // nothing taken
        EXPECT_FALSE(std::filesystem::exists(path));
    }

    settings = ConnectionSettings{};
    settings.kind = ConnectionKind::TerminalServer;
    // Accepted input is normalised: host lower-cased, user upper-cased, password lower-cased,
    // while the system folder keeps its case.
    EXPECT_EQ(file.acceptServerDialog("SRV01", "/Srv/Data", "zalto", "QELBAT"), "");
    EXPECT_EQ(settings.host, "srv01");
    EXPECT_TRUE(settings.goGlobal);
    EXPECT_EQ(settings.user, "ZALTO");
    EXPECT_EQ(settings.password, "qelbat");
    // TerminalServer writes to [SBC] with GOGLOBAL=YES, and that section is the whole new file.
    EXPECT_EQ(ReadFile(path), "[SBC]\r\nHOSTNAME=srv01\r\nGOGLOBAL=YES\r\nGROUP=NO\r\n"
                              "SYSDIR=/Srv/Data\r\nUSER=ZALTO\r\nPASSWORD=qelbat\r\n");

    settings.kind = ConnectionKind::Local;
    // For the Local kind the dialog is accepted, but the host stays empty and goGlobal stays
    // false.
    EXPECT_EQ(file.acceptServerDialog("srv", "/d", "u", "p"), "");
    EXPECT_EQ(settings.host, "");
    EXPECT_FALSE(settings.goGlobal);
}

// The file holds the database password: written afresh (mode 1) or made by
// any write, it is readable by its owner only; a file that is there keeps
// its permissions on the other writes (the accounting system shares it).
TEST_F(LocalSettingsFileTest, TheFileWithThePasswordIsTheOwnersOnly) {
    struct Case {
        const char* what;
        mode_t existing; ///< 0: no file before
        std::function<void()> write;
        mode_t expected;
    };
    // Mode 1 ends with 0600 even over a 0644 file. Mode 0 and storeLastKind give 0600 only when
    // they create the file and otherwise keep 0640 or 0644.
    const Case cases[] = {
        {"default file, new", 0, [&] { file.writeSettings(1); }, 0600},
        {"default file over a readable one", 0644, [&] { file.writeSettings(1); }, 0600},
        {"kind's section, new", 0, [&] { file.writeSettings(0); }, 0600},
        {"kind's section, existing", 0640, [&] { file.writeSettings(0); }, 0640},
        {"last kind, new", 0, [&] { file.storeLastKind(ConnectionKind::Server); }, 0600},
        {"last kind, existing", 0644, [&] { file.storeLastKind(ConnectionKind::Server); }, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file, so permissions from the previous case do not carry over.
        std::filesystem::remove(path);
        if (c.existing != 0) {
            WriteFile(path, "[APPLICATION]\r\nCONNECT=0\r\n");
            ASSERT_EQ(::chmod(path.c_str(), c.existing), 0);
        }
        settings = ConnectionSettings{};
        settings.user = "ZALTO";
        settings.password = "qelbat";
        c.write();
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
        // sticky bits.
        EXPECT_EQ(st.st_mode & 07777, c.expected);
    }
}

} // namespace
} // namespace verda
