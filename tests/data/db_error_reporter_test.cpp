/*
 * Tests DbErrorReporter with a fixed clock and facts in a per-test folder. reportDbError writes an
 * entry to ErrFbAccess.txt, replaced each time, and to ErrFbAccess.log, appended, both in
 * Shift-JIS, and shows the caller's message with details. Fatal codes end the program once through
 * the termination callback, and later reports do nothing. ReportFailuresIf wraps a call and
 * reports failures with facts from setFactsSource. reportFbError writes the FB_ERROR files.
 */
#include "data/db_error_reporter.h"
#include "data/report_failures.h"
#include "platform/sjis.h"
#include "support/recording_interaction.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace verda {
namespace {

namespace fs = std::filesystem;

/// The log files are Shift-JIS; the expectations are written in UTF-8.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream s;
    s << file.rdbuf();
    return SjisToUtf8(s.str());
}

// A fixed clock makes the timestamp in each log line predictable.
std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_min = 6;
    t.tm_sec = 7;
    return t;
}

class DbErrorReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test name so runs and tests do not share
        // files; leftovers from an earlier run are removed first.
        folder = fs::temp_directory_path() /
                 ("verda_reporter_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "log");
        facts.logFolder = (folder / "log").string();
        facts.installationFolder = folder.string();
        facts.computerName = "PC01";
        facts.operatorCode = 10001;
        facts.serial = "S-123";
        facts.programVersion = "1.2.3";
        facts.host = "srv";
        facts.databaseName = "/data/DATA/12/ztacc.fdb";
        facts.dataVersion = "9.0.0";
        facts.connectionKind = ConnectionKind::Server;
        reporter.setClock(FixedTime);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    ErrorReportFacts facts;
    test::RecordingInteraction ui;
    bool fatal = false;
    int terminateCalls = 0;
    // The reporter is declared after ui and fatal so both exist when it is built. It sets the
    // fixture's fatal flag, and its callback only counts calls.
    DbErrorReporter reporter{ui, fatal, [this] { ++terminateCalls; }};
};

TEST_F(DbErrorReporterTest, WritesBothLogsAndShowsTheDetail) {
    const ReportedDbError error{335544344, -902, "I/O error during \"open\"\n-No such file"};
    // The entry is a header line and an Error= line. The header holds time, computer, operator,
    // serial, versions and the host-prefixed database name. The Error= line holds method, code,
    // SQL code, explanation and message. The message's \n becomes \r\n in the files and \r in the
    // dialog, where the explanation comes last.
    reporter.reportDbError(facts, error, "TDM.fnAccDatConnected", "接続に失敗しました。");

    const std::string lines =
        "2026/03/04 05:06:07,PC01,10001,Serial=S-123,AppVer=1.2.3,"
        "DBName=srv:/data/DATA/12/ztacc.fdb,DataVer=9.0.0\r\n"
        "Error=TDM.fnAccDatConnected [335544344] (-902) （ファイルの入出力エラーが発生しました）,"
        "I/O error during \"open\"\r\n-No such file\r\n";
    EXPECT_EQ(ReadAll(folder / "log" / "ErrFbAccess.txt"), lines);
    EXPECT_EQ(ReadAll(folder / "log" / "ErrFbAccess.log"), lines);

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(ui.messages[0].text,
              "接続に失敗しました。\r\r[詳細情報]\rIBXエラーコード:335544344\r"
              "I/O error during \"open\"\r-No such file\r（ファイルの入出力エラーが発生しました）");

    // A second report appends to the .log and replaces the .txt.
    reporter.reportDbError(facts, {335544345, -901, "lock conflict"}, "TDM.x", "");
    const std::string txt = ReadAll(folder / "log" / "ErrFbAccess.txt");
    EXPECT_NE(txt.find("Error=TDM.x [335544345] (-901) "), std::string::npos);
    EXPECT_EQ(txt.find("fnAccDatConnected"), std::string::npos);
    const std::string log = ReadAll(folder / "log" / "ErrFbAccess.log");
    // The .log still begins with the first entry, so appending keeps older entries in order.
    EXPECT_EQ(log.rfind(lines, 0), 0u);
    EXPECT_NE(log.find("Error=TDM.x"), std::string::npos);
    // Without a caller's message nothing is shown.
    EXPECT_EQ(ui.messages.size(), 1u);
}

// The data-set connection's name carries the host in the client/server
// kinds: the log names the host once.
TEST_F(DbErrorReporterTest, TheLogNamesTheDatabaseWithItsHostOnce) {
    // firstLogLine puts the host and ":" before the name unless the name already starts with the
    // host and ":". "srv2:" is not "srv:", so that name gets "srv:" in front. An empty name gives
    // "srv:", and an empty host gives a leading ":".
    const struct {
        const char* host;
        const char* databaseName;
        const char* logged;
    } cases[] = {
        {"127.0.0.1/40143", "127.0.0.1/40143:/srv/経理 データ/1/ztacc.fdb",
         "DBName=127.0.0.1/40143:/srv/経理 データ/1/ztacc.fdb,"},
        {"dataserver", "dataserver:c:/korvan/data/1/ztacc.fdb",
         "DBName=dataserver:c:/korvan/data/1/ztacc.fdb,"},
        // A name that only begins like the host names another one.
        {"srv", "srv2:/data/1/ztacc.fdb", "DBName=srv:srv2:/data/1/ztacc.fdb,"},
        {"srv", "", "DBName=srv:,"},
        // The local kind: no host.
        {"", "/data/1/ztacc.fdb", "DBName=:/data/1/ztacc.fdb,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.databaseName);
        facts.host = c.host;
        facts.databaseName = c.databaseName;
        const std::string line = DbErrorReporter::firstLogLine(facts, FixedTime());
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    }
}

// With reporting on, ReportFailuresIf catches any exception and shows the caller's text with the
// DbError details or what(). It logs only DbErrors and returns the fallback -1. With reporting
// off, exceptions pass through and nothing is shown or logged.
TEST_F(DbErrorReporterTest, ReportFailuresReportsWithTheInstalledFactsOrPassesFailuresOn) {
    reporter.setFactsSource([this] { return facts; });
    struct Case {
        const char* name;
        bool report;
        std::function<int()> body;
        int expected;
        const char* shown; // empty: nothing shown
        bool logged;
        bool propagates;
    };
    const Case cases[] = {
        {"success", true, [] { return 7; }, 7, "", false, false},
        {"database error", true, []() -> int { throw DbError(335544344, -902, "I/O error"); }, -1,
         "読めません。\r\r[詳細情報]\rIBXエラーコード:335544344\rI/O error\r"
         "（ファイルの入出力エラーが発生しました）",
         true, false},
        {"other failure", true, []() -> int { throw std::runtime_error("disk full"); }, -1,
         "読めません。\r\r[詳細情報]\rdisk full", false, false},
        {"database error, not reported", false,
         []() -> int { throw DbError(335544344, -902, "I/O error"); }, 0, "", false, true},
        {"other failure, not reported", false,
         []() -> int { throw std::runtime_error("disk full"); }, 0, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        // Removing the .txt before each case makes the existence check reflect only this case.
        fs::remove(folder / "log" / "ErrFbAccess.txt");
        if (c.propagates) {
            EXPECT_ANY_THROW(
                ReportFailuresIf(c.report, reporter, "TDM.x", "読めません。", -1, c.body));
        } else {
            EXPECT_EQ(ReportFailuresIf(c.report, reporter, "TDM.x", "読めません。", -1, c.body),
                      c.expected);
        }
        if (std::string(c.shown).empty()) {
            EXPECT_TRUE(ui.messages.empty());
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, c.shown);
        }
        const bool logged = fs::exists(folder / "log" / "ErrFbAccess.txt");
        EXPECT_EQ(logged, c.logged);
        if (logged) {
            // The facts come from the installed source.
            EXPECT_NE(ReadAll(folder / "log" / "ErrFbAccess.txt")
                          .find("DBName=srv:/data/DATA/12/ztacc.fdb"),
                      std::string::npos);
        }
    }
}

TEST_F(DbErrorReporterTest, CharactersWithoutShiftJisFormStillGiveALine) {
    // The emoji has no Shift-JIS form and is written as "?", while the rest of the line is kept.
    reporter.reportDbError(facts, {335544321, -802, "bad \xF0\x9F\x98\x80 value"}, "TDM.a", "");
    const std::string txt = ReadAll(folder / "log" / "ErrFbAccess.txt");
    EXPECT_NE(txt.find("いずれかが発生しました）,bad ? value\r\n"), std::string::npos);
}

TEST_F(DbErrorReporterTest, MissingLogFolderIsPassedOver) {
    // The log folder does not exist. The reporter neither creates it nor stops, and the dialog is
    // still shown.
    facts.logFolder = (folder / "nowhere").string();
    reporter.reportDbError(facts, {335544321, -802, "overflow"}, "TDM.a", "失敗");
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    EXPECT_EQ(ui.messages.size(), 1u);
}

// A fatal code replaces the caller's message with a fixed text and restart advice, with an extra
// note in the Local kind. 335544333 uses its explanation text instead of the network text. The
// reporter sets the shared flag and terminates once.
TEST_F(DbErrorReporterTest, FatalErrorsEndTheProgramOnce) {
    const std::string advice =
        "\r\r[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]後、何回かメッセージが"
        "表示される場合があります）\rアプリケーションが終了しましたら再起動して下さい。\r";
    const std::string localNote = "\r※注意 共有サーバーのデータ利用時は自動保管されません。\r";
    struct Case {
        std::int64_t code;
        ConnectionKind kind;
        std::string text;
    };
    const Case cases[] = {
        {335544721, ConnectionKind::Server,
         "何らかの原因でネットワークが物理的に切断されている か "
         "Firebirdサービス(RDBMS)との通信が切断されました。" +
             advice},
        {335544721, ConnectionKind::Local,
         "何らかの原因でネットワークが物理的に切断されている か "
         "Firebirdサービス(RDBMS)との通信が切断されました。" +
             advice + localNote},
        {335544333, ConnectionKind::TerminalServer,
         "（Firebird内部の整合性チェックでエラーが発生しました）" + advice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Clearing the fixture's flag lets the reporter report again in the next case, since the
        // reporter reads this same variable.
        fatal = false;
        terminateCalls = 0;
        ui.messages.clear();
        facts.connectionKind = c.kind;
        reporter.reportDbError(facts, {c.code, -902, "gone"}, "TDM.fnGetAccInfo", "基本情報");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        EXPECT_TRUE(fatal);
        EXPECT_TRUE(reporter.fatal());
        EXPECT_EQ(terminateCalls, 1);

        // Later reports are silent and write nothing.
        fs::remove(folder / "log" / "ErrFbAccess.txt");
        reporter.reportDbError(facts, {335544344, -902, "x"}, "TDM.other", "失敗");
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_FALSE(fs::exists(folder / "log" / "ErrFbAccess.txt"));
        EXPECT_EQ(terminateCalls, 1);
    }
}

// showErrorDetail adds the header and detail only when the detail is not empty, and shows nothing
// when both are empty. Four calls therefore give three messages, each with an OK button.
TEST_F(DbErrorReporterTest, ShowErrorDetailForms) {
    reporter.showErrorDetail("本文", "詳細");
    reporter.showErrorDetail("本文だけ", "");
    reporter.showErrorDetail("", "");
    reporter.showErrorDetail("注意", "x", MessageKind::Warning);
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text, "本文\r\r[詳細情報]\r詳細");
    EXPECT_EQ(ui.messages[1].text, "本文だけ");
    EXPECT_EQ(ui.messages[2].kind, MessageKind::Warning);
    for (const auto& m : ui.messages) {
        EXPECT_EQ(m.buttons, Buttons::Ok);
    }
}

TEST_F(DbErrorReporterTest, OlderReportWritesFbErrorFiles) {
    fatal = true; // the older form does not look at the flag
    reporter.reportFbError(facts, {335544321, -802, "arith"}, "残高の計算に失敗しました。");
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string text =
        "残高の計算に失敗しました。\rErrCode<335544321>  SQLCODE<-802>\rarith\r"
        "（算術式の例外，数値のオーバーフロー，文字列の切り捨てのいずれかが"
        "発生しました）";
    EXPECT_EQ(ui.messages[0].text, text);
    const std::string file =
        "残高の計算に失敗しました。\r\nErrCode<335544321>  SQLCODE<-802>\r\narith\r\n"
        "（算術式の例外，数値のオーバーフロー，文字列の切り捨てのいずれかが発生しました）\r\n"
        "PG_VERSION[1.2.3]\r\nDB_VERSION[9.0.0]\r\nSerial[S-123]\r\nServer[srv]\r\n"
        "DatabaseName[/data/DATA/12/ztacc.fdb]\r\n2026/03/04 05:06:07\r\nPC01\r\n10001\r\n";
    EXPECT_EQ(ReadAll(folder / "FB_ERROR.TXT"), file);
    reporter.reportFbError(facts, {335544321, -802, "arith"}, "残高の計算に失敗しました。");
    EXPECT_EQ(ReadAll(folder / "FB_ERROR.TXT"), file);
    EXPECT_EQ(ReadAll(folder / "FB_ERROR.LOG"), file + file);
}

} // namespace
} // namespace verda
