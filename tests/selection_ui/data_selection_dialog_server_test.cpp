// The data selection dialog of the client/server kind, on the run's Firebird
// server: the data place panel and the 鍵 cell.
#include "selection/selection_fixture.h"
#include "selection_ui/data_selection_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

const char* kWizardText = "SyoriType=3\rJyokenSet=1\rDataType=2\rCodeType=0\rDataVerMajor=9";

class ServerDialogTest : public SelectionFixture {
protected:
    ServerDialogTest() : SelectionFixture(Kind::OnServer) {}

    std::unique_ptr<DataSelectionDialog> shownBox() {
        auto box = std::make_unique<DataSelectionDialog>(services(), ui);
        box->setParams(SplitParameterText(kWizardText));
        box->prepare();
        box->show();
        QApplication::setActiveWindow(box.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(box.get()));
        return box;
    }

    static std::vector<std::string> names(const DataSelectionDialog& box) {
        std::vector<std::string> out;
        for (int row = 0; row < box.grid()->rowCount(); ++row) {
            out.push_back(box.grid()->item(row, 2)->text().toStdString());
        }
        return out;
    }
};

TEST_F(ServerDialogTest, ChangingThePlaceWaitsUntilTheBoxIsLeft) {
    addRows({{.rec = 1, .name = "本店データ"}});
    // The places come into DATAPLACEMAN when first read; name a second one.
    DataPlaces places;
    ASSERT_TRUE(places.load(context, dm->connections(), dm->errors()));
    run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
        tr.executeImmediate("UPDATE DATAPLACEMAN SET NAME='第二事務所' WHERE REC=3");
        Statement st(tr, "INSERT INTO DATALIST_EX(DATAPLACEREC,REC,GROUPID,ENTTEXT,SHOUGOU,"
                         "DATATYPE,CODETYPE,NENDO,VER_MAJOR,VER_MINOR1,VER_TEXT,PASNAME) "
                         "VALUES(3,1,:GROUPID,'支所データ','支所商店',2,1,1,9,1,'9.1',:PASNAME)");
        st.setInt("GROUPID", context.connectionSettings.groupNumber);
        st.setText("PASNAME", folderOf(31));
        st.execute();
    });
    auto box = shownBox();
    // The focused row's text in the client/server kinds' colour.
    ASSERT_EQ(box->grid()->currentRow(), 0);
    EXPECT_EQ(box->shownTextColor(0, 2), QColor(0x00, 0x40, 0x80));
    ASSERT_TRUE(box->placePanel()->isVisible());
    // The shared transfers and their automation belong to standalone
    // operation: not shown at all here.
    EXPECT_FALSE(box->fetchSharedButton()->isVisible());
    EXPECT_FALSE(box->storeSharedButton()->isVisible());
    EXPECT_FALSE(box->sharedAutoTransferBox()->isVisible());
    EXPECT_TRUE(box->toolButton(4)->isVisible());
    QComboBox* placeBox = box->placeBox();
    ASSERT_EQ(placeBox->count(), 2);
    EXPECT_EQ(placeBox->currentIndex(), 0);
    EXPECT_EQ(placeBox->itemText(1), QStringLiteral("第二事務所"));
    EXPECT_EQ(placeBox->toolTip(), QStringLiteral("データの場所を選択します。"));
    EXPECT_EQ(box->placeSettingsButton()->text(), QStringLiteral("設定"));
    EXPECT_EQ(names(*box), std::vector<std::string>{"本店データ"});

    // Another choice disables the grid; the list stays until the box is left.
    placeBox->setFocus();
    QTest::keyClick(placeBox, Qt::Key_Down);
    EXPECT_EQ(placeBox->currentIndex(), 1);
    EXPECT_FALSE(box->grid()->isEnabled());
    EXPECT_FALSE(box->keyButton(9)->isEnabled());
    EXPECT_EQ(names(*box), std::vector<std::string>{"本店データ"});
    EXPECT_EQ(box->model().placeChoice().rec(), 0);

    // Tab leaves the box for the grid, which the new place enables.
    QTest::keyClick(placeBox, Qt::Key_Tab);
    EXPECT_FALSE(placeBox->hasFocus());
    EXPECT_TRUE(box->grid()->hasFocus());
    EXPECT_TRUE(box->grid()->isEnabled());
    EXPECT_EQ(box->model().placeChoice().rec(), 3);
    EXPECT_EQ(names(*box), std::vector<std::string>{"支所データ"});

    // The place is remembered when the dialog closes.
    box->reject();
    EXPECT_EQ(queryInt("SELECT DATAPLACEREC FROM SYSDEF WHERE OPCODE=10001"), 3);
}

TEST_F(ServerDialogTest, AClickOnTheLockCellLocksAndUnlocksTheRow) {
    makeDataSet("1");
    addRows({{.rec = 1, .name = "鍵の行"}});
    auto box = shownBox();
    QTableWidget* grid = box->grid();
    ASSERT_FALSE(grid->isColumnHidden(7));
    EXPECT_EQ(grid->horizontalHeaderItem(7)->text(), QStringLiteral("鍵"));
    const auto clickLock = [&] {
        const QRect cell = grid->visualItemRect(grid->item(0, 7));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickLock();
    EXPECT_TRUE(grid->item(0, 7)->data(Qt::UserRole).toBool());
    // The cell shows the program's padlock, not the style's "no" ball.
    const QIcon lock = grid->item(0, 7)->icon();
    ASSERT_FALSE(lock.isNull());
    EXPECT_EQ(lock.pixmap(16).toImage(), DataSelectionDialog::lockIcon().pixmap(16).toImage());
    EXPECT_NE(lock.pixmap(16).toImage(),
              box->style()->standardIcon(QStyle::SP_DialogNoButton).pixmap(16).toImage());
    EXPECT_EQ(queryInt("SELECT DATALOCK FROM DATALIST WHERE REC=1"), 1);
    clickLock();
    EXPECT_FALSE(grid->item(0, 7)->data(Qt::UserRole).toBool());
    EXPECT_EQ(queryInt("SELECT DATALOCK FROM DATALIST WHERE REC=1"), 0);
    // A click on another cell only moves the focus.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(0, 2)).center());
    EXPECT_EQ(queryInt("SELECT DATALOCK FROM DATALIST WHERE REC=1"), 0);
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();
}

} // namespace
} // namespace verda::test
