/*
 * Exercises the data selection's shared fetch and store tools through a DataSelectionModel built
 * over the fixture's data list rows, with a temporary folder used as the mounted share. Helpers
 * move made data sets onto that folder, work out a row's local working folder, and find top-level
 * grid rows by REC. Each test prepares a model and drives fetchSharedRow, storeSharedRow,
 * assignSharedDataSet, sharedButtons or applyDetails. It then checks the scripted UI log, the
 * working files, the DATALIST and SERVERDATALIST tables and the server copy's state file.
 */
#include "data/data_module.h"
#include "data/data_set_state_file.h"
#include "platform/ini_file.h"
#include "selection/data_selection_model.h"
#include "selection_fixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

namespace fs = std::filesystem;

// Parameter lines every model here is given before prepare; they are passed on as they stand.
const ParameterLines kAllKinds = {"SyoriType=3", "JyokenSet=1", "DataType=0"};

/// The data selection's "共有取得" and "共有保管" over a folder standing for
/// the mounted share.
class SharedToolsTest : public SelectionFixture {
protected:
    // Points the local data root and the ini folder into the fixture's temporary folder and
    // creates the share folder, so fetched copies, the stored ini setting and the server data sets
    // all lie below temp.
    void SetUp() override {
        SelectionFixture::SetUp();
        context.connectionSettings.systemFolder = (temp / "DATA").string();
        context.appFolders.iniFolder = (temp / "ini").string();
        fs::create_directories(context.appFolders.iniFolder);
        share = (temp / "share/zaltozaimu").string();
        fs::create_directories(share);
    }

    // Builds a data set under a scratch name, moves it to share/name and re-reads its state at the
    // new place, returning the server path; a name such as "sv0002/m1" puts a member folder inside
    // an earlier server data set.
    std::string serverDataSet(const std::string& name,
                              const std::function<void(Transaction&)>& fill = {}) {
        const std::string made = makeDataSet("made-" + name, fill);
        const std::string target = share + "/" + name;
        fs::create_directories(fs::path(target).parent_path());
        fs::rename(made, target);
        dataSets->readState(target);
        return target;
    }

    // The working folder a row's fetch is expected to use: the REC zero-padded to four digits
    // below the local data root, so REC 3 gives temp/DATA/0003; the eight-byte buffer holds up to
    // seven characters plus the terminator.
    std::string workFolder(std::int32_t rec) const {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%.4d", rec);
        return (temp / "DATA" / buffer).string();
    }

    // Whole file contents, read in binary so two copies can be compared byte for byte.
    static std::string bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Finds the top-level grid row (child < 0, not a member row) whose list row has the given REC;
    // when none matches it records a failure and returns a default row so the test can go on.
    DataSelectionGridRow rowOf(const DataSelectionModel& model, std::int32_t rec) {
        for (const DataSelectionGridRow& row : model.grid().gridRows()) {
            if (row.child < 0 && model.grid().rowOf(row).REC == rec) {
                return row;
            }
        }
        ADD_FAILURE() << "no row " << rec;
        return {};
    }

    // Parameters must be set before prepare, which builds the grid the tests then search.
    std::unique_ptr<DataSelectionModel> preparedModel() {
        auto model = std::make_unique<DataSelectionModel>(services(), ui);
        model->setParams(kAllKinds);
        model->prepare();
        return model;
    }

    std::string share;
};

// Rows cover each kind the buttons tell apart: own data, an empty row, a shared row not yet
// fetched, one fetched (shareLock 1), and a fetched one that is then marked damaged.
TEST_F(SharedToolsTest, TheButtonsFollowTheFocusedRow) {
    addRows({{.rec = 1, .name = "自社"},
             {.rec = 2, .name = "", .dataType = 0},
             {.rec = 3, .name = "共有", .pasName = share + "/sv0001", .netDrive = 1},
             {.rec = 4,
              .name = "取得済み",
              .pasName = share + "/sv0002",
              .netDrive = 1,
              .shareLock = 1},
             {.rec = 5,
              .name = "取得済み破損",
              .pasName = share + "/sv0003",
              .netDrive = 1,
              .shareLock = 1}});
    auto model = preparedModel();
    // Marks row 5 damaged in the grid only, after prepare: its fetched state alone would offer the
    // store, but the damage turns both buttons off.
    model->grid().rowOf(rowOf(*model, 5)).DATA_STATUS = 1;
    struct Case {
        std::int32_t rec;
        SharedButtonStates expected;
    };
    // Expected {fetch, store} states: own data gets neither, the empty and the unfetched shared
    // rows get fetch, the fetched row gets store, and the damaged fetched row gets neither.
    const Case cases[] = {
        {1, {false, false}}, {2, {true, false}},  {3, {true, false}},
        {4, {false, true}},  {5, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rec);
        const DataSelectionGridRow row = rowOf(*model, c.rec);
        EXPECT_EQ(model->shared().sharedButtons(&row, {true, true}), c.expected);
    }
    // With no focused row both buttons are off.
    EXPECT_EQ(model->shared().sharedButtons(nullptr, {true, true}),
              (SharedButtonStates{false, false}));

    // With the automation on, the buttons keep their state; the choice is stored.
    model->shared().setSharedAutoTransfer(true);
    // The choice is held in the shared context as well as written to the ini file.
    EXPECT_TRUE(context.sharedAutoTransfer);
    const DataSelectionGridRow row = rowOf(*model, 1);
    // Row 1 would otherwise give {false, false}; with the automation on, the passed-in states come
    // back unchanged.
    EXPECT_EQ(model->shared().sharedButtons(&row, {true, false}),
              (SharedButtonStates{true, false}));
    // A default of -1 tells a missing key apart from the stored 1 and 0.
    EXPECT_EQ(IniFile(context.appFolders.iniFolder + "/Verda.ini")
                  .readInteger("DATASENTAKU", "KYOYUAUTO", -1),
              1);
    model->shared().setSharedAutoTransfer(false);
    EXPECT_EQ(IniFile(context.appFolders.iniFolder + "/Verda.ini")
                  .readInteger("DATASENTAKU", "KYOYUAUTO", -1),
              0);
}

TEST_F(SharedToolsTest, FetchAndStoreByHandAfterTheirQuestions) {
    const std::string server = serverDataSet("sv0001");
    addRows({{.rec = 3, .name = "共有", .pasName = server, .netDrive = 1}});
    auto model = preparedModel();

    // The first question is answered No: nothing is copied and no progress window opens.
    ui.script({Answer::No});
    EXPECT_EQ(model->shared().fetchSharedRow(rowOf(*model, 3)), SharedFetchOutcome::NotDone);
    EXPECT_FALSE(fs::exists(workFolder(3) + "/ztacc.fdb"));
    EXPECT_TRUE(ui.progressLog.empty());

    ui.messages.clear();
    // The script is used up, so this question takes the fixture's default answer and the fetch
    // goes on; that question is the only message shown.
    EXPECT_EQ(model->shared().fetchSharedRow(rowOf(*model, 3)), SharedFetchOutcome::Transferred);
    ASSERT_GE(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "共有データの取得を行います。よろしいですか？");
    EXPECT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
    EXPECT_EQ(ui.progressLog,
              (std::vector<std::string>{"show:共有データ受信中:共有データから受信中…", "close"}));
    EXPECT_TRUE(fs::exists(workFolder(3) + "/ztacc.fdb"));
    // Refreshed from the working copy: fetched, named from the data set.
    const DataListRow& fetched = model->grid().rowOf(rowOf(*model, 3));
    // The grid row is reread from the working copy, so both the lock flag and the company name
    // come from the fetched data set.
    EXPECT_EQ(fetched.KYOYULOCK, 1);
    EXPECT_EQ(fetched.SHOUGOU, "山田商店");
    EXPECT_EQ(queryInt("SELECT KYOYULOCK FROM DATALIST WHERE REC=3"), 1);
    const DataSelectionGridRow focused = rowOf(*model, 3);
    // Once the row is fetched, only the store state is on.
    EXPECT_EQ(model->shared().sharedButtons(&focused, {}), (SharedButtonStates{false, true}));

    ui.messages.clear();
    ui.progressLog.clear();
    // The store asks once, shows the sending progress, clears the lock in both the grid and the
    // table, and closes the server copy's share state.
    EXPECT_TRUE(model->shared().storeSharedRow(rowOf(*model, 3)))
        << testing::PrintToString(ui.texts());
    ASSERT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
    EXPECT_EQ(ui.messages[0].text, "共有データの保管を行います。よろしいですか？");
    EXPECT_EQ(ui.progressLog,
              (std::vector<std::string>{"show:共有データ送信中:共有データへ送信中…", "close"}));
    EXPECT_EQ(model->grid().rowOf(rowOf(*model, 3)).KYOYULOCK, 0);
    EXPECT_EQ(queryInt("SELECT KYOYULOCK FROM DATALIST WHERE REC=3"), 0);
    EXPECT_EQ(dm->stateFile().readFile(server).shareStatus, DataStatus::Closed);
}

TEST_F(SharedToolsTest, ARowWithOwnDataIsRefusedAndAnEmptyRowAsksForTheSharedDataSet) {
    addRows({{.rec = 1, .name = "自社"}, {.rec = 2, .name = "", .dataType = 0}});
    auto model = preparedModel();
    // A row with its own data is refused with a single message and reports NotDone.
    EXPECT_EQ(model->shared().fetchSharedRow(rowOf(*model, 1)), SharedFetchOutcome::NotDone);
    EXPECT_EQ(ui.texts(),
              (std::vector<std::string>{"選択したフォルダには既にデータが登録されています。\r"}));
    // An empty row returns ChooseSharedDataSet without a new message: the count is still the one
    // message from row 1.
    EXPECT_EQ(model->shared().fetchSharedRow(rowOf(*model, 2)),
              SharedFetchOutcome::ChooseSharedDataSet);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(SharedToolsTest, ASharedDataSetAssignedToAnEmptyRowIsFetched) {
    const std::string server = serverDataSet("sv0004");
    addRows({{.rec = 2, .name = "", .dataType = 0}});
    auto model = preparedModel();
    // Assigning a server data set to an empty row fetches it at once; the row becomes a network
    // row, locked, with PASNAME set to the server path.
    EXPECT_EQ(model->shared().assignSharedDataSet(rowOf(*model, 2), share, server, "山田"),
              SharedFetchResult::Fetched)
        << testing::PrintToString(ui.texts());
    EXPECT_TRUE(fs::exists(workFolder(2) + "/ztacc.fdb"));
    const DataListRow& row = model->grid().rowOf(rowOf(*model, 2));
    EXPECT_EQ(row.NETDRIVE, 1);
    EXPECT_EQ(row.KYOYULOCK, 1);
    EXPECT_EQ(row.PASNAME, server);
    EXPECT_EQ(queryInt("SELECT NETDRIVE FROM DATALIST WHERE REC=2"), 1);
    // Exactly one SERVERDATALIST row is locked after the assignment.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SERVERDATALIST WHERE KYOYULOCK=1"), 1);
    // The share folder passed in is also kept as the operator settings' shareDrive.
    ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
    EXPECT_EQ(dm->operatorSession().sysDef().shareDrive, share);
}

TEST_F(SharedToolsTest, ADamagedMemberStopsTheStoreAndNothingIsCopied) {
    // The ACCREG row gives the parent the merged-data marker; m1 and m2 are then placed inside it
    // as members.
    const std::string server = serverDataSet("sv0002", [](Transaction& tr) {
        tr.executeImmediate("INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) "
                            "VALUES ('基本設定','合算データ区分','整数','1')");
    });
    serverDataSet("sv0002/m1");
    serverDataSet("sv0002/m2");
    addRows({{.rec = 7, .name = "合算", .pasName = server, .netDrive = 1, .mergeKind = 1}});
    auto model = preparedModel();
    ASSERT_EQ(model->shared().fetchSharedRow(rowOf(*model, 7)), SharedFetchOutcome::Transferred);
    ASSERT_EQ(model->grid().rowOf(rowOf(*model, 7)).KYOYULOCK, 1)
        << testing::PrintToString(ui.texts());
    const std::string memberBytes = bytes(server + "/m2/ztacc.fdb");
    const std::string damaged = workFolder(7) + "/m2";
    // The data check reports 0 only for m2's working copy, so the store finds a damaged member
    // after the parent and m1 pass.
    dm->maintenance().setDataCheck([&](const std::string&, const std::string& folder, bool) {
        return folder == damaged ? 0 : 1;
    });
    ui.messages.clear();
    EXPECT_FALSE(model->shared().storeSharedRow(rowOf(*model, 7)));
    // Two messages appear: the store question, then the stop message.
    ASSERT_EQ(ui.messages.size(), 2u) << testing::PrintToString(ui.texts());
    EXPECT_EQ(ui.messages[1].text,
              "合算・分散データに破損したデータが存在するため、共有データの保管を中止します。\r"
              "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。\r"
              "ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。");
    // The server member keeps its bytes and the row stays locked after the refused store.
    EXPECT_EQ(bytes(server + "/m2/ztacc.fdb"), memberBytes);
    EXPECT_EQ(queryInt("SELECT KYOYULOCK FROM DATALIST WHERE REC=7"), 1);
    // The rejected member is marked among the list's child rows by DATA_STATUS 1 on its working
    // folder.
    bool marked = false;
    for (const DataListRow& child : model->grid().list().rows()[rowOf(*model, 7).entry].children) {
        marked = marked || (child.workFolder == damaged && child.DATA_STATUS == 1);
    }
    EXPECT_TRUE(marked);
}

TEST_F(SharedToolsTest, ANameChangedInTheDetailsReachesTheSharedServerList) {
    const std::string server = serverDataSet("sv0003");
    addRows({{.rec = 3, .name = "共有", .pasName = server, .netDrive = 1}});
    {
        // The fetching model is scoped, so it is gone before the second model prepares from the
        // tables alone.
        auto fetching = preparedModel();
        ASSERT_EQ(fetching->shared().fetchSharedRow(rowOf(*fetching, 3)),
                  SharedFetchOutcome::Transferred);
    }
    ASSERT_EQ(queryInt("SELECT COUNT(*) FROM SERVERDATALIST WHERE KYOYULOCK=1"), 1);

    // A selection opened afresh, in which no transfer has run.
    auto model = preparedModel();
    ui.messages.clear();
    // Applying a new name and updateLock 1 to a fetched shared row must show no message, and must
    // write the name to the grid, to the SERVERDATALIST row and to the server copy's state file.
    model->upkeep().applyDetails(rowOf(*model, 3), {.dataListName = "新しい名前", .updateLock = 1});
    EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.texts());
    EXPECT_EQ(model->grid().rowOf(rowOf(*model, 3)).ENTTEXT, "新しい名前");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SERVERDATALIST WHERE ENTTEXT='新しい名前' AND "
                       "UPDATE_LOCK=1"),
              1);
    // The server copy's information says the same.
    const DataSetState serverCopy = dm->stateFile().readFile(server);
    EXPECT_EQ(serverCopy.dataListName, "新しい名前");
    EXPECT_EQ(serverCopy.updateLock, 1);
}

} // namespace
} // namespace verda::test
