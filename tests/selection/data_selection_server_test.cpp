// The data selection in the client/server kind, on the run's Firebird server.
#include "datasets/data_state_clearing.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "selection/data_selection_model.h"
#include "selection_fixture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

const ParameterLines kWizardLines = {"SyoriType=3", "JyokenSet=1",    "DataType=2",
                                     "CodeType=0",  "DataVerMajor=9", "FormStyle=2"};

class ServerSelectionTest : public SelectionFixture {
protected:
    explicit ServerSelectionTest(FolderNaming naming = FolderNaming::Plain)
        : SelectionFixture(Kind::OnServer, naming) {}

    std::vector<std::string> shownNames(const DataSelectionModel& model) {
        std::vector<std::string> out;
        for (const DataSelectionGridRow& row : model.grid().gridRows()) {
            if (row.child < 0) {
                out.push_back(model.grid().rowOf(row).ENTTEXT);
            }
        }
        return out;
    }

    std::string placeText(const std::string& sql) {
        std::string value = "<none>";
        run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
            Statement st(tr, sql);
            st.open();
            if (st.fetch()) {
                value = st.getText(st.columnName(0));
            }
            st.close();
        });
        return value;
    }
};

/// The installation in a plain folder on the server and in one named in
/// Japanese.
class ServerSelectionFolderTest : public ServerSelectionTest,
                                  public ::testing::WithParamInterface<FolderNaming> {
protected:
    ServerSelectionFolderTest() : ServerSelectionTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Folders, ServerSelectionFolderTest,
                         ::testing::Values(FolderNaming::Plain, FolderNaming::Japanese),
                         FolderNamingName);

TEST_P(ServerSelectionFolderTest, DataSelectionFromTwoDataPlaces) {
    addRows({{.rec = 1, .name = "本店データ"}});
    DataSelectionModel first(services(), ui);
    first.setParams(kWizardLines);
    first.prepare();
    // The empty DATAPLACEMAN got its 100 rows; only row 0 is named.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATAPLACEMAN"), 100);
    EXPECT_EQ(queryInt("SELECT MIN(ORDERKBN) FROM DATAPLACEMAN WHERE REC=0"), 1);
    EXPECT_EQ(queryInt("SELECT ORDERKBN FROM DATAPLACEMAN WHERE REC=99"), 100);
    // The place is named after the system folder when that has at most 40
    // characters.
    const auto characters = std::count_if(systemFolder.begin(), systemFolder.end(),
                                          [](char c) { return (c & 0xC0) != 0x80; });
    const std::string defaultName = characters > 40 ? "標準の場所" : systemFolder;
    EXPECT_EQ(placeText("SELECT NAME FROM DATAPLACEMAN WHERE REC=0"), defaultName);
    EXPECT_EQ(placeText("SELECT PATH FROM DATAPLACEMAN WHERE REC=0"), systemFolder);
    EXPECT_EQ(placeText("SELECT PATH FROM DATAPLACEMAN WHERE REC=5"), systemFolder + "05");
    EXPECT_EQ(first.placeChoice().places().names(), std::vector<std::string>{defaultName});
    EXPECT_EQ(first.placeChoice().rec(), 0);
    EXPECT_EQ(shownNames(first), std::vector<std::string>{"本店データ"});

    // A second place, shown before the default one, with a data set of its own.
    const std::string branch = makeDataSet("place3/1");
    run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
        tr.executeImmediate("UPDATE DATAPLACEMAN SET NAME='第二事務所',ORDERKBN=0 WHERE REC=3");
        Statement st(tr, "INSERT INTO DATALIST_EX(DATAPLACEREC,REC,GROUPID,ENTTEXT,SHOUGOU,"
                         "DATATYPE,CODETYPE,NENDO,VER_MAJOR,VER_MINOR1,VER_TEXT,PASNAME) "
                         "VALUES(3,1,:GROUPID,'支所データ','支所商店',2,1,1,9,1,'9.1',:PASNAME)");
        st.setInt("GROUPID", context.connectionSettings.groupNumber);
        st.setText("PASNAME", branch);
        st.execute();
    });
    DataSelectionModel second(services(), ui);
    second.setParams(kWizardLines);
    second.prepare();
    EXPECT_EQ(second.placeChoice().places().names(),
              (std::vector<std::string>{"第二事務所", defaultName}));
    // The remembered place is still the default one.
    EXPECT_EQ(second.placeChoice().index(), 1);
    EXPECT_EQ(shownNames(second), std::vector<std::string>{"本店データ"});
    ASSERT_TRUE(second.placeChoice().choose(0));
    EXPECT_EQ(second.placeChoice().rec(), 3);
    EXPECT_EQ(shownNames(second), std::vector<std::string>{"支所データ"});
    EXPECT_FALSE(second.placeChoice().choose(2));
    // The place is stored with the operator's settings when the dialog closes.
    second.close();
    EXPECT_EQ(queryInt("SELECT DATAPLACEREC FROM SYSDEF WHERE OPCODE=10001"), 3);

    ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
    DataSelectionModel third(services(), ui);
    third.setParams(kWizardLines);
    third.prepare();
    EXPECT_EQ(third.placeChoice().rec(), 3);
    EXPECT_EQ(shownNames(third), std::vector<std::string>{"支所データ"});

    // A remembered place that is no longer named falls back to the default place.
    run(systemFolder + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("UPDATE DATAPLACEMAN SET NAME='' WHERE REC=3");
    });
    DataSelectionModel fourth(services(), ui);
    fourth.setParams(kWizardLines);
    fourth.prepare();
    EXPECT_EQ(fourth.placeChoice().rec(), 0);
    EXPECT_EQ(shownNames(fourth), std::vector<std::string>{"本店データ"});
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();
}

TEST_P(ServerSelectionFolderTest, CheckDataFolderAsksTheServer) {
    addRows({{.rec = 2, .name = "共用"}, {.rec = 3, .name = "壊れ"}, {.rec = 4, .name = "子"}});
    const std::string shared = makeDataSet("2");
    const std::string damaged = makeDataSet("3");
    const std::string member = makeDataSet("4/1");
    addRows({{.rec = 4, .name = "支店", .pasName = member, .rowNo = 1}});
    run(systemFolder + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=3");
        tr.executeImmediate("UPDATE CHILD_DATALIST SET DATA_STATUS=1 WHERE REC=4");
    });
    const std::string missing = (temp / "DATA/9").string();
    std::filesystem::create_directories(missing);
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);

    // Several operators share data sets in the client/server kinds: another
    // session holding the database open does not refuse it.
    Attachment other;
    other.attach(databaseOf(shared + "/ztacc.fdb"), params());
    EXPECT_EQ(model.choice().checkDataFolder(shared), FolderCheckResult::Usable);
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();
    other.detach();

    // A data set the data list marks damaged is refused as in standalone
    // operation, a member's row as well; the row is shown red, no box.
    for (const std::string& folder : {damaged, member}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(model.choice().checkDataState(folder, true), DataStatus::Damaged);
        EXPECT_EQ(model.choice().checkDataFolder(folder), FolderCheckResult::Refused);
        EXPECT_TRUE(ui.messages.empty());
    }

    // The server says whether the database file is there.
    EXPECT_EQ(model.choice().checkDataFolder(missing), FolderCheckResult::Refused);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"このフォルダには財務データがありません。\r"});
}

TEST_F(ServerSelectionTest, RefreshRenumbersRefreshesEveryRowAndKeepsTheFocusedDataSet) {
    const std::string kept = makeDataSet("130");
    run(kept + "/ztacc.fdb", [](Transaction& tr) {
        tr.executeImmediate("UPDATE ACCDEF1 SET ENTTEXT='更新後' WHERE REC=1");
    });
    addRows({{.rec = 1, .name = "固定"},
             {.rec = 121, .name = "一"},
             {.rec = 123, .name = "二"},
             {.rec = 130, .name = "三", .pasName = kept}});
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);
    model.prepare();
    ASSERT_EQ(shownNames(model), (std::vector<std::string>{"固定", "一", "二", "三"}));

    // A second session still holds the rows as they were read.
    DataList stale = dataList();
    stale.setConnectionKind(context.connectionSettings.kind);
    stale.execute(false, DataListSortKey::RecordNumber, "", false);
    ASSERT_EQ(stale.rows().size(), 4u);

    ui.script({Answer::Yes});
    const DataListRefreshResult result = model.upkeep().refreshList({1, 3}, true);
    EXPECT_TRUE(result.ran);
    EXPECT_TRUE(result.reloaded);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.rowsDone, 4);
    // 121, 123, 130 become 121, 122, 123; row 1 keeps its number.
    std::vector<std::int32_t> recs;
    for (const DataSelectionGridRow& row : model.grid().gridRows()) {
        recs.push_back(model.grid().rowOf(row).REC);
    }
    EXPECT_EQ(recs, (std::vector<std::int32_t>{1, 121, 122, 123}));
    EXPECT_EQ(queryInt("SELECT REC FROM DATALIST WHERE PASNAME='" + kept + "'"), 123);
    // Every row went through the server: the rows without data file became
    // empty, the data set's row took its name.
    EXPECT_EQ(shownNames(model), (std::vector<std::string>{"", "", "", "更新後"}));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATALIST WHERE ENTTEXT='更新後' AND REC=123"), 1);
    // The top row is kept and the focused data set has the focus again,
    // though its number changed.
    EXPECT_EQ(result.place.topRow, 1);
    EXPECT_EQ(result.place.focusRow, 3);
    EXPECT_EQ(ui.progressLog.size(), 6u);
    EXPECT_EQ(ui.messages.size(), 1u) << ui.texts().back();

    // The second session writes back its row of old number 123: that number
    // now belongs to another data set, which stays untouched.
    DataListRow old = stale.rows()[2].row;
    ASSERT_EQ(old.REC, 123);
    old.ENTTEXT = "古い書き戻し";
    stale.updateDataListRecord(old, false, true);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATALIST WHERE ENTTEXT='古い書き戻し'"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATALIST WHERE ENTTEXT='更新後' AND REC=123"), 1);
}

TEST_F(ServerSelectionTest, LockCellLocksUnlocksAndRefusesAnotherOperatorsLock) {
    const std::string folder = makeDataSet("1");
    addRows({{.rec = 1, .name = "鍵の行"}});
    run(systemFolder + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("INSERT INTO OPERATOR(GROUPID,OPCODE,OPNAME) VALUES(1,1,'山田太郎')");
        tr.executeImmediate("INSERT INTO OPERATOR(GROUPID,OPCODE,OPNAME) VALUES(1,7,'佐藤花子')");
    });
    DataSelectionModel model(services(), ui);
    model.setParams(kWizardLines);
    model.prepare();
    const DataSelectionGridRow row = model.grid().gridRows().at(0);
    const std::string lockSql = "SELECT DATALOCK FROM DATALIST WHERE REC=1";

    // State 1: locked for the signed-on operator (number 1 of group 1).
    ASSERT_TRUE(model.upkeep().toggleLock(row));
    EXPECT_EQ(model.grid().rowOf(row).DATALOCK, 1);
    EXPECT_EQ(model.grid().cellText(row, 7), "1");
    EXPECT_EQ(queryInt(lockSql), 1);
    EXPECT_EQ(model.choice().checkDataState(folder, false), DataStatus::Locked);
    // State 3 by this operator: unlocked.
    ASSERT_TRUE(model.upkeep().toggleLock(row));
    EXPECT_EQ(model.grid().rowOf(row).DATALOCK, 0);
    EXPECT_EQ(queryInt(lockSql), 0);
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();

    // Locked meanwhile by another operator: refused with the box, nothing written.
    run(systemFolder + "/ztaccdef.fdb",
        [](Transaction& tr) { tr.executeImmediate("UPDATE DATALIST SET DATALOCK=7 WHERE REC=1"); });
    EXPECT_FALSE(model.upkeep().toggleLock(row));
    EXPECT_EQ(queryInt(lockSql), 7);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "ロックデータの状態");
    EXPECT_EQ(ui.messages[0].text,
              "このデータは、違うオペレータによりロックされているため解除は行えません。"
              "\r\r【データフォルダ】\r　" +
                  folder + "\r\r【オペレータ】\r　7\r\r【オペレータ名】\r　佐藤花子");

    // A damaged data set shows the state box.
    run(systemFolder + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("UPDATE DATALIST SET DATALOCK=0,DATA_STATUS=1 WHERE REC=1");
    });
    ui.messages.clear();
    EXPECT_FALSE(model.upkeep().toggleLock(row));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "選択データの状態");
    EXPECT_EQ(queryInt(lockSql), 0);
}

// A refresh over the server whose "does the file exist" question fails while
// the database answers is not taken for a deleted data set: the row stays as
// it is (the file operation is replaced by one that always fails).
TEST_F(ServerSelectionTest, ARowStaysWhenTheServerCannotSayWhetherItsFileIsThere) {
    addRows({{.rec = 1, .name = "問えない行"}});
    run(systemFolder + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("CREATE OR ALTER PROCEDURE FILEOPERATION (MODE VARCHAR(10), "
                            "FILEPATH1 VARCHAR(510) CHARACTER SET OCTETS, "
                            "FILEPATH2 VARCHAR(510) CHARACTER SET OCTETS) "
                            "RETURNS (WBOOL INTEGER) AS BEGIN WBOOL = 1 / 0; SUSPEND; END");
    });
    DataList list = dataList();
    list.setConnectionKind(context.connectionSettings.kind);
    list.execute(false, DataListSortKey::RecordNumber, "", false);
    ASSERT_EQ(list.rows().size(), 1u);
    DataListRowRefresher refresher = rowRefresher(list);
    EXPECT_EQ(refresher.refresh(list.rows()[0]), RowRefreshOutcome::Failed);
    EXPECT_EQ(list.rows()[0].row.ENTTEXT, "問えない行");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATALIST WHERE REC=1 AND ENTTEXT='問えない行'"), 1);
    EXPECT_EQ(ui.messages.size(), 1u) << testing::PrintToString(ui.texts());
}

// Clearing the state of a data set frees the row of the operator's group
// only: another group that lists the same folder keeps its lock.
TEST_F(ServerSelectionTest, ClearingTheStateFreesTheRowOfTheOperatorsGroupOnly) {
    const std::string folder = makeDataSet("1");
    addRows({{.rec = 1, .name = "共用の行"}});
    const std::int32_t group = context.connectionSettings.groupNumber;
    run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
        Statement other(tr, "INSERT INTO DATALIST(REC,GROUPID,ENTTEXT,PASNAME,DATALOCK) "
                            "VALUES(2,:GROUPID,'よそのグループ',:PASNAME,7)");
        other.setInt("GROUPID", group + 1);
        other.setText("PASNAME", folder);
        other.execute();
        tr.executeImmediate("UPDATE DATALIST SET DATALOCK=3 WHERE ENTTEXT='共用の行'");
    });
    ASSERT_TRUE(ClearDataState(context, dm->connections(), dm->stateFile(), dm->errors(), folder))
        << testing::PrintToString(ui.texts());
    EXPECT_EQ(queryInt("SELECT DATALOCK FROM DATALIST WHERE GROUPID=" + std::to_string(group)), 0);
    EXPECT_EQ(queryInt("SELECT DATALOCK FROM DATALIST WHERE GROUPID=" + std::to_string(group + 1)),
              7);
}

} // namespace
} // namespace verda::test
