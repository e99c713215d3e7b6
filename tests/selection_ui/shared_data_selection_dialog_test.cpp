#include "data/data_set_state_file.h"
#include "selection/selection_fixture.h"
#include "selection_ui/shared_data_selection_dialog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

namespace fs = std::filesystem;

/// The shared data selection on a folder standing for the mounted share.
class SharedDataSelectionDialogTest : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        context.connectionSettings.systemFolder = (temp / "DATA").string();
        share = (temp / "share/zaltozaimu").string();
        fs::create_directories(share);
        dm->operatorSession().sysDef().shareDrive = share;
    }

    void serverDataSet(const std::string& folder, const std::string& name,
                       const std::string& code) {
        fs::rename(makeDataSet("made"), folder);
        DataSetStateFile& info = dm->stateFile();
        DataSetState state = dataSets->readState(folder);
        state.dataListName = name;
        state.code = code;
        info.writeFile(folder, state, DataSetStateFile::Section::DataInfo);
    }

    std::unique_ptr<SharedDataSelectionDialog> shownBox() {
        auto box = std::make_unique<SharedDataSelectionDialog>(services(), ui);
        box->prepareWithMounts("");
        box->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        return box;
    }

    static std::vector<std::string> codes(const SharedDataSelectionDialog& box) {
        std::vector<std::string> out;
        for (int row = 0; row < box.grid()->rowCount(); ++row) {
            out.push_back(box.grid()->item(row, 1)->text().toStdString());
        }
        return out;
    }

    std::string share;
};

// The key buttons are the data selection's: ESC and F12 work; F1..F8 show
// only their key name and do nothing, from the button or the keyboard.
TEST_F(SharedDataSelectionDialogTest, OnlyEscAndF12AreWorkingKeys) {
    serverDataSet(share + "/sv0001", "山田", "A1");
    auto box = shownBox();
    ASSERT_EQ(box->grid()->rowCount(), 1);
    EXPECT_EQ(box->keyButton(0)->text(), QStringLiteral("ESC:ｷｬﾝｾﾙ"));
    EXPECT_TRUE(box->keyButton(0)->isEnabled());
    for (int key = 1; key <= 8; ++key) {
        SCOPED_TRACE(key);
        EXPECT_EQ(box->keyButton(key)->text(), QStringLiteral("F%1:").arg(key));
        EXPECT_FALSE(box->keyButton(key)->isEnabled());
        QTest::keyClick(box->grid(), static_cast<Qt::Key>(Qt::Key_F1 + key - 1));
        EXPECT_TRUE(box->isVisible());
    }
    EXPECT_EQ(box->keyButton(9)->text(), QStringLiteral("F12:選択"));
    EXPECT_TRUE(ui.texts().empty()) << testing::PrintToString(ui.texts());
    QTest::keyClick(box->grid(), Qt::Key_F12);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);
    ASSERT_TRUE(box->choice().has_value());
    EXPECT_EQ(box->choice()->serverFolder, share + "/sv0001");
}

// Typing a code on the grid: the data selection's search box, timer and
// wrap to the top.
TEST_F(SharedDataSelectionDialogTest, TypedCodeFocusesTheNextMatchingRow) {
    serverDataSet(share + "/sv0001", "一", "120");
    serverDataSet(share + "/sv0002", "二", "300");
    serverDataSet(share + "/sv0003", "三", "1");
    serverDataSet(share + "/sv0004", "四", "4A");
    auto box = shownBox();
    ASSERT_EQ(codes(*box), (std::vector<std::string>{"120", "300", "1", "4A"}));
    box->grid()->setCurrentCell(1, 0);
    QTest::keyClick(box->grid(), Qt::Key_1);
    QTest::keyClick(box->grid(), Qt::Key_2);
    EXPECT_TRUE(box->searchBox()->isVisible());
    EXPECT_EQ(box->searchBox()->text(), QStringLiteral("12"));
    EXPECT_EQ(box->searchTimer()->interval(), 1000);
    EXPECT_EQ(box->grid()->currentRow(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->searchBox()->isVisible(); }, 3000));
    EXPECT_EQ(box->grid()->currentRow(), 0);

    QTest::keyClick(box->grid(), Qt::Key_4);
    QTest::keyClick(box->grid(), Qt::Key_A);
    EXPECT_EQ(box->searchBox()->text(), QStringLiteral("4A"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->searchBox()->isVisible(); }, 3000));
    EXPECT_EQ(box->grid()->currentRow(), 3);
    // The typed keys were the search's only: the dialog is still open.
    EXPECT_TRUE(box->isVisible());
    box->reject();
}

// A header click sorts and marks the column; the sort is stored when the
// dialog closes and is the operator's next time.
TEST_F(SharedDataSelectionDialogTest, HeaderClickSortsAndTheSortIsKept) {
    serverDataSet(share + "/sv0001", "一", "B");
    serverDataSet(share + "/sv0002", "二", "A");
    serverDataSet(share + "/sv0003", "三", "C");
    auto box = shownBox();
    box->grid()->setCurrentCell(0, 0);
    emit box->grid()->horizontalHeader()->sectionClicked(1);
    emit box->grid()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(codes(*box), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(box->grid()->horizontalHeaderItem(1)->text(), QStringLiteral("コード▼"));
    // The focus stays on the row it was on.
    EXPECT_EQ(box->grid()->currentRow(), 1);
    QTest::keyClick(box->grid(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Rejected);

    auto next = shownBox();
    EXPECT_EQ(codes(*next), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(next->grid()->horizontalHeaderItem(1)->text(), QStringLiteral("コード▼"));
    next->reject();
}

} // namespace
} // namespace verda::test
