/*
 * Drives DataDetailsDialog through the selection fixture. Each test makes a data set whose state
 * file records a status, an operator code and a journal count, fills a DataDetailsInput for it and
 * prepares the dialog. It then checks the widgets either directly or inside WhenModal while exec
 * runs. The cases cover the facts shown, and which of OK, the clear-state box, the update-lock box
 * and the name box each state allows. They also cover refilling an emptied name, the name length
 * limit, the F7 rebuild action and a read-only shared row.
 */
#include "controls/screenshot.h"
#include "data/data_set_state_file.h"
#include "selection/selection_fixture.h"
#include "selection_ui/data_details_dialog.h"
#include "support/when_modal.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

class DataDetailsDialogTest : public SelectionFixture {
protected:
    /// A data set whose state file records a state and the operator.
    std::string dataSetIn(const std::string& rec, DataStatus status, std::int32_t opCode) {
        // Sets BUMON and SITEN in ACCDEF1 REC 1 before the facts are read back.
        const std::string folder = makeDataSet(rec, [](Transaction& tr) {
            tr.executeImmediate("UPDATE ACCDEF1 SET BUMON=1,SITEN=1 WHERE REC=1");
        });
        DataSetStateFile& stateFile = dm->stateFile();
        // Starts from a cleared state, lets readDataSetFacts fill it from the folder, then
        // overrides the status, the operator and a journal count of 7, which field 9 shows as
        // "7件".
        DataSetState state = DataSetStateFile::clear();
        EXPECT_TRUE(stateFile.readDataSetFacts(folder, state));
        state.status = status;
        state.opCode = opCode;
        // An operator name is written only when an operator code is recorded.
        state.operatorName = opCode != 0 ? "誰か" : "";
        state.journalCount = 7;
        stateFile.writeFile(folder, state);
        return folder;
    }

    // The name goes to both dataListName and the row's ENTTEXT; SHOUGOU supplies the company name
    // that replaces an emptied name.
    DataDetailsInput inputFor(const std::string& folder, const std::string& name = "表示名") {
        DataDetailsInput input;
        input.folder = folder;
        input.dataListName = name;
        input.row.SHOUGOU = "山田商店";
        input.row.ENTTEXT = name;
        return input;
    }
};

TEST_F(DataDetailsDialogTest, ShowsTheFactsAndStartsInTheNameBox) {
    const std::string folder = dataSetIn("1", DataStatus::Closed, 0);
    DataDetailsDialog box(services(), ui);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("データの詳細情報"));
    // The title and the fixed size are set before any input.
    EXPECT_EQ(box.size(), QSize(932, 457));
    // prepare fills the ten basic fields, the state label (－ for Closed), the read-only folder box
    // and the name box, and hides the restriction notice.
    box.prepare(inputFor(folder));
    const QStringList expected = {
        "A01", "個人(一般)",          "山田商店",  "ヤマダ", "2024期", "2024/01/01 ～ 2024/12/31",
        "3",   "損益のみに0部門設定", "0支店設定", "7件"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(box.basicField(i)->text(), expected[i]);
    }
    EXPECT_EQ(box.stateLabel()->text(), QStringLiteral("－"));
    EXPECT_EQ(box.folderBox()->text(), QString::fromStdString(folder));
    EXPECT_TRUE(box.folderBox()->isReadOnly());
    EXPECT_EQ(box.nameBox()->text(), QStringLiteral("表示名"));
    EXPECT_FALSE(box.restrictionNotice()->isVisibleTo(&box));

    bool checked = false;
    // The callback runs once exec has shown the dialog modally; checked proves that it ran.
    WhenModal<DataDetailsDialog>([&](DataDetailsDialog* shown) {
        checked = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
        SaveScreenshot(*shown, QStringLiteral("data-details"));
        EXPECT_TRUE(shown->nameBox()->hasFocus());
        EXPECT_FALSE(shown->nameBox()->isReadOnly());
        EXPECT_TRUE(shown->updateLockBox()->isEnabled());
        EXPECT_FALSE(shown->clearStateBox()->isVisible());
        EXPECT_TRUE(shown->okButton()->isVisible());
        EXPECT_TRUE(shown->hintArea()->toPlainText().startsWith(
            QStringLiteral("「データ選択」画面におけるﾃﾞｰﾀの表示名を変更できます。")));
        // F1 to F7 show only their key name and stay disabled while no action is offered.
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(shown->keyButton(i)->text(), QStringLiteral("F%1:").arg(i + 1));
            EXPECT_FALSE(shown->keyButton(i)->isEnabled());
        }
        // F8 and F12 are swallowed; ESC cancels.
        QTest::keyClick(shown->nameBox(), Qt::Key_F12);
        QTest::keyClick(shown->nameBox(), Qt::Key_F8);
        EXPECT_TRUE(shown->isVisible());
        QTest::keyClick(shown->nameBox(), Qt::Key_Escape);
    });
    // ESC rejects the dialog, and no question was asked.
    EXPECT_EQ(box.exec(), QDialog::Rejected);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DataDetailsDialogTest, WhatTheStateAllows) {
    struct Case {
        const char* what;
        DataStatus status;
        std::int32_t recorded; ///< operator code in the state file (0: no data file)
        std::int32_t level;    ///< authority level of the signed-on operator (10001)
        bool clearOffered;
        bool okShown;
        bool readOnly;
        const char* state;
    };
    // Clearing the state is offered for the signed-on operator's own use or lock, and for
    // another's use at level 9, but not for damage or for another's lock at level 1. OK is shown
    // in every case except another's lock, damage and a missing data file.
    const Case cases[] = {
        {"in use by me", DataStatus::InUse, 10001, 1, true, true, false, "使用中"},
        {"in use by another", DataStatus::InUse, 10002, 1, false, true, false, "使用中"},
        {"in use by another, administrator", DataStatus::InUse, 10002, 9, true, true, false,
         "使用中"},
        {"locked by me", DataStatus::Locked, 10001, 1, true, true, true, "データロック中"},
        {"locked by another", DataStatus::Locked, 10002, 1, false, false, true, "データロック中"},
        // Without OK a name typed could not be kept: read-only.
        {"damaged", DataStatus::Damaged, 10001, 9, false, false, true, "破損"},
        {"no data file", DataStatus::Unknown, 0, 9, false, false, true, "－"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder;
        if (c.status == DataStatus::Unknown) {
            // The no-data-file case gets an empty folder under DATA; n keeps each case's folder
            // apart.
            folder = (temp / ("DATA/x" + std::to_string(++n))).string();
            std::filesystem::create_directories(folder);
        } else {
            folder = dataSetIn(std::to_string(++n), c.status, c.recorded);
        }
        // The authority level is set before the dialog is built and prepared.
        context.signedOnOperator.authorityLevel = c.level;
        DataDetailsDialog box(services(), ui);
        box.prepare(inputFor(folder));
        WhenModal<DataDetailsDialog>([&](DataDetailsDialog* shown) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
            EXPECT_EQ(shown->stateLabel()->text(), QString::fromUtf8(c.state));
            EXPECT_EQ(shown->clearStateBox()->isVisible(), c.clearOffered);
            EXPECT_FALSE(shown->clearStateBox()->isChecked());
            EXPECT_EQ(shown->okButton()->isVisible(), c.okShown);
            EXPECT_EQ(shown->nameBox()->isReadOnly(), c.readOnly);
            // Read-only means the update-lock box is disabled, the name box leaves the tab order
            // and キャンセル takes the focus.
            EXPECT_EQ(shown->updateLockBox()->isEnabled(), !c.readOnly);
            EXPECT_EQ(shown->nameBox()->focusPolicy(), c.readOnly ? Qt::NoFocus : Qt::StrongFocus);
            // Read-only: the focus goes to キャンセル.
            EXPECT_EQ(shown->cancelButton()->hasFocus(), c.readOnly);
            // A lock hides two facts: field 3 shows "-" and the journal count shows "-件".
            if (c.status == DataStatus::Locked) {
                EXPECT_EQ(shown->basicField(3)->text(), QStringLiteral("-"));
                EXPECT_EQ(shown->basicField(9)->text(), QStringLiteral("-件"));
            }
            // Rejects so that exec returns and the next case can run.
            shown->reject();
        });
        box.exec();
    }
}

TEST_F(DataDetailsDialogTest, OkTrimsTheNameAsksForAnEmptyOneAndGivesTheChoices) {
    const std::string folder = dataSetIn("1", DataStatus::InUse, 10001);
    DataDetailsDialog box(services(), ui);
    box.prepare(inputFor(folder));
    ui.script({Answer::Yes});
    WhenModal<DataDetailsDialog>([&](DataDetailsDialog* shown) {
        // A full-width space plus a space trims to empty, so Return asks whether to use the
        // company name; the scripted Yes fills it in and keeps the dialog open.
        shown->nameBox()->setText(QStringLiteral("　 "));
        QTest::keyClick(shown->nameBox(), Qt::Key_Return);
        // Stays open with the company name filled in.
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->nameBox()->text(), QStringLiteral("山田商店"));
        // Both check boxes are ticked, then OK accepts.
        shown->clearStateBox()->setChecked(true);
        shown->updateLockBox()->setChecked(true);
        QTest::mouseClick(shown->okButton(), Qt::LeftButton);
    });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{
                              "データリスト名が入力されていません。会社名を設定しますか？"});
    // The output carries the filled-in name, clearState, updateLock 1 and no rebuild.
    EXPECT_EQ(box.output().dataListName, "山田商店");
    EXPECT_TRUE(box.output().clearState);
    EXPECT_EQ(box.output().updateLock, 1);
    EXPECT_FALSE(box.output().rebuilt);
}

TEST_F(DataDetailsDialogTest, TheNameBoxTakesAtMostFortyShiftJisBytes) {
    const std::string folder = dataSetIn("1", DataStatus::Closed, 0);
    DataDetailsDialog box(services(), ui);
    box.prepare(inputFor(folder, ""));
    box.nameBox()->clear();
    // Twenty-five あ are pressed and twenty are kept: each is two Shift JIS bytes, so 20 × 2 = 40
    // bytes is the limit.
    for (int i = 0; i < 25; ++i) {
        QTest::sendKeyEvent(QTest::Press, box.nameBox(), Qt::Key_unknown, QStringLiteral("あ"),
                            Qt::NoModifier);
    }
    EXPECT_EQ(box.nameBox()->text(), QString(20, QChar(0x3042)));
}

TEST_F(DataDetailsDialogTest, F7RunsTheRebuildActionAndReadsTheFactsAgain) {
    const std::string folder = dataSetIn("1", DataStatus::Damaged, 0);
    DataDetailsDialog box(services(), ui);
    int calls = 0;
    std::string rebuiltFolder;
    // The action sees the prepared folder and the damaged state, then marks the data set Closed so
    // the dialog's reread shows the change.
    box.setRebuildAction([&] {
        ++calls;
        rebuiltFolder = box.model().input().folder;
        EXPECT_EQ(box.model().info().status, DataStatus::Damaged);
        dm->stateFile().setStatus(folder, DataStatus::Closed, false);
        return true;
    });
    box.prepare(inputFor(folder));
    WhenModal<DataDetailsDialog>([&](DataDetailsDialog* shown) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
        // Damaged: neither OK nor the state check box; F7 is offered.
        EXPECT_FALSE(shown->okButton()->isVisible());
        EXPECT_FALSE(shown->clearStateBox()->isVisible());
        // Without OK nothing typed could be kept: the name box is read-only,
        // out of the tab order and says so in its hint; キャンセル has the
        // focus and F7 is offered at once.
        EXPECT_TRUE(shown->nameBox()->isReadOnly());
        EXPECT_EQ(shown->nameBox()->focusPolicy(), Qt::NoFocus);
        const QString nameHint = shown->nameBox()->property("longHint").toString();
        EXPECT_TRUE(nameHint.contains(QStringLiteral("表示名です。"))) << nameHint.toStdString();
        EXPECT_FALSE(nameHint.contains(QStringLiteral("変更できます"))) << nameHint.toStdString();
        EXPECT_TRUE(shown->cancelButton()->hasFocus());
        EXPECT_EQ(shown->keyButton(6)->text(), QStringLiteral("F7:再構築"));
        EXPECT_TRUE(shown->keyButton(6)->isEnabled());
        // F7 pressed from キャンセル runs the action once; the reread facts show Closed, OK appears and
        // the name box takes the focus.
        QTest::keyClick(shown->cancelButton(), Qt::Key_F7);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(shown->stateLabel()->text(), QStringLiteral("－"));
        EXPECT_TRUE(shown->okButton()->isVisible());
        EXPECT_TRUE(shown->nameBox()->hasFocus());
        // The name box's input method takes the function keys.
        EXPECT_EQ(shown->keyButton(6)->text(), QStringLiteral("F7:"));
        QTest::keyClick(shown->nameBox(), Qt::Key_F7);
        EXPECT_EQ(calls, 1);
        shown->reject();
    });
    EXPECT_EQ(box.exec(), QDialog::Rejected);
    EXPECT_EQ(rebuiltFolder, folder);
    // rebuilt stays set even though the dialog was cancelled.
    EXPECT_TRUE(box.output().rebuilt);

    // A rebuild that fails changes nothing; without an action F7 stays bare.
    DataDetailsDialog failing(services(), ui);
    // A failing action leaves rebuilt false; with no action at all, F7 is bare and disabled.
    failing.setRebuildAction([] { return false; });
    failing.prepare(inputFor(folder));
    failing.cancelButton()->setFocus();
    QTest::keyClick(&failing, Qt::Key_F7);
    EXPECT_FALSE(failing.output().rebuilt);
    DataDetailsDialog without(services(), ui);
    without.prepare(inputFor(folder));
    EXPECT_EQ(without.keyButton(6)->text(), QStringLiteral("F7:"));
    EXPECT_FALSE(without.keyButton(6)->isEnabled());
}

TEST_F(DataDetailsDialogTest, ASharedRowOnTheServerIsReadOnlyWithoutRebuild) {
    const std::string folder = dataSetIn("1", DataStatus::Closed, 0);
    DataDetailsInput input = inputFor(folder);
    // readOnly together with NETDRIVE 1 makes the name box read-only, disables the update lock,
    // hides OK and offers no rebuild even with an action set.
    input.readOnly = true;
    input.row.NETDRIVE = 1;
    DataDetailsDialog box(services(), ui);
    box.setRebuildAction([] { return true; });
    box.prepare(input);
    EXPECT_TRUE(box.nameBox()->isReadOnly());
    EXPECT_FALSE(box.updateLockBox()->isEnabled());
    EXPECT_FALSE(box.okButton()->isVisibleTo(&box));
    EXPECT_EQ(box.keyButton(6)->text(), QStringLiteral("F7:"));
    // The read-only name box is drawn in its parent's window colour.
    EXPECT_EQ(box.nameBox()->palette().color(QPalette::Base),
              box.nameBox()->parentWidget()->palette().color(QPalette::Window));
}

} // namespace
} // namespace verda::test
