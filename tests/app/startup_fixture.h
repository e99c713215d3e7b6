#pragma once

#include "app/app_startup.h"
#include "data/app_context.h"
#include "data/data_module.h"
#include "datasets/data_folder_check.h"
#include "datasets/data_set_session.h"
#include "datasets/open_data_set.h"
#include "datasets/shared_data.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "platform/ini_file.h"
#include "platform/sjis.h"
#include "schema/accounting_schema.h"
#include "support/recording_interaction.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace verda::test {

/// An installation for start-up tests: the program folder with "AppInfo.ini",
/// the all-users application data and documents folders and the runtime
/// folder below one temporary folder, the system database in the folder the
/// default local settings name, and data folders below <data folder>/DATA.
class StartupFixture : public ::testing::Test {
protected:
    static constexpr std::int32_t kGroup = 10000;

    void SetUp() override {
        std::filesystem::create_directories(temp / "prog");
        WriteBytes(temp / "prog/AppInfo.ini",
                   Utf8ToSjis("[Application]\r\nOEM=Korvan\r\nRegKey=SOFTWARE\\Maker\r\n"
                              "[Zaimu]\r\nAppName=KorvanZaimu\r\nAppTitle=Korvan財務\r\n"
                              "RegKey=KorvanZaimu\r\nHomeDir=Korvan\r\n"
                              "DataDefFile=ztaccdef.fdb\r\nDataFile=ztacc.fdb\r\n"
                              "DataIniFile=ztacc.ini\r\n"));
    }

    std::string programPath() const { return (temp / "prog/verda-rendo").string(); }
    std::filesystem::path dataRoot() const { return temp / "appdata/Korvan"; }
    std::string systemFolder() const { return (dataRoot() / "data").string(); }

    /// loadApplicationInfo and startupInitialize; fails the test when either fails.
    AppStartup& start() {
        startup = std::make_unique<AppStartup>(context, ui, programPath());
        startup->installHooks();
        EXPECT_TRUE(startup->loadApplicationInfo());
        EXPECT_TRUE(startup->startupInitialize());
        return *startup;
    }

    /// One pass of opening the current data folder over the started services.
    OpenPassResult openChosenDataSet(std::string_view minimumVersion = "9.0.0") {
        return OpenChosenDataSet(context, startup->dataSets(), startup->dm().settingsReader(),
                                 startup->sharedData(), ui, minimumVersion);
    }
    /// The folder checks over the started services.
    DataFolderChecks folderChecks() {
        return DataFolderChecks(context, startup->dm().connections(), startup->dm().maintenance(),
                                startup->dataSets(), ui);
    }

    ConnectParams params() const { return {"VERDA_TEST", "test", "SJIS_0208", 3}; }

    /// The system database with two operators of the group: 10 (level 1,
    /// password "pw10") and 20 (administrator level 9, password "pw20").
    void makeSystemDatabase() {
        std::filesystem::create_directories(systemFolder());
        const std::string path = systemFolder() + "/ztaccdef.fdb";
        CreateSystemDatabase(path, params());
        run(path, [](Transaction& tr) {
            tr.executeImmediate("INSERT INTO OPERATOR (GROUPID,OPCODE,OPNAME,PASWORD,JOBLEVEL,"
                                "JIMUSHO) VALUES (10000,10,'山田太郎','pw10',1,0)");
            tr.executeImmediate("INSERT INTO OPERATOR (GROUPID,OPCODE,OPNAME,PASWORD,JOBLEVEL,"
                                "JIMUSHO) VALUES (10000,20,'管理者','pw20',9,0)");
        });
    }

    /// A data folder <data folder>/DATA/<rec> with a data set of an
    /// individual (data type 2, code type 1) of the given version, registered
    /// in DATALIST; operator 10 has rights on it when licensed is set.
    std::string makeDataSet(int rec, const char* version = "9,1,2", bool licensed = true,
                            int dataType = 2) {
        const std::filesystem::path folder = dataRoot() / "DATA" / std::to_string(rec);
        std::filesystem::create_directories(folder);
        CreateDataSetDatabase((folder / "ztacc.fdb").string(), params());
        run((folder / "ztacc.fdb").string(), [&](Transaction& tr) {
            tr.executeImmediate(
                "INSERT INTO ACCDEF1 (REC,ENTTEXT,DATATYPE,CODETYPE,SHOUGOU,NENDO,KISHU,KIMATU,"
                "SIME,SDAI_HASUU1) VALUES (1,'山田商店'," +
                std::to_string(dataType) + ",1,'山田商店',2025,'2025-01-01','2025-12-31',99,1)");
            tr.executeImmediate("INSERT INTO ACCVERSION (REC,MAJOR,MINOR1,MINOR2) VALUES (1," +
                                std::string(version) + ")");
            if (licensed) {
                tr.executeImmediate("INSERT INTO OPLICENSE (OPCODE) VALUES (100000010)");
                tr.executeImmediate(
                    "INSERT INTO OPDEFSISETU (OPCODE,SCODE) VALUES (100000010,'0')");
            }
        });
        run(systemFolder() + "/ztaccdef.fdb", [&](Transaction& tr) {
            Statement st(tr, "INSERT INTO DATALIST (REC,GROUPID,PASNAME,ENTTEXT,DATATYPE) "
                             "VALUES (:REC,10000,:PASNAME,'山田商店',2)");
            st.setInt("REC", rec);
            st.setText("PASNAME", folder.string());
            st.execute();
        });
        return folder.string();
    }

    void run(const std::string& path, const std::function<void(Transaction&)>& fill) {
        Attachment db;
        db.attach(path, params());
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        fill(tr);
        tr.commit();
    }

    /// Rows of LOGONUSERLIST.
    int signOnRecords() {
        int count = 0;
        run(systemFolder() + "/ztaccdef.fdb", [&](Transaction& tr) {
            Statement st(tr, "SELECT COUNT(*) AS N FROM LOGONUSERLIST");
            st.open();
            st.fetch();
            count = st.getInt("N");
            st.close();
        });
        return count;
    }

    /// STATUS of a folder's state file; -1 without one.
    int stateOf(const std::string& folder) {
        const std::filesystem::path ini = std::filesystem::path(folder) / "ztacc.ini";
        if (!std::filesystem::exists(ini)) {
            return -1;
        }
        return IniFile(ini).readInteger("DATASTS", "STATUS", -1);
    }

    TempFolder temp;
    ScopedEnv appData{"VERDA_COMMON_APPDATA", (temp / "appdata").string()};
    ScopedEnv documents{"VERDA_DOCUMENTS", (temp / "docs").string()};
    ScopedEnv runtime{"VERDA_RUNTIME_DIR", (temp / "run").string()};
    ScopedEnv dbUser{"VERDA_DB_USER", "VERDA_TEST"};
    ScopedEnv dbPassword{"VERDA_DB_PASSWORD", "test"};
    AppContext context;
    RecordingInteraction ui;
    std::unique_ptr<AppStartup> startup;
};

} // namespace verda::test
