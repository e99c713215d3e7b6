/*
 * Runs LoadLocalSettings against a temporary tree whose common application data, documents and
 * temp folders come from environment variables, and checks the AppContext it fills. Start-up
 * derives the application folders from the program folder and those variables. It creates the
 * settings file with defaults when the file is missing or its [LOCAL] section is blank, and
 * otherwise reads [LOCAL] without writing. It throws StartupError when the default file cannot be
 * written, when the database account is incomplete, or when the data folder path cannot be kept in
 * Shift-JIS. In the last two cases nothing is written.
 */
#include "data/load_local_settings.h"
#include "data/startup_error.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace verda {
namespace {

/// Writes a file, making its folder first.
void WriteFile(const std::string& path, const std::string& bytes) {
    // Creates the parent folders first, so a settings file can be planted below the data folder
    // before LoadLocalSettings has made it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test::WriteBytes(path, bytes);
}

std::string ReadFile(const std::string& path) {
    return test::ReadBytes(path);
}

// Members are built in declaration order, so temp exists before the ScopedEnv members take paths
// from it, and the variables are in place before any test body runs.
class LoadLocalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The installation folder is taken as the parent of the program folder, so print, help and
        // sql end up under temp/inst.
        source.programFolder = (temp / "inst/bin").string();
        source.homeDir = "Korvan";
        source.appName = "KZaimu";
        source.eChoboDataDir = "EChobo";
        source.account = {"ZALTO", "qelbat"};
        // The data folder is the common application data variable joined with homeDir, and the
        // settings file is appName plus .ini inside it.
        dataFolder = (temp / "common/Korvan").string();
        settingsFile = dataFolder + "/KZaimu.ini";
    }
    test::TempFolder temp;
    test::ScopedEnv commonAppData{"VERDA_COMMON_APPDATA", (temp / "common").string()};
    test::ScopedEnv documents{"VERDA_DOCUMENTS", (temp / "docs").string()};
    // TEMP points at the temporary root, so the system temp folder and the eChobo work folder
    // (TEMP joined with eChoboDataDir) stay inside it.
    test::ScopedEnv tempEnv{"TEMP", temp.path().string()};
    LocalSettingsSource source;
    AppContext context;
    std::string dataFolder;
    std::string settingsFile;
};

TEST_F(LoadLocalSettingsTest, MissingFileIsCreatedWithDefaultsAndUsed) {
    // These values, left from an earlier data set, must be cleared by the load, which the last two
    // checks prove.
    context.componentTitle = "old";
    context.currentDataSet.dataFolder = "/somewhere";
    LoadLocalSettings(source, context);

    const AppFolders& f = context.appFolders;
    EXPECT_EQ(f.programFolder, (temp / "inst/bin").string());
    EXPECT_EQ(f.installationFolder, (temp / "inst").string());
    EXPECT_EQ(f.printFolder, (temp / "inst/print").string());
    EXPECT_EQ(f.helpFolder, (temp / "inst/help").string());
    EXPECT_EQ(f.sqlFolder, (temp / "inst/sql").string());
    EXPECT_EQ(f.dataFolder, dataFolder);
    EXPECT_EQ(f.iniFolder, dataFolder + "/ini");
    EXPECT_EQ(f.logFolder, dataFolder + "/log");
    EXPECT_EQ(f.workFolder, dataFolder + "/temp");
    EXPECT_EQ(f.systemTempFolder, temp.path().string());
    EXPECT_EQ(f.userDocumentsFolder, (temp / "docs/Korvan").string());
    EXPECT_EQ(f.eChoboWorkFolder, (temp / "EChobo").string());
    EXPECT_EQ(f.settingsFile, settingsFile);
    EXPECT_FALSE(f.machineName.empty());
    // These four folders must exist after the load; the installation folders above are derived
    // paths whose existence is not checked.
    for (const auto& folder : {f.iniFolder, f.logFolder, f.workFolder, f.userDocumentsFolder}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }

    // The default file uses CRLF line ends and writes the same account into both LOCAL and SERVER;
    // only LOCAL gets a SYSDIR, which is the data folder plus /data.
    EXPECT_EQ(ReadFile(settingsFile), "[APPLICATION]\r\nTOP=0\r\nLEFT=0\r\nWIDTH=1024\r\n"
                                      "HEIGHT=738\r\nCONNECT=0\r\n"
                                      "[LOCAL]\r\nHOSTNAME=\r\nGOGLOBAL=NO\r\nGROUP=NO\r\n"
                                      "SYSDIR=" +
                                          dataFolder +
                                          "/data\r\nUSER=ZALTO\r\nPASSWORD=qelbat\r\n"
                                          "[SERVER]\r\nHOSTNAME=\r\nGOGLOBAL=NO\r\nGROUP=NO\r\n"
                                          "SYSDIR=\r\nUSER=ZALTO\r\nPASSWORD=qelbat\r\n");

    const ConnectionSettings& s = context.connectionSettings;
    EXPECT_EQ(s.kind, ConnectionKind::Local);
    EXPECT_EQ(s.host, "");
    EXPECT_EQ(s.systemFolder, dataFolder + "/data");
    EXPECT_EQ(s.user, "ZALTO");
    EXPECT_EQ(s.password, "qelbat");
    EXPECT_FALSE(s.goGlobal);
    EXPECT_FALSE(s.group);
    // groupNumber comes out as 10000 although no key in the file holds it.
    EXPECT_EQ(s.groupNumber, 10000);
    EXPECT_EQ(context.componentTitle, "");
    EXPECT_EQ(context.currentDataSet.dataFolder, "");
}

TEST_F(LoadLocalSettingsTest, EmptyLocalSectionIsWrittenAgain) {
    // A [LOCAL] section holding only blanks counts as missing, so the whole file is rewritten with
    // defaults: the [DATABASE] section, CONNECT=1 and the server host are all lost.
    WriteFile(settingsFile, "[APPLICATION]\r\nCONNECT=1\r\n[DATABASE]\r\nX=1\r\n"
                            "[LOCAL]\r\n   \r\n[SERVER]\r\nHOSTNAME=srv\r\n");
    LoadLocalSettings(source, context);
    const std::string file = ReadFile(settingsFile);
    EXPECT_EQ(file.find("[DATABASE]"), std::string::npos);
    EXPECT_NE(file.find("CONNECT=0"), std::string::npos);
    EXPECT_NE(file.find("SYSDIR=" + dataFolder + "/data"), std::string::npos);
    EXPECT_EQ(file.find("HOSTNAME=srv"), std::string::npos);
    EXPECT_EQ(context.connectionSettings.systemFolder, dataFolder + "/data");
    EXPECT_EQ(context.connectionSettings.user, "ZALTO");
}

TEST_F(LoadLocalSettingsTest, ValuesOfTheLocalSectionAreNormalised) {
    struct Case {
        std::string lines;
        std::string systemFolder;
        std::string user;
        std::string password;
        bool group;
    };
    // Users are upper-cased and passwords lower-cased, and GROUP accepts yes in either case. An
    // absent key, as USER in the third case, gives an empty value here rather than the DbAccount
    // one.
    const Case cases[] = {
        {"SYSDIR=/acc/data\r\nUSER=zalto\r\nPASSWORD=QELBAT\r\n", "/acc/data", "ZALTO", "qelbat",
         false},
        // Windows-style separators become native ones.
        {"SYSDIR=\\acc\\data\r\nUSER=a\r\nPASSWORD=b\r\nGROUP=yes\r\n", "/acc/data", "A", "b",
         true},
        {"SYSDIR=c:/acc//data\r\nGROUP=YES\r\n", "c:/acc/data", "", "", true},
        // A terminal-server flag is dropped: the kind is local until sign-on.
        {"HOSTNAME=srv\r\nGOGLOBAL=yes\r\nSYSDIR=/x\r\n", "/x", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Each case replaces the whole file, so no key carries over from the case before.
        WriteFile(settingsFile, "[LOCAL]\r\n" + c.lines);
        const std::string before = ReadFile(settingsFile);
        // A fresh AppContext per case keeps settings read by one case from showing in the next.
        AppContext fresh;
        LoadLocalSettings(source, fresh);
        EXPECT_EQ(fresh.connectionSettings.systemFolder, c.systemFolder);
        EXPECT_EQ(fresh.connectionSettings.user, c.user);
        EXPECT_EQ(fresh.connectionSettings.password, c.password);
        EXPECT_EQ(fresh.connectionSettings.group, c.group);
        EXPECT_EQ(fresh.connectionSettings.host, "");
        EXPECT_FALSE(fresh.connectionSettings.goGlobal);
        // A usable file is never rewritten at start-up.
        EXPECT_EQ(ReadFile(settingsFile), before);
    }
}

TEST_F(LoadLocalSettingsTest, UnwritableDefaultFileStopsStartUp) {
    // A folder at the settings file's path makes writing the default file fail.
    std::filesystem::create_directories(settingsFile); // a folder where the file should be
    try {
        LoadLocalSettings(source, context);
        ADD_FAILURE() << "no failure";
    } catch (const StartupError& e) {
        EXPECT_STREQ(
            e.what(),
            "アプリケーションの初期設定がおこなわれていないため\rアプリケーションを終了します。");
    }
}

TEST_F(LoadLocalSettingsTest, WithoutADatabaseAccountNoSettingsFileIsWritten) {
    // Each account lacks its user, its password or both. Every one must be refused, with and
    // without a blank settings file present: six runs in all.
    const DbAccount incomplete[] = {{"", ""}, {"ZALTO", ""}, {"", "qelbat"}};
    const std::string blankLocal = "[LOCAL]\r\n   \r\n";
    for (const DbAccount& account : incomplete) {
        for (const bool fileExists : {false, true}) {
            SCOPED_TRACE(account.user + "/" + account.password + (fileExists ? " blank" : " none"));
            // Removing the file first keeps a file made by the previous run from deciding the
            // outcome.
            std::filesystem::remove(settingsFile);
            if (fileExists) {
                WriteFile(settingsFile, blankLocal);
            }
            source.account = account;
            context.componentTitle = "連動";
            try {
                LoadLocalSettings(source, context);
                ADD_FAILURE() << "no refusal";
            } catch (const StartupError& e) {
                EXPECT_STREQ(e.what(),
                             "データベースの接続アカウントが見つからないため\rアプリケーションを終"
                             "了します。\r"
                             "プログラムのフォルダにDbAccount.iniがあるか確認してください。");
            }
            // The refusal comes before any write: no file is created, and an existing blank file
            // keeps its bytes.
            EXPECT_EQ(std::filesystem::exists(settingsFile), fileExists);
            if (fileExists) {
                EXPECT_EQ(ReadFile(settingsFile), blankLocal);
            }
        }
    }
}

// The local settings file keeps the standalone system folder, below the
// application data folder, in Shift-JIS: a folder named with a character
// that does not come back from it stops the start-up with a message naming
// the folder and the character, before anything is written. Characters that
// come back pass (those the databases cannot hold are refused at sign-on).
TEST_F(LoadLocalSettingsTest, AnApplicationDataFolderShiftJisCannotKeepStopsStartUp) {
    struct Case {
        const char* name;
        // The message quotes this character and its code point; the third case expects start-up to
        // succeed.
        const char* character; // empty: started
    };
    // Each of the first two names holds one character that does not round-trip; the third mixes
    // characters that do, including a space.
    const Case cases[] = {
        {"経理\u301C事務所", "「\u301C」（U+301C）"},
        {"José", "「é」（U+00E9）"},
        {"髙橋 ①～", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path common = temp / c.name;
        // This overrides the fixture's variable for this case only, placing the data folder under
        // a name with the case's characters.
        const test::ScopedEnv appData{"VERDA_COMMON_APPDATA", common.string()};
        const std::string folder = (common / "Korvan").string();
        AppContext fresh;
        if (*c.character == '\0') {
            LoadLocalSettings(source, fresh);
            EXPECT_EQ(fresh.connectionSettings.systemFolder, folder + "/data");
            continue;
        }
        try {
            LoadLocalSettings(source, fresh);
            ADD_FAILURE() << "started";
        } catch (const StartupError& e) {
            const std::string text = e.what();
            // The fixed text is followed straight by the offending character in brackets and its
            // code point.
            EXPECT_TRUE(text.starts_with("財務システムの共通データフォルダのパスに、"
                                         "財務システムの設定ファイルにそのまま保存できない文字" +
                                         std::string(c.character)))
                << text;
            // The folder follows its heading on a line of its own, after a full-width space, with
            // CR as the line separator.
            EXPECT_NE(text.find("\r\r【財務システムの共通データフォルダ】\r　" + folder + "\r"),
                      std::string::npos)
                << text;
        }
        // The refusal happens before any folder is created, so not even the common folder exists.
        EXPECT_FALSE(std::filesystem::exists(common));
    }
}

} // namespace
} // namespace verda
