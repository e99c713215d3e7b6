// A database server that stops in the middle of the work: the export of
// verda-export --server, the data list refresh (更新) and the rebuild of a
// data set, each on a Firebird server of the test's own that the test stops
// at a fixed step of the work and starts again afterwards.
#include "app/app_startup.h"
#include "app/linkage_session.h"
#include "app/sign_on.h"
#include "cli/console_interaction.h"
#include "cli/export_batch.h"
#include "data/app_context.h"
#include "data/data_module.h"
#include "datalist/data_set_rebuild.h"
#include "datasets/data_set_session.h"
#include "datasets/open_data_set.h"
#include "datasets/shared_data.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "demo/demo_installation.h"
#include "export/depreciation_item_maker.h"
#include "platform/ini_file.h"
#include "platform/sjis.h"
#include "selection/data_selection_model.h"
#include "selection/selection_services.h"
#include "support/demo_system_query.h"
#include "support/private_server.h"
#include "support/recording_interaction.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace verda {
namespace {

namespace fs = std::filesystem;

/// The message of a lost connection to the database server.
constexpr const char* kConnectionLost = "何らかの原因でネットワークが物理的に切断されている か "
                                        "Firebirdサービス(RDBMS)との通信が切断されました。";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

/// A demo installation of the client/server kind on a server of this test.
class ServerFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        serverHome = std::make_unique<test::TempFolder>();
        server = std::make_unique<test::PrivateServer>(serverHome->path());
        server->start();
        demo = demo::BuildDemoInstallation((server->dataRoot() / "cs").string(),
                                           server->server().address);
        for (const auto& [name, value] : demo.environment()) {
            env.push_back(std::make_unique<test::ScopedEnv>(name.c_str(), value));
        }
        fs::create_directories(temp / "out");
    }

    /// A key of the local settings' section of the client/server kind.
    void setServerKey(const char* key, const std::string& value) const {
        IniFile ini(demo.localSettingsFile);
        ini.writeString("SERVER", key, value);
        ini.flush();
    }

    /// The installation on the server started again (on a new port).
    void restartServer() {
        server->start();
        demo.server = server->server().address;
    }

    /// One integer of the system database.
    int count(const std::string& sql) const { return test::SystemDatabaseInt(demo, sql); }

    /// The data list names of the group, in REC order, joined by "|".
    std::string listNames() const {
        Attachment db;
        db.attach(demo.databaseName(demo.systemDatabase), demo.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, "SELECT ENTTEXT FROM DATALIST ORDER BY REC");
        st.open();
        std::string names;
        while (st.fetch()) {
            names += st.getText("ENTTEXT") + "|";
        }
        tr.commit();
        return names;
    }

    std::string errorLog() const {
        return SjisToUtf8Lenient(test::ReadBytes(fs::path(demo.logFolder) / "ErrFbAccess.log"));
    }

    /// Files of the output folder (a half-written file or a temporary left
    /// behind shows here).
    std::vector<std::string> outputFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp / "out")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::unique_ptr<test::TempFolder> serverHome;
    std::unique_ptr<test::PrivateServer> server;
    demo::DemoInstallation demo;
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
    test::TempFolder temp;
};

/// verda-export's road in this process; the progress windows run a hook:
/// the export's, which opens when the data set is open and the file is
/// about to be written, and the one of connecting a data set ("接続中").
class HookedConsole : public ConsoleInteraction {
public:
    using ConsoleInteraction::ConsoleInteraction;
    void showProgress(std::string_view caption, std::string_view, bool) override {
        if (caption == "連動データの作成中" && onExport) {
            onExport();
        }
        if (caption == "接続中" && onConnect) {
            onConnect();
        }
    }
    std::function<void()> onExport;
    std::function<void()> onConnect;
};

struct BatchRun {
    int status = -1;
    std::string messages;
    std::string written;
    /// --all: each data set's outcome.
    std::vector<DataSetOutcome> outcomes;
};

/// The hooks of a run, given the run's road (to ask it to stop).
struct BatchHooks {
    std::function<void(ExportBatch&)> onExport;
    std::function<void(ExportBatch&)> onConnect;
};

/// One run of verda-export's road in this process: over one data folder
/// into output, or, with an empty folder, over the whole data list into the
/// folder output (--all).
BatchRun RunBatch(const demo::DemoInstallation& demo, const std::string& folder,
                  const std::string& output, const BatchHooks& hooks = {}) {
    std::ostringstream err;
    std::ostringstream out;
    HookedConsole console(err);
    LinkageSession session(console, demo.programFolder + "/verda-export", "1.0.0");
    ExportBatch batch(session, console, out);
    if (hooks.onExport) {
        console.onExport = [&] { hooks.onExport(batch); };
    }
    if (hooks.onConnect) {
        console.onConnect = [&] { hooks.onConnect(batch); };
    }
    ExportBatchOptions options;
    if (folder.empty()) {
        options.all = true;
        options.outputDir = output;
    } else {
        options.dataFolder = folder;
        options.outputFile = output;
    }
    options.operatorCode = std::to_string(demo.administrator().number);
    options.password = demo.administrator().password;
    options.server = demo.server;
    BatchRun run;
    run.status = batch.run(options);
    run.messages = err.str();
    run.written = out.str();
    run.outcomes = batch.outcomes();
    return run;
}

BatchRun RunBatch(const demo::DemoInstallation& demo, const std::string& folder,
                  const std::string& output, std::function<void()> onExport) {
    return RunBatch(demo, folder, output, {[onExport](ExportBatch&) { onExport(); }, {}});
}

/// Long enough for any run that does not hang.
constexpr std::chrono::seconds kHangBound{120};

/// Runs a batch run on a thread of its own and waits for its end, at most
/// for a bound that only a hang exceeds; a run still waiting then fails the
/// test, after the frozen server is let go so that the run can end.
BatchRun Bounded(test::PrivateServer& server, std::function<BatchRun()> work) {
    std::future<BatchRun> done = std::async(std::launch::async, std::move(work));
    if (done.wait_for(kHangBound) != std::future_status::ready) {
        ADD_FAILURE() << "the run did not end within " << kHangBound.count() << " seconds";
        server.thaw();
    }
    return done.get();
}

/// The message of a connection cut because the server gave no answer.
constexpr const char* kNoAnswer =
    "データベースサーバーから応答がないため、サーバーとの通信を切断しました。";

TEST_F(ServerFaultTest, AServerStoppedDuringTheExportIsReportedAsALostConnection) {
    const std::string folder = demo.dataSet(demo::DemoDataSetKind::General).folder;
    const std::string output = (temp / "out/result.xml").string();
    // An earlier file of the same name stays as it was.
    test::WriteBytes(output, "earlier");
    const BatchRun stopped = RunBatch(demo, folder, output, [this] { server->stop(); });
    EXPECT_EQ(stopped.status, ExitStatusCode(ExportExitStatus::Failed)) << stopped.messages;
    EXPECT_TRUE(Contains(stopped.messages, kConnectionLost)) << stopped.messages;
    EXPECT_FALSE(Contains(stopped.messages, "cursor")) << stopped.messages;
    EXPECT_EQ(stopped.written, "");
    EXPECT_EQ(test::ReadBytes(output), "earlier");
    EXPECT_EQ(outputFiles(), std::vector<std::string>{"result.xml"});
    // The error log has the failure with its engine code.
    const std::string log = errorLog();
    EXPECT_TRUE(Contains(log, "Error=")) << log;
    EXPECT_TRUE(Contains(log, "DBName=" + demo.server)) << log;

    // The next start, with the server running again, exports the data set:
    // the sign-on record left behind is replaced and removed at the end.
    restartServer();
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 1);
    const BatchRun again = RunBatch(demo, folder, output);
    EXPECT_EQ(again.status, ExitStatusCode(ExportExitStatus::Written)) << again.messages;
    EXPECT_EQ(again.written, output + "\n");
    EXPECT_NE(test::ReadBytes(output), "earlier");
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM DATALIST WHERE DATALOCK<>0"), 0);
}

/// The signed-on program (start-up and sign-on of the client/server kind) on
/// the installation, with a UserInteraction of the test.
class SignedOn {
public:
    SignedOn(const demo::DemoInstallation& demo, UserInteraction& ui)
        : startup_(context_, ui, demo.programFolder + "/verda-rendo") {
        startup_.installHooks();
        ok_ = startup_.loadApplicationInfo() && startup_.startupInitialize();
        if (!ok_) {
            return;
        }
        startup_.beginSignOn();
        SignOnRequest request;
        request.kind = ConnectionKind::Server;
        request.operatorCode = std::to_string(demo.administrator().number);
        request.password = demo.administrator().password;
        request.host = demo.server;
        LocalSettingsFile settingsFile = startup_.localSettingsFile();
        const bool signedOn = startup_.checkSignOn(settingsFile, request) == SignOnResult::SignedOn;
        ok_ = startup_.finishSignOn(signedOn);
        services_.emplace(SelectionServices{
            context_, dm().connections(), dm().errors(), dm().variables(), dm().operatorSession(),
            dm().maintenance(), dm().settingsReader(), startup_.dataSets(), startup_.sharedData()});
    }
    ~SignedOn() {
        startup_.closeQuery();
        startup_.removeHooks();
    }

    bool ok() const { return ok_; }
    DataModule& dm() { return startup_.dm(); }
    AppContext& context() { return context_; }
    /// The services of the data selection, once signed on.
    const SelectionServices& services() const { return *services_; }
    OpenPassResult openChosenDataSet(UserInteraction& ui) {
        return OpenChosenDataSet(context_, startup_.dataSets(), dm().settingsReader(),
                                 startup_.sharedData(), ui, "9.0.0");
    }
    RebuildServices rebuildServices() {
        return {context_, dm().connections(), dm().maintenance(), dm().stateFile(), dm().errors()};
    }

private:
    AppContext context_;
    AppStartup startup_;
    bool ok_ = false;
    std::optional<SelectionServices> services_;
};

/// Records the messages; runs a hook on a progress text or on the work run
/// under the progress window.
class HookedInteraction : public test::RecordingInteraction {
public:
    void setProgressText(std::string_view text) override {
        RecordingInteraction::setProgressText(text);
        if (text == hookText && onText) {
            onText();
        }
    }
    void runWork(const std::function<void()>& work) override {
        if (beforeWork) {
            beforeWork();
        }
        work();
    }
    std::string hookText;
    std::function<void()> onText;
    std::function<void()> beforeWork;

    bool saw(const std::string& part) const {
        for (const Message& m : messages) {
            if (Contains(m.text, part)) {
                return true;
            }
        }
        return false;
    }
    std::string all() const {
        std::string text;
        for (const Message& m : messages) {
            text += m.text + "\n---\n";
        }
        return text;
    }
};

const ParameterLines kWizardLines = {"SyoriType=3", "JyokenSet=1",    "DataType=2",
                                     "CodeType=0",  "DataVerMajor=9", "FormStyle=2"};

TEST_F(ServerFaultTest, AServerStoppedDuringTheListRefreshStopsItAndLosesNoRow) {
    const std::string before = listNames();
    {
        HookedInteraction ui;
        SignedOn program(demo, ui);
        ASSERT_TRUE(program.ok()) << ui.all();
        DataSelectionModel model(program.services(), ui);
        model.setParams(kWizardLines);
        model.prepare();
        ASSERT_GT(model.grid().gridRows().size(), 3u);
        ui.hookText = "データリスト（3行目）の更新中…";
        ui.onText = [this] { server->stop(); };
        ui.script({Answer::Yes});
        const DataListRefreshResult result = model.upkeep().refreshList({0, 0}, true);
        EXPECT_TRUE(result.ran);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.rowsDone, 2);
        EXPECT_TRUE(ui.saw(kConnectionLost)) << ui.all();
        EXPECT_FALSE(ui.saw("cursor")) << ui.all();
        EXPECT_TRUE(program.context().fatalError);
    }
    EXPECT_TRUE(Contains(errorLog(), "Error=TDM.ServerFileOperation")) << errorLog();

    restartServer();
    // No row was emptied: a row whose data file the server could not confirm
    // is not taken for a deleted data set.
    EXPECT_EQ(listNames(), before);
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 1);
    {
        HookedInteraction ui;
        SignedOn program(demo, ui);
        ASSERT_TRUE(program.ok()) << ui.all();
        DataSelectionModel model(program.services(), ui);
        model.setParams(kWizardLines);
        model.prepare();
        ui.script({Answer::Yes});
        const DataListRefreshResult result = model.upkeep().refreshList({0, 0}, true);
        EXPECT_FALSE(result.failed) << ui.all();
        EXPECT_EQ(result.rowsDone, static_cast<int>(model.grid().gridRows().size()));
    }
    EXPECT_EQ(listNames(), before);
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 0);
}

TEST_F(ServerFaultTest, AServerStoppedBeforeTheScheduleIsReadIsReportedAsALostConnection) {
    // The wizard's road: the data set is open and its transaction ended when
    // the server stops; the schedule's load is the first to meet it.
    const demo::DemoDataSet& set = demo.dataSet(demo::DemoDataSetKind::General);
    {
        HookedInteraction ui;
        SignedOn program(demo, ui);
        ASSERT_TRUE(program.ok()) << ui.all();
        program.context().currentDataSet.dataFolder = set.folder;
        ASSERT_EQ(program.openChosenDataSet(ui).step, OpenStep::Opened) << ui.all();
        ASSERT_FALSE(program.dm().connections().dataSetTransaction().active());
        server->stop();
        DepreciationItemMaker maker(program.dm().connections().dataSetTransaction(),
                                    program.dm().errors(),
                                    StatementFactsOf(program.context().currentDataSet.settings));
        maker.load();
        EXPECT_EQ(maker.status(), DepreciationItemMaker::Status::LoadFailed);
        EXPECT_TRUE(ui.saw(kConnectionLost)) << ui.all();
        EXPECT_TRUE(program.context().fatalError);
    }
    EXPECT_TRUE(Contains(errorLog(), "Error=TKojinKessansyoIO.SelectIppan")) << errorLog();
}

TEST_F(ServerFaultTest, AServerStoppedDuringARebuildKeepsTheDataSet) {
    const demo::DemoDataSet& set = demo.dataSet(demo::DemoDataSetKind::General);
    const std::string database = set.database;
    {
        HookedInteraction ui;
        SignedOn program(demo, ui);
        ASSERT_TRUE(program.ok()) << ui.all();
        DataSelectionModel model(program.services(), ui);
        model.setParams(kWizardLines);
        model.prepare();
        DataSetRebuildTarget target;
        target.mode = 0;
        target.folder = set.folder;
        for (const DataSelectionGridRow& row : model.grid().gridRows()) {
            if (row.child < 0 && model.grid().rowOf(row).REC == set.rec) {
                target.row = model.grid().rowOf(row);
            }
        }
        ASSERT_EQ(target.row.REC, set.rec);
        // The safety copy is made; the server stops before the backup.
        ui.beforeWork = [this] { server->stop(); };
        ui.script({Answer::Yes});
        EXPECT_FALSE(RebuildDataSet(program.rebuildServices(), target, ui));
        EXPECT_TRUE(ui.saw(kConnectionLost)) << ui.all();
        EXPECT_FALSE(ui.saw("データの再構築は適正に行われました。")) << ui.all();
    }
    EXPECT_TRUE(Contains(errorLog(), "Error=")) << errorLog();

    restartServer();
    // The database is whole: it opens and holds the data set.
    {
        Attachment db;
        db.attach(demo.databaseName(database), demo.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1");
        st.open();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.getText("ENTTEXT"), set.name);
        st.close();
        tr.commit();
    }
    // The row lock the rebuild took stays with the operator (the 鍵 cell's
    // lock, which is kept from run to run); the operator's next start
    // unlocks it there.
    EXPECT_EQ(count("SELECT DATALOCK AS N FROM DATALIST WHERE REC=" + std::to_string(set.rec)),
              demo.administrator().number);
    {
        HookedInteraction ui;
        SignedOn program(demo, ui);
        ASSERT_TRUE(program.ok()) << ui.all();
        DataSelectionModel model(program.services(), ui);
        model.setParams(kWizardLines);
        model.prepare();
        bool unlocked = false;
        for (const DataSelectionGridRow& row : model.grid().gridRows()) {
            if (row.child < 0 && model.grid().rowOf(row).REC == set.rec) {
                unlocked = model.upkeep().toggleLock(row);
            }
        }
        EXPECT_TRUE(unlocked) << ui.all();
    }
    // The next start exports it, and releases what the stopped run held.
    const std::string output = (temp / "out/after-rebuild.xml").string();
    const BatchRun again = RunBatch(demo, set.folder, output);
    EXPECT_EQ(again.status, ExitStatusCode(ExportExitStatus::Written)) << again.messages;
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM DATALIST WHERE DATALOCK<>0"), 0);
}

// A server that freezes (SIGSTOP) keeps its connections open and answers
// nothing. A stop request ends the run on it within a few seconds: the wait
// on the server is cut, the file is not written, the earlier one stays.
TEST_F(ServerFaultTest, AStopRequestEndsAnExportThatWaitsOnAFrozenServer) {
    // Only the stop may end the wait here.
    setServerKey("READTIMEOUT", "3600");
    const std::string folder = demo.dataSet(demo::DemoDataSetKind::General).folder;
    const std::string output = (temp / "out/result.xml").string();
    test::WriteBytes(output, "earlier");
    std::thread stopper;
    BatchHooks hooks;
    hooks.onExport = [&](ExportBatch& batch) {
        server->freeze();
        // The stop comes while the export waits on the frozen server.
        stopper = std::thread([&batch] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            batch.requestStop(SIGTERM);
        });
    };
    const BatchRun stopped =
        Bounded(*server, [&] { return RunBatch(demo, folder, output, hooks); });
    stopper.join();
    EXPECT_EQ(stopped.status, 128 + SIGTERM) << stopped.messages;
    EXPECT_TRUE(Contains(stopped.messages, kNoAnswer)) << stopped.messages;
    EXPECT_TRUE(Contains(stopped.messages, "中間ファイルの作成に失敗しました。"))
        << stopped.messages;
    EXPECT_EQ(stopped.written, "");
    EXPECT_EQ(test::ReadBytes(output), "earlier");
    EXPECT_EQ(outputFiles(), std::vector<std::string>{"result.xml"});
    EXPECT_TRUE(Contains(errorLog(), "the connection was cut")) << errorLog();

    // Woken again, the server serves the next run, which exports the data
    // set and removes the sign-on record the stopped run had to leave.
    server->thaw();
    const BatchRun again = RunBatch(demo, folder, output);
    EXPECT_EQ(again.status, ExitStatusCode(ExportExitStatus::Written)) << again.messages;
    EXPECT_EQ(again.written, output + "\n");
    EXPECT_NE(test::ReadBytes(output).find("</REPORT>"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 0);
}

// Without a stop request the wait on a frozen server ends after the read
// timeout of the local settings: reported as a server that gave no answer.
TEST_F(ServerFaultTest, AFrozenServerIsGivenUpAfterTheReadTimeout) {
    setServerKey("READTIMEOUT", "2");
    const std::string folder = demo.dataSet(demo::DemoDataSetKind::General).folder;
    const std::string output = (temp / "out/result.xml").string();
    BatchHooks hooks;
    hooks.onExport = [&](ExportBatch&) { server->freeze(); };
    const BatchRun frozen = Bounded(*server, [&] { return RunBatch(demo, folder, output, hooks); });
    EXPECT_EQ(frozen.status, ExitStatusCode(ExportExitStatus::Failed)) << frozen.messages;
    EXPECT_TRUE(Contains(frozen.messages, kNoAnswer)) << frozen.messages;
    EXPECT_EQ(frozen.written, "");
    EXPECT_TRUE(outputFiles().empty());

    server->thaw();
    const BatchRun again = RunBatch(demo, folder, output);
    EXPECT_EQ(again.status, ExitStatusCode(ExportExitStatus::Written)) << again.messages;
}

// The run over the data list: the server freezes in the export of the second
// data set and a stop comes. That data set fails for the server's silence,
// the rest are not processed, the report is written, nothing is half
// written; once the server wakes, a new run writes them.
TEST_F(ServerFaultTest, AStopRequestEndsARunOverTheDataListOnAFrozenServer) {
    setServerKey("READTIMEOUT", "3600");
    const std::string folder = (temp / "out/all").string();
    int exports = 0;
    std::thread stopper;
    BatchHooks hooks;
    hooks.onExport = [&](ExportBatch& batch) {
        if (++exports != 2) {
            return;
        }
        server->freeze();
        stopper = std::thread([&batch] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            batch.requestStop(SIGTERM);
        });
    };
    const BatchRun stopped = Bounded(*server, [&] { return RunBatch(demo, {}, folder, hooks); });
    stopper.join();
    EXPECT_EQ(stopped.status, 128 + SIGTERM) << stopped.messages;
    std::vector<std::string> files = {"連動結果.csv"};
    bool failedSeen = false;
    for (const DataSetOutcome& outcome : stopped.outcomes) {
        SCOPED_TRACE(outcome.name);
        if (failedSeen) {
            EXPECT_EQ(outcome.result, DataSetResult::NotProcessed);
            continue;
        }
        if (outcome.result == DataSetResult::Failed) {
            failedSeen = true;
            EXPECT_EQ(outcome.reason, kNoAnswer);
            continue;
        }
        EXPECT_NE(outcome.result, DataSetResult::NotProcessed);
        if (outcome.result == DataSetResult::Written) {
            files.push_back(fs::path(outcome.file).filename().string());
            EXPECT_NE(test::ReadBytes(outcome.file).find("</REPORT>"), std::string::npos);
        }
    }
    EXPECT_TRUE(failedSeen) << stopped.messages;
    std::vector<std::string> present;
    for (const auto& entry : fs::directory_iterator(folder)) {
        present.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, files);

    server->thaw();
    const BatchRun again = RunBatch(demo, {}, folder);
    ASSERT_EQ(again.outcomes.size(), stopped.outcomes.size());
    for (const DataSetOutcome& outcome : again.outcomes) {
        SCOPED_TRACE(outcome.name);
        EXPECT_NE(outcome.result, DataSetResult::NotProcessed);
        EXPECT_NE(outcome.reason, kNoAnswer);
    }
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 0);
}

// The server stops while a data set of the list is being connected: the
// report names the lost connection as the reason, not a refusal that a
// read over the lost connection seemed to give (an old data version, a
// connect that failed).
TEST_F(ServerFaultTest, AConnectionLostWhileADataSetOpensIsTheReportedReason) {
    const std::string folder = (temp / "out/all").string();
    int connects = 0;
    BatchHooks hooks;
    hooks.onConnect = [&](ExportBatch&) {
        if (++connects == 2) {
            server->stop();
        }
    };
    const BatchRun lost = RunBatch(demo, {}, folder, hooks);
    EXPECT_EQ(lost.status, ExitStatusCode(ExportExitStatus::Failed)) << lost.messages;
    ASSERT_GE(lost.outcomes.size(), 3u);
    bool lostSeen = false;
    for (const DataSetOutcome& outcome : lost.outcomes) {
        SCOPED_TRACE(outcome.name);
        if (lostSeen) {
            EXPECT_EQ(outcome.result, DataSetResult::NotProcessed);
            continue;
        }
        // No refusal read over the lost connection.
        EXPECT_EQ(outcome.reason.find("データバージョン"), std::string::npos) << outcome.reason;
        if (outcome.result == DataSetResult::Failed) {
            lostSeen = true;
            EXPECT_EQ(outcome.reason, kConnectionLost);
        }
    }
    EXPECT_TRUE(lostSeen) << lost.messages;
}

// The stop path of the program itself: SIGTERM to verda-export while the
// server is frozen under its run over the data list. The run ends, with the
// report and no file half written.
TEST_F(ServerFaultTest, SigtermEndsVerdaExportOnAFrozenServer) {
    setServerKey("READTIMEOUT", "3600");
    const fs::path folder = temp / "out/all";
    const fs::path messages = temp / "stderr";
    const std::string program = VERDA_EXPORT_PROGRAM;
    const std::string number = std::to_string(demo.administrator().number);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("VERDA_PASSWORD", demo.administrator().password.c_str(), 1);
        const int err = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = ::open("/dev/null", O_WRONLY);
        ::dup2(err, 2);
        ::dup2(out, 1);
        ::execl(program.c_str(), program.c_str(), "--all", "--output-dir", folder.c_str(),
                "--operator", number.c_str(), "--server", demo.server.c_str(), nullptr);
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + kHangBound;
    const auto begun = [&] {
        const std::string text = test::ReadBytes(messages);
        const std::size_t first = text.find("の処理を開始します。");
        return first != std::string::npos &&
               text.find("の処理を開始します。", first + 1) != std::string::npos;
    };
    // The server freezes once the second data set has begun.
    while (!begun() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    server->freeze();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(child, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline + std::chrono::seconds(1)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended == 0) {
        ADD_FAILURE() << "verda-export did not end after SIGTERM";
        server->thaw();
        ::waitpid(child, &status, 0);
    }
    const std::string text = SjisToUtf8Lenient(test::ReadBytes(messages));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status << text;
    // The report, and only whole files beside it.
    EXPECT_TRUE(fs::exists(folder / "連動結果.csv")) << text;
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        if (entry.path().extension() == ".xml") {
            EXPECT_NE(test::ReadBytes(entry.path()).find("</REPORT>"), std::string::npos);
        } else {
            EXPECT_EQ(entry.path().filename(), "連動結果.csv");
        }
    }
    server->thaw();
}

// A data set on the server whose database is shut down for maintenance
// (gfix -shut full) is refused with the engine's reason and not marked
// damaged: the server's validation cannot look at it, which says nothing
// about its pages. Back online, it exports.
TEST_F(ServerFaultTest, AShutDownDataSetOnTheServerIsRefusedAndNotMarkedDamaged) {
    const demo::DemoDataSet& set = demo.dataSet(demo::DemoDataSetKind::General);
    const std::string output = (temp / "out/result.xml").string();
    const std::string sysdba = test::ReadBytes(serverHome->path() / "sysdba.password");
    const auto gfix = [&](std::vector<std::string> args) {
        std::vector<std::string> all = {"gfix", "-user", "SYSDBA", "-password",
                                        sysdba.substr(0, sysdba.find('\n'))};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(demo.databaseName(set.database));
        std::vector<char*> argv;
        for (std::string& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t child = 0;
        if (::posix_spawnp(&child, "gfix", nullptr, nullptr, argv.data(), environ) != 0) {
            return 127;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    };
    const std::string dataStatus =
        "SELECT DATA_STATUS AS N FROM DATALIST WHERE REC=" + std::to_string(set.rec);
    ASSERT_EQ(gfix({"-shut", "full", "-force", "0"}), 0);
    const BatchRun refused = RunBatch(demo, set.folder, output);
    EXPECT_EQ(refused.status, ExitStatusCode(ExportExitStatus::Refused)) << refused.messages;
    EXPECT_TRUE(Contains(refused.messages, "（データベースはシャットダウンされています）"))
        << refused.messages;
    EXPECT_FALSE(Contains(refused.messages, kConnectionLost)) << refused.messages;
    EXPECT_EQ(count(dataStatus), 0);
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM LOGONUSERLIST"), 0);

    ASSERT_EQ(gfix({"-online"}), 0);
    const BatchRun again = RunBatch(demo, set.folder, output);
    EXPECT_EQ(again.status, ExitStatusCode(ExportExitStatus::Written)) << again.messages;
    EXPECT_EQ(count(dataStatus), 0);
}

} // namespace
} // namespace verda
