/*
 * Tests the shared data transfers beneath the selection screen. It covers automatic receive and
 * send through sharedData(), the lower-level fetch, store and copyFiles calls of copies(), the
 * Transfers wrapper over a data list, and DataSetOpener when the shared data set was never
 * fetched. A temporary folder serves as the share; rows carry a PASNAME pointing into it, and
 * their working copies lie below temp/DATA. The checks read each side's state file, where status
 * tracks the files themselves and shareStatus, shareOpCode and shareOperator record who has taken
 * the data out. The last test spawns this same binary so it can kill a fetch halfway through.
 */
#include "data/data_module.h"
#include "data/data_set_state_file.h"
#include "datalist/shared_transfers.h"
#include "datasets/shared_copy.h"
#include "datasets/shared_data.h"
#include "selection/data_set_opener.h"
#include "selection_fixture.h"
#include "support/temp_folder.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>

// posix_spawn is given an explicit environment built from this process's environ, which POSIX
// leaves undeclared in the headers.
extern char** environ;

namespace verda {
namespace {

namespace fs = std::filesystem;

/// A folder standing for the mounted share with shared data sets on it, and
/// data list rows whose working folders lie below the local data root.
class SharedTransferTest : public test::SelectionFixture {
protected:
    // The base setup runs first; then the data root moves below temp and the share folder is made,
    // before installSharedRowTransfers is called.
    void SetUp() override {
        SelectionFixture::SetUp();
        // Working copies lie below the local data root, as in an installation.
        context.connectionSettings.systemFolder = (temp / "DATA").string();
        share = temp / "share" / "zaltozaimu";
        fs::create_directories(share);
        installSharedRowTransfers();
    }

    /// A data set in a folder of the share, with its state file.
    std::string serverDataSet(const std::string& name,
                              const std::function<void(Transaction&)>& fill = {}) {
        // Returns the server path; member names such as "sv0002/m1" land inside an earlier server
        // data set.
        const std::string made = makeDataSet("made-" + name, fill);
        const fs::path target = share / name;
        fs::create_directories(target.parent_path());
        fs::rename(made, target);
        dataSets->readState(target.string());
        return target.string();
    }

    // REC zero-padded to four digits below the data root: REC 7 gives temp/DATA/0007, the folder
    // that receive and send use for that row.
    std::string workFolder(std::int32_t rec) const {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%.4d", rec);
        return (temp / "DATA" / buffer).string();
    }

    // Reads the state file of either a working folder or a server folder through the data module.
    DataSetState state(const std::string& folder) const { return dm->stateFile().readFile(folder); }

    static std::string bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Writes a name into ACCDEF1 REC 1 of a folder's database, so a change made in the working
    // copy can be looked for on the server after a send.
    void setName(const std::string& folder, const std::string& name) {
        run(folder + "/ztacc.fdb", [&](Transaction& tr) {
            tr.executeImmediate("UPDATE ACCDEF1 SET ENTTEXT='" + name + "' WHERE REC=1");
        });
    }

    // Returns an empty string when ACCDEF1 has no REC 1 row.
    std::string nameIn(const std::string& folder) {
        std::string name;
        run(folder + "/ztacc.fdb", [&](Transaction& tr) {
            Statement st(tr, "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1");
            st.open();
            if (st.fetch()) {
                name = st.getText("ENTTEXT");
            }
            st.close();
        });
        return name;
    }

    // Gives a parent data set the ACCREG row that the merged tests use to make it a merged data
    // set with members.
    static void markMerged(Transaction& tr) {
        tr.executeImmediate("INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) "
                            "VALUES ('基本設定','合算データ区分','整数','1')");
    }

    fs::path share;
};

TEST_F(SharedTransferTest, AutomaticReceiveFetchesAndSendStoresBack) {
    const std::string server = serverDataSet("sv0001");
    addRows({{.rec = 5, .name = "山田", .pasName = server, .netDrive = 1}});
    // The current data set is the row's working folder, which nothing has created yet; the receive
    // has to create it.
    context.currentDataSet.dataFolder = workFolder(5);

    // The automatic receive (true) asks nothing, shows one progress window and copies the server
    // database unchanged.
    ASSERT_EQ(sharedData().receive(true), SharedReceiveResult::Ready)
        << testing::PrintToString(ui.texts());
    EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.texts());
    EXPECT_EQ(ui.progressLog,
              (std::vector<std::string>{"show:共有データ受信中:共有データから受信中…", "close"}));
    EXPECT_EQ(bytes(workFolder(5) + "/ztacc.fdb"), bytes(server + "/ztacc.fdb"));
    // Both sides end up closed as files but taken out in the share state, under the signed-on
    // operator's code 10001 and name.
    for (const std::string& folder : {workFolder(5), server}) {
        SCOPED_TRACE(folder);
        const DataSetState s = state(folder);
        EXPECT_EQ(s.status, DataStatus::Closed);
        EXPECT_EQ(s.opCode, 0);
        EXPECT_EQ(s.shareStatus, DataStatus::InUse);
        EXPECT_EQ(s.shareOpCode, 10001);
        EXPECT_EQ(s.shareOperator, "山田太郎");
    }
    EXPECT_EQ(queryInt("SELECT KYOYULOCK FROM DATALIST WHERE REC=5"), 1);
    // Fetched already: a second receive copies nothing.
    ui.progressLog.clear();
    // With the row already locked, a second receive returns Ready without copying anything.
    EXPECT_EQ(sharedData().receive(true), SharedReceiveResult::Ready);
    EXPECT_TRUE(ui.progressLog.empty());

    // Open and close keep the mark of the working copy.
    ASSERT_TRUE(dataSets->connect("", workFolder(5), true));
    ASSERT_TRUE(dataSets->disconnect(workFolder(5), true));
    EXPECT_EQ(state(workFolder(5)).shareStatus, DataStatus::InUse);

    setName(workFolder(5), "変更後");
    ui.progressLog.clear();
    // The send copies the working copy back (the changed name appears on the server), frees both
    // share states and clears the row lock.
    ASSERT_TRUE(sharedData().send(true)) << testing::PrintToString(ui.texts());
    EXPECT_EQ(ui.progressLog,
              (std::vector<std::string>{"show:共有データ送信中:共有データへ送信中…", "close"}));
    EXPECT_EQ(nameIn(server), "変更後");
    for (const std::string& folder : {workFolder(5), server}) {
        SCOPED_TRACE(folder);
        const DataSetState s = state(folder);
        EXPECT_EQ(s.status, DataStatus::Closed);
        EXPECT_EQ(s.shareStatus, DataStatus::Closed);
        EXPECT_EQ(s.shareOpCode, 0);
    }
    EXPECT_EQ(queryInt("SELECT KYOYULOCK FROM DATALIST WHERE REC=5"), 0);
}

TEST_F(SharedTransferTest, WithoutAutomationNothingMovesAndTheReceiveWarns) {
    const std::string server = serverDataSet("sv0001");
    addRows({{.rec = 5, .name = "山田", .pasName = server, .netDrive = 1}});
    context.currentDataSet.dataFolder = workFolder(5);
    // With the automation off, the receive copies nothing, creates no working folder and warns
    // once; send(false) still reports success.
    EXPECT_EQ(sharedData().receive(false), SharedReceiveResult::NotReady);
    EXPECT_EQ(ui.texts(),
              (std::vector<std::string>{
                  "このデータは共有取得が行われていません。データ選択画面を開きます。"}));
    EXPECT_FALSE(fs::exists(workFolder(5)));
    EXPECT_TRUE(sharedData().send(false));
}

TEST_F(SharedTransferTest, CancellingTheSelectionEndsTheOpeningWhenTheLastDataSetWaitsOnTheServer) {
    // The last data set is kept on the server and was never fetched; the
    // automation is off. A cancelled selection falls back on it, which
    // cannot be opened: the opening ends instead of offering the selection
    // again and again.
    const std::string server = serverDataSet("sv0001");
    addRows({{.rec = 5, .name = "山田", .pasName = server, .netDrive = 1}});
    context.currentDataSet.dataFolder = workFolder(5);
    context.sharedAutoTransfer = false;
    // The launcher throws this after a third launch, so a loop of cancelled selections fails the
    // test instead of hanging it.
    struct EndlessSelection {};
    int launches = 0;
    DataSetOpener opener(
        services(), ui,
        [&](const std::string&, std::int32_t, const std::string&) -> std::int32_t {
            if (++launches > 3) {
                throw EndlessSelection{};
            }
            return 2; // cancelled
        },
        2, "9.0.0", "9");
    try {
        EXPECT_FALSE(opener.openDataSet(3, 1));
    } catch (const EndlessSelection&) {
        ADD_FAILURE() << "the selection was offered again after each cancel";
    }
    // One launch, the warning, a cleared current folder and a server share state still Closed
    // together show that the opening stopped after the first cancel.
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(ui.texts(),
              (std::vector<std::string>{
                  "このデータは共有取得が行われていません。データ選択画面を開きます。"}));
    EXPECT_TRUE(context.currentDataSet.dataFolder.empty());
    EXPECT_FALSE(fs::exists(workFolder(5)));
    EXPECT_EQ(state(server).shareStatus, DataStatus::Closed);
}

// A master copy readable by its owner only stays so through a round trip,
// and so does the working copy made from it.
TEST_F(SharedTransferTest, RoundTripKeepsAPrivateMasterCopyPrivate) {
    const std::string server = serverDataSet("sv0001");
    // Narrows both server files to owner read and write: 0400 + 0200 = 0600.
    for (const char* name : {"ztacc.fdb", "ztacc.ini"}) {
        fs::permissions(fs::path(server) / name, fs::perms::owner_read | fs::perms::owner_write);
    }
    addRows({{.rec = 5, .name = "山田", .pasName = server, .netDrive = 1}});
    context.currentDataSet.dataFolder = workFolder(5);
    // Permission bits of both files as ints, in the order ztacc.fdb, ztacc.ini.
    const auto permissions = [](const std::string& folder) {
        std::vector<int> found;
        for (const char* name : {"ztacc.fdb", "ztacc.ini"}) {
            found.push_back(static_cast<int>(fs::status(fs::path(folder) / name).permissions()));
        }
        return found;
    };
    const std::vector<int> ownerOnly(2, 0600);

    ASSERT_EQ(sharedData().receive(true), SharedReceiveResult::Ready)
        << testing::PrintToString(ui.texts());
    // The working copy takes the server files' modes, and after the send both sides are still
    // 0600.
    EXPECT_EQ(permissions(workFolder(5)), ownerOnly);
    ASSERT_TRUE(sharedData().send(true)) << testing::PrintToString(ui.texts());
    EXPECT_EQ(permissions(server), ownerOnly);
    EXPECT_EQ(permissions(workFolder(5)), ownerOnly);
}

TEST_F(SharedTransferTest, UnreachableServerGivesTheInformationWithTheSharedPath) {
    // No data set is made at this path, so the server folder does not exist.
    const std::string server = (share / "sv0009").string();
    addRows({{.rec = 5, .name = "山田", .pasName = server, .netDrive = 1}});
    context.currentDataSet.dataFolder = workFolder(5);
    EXPECT_EQ(sharedData().receive(true), SharedReceiveResult::NotReady);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "情報");
    // The information message appends the shared path after a carriage return.
    EXPECT_EQ(ui.messages[0].text,
              "共有サーバーが起動していない、接続が切断されている または "
              "共有サーバー上のデータ領域が削除された可能性があります。\r共有データパス: " +
                  server);
}

TEST_F(SharedTransferTest, MergedDataMoveWithTheirMembers) {
    const std::string server = serverDataSet("sv0002", markMerged);
    serverDataSet("sv0002/m1");
    serverDataSet("sv0002/m2");
    addRows({{.rec = 7, .name = "合算", .pasName = server, .netDrive = 1, .mergeKind = 1}});
    context.currentDataSet.dataFolder = workFolder(7);

    // Receiving the merged parent also copies each member folder and marks each member's working
    // copy InUse.
    ASSERT_EQ(sharedData().receive(true), SharedReceiveResult::Ready)
        << testing::PrintToString(ui.texts());
    for (const char* member : {"m1", "m2"}) {
        SCOPED_TRACE(member);
        const std::string work = workFolder(7) + "/" + member;
        EXPECT_EQ(bytes(work + "/ztacc.fdb"), bytes(server + "/" + member + "/ztacc.fdb"));
        EXPECT_EQ(state(work).shareStatus, DataStatus::InUse);
    }
    // Both CHILD_DATALIST rows of REC 7 are locked along with the parent.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=7 AND KYOYULOCK=1"), 2);

    // Only member m2 changes; the send must still carry it over, free m1 as well, and unlock both
    // child rows.
    setName(workFolder(7) + "/m2", "支店変更");
    ASSERT_TRUE(sharedData().send(true)) << testing::PrintToString(ui.texts());
    EXPECT_EQ(nameIn(server + "/m2"), "支店変更");
    EXPECT_EQ(state(server + "/m1").shareStatus, DataStatus::Closed);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=7 AND KYOYULOCK=0"), 2);
}

TEST_F(SharedTransferTest, DamagedMemberStopsTheAutomaticStoreAndNothingIsCopied) {
    const std::string server = serverDataSet("sv0002", markMerged);
    serverDataSet("sv0002/m1");
    serverDataSet("sv0002/m2");
    addRows({{.rec = 7, .name = "合算", .pasName = server, .netDrive = 1, .mergeKind = 1}});
    context.currentDataSet.dataFolder = workFolder(7);
    ASSERT_EQ(sharedData().receive(true), SharedReceiveResult::Ready);
    // The server bytes are kept before the working copies of the parent and m1 change, so an
    // unchanged server afterwards shows that no copy began.
    const std::string serverBytes = bytes(server + "/ztacc.fdb");
    const std::string memberBytes = bytes(server + "/m1/ztacc.fdb");
    setName(workFolder(7), "変更後");
    setName(workFolder(7) + "/m1", "変更後");

    const std::string damaged = workFolder(7) + "/m2";
    std::vector<std::string> checked;
    // The automatic store checks silently, in the order parent, m1, m2, and m2 is reported
    // damaged.
    dm->maintenance().setDataCheck([&](const std::string&, const std::string& folder, bool silent) {
        EXPECT_TRUE(silent);
        checked.push_back(folder);
        return folder == damaged ? 0 : 1;
    });
    ui.messages.clear();
    EXPECT_FALSE(sharedData().send(true));
    // All three folders are checked before any copy: the parent and m1 passed, yet neither was
    // copied.
    EXPECT_EQ(checked, (std::vector<std::string>{workFolder(7), workFolder(7) + "/m1", damaged}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "情報");
    EXPECT_EQ(ui.messages[0].text, "合算・分散データに破損したデータが存在するため、"
                                   "共有データの自動保管を中止します。\r"
                                   "データのバックアップを行っている場合は、適正な方法で"
                                   "破損前の状態へ戻して下さい。");
    EXPECT_EQ(bytes(server + "/ztacc.fdb"), serverBytes);
    EXPECT_EQ(bytes(server + "/m1/ztacc.fdb"), memberBytes);
    // The row stays locked, so the data remains taken out.
    EXPECT_EQ(queryInt("SELECT KYOYULOCK FROM DATALIST WHERE REC=7"), 1);
}

// A copy that fails leaves the server copy free ("使用終了"), never marked
// as being copied: a fetch whose working folder cannot take the files and a
// store whose server folder cannot.
TEST_F(SharedTransferTest, AFailedCopyLeavesTheServerCopyFree) {
    struct Case {
        const char* name;
        bool store;
    };
    const Case cases[] = {{"fetch", false}, {"store", true}};
    // Each case uses its own REC, starting at 5, so sv0005 and sv0006 and their working folders
    // never meet.
    std::int32_t rec = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string server = serverDataSet("sv000" + std::to_string(rec));
        const std::string work = workFolder(rec);
        if (c.store) {
            // The store case fetches first, then puts a working file ztacc.aaa whose place on the
            // server is taken by a folder, so copying it onto the server fails.
            ASSERT_EQ(copies().fetch(server, work, true), SharedFetchResult::Fetched);
            // A file the server folder has a folder in the place of.
            test::WriteBytes(fs::path(work) / "ztacc.aaa", "x");
            fs::create_directories(fs::path(server) / "ztacc.aaa/x");
        } else {
            // The fetch case blocks the database's place in the working folder with a folder.
            fs::create_directories(fs::path(work) / "ztacc.fdb/x");
        }
        ui.messages.clear();
        // For the store, the call's false result is expected; for the fetch, anything other than
        // Fetched.
        EXPECT_FALSE(c.store ? copies().store(server, work, true)
                             : copies().fetch(server, work, true) == SharedFetchResult::Fetched);
        // One message reports the failure; the server must be left Closed, with no operator code
        // and a free share state.
        EXPECT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
        const DataSetState s = state(server);
        EXPECT_EQ(s.status, DataStatus::Closed);
        EXPECT_EQ(s.opCode, 0);
        EXPECT_EQ(s.shareStatus, DataStatus::Closed);
        ++rec;
    }
}

// A server copy another operator has taken out: its files come along to be
// looked at, but the row is not marked as taken out here, and the message
// names the operator who holds it.
TEST_F(SharedTransferTest, AFetchOfDataAnotherOperatorHoldsDoesNotTakeItOut) {
    const std::string server = serverDataSet("sv0001");
    // Marks the server copy as taken out by another operator (code 10002) in the DataSts section,
    // before any row is fetched.
    DataSetState held = state(server);
    held.shareStatus = DataStatus::InUse;
    held.shareOpCode = 10002;
    held.shareOperator = "佐藤花子";
    dm->stateFile().writeFile(server, held, DataSetStateFile::Section::DataSts);
    addRows({{.rec = 5, .name = "山田", .pasName = server, .netDrive = 1}});
    DataList list = dataList();
    // A Local list feeds the Transfers wrapper, which finds the row by its working folder.
    list.setConnectionKind(ConnectionKind::Local);
    Transfers transfers(*this, list);
    DataListEntry entry;
    ASSERT_TRUE(transfers->findSharedRow(workFolder(5), entry));
    // The message must start with the in-use text (rfind at position 0 tests for a prefix) and
    // must name the holder.
    EXPECT_EQ(transfers->fetchShared(entry, false), SharedFetchResult::Refused);
    ASSERT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
    EXPECT_EQ(ui.messages[0].text.rfind("共有データは現在使用されています。", 0), 0u)
        << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find("佐藤花子"), std::string::npos) << ui.messages[0].text;
    // Neither the entry, the DATALIST row nor the server state changes: the other operator keeps
    // the data.
    EXPECT_EQ(entry.row.KYOYULOCK, 0);
    EXPECT_EQ(queryInt("SELECT KYOYULOCK FROM DATALIST WHERE REC=5"), 0);
    EXPECT_EQ(state(server).shareOpCode, 10002);
    EXPECT_EQ(state(server).shareStatus, DataStatus::InUse);
}

TEST_F(SharedTransferTest, DamagedServerCopyIsNotFetched) {
    const std::string server = serverDataSet("sv0001");
    // Marks the server copy Damaged in its state file.
    dm->stateFile().setStatus(server, DataStatus::Damaged, true);
    // With true the refusal comes back as Refused; with false it is raised as a SharedCopyError
    // carrying kSharedDamagedStop.
    EXPECT_EQ(copies().fetch(server, workFolder(5), true), SharedFetchResult::Refused);
    try {
        copies().fetch(server, workFolder(5), false);
        ADD_FAILURE() << "no stop";
    } catch (const SharedCopyError& e) {
        EXPECT_STREQ(e.what(), kSharedDamagedStop);
    }
    EXPECT_FALSE(fs::exists(workFolder(5) + "/ztacc.fdb"));
}

TEST_F(SharedTransferTest, CopiesFromOrIntoTheRootAndItsFoldersAreRefused) {
    const std::string server = serverDataSet("sv0001");
    // The root and two system folders as targets.
    for (const std::string target : {"/", "/tmp", "/usr/lib"}) {
        SCOPED_TRACE(target);
        ui.messages.clear();
        // copyFiles refuses each target with one error message naming the source pattern and the
        // target.
        EXPECT_FALSE(copies().copyFiles(server, target));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(ui.messages[0].text, "指定ディレクトリ[" + server + "/ztacc.*->" + target +
                                           "]の複写・移動はできません。 ");
    }
}

// The fetch of the child process of the kill test; it runs only when the
// parent started it.
TEST_F(SharedTransferTest, ChildOfTheKillTest) {
    // The parent passes the server and working folders in the environment; without them the test
    // skips, so a normal run does nothing here.
    const char* server = std::getenv("VERDA_SHARED_KILL_SERVER");
    const char* work = std::getenv("VERDA_SHARED_KILL_WORK");
    if (server == nullptr || work == nullptr) {
        GTEST_SKIP() << "runs as the child of FetchKilledHalfWay";
    }
    // The fetch is meant to be killed; reaching the next line means it finished first.
    copies().fetch(server, work, true);
    ADD_FAILURE() << "the fetch ran to its end";
}

TEST_F(SharedTransferTest, FetchKilledHalfWayLeavesTheServerCopyUsable) {
    const std::string server = serverDataSet("sv0001");
    addRows({{.rec = 5, .name = "山田", .pasName = server, .netDrive = 1}});
    // Server bytes taken before the child runs, to show afterwards that the kill left them whole.
    const std::string serverBytes = bytes(server + "/ztacc.fdb");
    // The running test binary, found through /proc, is started again with a filter that runs only
    // the child test.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=SharedTransferTest.ChildOfTheKillTest";
    // The child's own folder lies inside this test's folder, which removes it.
    fs::create_directories(temp / "child");
    // The child's TMPDIR is temp/child, so its temporary folder lies within this test's folder;
    // the inherited TMPDIR is dropped so only one remains.
    std::vector<std::string> environment = {"VERDA_SHARED_KILL_SERVER=" + server,
                                            "VERDA_SHARED_KILL_WORK=" + workFolder(5),
                                            "TMPDIR=" + (temp / "child").string()};
    for (char** e = environ; *e != nullptr; ++e) {
        if (!std::string_view(*e).starts_with("TMPDIR=")) {
            environment.emplace_back(*e);
        }
    }
    // envp points into the strings of environment, which must stay alive until posix_spawn
    // returns.
    std::vector<char*> envp;
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    // Killed once the server copy is marked as being copied.
    bool marked = false;
    // Polls the server state every millisecond, up to 20000 times (about 20 seconds), until the
    // status reads Pasting.
    for (int i = 0; i < 20000 && !marked; ++i) {
        marked = state(server).status == DataStatus::Pasting;
        if (!marked) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ::kill(child, SIGKILL);
    // The child is killed whether or not the mark was seen, and is reaped before the asserts so
    // that a failing assert leaves no child running.
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(marked);
    // WIFSIGNALED confirms the child died of the signal rather than finishing its fetch.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;

    // The server copy is whole and the next fetch takes it.
    EXPECT_EQ(bytes(server + "/ztacc.fdb"), serverBytes);
    // The killed fetch left the row unlocked.
    EXPECT_EQ(queryInt("SELECT KYOYULOCK FROM DATALIST WHERE REC=5"), 0);
    context.currentDataSet.dataFolder = workFolder(5);
    // A fresh receive still works: the working copy matches, the server status is back to Closed
    // and the share state is InUse.
    ASSERT_EQ(sharedData().receive(true), SharedReceiveResult::Ready)
        << testing::PrintToString(ui.texts());
    EXPECT_EQ(bytes(workFolder(5) + "/ztacc.fdb"), serverBytes);
    EXPECT_EQ(state(server).status, DataStatus::Closed);
    EXPECT_EQ(state(server).shareStatus, DataStatus::InUse);
}

} // namespace
} // namespace verda
