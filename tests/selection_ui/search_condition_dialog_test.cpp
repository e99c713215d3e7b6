/*
 * Tests the search condition dialog against a system database seeded with three operators. The
 * first test checks the lists the constructor builds, then maps a record into the combo boxes with
 * setRecord and reads it back with record. The second test drives the modal edit call: a WhenModal
 * handler is armed before each edit so that it runs while edit blocks, then either accepts or
 * rejects the dialog.
 */
#include "selection/selection_fixture.h"
#include "selection_ui/search_condition_dialog.h"
#include "support/when_modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

class SearchConditionDialogTest : public SelectionFixture {
protected:
    // Each test starts with three operator rows, added out of code order (3, 12, 10), so that the
    // person list's ordering can be checked.
    void SetUp() override {
        SelectionFixture::SetUp();
        run(systemFolder + "/ztaccdef.fdb", [](Transaction& tr) {
            tr.executeImmediate("INSERT INTO OPERATOR(GROUPID,OPCODE,OPNAME) VALUES(1,3,'管理')");
            tr.executeImmediate("INSERT INTO OPERATOR(GROUPID,OPCODE,OPNAME) VALUES(1,12,'佐藤')");
            tr.executeImmediate("INSERT INTO OPERATOR(GROUPID,OPCODE,OPNAME) VALUES(1,10,'田中')");
        });
    }
};

TEST_F(SearchConditionDialogTest, ListsAndRecordFollowTheChoices) {
    SearchConditionDialog box(services(), 0, 0, 6);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("検索条件の設定"));
    EXPECT_EQ(box.kindBox()->count(), 7);
    ASSERT_EQ(box.personBox()->count(), 3);
    // The person list comes out ordered by code, not by insert order: 10 is at index 1 and 12 at
    // index 2.
    EXPECT_EQ(box.personBox()->itemText(1), QStringLiteral("10:田中"));
    EXPECT_EQ(box.personBox()->itemText(2), QStringLiteral("12:佐藤"));
    QStringList editions;
    for (int i = 0; i < box.versionBox()->count(); ++i) {
        editions << box.versionBox()->itemText(i);
    }
    // With a last constructor argument of 6, the edition list holds "選択なし" and then six editions.
    EXPECT_EQ(editions, (QStringList{"選択なし", "09版", "10版", "11版", "12版", "13版", "14版"}));
    EXPECT_EQ(box.codeEdit()->maxLength(), 8);
    EXPECT_EQ(box.nameEdit()->maxLength(), 40);

    SearchCondition rec = box.table().clearRecord();
    rec.DATATYPE = 2;
    rec.CODETYPE = 9; // not a listed pair
    rec.TANTO = 12;
    rec.SEIHINNAME = "13版";
    rec.JYOKENUSE = 1;
    box.setRecord(rec);
    // A DATATYPE/CODETYPE pair that matches no kind entry falls back to index 0.
    EXPECT_EQ(box.kindBox()->currentIndex(), 0);
    // TANTO 12 selects the entry "12:佐藤", which is index 2 in the ordered list.
    EXPECT_EQ(box.personBox()->currentIndex(), 2);
    EXPECT_EQ(box.versionBox()->currentIndex(), 5);
    EXPECT_TRUE(box.everyTimeBox()->isChecked());

    box.kindBox()->setCurrentIndex(6); // 個人(農業)
    box.codeEdit()->setText(QStringLiteral("a1"));
    // record() rebuilds the condition from the widgets, so the new kind fixes CODETYPE while
    // DATATYPE stays 2.
    const SearchCondition out = box.record();
    EXPECT_EQ(out.DATATYPE, 2);
    EXPECT_EQ(out.CODETYPE, 4);
    EXPECT_EQ(out.DATACODE, "a1");
    EXPECT_EQ(out.TANTO, 12);
    EXPECT_EQ(out.DATAVER, "5.0");
    EXPECT_EQ(out.SEIHINNAME, "13版");
    EXPECT_EQ(out.JYOKENUSE, 1);

    // An OEM brand lists only the editions from major 4 on.
    SearchConditionDialog oem(services(), 0, 1, 4);
    EXPECT_EQ(oem.versionBox()->count(), 2);
    EXPECT_EQ(oem.versionBox()->itemText(1), QStringLiteral("12版"));
}

TEST_F(SearchConditionDialogTest, OkHandsBackTheConditionAndCancelChangesNothing) {
    SearchConditionDialog box(services(), 0, 0, 4);
    SearchCondition rec = box.table().clearRecord();
    // The handler must be armed before edit(), because edit() blocks until the dialog closes.
    WhenModal<SearchConditionDialog>([](SearchConditionDialog* shown) {
        // The window may not be active yet when the box comes up; the focus
        // it hands out on activation is what the person meets.
        EXPECT_EQ(shown->focusWidget(), shown->codeEdit());
        QTest::keyClicks(shown->codeEdit(), "B7");
        shown->everyTimeBox()->setChecked(true);
        shown->okButton()->click();
    });
    // On OK, edit() returns true and writes the typed code and the checkbox back into rec.
    ASSERT_TRUE(box.edit(rec));
    EXPECT_EQ(rec.DATACODE, "B7");
    EXPECT_EQ(rec.JYOKENUSE, 1);

    WhenModal<SearchConditionDialog>([](SearchConditionDialog* shown) {
        shown->codeEdit()->setText(QStringLiteral("ZZ"));
        shown->reject();
    });
    // On reject, edit() returns false and leaves rec untouched, so the earlier "B7" survives.
    EXPECT_FALSE(box.edit(rec));
    EXPECT_EQ(rec.DATACODE, "B7");
}

} // namespace
} // namespace verda::test
