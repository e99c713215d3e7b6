/*
 * Tests that drive DataSelectionDialog on the fixture's default kind, which the tests' own
 * comments call standalone. Each test builds data set folders and DATALIST rows through
 * SelectionFixture, then builds the dialog with setParams followed by prepare. It then acts on it
 * with keys, clicks or emitted signals, often from a WhenModal callback that runs while the
 * dialog's modal loop is up. Results are read back from the grid, from context.currentDataSet,
 * from the system and data databases, and from the messages recorded by the fixture's ui.
 * StaleInUseTest adds a helper that marks a data set as left in use by another operator.
 */
#include "controls/qt_user_interaction.h"
#include "data/data_set_state_file.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"
#include "selection/process_module_launcher.h"
#include "selection/process_module_registry.h"
#include "selection/selection_fixture.h"
#include "selection_ui/data_details_dialog.h"
#include "selection_ui/data_selection_dialog.h"
#include "selection_ui/qt_busy_cursor.h"
#include "selection_ui/selection_modules.h"
#include "selection_ui/shared_data_selection_dialog.h"
#include "support/scoped_env.h"
#include "support/when_modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

// Wizard parameters as one string with carriage returns between fields; SplitParameterText splits
// it for setParams, and the launcher test passes the same raw string to launchProcessModule.
const char* kWizardText = "SyoriType=3\rJyokenSet=1\rDataType=2\rCodeType=0\rDataVerMajor=9";

// Helpers shared by these tests; StaleInUseTest derives from it to reuse usableDataSet and
// preparedBox.
class DataSelectionDialogTest : public SelectionFixture {
protected:
    // Makes the data set folder named after rec and writes a cleared state into its state file, so
    // the row can be chosen. StaleInUseTest calls this first and then overwrites the state.
    std::string usableDataSet(std::int32_t rec) {
        const std::string folder = makeDataSet(std::to_string(rec));
        dm->stateFile().writeFile(folder, DataSetStateFile::clear());
        return folder;
    }

    /// Codes of the grid's rows (column 1), top to bottom.
    static std::vector<std::string> codes(const DataSelectionDialog& box) {
        // Collects column 1 top to bottom, so a comparison checks both which rows are listed and
        // their order; a filtered-out row simply does not appear.
        std::vector<std::string> out;
        for (int row = 0; row < box.grid()->rowCount(); ++row) {
            out.push_back(box.grid()->item(row, 1)->text().toStdString());
        }
        return out;
    }

    // Emits the header's sectionClicked signal directly instead of clicking, so sorting can be
    // tested on a prepared box that was never shown.
    static void clickHeader(DataSelectionDialog& box, int column) {
        emit box.grid()->horizontalHeader()->sectionClicked(column);
    }

    // Builds the dialog in the order these tests rely on: parameters first, then prepare. It is
    // neither shown nor executed, so each caller decides between exec, show and direct calls.
    std::unique_ptr<DataSelectionDialog> preparedBox() {
        auto box = std::make_unique<DataSelectionDialog>(services(), ui);
        box->setParams(SplitParameterText(kWizardText));
        box->prepare();
        return box;
    }
};

// The dialog is reached by module name through a real ProcessModuleLauncher, so the test covers
// registration, the modal run and the launcher's return value together.
TEST_F(DataSelectionDialogTest, WizardLaunchOpensOnTheLastChoiceAndEnterChoosesTheFocusedRow) {
    usableDataSet(1);
    const std::string second = usableDataSet(2);
    addRows({{.rec = 1, .name = "一番", .code = "A1"},
             {.rec = 2, .name = "二番", .code = "B2"},
             {.rec = 3, .name = "法人", .code = "C3", .dataType = 1}});
    // The current data set is the second folder, so the dialog opens with the focus on row 1 (rec
    // 2) rather than row 0.
    context.currentDataSet.dataFolder = second;
    ProcessModuleRegistry registry;
    // The slot is handed to RegisterSelectionModules while still empty and is filled from the
    // launcher two lines later; the moduleLauncher check inside the callback shows that the
    // dialog's choice ends up holding it.
    ModuleLauncher slot;
    RegisterSelectionModules(registry, services(), ui, slot);
    QtBusyCursor cursor;
    ProcessModuleLauncher launcher(registry, cursor, ui);
    slot = launcher.slot();

    bool checked = false;
    WhenModal<DataSelectionDialog>([&](DataSelectionDialog* box) {
        checked = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("データ選択"));
        // The third row, rec 3 with dataType 1, is not listed; only the two rows A1 and B2 reach
        // the grid.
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
        // No override cursor is active while the modal dialog waits for the operator, even though
        // it was started through a launcher that holds a QtBusyCursor.
        EXPECT_FALSE(QApplication::overrideCursor());
        // The new-data procedure starts its module through the program's
        // launcher: "QxKihonWiz" is not registered, so it gets the
        // launcher's error box and -1.
        ASSERT_TRUE(box->model().choice().moduleLauncher());
        EXPECT_EQ(box->model().choice().moduleLauncher()("QxKihonWiz", 1, "DataPath=x"),
                  std::nullopt);
        // The launcher's error box is recorded in the fixture's ui rather than shown, so its text
        // can be compared exactly.
        EXPECT_EQ(ui.texts(), std::vector<std::string>{
                                  "処理を起動するためのインターフェースが実装されていま"
                                  "せん。\rライブラリのロードに失敗した可能性があります。"});
        // Moving the focus to row 0 before Return makes Enter choose A1 (rec 1), not the row the
        // dialog opened on.
        box->grid()->setCurrentCell(0, 1);
        QTest::keyClick(box->grid(), Qt::Key_Return);
    });
    // Blocks in the dialog's modal loop until the callback above presses Return. The value 1
    // together with the folder checks below shows that the choice was made.
    EXPECT_EQ(launcher.launchProcessModule("QxDataSenkaku", 1, kWizardText), 1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(context.currentDataSet.dataFolder, folderOf(1));
    // The chosen folder is also written into the operator session's SYSDEF data directory, not
    // only into the context.
    EXPECT_EQ(dm->operatorSession().sysDef().dataDir, folderOf(1));
    EXPECT_FALSE(QApplication::overrideCursor());
}

// Escape returns Cancelled even after the focus moved to another row; moving the focus alone opens
// nothing.
TEST_F(DataSelectionDialogTest, EscapeCancelsAndKeepsThePreviousDataSet) {
    const std::string previous = usableDataSet(1);
    addRows({{.rec = 1, .name = "一番", .code = "A1"}, {.rec = 2, .name = "二番", .code = "B2"}});
    context.currentDataSet.dataFolder = previous;
    auto box = preparedBox();
    WhenModal<DataSelectionDialog>([](DataSelectionDialog* shown) {
        shown->grid()->setCurrentCell(1, 1);
        QTest::keyClick(shown->grid(), Qt::Key_Escape);
    });
    EXPECT_EQ(box->exec(), static_cast<int>(DataSelectionResult::Cancelled));
    EXPECT_EQ(context.currentDataSet.dataFolder, previous);
}

// With no current data set in the context, the dialog takes its starting row from the operator's
// stored DATADIR: the third folder made, rec 2, is row 1.
TEST_F(DataSelectionDialogTest, OpensOnTheOperatorsLastDataSetAndACancelKeepsItStored) {
    usableDataSet(1);
    const std::string last = usableDataSet(2);
    usableDataSet(3);
    addRows({{.rec = 1, .name = "一番", .code = "A1"},
             {.rec = 2, .name = "二番", .code = "B2"},
             {.rec = 3, .name = "三番", .code = "C3"}});
    // The accounting system remembers the operator's last data folder.
    run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
        // Writes the last data folder for the signed-on operator's code directly into SYSDEF.
        Statement st(tr, "UPDATE SYSDEF SET DATADIR=:DATADIR WHERE OPCODE=:OPCODE");
        st.setText("DATADIR", last);
        st.setInt("OPCODE", context.signedOnOperator.code);
        st.execute();
    });
    // Reads SYSDEF back into the session so that it holds the DATADIR just written before the
    // dialog is prepared.
    ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
    ASSERT_TRUE(context.currentDataSet.dataFolder.empty());

    auto box = preparedBox();
    int focused = -1;
    WhenModal<DataSelectionDialog>([&](DataSelectionDialog* shown) {
        focused = shown->grid()->currentRow();
        QTest::keyClick(shown->grid(), Qt::Key_Escape);
    });
    EXPECT_EQ(box->exec(), static_cast<int>(DataSelectionResult::Cancelled));
    EXPECT_EQ(focused, 1);
    // Nothing was opened, and what the accounting system stored stays.
    EXPECT_TRUE(context.currentDataSet.dataFolder.empty());
    // Reads SYSDEF again after the cancel to prove that the dialog did not clear or overwrite the
    // stored folder.
    std::string stored;
    run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
        Statement st(tr, "SELECT DATADIR FROM SYSDEF WHERE OPCODE=:OPCODE");
        st.setInt("OPCODE", context.signedOnOperator.code);
        st.open();
        ASSERT_TRUE(st.fetch());
        stored = st.getText("DATADIR");
        st.close();
    });
    EXPECT_EQ(stored, last);
}

// The previous data set's database file is deleted before the dialog is prepared, and cancelling
// reports that the previous choice is gone.
TEST_F(DataSelectionDialogTest, CancellingAfterThePreviousDataSetWasDeletedSaysSo) {
    const std::string previous = usableDataSet(1);
    usableDataSet(2);
    addRows({{.rec = 1, .name = "一番", .code = "A1"}, {.rec = 2, .name = "二番", .code = "B2"}});
    context.currentDataSet.dataFolder = previous;
    std::filesystem::remove(previous + "/ztacc.fdb");
    auto box = preparedBox();
    WhenModal<DataSelectionDialog>(
        [](DataSelectionDialog* shown) { QTest::keyClick(shown->grid(), Qt::Key_Escape); });
    EXPECT_EQ(box->exec(), static_cast<int>(DataSelectionResult::Cancelled));
    // The message text ends in a carriage return, and the comparison includes it.
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"前回、選択したデータは削除されています。\r"});
    // The context keeps the old folder string even though its database no longer exists.
    EXPECT_EQ(context.currentDataSet.dataFolder, previous);
}

// Each of the six data sets stores the name 新N, while its DATALIST row still says 旧N; a refresh
// copies each data set's name into its row.
TEST_F(DataSelectionDialogTest, RefreshCancelledFromItsProgressWindowKeepsTheRowsDone) {
    constexpr int kRows = 6;
    for (int rec = 1; rec <= kRows; ++rec) {
        const std::string folder = usableDataSet(rec);
        run(folder + "/ztacc.fdb", [rec](Transaction& tr) {
            tr.executeImmediate("UPDATE ACCDEF1 SET ENTTEXT='新" + std::to_string(rec) +
                                "' WHERE REC=1");
        });
        addRows({ListRow{
            .rec = rec, .name = "旧" + std::to_string(rec), .code = "A" + std::to_string(rec)}});
    }
    // The program's windows: the main window, and the data selection up
    // over it without an owner, as the launcher starts it.
    QWidget mainWindow;
    mainWindow.resize(300, 200);
    mainWindow.show();
    QtUserInteraction windows(&mainWindow);
    DataSelectionDialog box(services(), windows);
    box.setParams(SplitParameterText(kWizardText));
    box.prepare();

    // After the third row: a click on a column header and one on another
    // row go nowhere, the progress window's キャンセル is clicked.
    bool ownedByTheSelection = false;
    // The hook receives the count of rows refreshed so far and acts only when it reaches 3; every
    // other call returns at once.
    box.model().upkeep().setRowRefreshedHook([&](int rowsDone) {
        if (rowsDone != 3) {
            return;
        }
        // The progress window must exist while rows are being refreshed, and its parent is
        // recorded to check that it belongs to the selection dialog and not to the main window.
        QWidget* progress = windows.progressDialog().handle();
        ASSERT_NE(progress, nullptr);
        ownedByTheSelection = progress->parentWidget() == &box;
        QHeaderView* header = box.grid()->horizontalHeader();
        // Both clicks are delivered through the dialog's window at points mapped into dialog
        // coordinates, the way a real click arrives. The checks after the refresh show that they
        // neither sorted the grid nor moved the focus to row 5.
        QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {},
                          header->mapTo(&box, QPoint(header->sectionViewportPosition(1) + 10,
                                                     header->height() / 2)));
        QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {},
                          box.grid()->viewport()->mapTo(
                              &box, box.grid()->visualItemRect(box.grid()->item(5, 1)).center()));
        // The progress window's first push button is taken as its cancel button.
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {},
                          cancel->mapTo(progress, cancel->rect().center()));
    });
    WhenModal<DataSelectionDialog>([&](DataSelectionDialog* shown) {
        shown->grid()->setCurrentCell(1, 1);
        // The Yes answer is registered before the click because clicking 更新 opens the question
        // modally, and the click does not return until it is answered.
        WhenModal<QMessageBox>(
            [](QMessageBox* question) { question->button(QMessageBox::Yes)->click(); });
        QTest::mouseClick(shown->toolButton(5), Qt::LeftButton);
        EXPECT_TRUE(shown->isEnabled());
        // After the cancel, the progress window is gone and the dialog is enabled again.
        EXPECT_EQ(windows.progressDialog().handle(), nullptr);
        // Still in the order of No, the focus where it was; the rows done
        // show their data sets, the others their old rows.
        EXPECT_EQ(shown->grid()->horizontalHeaderItem(0)->text(), QStringLiteral("No▲"));
        EXPECT_EQ(shown->grid()->currentRow(), 1);
        for (int row = 0; row < kRows; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(shown->grid()->item(row, 0)->text().toStdString(), std::to_string(row + 1));
            EXPECT_EQ(shown->grid()->item(row, 2)->text().toStdString(),
                      (row < 3 ? "新" : "旧") + std::to_string(row + 1));
        }
        shown->reject();
    });
    // The dialog is a stack object here, so exec is called on it directly; the callback's reject
    // ends the run as Cancelled.
    EXPECT_EQ(box.exec(), static_cast<int>(DataSelectionResult::Cancelled));
    EXPECT_TRUE(ownedByTheSelection);
    // The rows done are written; the others are as they were.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATALIST WHERE REC<=3 AND ENTTEXT STARTING WITH '新'"),
              3);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATALIST WHERE REC>3 AND ENTTEXT STARTING WITH '旧'"),
              3);
}

TEST_F(DataSelectionDialogTest, DamagedAndUpgradeLockedRowsHaveTheirColours) {
    // The installed accounting system is at 9.1.2: a data set of 9.1.0 needs
    // an upgrade, one of 9.1.2 does not.
    const std::filesystem::path registryFile = temp / "registry.ini";
    {
        // The registry is an ini-backed store pointed to by VERDA_REGISTRY. The block flushes and
        // closes it before the variable is set for the rest of the test.
        RegistryStore registry(registryFile);
        registry.writeString("SOFTWARE\\Maker\\KorvanZaimu09", "Version", "9.1.2");
        registry.flush();
    }
    ScopedEnv registryEnv("VERDA_REGISTRY", registryFile.string());
    // The keys used to find the installed version; together with the written key they name the
    // KorvanZaimu09 entry.
    context.appInfo.regKey = "SOFTWARE\\Maker";
    context.appInfo.zaimuRegKey = "KorvanZaimu";
    usableDataSet(1);
    addRows({{.rec = 1, .name = "正常", .code = "A1"},
             {.rec = 2, .name = "破損", .code = "A2"},
             {.rec = 3, .name = "更新禁止", .code = "A3"},
             {.rec = 4, .name = "禁止済み最新", .code = "A4"},
             {.rec = 5, .name = "許可", .code = "A5"}});
    run(systemFolder + "/ztaccdef.fdb", [](Transaction& tr) {
        // Row 2 is marked damaged. Rows 3 and 4 are both upgrade-locked, but only row 4 is raised
        // to minor version 2, so only row 3 still needs an upgrade and takes the locked colour.
        tr.executeImmediate("UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=2");
        tr.executeImmediate("UPDATE DATALIST SET UPDATE_LOCK=1 WHERE REC IN (3,4)");
        tr.executeImmediate("UPDATE DATALIST SET VER_MINOR2=2 WHERE REC=4");
    });
    auto box = preparedBox();
    QTableWidget* grid = box->grid();
    const QColor plain = grid->palette().color(QPalette::Text);
    // foreground is the item's own colour, while shownTextColor is what the grid draws, which also
    // reflects the focused row.
    EXPECT_NE(grid->item(0, 2)->foreground().color(), DataSelectionDialog::damagedColor());
    EXPECT_EQ(grid->item(1, 2)->foreground().color(), DataSelectionDialog::damagedColor());
    EXPECT_EQ(grid->item(2, 2)->foreground().color(), DataSelectionDialog::upgradeLockedColor());
    EXPECT_EQ(box->shownTextColor(2, 2), DataSelectionDialog::upgradeLockedColor());
    // Row 4 is upgrade-locked but already at the installed version, so it is drawn in the
    // palette's plain text colour, like row 5.
    EXPECT_EQ(box->shownTextColor(3, 2), plain);
    EXPECT_EQ(box->shownTextColor(4, 2), plain);

    // The focused row's text takes the active colour; leaving the row gives
    // it back its own.
    grid->setCurrentCell(0, 1);
    // Every cell of the focused row takes the active focus colour, as the name column and column 5
    // both show.
    EXPECT_EQ(box->shownTextColor(0, 2), DataSelectionDialog::focusedTextColor(true));
    EXPECT_EQ(box->shownTextColor(0, 5), DataSelectionDialog::focusedTextColor(true));
    grid->setCurrentCell(4, 1);
    EXPECT_EQ(box->shownTextColor(0, 2), plain);
    EXPECT_EQ(box->shownTextColor(4, 2), DataSelectionDialog::focusedTextColor(true));
    // A damaged row keeps its red when focused.
    grid->setCurrentCell(1, 1);
    EXPECT_EQ(box->shownTextColor(1, 2), DataSelectionDialog::damagedColor());
    EXPECT_EQ(box->shownTextColor(4, 2), plain);

    // A damaged row cannot be chosen: F12 shows no function there, and
    // Enter and F12 say why, in the words of the batch export.
    grid->setCurrentCell(1, 1);
    // On a damaged row the F12 button keeps its key but loses its function name, and both keys
    // report the damage instead of choosing.
    EXPECT_EQ(box->keyButton(9)->text(), QStringLiteral("F12:"));
    for (Qt::Key key : {Qt::Key_F12, Qt::Key_Return}) {
        // The messages are cleared for each key, so each key must produce exactly the one message
        // on its own.
        ui.messages.clear();
        QTest::keyClick(grid, key);
        EXPECT_EQ(ui.texts(),
                  std::vector<std::string>{"このデータは、破損のため処理が行えません。"});
    }
    // Neither refused key opened the damaged data set.
    EXPECT_TRUE(context.currentDataSet.dataFolder.empty());
}

TEST_F(DataSelectionDialogTest, RefusedChoiceKeepsTheDialogOpenAndMarksDamage) {
    // A data set whose database file is 40000 bytes of filler, so only the replaced data check
    // decides whether it is usable.
    const std::string folder = (temp / "DATA/4").string();
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/ztacc.fdb", std::string(40000, 'x'));
    addRows({{.rec = 4, .name = "壊れ", .code = "D4"}});
    // The check marks the context's data check flag and refuses, as a failed check on a damaged
    // file would.
    dm->maintenance().setDataCheck([&](const std::string&, const std::string&, bool) {
        context.dataCheckFlag = 1;
        return false;
    });
    auto box = preparedBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QPoint cell = box->grid()->visualItemRect(box->grid()->item(0, 1)).center();
    // The single click focuses the row and the double click then tries to choose it. The refusal
    // keeps the dialog visible and marks the row as damaged: red text, "1" in column 16, and no
    // function on F12.
    QTest::mouseClick(box->grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(box->grid()->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->grid()->item(0, 2)->foreground().color(), DataSelectionDialog::damagedColor());
    EXPECT_EQ(box->grid()->item(0, 16)->text(), QStringLiteral("1"));
    EXPECT_EQ(box->keyButton(9)->text(), QStringLiteral("F12:"));
    box->hide();
}

// The rows are added in the code order C1, A1, B1, so the unsorted grid, the No order, differs
// from every sorted order.
TEST_F(DataSelectionDialogTest, HeaderClicksSortAndMarkTheColumn) {
    addRows({{.rec = 1, .name = "ウ", .code = "C1"},
             {.rec = 2, .name = "ア", .code = "A1"},
             {.rec = 3, .name = "イ", .code = "B1"}});
    auto box = preparedBox();
    EXPECT_EQ(codes(*box), (std::vector<std::string>{"C1", "A1", "B1"}));
    // The first click on a column sorts it ascending and marks its header with ▲ while clearing
    // the mark on No; a second click on the same column reverses the order and shows ▼.
    clickHeader(*box, 1);
    EXPECT_EQ(codes(*box), (std::vector<std::string>{"A1", "B1", "C1"}));
    EXPECT_EQ(box->grid()->horizontalHeaderItem(1)->text(), QStringLiteral("コード▲"));
    EXPECT_EQ(box->grid()->horizontalHeaderItem(0)->text(), QStringLiteral("No"));
    clickHeader(*box, 1);
    EXPECT_EQ(codes(*box), (std::vector<std::string>{"C1", "B1", "A1"}));
    EXPECT_EQ(box->grid()->horizontalHeaderItem(1)->text(), QStringLiteral("コード▼"));
    // A click on No brings back rec order: C1, A1, B1.
    clickHeader(*box, 0);
    EXPECT_EQ(codes(*box), (std::vector<std::string>{"C1", "A1", "B1"}));
    box->done(static_cast<int>(DataSelectionResult::Cancelled));
    // The new sort is the operator's sort next time.
    EXPECT_EQ(queryInt("SELECT SORTCOL FROM KENSAKUJYOKEN"), 0);
    // The second box sorts by name and closes; the third opens with that sort already applied. ア,
    // イ, ウ gives A1, B1, C1, and the header reads "データ名" with two spaces before ▲.
    auto next = preparedBox();
    clickHeader(*next, 2);
    next->done(static_cast<int>(DataSelectionResult::Cancelled));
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
    // Typing shows the search box at once, but the focus stays on row 1 until the one-second timer
    // hides the box and the search runs.
    QTest::keyClick(box->grid(), Qt::Key_1);
    QTest::keyClick(box->grid(), Qt::Key_2);
    EXPECT_TRUE(box->searchBox()->isVisible());
    EXPECT_EQ(box->searchBox()->text(), QStringLiteral("12"));
    EXPECT_EQ(box->searchTimer()->interval(), 1000);
    EXPECT_EQ(box->grid()->currentRow(), 1);
    // The 3000 ms wait leaves room for the 1000 ms timer. Worked case: from row 1, "12" does not
    // match row 2 ("1") or row 3 ("4A"), so the search wraps to row 0 ("120").
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->searchBox()->isVisible(); }, 3000));
    EXPECT_EQ(box->grid()->currentRow(), 0);

    QTest::keyClick(box->grid(), Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(box->grid(), Qt::Key_4);
    EXPECT_EQ(box->searchBox()->text(), QStringLiteral("A4"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->searchBox()->isVisible(); }, 3000));
    // No code starts with "A4", so the focus stays on row 0.
    EXPECT_EQ(box->grid()->currentRow(), 0);
    QTest::keyClick(box->grid(), Qt::Key_4);
    QTest::keyClick(box->grid(), Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->searchBox()->isVisible(); }, 3000));
    // "4A" matches row 3's code exactly.
    EXPECT_EQ(box->grid()->currentRow(), 3);
    box->hide();
}

TEST_F(DataSelectionDialogTest, CharactersTypedWithShiftAndTheYenKeySearchAsTheirKeys) {
    addRows({{.rec = 1, .name = "一", .code = "A1"},
             {.rec = 2, .name = "二", .code = "12"},
             {.rec = 3, .name = "三", .code = "@3"},
             {.rec = 4, .name = "四", .code = "\\4"}});
    auto box = preparedBox();
    box->show();
    // The cases run in order from row 0, and each one starts from the row the previous case left
    // focused.
    box->grid()->setCurrentCell(0, 1);
    // Shift+1 ("!") is the key 1; Shift+@ ("`") the key @; the yen key is
    // the key that other layouts mark "\".
    struct Case {
        Qt::Key first;
        Qt::KeyboardModifiers modifiers;
        Qt::Key second;
        QString typed;
        int row;
    };
    // Each case types a shifted or special key and then a digit. The search text uses the key's
    // unshifted character: Shift with the ! key gives "1" and finds row 1's "12", and Shift with A
    // gives "A" and returns to row 0's "A1".
    const Case cases[] = {
        {Qt::Key_Exclam, Qt::ShiftModifier, Qt::Key_2, QStringLiteral("12"), 1},
        {Qt::Key_QuoteLeft, Qt::ShiftModifier, Qt::Key_3, QStringLiteral("@3"), 2},
        {Qt::Key_yen, Qt::NoModifier, Qt::Key_4, QStringLiteral("\\4"), 3},
        {Qt::Key_A, Qt::ShiftModifier, Qt::Key_1, QStringLiteral("A1"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QTest::keyClick(box->grid(), c.first, c.modifiers);
        QTest::keyClick(box->grid(), c.second);
        EXPECT_EQ(box->searchBox()->text(), c.typed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box->searchBox()->isVisible(); }, 3000));
        EXPECT_EQ(box->grid()->currentRow(), c.row);
    }
    // With Ctrl a key is a command, not a character.
    QTest::keyClick(box->grid(), Qt::Key_1, Qt::ControlModifier);
    // A Ctrl chord never opens the search box.
    EXPECT_FALSE(box->searchBox()->isVisible());
    box->hide();
}

TEST_F(DataSelectionDialogTest, F12AndEnterChooseTheFocusedRowWhereverTheFocusIs) {
    usableDataSet(1);
    usableDataSet(2);
    addRows({{.rec = 1, .name = "一番", .code = "A1"}, {.rec = 2, .name = "二番", .code = "B2"}});
    // Each key gets a fresh dialog and a cleared current folder, so a success by one key cannot
    // carry over to the next.
    for (const Qt::Key key : {Qt::Key_F12, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        context.currentDataSet.dataFolder.clear();
        auto box = preparedBox();
        WhenModal<DataSelectionDialog>([key](DataSelectionDialog* shown) {
            shown->grid()->setCurrentCell(1, 1);
            // The focus left the grid for the automation check box, which
            // has no use for these keys.
            shown->sharedAutoTransferBox()->setFocus();
            QTest::keyClick(shown->sharedAutoTransferBox(), key);
            // The reject runs only if the key failed to close the dialog, so a failing key shows
            // up as Cancelled instead of a hung modal loop.
            if (shown->isVisible()) {
                shown->reject();
            }
        });
        EXPECT_EQ(box->exec(), static_cast<int>(DataSelectionResult::Chosen));
        // Row 1 is chosen whichever of F12, Return or Enter was pressed while the check box held
        // the focus.
        EXPECT_EQ(context.currentDataSet.dataFolder, folderOf(2));
        // The check box kept its state: the key went to the choice.
        EXPECT_FALSE(box->sharedAutoTransferBox()->isChecked());
    }
}

TEST_F(DataSelectionDialogTest, TheDetailsDialogsHintsStayInItsOwnHintArea) {
    usableDataSet(1);
    addRows({{.rec = 1, .name = "一番", .code = "A1"}});
    auto box = preparedBox();
    box->show();
    box->grid()->setFocus();
    // The focus-in event is sent directly, so the grid's hint is written even if the window system
    // does not hand out real focus during the test.
    QFocusEvent gridFocus(QEvent::FocusIn);
    QApplication::sendEvent(box->grid(), &gridFocus);
    const QString gridHint = box->hintArea()->toPlainText();
    ASSERT_TRUE(gridHint.contains(QStringLiteral("［F12］で選択します。")));
    // The details dialog's controls get the focus: their hints are not the
    // selection's.
    DataDetailsDialog& details = box->detailsDialog();
    // The details dialog is prepared from grid row 0 without being shown, so its controls exist
    // and can receive focus events.
    details.prepare(box->model().upkeep().detailsInput(box->gridRows()[0]));
    for (QWidget* control :
         {static_cast<QWidget*>(details.cancelButton()), static_cast<QWidget*>(details.okButton()),
          static_cast<QWidget*>(details.nameBox())}) {
        // Focus-in events on the details dialog's cancel button, OK button and name box must leave
        // the selection's hint area showing the grid's hint.
        QFocusEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(control, &focusIn);
    }
    EXPECT_EQ(box->hintArea()->toPlainText(), gridHint);
    box->hide();
}

TEST_F(DataSelectionDialogTest, OnlyTheToolsThatWorkAreOfferedWithTheirHints) {
    usableDataSet(1);
    addRows({{.rec = 1, .name = "一番", .code = "A1"}});
    auto box = preparedBox();
    // Standalone: the shared data automation is offered.
    EXPECT_TRUE(box->sharedAutoTransferBox()->isVisibleTo(box.get()));
    // 共有保管, 共有取得 (they follow the focused row: a data set of this
    // computer takes neither), 検索解除, 検索 (not offered), 情報, 更新.
    const bool enabled[] = {false, false, false, false, true, true};
    const bool hinted[] = {true, true, false, false, true, true};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(box->toolButton(i)->isEnabled(), enabled[i]);
        EXPECT_EQ(!box->toolButton(i)->toolTip().isEmpty(), hinted[i]);
    }
    EXPECT_EQ(box->toolButton(4)->text(), QStringLiteral("情報"));
    // Buttons that look like buttons, each with its picture.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(box->toolButton(i)->isFlat());
        EXPECT_FALSE(box->toolButton(i)->icon().isNull());
    }
    // The grid's long hint is a widget property; it names the F12 choice and none of the keys or
    // tools that are not offered here.
    const QString gridHint = box->grid()->property("longHint").toString();
    EXPECT_TRUE(gridHint.contains(QStringLiteral("［F12］で選択します。")));
    for (const char* absent : {"［F3］", "［F5］", "［F7］", "共有取得"}) {
        EXPECT_FALSE(gridHint.contains(QString::fromUtf8(absent))) << absent;
    }
}

/// A data set left "使用中" by a run that ended abnormally, recorded for
/// another operator (10002) of the group.
class StaleInUseTest : public DataSelectionDialogTest {
protected:
    // Starts from a usable data set, then rewrites its state as in use under operator 10002, so
    // the grid lists it but choosing it is refused.
    std::string leftInUse(std::int32_t rec) {
        const std::string folder = usableDataSet(rec);
        DataSetStateFile& stateFile = dm->stateFile();
        DataSetState state = stateFile.readFile(folder);
        state.status = DataStatus::InUse;
        state.opCode = 10002;
        state.operatorName = "佐藤";
        stateFile.writeFile(folder, state);
        return folder;
    }
};

TEST_F(StaleInUseTest, APrivilegedOperatorClearsItThroughInformationAnotherCannot) {
    struct Case {
        const char* who;
        std::int32_t level;
        bool offered;
    };
    // Authority level 9 is offered the option to clear the state in the details dialog; level 1 is
    // not.
    const Case cases[] = {{"administrator", 9, true}, {"other operator", 1, false}};
    std::int32_t rec = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // Each case gets its own rec, folder and row. The new row comes last in the grid, so the
        // focused row is rowCount minus one.
        ++rec;
        const std::string folder = leftInUse(rec);
        addRows({{.rec = rec,
                  .name = "旧名" + std::to_string(rec),
                  .code = "C" + std::to_string(rec)}});
        context.signedOnOperator.authorityLevel = c.level;
        context.currentDataSet.dataFolder.clear();
        ui.messages.clear();
        auto box = preparedBox();
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        const int row = box->grid()->rowCount() - 1;
        box->grid()->setCurrentCell(row, 1);

        // Before: choosing is refused with the state box.
        QTest::keyClick(box->grid(), Qt::Key_Return);
        // Exactly one message, the in-use refusal, is expected before the details dialog is
        // opened.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find("このデータは、使用中のため処理が行えません。"),
                  std::string::npos);
        ui.messages.clear();

        bool shown = false;
        WhenModal<DataDetailsDialog>([&](DataDetailsDialog* details) {
            shown = true;
            EXPECT_EQ(details->stateLabel()->text(), QStringLiteral("使用中"));
            EXPECT_EQ(details->clearStateBox()->isVisible(), c.offered);
            details->nameBox()->setText(QStringLiteral("新しい名前"));
            if (c.offered) {
                details->clearStateBox()->setChecked(true);
                QTest::mouseClick(details->okButton(), Qt::LeftButton);
            } else {
                QTest::mouseClick(details->cancelButton(), Qt::LeftButton);
            }
        });
        // Tool button 4 (情報) opens the details dialog modally; the callback above answers it
        // before the click returns.
        QTest::mouseClick(box->toolButton(4), Qt::LeftButton);
        EXPECT_TRUE(shown);
        // The focus stays on the row.
        EXPECT_EQ(box->grid()->currentRow(), row);
        EXPECT_EQ(box->focusWidget(), box->grid());
        const DataSetState after = dm->stateFile().readFile(folder);
        // An OK with the clear box checked closes the state, clears the operator code and writes
        // the new name to the state file, the grid and DATALIST together, after which Return
        // chooses the row. A cancel changes nothing, and Return is still refused.
        if (c.offered) {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
            EXPECT_EQ(after.status, DataStatus::Closed);
            EXPECT_EQ(after.opCode, 0);
            EXPECT_EQ(after.dataListName, "新しい名前");
            EXPECT_EQ(box->grid()->item(row, 2)->text(), QStringLiteral("新しい名前"));
            EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATALIST WHERE ENTTEXT='新しい名前'"), 1);
            // Now it can be chosen.
            QTest::keyClick(box->grid(), Qt::Key_Return);
            EXPECT_FALSE(box->isVisible());
            EXPECT_EQ(box->result(), static_cast<int>(DataSelectionResult::Chosen));
            EXPECT_EQ(context.currentDataSet.dataFolder, folder);
        } else {
            EXPECT_EQ(after.status, DataStatus::InUse);
            EXPECT_EQ(after.opCode, 10002);
            EXPECT_EQ(box->grid()->item(row, 2)->text().toStdString(),
                      "旧名" + std::to_string(rec));
            QTest::keyClick(box->grid(), Qt::Key_Return);
            EXPECT_TRUE(box->isVisible());
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].text.find("使用中"), std::string::npos);
            box->hide();
        }
    }
}

} // namespace
} // namespace verda::test

namespace verda::test {
namespace {

TEST_F(DataSelectionDialogTest, SharedButtonsFollowTheRowAndFetchAndStoreIt) {
    // The local data sets live under temp/DATA, and settings go to an ini folder under temp that
    // the test creates.
    context.connectionSettings.systemFolder = (temp / "DATA").string();
    context.appFolders.iniFolder = (temp / "ini").string();
    std::filesystem::create_directories(context.appFolders.iniFolder);
    const std::string made = makeDataSet("made");
    const std::string server = (temp / "share/zaltozaimu/sv0001").string();
    std::filesystem::create_directories(std::filesystem::path(server).parent_path());
    // The new data set is moved into a server folder on the share and referred to by row rec 3
    // with netDrive 1, so that row stands for shared data that has not been fetched.
    std::filesystem::rename(made, server);
    dataSets->readState(server);
    usableDataSet(1);
    addRows({{.rec = 1, .name = "自社", .code = "A1"},
             {.rec = 3, .name = "共有", .code = "A3", .pasName = server, .netDrive = 1}});
    auto box = preparedBox();
    ASSERT_EQ(codes(*box), (std::vector<std::string>{"A1", "A3"}));
    ASSERT_TRUE(box->sharedAutoTransferBox()->isVisibleTo(box.get()));

    // Row 0, a data set of this computer, offers neither transfer. Row 1 offers only fetching, and
    // it cannot be chosen until fetched, so F12 has no function.
    box->grid()->setCurrentCell(0, 1);
    EXPECT_FALSE(box->fetchSharedButton()->isEnabled());
    EXPECT_FALSE(box->storeSharedButton()->isEnabled());
    box->grid()->setCurrentCell(1, 1);
    EXPECT_TRUE(box->fetchSharedButton()->isEnabled());
    EXPECT_FALSE(box->storeSharedButton()->isEnabled());
    EXPECT_EQ(box->keyButton(9)->text(), QStringLiteral("F12:"));

    // The questions are answered with their default (Yes).
    QTest::mouseClick(box->fetchSharedButton(), Qt::LeftButton);
    // Fetching copies the data set into a local folder named from the rec: rec 3 gives DATA/0003.
    EXPECT_TRUE(std::filesystem::exists(temp / "DATA/0003/ztacc.fdb"));
    EXPECT_EQ(box->grid()->currentRow(), 1);
    EXPECT_FALSE(box->fetchSharedButton()->isEnabled());
    EXPECT_TRUE(box->storeSharedButton()->isEnabled());
    EXPECT_EQ(box->keyButton(9)->text(), QStringLiteral("F12:選択"));
    // After the fetch the row can be chosen, only storing is offered, and column 8 shows no icon.
    // After the store this reverses, column 8 shows its icon again, and the share's state is
    // Closed.
    EXPECT_TRUE(box->grid()->item(1, 8)->icon().isNull());

    QTest::mouseClick(box->storeSharedButton(), Qt::LeftButton);
    EXPECT_EQ(box->grid()->currentRow(), 1);
    EXPECT_TRUE(box->fetchSharedButton()->isEnabled());
    EXPECT_FALSE(box->storeSharedButton()->isEnabled());
    EXPECT_FALSE(box->grid()->item(1, 8)->icon().isNull());
    EXPECT_EQ(dm->stateFile().readFile(server).shareStatus, DataStatus::Closed);

    // The check box sets the automation and keeps the buttons as they are.
    box->sharedAutoTransferBox()->setChecked(true);
    // Checking the box turns on the context's automatic transfer and writes KYOYUAUTO=1 to
    // Verda.ini. The F12 label stays as it was, and with the automation on, fetching is enabled on
    // row 0 as well.
    EXPECT_TRUE(context.sharedAutoTransfer);
    EXPECT_EQ(box->keyButton(9)->text(), QStringLiteral("F12:選択"));
    box->grid()->setCurrentCell(0, 1);
    EXPECT_TRUE(box->fetchSharedButton()->isEnabled());
    EXPECT_EQ(IniFile(context.appFolders.iniFolder + "/Verda.ini")
                  .readInteger("DATASENTAKU", "KYOYUAUTO", -1),
              1);
}

TEST_F(DataSelectionDialogTest, RefreshButtonRefreshesTheRowsAndKeepsTheFocus) {
    // Only rec 2 gets a data set folder, whose stored name is changed. Rec 1 has no data set
    // behind its row.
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

    // The scripted Yes answers the confirmation that the refresh asks first.
    ui.script({Answer::Yes});
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "データリストの更新をおこないます。\rよろしいですか？");
    EXPECT_EQ(box->grid()->item(1, 2)->text(), QStringLiteral("新しい名前"));
    // Row 0's data set does not exist, so the refresh leaves its name empty; row 1 takes its data
    // set's name and keeps the focus.
    EXPECT_EQ(box->grid()->item(0, 2)->text(), QString());
    EXPECT_EQ(box->grid()->currentRow(), 1);
    // The progress window is opened and closed within the refresh, and the last progress log entry
    // is its close.
    EXPECT_EQ(ui.progressLog.back(), "close");
    EXPECT_FALSE(ui.progressOpen);

    // A disabled grid does not answer.
    box->grid()->setEnabled(false);
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(ui.texts().back(), "データリストが応答状態ではないので処理は行えません。");
}

// "共有取得" on an empty row opens the shared data selection of the folder
// standing for the mounted share; the data set chosen there is fetched into
// the row, which then shows it.
TEST_F(DataSelectionDialogTest, ASharedDataSetChosenForAnEmptyRowAppearsInTheGrid) {
    context.connectionSettings.systemFolder = (temp / "DATA").string();
    const std::string share = (temp / "share/zaltozaimu").string();
    const std::string server = share + "/sv0001";
    // The share holds sv0001 with the data set and an empty sv0002. The shared data selection
    // lists both folders, the empty one as 空き領域.
    std::filesystem::create_directories(share + "/sv0002");
    std::filesystem::rename(makeDataSet("made"), server);
    DataSetStateFile& info = dm->stateFile();
    DataSetState state = dataSets->readState(server);
    state.dataListName = "山田";
    // The name 山田 is written into the DataInfo section of the server data set's state, and the
    // shared selection shows that name in its row.
    info.writeFile(server, state, DataSetStateFile::Section::DataInfo);
    // The session's share drive tells the dialog which folder stands for the mounted share; the
    // shared selection opens on it.
    dm->operatorSession().sysDef().shareDrive = share;
    usableDataSet(1);
    // Rec 2 has an empty name and no data set, and its row still offers fetching.
    addRows({{.rec = 1, .name = "自社", .code = "A1"}, {.rec = 2, .name = ""}});
    auto box = preparedBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    ASSERT_EQ(box->grid()->rowCount(), 2);
    box->grid()->setCurrentCell(1, 1);
    ASSERT_TRUE(box->fetchSharedButton()->isEnabled());

    bool shown = false;
    WhenModal<SharedDataSelectionDialog>([&](SharedDataSelectionDialog* shared) {
        shown = true;
        EXPECT_EQ(shared->windowTitle(), QStringLiteral("共有データの選択"));
        EXPECT_EQ(shared->folderBox()->currentText(), QString::fromStdString(share));
        QTableWidget* grid = shared->grid();
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("空き領域"));
        grid->setCurrentCell(0, 0);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("山田"));
        EXPECT_EQ(shared->chooseButton()->text(), QStringLiteral("F12:選択"));
        // Return in the shared selection chooses the focused 山田 row and closes it, and the fetch
        // into the empty row then proceeds.
        QTest::keyClick(grid, Qt::Key_Return);
    });
    QTest::mouseClick(box->fetchSharedButton(), Qt::LeftButton);
    ASSERT_TRUE(shown);
    // The fetched data set's own name (its company "山田商店") is shown.
    EXPECT_TRUE(box->grid()->item(1, 2)->text().startsWith(QStringLiteral("山田")))
        << box->grid()->item(1, 2)->text().toStdString() << testing::PrintToString(ui.texts());
    EXPECT_EQ(box->grid()->currentRow(), 1);
    // The fetch copies the data set into DATA/0002, named from row rec 2. The row then offers
    // storing, and the server copy's share state is InUse until stored back.
    EXPECT_TRUE(std::filesystem::exists(temp / "DATA/0002/ztacc.fdb"));
    EXPECT_TRUE(box->storeSharedButton()->isEnabled());
    EXPECT_EQ(dm->stateFile().readFile(server).shareStatus, DataStatus::InUse);
}

} // namespace
} // namespace verda::test
