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
        return SjisToUtf8(ReadBytes(folder + "/ztacc.ini"));
    }
};

TEST_F(DataModuleConnectionTest, DatabaseNames) {
    struct Row {
        std::uint8_t kind;
        const char* host;
        const char* expected;
    };
    const Row rows[] = {
        {kLocalConnection, "srv", "/acc/sys/ztaccdef.fdb"},
        {kServerConnection, "srv", "srv:/acc/sys/ztaccdef.fdb"},
        {kTerminalServerConnection, "10.0.0.5", "10.0.0.5:/acc/sys/ztaccdef.fdb"},
        // The local address reaches the embedded engine, not a server.
        {kServerConnection, "127.0.0.1", "/acc/sys/ztaccdef.fdb"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(DatabaseConnections::databaseName(r.kind, r.host, "/acc/sys", "ztaccdef.fdb"),
                  r.expected);
    }
    EXPECT_EQ(
        DatabaseConnections::databaseName(kLocalConnection, "", "C:\\acc\\sys\\", "ztaccdef.fdb"),
        "C:/acc/sys/ztaccdef.fdb");
}

TEST_F(DataModuleConnectionTest, SystemDatabaseOverTheLocalAddressInServerKind) {
    makeSystemDatabase();
    context.connectionSettings.kind = kServerConnection;
    context.connectionSettings.host = "127.0.0.1";
    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    EXPECT_EQ(dm->connections().systemDatabase().databaseName(), systemFolder + "/ztaccdef.fdb");
    // Already connected: true without a new attach, whatever the settings say now.
    context.connectionSettings.systemFolder = "/nowhere";
    EXPECT_TRUE(dm->connections().connectSystemDatabase());
    EXPECT_EQ(dm->connections().systemDatabase().databaseName(), systemFolder + "/ztaccdef.fdb");
    EXPECT_TRUE(ui.messages.empty());
}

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

    EXPECT_THROW(dm->connections().connectSystemDatabase("", 0), DbError);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(DataModuleConnectionTest, MarkingInUseAndClosingWriteTheStateFile) {
    const std::string folder = makeDataSet("12");
    context.currentDataSet.dataFolder = folder;
    ASSERT_TRUE(dm->connectDataSet("", "", true));
    EXPECT_TRUE(dm->connections().dataSetDatabase().connected());

    IniFile open(folder + "/ztacc.ini");
    EXPECT_EQ(open.readString("DATASTS", "STATUS"), "2");
    EXPECT_EQ(open.readString("DATASTS", "OPCODE"), "10001");
    EXPECT_EQ(open.readString("DATASTS", "OPERATOR"), "山田太郎");
    EXPECT_EQ(open.readString("DATASTS", "SHARE_STATUS"), "1");
    EXPECT_FALSE(open.valueExists("DATASTS", "SHARE_OPCODE"));
    EXPECT_EQ(open.readString("DATAINFO", "DATALISTNAME"), "山田商店"); // empty ENTTEXT
    EXPECT_EQ(open.readString("DATAINFO", "CODE"), "A01");
    EXPECT_EQ(open.readString("DATAINFO", "DATAKBN"), "2");
    EXPECT_EQ(open.readString("DATAINFO", "KANA"), "ヤマダ");
    EXPECT_EQ(open.readString("DATAINFO", "KISHU"), "2024/01/01");
    EXPECT_EQ(open.readString("DATAINFO", "KIMATU"), "2024/12/31");
    EXPECT_EQ(open.readString("DATAINFO", "TANTO"), "3");
    EXPECT_EQ(open.readString("DATAINFO", "VERSION1"), "9.1.0");
    EXPECT_EQ(open.readString("DATAINFO", "GASSANKBN"), "0");

    std::vector<std::string> refreshed;
    dm->setDataListUpdateHook([&](const std::string& f, const DataSetState& info) {
        refreshed.push_back(f + ":" + std::to_string(info.status) + ":" + info.tradeName);
    });
    ASSERT_TRUE(dm->disconnectDataSet("", true, true));
    EXPECT_FALSE(dm->connections().dataSetDatabase().connected());
    EXPECT_EQ(refreshed, std::vector<std::string>{folder + ":1:山田商店"});
    IniFile closed(folder + "/ztacc.ini");
    EXPECT_EQ(closed.readString("DATASTS", "STATUS"), "1");
    EXPECT_FALSE(closed.valueExists("DATASTS", "OPCODE"));
    EXPECT_FALSE(closed.valueExists("DATASTS", "OPERATOR"));
    EXPECT_EQ(closed.readString("DATAINFO", "VERSION1"), "9.1.0");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DataModuleConnectionTest, UnreadableFactsDoNotWipeThoseOfTheStateFile) {
    const std::string folder = makeDataSet("12");
    ASSERT_TRUE(dm->connectDataSet("", folder, true));
    ASSERT_TRUE(dm->disconnectDataSet(folder, true, false));
    run(folder + "/ztacc.fdb",
        [](Transaction& tr) { tr.executeImmediate("DROP TABLE ACCVERSION"); });

    // The data set still opens; its state is marked, its facts stay as they were.
    ASSERT_TRUE(dm->connectDataSet("", folder, true));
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

TEST_F(DataModuleConnectionTest, ServerKindsLeaveTheStateFileAlone) {
    const std::string folder = makeDataSet("12");
    context.connectionSettings.kind = kServerConnection;
    context.connectionSettings.host = "127.0.0.1";
    ASSERT_TRUE(dm->connectDataSet("", folder, true));
    dm->disconnectDataSet(folder, true, false);
    EXPECT_FALSE(std::filesystem::exists(folder + "/ztacc.ini"));
}

TEST_F(DataModuleConnectionTest, ReconnectingDropsTheOpenDataSetFirst) {
    const std::string first = makeDataSet("1");
    const std::string second = makeDataSet("2");
    ASSERT_TRUE(dm->connectDataSet("", first, false));
    ASSERT_TRUE(dm->connectDataSet("", second, false));
    EXPECT_EQ(dm->connections().dataSetDatabase().databaseName(), second + "/ztacc.fdb");
    ASSERT_TRUE(dm->connectDataSet("", second, false));
    EXPECT_TRUE(dm->connections().dataSetDatabase().connected());
}

TEST_F(DataModuleConnectionTest, FailedDataConnectionRunsTheDataCheckOnlyForDamage) {
    makeSystemDatabase();
    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    const std::string garbage = (temp / "DATA/7").string();
    std::filesystem::create_directories(garbage);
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
        ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
        std::vector<std::string> checked;
        context.dataCheckHook = [&](const std::string&, const std::string& folder, bool silent) {
            EXPECT_TRUE(silent);
            checked.push_back(folder);
            return 0;
        };
        ui.messages.clear();
        std::filesystem::remove(std::filesystem::path(context.appFolders.logFolder) /
                                "ErrFbAccess.txt");

        EXPECT_FALSE(dm->connectDataSet("", c.folder, true));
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
        EXPECT_NE(txt.find(",PC01,10001,Serial=S-1,AppVer=1.0.0,DBName=:" + c.folder +
                           "/ztacc.fdb,DataVer="),
                  std::string::npos)
            << txt;
        EXPECT_NE(txt.find("\r\nError=TDM.fnAccDatConnected ["), std::string::npos);
        EXPECT_NE(logText("ErrFbAccess.log").find("Error=TDM.fnAccDatConnected"),
                  std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(c.folder + "/ztacc.ini"));
    }
}

TEST_F(DataModuleConnectionTest, FileManagerDatabaseIsUsedOnlyWhenPresent) {
    EXPECT_FALSE(dm->maintenance().connectFileManager());
    CreateFileManagerDatabase(systemFolder + "/ztfileman.fdb", params());
    EXPECT_TRUE(dm->maintenance().connectFileManager());
    EXPECT_TRUE(dm->connections().fileManagerDatabase().connected());
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
} // namespace verda

namespace verda {
namespace {

class DataModuleServerTest : public test::AccountingFixture {
protected:
    void SetUp() override {
        AccountingFixture::SetUp();
        context.connectionSettings.kind = kServerConnection;
        context.connectionSettings.host = "127.0.0.1";
    }
};

TEST_F(DataModuleServerTest, FileOperationsOfTheServer) {
    makeSystemDatabase();
    const std::string fileMan = systemFolder + "/ztfileman.fdb";
    // The system database is connected for the call and released afterwards.
    EXPECT_FALSE(dm->maintenance().serverFileOperation("FExist", fileMan));
    EXPECT_FALSE(dm->connections().systemDatabase().connected());
    EXPECT_FALSE(dm->maintenance().connectFileManager());

    CreateFileManagerDatabase(fileMan, params());
    EXPECT_TRUE(dm->maintenance().serverFileOperation("fexist", fileMan));
    EXPECT_FALSE(dm->connections().systemDatabase().connected());
    EXPECT_TRUE(dm->maintenance().connectFileManager());
    EXPECT_TRUE(dm->connections().fileManagerDatabase().connected());

    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    EXPECT_FALSE(dm->maintenance().serverFileOperation("MKDIR", "/x"));   // the server answers 0
    EXPECT_FALSE(dm->maintenance().serverFileOperation("MOVE", fileMan)); // not a mode
    EXPECT_FALSE(dm->maintenance().serverFileOperation("FEXIST", ""));
    EXPECT_FALSE(dm->maintenance().serverFileOperation("FCOPY", fileMan, ""));
    EXPECT_TRUE(dm->connections().systemDatabase().connected()); // left as it was
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DataModuleServerTest, FileOperationFailureIsReported) {
    makeSystemDatabase(
        [](Transaction& tr) { tr.executeImmediate("DROP PROCEDURE FILEOPERATION"); });
    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    EXPECT_FALSE(dm->maintenance().serverFileOperation("FDel", "/x/y.fdb"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind(
                  "サーバーへのファイル操作(FDel)に失敗しました。\r\r[詳細情報]", 0),
              0u);
    EXPECT_NE(logText("ErrFbAccess.txt").find("Error=TDM.ServerFileOperation ["),
              std::string::npos);
    EXPECT_FALSE(dm->connections().systemTransaction().active());
}

TEST_F(DataModuleServerTest, LockedDataSetReadsFromTheDataList) {
    const std::string folder = makeDataSet("5");
    makeSystemDatabase([&](Transaction& tr) {
        Statement st(tr, "INSERT INTO DATALIST (REC,GROUPID,PASNAME,ENTTEXT,SHOUGOU,DATATYPE,"
                         "CODETYPE,NENDO,DATALOCK,DATACODE,VER_TEXT) VALUES (5,1,:P,'山田',"
                         "'山田商店',2,1,2024,3,'C5','9.1.0')");
        st.setText("P", folder);
        st.execute();
        tr.executeImmediate("INSERT INTO OPERATOR (GROUPID,OPCODE,OPNAME) VALUES (1,3,'鈴木')");
    });
    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    DataSetStateFile info(*dm);
    const DataSetState locked = info.ReadIniFile(folder);
    EXPECT_EQ(locked.status, kDataStatusLocked);
    EXPECT_EQ(locked.opCode, 10003);
    EXPECT_EQ(locked.operatorName, "鈴木");
    EXPECT_EQ(locked.dataListName, "山田");
    EXPECT_EQ(locked.code, "C5");
    EXPECT_EQ(locked.fiscalYear, 2024);

    // Unlocked: the facts come from the data set itself.
    {
        TransactionGuard guard(dm->connections().systemTransaction());
        dm->connections().systemTransaction().executeImmediate("UPDATE DATALIST SET DATALOCK=0");
        guard.commit();
    }
    const DataSetState free = info.ReadIniFile(folder);
    EXPECT_EQ(free.status, kDataStatusClosed);
    EXPECT_EQ(free.opCode, 0);
    EXPECT_EQ(free.tradeName, "山田商店");
    EXPECT_EQ(free.versionMajor, 9);
    EXPECT_FALSE(dm->connections().dataSetDatabase().connected());
    EXPECT_FALSE(std::filesystem::exists(folder + "/ztacc.ini"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DataModuleServerTest, DataCheckIsForcedOrFollowsTheSetting) {
    int calls = 0;
    context.dataCheckHook = [&](const std::string& host, const std::string&, bool silent) {
        ++calls;
        EXPECT_EQ(host, "srv");
        EXPECT_FALSE(silent);
        return 0;
    };
    // The setting is read by readOperatorSettings; before that it is off.
    EXPECT_EQ(dm->maintenance().runDataCheck("srv", "/d", 0, 0), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(dm->maintenance().runDataCheck("srv", "/d", 1, 0), 0);
    EXPECT_EQ(calls, 1);
    context.dataCheckHook = nullptr;
    EXPECT_EQ(dm->maintenance().runDataCheck("srv", "/d", 1, 0), 1);
}

} // namespace
} // namespace verda
