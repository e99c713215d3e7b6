/*
 * Runs AppStartup's stages in the order the program needs them. These are loading the application
 * information, checking versions, the second stage that writes the local settings and creates the
 * data module, and the sign-on against the system database. After those come opening a chosen data
 * set, checking data folders, the data check and the release at close. StartupFixture supplies the
 * temporary tree, the context, a ui that records messages, and helpers that build system databases
 * and data sets and read their states. Each test checks the returned code and the exact message
 * texts recorded.
 */
#include "app/app_startup.h"
#include "app/sign_on.h"
#include "app/startup_fixture.h"
#include "app/startup_messages.h"
#include "data/data_module.h"
#include "datasets/data_folder_check.h"
#include "datasets/open_data_set.h"
#include "datasets/shared_data.h"
#include "platform/ini_file.h"

#include <fstream>
#include <gtest/gtest.h>

namespace verda {
namespace {

using test::StartupFixture;

/// Overwrites the line index of the last data page (page type 5) of a
/// database file with 16384-byte pages, so that its records point outside
/// the page.
void DamageLastDataPage(const std::string& path) {
    constexpr std::streamoff kPageSize = 16384;
    const auto size = static_cast<std::streamoff>(std::filesystem::file_size(path));
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // The walk runs backwards from the last whole page and stops before offset 0, so the first
    // page is never taken. For a five-page file of 81920 bytes it reads offsets 65536, 49152,
    // 32768 and 16384.
    for (std::streamoff page = size - kPageSize; page > 0; page -= kPageSize) {
        f.seekg(page);
        // The first byte of a page is read as its type.
        char type = 0;
        f.read(&type, 1);
        if (type != 5) {
            continue;
        }
        // Only the data page found nearest the end is changed: 8 bytes at offset 24 within it.
        f.seekp(page + 24);
        f.write("\xDE\xAD\xBE\xEF\xDE\xAD\xBE\xEF", 8);
        return;
    }
    // FAIL ends only this helper; the calling test records the failure.
    FAIL() << "no data page found";
}

class AppStartupTest : public StartupFixture {
protected:
    SignOnResult signOn(const std::string& code, const std::string& password) {
        // The local settings file is taken fresh from the startup on every call and passed with a
        // local-connection request.
        LocalSettingsFile file = startup->localSettingsFile();
        return startup->checkSignOn(file, {ConnectionKind::Local, code, password, {}});
    }
    /// Starts, signs operator 10 on and reads the operator's settings.
    void startSignedOn() {
        start();
        startup->beginSignOn();
        ASSERT_EQ(signOn("10", "pw10"), SignOnResult::SignedOn);
        // finishSignOn(true) is the step that reads the operator's settings after a successful
        // check.
        ASSERT_TRUE(startup->finishSignOn(true));
    }
};

// Each failure makes loadApplicationInfo return false and records exactly one error whose text
// AppInfoFailureMessage derives from the load result.
TEST_F(AppStartupTest, ApplicationInformationFailuresAreFatal) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        AppInfoResult result;
    };
    const std::filesystem::path appInfo = temp / "prog/AppInfo.ini";
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(appInfo); }, AppInfoResult::Missing},
        {"without OEM", [&] { test::WriteBytes(appInfo, "[Application]\r\nOEM=\r\n"); },
         AppInfoResult::NoOem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ui.messages.clear();
        AppStartup s(context, ui, programPath());
        EXPECT_FALSE(s.loadApplicationInfo());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(ui.messages[0].text, AppInfoFailureMessage(c.result));
        std::filesystem::remove_all(appInfo);
    }
}

TEST_F(AppStartupTest, InstalledVersionAgainstTheMinimum) {
    AppStartup s(context, ui, programPath());
    // The comparisons below use the accounting system's title taken from the application
    // information, so this load must succeed first.
    ASSERT_TRUE(s.loadApplicationInfo());
    struct Case {
        const char* installed;
        bool passes;
    };
    for (const Case& c : {Case{"9.1.2", true}, Case{"9", true}, Case{"10.0", true},
                          Case{"8.9.9", false}, Case{"", false}, Case{"9.0.0.1", false}}) {
        SCOPED_TRACE(c.installed);
        ui.messages.clear();
        EXPECT_EQ(s.checkInstalledVersion(c.installed, "9.0.0"), c.passes);
        EXPECT_EQ(ui.texts(), c.passes ? std::vector<std::string>{}
                                       : std::vector<std::string>{
                                             VersionMismatchMessage("Korvan財務", "9.0.0")});
    }
    ui.messages.clear();
    // An empty exporter name counts as not created. The one message recorded comes from that call,
    // not from the successful one after it.
    EXPECT_FALSE(s.checkExporterCreated(""));
    EXPECT_TRUE(s.checkExporterCreated("所得税のヴェルダ（減価償却）"));
    EXPECT_EQ(ui.texts(), std::vector<std::string>{ExporterFailureMessage()});
}

TEST_F(AppStartupTest, SecondStageWritesTheLocalSettingsAndCreatesTheDataModule) {
    AppStartup& s = start();
    EXPECT_TRUE(s.hasDataModule());
    EXPECT_TRUE(ui.messages.empty());
    // The settings file sits under the data root, named after the accounting system's application
    // name. The second stage writes the system folder into its LOCAL section.
    EXPECT_EQ(context.appFolders.settingsFile, (dataRoot() / "KorvanZaimu.ini").string());
    EXPECT_EQ(IniFile(context.appFolders.settingsFile).readString("LOCAL", "SYSDIR"),
              systemFolder());
    EXPECT_EQ(context.connectionSettings.kind, ConnectionKind::Local);
    EXPECT_EQ(context.connectionSettings.user, "VERDA_TEST");
    // The component title stays empty through the second stage and is set only when the sign-on
    // begins.
    EXPECT_EQ(context.componentTitle, "");
    s.beginSignOn();
    EXPECT_EQ(context.componentTitle, "ヴェルダ連動コンポーネント");
}

TEST_F(AppStartupTest, SecondStageFailureShowsTheSettingsMessageWithAYesButton) {
    // A folder where the settings file belongs cannot be written as a file.
    std::filesystem::create_directories(dataRoot() / "KorvanZaimu.ini");
    AppStartup s(context, ui, programPath());
    ASSERT_TRUE(s.loadApplicationInfo());
    // The failure leaves no data module and shows one message with a Yes button only.
    EXPECT_FALSE(s.startupInitialize());
    EXPECT_FALSE(s.hasDataModule());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "アプリケーションの初期設定がおこなわれていないため\rアプリケーションを終了します。");
    EXPECT_EQ(ui.messages[0].buttons, Buttons::Yes);
}

TEST_F(AppStartupTest, SignOnCheckAnswers) {
    start();
    makeSystemDatabase();
    startup->beginSignOn();
    // A non-numeric code, a wrong password and an unknown code all get the same text, so the
    // answer does not tell which part was wrong.
    const std::string wrong =
        "コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。";
    struct Case {
        const char* code;
        const char* password;
        SignOnResult result;
        std::string message;
    };
    const Case cases[] = {
        {"9", "pw10", SignOnResult::WrongCode, wrong},
        {"abc", "pw10", SignOnResult::WrongCode, wrong},
        {"10", "wrong", SignOnResult::WrongCode, wrong},
        {"11", "pw10", SignOnResult::WrongCode, wrong},
        {"10", "pw10", SignOnResult::SignedOn, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.password);
        ui.messages.clear();
        EXPECT_EQ(signOn(c.code, c.password), c.result);
        EXPECT_EQ(ui.texts(), c.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message});
    }
    // The context holds the operator's full code from the system database, not the login code "10"
    // that was entered.
    EXPECT_EQ(context.signedOnOperator.code, 100000010);
    EXPECT_EQ(context.signedOnOperator.name, "山田太郎");
    EXPECT_EQ(context.signedOnOperator.authorityLevel, 1);
    EXPECT_FALSE(context.signedOnOperator.myNumberAdministrator);
    // Standalone: no share folder of a data server.
    EXPECT_EQ(context.signedOnOperator.serverSharePath, "");
    // The single successful sign-on leaves one sign-on record, and the connection kind is written
    // back to the settings file.
    EXPECT_EQ(signOnRecords(), 1);
    EXPECT_EQ(IniFile(context.appFolders.settingsFile).readString("APPLICATION", "CONNECT"), "0");
}

TEST_F(AppStartupTest, NumberAdministratorFlagIsReadAndFalseWhenUnreadable) {
    start();
    makeSystemDatabase();
    run(systemFolder() + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("UPDATE OPERATOR SET MYNUMBER_ADM=1 WHERE OPCODE=10");
    });
    startup->beginSignOn();
    ASSERT_EQ(signOn("10", "pw10"), SignOnResult::SignedOn);
    EXPECT_TRUE(context.signedOnOperator.myNumberAdministrator);
    // Deleting the first sign-on's record means the second sign-on starts with no record for this
    // operator.
    startup->dm().operatorSession().deleteSignOnRecord();

    // A system database without the column still signs the operator on.
    run(systemFolder() + "/ztaccdef.fdb",
        [](Transaction& tr) { tr.executeImmediate("ALTER TABLE OPERATOR DROP MYNUMBER_ADM"); });
    ASSERT_EQ(signOn("10", "pw10"), SignOnResult::SignedOn);
    EXPECT_FALSE(context.signedOnOperator.myNumberAdministrator);
    EXPECT_EQ(context.signedOnOperator.name, "山田太郎");
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();
}

// The result keeps the drive, or the server and share of a network path, and appends the share
// name; a plain rooted path gives "/" plus the name. An empty folder or an empty share name gives
// an empty path.
TEST(ServerSharePathTest, DriveOfTheSystemFolderAndTheShareName) {
    struct Case {
        const char* folder;
        const char* share;
        const char* path;
    };
    const Case cases[] = {
        {"C:\\KorvanZaimu\\data", "KvShare", "C:/KvShare"},
        {"//fileserver/zaimu/data", "KvShare", "//fileserver/zaimu/KvShare"},
        {"/srv/korvan/data", "KvShare", "/KvShare"},
        {"/srv/korvan/data", "", ""},
        {"", "KvShare", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(ServerSharePath(c.folder, c.share), c.path);
    }
}

TEST_F(AppStartupTest, OperatorSignedOnAtAnotherComputerIsRefused) {
    start();
    makeSystemDatabase();
    // A sign-on record from another computer for the same operator makes the sign-on refused with
    // the already-logged-in message.
    run(systemFolder() + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("INSERT INTO LOGONUSERLIST (OPCODE,GROUPID,LOGINCODE,PCNAME) "
                            "VALUES (100000010,10000,10,'OTHER-PC')");
    });
    startup->beginSignOn();
    EXPECT_EQ(signOn("10", "pw10"), SignOnResult::Refused);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"指定したユーザーは既にシステムへログインしてい"
                                                   "るため、ログインできませんでした。"});
    // Finishing an unsuccessful sign-on returns false and leaves the system database disconnected.
    EXPECT_FALSE(startup->finishSignOn(false));
    EXPECT_FALSE(startup->dm().connections().systemDatabase().connected());
}

// No system database was made, so the local sign-on fails with the message that lists the
// standalone reasons.
TEST_F(AppStartupTest, MissingSystemDatabaseExplainsTheStandaloneReasons) {
    start();
    startup->beginSignOn();
    EXPECT_EQ(signOn("10", "pw10"), SignOnResult::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "ログイン処理に失敗しました。以下の理由が考えられます。\r"
                                   "１）データファイルが見つからない。\r"
                                   "２）別のプロセスがデータファイルを使用中。");
}

// Every data folder lies below the system folder: one whose path holds a
// character the databases cannot hold is refused at sign-on, in both kinds,
// before the system database is connected (the standalone one here works).
TEST_F(AppStartupTest, ASystemFolderTheDatabasesCannotHoldIsRefusedAtSignOn) {
    start();
    // The folder name carries a character outside JIS X 0208, yet a usable system database with
    // operator 10 is built inside it. Refusal can therefore come only from the path check.
    const std::filesystem::path local = temp / "経理 髙橋/data";
    std::filesystem::create_directories(local);
    CreateSystemDatabase((local / "ztaccdef.fdb").string(), params());
    run((local / "ztaccdef.fdb").string(), [](Transaction& tr) {
        tr.executeImmediate("INSERT INTO OPERATOR (GROUPID,OPCODE,OPNAME,PASWORD,JOBLEVEL,"
                            "JIMUSHO) VALUES (10000,10,'山田太郎','pw10',1,0)");
    });
    IniFile ini(context.appFolders.settingsFile);
    ini.writeString("LOCAL", "SYSDIR", local.string());
    ini.writeString("SERVER", "HOSTNAME", "127.0.0.1/1");
    // The server folder holds a different unconvertible character, so each kind's message has to
    // name its own folder and character.
    ini.writeString("SERVER", "SYSDIR", "/srv/経理①/data");
    ini.flush();
    startup->beginSignOn();
    struct Case {
        ConnectionKind kind;
        std::string folder;
        std::string character;
        std::string end;
    };
    const std::string allowed =
        "フォルダ名には、JIS X 0208の文字（JIS第1・第2水準の漢字、ひらがな、"
        "カタカナ、全角の英数字・記号）と半角の英数字・記号・カナを使用して"
        "下さい。";
    const Case cases[] = {
        {ConnectionKind::Local, local.string(), "「髙」（U+9AD9）", allowed},
        {ConnectionKind::Server, "/srv/経理①/data", "「①」（U+2460）",
         allowed + "\r[サーバー設定]ボタンを押して正しい情報を入力して下さい。"},
    };
    // For a server folder, the message adds the hint about the server-settings button after the
    // allowed-characters text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ui.messages.clear();
        LocalSettingsFile file = startup->localSettingsFile();
        EXPECT_EQ(startup->checkSignOn(file, {c.kind, "10", "pw10", {}}), SignOnResult::Refused);
        EXPECT_EQ(ui.texts(),
                  std::vector<std::string>{
                      "データの場所のパスに、財務システムのデータベースにそのまま保存できない文字" +
                      c.character +
                      "が含まれているため、このフォルダは使用できません。\r\r【データの場所】\r　" +
                      c.folder + "\r\r" + c.end});
        EXPECT_FALSE(startup->dm().connections().systemDatabase().connected());
    }
    // No sign-on record was written to the database in the refused folder, confirming that refusal
    // comes before any connection.
    int records = -1;
    run((local / "ztaccdef.fdb").string(), [&](Transaction& tr) {
        Statement st(tr, "SELECT COUNT(*) AS N FROM LOGONUSERLIST");
        st.open();
        st.fetch();
        records = st.getInt("N");
        st.close();
    });
    EXPECT_EQ(records, 0);
}

// A folder the accounting system registered whose path the databases cannot
// read stops the comparison of the data list's folders for every data set:
// opening another one names that folder instead of the failed conversion.
TEST_F(AppStartupTest, AListedFolderTheDatabasesCannotReadIsNamedWhenADataSetIsOpened) {
    // Only the registered folder's path is bad; the data set actually opened is sound. The failure
    // comes from comparing the data list's folders, not from the chosen folder.
    makeSystemDatabase();
    const std::string sound = makeDataSet(1);
    const std::string listed = (dataRoot() / "DATA/髙橋").string();
    run(systemFolder() + "/ztaccdef.fdb", [&](Transaction& tr) {
        Statement st(tr, "INSERT INTO DATALIST (REC,GROUPID,PASNAME,ENTTEXT,DATATYPE) "
                         "VALUES (2,10000,:PASNAME,'高橋商店',2)");
        st.setText("PASNAME", listed);
        st.execute();
    });
    startSignedOn();
    context.currentDataSet.dataFolder = sound;
    const std::string problem =
        "データリストに登録されているデータフォルダのパスに、財務システムのデータベースが"
        "読めない文字「髙」（U+9AD9）が含まれているため、データリストのフォルダを照合でき"
        "ません。財務システムで、このデータフォルダの場所を変更するか、登録を削除して下さい。"
        "\r\r【データフォルダ】\r　" +
        listed +
        "\r\rフォルダ名には、JIS X 0208の文字（JIS第1・第2水準の漢字、ひらがな、カタカナ、"
        "全角の英数字・記号）と半角の英数字・記号・カナを使用して下さい。";
    // The wizard's question before it offers the data selection again.
    const OpenPassResult result =
        OpenChosenDataSet(context, startup->dataSets(), startup->dm().settingsReader(),
                          startup->sharedData(), ui, "9.0.0");
    EXPECT_EQ(result.step, OpenStep::PathNotConverted);
    EXPECT_EQ(result.question, problem + "\r\rデータ選択画面を開き、選択しなおしますか？\r");
    EXPECT_FALSE(startup->dataSetOpen());

    // The receive of the shared data (the batch program's road) shows it as
    // the error it is.
    ui.messages.clear();
    // Receiving the shared data without a question gives NotReady and shows the same problem text
    // once, as an error.
    EXPECT_EQ(startup->sharedData().receive(false), SharedReceiveResult::NotReady);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{problem});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
}

TEST_F(AppStartupTest, CloseReleasesTheDataSetAndTheSignOn) {
    makeSystemDatabase();
    const std::string folder = makeDataSet(1);
    startSignedOn();
    context.currentDataSet.dataFolder = folder;
    ASSERT_TRUE(openChosenDataSet().opened());
    EXPECT_TRUE(startup->dataSetOpen());
    // Opening marks the folder with usage state 2 and leaves one sign-on record.
    EXPECT_EQ(stateOf(folder), 2);
    EXPECT_EQ(signOnRecords(), 1);

    // Closing puts the folder back to state 1, deletes the sign-on record and disconnects both
    // databases.
    startup->closeQuery();
    EXPECT_EQ(stateOf(folder), 1);
    EXPECT_EQ(signOnRecords(), 0);
    EXPECT_FALSE(startup->dataSetOpen());
    EXPECT_FALSE(startup->signedOn());
    EXPECT_FALSE(startup->dm().connections().systemDatabase().connected());
    EXPECT_FALSE(startup->dm().connections().dataSetDatabase().connected());
    // A second close does nothing and shows no message.
    startup->closeQuery(); // a second close finds nothing left to release
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AppStartupTest, CloseReconnectsWhatDropped) {
    makeSystemDatabase();
    const std::string folder = makeDataSet(1);
    startSignedOn();
    context.currentDataSet.dataFolder = folder;
    ASSERT_TRUE(openChosenDataSet().opened());
    // Both connections are detached behind the startup's back; close still resets the folder state
    // and deletes the sign-on record.
    startup->dm().connections().dataSetDatabase().detach();
    startup->dm().connections().systemDatabase().detach();
    startup->closeQuery();
    EXPECT_EQ(stateOf(folder), 1);
    EXPECT_EQ(signOnRecords(), 0);
}

TEST_F(AppStartupTest, OpeningPassRefusals) {
    makeSystemDatabase();
    struct Case {
        const char* name;
        std::function<std::string()> folder;
        OpenStep step;
        std::string question;
        int stateAfter;
    };
    // Every refusal ends with this offer to choose another data set, which follows the reason.
    const std::string again = "\rデータ選択画面を開き、別のデータを選択しますか？\r";
    // A sound set is opened and marked 2. A set without rights or below the minimum data version
    // is refused and keeps state 1. A folder without a database fails to connect and its state
    // reads -1 before and after close.
    const Case cases[] = {
        {"sound", [&] { return makeDataSet(1); }, OpenStep::Opened, "", 2},
        {"no rights", [&] { return makeDataSet(2, "9,1,2", false); }, OpenStep::NoRights,
         "このデータを扱う権限がありません。" + again, 1},
        {"version 8", [&] { return makeDataSet(3, "8,5,0"); }, OpenStep::OldDataVersion,
         "このプログラムで処理できるデータバージョンに達していません。\rデータバージョン:9.0.0"
         "以降のデータを選択して下さい。\r" +
             again,
         1},
        {"no database",
         [&] {
             const auto folder = dataRoot() / "DATA/4";
             std::filesystem::create_directories(folder);
             return folder.string();
         },
         OpenStep::NotConnected, "データの接続に失敗しました。" + again, -1},
    };
    startSignedOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.currentDataSet.dataFolder = c.folder();
        const OpenPassResult result = openChosenDataSet();
        EXPECT_EQ(result.step, c.step);
        EXPECT_EQ(result.question, c.question);
        // A data set counts as open only when the step is Opened; then its version and trade name
        // have been read into the context.
        EXPECT_EQ(startup->dataSetOpen(), c.step == OpenStep::Opened);
        EXPECT_EQ(stateOf(context.currentDataSet.dataFolder), c.stateAfter);
        if (startup->dataSetOpen()) {
            EXPECT_EQ(context.currentDataSet.dataVersion, "9.1.2");
            EXPECT_EQ(context.currentDataSet.settings.tradeName, "山田商店");
        }
        // Each case closes and signs on again, so every case starts with nothing open and the
        // progress window is checked as closed.
        startup->closeQuery();
        EXPECT_EQ(stateOf(context.currentDataSet.dataFolder), c.stateAfter == -1 ? -1 : 1);
        EXPECT_FALSE(ui.progressOpen);
        startSignedOn();
    }
}

TEST_F(AppStartupTest, DataFolderStates) {
    makeSystemDatabase();
    const std::string sound = makeDataSet(1);
    const std::string inUse = makeDataSet(2);
    test::WriteBytes(
        std::filesystem::path(inUse) / "ztacc.ini",
        Utf8ToSjis("[DATASTS]\r\nSTATUS=2\r\nOPCODE=100000020\r\nOPERATOR=管理者\r\n"));
    // A damaged set is refused silently: reported stays false and no message is recorded.
    const std::string damaged = makeDataSet(3);
    // The status file is written as plain bytes; its text is ASCII, so no conversion is needed.
    test::WriteBytes(std::filesystem::path(damaged) / "ztacc.ini", "[DATASTS]\r\nSTATUS=10\r\n");
    // A sound data set in a folder named with characters the databases
    // cannot hold (not registered: the list could not hold it either).
    const std::filesystem::path beyond = dataRoot() / "DATA/髙橋①";
    // A copy of the sound set, so only the folder's path can cause the refusal.
    std::filesystem::copy(sound, beyond);
    startSignedOn();
    struct Case {
        std::string folder;
        FolderCheckResult result;
        bool reported;
        std::string message;
    };
    // A blank path gives EmptyFolder without a message. The unconvertible path names only its
    // first bad character, "髙". The in-use set names its folder and the operator from its status
    // file, shown as 20.
    const Case cases[] = {
        {sound, FolderCheckResult::Usable, false, ""},
        {(dataRoot() / "DATA/9").string(), FolderCheckResult::Refused, true,
         "このフォルダには財務データがありません。\r"},
        {"  ", FolderCheckResult::EmptyFolder, false, ""},
        {beyond.string(), FolderCheckResult::Refused, true,
         "データフォルダのパスに、財務システムのデータベースにそのまま保存できない文字「髙」"
         "（U+9AD9）が含まれているため、このフォルダは使用できません。\r\r【データフォルダ】\r　" +
             beyond.string() +
             "\r\rフォルダ名には、JIS X 0208の文字（JIS第1・第2水準の漢字、ひらがな、カタカナ、"
             "全角の英数字・記号）と半角の英数字・記号・カナを使用して下さい。"},
        {damaged, FolderCheckResult::Refused, false, ""},
        {inUse, FolderCheckResult::Refused, true,
         "このデータは、使用中のため処理が行えません。\r前回、異常終了した場合は情報ボタンを押して"
         "データの状態をクリアして下さい。\r\r【データフォルダ】\r　" +
             inUse + "\r\r【オペレータ】\r　20\r\r【オペレータ名】\r　管理者"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ui.messages.clear();
        const DataFolderCheck check = folderChecks().checkFolder(c.folder);
        EXPECT_EQ(check.result, c.result);
        EXPECT_EQ(check.reported, c.reported);
        EXPECT_EQ(ui.texts(), c.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message});
    }
    // Checking folders never changes their usage states.
    EXPECT_EQ(stateOf(sound), 1);
    EXPECT_EQ(stateOf(inUse), 2);
}

} // namespace
} // namespace verda

namespace verda {
namespace {

// The check marks the damaged set by setting the context flag to 1, the folder's state to 10 and
// the data list's DATA_STATUS to 1, and it shows one message. The sound set passes with flag 0 and
// no message.
TEST_F(AppStartupTest, DataCheckMarksADamagedDataSet) {
    makeSystemDatabase();
    const std::string sound = makeDataSet(1);
    const std::string damaged = makeDataSet(2);
    DamageLastDataPage(damaged + "/ztacc.fdb");
    startSignedOn();
    const std::string host = context.connectionSettings.host;
    EXPECT_TRUE(startup->dm().maintenance().runDataCheck(host, sound, true, false));
    EXPECT_EQ(context.dataCheckFlag, 0);
    EXPECT_TRUE(ui.messages.empty());

    EXPECT_FALSE(startup->dm().maintenance().runDataCheck(host, damaged, true, false));
    EXPECT_EQ(context.dataCheckFlag, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(
        ui.messages[0].text.rfind("データ検証の結果、このデータは破損している恐れがあります。", 0),
        0u);
    EXPECT_EQ(stateOf(damaged), 10);
    int listStatus = -1;
    run(systemFolder() + "/ztaccdef.fdb", [&](Transaction& tr) {
        Statement st(tr, "SELECT DATA_STATUS FROM DATALIST WHERE REC=2");
        st.open();
        st.fetch();
        listStatus = st.getInt("DATA_STATUS");
        st.close();
    });
    EXPECT_EQ(listStatus, 1);

    // A silent check of a sound data set clears the flag again.
    EXPECT_TRUE(startup->dm().maintenance().runDataCheck(host, sound, true, true));
    EXPECT_EQ(context.dataCheckFlag, 0);
}

} // namespace
} // namespace verda
