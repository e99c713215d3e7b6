// The data module in the client/server kind, on the run's Firebird server:
// every database is reached over TCP.
#include "accounting_fixture.h"
#include "data/data_set_state_file.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace verda {
namespace {

/// A client/server installation on the run's Firebird server.
class DataModuleServerTest : public test::AccountingFixture {
protected:
    // Builds the fixture in the OnServer kind, so every database here is named over TCP; the tests
    // expect names starting with the loopback address or with the configured host and ":/".
    DataModuleServerTest() : AccountingFixture(Kind::OnServer) {}
};

// connectSystemDatabase attaches by a network name; once attached, a second call returns true and
// keeps the same database even after the settings point at a folder that does not exist, and shows
// no message.
TEST_F(DataModuleServerTest, SystemDatabaseOverTheLoopbackAddress) {
    makeSystemDatabase();
    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    const std::string name = databaseOf(systemFolder + "/ztaccdef.fdb");
    EXPECT_EQ(name.rfind("127.0.0.1/", 0), 0u) << name;
    EXPECT_EQ(dm->connections().systemDatabase().databaseName(), name);
    // Already connected: true without a new attach, whatever the settings say now.
    context.connectionSettings.systemFolder = "/nowhere";
    EXPECT_TRUE(dm->connections().connectSystemDatabase());
    EXPECT_EQ(dm->connections().systemDatabase().databaseName(), name);
    EXPECT_TRUE(ui.messages.empty());
}

// In the client/server kind, neither connect nor disconnect writes the ztacc.ini state file in the
// data set's folder.
TEST_F(DataModuleServerTest, ServerKindsLeaveTheStateFileAlone) {
    makeSystemDatabase();
    const std::string folder = makeDataSet("12");
    ASSERT_TRUE(dataSets->connect("", folder, true));
    EXPECT_EQ(dm->connections().dataSetDatabase().databaseName(),
              databaseOf(folder + "/ztacc.fdb"));
    dataSets->disconnect(folder, true);
    EXPECT_FALSE(std::filesystem::exists(folder + "/ztacc.ini"));
}

// findDataListPosition ignores letter case, so "/SRV/data/5" finds the row stored as
// "/srv/Data/5"; the GROUPID 2 row is not found and gives {0, 0}. The lookup ends the system
// transaction it used.
TEST_F(DataModuleServerTest, DataListPositionOnAServer) {
    makeSystemDatabase([](Transaction& tr) {
        tr.executeImmediate(
            "INSERT INTO DATALIST (REC,GROUPID,PASNAME) VALUES (5,1,'/srv/Data/5')");
        tr.executeImmediate(
            "INSERT INTO DATALIST (REC,GROUPID,PASNAME) VALUES (6,2,'/srv/Data/6')");
    });
    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    EXPECT_EQ(dm->maintenance().findDataListPosition("/SRV/data/5"), (DataListPosition{5, 0}));
    EXPECT_EQ(dm->maintenance().findDataListPosition("/srv/Data/6"),
              (DataListPosition{0, 0})); // other group
    EXPECT_FALSE(dm->connections().systemTransaction().active());
}

// With no connection, serverFileOperation attaches the system database for the call and detaches
// afterwards. Mode names are read in any letter case: FExist, fexist and FEXIST all work.
TEST_F(DataModuleServerTest, FileOperationsOfTheServer) {
    makeSystemDatabase();
    const std::string fileMan = systemFolder + "/ztfileman.fdb";
    // The system database is connected for the call and released afterwards.
    EXPECT_FALSE(dm->maintenance().serverFileOperation("FExist", fileMan));
    EXPECT_FALSE(dm->connections().systemDatabase().connected());
    EXPECT_FALSE(dm->maintenance().connectFileManager());

    // Creating the file manager database turns both the FExist check and connectFileManager from
    // false to true.
    CreateFileManagerDatabase(databaseOf(fileMan), params());
    EXPECT_TRUE(dm->maintenance().serverFileOperation("fexist", fileMan));
    EXPECT_FALSE(dm->connections().systemDatabase().connected());
    EXPECT_TRUE(dm->maintenance().connectFileManager());
    EXPECT_TRUE(dm->connections().fileManagerDatabase().connected());

    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    // Each call below fails without a message: a path outside the data root, an unknown mode, an
    // empty path, and an empty copy target.
    EXPECT_FALSE(dm->maintenance().serverFileOperation("MKDIR", "/x"));   // outside the data root
    EXPECT_FALSE(dm->maintenance().serverFileOperation("MOVE", fileMan)); // not a mode
    EXPECT_FALSE(dm->maintenance().serverFileOperation("FEXIST", ""));
    EXPECT_FALSE(dm->maintenance().serverFileOperation("FCOPY", fileMan, ""));
    EXPECT_TRUE(dm->connections().systemDatabase().connected()); // left as it was
    EXPECT_TRUE(ui.messages.empty());
}

// Dropping the FILEOPERATION procedure makes the server call fail. One message appears, naming the
// mode, and ErrFbAccess.txt records the TDM.ServerFileOperation error. The system transaction is
// ended.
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

// The data-set connection's name is "host:path" on a server: the error log
// names the server once.
TEST_F(DataModuleServerTest, TheErrorLogNamesTheServerOnce) {
    // The folder is created empty, so connecting fails and is logged. The name already starts with
    // the host and ":/", and the log must show it right after DBName= with no second host.
    makeSystemDatabase();
    const std::string folder = (temp / "DATA/99").string();
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(dataSets->connect("", folder, true));
    const std::string name = databaseOf(folder + "/ztacc.fdb");
    ASSERT_EQ(name.rfind(context.connectionSettings.host + ":/", 0), 0u) << name;
    const std::string log = logText("ErrFbAccess.txt");
    EXPECT_NE(log.find(",DBName=" + name + ",DataVer="), std::string::npos) << log;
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
    // The DATALIST row has DATALOCK 3, so the set reads as locked with opCode 10003, and the
    // operator name comes from the OPERATOR row with OPCODE 3 in group 1.
    const DataSetState locked = dataSets->readState(folder);
    EXPECT_EQ(locked.status, DataStatus::Locked);
    EXPECT_EQ(locked.opCode, 10003);
    EXPECT_EQ(locked.operatorName, "鈴木");
    EXPECT_EQ(locked.dataListName, "山田");
    EXPECT_EQ(locked.code, "C5");
    EXPECT_EQ(locked.fiscalYear, 2024);

    // Unlocked: the facts come from the data set itself.
    {
        // The update is committed before the guard leaves scope so that the next readState sees
        // the row unlocked.
        TransactionGuard guard(dm->connections().systemTransaction());
        dm->connections().systemTransaction().executeImmediate("UPDATE DATALIST SET DATALOCK=0");
        guard.commit();
    }
    const DataSetState free = dataSets->readState(folder);
    EXPECT_EQ(free.status, DataStatus::Closed);
    EXPECT_EQ(free.opCode, 0);
    EXPECT_EQ(free.tradeName, "山田商店");
    EXPECT_EQ(free.versionMajor, 9);
    EXPECT_FALSE(dm->connections().dataSetDatabase().connected());
    EXPECT_FALSE(std::filesystem::exists(folder + "/ztacc.ini"));
    EXPECT_TRUE(ui.messages.empty());
}

// runDataCheck calls the hook only when forced (third argument true) and returns the hook's
// result. Unforced, before readOperatorSettings, it returns true without a call. With the hook
// removed, even a forced check returns true.
TEST_F(DataModuleServerTest, DataCheckIsForcedOrFollowsTheSetting) {
    int calls = 0;
    dm->maintenance().setDataCheck([&](const std::string& host, const std::string&, bool silent) {
        ++calls;
        EXPECT_EQ(host, "srv");
        EXPECT_FALSE(silent);
        return false;
    });
    // The setting is read by readOperatorSettings; before that it is off.
    EXPECT_TRUE(dm->maintenance().runDataCheck("srv", "/d", false, false));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(dm->maintenance().runDataCheck("srv", "/d", true, false));
    EXPECT_EQ(calls, 1);
    dm->maintenance().setDataCheck(nullptr);
    EXPECT_TRUE(dm->maintenance().runDataCheck("srv", "/d", true, false));
}

} // namespace
} // namespace verda
