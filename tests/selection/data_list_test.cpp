/*
 * Tests DataList, which reads the data list tables into top rows with their member rows, sorts
 * them, maps registered paths to working folders, and reads, writes and deletes single rows. Each
 * test seeds rows with addRows, builds a list with dataList and usually calls execute before
 * looking at rows(). Database errors are either shown and logged or thrown, depending on the flag
 * passed to the write call.
 */
#include "datalist/data_list.h"
#include "selection_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace verda::test {
namespace {

class ListCtlTest : public SelectionFixture {
protected:
    // Record numbers of the top rows in display order, used to compare sort results.
    std::vector<std::int32_t> recs(const DataList& list) {
        std::vector<std::int32_t> out;
        for (const DataListEntry& r : list.rows()) {
            out.push_back(r.row.REC);
        }
        return out;
    }
};

TEST_F(ListCtlTest, SortKeysPutNamedRowsBeforeEmptyOnes) {
    // Rows 1 and 3 are empty. All other values differ, so each sort key gives a different order.
    addRows({{.rec = 1, .name = "", .code = ""},
             {.rec = 2, .name = "B", .code = "Z9", .fiscalYear = 5, .major = 10},
             {.rec = 3, .name = "", .code = ""},
             {.rec = 4, .name = "A", .code = "A1", .fiscalYear = 5, .major = 9, .minor1 = 2},
             {.rec = 5, .name = "C", .code = "M5", .fiscalYear = 3, .major = 9}});
    DataList list = dataList();
    struct Case {
        int key;
        bool descending;
        std::vector<std::int32_t> expected;
    };
    // Key 2 sorts by name (A, B, C → 4, 2, 5). Key 3 sorts by year, with equal years kept in
    // record order (5, then 2 and 4). Key 6 sorts by version (9.0, 9.2, 10 → 5, 4, 2). Key 7 sorts
    // by code (A1, M5, Z9 → 4, 5, 2). Empty rows come last whether the order is ascending or
    // descending.
    const Case cases[] = {
        {1, false, {1, 2, 3, 4, 5}}, {1, true, {5, 4, 3, 2, 1}}, {2, false, {4, 2, 5, 1, 3}},
        {3, false, {5, 2, 4, 1, 3}}, {3, true, {4, 2, 5, 3, 1}}, {6, false, {5, 4, 2, 1, 3}},
        {7, false, {4, 5, 2, 1, 3}}, {7, true, {2, 5, 4, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + (c.descending ? " desc" : ""));
        list.execute(false, static_cast<DataListSortKey>(c.key), "", c.descending);
        EXPECT_EQ(recs(list), c.expected);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ListCtlTest, ChildrenHangBelowTheirParentAndOrphansStayAside) {
    // The members are added in reverse row order and one member's REC has no top row. The test
    // shows members are sorted by ROWNO under their parent, and the orphan is kept only in
    // children().
    addRows(
        {{.rec = 1, .name = "合算", .mergeKind = 1},
         {.rec = 2, .name = "普通"},
         {.rec = 1, .name = "支店B", .pasName = folderOf(1) + "/b", .mergeKind = 10, .rowNo = 2},
         {.rec = 1, .name = "支店A", .pasName = folderOf(1) + "/a", .mergeKind = 10, .rowNo = 1},
         {.rec = 9, .name = "孤児", .pasName = folderOf(9) + "/x", .mergeKind = 10, .rowNo = 1}});
    DataList list = dataList();
    list.execute(false, DataListSortKey::RecordNumber, "", false);
    ASSERT_EQ(list.rows().size(), 2u);
    const DataListEntry& merged = list.rows()[0];
    ASSERT_EQ(merged.childCount, 2);
    EXPECT_EQ(merged.children[0].ENTTEXT, "支店A");
    EXPECT_EQ(merged.children[1].ENTTEXT, "支店B");
    EXPECT_EQ(merged.children[0].ROWNO, 1);
    EXPECT_EQ(list.rows()[1].childCount, 0);
    // All three member rows, the orphan included, stay in the flat children() list.
    EXPECT_EQ(list.children().size(), 3u);
}

// A shared row (NETDRIVE 1) is worked on below the system folder in a folder named after its REC
// padded to four digits: REC 7 gives "0007". rowPath also stores that path in workFolder.
TEST_F(ListCtlTest, RowPathOfSharedRowsWorksBelowTheSystemFolder) {
    DataList list = dataList();
    DataListRow top;
    top.REC = 7;
    top.NETDRIVE = 1;
    top.PASNAME = "/srv/share/sv0003/";
    EXPECT_EQ(list.rowPath(top), systemFolder + "/0007");
    EXPECT_EQ(top.workFolder, systemFolder + "/0007");

    // A shared member keeps the last component of its registered path, so ".../sub1" becomes
    // ".../0007/sub1".
    DataListRow child = top;
    child.GASSAN = MergeKind::Dispersed;
    child.ROWNO = 1;
    child.PASNAME = "/srv/share/sv0003/sub1";
    EXPECT_EQ(list.rowPath(child), systemFolder + "/0007/sub1");

    // A local row keeps its registered path with the trailing slash removed.
    DataListRow local;
    local.REC = 7;
    local.PASNAME = "/data/0007/";
    EXPECT_EQ(list.rowPath(local), "/data/0007");
}

// Row 3 is registered at the very folder it would be worked in, so loading the list treats it as
// local. Row 4 points elsewhere and stays shared.
TEST_F(ListCtlTest, SharedRowRegisteredAtItsWorkingFolderReadsAsLocal) {
    addRows({{.rec = 3, .name = "共有", .pasName = systemFolder + "/0003", .netDrive = 1},
             {.rec = 4, .name = "共有2", .pasName = "/srv/share/sv0004", .netDrive = 1}});
    DataList list = dataList();
    list.execute(false, DataListSortKey::RecordNumber, "", false);
    ASSERT_EQ(list.rows().size(), 2u);
    EXPECT_EQ(list.rows()[0].row.NETDRIVE, 0);
    EXPECT_EQ(list.rows()[1].row.NETDRIVE, 1);
    EXPECT_EQ(list.rows()[1].row.workFolder, systemFolder + "/0004");
}

TEST_F(ListCtlTest, SingleRowsAreReadAndWrittenBack) {
    addRows(
        {{.rec = 5, .name = "山田", .code = "A1"},
         {.rec = 5, .name = "支店", .pasName = folderOf(5) + "/s1", .mergeKind = 10, .rowNo = 1}});
    DataList list = dataList();

    // Looks the row up by folder. The last argument set to true is used for the calls where a
    // failure is reported instead of thrown.
    DataListRow row;
    row.PASNAME = folderOf(5);
    ASSERT_TRUE(list.lookUpRow(DataListLookUp::ByFolder, row, true));
    EXPECT_EQ(row.REC, 5);
    EXPECT_EQ(row.ENTTEXT, "山田");
    EXPECT_EQ(row.periodText, "2024/01/01 ～ 2024/12/31");

    // The quote in the new name checks that the text survives the write and read-back unchanged.
    row.ENTTEXT = "山田'改";
    row.DATA_STATUS = 1;
    EXPECT_TRUE(list.updateDataListRecord(row, false, true));
    DataListRow again;
    again.REC = 5;
    ASSERT_TRUE(list.lookUpRow(DataListLookUp::ByRecord, again, true));
    EXPECT_EQ(again.ENTTEXT, "山田'改");
    EXPECT_EQ(again.DATA_STATUS, 1);
    EXPECT_EQ(list.findRecByPath(folderOf(5)), 5);
    // An unknown path gives REC 0, not an error.
    EXPECT_EQ(list.findRecByPath("/nowhere"), 0);

    // An area emptied of its data set loses its member rows.
    DataListRow empty;
    // initRow gives an empty row for the folder. Writing it for REC 5 also deletes that REC's
    // member rows.
    list.initRow(empty, folderOf(5));
    empty.REC = 5;
    EXPECT_TRUE(list.updateDataListRecord(empty, false, true));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST"), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ListCtlTest, ChildRowsAreInsertedUpdatedAndReadForMergedRows) {
    addRows({{.rec = 2, .name = "合算", .mergeKind = 1}});
    DataList list = dataList();
    DataListRow child;
    list.initRow(child, folderOf(2) + "/m1");
    child.REC = 2;
    child.ROWNO = 1;
    child.GASSAN = MergeKind::Dispersed;
    child.ENTTEXT = "分散1";
    // The member is first inserted with updateDataListChildRecord. Because GASSAN is Dispersed,
    // the later updateDataListRecord call rewrites the same member, as the read-back of the new
    // name shows.
    EXPECT_TRUE(list.updateDataListChildRecord(child, true));
    child.ENTTEXT = "分散1改";
    EXPECT_TRUE(list.updateDataListRecord(child, false, true));

    DataListEntry parent;
    parent.row.REC = 2;
    parent.row.GASSAN = MergeKind::Merged;
    ASSERT_TRUE(list.readChildRows(parent, true));
    ASSERT_EQ(parent.childCount, 1);
    EXPECT_EQ(parent.children[0].ENTTEXT, "分散1改");

    // readChildRows loads members only for a Merged parent. With Normal the count is 0 even though
    // a member row is stored.
    parent.row.GASSAN = MergeKind::Normal;
    ASSERT_TRUE(list.readChildRows(parent, true));
    EXPECT_EQ(parent.childCount, 0);
}

TEST_F(ListCtlTest, DeletingSharedChildrenTakesTheFolderNameAsData) {
    // The folder path holds a quote and the LIKE wildcards "_" and "%", so deletion must match it
    // literally.
    addRows({{.rec = 1, .name = "親", .mergeKind = 1},
             {.rec = 1, .name = "子", .pasName = "/s/it's_100%/c1", .mergeKind = 10, .rowNo = 1}});
    run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
        // Four server member rows are added under the same REC. Only c1 and c2 lie below
        // "/s/it's_100%". The other two would match only if "_" or "%" acted as wildcards.
        for (const char* path :
             {"/s/it's_100%/c1", "/s/it's_100%/c2", "/s/itXs_100X/c1", "/s/it's_1009/c1"}) {
            Statement st(tr, "INSERT INTO CHILD_SERVERDATALIST(REC,ROWNO,GROUPID,DRIVELETTER,"
                             "PASNAME) VALUES(1,1,:G,'/',:P)");
            st.setInt("G", context.connectionSettings.groupNumber);
            st.setText("P", path);
            st.execute();
        }
    });
    DataList list = dataList();
    DataListRow top;
    top.REC = 1;
    top.NETDRIVE = 1;
    top.GASSAN = MergeKind::Merged;
    top.PASNAME = "/s/it's_100%";
    list.deleteDataListChildRecord(top, true);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST"), 0);
    // Only the folder's own members go; "_" and "%" match themselves.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_SERVERDATALIST"), 2);
}

// The working folder for REC 7 is <temp>/DATA/0007. A subfolder below it converts back to the
// matching path under the registered share.
TEST_F(ListCtlTest, WorkingFolderConvertsToItsSharedPath) {
    context.connectionSettings.systemFolder = (temp / "DATA").string();
    addRows({{.rec = 7,
              .name = "共有",
              .pasName = "/srv/share/sv0007",
              .netDrive = 1,
              .shareLock = 1}});
    DataList list = dataList();
    std::string path;
    // The -1 starting values prove that the call writes the lock and network flags.
    std::int32_t lock = -1;
    std::int32_t net = -1;
    ASSERT_TRUE(list.sharedPathOfFolder(folderOf(7) + "/sub1", path, lock, net));
    EXPECT_EQ(path, "/srv/share/sv0007/sub1");
    EXPECT_EQ(lock, 1);
    EXPECT_EQ(net, 1);
    // A blank path matches no row.
    EXPECT_FALSE(list.sharedPathOfFolder(" ", path, lock, net));
}

TEST_F(ListCtlTest, RowFromInfoTakesTheStateAndNames) {
    DataList list = dataList();
    DataSetState info;
    // The data set is locked and, on the share, in use by the signed-on operator. The row reports
    // the lock as DATALOCK 3 and the share use as KYOYULOCK 1.
    info.status = DataStatus::Locked;
    info.opCode = 10003;
    info.shareStatus = DataStatus::InUse;
    info.shareOpCode = context.signedOnOperator.code;
    info.tradeName = "山田商店";
    info.periodStart = "2024/01/01";
    info.periodEnd = "2024/12/31";
    info.versionMajor = 9;
    DataListRow row;
    row.REC = 3;
    row.ROWNO = 2;
    row.PASNAME = "/d/3/2";
    list.rowFromInfo(info, row);
    EXPECT_EQ(row.DATALOCK, 3);
    EXPECT_EQ(row.KYOYULOCK, 1);
    // A non-zero ROWNO makes the filled row a Dispersed member.
    EXPECT_EQ(row.GASSAN, MergeKind::Dispersed);
    EXPECT_EQ(row.ENTTEXT, "山田商店");
    EXPECT_EQ(row.periodText, "2024/01/01 ～ 2024/12/31");
}

TEST_F(ListCtlTest, DatabaseFailureIsReportedWithTheOperationTag) {
    // Detaching the system database makes every list query fail.
    dm->connections().systemDatabase().detach();
    DataList list = dataList();
    list.execute(false, DataListSortKey::RecordNumber, "", false);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("データリストの取得に失敗しました。"), std::string::npos);
    EXPECT_NE(logText("ErrFbAccess.txt").find("TDataSentakuListCtl.Execute"), std::string::npos);

    DataListRow row;
    row.REC = 1;
    row.PASNAME = "/x";
    // With the last flag false the failure is thrown as DbError. With it true the call returns
    // false and logs the failure under the operation tag instead.
    EXPECT_THROW(list.updateDataListRecord(row, false, false), DbError);
    EXPECT_FALSE(list.updateDataListRecord(row, false, true));
    EXPECT_NE(logText("ErrFbAccess.txt").find("TDataSentakuListCtl.UpdateDataListRecord"),
              std::string::npos);
}

} // namespace
} // namespace verda::test
