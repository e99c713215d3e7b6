/*
 * Tests DataSetOpener, which opens a data set after sign-on. A scripted launcher stands in for the
 * data selection module and hands out the next chosen folder on each launch, while the fixture's
 * ui answers each question box in the order it is shown. Every test signs on in SetUp, builds data
 * sets with makeDataSet and calls open, which builds SelectionServices from the data module and
 * runs openDataSet. The results are read from context.currentDataSet, the recorded launch texts,
 * ui.messages and stateOf, which the tests expect to be 2 while a set is open and 1 once it is
 * closed again. The answers given to ui.script must follow the order in which the opener asks.
 */
#include "app/sign_on.h"
#include "app/startup_fixture.h"
#include "data/data_module.h"
#include "datasets/data_set_session.h"
#include "datasets/shared_data.h"
#include "selection/data_info_lines.h"
#include "selection/data_set_opener.h"
#include "selection/selection_services.h"

#include <deque>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

// Each refusal question ends with this text, and the tests compare whole message texts, so any
// change to the wording breaks them.
const std::string kAgain = "\rデータ選択画面を開き、別のデータを選択しますか？\r";
const std::string kConnectQuestion = "データの接続に失敗しました。" + kAgain;
const std::string kRightsQuestion = "このデータを扱う権限がありません。" + kAgain;
const std::string kVersionQuestion =
    "このプログラムで処理できるデータバージョンに達していません。\rデータバージョン:9.0.0"
    "以降のデータを選択して下さい。\r" +
    kAgain;

class OpenerTest : public StartupFixture {
protected:
    // Signs on locally as operator 10. finishSignOn must succeed first, because open takes all its
    // services from startup->dm().
    void SetUp() override {
        StartupFixture::SetUp();
        makeSystemDatabase();
        start();
        startup->beginSignOn();
        LocalSettingsFile file = startup->localSettingsFile();
        ASSERT_EQ(startup->checkSignOn(file, {ConnectionKind::Local, "10", "pw10", {}}),
                  SignOnResult::SignedOn);
        ASSERT_TRUE(startup->finishSignOn(true));
    }
    void TearDown() override { startup->closeQuery(); }

    /// The data selection as a script: each launch takes the next choice (a
    /// folder chosen with result 1, or an empty text for a cancel, result 2).
    ModuleLauncher scripted(std::deque<std::string> choices) {
        // The lambda is mutable because it pops choices from its own copy. An empty choice returns
        // 2 (cancel) and leaves context unchanged. A folder is stored as the current data folder
        // and returns 1. Running out of choices fails the test and also returns 2.
        return [this, choices = std::move(choices)](const std::string& id, std::int32_t kind,
                                                    const std::string& text) mutable {
            launches.push_back(text);
            EXPECT_EQ(id, "QxDataSenkaku");
            EXPECT_EQ(kind, 1);
            if (choices.empty()) {
                ADD_FAILURE() << "unexpected launch";
                return 2;
            }
            const std::string next = choices.front();
            choices.pop_front();
            if (next.empty()) {
                return 2;
            }
            context.currentDataSet.dataFolder = next;
            return 1;
        };
    }

    // Builds the services anew on each call. As the parameter-text test and kVersionQuestion show,
    // 3 becomes SyoriType=3, 2 becomes DataType=2, "9" becomes DataVerMajor=9, and "9.0.0" is the
    // lowest version the version question names.
    bool open(std::deque<std::string> choices, std::uint8_t launchFlag = 1) {
        DataModule& dm = startup->dm();
        const SelectionServices services{context,
                                         dm.connections(),
                                         dm.errors(),
                                         dm.variables(),
                                         dm.operatorSession(),
                                         dm.maintenance(),
                                         dm.settingsReader(),
                                         startup->dataSets(),
                                         startup->sharedData()};
        DataSetOpener opener(services, ui, scripted(std::move(choices)), 2, "9.0.0", "9");
        return opener.openDataSet(3, launchFlag);
    }

    // The parameter text of each launch, in the order of the launches. Tests that open more than
    // once clear it between opens.
    std::vector<std::string> launches;
};

TEST_F(OpenerTest, ParameterTextOfTheSelectionGroups) {
    // The second argument selects the data type lines: 2 gives DataType=2 with CodeType=0, 1 gives
    // DataType=-13, and 0 leaves out both lines.
    EXPECT_EQ(DataSetOpener::selectionParameterText(3, 2, "9"),
              "SyoriType=3\rJyokenSet=1\rDataType=2\rCodeType=0\rDataVerMajor=9");
    EXPECT_EQ(DataSetOpener::selectionParameterText(3, 1, "9"),
              "SyoriType=3\rJyokenSet=1\rDataType=-13\rCodeType=0\rDataVerMajor=9");
    EXPECT_EQ(DataSetOpener::selectionParameterText(3, 0, "9"),
              "SyoriType=3\rJyokenSet=1\rDataVerMajor=9");
}

TEST_F(OpenerTest, ChosenDataSetIsOpenedAndListed) {
    const std::string folder = makeDataSet(1);
    EXPECT_TRUE(open({folder}));
    EXPECT_TRUE(startup->dataSetOpen());
    EXPECT_EQ(stateOf(folder), 2);
    EXPECT_EQ(context.currentDataSet.dataVersion, "9.1.2");
    EXPECT_EQ(launches, std::vector<std::string>{
                            "SyoriType=3\rJyokenSet=1\rDataType=2\rCodeType=0\rDataVerMajor=9"});
    // The first progress entry is the box that says the data set is connecting. progressOpen being
    // false shows that the box was closed again afterwards.
    EXPECT_EQ(ui.progressLog.front(), "show:接続中:会計データに接続中です…");
    EXPECT_FALSE(ui.progressOpen);
    // With false the accounting period is written with western years. With true the last line uses
    // era years, so 2025 becomes 令和 07.
    EXPECT_EQ(DataInfoLines(context.currentDataSet, startup->dm().operatorSession().eras(), false),
              (std::vector<std::string>{"データ区分=個人／一般", "データ名=山田商店",
                                        "会計年度=2025期", "会計期間=2025/01/01 ～ 2025/12/31"}));
    EXPECT_EQ(
        DataInfoLines(context.currentDataSet, startup->dm().operatorSession().eras(), true).back(),
        "会計期間=令和 07/01/01 ～ 令和 07/12/31");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpenerTest, EveryRefusalOffersTheSelectionAgain) {
    const std::string noRights = makeDataSet(2, "9,1,2", false);
    const std::string old = makeDataSet(3, "8,5,0");
    const std::string broken = (dataRoot() / "DATA/4").string();
    std::filesystem::create_directories(broken);
    // A 40000-byte file of 'x' is not a database, so connecting to it fails and the opener asks
    // the connect question.
    WriteBytes(broken + "/ztacc.fdb", std::string(40000, 'x'));
    const std::string sound = makeDataSet(1);

    ui.script({Answer::Ok, Answer::Ok, Answer::Ok, Answer::Ok});
    EXPECT_TRUE(open({noRights, old, broken, sound}));
    EXPECT_TRUE(startup->dataSetOpen());
    EXPECT_EQ(context.currentDataSet.dataFolder, sound);
    EXPECT_EQ(launches.size(), 4u);
    std::vector<std::string> questions;
    // Only OkCancel boxes count as questions, so reports shown with other buttons do not disturb
    // the comparison.
    for (const Message& m : ui.messages) {
        if (m.buttons == Buttons::OkCancel) {
            questions.push_back(m.text);
        }
    }
    // The questions come in the order of the choices: no rights, too old a version, then the
    // broken file.
    EXPECT_EQ(questions,
              (std::vector<std::string>{kRightsQuestion, kVersionQuestion, kConnectQuestion}));
    // Refused data sets are closed again with their status written.
    EXPECT_EQ(stateOf(noRights), 1);
    EXPECT_EQ(stateOf(old), 1);
}

TEST_F(OpenerTest, CancelOnAQuestionGivesUpWithoutADataSet) {
    const std::string old = makeDataSet(3, "8,5,0");
    ui.script({Answer::Cancel});
    // A cancel on the version question gives up at once, without launching the selection again, so
    // only one launch is recorded.
    EXPECT_FALSE(open({old}));
    EXPECT_TRUE(context.currentDataSet.dataFolder.empty());
    EXPECT_FALSE(startup->dataSetOpen());
    EXPECT_EQ(launches.size(), 1u);
}

TEST_F(OpenerTest, DataSetWithoutBasicSettingsIsClosedAgain) {
    // A data set whose basic settings cannot be read is refused after it was
    // marked in use; the mark must not outlive the refusal, whether the user
    // gives up or chooses another data set.
    for (const Answer answer : {Answer::Cancel, Answer::Ok}) {
        SCOPED_TRACE(answer == Answer::Cancel ? "cancel" : "choose another");
        const std::string noSettings = makeDataSet(answer == Answer::Cancel ? 5 : 6);
        run(noSettings + "/ztacc.fdb",
            [](Transaction& tr) { tr.executeImmediate("DELETE FROM ACCDEF1"); });
        const std::string sound = makeDataSet(answer == Answer::Cancel ? 7 : 8);
        launches.clear();
        ui.messages.clear();
        // The basic settings report first, then the question.
        ui.script({Answer::Ok, answer});
        // The cancel branch also checks that the data set database was disconnected, not only that
        // the folder was cleared.
        if (answer == Answer::Cancel) {
            EXPECT_FALSE(open({noSettings}));
            EXPECT_TRUE(context.currentDataSet.dataFolder.empty());
            EXPECT_FALSE(startup->dataSetOpen());
            EXPECT_FALSE(startup->dm().connections().dataSetDatabase().connected());
        } else {
            EXPECT_TRUE(open({noSettings, sound}));
            EXPECT_EQ(context.currentDataSet.dataFolder, sound);
            EXPECT_EQ(stateOf(sound), 2);
            // Closes the sound set and clears the open flag so that the next round of the loop
            // starts with no data set open.
            startup->dataSets().disconnect(sound, true);
            startup->setDataSetOpen(false);
        }
        bool asked = false;
        for (const Message& m : ui.messages) {
            asked = asked || (m.buttons == Buttons::OkCancel && m.text == kConnectQuestion);
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(stateOf(noSettings), 1);
    }
}

TEST_F(OpenerTest, CancelledSelectionReopensThePreviousDataSet) {
    const std::string previous = makeDataSet(1);
    const std::string old = makeDataSet(3, "8,5,0");
    context.currentDataSet.dataFolder = previous;
    // The first cancel keeps the previous data set; after a refused choice a
    // cancel brings the previous one back.
    EXPECT_FALSE(open({""}));
    EXPECT_TRUE(startup->dataSetOpen());
    EXPECT_EQ(context.currentDataSet.dataFolder, previous);
    startup->dataSets().disconnect(previous, true);
    startup->setDataSetOpen(false);

    launches.clear();
    ui.script({Answer::Ok});
    // The old set is refused and the Ok answer opens the selection again. The cancel on that
    // second launch then opens the previous set once more, yet open still returns false.
    EXPECT_FALSE(open({old, ""}));
    EXPECT_EQ(launches.size(), 2u);
    EXPECT_TRUE(startup->dataSetOpen());
    EXPECT_EQ(context.currentDataSet.dataFolder, previous);
}

TEST_F(OpenerTest, LaunchFlagZeroReopensTheCurrentDataSetFirst) {
    const std::string folder = makeDataSet(1);
    context.currentDataSet.dataFolder = folder;
    // Flag 0 opens the current folder directly, so the empty script is never asked and nothing is
    // launched.
    EXPECT_TRUE(open({}, 0));
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(startup->dataSetOpen());

    // Without a current folder the selection opens all the same.
    startup->dataSets().disconnect(folder, true);
    startup->setDataSetOpen(false);
    context.currentDataSet.dataFolder.clear();
    // With no current folder, flag 0 launches the selection; the cancel leaves no data set open.
    EXPECT_FALSE(open({""}, 0));
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_FALSE(startup->dataSetOpen());
}

} // namespace
} // namespace verda::test
