/*
 * Tests SearchConditionTable's per-operator row in KENSAKUJYOKEN through the selection fixture's
 * module and direct queries. selectRecord creates the signed-on operator's row on first use and
 * fills the record. The update methods write fields back, and an error is shown to the user only
 * when the caller had no transaction of its own open.
 */
#include "datalist/search_condition_table.h"
#include "selection_fixture.h"

#include <gtest/gtest.h>

namespace verda::test {
namespace {

using SearchConditionTest = SelectionFixture;

TEST_F(SearchConditionTest, FirstUseCreatesTheOperatorsRow) {
    SearchConditionTable table = conditionTable(0);
    SearchCondition rec;
    rec.DATATYPE = 5;
    // selectRecord overwrites the record's fields: DATATYPE set to 5 comes back as 0.
    ASSERT_TRUE(table.selectRecord(rec));
    EXPECT_EQ(rec.OPCODE, context.signedOnOperator.code);
    EXPECT_EQ(rec.DATATYPE, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM KENSAKUJYOKEN WHERE OPCODE=10001 AND LISTTYPE=0"), 1);
    // A second select reuses the row, and no system transaction is left open.
    ASSERT_TRUE(table.selectRecord(rec));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM KENSAKUJYOKEN"), 1);
    EXPECT_FALSE(dm->connections().systemTransaction().active());
}

TEST_F(SearchConditionTest, SortColumnIsStoredInItsOwnNumbering) {
    SearchConditionTable table = conditionTable(0);
    SearchCondition rec;
    ASSERT_TRUE(table.selectRecord(rec));
    // Stored value per grid column: 0 stays 0, 1 is stored as 6, and 2 to 6 become 1 to 5; reading
    // back maps each one to its grid column again.
    const std::int32_t stored[] = {0, 6, 1, 2, 3, 4, 5};
    for (std::int32_t column = 0; column <= 6; ++column) {
        SCOPED_TRACE(column);
        rec.SORTCOL = column;
        rec.SORTTYPE = column % 2;
        ASSERT_TRUE(table.updateRecordSortField(rec));
        EXPECT_EQ(queryInt("SELECT SORTCOL FROM KENSAKUJYOKEN"), stored[column]);
        SearchCondition back;
        ASSERT_TRUE(table.selectRecord(back));
        EXPECT_EQ(back.SORTCOL, column);
        EXPECT_EQ(back.SORTTYPE, column % 2);
    }
    // Stored values outside the table map to grid column 0.
    EXPECT_EQ(SearchConditionTable::gridSortColumn(7), 0);
    EXPECT_EQ(SearchConditionTable::gridSortColumn(-1), 0);
}

TEST_F(SearchConditionTest, UpdateRecordStoresTheConditionButNotTheMatchMode) {
    SearchConditionTable table = conditionTable(0);
    SearchCondition rec;
    ASSERT_TRUE(table.selectRecord(rec));
    rec.JYOKENUSE = 1;
    rec.DATATYPE = 2;
    rec.CODETYPE = 4;
    rec.DATACODE = "A1";
    rec.DATANAME = "山田";
    rec.TANTO = 3;
    rec.DATAVER = "1.0";
    rec.SEIHINNAME = "09版";
    // The match mode is not stored and reads back as Exact.
    rec.versionMatchMode = VersionMatchMode::AtLeast;
    ASSERT_TRUE(table.updateRecord(rec));
    SearchCondition back;
    ASSERT_TRUE(table.selectRecord(back));
    EXPECT_EQ(back.JYOKENUSE, 1);
    EXPECT_EQ(back.CODETYPE, 4);
    EXPECT_EQ(back.DATANAME, "山田");
    EXPECT_EQ(back.SEIHINNAME, "09版");
    EXPECT_EQ(back.versionMatchMode, VersionMatchMode::Exact);
}

TEST_F(SearchConditionTest, FailuresAreReportedOnlyInTheirOwnTransaction) {
    SearchConditionTable table = conditionTable(0);
    SearchCondition rec;
    ASSERT_TRUE(table.selectRecord(rec));
    rec.DATANAME = "\U0001F600"; // no Shift-JIS form
    // Inside a transaction the caller started, the failure is silent and that transaction stays
    // active for the caller to roll back.
    dm->connections().systemTransaction().start();
    EXPECT_FALSE(table.updateRecord(rec));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(dm->connections().systemTransaction().active());
    dm->connections().systemTransaction().rollback();

    // Without one, the failure shows an error and writes the method's name to ErrFbAccess.txt.
    EXPECT_FALSE(table.updateRecord(rec));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("検索条件レコードの更新に失敗しました。"),
              std::string::npos);
    EXPECT_NE(logText("ErrFbAccess.txt").find("TDataListKensakuBox.UpdateRecord"),
              std::string::npos);
}

} // namespace
} // namespace verda::test
