/*
 * Tests DataSelectionModel, which turns parameter lines into a search condition, fills and sorts
 * the selection grid, checks and chooses a data set through choice(), and refreshes list rows
 * through upkeep(). The order in each test is setParams, then prepare (which loads and filters the
 * list), then grid, choice or upkeep calls, then close or closeQuery to settle the current data
 * set. Shared state is the fixture's context, the scripted ui (messages, answers, progress log)
 * and the condition table, which close() writes back to. The ListRefreshTest part reuses the same
 * helpers to drive the whole-list refresh.
 */
#include "data/data_set_state_file.h"
#include "selection/data_selection_model.h"
#include "selection/selection_error.h"
#include "selection_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace verda::test {
namespace {

// Processing type 3, condition set on, kind 2 with any sub-kind, major version 9, form style 2.
const ParameterLines kWizardLines = {"SyoriType=3", "JyokenSet=1",    "DataType=2",
                                     "CodeType=0",  "DataVerMajor=9", "FormStyle=2"};

class ModelTest : public SelectionFixture {
protected:
    std::vector<std::int32_t> shownRecs(const DataSelectionModel& model) {
        std::vector<std::int32_t> out;
        for (const DataSelectionGridRow& row : model.grid().gridRows()) {
            // Grid rows with child < 0 are top rows; members carry their index in child.
            if (row.child < 0) {
                out.push_back(model.grid().rowOf(row).REC);
            }
        }
        return out;
    }

    /// A data set in <temp>/DATA/<rec> with a state file of the given status.
    std::string dataSetWithState(std::int32_t rec, DataStatus status) {
        const std::string folder = makeDataSet(std::to_string(rec));
        DataSetState info = DataSetStateFile::clear();
        info.status = status;
        info.opCode = 10002;
        info.operatorName = "鈴木";
        dm->stateFile().writeFile(folder, info);
        return folder;
    }

    /// The grid row of a REC (top rows).
    DataSelectionGridRow gridRowOf(const DataSelectionModel& model, std::int32_t rec) {
        for (const DataSelectionGridRow& row : model.grid().gridRows()) {
            if (row.child < 0 && model.grid().rowOf(row).REC == rec) {
                return row;
            }
        }
        ADD_FAILURE() << "no row " << rec;
        return {};
    }
};

// Only rows 1 and 3 are kind 2 with major version 9. Row 6 is empty and is filtered out along with
// the rest.
TEST_F(ModelTest, WizardParametersListOnlyIndividualDataOfVersion9) {
    addRows({{.rec = 1, .name = "個人一般", .dataType = 2, .codeType = 1, .major = 9},
             {.rec = 2, .name = "法人", .dataType = 1, .major = 9},
             {.rec = 3, .name = "個人農業", .dataType = 2, .codeType = 4, .major = 9, .minor1 = 3},
             {.rec = 4, .name = "個人10", .dataType = 2, .major = 10, .minor1 = 0},
             {.rec = 5, .name = "個人8", .dataType = 2, .major = 8},
             {.rec = 6, .name = "", .dataType = 0, .major = 0}});
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);
    EXPECT_EQ(model.processingType(), 3);
    EXPECT_EQ(model.formStyle(), 2);
    model.prepare();
    EXPECT_EQ(shownRecs(model), (std::vector<std::int32_t>{1, 3}));
}

TEST_F(ModelTest, ParameterTextSelectsKindsAndVersions) {
    addRows({{.rec = 1, .name = "法人", .dataType = 1, .major = 9, .minor1 = 1},
             {.rec = 2, .name = "個人", .dataType = 2, .major = 9, .minor1 = 2},
             {.rec = 3, .name = "医療", .dataType = 3, .major = 10, .minor1 = 0},
             {.rec = 4, .name = "個人9.0", .dataType = 2, .major = 9, .minor1 = 0}});
    struct Case {
        ParameterLines lines;
        std::vector<std::int32_t> shown;
    };
    // DataVerMore=9.1 shows 9.1 and 9.2 but not 10.0, because versions compare as text, and not
    // 9.0.
    const Case cases[] = {
        {{"SyoriType=3", "JyokenSet=1", "DataType=-13"}, {1, 3}},
        {{"SyoriType=3", "JyokenSet=1", "DataType=0"}, {1, 2, 3, 4}},
        {{"SyoriType=3", "JyokenSet=1", "DataVerMore=9.1"}, {1, 2}},
        {{"SyoriType=3", "JyokenSet=1", "DataVer=9.0"}, {4}},
        // The last of DataVer, DataVerMajor, DataVerMore wins.
        {{"SyoriType=3", "JyokenSet=1", "DataVerMore=9.1", "DataVer=9.0"}, {1, 2}},
        // Without JyokenSet the condition keys are ignored.
        {{"SyoriType=3", "DataType=2"}, {1, 2, 3, 4}},
        {{"syoritype=3", "JYOKENSET", "jyokenset=", "datatype=1"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(JoinParameterLines(c.lines));
        DataSelectionModel model(services(), ui);
        model.setParams(c.lines);
        model.prepare();
        EXPECT_EQ(shownRecs(model), c.shown);
    }
}

TEST_F(ModelTest, ParameterEdges) {
    DataSelectionModel model(services(), ui);
    // Processing type 6 is refused with SelectionError. The model keeps the earlier type 3 through
    // later calls with -1 and "x", and the first FormStyle line wins.
    EXPECT_THROW(model.setParams({"SyoriType=6"}), SelectionError);
    model.setParams({"SyoriType=3"});
    model.setParams({"SyoriType=-1", "FormStyle=1", "FormStyle=2"});
    EXPECT_EQ(model.processingType(), 3);
    EXPECT_EQ(model.formStyle(), 1);
    model.setParams({"SyoriType=x", "JyokenSet=1", "ManualFree=1"});
    EXPECT_EQ(model.processingType(), 3);
    EXPECT_TRUE(model.manualFree());
}

TEST_F(ModelTest, ForcedConditionIsNeverStoredButTheSortIs) {
    // Rows are chosen so that record order (1, 2) and name order (2, 1) differ.
    addRows({{.rec = 1, .name = "B", .code = "B1"}, {.rec = 2, .name = "A", .code = "A1"}});
    {
        DataSelectionModel model(services(), ui);
        model.setParams(kWizardLines);
        model.prepare();
        // prepare leaves exactly one condition record in the table.
        EXPECT_EQ(queryInt("SELECT COUNT(*) FROM KENSAKUJYOKEN"), 1);
        EXPECT_EQ(model.grid().sortColumn(), 0);
        EXPECT_EQ(model.grid().headerText(0), "No▲");
        // Clicking column 2 sorts by name and moves the "▲" mark to that header.
        ASSERT_TRUE(model.grid().headerClick(2));
        EXPECT_EQ(shownRecs(model), (std::vector<std::int32_t>{2, 1}));
        EXPECT_EQ(model.grid().headerText(2), "データ名  ▲");
        EXPECT_EQ(model.grid().headerText(8), "共有");
        EXPECT_EQ(model.grid().headerText(7), "");
        model.close();
    }
    // The wizard's kind filter is not written back and JYOKENUSE stays 0, but the sort chosen by
    // the click is stored and becomes the next model's column 2.
    EXPECT_EQ(queryInt("SELECT DATATYPE FROM KENSAKUJYOKEN"), 0);
    EXPECT_EQ(queryInt("SELECT JYOKENUSE FROM KENSAKUJYOKEN"), 0);
    EXPECT_EQ(queryInt("SELECT SORTCOL FROM KENSAKUJYOKEN"), 1);

    DataSelectionModel next(services(), ui);
    next.setParams(kWizardLines);
    next.prepare();
    EXPECT_EQ(next.grid().sortColumn(), 2);
    EXPECT_EQ(shownRecs(next), (std::vector<std::int32_t>{2, 1}));
    // The same column again turns the order, twice returns to the first.
    next.grid().headerClick(2);
    EXPECT_TRUE(next.grid().descending());
    EXPECT_EQ(shownRecs(next), (std::vector<std::int32_t>{1, 2}));
    next.grid().headerClick(2);
    EXPECT_EQ(shownRecs(next), (std::vector<std::int32_t>{2, 1}));
    EXPECT_FALSE(next.grid().headerClick(9));
}

TEST_F(ModelTest, StoredConditionAppliesOnlyWhenMadePermanent) {
    addRows({{.rec = 1, .name = "A", .code = "A1"}, {.rec = 2, .name = "B", .code = "B1"}});
    // The stored condition filters on code prefix "a" and sorts on SORTCOL 1 with SORTTYPE 1.
    SearchConditionTable table = conditionTable(0);
    SearchCondition stored;
    ASSERT_TRUE(table.selectRecord(stored));
    stored.DATACODE = "a";
    stored.SORTCOL = 1;
    stored.SORTTYPE = 1;
    ASSERT_TRUE(table.updateRecord(stored));

    // With JYOKENUSE 0 only the stored sort is used, giving code order descending (B1 then A1).
    DataSelectionModel loose(services(), ui);
    loose.setParams({"SyoriType=3"});
    loose.prepare();
    EXPECT_EQ(shownRecs(loose), (std::vector<std::int32_t>{2, 1})); // code, descending

    stored.JYOKENUSE = 1;
    ASSERT_TRUE(table.updateRecord(stored));
    // With JYOKENUSE 1 the prefix filter also applies, and "a" matches "A1" only.
    DataSelectionModel permanent(services(), ui);
    permanent.setParams({"SyoriType=3"});
    permanent.prepare();
    EXPECT_EQ(shownRecs(permanent), (std::vector<std::int32_t>{1}));
}

TEST_F(ModelTest, GridCellsShowTheRowsAndTheirChildren) {
    // Setting the data folder lets column 5 show a row's folder relative to it as "~/1".
    context.appFolders.dataFolder = (temp / "DATA").string();
    addRows({{.rec = 1, .name = "合算", .code = "G1", .fiscalYear = 4, .mergeKind = 1},
             {.rec = 1, .name = "支店", .pasName = folderOf(1) + "/a", .mergeKind = 10, .rowNo = 1},
             {.rec = 2, .name = ""}});
    DataSelectionModel model(services(), ui);
    model.setParams({"SyoriType=3"});
    model.prepare();
    const std::vector<DataSelectionGridRow> rows = model.grid().gridRows();
    ASSERT_EQ(rows.size(), 3u);
    // Column 3 shows the year with a suffix, column 11 the full version, and a member's name is
    // prefixed by its two-digit ROWNO. An empty row shows a blank year and a bare "～" period.
    EXPECT_EQ(model.grid().cellText(rows[0], 0), "1");
    EXPECT_EQ(model.grid().cellText(rows[0], 3), "4 期");
    EXPECT_EQ(model.grid().cellText(rows[0], 4), "2024/01/01 ～ 2024/12/31");
    EXPECT_EQ(model.grid().cellText(rows[0], 5), "~/1");
    EXPECT_EQ(model.grid().cellText(rows[0], 11), "9.1.0");
    EXPECT_EQ(model.grid().cellText(rows[0], 13), "1");
    EXPECT_EQ(model.grid().cellText(rows[1], 0), "");
    EXPECT_EQ(model.grid().cellText(rows[1], 2), "01 支店");
    EXPECT_EQ(model.grid().cellText(rows[1], 14), "0");
    EXPECT_EQ(model.grid().cellText(rows[1], 15), "0");
    EXPECT_EQ(model.grid().cellText(rows[2], 3), "");
    EXPECT_EQ(model.grid().cellText(rows[2], 4), "～");
}

TEST_F(ModelTest, ChoosingAUsableDataSetMakesItCurrent) {
    // A Closed state makes the data set usable.
    const std::string folder = dataSetWithState(1, DataStatus::Closed);
    addRows({{.rec = 1, .name = "山田"}});
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);
    model.prepare();
    const DataSelectionGridRow row = gridRowOf(model, 1);
    // The last function caption is the F12 choice key, which reads "F12:選択" while the row can be
    // chosen.
    EXPECT_EQ(model.choice().functionCaptions(&row, true).back(), "F12:選択");
    EXPECT_EQ(model.choice().select(row), FolderCheckResult::Usable);
    EXPECT_EQ(context.currentDataSet.dataFolder, folder);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(model.choice().closeQuery(DataSelectionResult::Chosen), DataSelectionResult::Chosen);
    model.close();
    // close() copies the chosen folder into the operator session's system settings.
    EXPECT_EQ(dm->operatorSession().sysDef().dataDir, folder);
}

TEST_F(ModelTest, CheckDataFolderRefusesWhatCannotBeChosen) {
    const std::string missing = (temp / "DATA/9").string();
    std::filesystem::create_directories(missing);
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);

    // A folder given as only a full-width space is reported as empty instead of being looked at.
    EXPECT_EQ(model.choice().checkDataFolder("　"), FolderCheckResult::EmptyFolder);
    EXPECT_EQ(model.choice().checkDataFolder(missing), FolderCheckResult::Refused);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"このフォルダには財務データがありません。\r"});

    ui.messages.clear();
    // A damaged data set is refused without any message.
    const std::string damaged = dataSetWithState(3, DataStatus::Damaged);
    EXPECT_EQ(model.choice().checkDataFolder(damaged), FolderCheckResult::Refused);
    EXPECT_TRUE(ui.messages.empty());

    // A data set in use is refused with a titled message and an error notice. The notice holds
    // labelled detail lines followed by two red lines of explanation.
    const std::string inUse = dataSetWithState(2, DataStatus::InUse);
    EXPECT_EQ(model.choice().checkDataFolder(inUse), FolderCheckResult::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "選択データの状態");
    // The state box of the program's own message box: the detail lines,
    // then the message in red; ten lines, as many as the box holds.
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_EQ(ui.notices[0].kind, MessageKind::Error);
    const std::vector<NoticeLine> expected = {
        {"【データフォルダ】", false},
        {"　" + inUse, false},
        {"", false},
        {"【オペレータ】", false},
        {"　2", false},
        {"", false},
        {"【オペレータ名】", false},
        {"　鈴木", false},
        {"このデータは、使用中のため処理が行えません。", true},
        {"前回、異常終了した場合は情報ボタンを押してデータの状態をクリアして下さい。", true}};
    ASSERT_EQ(ui.notices[0].lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ui.notices[0].lines[i].text, expected[i].text);
        EXPECT_EQ(ui.notices[0].lines[i].red, expected[i].red);
    }
}

TEST_F(ModelTest, DamageFoundByTheDataCheckMarksTheRowRed) {
    // The database file is filled with one repeated byte so it cannot be opened.
    const std::string folder = (temp / "DATA/4").string();
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/ztacc.fdb", std::string(40000, 'x'));
    addRows({{.rec = 4, .name = "壊れ"}});
    int checks = 0;
    // The data check hook is called once, silently, for this folder. Setting dataCheckFlag to 1 is
    // what makes the model treat the data set as damaged.
    dm->maintenance().setDataCheck([&](const std::string&, const std::string& f, bool silent) {
        ++checks;
        EXPECT_EQ(f, folder);
        EXPECT_TRUE(silent);
        context.dataCheckFlag = 1;
        return 0;
    });
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);
    model.prepare();
    const DataSelectionGridRow row = gridRowOf(model, 4);
    EXPECT_EQ(model.choice().select(row), FolderCheckResult::Damaged);
    EXPECT_EQ(checks, 1);
    // The damaged state is written into the loaded row: column 16 shows 1, the F12 caption loses
    // its text, and no data set becomes current.
    EXPECT_EQ(model.grid().rowOf(row).DATA_STATUS, 1);
    EXPECT_EQ(model.grid().cellText(row, 16), "1");
    EXPECT_EQ(model.choice().functionCaptions(&row, true).back(), "F12:");
    EXPECT_TRUE(context.currentDataSet.dataFolder.empty());
}

TEST_F(ModelTest, SharedRowOnTheServerIsRefusedUntilFetched) {
    addRows({{.rec = 5, .name = "共有", .pasName = "/srv/share/sv0005", .netDrive = 1}});
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);
    model.prepare();
    const DataSelectionGridRow row = gridRowOf(model, 5);
    EXPECT_EQ(model.grid().cellText(row, 8), "1");
    // Without the automatic fetch a server-kept row cannot be chosen and the operator is told to
    // fetch it first. With the fetch on, canSelect answers true when its second argument is true
    // and false when it is false.
    EXPECT_FALSE(model.choice().canSelect(&row, true));
    EXPECT_EQ(model.choice().select(row), FolderCheckResult::Refused);
    EXPECT_EQ(ui.texts(),
              std::vector<std::string>{"このデータは、共有サーバーに保管されています。\r"
                                       "共有取得を実行してから選択して下さい。"});
    context.sharedAutoTransfer = true;
    EXPECT_TRUE(model.choice().canSelect(&row, true));
    EXPECT_FALSE(model.choice().canSelect(&row, false));
}

// With the automatic fetch a row kept on the server is chosen by the state of
// its server copy while this computer has no working copy (the fetch after
// the choice brings it), and by its working copy when there is one.
TEST_F(ModelTest, WithTheAutomaticFetchARowOnTheServerIsCheckedWhereItsDataAre) {
    // A closed data set is moved into the share folder to act as the server copy of row 5.
    const std::string server = (temp / "share/zaltozaimu/sv0005").string();
    std::filesystem::create_directories(temp / "share/zaltozaimu");
    std::filesystem::rename(dataSetWithState(90, DataStatus::Closed), server);
    addRows({{.rec = 5, .name = "共有", .pasName = server, .netDrive = 1}});
    context.sharedAutoTransfer = true;
    struct Case {
        const char* what;
        DataStatus serverStatus;
        std::optional<DataStatus> workingStatus; // none: no working copy
        FolderCheckResult result;
        const char* message; // start of the message; nullptr: none
    };
    const Case cases[] = {
        {"server copy free, no working copy", DataStatus::Closed, std::nullopt,
         FolderCheckResult::Usable, nullptr},
        {"server copy in use elsewhere", DataStatus::InUse, std::nullopt,
         FolderCheckResult::Refused, "このデータは、使用中のため"},
        {"server copy damaged", DataStatus::Damaged, std::nullopt, FolderCheckResult::Refused,
         nullptr},
        {"working copy in use here", DataStatus::Closed, DataStatus::InUse,
         FolderCheckResult::Refused, "このデータは、使用中のため"},
        {"working copy free", DataStatus::InUse, DataStatus::Closed, FolderCheckResult::Usable,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataSelectionModel model(services(), ui);
        model.setParams(kWizardLines);
        model.prepare();
        const DataSelectionGridRow row = gridRowOf(model, 5);
        const std::string working = model.grid().list().rowPath(model.grid().rowOf(row));
        // Each case starts with no working copy and then creates one only when workingStatus is
        // set, so the cases do not depend on each other.
        std::filesystem::remove_all(working);
        if (c.workingStatus) {
            std::filesystem::copy(server, working);
            dm->stateFile().setStatus(working, *c.workingStatus, true);
        }
        dm->stateFile().setStatus(server, c.serverStatus, true);
        context.currentDataSet.dataFolder.clear();
        ui.messages.clear();
        EXPECT_EQ(model.choice().select(row), c.result);
        // Only a usable choice makes the working folder current; a refused choice leaves it
        // cleared.
        EXPECT_EQ(context.currentDataSet.dataFolder,
                  c.result == FolderCheckResult::Usable ? working : "");
        if (c.message == nullptr) {
            EXPECT_TRUE(ui.texts().empty()) << testing::PrintToString(ui.texts());
        } else {
            ASSERT_FALSE(ui.texts().empty());
            EXPECT_EQ(ui.texts().front().rfind(c.message, 0), 0u) << ui.texts().front();
        }
    }
}

TEST_F(ModelTest, CancelKeepsThePreviousDataSetOrReportsItGone) {
    const std::string previous = dataSetWithState(1, DataStatus::Closed);
    addRows({{.rec = 1, .name = "前回"}, {.rec = 2, .name = "別"}});
    context.currentDataSet.dataFolder = previous;
    {
        DataSelectionModel model(services(), ui);
        model.setParams(kWizardLines);
        model.prepare();
        const std::vector<DataSelectionGridRow> rows = model.grid().gridRows();
        // previousFolderRow finds the grid row of the current data folder, here index 0.
        EXPECT_EQ(model.grid().previousFolderRow(rows), 0);
        // Changing the folder before a cancel shows that closeQuery(Cancelled) puts the previous
        // folder back.
        context.currentDataSet.dataFolder = "/elsewhere";
        EXPECT_EQ(model.choice().closeQuery(DataSelectionResult::Cancelled),
                  DataSelectionResult::Cancelled);
        EXPECT_EQ(context.currentDataSet.dataFolder, previous);
        EXPECT_TRUE(ui.messages.empty());
    }
    // The previous data set's file is gone: the operator is told so (not
    // that the folder holds no data) and the data folder is left as it was.
    std::filesystem::remove(previous + "/ztacc.fdb");
    context.currentDataSet.dataFolder = previous;
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);
    model.prepare();
    EXPECT_EQ(model.choice().closeQuery(DataSelectionResult::Cancelled),
              DataSelectionResult::Cancelled);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"前回、選択したデータは削除されています。\r"});
    EXPECT_EQ(context.currentDataSet.dataFolder, previous);
}

} // namespace
} // namespace verda::test

namespace verda::test {
namespace {

class ListRefreshTest : public ModelTest {
protected:
    // Changes only the stored name of the data set in the folder.
    void renameDataSet(const std::string& folder, const std::string& name) {
        run(folder + "/ztacc.fdb", [&](Transaction& tr) {
            Statement st(tr, "UPDATE ACCDEF1 SET ENTTEXT=:E WHERE REC=1");
            st.setText("E", name);
            st.execute();
        });
    }

    // Names of every grid row, members included, in display order.
    std::vector<std::string> shownNames(const DataSelectionModel& model) {
        std::vector<std::string> out;
        for (const DataSelectionGridRow& row : model.grid().gridRows()) {
            out.push_back(model.grid().rowOf(row).ENTTEXT);
        }
        return out;
    }
};

TEST_F(ListRefreshTest, RefreshAsksRunsRowByRowAndStopsWhenCancelled) {
    // Rows 3 and 4 have no data set: refreshed, they would become empty.
    for (int rec = 1; rec <= 4; ++rec) {
        if (rec <= 2) {
            renameDataSet(makeDataSet(std::to_string(rec)), "新" + std::to_string(rec));
        }
        addRows({{.rec = rec, .name = "旧" + std::to_string(rec)}});
    }
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);
    model.prepare();
    const std::vector<std::string> before = {"旧1", "旧2", "旧3", "旧4"};
    ASSERT_EQ(shownNames(model), before);

    // Refused while the grid is disabled; answered No, nothing happens.
    EXPECT_FALSE(model.upkeep().refreshList({0, 1}, false).ran);
    ui.script({Answer::No});
    EXPECT_FALSE(model.upkeep().refreshList({0, 1}, true).ran);
    EXPECT_EQ(ui.texts(),
              (std::vector<std::string>{"データリストが応答状態ではないので処理は行えません。",
                                        "データリストの更新をおこないます。\rよろしいですか？"}));
    EXPECT_TRUE(ui.progressLog.empty());
    EXPECT_EQ(shownNames(model), before);

    // Cancelled after the second row: rows 1 and 2 refreshed, the others not.
    ui.messages.clear();
    ui.script({Answer::Yes});
    // The progress box reports a cancel after two row updates, so rows 3 and 4, which have no data
    // sets, keep their old names instead of being emptied.
    ui.cancelProgressAfter(2);
    const DataListRefreshResult result = model.upkeep().refreshList({0, 2}, true);
    EXPECT_TRUE(result.ran);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.failed);
    EXPECT_FALSE(result.reloaded);
    EXPECT_EQ(result.rowsDone, 2);
    EXPECT_EQ(result.place.focusRow, 2);
    EXPECT_EQ(shownNames(model), (std::vector<std::string>{"新1", "新2", "旧3", "旧4"}));
    EXPECT_EQ(ui.progressLog,
              (std::vector<std::string>{"show:更新中:データリストの更新中…",
                                        "text:データリスト（1行目）の更新中…",
                                        "text:データリスト（2行目）の更新中…", "close"}));
    // Written to the data list as refreshed.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATALIST WHERE ENTTEXT LIKE '新%'"), 2);
    // The one message left is the confirmation question asked before the run.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(ListRefreshTest, ARowWhoseDataSetIsGoneBecomesEmptyAndAMergedRowGetsItsMembers) {
    // Row 1 has no data set. Row 2 is merged, with one real member folder and one stale member row
    // numbered 9 whose folder does not exist.
    const std::string merged = makeDataSet("2");
    renameDataSet(merged, "合算");
    renameDataSet(makeDataSet("2/1"), "本店");
    addRows(
        {{.rec = 1, .name = "消えた"},
         {.rec = 2, .name = "合算", .mergeKind = 1},
         {.rec = 2, .name = "古い本店", .pasName = merged + "/1", .mergeKind = 10, .rowNo = 1},
         {.rec = 2, .name = "消えた支店", .pasName = merged + "/9", .mergeKind = 10, .rowNo = 9}});
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);
    model.prepare();
    ASSERT_EQ(model.grid().gridRows().size(), 4u);
    ui.script({Answer::Yes});
    const DataListRefreshResult result = model.upkeep().refreshList({0, 3}, true);
    EXPECT_FALSE(result.cancelled);
    // The merged row's members come from its subfolders: the gone member is
    // dropped, the focus stays within the rows.
    EXPECT_EQ(shownNames(model), (std::vector<std::string>{"", "合算", "本店"}));
    EXPECT_EQ(model.grid().rowOf(model.grid().gridRows()[1]).SHOUGOU, "山田商店");
    EXPECT_EQ(result.place.focusRow, 2);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=2"), 1);
    EXPECT_EQ(ui.messages.size(), 1u) << ui.texts().back();
}

} // namespace
} // namespace verda::test
