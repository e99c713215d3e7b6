/*
 * Tests how DataModule connections and the DataSetSession open and close databases in an
 * AccountingFixture installation. It covers database names for each connection kind, and how
 * failures are shown through the recording interaction and written to the error logs. It also
 * covers how opening and closing a data set rewrites its ztacc.ini state file from the data set's
 * rows. Failure checks compare only the start of the shown message, because the detail part
 * carries the database's own error text.
 */
#include "accounting_fixture.h"
#include "data/data_set_state_file.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

using test::ReadBytes;

class DataModuleConnectionTest : public test::AccountingFixture {
protected:
    /// The data information file of a folder as UTF-8 text.
    std::string infoFile(const std::string& folder) {
        // The information file is stored in Shift JIS, so it is converted before any comparison.
        return SjisToUtf8(ReadBytes(folder + "/ztacc.ini"));
    }
};

TEST_F(DataModuleConnectionTest, DatabaseNames) {
    struct Row {
        ConnectionKind kind;
        const char* host;
        const char* expected;
    };
    // Local ignores the host. Server and TerminalServer put the host and a colon before the path,
    // a host/port form included. An empty host falls back to the plain path.
    const Row rows[] = {
        {ConnectionKind::Local, "srv", "/acc/sys/ztaccdef.fdb"},
        {ConnectionKind::Server, "srv", "srv:/acc/sys/ztaccdef.fdb"},
        {ConnectionKind::TerminalServer, "10.0.0.5", "10.0.0.5:/acc/sys/ztaccdef.fdb"},
        // The loopback address reaches the server too, over TCP.
        {ConnectionKind::Server, "127.0.0.1", "127.0.0.1:/acc/sys/ztaccdef.fdb"},
        {ConnectionKind::Server, "127.0.0.1/3051", "127.0.0.1/3051:/acc/sys/ztaccdef.fdb"},
        // No host named: the plain path.
        {ConnectionKind::Server, "", "/acc/sys/ztaccdef.fdb"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(DatabaseConnections::databaseName(r.kind, r.host, "/acc/sys", "ztaccdef.fdb"),
                  r.expected);
    }
    // Backslashes become forward slashes and the folder's trailing separator is not doubled.
    EXPECT_EQ(DatabaseConnections::databaseName(ConnectionKind::Local, "", "C:\\acc\\sys\\",
                                                "ztaccdef.fdb"),
              "C:/acc/sys/ztaccdef.fdb");
}

// No system database was created, so connecting fails. Without arguments, the failure shows one
// error message and logs under its tag.
TEST_F(DataModuleConnectionTest, SystemDatabaseFailureIsReportedOrPropagated) {
    EXPECT_FALSE(dm->connections().connectSystemDatabase());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(
        ui.messages[0].text.rfind("システムデータベースの接続処理に失敗しました。\r\r[詳細情報]"
                                  "\rIBXエラーコード:335544344\r",
                                  0),
        0u);
    EXPECT_NE(logText("ErrFbAccess.txt").find("Error=TDM.fnAccDefConnected [335544344]"),
              std::string::npos);

    // With explicit arguments the same failure throws DbError instead, and the message count stays
    // at one.
    EXPECT_THROW(dm->connections().connectSystemDatabase("", 0), DbError);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(DataModuleConnectionTest, MarkingInUseAndClosingWriteTheStateFile) {
    const std::string folder = makeDataSet("12");
    context.currentDataSet.dataFolder = folder;
    ASSERT_TRUE(dataSets->connect("", "", true));
    EXPECT_TRUE(dm->connections().dataSetDatabase().connected());

    IniFile open(folder + "/ztacc.ini");
    // The status reads 2 while open and 1 after closing. The share status is written as 1 with no
    // share operator code.
    EXPECT_EQ(open.readString("DATASTS", "STATUS"), "2");
    EXPECT_EQ(open.readString("DATASTS", "OPCODE"), "10001");
    EXPECT_EQ(open.readString("DATASTS", "OPERATOR"), "山田太郎");
    EXPECT_EQ(open.readString("DATASTS", "SHARE_STATUS"), "1");
    EXPECT_FALSE(open.valueExists("DATASTS", "SHARE_OPCODE"));
    EXPECT_EQ(open.readString("DATAINFO", "DATALISTNAME"), "山田商店"); // empty ENTTEXT
    EXPECT_EQ(open.readString("DATAINFO", "CODE"), "A01");
    EXPECT_EQ(open.readString("DATAINFO", "DATAKBN"), "2");
    EXPECT_EQ(open.readString("DATAINFO", "KANA"), "ヤマダ");
    // Dates from ACCDEF1 are written with slashes, and VERSION1 joins the ACCVERSION parts with
    // dots.
    EXPECT_EQ(open.readString("DATAINFO", "KISHU"), "2024/01/01");
    EXPECT_EQ(open.readString("DATAINFO", "KIMATU"), "2024/12/31");
    EXPECT_EQ(open.readString("DATAINFO", "TANTO"), "3");
    EXPECT_EQ(open.readString("DATAINFO", "VERSION1"), "9.1.0");
    EXPECT_EQ(open.readString("DATAINFO", "GASSANKBN"), "0");

    ASSERT_TRUE(dataSets->disconnect("", true));
    EXPECT_FALSE(dm->connections().dataSetDatabase().connected());
    IniFile closed(folder + "/ztacc.ini");
    // Closing rewrites the status and removes the operator keys, but the data facts stay in the
    // file.
    EXPECT_EQ(closed.readString("DATASTS", "STATUS"), "1");
    EXPECT_FALSE(closed.valueExists("DATASTS", "OPCODE"));
    EXPECT_FALSE(closed.valueExists("DATASTS", "OPERATOR"));
    EXPECT_EQ(closed.readString("DATAINFO", "VERSION1"), "9.1.0");
    EXPECT_EQ(closed.readString("DATAINFO", "SHOUGOU"), "山田商店");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DataModuleConnectionTest, UnreadableFactsDoNotWipeThoseOfTheStateFile) {
    const std::string folder = makeDataSet("12");
    ASSERT_TRUE(dataSets->connect("", folder, true));
    ASSERT_TRUE(dataSets->disconnect(folder, true));
    // Dropping ACCVERSION makes the next read of the data set's facts fail while the database
    // itself still opens.
    run(folder + "/ztacc.fdb",
        [](Transaction& tr) { tr.executeImmediate("DROP TABLE ACCVERSION"); });

    // The data set still opens; its state is marked, its facts stay as they were.
    ASSERT_TRUE(dataSets->connect("", folder, true));
    // The read failure is shown once; the facts from the earlier close survive and only the status
    // part is updated.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(
        ui.messages[0].text.rfind("基本情報の取得に失敗しました。\r(iniファイル)\r\r[詳細情報]", 0),
        0u);
    EXPECT_NE(logText("ErrFbAccess.txt").find("Error=TDataInfomation.GetDataInfoRec ["),
              std::string::npos);
    IniFile marked(folder + "/ztacc.ini");
    EXPECT_EQ(marked.readString("DATASTS", "STATUS"), "2");
    EXPECT_EQ(marked.readString("DATASTS", "OPCODE"), "10001");
    EXPECT_EQ(marked.readString("DATAINFO", "VERSION1"), "9.1.0");
    EXPECT_EQ(marked.readString("DATAINFO", "SHOUGOU"), "山田商店");
}

TEST_F(DataModuleConnectionTest, ReconnectingDropsTheOpenDataSetFirst) {
    const std::string first = makeDataSet("1");
    const std::string second = makeDataSet("2");
    ASSERT_TRUE(dataSets->connect("", first, false));
    // Connecting to a second folder while the first is open moves the attachment there. Connecting
    // again to the same folder still succeeds.
    ASSERT_TRUE(dataSets->connect("", second, false));
    EXPECT_EQ(dm->connections().dataSetDatabase().databaseName(), second + "/ztacc.fdb");
    ASSERT_TRUE(dataSets->connect("", second, false));
    EXPECT_TRUE(dm->connections().dataSetDatabase().connected());
}

// The damage check is switched per case through SYSREG and read back by readOperatorSettings. It
// runs only for a file that exists but is not a database, and only when the setting is 1. A
// missing file is an I/O error and never triggers it.
TEST_F(DataModuleConnectionTest, FailedDataConnectionRunsTheDataCheckOnlyForDamage) {
    makeSystemDatabase();
    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    const std::string garbage = (temp / "DATA/7").string();
    std::filesystem::create_directories(garbage);
    // Filler bytes give a file that exists but cannot be opened as a database. Folder 8 is never
    // created, so its file is missing.
    test::WriteBytes(garbage + "/ztacc.fdb", std::string(32768, 'x'));
    const std::string missing = (temp / "DATA/8").string();

    struct Case {
        const char* name;
        std::string folder;
        const char* checkSetting;
        bool checkRuns;
    };
    const Case cases[] = {
        {"I/O error, check on", missing, "1", false},
        {"damaged file, check on", garbage, "1", true},
        {"damaged file, check off", garbage, "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // UPDATE OR INSERT MATCHING keeps a single setting row across all three cases.
            TransactionGuard guard(dm->connections().systemTransaction());
            Statement st(dm->connections().systemTransaction(),
                         "UPDATE OR INSERT INTO SYSREG (OPCODE,SCODE,STYPE,STEXT) "
                         "VALUES (:OPCODE,:SCODE,:STYPE,:STEXT) MATCHING (OPCODE,SCODE)");
            st.setInt("OPCODE", 19999);
            st.setText("SCODE", "データ破損チェック区");
            st.setText("STYPE", "整数");
            st.setText("STEXT", c.checkSetting);
            st.execute();
            guard.commit();
        }
        // The changed setting reaches the data module only after the operator settings are read
        // again.
        ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
        std::vector<std::string> checked;
        dm->maintenance().setDataCheck(
            [&](const std::string&, const std::string& folder, bool silent) {
                EXPECT_TRUE(silent);
                checked.push_back(folder);
                return false;
            });
        ui.messages.clear();
        std::filesystem::remove(std::filesystem::path(context.appFolders.logFolder) /
                                "ErrFbAccess.txt");

        EXPECT_FALSE(dataSets->connect("", c.folder, true));
        EXPECT_EQ(checked.size(), c.checkRuns ? 1u : 0u);
        if (c.checkRuns) {
            EXPECT_EQ(checked[0], c.folder);
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text.rfind(
                      "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 "
                      "または 使用中の可能性がありますので接続パスを確認して下さい。\r\r[詳細情報]"
                      "\rIBXエラーコード:",
                      0),
                  0u);
        const std::string txt = logText("ErrFbAccess.txt");
        // The log entry carries the machine name, operator code, serial and program version from
        // the context, then the database path after "DBName=:".
        EXPECT_NE(txt.find(",PC01,10001,Serial=S-1,AppVer=1.0.0,DBName=:" + c.folder +
                           "/ztacc.fdb,DataVer="),
                  std::string::npos)
            << txt;
        EXPECT_NE(txt.find("\r\nError=TDM.fnAccDatConnected ["), std::string::npos);
        EXPECT_NE(logText("ErrFbAccess.log").find("Error=TDM.fnAccDatConnected"),
                  std::string::npos);
        // A failed connection leaves no state file in the folder.
        EXPECT_FALSE(std::filesystem::exists(c.folder + "/ztacc.ini"));
    }
}

// Connecting reports false without a message while ztfileman.fdb is absent, and succeeds once it
// exists in the system folder.
TEST_F(DataModuleConnectionTest, FileManagerDatabaseIsUsedOnlyWhenPresent) {
    EXPECT_FALSE(dm->maintenance().connectFileManager());
    CreateFileManagerDatabase(systemFolder + "/ztfileman.fdb", params());
    EXPECT_TRUE(dm->maintenance().connectFileManager());
    EXPECT_TRUE(dm->connections().fileManagerDatabase().connected());
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
} // namespace verda
