#include "data/data_set_state_file.h"
#include "selection/process_module_launcher.h"
#include "selection/process_module_registry.h"
#include "selection/selection_fixture.h"
#include "selection_ui/data_selection_dialog.h"
#include "selection_ui/qt_busy_cursor.h"
#include "selection_ui/selection_modules.h"
#include "support/when_modal.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

const char* kWizardText = "SyoriType=3\rJyokenSet=1\rDataType=2\rCodeType=0\rDataVerMajor=9";

class DataSelectionDialogTest : public SelectionFixture {
protected:
    std::string usableDataSet(std::int32_t rec) {
        const std::string folder = makeDataSet(std::to_string(rec));
        DataSetStateFile(*dm).WriteIniFile(folder, DataSetStateFile::Clear());
        return folder;
    }

    /// Codes of the grid's rows (column 1), top to bottom.
    static std::vector<std::string> codes(const DataSelectionDialog& box) {
        std::vector<std::string> out;
        for (int row = 0; row < box.grid()->rowCount(); ++row) {
            out.push_back(box.grid()->item(row, 1)->text().toStdString());
        }
        return out;
    }

    static void clickHeader(DataSelectionDialog& box, int column) {
        emit box.grid()->horizontalHeader()->sectionClicked(column);
    }

    std::unique_ptr<DataSelectionDialog> preparedBox() {
        auto box = std::make_unique<DataSelectionDialog>(*dm, ui);
        box->SetParams(SplitParameterText(kWizardText));
        box->Prepare();
        return box;
    }
};

TEST_F(DataSelectionDialogTest, WizardLaunchOpensOnTheLastChoiceAndEnterChoosesTheFocusedRow) {
    usableDataSet(1);
    const std::string second = usableDataSet(2);
    addRows({{.rec = 1, .name = "一番", .code = "A1"},
             {.rec = 2, .name = "二番", .code = "B2"},
             {.rec = 3, .name = "法人", .code = "C3", .dataType = 1}});
    context.currentDataSet.dataFolder = second;
    ProcessModuleRegistry registry;
    RegisterSelectionModules(registry, *dm, ui);
    QtBusyCursor cursor;
    ProcessModuleLauncher launcher(registry, cursor, ui);

    bool checked = false;
    WhenModal<DataSelectionDialog>([&](DataSelectionDialog* box) {
        checked = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("データ選択"));
        EXPECT_EQ(codes(*box), (std::vector<std::string>{"A1", "B2"}));
        EXPECT_EQ(box->grid()->currentRow(), 1);
        EXPECT_EQ(box->grid()->horizontalHeaderItem(0)->text(), QStringLiteral("No▲"));
        EXPECT_TRUE(box->grid()->isColumnHidden(9));
        EXPECT_TRUE(box->grid()->isColumnHidden(7));
        EXPECT_FALSE(box->grid()->isColumnHidden(8));
        // The name column makes room for the shared column: every shown
        // column fits without a horizontal scroll bar.
        EXPECT_EQ(box->grid()->columnWidth(2), 248);
        EXPECT_FALSE(box->grid()->horizontalScrollBar()->isVisible());
        EXPECT_EQ(box->keyButton(9)->text(), QStringLiteral("F12:選択"));
        EXPECT_EQ(box->keyButton(0)->text(), QStringLiteral("ESC:ｷｬﾝｾﾙ"));
        EXPECT_EQ(box->keyButton(1)->text(), QStringLiteral("F1:"));
        EXPECT_FALSE(box->keyButton(1)->isEnabled());
        EXPECT_FALSE(QApplication::overrideCursor());
        box->grid()->setCurrentCell(0, 1);
        QTest::keyClick(box->grid(), Qt::Key_Return);
    });
    EXPECT_EQ(launcher.LaunchProcessModule("QxDataSenkaku", 1, kWizardText), 1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(context.currentDataSet.dataFolder, folderOf(1));
    EXPECT_EQ(dm->operatorSession().sysDef().dataDir, folderOf(1));
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(DataSelectionDialogTest, EscapeCancelsAndKeepsThePreviousDataSet) {
    const std::string previous = usableDataSet(1);
    addRows({{.rec = 1, .name = "一番", .code = "A1"}, {.rec = 2, .name = "二番", .code = "B2"}});
    context.currentDataSet.dataFolder = previous;
    auto box = preparedBox();
    WhenModal<DataSelectionDialog>([](DataSelectionDialog* shown) {
        shown->grid()->setCurrentCell(1, 1);
        QTest::keyClick(shown->grid(), Qt::Key_Escape);
    });
    EXPECT_EQ(box->exec(), kSelectionCancelled);
    EXPECT_EQ(context.currentDataSet.dataFolder, previous);
}

TEST_F(DataSelectionDialogTest, DamagedAndUpgradeLockedRowsHaveTheirColours) {
    usableDataSet(1);
    addRows({{.rec = 1, .name = "正常", .code = "A1"},
             {.rec = 2, .name = "破損", .code = "A2"},
             {.rec = 3, .name = "更新禁止", .code = "A3"}});
    run(systemFolder + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=2");
        tr.executeImmediate("UPDATE DATALIST SET UPDATE_LOCK=1 WHERE REC=3");
    });
    auto box = std::make_unique<DataSelectionDialog>(*dm, ui);
    box->setUpgradeCheck([](const DataListRow& row) { return row.VER_MAJOR < 10; });
    box->SetParams(SplitParameterText(kWizardText));
    box->Prepare();
    QTableWidget* grid = box->grid();
    EXPECT_NE(grid->item(0, 2)->foreground().color(), DataSelectionDialog::damagedColor());
    EXPECT_EQ(grid->item(1, 2)->foreground().color(), DataSelectionDialog::damagedColor());
    EXPECT_EQ(grid->item(2, 2)->foreground().color(), DataSelectionDialog::upgradeLockedColor());

    // A damaged row cannot be chosen: F12 is inert there.
    grid->setCurrentCell(1, 1);
    EXPECT_EQ(box->keyButton(9)->text(), QStringLiteral("F12:"));
    QTest::keyClick(grid, Qt::Key_F12);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(context.currentDataSet.dataFolder.empty());
}

TEST_F(DataSelectionDialogTest, RefusedChoiceKeepsTheDialogOpenAndMarksDamage) {
    const std::string folder = (temp / "DATA/4").string();
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/ztacc.fdb", std::string(40000, 'x'));
    addRows({{.rec = 4, .name = "壊れ", .code = "D4"}});
    context.dataCheckHook = [&](const std::string&, const std::string&, bool) {
        context.dataCheckFlag = 1;
        return 0;
    };
    auto box = preparedBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QPoint cell = box->grid()->visualItemRect(box->grid()->item(0, 1)).center();
    QTest::mouseClick(box->grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(box->grid()->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->grid()->item(0, 2)->foreground().color(), DataSelectionDialog::damagedColor());
    EXPECT_EQ(box->grid()->item(0, 16)->text(), QStringLiteral("1"));
    EXPECT_EQ(box->keyButton(9)->text(), QStringLiteral("F12:"));
    box->hide();
}

TEST_F(DataSelectionDialogTest, HeaderClicksSortAndMarkTheColumn) {
    addRows({{.rec = 1, .name = "ウ", .code = "C1"},
             {.rec = 2, .name = "ア", .code = "A1"},
             {.rec = 3, .name = "イ", .code = "B1"}});
    auto box = preparedBox();
    EXPECT_EQ(codes(*box), (std::vector<std::string>{"C1", "A1", "B1"}));
    clickHeader(*box, 1);
    EXPECT_EQ(codes(*box), (std::vector<std::string>{"A1", "B1", "C1"}));
    EXPECT_EQ(box->grid()->horizontalHeaderItem(1)->text(), QStringLiteral("コード▲"));
    EXPECT_EQ(box->grid()->horizontalHeaderItem(0)->text(), QStringLiteral("No"));
    clickHeader(*box, 1);
    EXPECT_EQ(codes(*box), (std::vector<std::string>{"C1", "B1", "A1"}));
    EXPECT_EQ(box->grid()->horizontalHeaderItem(1)->text(), QStringLiteral("コード▼"));
    clickHeader(*box, 0);
    EXPECT_EQ(codes(*box), (std::vector<std::string>{"C1", "A1", "B1"}));
    box->done(kSelectionCancelled);
    // The new sort is the operator's sort next time.
    EXPECT_EQ(queryInt("SELECT SORTCOL FROM KENSAKUJYOKEN"), 0);
    auto next = preparedBox();
    clickHeader(*next, 2);
    next->done(kSelectionCancelled);
    auto third = preparedBox();
    EXPECT_EQ(codes(*third), (std::vector<std::string>{"A1", "B1", "C1"}));
    EXPECT_EQ(third->grid()->horizontalHeaderItem(2)->text(), QStringLiteral("データ名  ▲"));
}

TEST_F(DataSelectionDialogTest, TypedCodeFocusesTheNextMatchingRowWrappingToTheTop) {
    addRows({{.rec = 1, .name = "一", .code = "120"},
             {.rec = 2, .name = "二", .code = "300"},
             {.rec = 3, .name = "三", .code = "1"},
             {.rec = 4, .name = "四", .code = "4A"}});
    auto box = preparedBox();
    box->show();
    box->grid()->setCurrentCell(1, 1);
    QTest::keyClick(box->grid(), Qt::Key_1);
    QTest::keyClick(box->grid(), Qt::Key_2);
    EXPECT_TRUE(box->searchBox()->isVisible());
    EXPECT_EQ(box->searchBox()->text(), QStringLiteral("12"));
    EXPECT_EQ(box->searchTimer()->interval(), 1000);
    EXPECT_EQ(box->grid()->currentRow(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->searchBox()->isVisible(); }, 3000));
    EXPECT_EQ(box->grid()->currentRow(), 0);

    QTest::keyClick(box->grid(), Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(box->grid(), Qt::Key_4);
    EXPECT_EQ(box->searchBox()->text(), QStringLiteral("A4"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->searchBox()->isVisible(); }, 3000));
    EXPECT_EQ(box->grid()->currentRow(), 0);
    QTest::keyClick(box->grid(), Qt::Key_4);
    QTest::keyClick(box->grid(), Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->searchBox()->isVisible(); }, 3000));
    EXPECT_EQ(box->grid()->currentRow(), 3);
    box->hide();
}

TEST_F(DataSelectionDialogTest, RefreshButtonRefreshesTheRowsAndKeepsTheFocus) {
    const std::string folder = usableDataSet(2);
    run(folder + "/ztacc.fdb", [](Transaction& tr) {
        tr.executeImmediate("UPDATE ACCDEF1 SET ENTTEXT='新しい名前' WHERE REC=1");
    });
    addRows(
        {{.rec = 1, .name = "消えた", .code = "A1"}, {.rec = 2, .name = "古い名前", .code = "B2"}});
    auto box = preparedBox();
    // Standalone: no data places.
    EXPECT_FALSE(box->placePanel()->isVisibleTo(box.get()));
    QPushButton* refresh = box->toolButton(5);
    EXPECT_EQ(refresh->text(), QStringLiteral("更新"));
    ASSERT_TRUE(refresh->isEnabled());
    EXPECT_TRUE(refresh->toolTip().startsWith(QStringLiteral("ﾃﾞｰﾀﾘｽﾄを更新します。")));
    box->grid()->setCurrentCell(1, 1);

    ui.script({Answer::Yes});
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "データリストの更新をおこないます。\rよろしいですか？");
    EXPECT_EQ(box->grid()->item(1, 2)->text(), QStringLiteral("新しい名前"));
    EXPECT_EQ(box->grid()->item(0, 2)->text(), QString());
    EXPECT_EQ(box->grid()->currentRow(), 1);
    EXPECT_EQ(ui.progressLog.back(), "close");
    EXPECT_FALSE(ui.progressOpen);

    // A disabled grid does not answer.
    box->grid()->setEnabled(false);
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(ui.texts().back(), "データリストが応答状態ではないので処理は行えません。");
}

} // namespace
} // namespace verda::test
