/*
 * Tests the data details model over real data sets built by SelectionFixture. dataSetIn creates a
 * data set, rewrites its state file with a chosen state, operator and journal count, and inputFor
 * builds the dialog input for it; each test then calls prepare on a DataDetailsModel and checks
 * its display texts, flags and accept results. The last test drives the data set service's
 * information update directly.
 */
#include "data/data_set_state_file.h"
#include "selection/data_details_model.h"
#include "selection_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

class DataDetailsModelTest : public SelectionFixture {
protected:
    /// A data set whose state file records a state and the operator.
    std::string dataSetIn(const std::string& rec, DataStatus status, std::int32_t opCode) {
        // Every data set made here has BUMON=2 and SITEN=1 in ACCDEF1 before its state file is
        // rewritten.
        const std::string folder = makeDataSet(rec, [](Transaction& tr) {
            tr.executeImmediate("UPDATE ACCDEF1 SET BUMON=2,SITEN=1 WHERE REC=1");
        });
        DataSetStateFile& stateFile = dm->stateFile();
        // Starts from the facts read from the data set and overrides only status, operator,
        // operator name and journal count; the name is set only for a nonzero operator code, and
        // 42 shows up as the journal count text.
        DataSetState state = DataSetStateFile::clear();
        EXPECT_TRUE(stateFile.readDataSetFacts(folder, state));
        state.status = status;
        state.opCode = opCode;
        state.operatorName = opCode != 0 ? "誰か" : "";
        state.journalCount = 42;
        stateFile.writeFile(folder, state);
        return folder;
    }

    // The name goes both into the data-list name and into the row's ENTTEXT, while SHOUGOU is the
    // company name used when the name is empty.
    DataDetailsInput inputFor(const std::string& folder, const std::string& name = "表示名") {
        DataDetailsInput input;
        input.folder = folder;
        input.dataListName = name;
        input.row.SHOUGOU = "山田商店";
        input.row.ENTTEXT = name;
        return input;
    }
};

TEST_F(DataDetailsModelTest, KindNames) {
    struct Case {
        int dataType, codeType;
        const char* name;
    };
    // Pairs outside the known combinations, such as (3,2), (1,2) and (0,0), give the not-set text.
    const Case cases[] = {{1, 1, "法人"},         {2, 1, "個人(一般)"},
                          {2, 2, "個人(不動産)"}, {2, 3, "個人(クリニック)"},
                          {2, 4, "個人(農業)"},   {3, 1, "医療法人"},
                          {3, 2, "設定なし"},     {1, 2, "設定なし"},
                          {0, 0, "設定なし"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataDetailsModel::kindName(c.dataType, c.codeType), c.name);
    }
}

TEST_F(DataDetailsModelTest, FieldTextsOfAClosedDataSet) {
    const std::string folder = dataSetIn("1", DataStatus::Closed, 0);
    DataDetailsModel model(services(), ui);
    model.prepare(inputFor(folder));
    EXPECT_EQ(model.stateText(), "－");
    EXPECT_EQ(model.codeText(), "A01");
    EXPECT_EQ(model.kindText(), "個人(一般)");
    EXPECT_EQ(model.tradeNameText(), "山田商店");
    EXPECT_EQ(model.kanaText(), "ヤマダ");
    EXPECT_EQ(model.nameBoxText(), "表示名");
    EXPECT_EQ(model.fiscalYearText(), "2024期");
    EXPECT_EQ(model.periodText(), "2024/01/01 ～ 2024/12/31");
    EXPECT_EQ(model.personInChargeText(), "3");
    EXPECT_EQ(model.departmentsText(), "全科目に0部門設定");
    EXPECT_EQ(model.branchesText(), "0支店設定");
    EXPECT_EQ(model.journalCountText(), "42件");
    EXPECT_FALSE(model.readOnly());
    EXPECT_TRUE(model.okVisible());
    EXPECT_FALSE(model.clearStateOffered());
    EXPECT_TRUE(model.rebuildAllowed());
    EXPECT_EQ(model.keyCaptions(false).back(), "F7:再構築");
    EXPECT_EQ(model.keyCaptions(true).back(), "F7:");
    // An empty name input shows the company name.
    model.prepare(inputFor(folder, ""));
    EXPECT_EQ(model.nameBoxText(), "山田商店");
}

TEST_F(DataDetailsModelTest, WhoMayClearTheState) {
    struct Case {
        const char* what;
        DataStatus status;
        std::int32_t recorded; ///< operator code in the state file
        std::int32_t signedOn; ///< signed-on operator code
        std::int32_t level;    ///< authority level of the signed-on operator
        bool offered;
        bool okVisible;
    };
    // Codes 20001 and 10001 differ only above the last four digits and still count as the same
    // operator; another operator's data can be cleared only at level 9; a damaged data set offers
    // neither clearing nor OK.
    const Case cases[] = {
        {"in use by me", DataStatus::InUse, 10001, 10001, 1, true, true},
        {"in use by me, other group part", DataStatus::InUse, 20001, 10001, 1, true, true},
        {"in use by another", DataStatus::InUse, 10002, 10001, 1, false, true},
        {"in use by another, administrator", DataStatus::InUse, 10002, 10001, 9, true, true},
        {"damaged", DataStatus::Damaged, 10001, 10001, 9, false, false},
        {"closed", DataStatus::Closed, 0, 10001, 9, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives each case its own data set number, so no case reads another case's
        // state file.
        const std::string folder = dataSetIn(std::to_string(++n), c.status, c.recorded);
        context.signedOnOperator.code = c.signedOn;
        context.signedOnOperator.authorityLevel = c.level;
        DataDetailsModel model(services(), ui);
        model.prepare(inputFor(folder));
        EXPECT_EQ(model.clearStateOffered(), c.offered);
        EXPECT_EQ(model.okVisible(), c.okVisible);
        std::string name = "名前";
        // Accept is tried only where OK is shown; with the second flag true, the output asks to
        // clear the state exactly when clearing was offered.
        if (c.okVisible) {
            EXPECT_TRUE(model.accept(name, true, false));
            EXPECT_EQ(model.output().clearState, c.offered);
        }
    }
}

TEST_F(DataDetailsModelTest, AFolderWithoutDataIsReadOnlyWithEveryFieldNotSet) {
    // An empty folder has no database or state file, so the status stays Unknown and every field
    // falls back to the not-set text.
    const std::string folder = (temp / "DATA/9").string();
    std::filesystem::create_directories(folder);
    DataDetailsModel model(services(), ui);
    model.prepare(inputFor(folder));
    EXPECT_EQ(model.info().status, DataStatus::Unknown);
    EXPECT_TRUE(model.readOnly());
    EXPECT_FALSE(model.okVisible());
    for (const std::string& text :
         {model.codeText(), model.kindText(), model.tradeNameText(), model.kanaText(),
          model.fiscalYearText(), model.periodText(), model.personInChargeText(),
          model.departmentsText(), model.branchesText()}) {
        EXPECT_EQ(text, "設定なし");
    }
    EXPECT_NE(model.nameHint().find("表示名です。|"), std::string::npos);
}

TEST_F(DataDetailsModelTest, ASharedRowOnTheServerIsReadOnlyWithoutRebuild) {
    const std::string folder = dataSetIn("1", DataStatus::Closed, 0);
    DataDetailsInput input = inputFor(folder);
    // The read-only input on a network-drive row hides OK, forbids rebuild and leaves the F7
    // caption empty.
    input.readOnly = true;
    input.row.NETDRIVE = 1;
    DataDetailsModel model(services(), ui);
    model.prepare(input);
    EXPECT_TRUE(model.readOnly());
    EXPECT_FALSE(model.okVisible());
    EXPECT_FALSE(model.rebuildAllowed());
    EXPECT_EQ(model.keyCaptions(false).back(), "F7:");
}

TEST_F(DataDetailsModelTest, OkWithAnEmptyNameAsksAndFillsTheCompanyName) {
    const std::string folder = dataSetIn("1", DataStatus::Closed, 0);
    DataDetailsModel model(services(), ui);
    model.prepare(inputFor(folder));
    // A blank name made of a full-width and an ASCII space counts as empty: answering Yes fills in
    // the company name but returns false so the dialog stays open, while answering No leaves the
    // name empty.
    ui.script({Answer::Yes});
    std::string name = "　 ";
    EXPECT_FALSE(model.accept(name, false, true));
    EXPECT_EQ(name, "山田商店");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "データリスト名が入力されていません。会社名を設定しますか？");
    ui.script({Answer::No});
    std::string empty;
    EXPECT_FALSE(model.accept(empty, false, true));
    EXPECT_EQ(empty, "");
    // The third accept has the filled name and succeeds, writing it to the output along with
    // updateLock 1.
    EXPECT_TRUE(model.accept(name, false, true));
    EXPECT_EQ(model.output().dataListName, "山田商店");
    EXPECT_EQ(model.output().updateLock, 1);
}

TEST_F(DataDetailsModelTest, TheInformationUpdateCutsTrimsAndKeepsTheStoredName) {
    const std::string folder = makeDataSet("1", [](Transaction& tr) {
        tr.executeImmediate("UPDATE ACCDEF1 SET ENTTEXT='元の名前' WHERE REC=1");
    });
    std::string twenty;
    for (int i = 0; i < 20; ++i) {
        twenty += "あ";
    }
    struct Case {
        std::string typed;
        std::string written;
    };
    // Cases run in order on one data set: leading and trailing spaces are trimmed, and the cuts
    // fit a limit of 40 Shift_JIS bytes that drops a split double-byte character (A plus 19 of the
    // two-byte character is 39 bytes); the 40-space case keeps only the name once the cut spaces
    // are trimmed; a blank entry keeps the name stored by the previous case.
    const Case cases[] = {
        {"　新しい名前 ", "新しい名前"},
        {twenty + "い", twenty},
        {"A" + twenty, "A" + twenty.substr(0, twenty.size() - 3)},
        {"名前" + std::string(40, ' ') + "後", "名前"},
        {"　 ", "名前"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<std::string> written =
            dataSets->updateDataInformation(folder, c.typed, 1);
        ASSERT_TRUE(written);
        EXPECT_EQ(*written, c.written);
        DataSetState facts;
        ASSERT_TRUE(dm->stateFile().readDataSetFacts(folder, facts));
        EXPECT_EQ(facts.dataListName, c.written);
        EXPECT_EQ(facts.updateLock, 1);
    }
    EXPECT_TRUE(ui.messages.empty());
    // A folder without data set: reported with the operation's tag.
    EXPECT_FALSE(dataSets->updateDataInformation((temp / "DATA/none").string(), "x", 0));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("データ情報の更新に失敗しました。"), std::string::npos);
    EXPECT_NE(logText("ErrFbAccess.txt").find("TDM.UpdateDataInfomation"), std::string::npos);
}

} // namespace
} // namespace verda::test
