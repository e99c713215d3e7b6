#pragma once

#include "data/app_context.h"
#include "data/data_module.h"
#include "datasets/data_set_session.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "platform/ini_file.h"
#include "platform/sjis.h"
#include "schema/accounting_schema.h"
#include "support/recording_interaction.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace verda::test {

/// An installation for data module tests: a system database in <temp>/sys,
/// data folders below <temp>/DATA, a log folder, a signed-on operator and a
/// DataModule over a recording interaction.
///
/// Built with Kind::OnServer, the installation is one of the client/server
/// kind on the run's Firebird server: <temp> lies below the server's data
/// root, the connection settings name the server (over TCP, its loopback
/// address and port) and its database user, every database is created and
/// filled through the server, and the system database carries the server's
/// file operations. The test fails when the server is not there. <temp> is
/// named as `naming` says.
class AccountingFixture : public ::testing::Test {
protected:
    enum class Kind { Standalone, OnServer };

    explicit AccountingFixture(Kind kind = Kind::Standalone,
                               FolderNaming naming = FolderNaming::Plain)
        : server_(kind == Kind::OnServer ? TestServer::find(serverWhy_) : std::nullopt),
          onServer_(kind == Kind::OnServer),
          temp(server_ ? server_->dataRoot : std::filesystem::temp_directory_path(), naming) {}

    void SetUp() override {
        if (onServer_) {
            ASSERT_TRUE(server_.has_value()) << serverWhy_;
        }
        context.appInfo.zaimuDataDefFile = "ztaccdef.fdb";
        context.appInfo.zaimuDataFile = "ztacc.fdb";
        context.appFolders.logFolder = (temp / "log").string();
        context.appFolders.installationFolder = (temp / "inst").string();
        context.appFolders.machineName = "PC01";
        std::filesystem::create_directories(context.appFolders.logFolder);
        std::filesystem::create_directories(context.appFolders.installationFolder);
        systemFolder = (temp / "sys").string();
        std::filesystem::create_directories(systemFolder);
        ConnectionSettings& s = context.connectionSettings;
        s.kind = ConnectionKind::Local;
        s.systemFolder = systemFolder;
        s.user = "VERDA_TEST";
        s.password = "test";
        s.groupNumber = 1;
        context.signedOnOperator = {10001, "山田太郎", 1, false, 1, false, {}};
        context.programVersion = "1.0.0";
        context.installationSerial = "S-1";
        if (server_) {
            s.kind = ConnectionKind::Server;
            s.host = server_->address;
            s.user = server_->user;
            s.password = server_->password;
        }
        dm = std::make_unique<DataModule>(context, ui);
        dataSets = std::make_unique<DataSetSession>(context, dm->connections(), dm->maintenance(),
                                                    dm->stateFile(), dm->errors());
    }
    void TearDown() override {
        dataSets.reset();
        dm.reset();
    }

    ConnectParams params() const {
        return {context.connectionSettings.user, context.connectionSettings.password, "SJIS_0208",
                3};
    }

    /// The name a database file is attached by: on the server, its address
    /// and the path.
    std::string databaseOf(const std::string& path) const {
        return server_ ? server_->databaseName(path) : path;
    }

    /// Creates the system database and runs fill on it in one transaction.
    void makeSystemDatabase(const std::function<void(Transaction&)>& fill = {}) {
        const std::string path = systemFolder + "/ztaccdef.fdb";
        CreateSystemDatabase(databaseOf(path), params());
        if (server_) {
            InstallServerFileOperations(databaseOf(path), params());
        }
        run(path, fill);
    }

    /// Creates a data folder <temp>/DATA/<rec> with a data set of an individual
    /// (data type 2, code type 1), version 9.1.0; fill may change its rows.
    std::string makeDataSet(const std::string& rec,
                            const std::function<void(Transaction&)>& fill = {}) {
        const std::string folder = (temp / ("DATA/" + rec)).string();
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/ztacc.fdb";
        CreateDataSetDatabase(databaseOf(path), params());
        run(path, [&](Transaction& tr) {
            tr.executeImmediate("INSERT INTO ACCDEF1 (REC,ENTTEXT,DATATYPE,CODETYPE,SHOUGOU,"
                                "NENDO,KISHU,KIMATU,SIME,SDAI_HASUU1,SCODE1,SKANA,TANTOU) "
                                "VALUES (1,'',2,1,'山田商店',2024,'2024-01-01',"
                                "'2024-12-31',99,1,'A01','ヤマダ',3)");
            tr.executeImmediate("INSERT INTO ACCVERSION (REC,MAJOR,MINOR1,MINOR2) "
                                "VALUES (1,9,1,0)");
            if (fill) {
                fill(tr);
            }
        });
        return folder;
    }

    /// Runs statements on a database in one committed transaction.
    void run(const std::string& path, const std::function<void(Transaction&)>& fill) {
        if (!fill) {
            return;
        }
        Attachment db;
        db.attach(databaseOf(path), params());
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        fill(tr);
        tr.commit();
    }

    /// "ATYPE:ATEXT" of one ACCREG row of a data folder's database; "<none>" when missing.
    std::string accReg(const std::string& folder, const std::string& group,
                       const std::string& code) {
        Attachment db;
        db.attach(databaseOf(folder + "/ztacc.fdb"), params());
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, "SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP=:G AND ACODE=:C");
        st.setText("G", group);
        st.setText("C", code);
        st.open();
        std::string value = st.fetch() ? st.getText("ATYPE") + ":" + st.getText("ATEXT") : "<none>";
        st.close();
        tr.commit();
        return value;
    }

    std::string logText(const std::string& name) const {
        return SjisToUtf8(ReadBytes(std::filesystem::path(context.appFolders.logFolder) / name));
    }

private:
    std::string serverWhy_;
    std::optional<TestServer> server_;
    bool onServer_ = false;

protected:
    TempFolder temp;
    AppContext context;
    RecordingInteraction ui;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<DataSetSession> dataSets;
    std::string systemFolder;
};

} // namespace verda::test
