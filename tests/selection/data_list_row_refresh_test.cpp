/*
 * Tests DataListRowRefresher, which rebuilds a data list entry from the data set on disk and
 * writes the result back to the list tables and the data set's state file. Each test builds data
 * sets with makeDataSet, changes their stored names with setName, registers stale rows with
 * addRows, loads the list, and refreshes one entry through refresh or one member through
 * refreshChild. The outcomes covered are Refreshed, MarkedDamaged, LeftDamaged, Emptied, Unchanged
 * and Removed. The row, its children, the CHILD_DATALIST table and the state file are all checked
 * after each refresh.
 */
#include "data/data_set_state_file.h"
#include "datalist/data_list.h"
#include "datalist/data_list_row_refresh.h"
#include "platform/ini_file.h"
#include "selection_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

class RowRefreshTest : public SelectionFixture {
protected:
    /// The loaded entry of a REC.
    DataListEntry& entryOf(DataList& list, std::int32_t rec) {
        list.execute(false, DataListSortKey::RecordNumber, "", false);
        for (DataListEntry& e : list.rows()) {
            if (e.row.REC == rec) {
                return e;
            }
        }
        // When no entry matches, the test is marked failed but still gets a reference, the first
        // row, so the test body can go on. That fallback assumes the list is not empty.
        ADD_FAILURE() << "no row " << rec;
        return list.rows().front();
    }

    std::string stateValue(const std::string& folder, const char* section, const char* key) {
        return IniFile(folder + "/ztacc.ini").readString(section, key, "<none>");
    }

    // Changes the first ACCDEF1 record inside the data set's own database. SHOUGOU becomes the
    // name plus a fixed suffix, which lets tests tell where each field came from.
    void setName(const std::string& folder, const std::string& name, int updateLock) {
        run(folder + "/ztacc.fdb", [&](Transaction& tr) {
            Statement st(tr, "UPDATE ACCDEF1 SET ENTTEXT=:E,SHOUGOU=:S,DATALOCK=:L WHERE REC=1");
            st.setText("E", name);
            st.setText("S", name + "（商号）");
            st.setInt("L", updateLock);
            st.execute();
        });
    }
};

// The registered name "古い名前" and code "X" are stale. Every expected value below comes from the
// data set on disk: the name written by setName, and the code, year and version written by
// makeDataSet.
TEST_F(RowRefreshTest, AStandaloneRowIsRebuiltFromItsDataSetAndWritten) {
    const std::string folder = makeDataSet("1");
    setName(folder, "新しい名前", 1);
    addRows({{.rec = 1, .name = "古い名前", .code = "X"}});
    DataList list = dataList();
    DataListEntry& entry = entryOf(list, 1);
    DataListRowRefresher refresher = rowRefresher(list);
    EXPECT_EQ(refresher.refresh(entry), RowRefreshOutcome::Refreshed);
    EXPECT_EQ(entry.row.ENTTEXT, "新しい名前");
    EXPECT_EQ(entry.row.displayName, "新しい名前");
    EXPECT_EQ(entry.row.SHOUGOU, "新しい名前（商号）");
    EXPECT_EQ(entry.row.DATACODE, "A01");
    EXPECT_EQ(entry.row.UPDATE_LOCK, 1);
    EXPECT_EQ(entry.row.NENDO, 2024);
    EXPECT_EQ(entry.row.VER_TEXT, "Ver.9.1");
    // Written to the data list and the state file.
    DataListRow stored;
    stored.REC = 1;
    ASSERT_TRUE(list.lookUpRow(DataListLookUp::ByRecord, stored, false));
    EXPECT_EQ(stored.ENTTEXT, "新しい名前");
    EXPECT_EQ(stored.UPDATE_LOCK, 1);
    EXPECT_EQ(stateValue(folder, "DATAINFO", "DATALISTNAME"), "新しい名前");
    EXPECT_EQ(stateValue(folder, "DATASTS", "UPDATE_LOCK"), "1");
    EXPECT_EQ(stateValue(folder, "DATAINFO", "VERSION2"), "Ver.9.1");
    EXPECT_TRUE(ui.messages.empty());
}

// Before the refresh only the one stored member exists. The refresh must find both subfolders, 2/1
// and 2/2, and replace the stale "古い本店" member.
TEST_F(RowRefreshTest, AMergedRowGetsItsMembersFromItsSubfolders) {
    const std::string folder = makeDataSet("2");
    setName(folder, "合算", 0);
    setName(makeDataSet("2/1"), "本店", 0);
    setName(makeDataSet("2/2"), "支店", 0);
    addRows(
        {{.rec = 2, .name = "合算", .code = "G", .mergeKind = 1},
         {.rec = 2, .name = "古い本店", .pasName = folder + "/1", .mergeKind = 10, .rowNo = 1}});
    DataList list = dataList();
    DataListEntry& entry = entryOf(list, 2);
    ASSERT_EQ(entry.children.size(), 1u);
    DataListRowRefresher refresher = rowRefresher(list);
    EXPECT_EQ(refresher.refresh(entry), RowRefreshOutcome::Refreshed);
    ASSERT_EQ(entry.children.size(), 2u);
    EXPECT_EQ(entry.childCount, 2);
    // Members take the names of their subfolders in folder order. Folder "1" becomes ROWNO 1 and
    // folder "2" becomes ROWNO 2.
    const char* names[] = {"本店", "支店"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const DataListRow& child = entry.children[i];
        EXPECT_EQ(child.ENTTEXT, names[i]);
        EXPECT_EQ(child.REC, 2);
        EXPECT_EQ(child.ROWNO, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(child.GASSAN, MergeKind::Dispersed);
        EXPECT_EQ(child.DATA_STATUS, 0);
        EXPECT_EQ(child.workFolder, folder + "/" + std::to_string(i + 1));
    }
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=2"), 2);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=2 AND ENTTEXT='支店'"), 1);

    // One member alone, through refreshChild.
    setName(folder + "/2", "駅前店", 1);
    EXPECT_EQ(refresher.refreshChild(entry, 1), RowRefreshOutcome::Refreshed);
    EXPECT_EQ(entry.children[1].ENTTEXT, "駅前店");
    EXPECT_EQ(entry.children[1].UPDATE_LOCK, 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=2 AND ENTTEXT='駅前店'"), 1);
}

// A member folder is numbered by its name when that is a number, else by its
// place in the sorted listing.
TEST_F(RowRefreshTest, MembersAreNumberedByTheirFolderNameOrTheirPlace) {
    struct Case {
        const char* rec;
        std::vector<std::string> folders;
        std::vector<std::pair<std::string, std::int32_t>> members;
    };
    // In case "3" the numeric folders 2 and 5 keep their numbers as ROWNO. In case "4" the names
    // are not numbers, so the sorted listing puts "支店" first (ROWNO 1) and "本店" second (ROWNO 2).
    const Case cases[] = {
        {"3", {"2", "5"}, {{"2", 2}, {"5", 5}}},
        {"4", {"本店", "支店"}, {{"支店", 1}, {"本店", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rec);
        const std::string folder = makeDataSet(c.rec);
        setName(folder, "合算", 0);
        for (const std::string& name : c.folders) {
            setName(makeDataSet(std::string(c.rec) + "/" + name), name, 0);
        }
        const std::int32_t rec = std::stoi(c.rec);
        addRows({{.rec = rec, .name = "合算", .code = "G", .mergeKind = 1}});
        DataList list = dataList();
        DataListEntry& entry = entryOf(list, rec);
        DataListRowRefresher refresher = rowRefresher(list);
        EXPECT_EQ(refresher.refresh(entry), RowRefreshOutcome::Refreshed);
        ASSERT_EQ(entry.children.size(), c.members.size());
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            EXPECT_EQ(entry.children[i].ENTTEXT, c.members[i].first);
            EXPECT_EQ(entry.children[i].ROWNO, c.members[i].second);
            EXPECT_EQ(entry.children[i].workFolder, folder + "/" + c.members[i].first);
        }
        // ROWNO>0 counts only stored member rows, so each REC must gain exactly one stored row per
        // member.
        EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=" + std::string(c.rec) +
                           " AND ROWNO>0"),
                  static_cast<int>(c.members.size()));
    }
}

// Member 3/2 exists but its database is overwritten below, so opening it fails while member 3/1
// stays readable.
TEST_F(RowRefreshTest, AMemberThatCannotBeReadIsNamedDamagedAndMarksItsParent) {
    const std::string folder = makeDataSet("3");
    setName(folder, "合算", 0);
    setName(makeDataSet("3/1"), "本店", 0);
    const std::string broken = makeDataSet("3/2");
    addRows({{.rec = 3, .name = "合算", .code = "G", .mergeKind = 1}});
    // The member's database no longer opens.
    WriteBytes(broken + "/ztacc.fdb", std::string(32768, '\x5a'));
    DataList list = dataList();
    DataListEntry& entry = entryOf(list, 3);
    DataListRowRefresher refresher = rowRefresher(list);
    EXPECT_EQ(refresher.refresh(entry), RowRefreshOutcome::MarkedDamaged);
    EXPECT_EQ(entry.row.DATA_STATUS, 1);
    ASSERT_EQ(entry.children.size(), 2u);
    EXPECT_EQ(entry.children[0].ENTTEXT, "本店");
    EXPECT_EQ(entry.children[0].DATA_STATUS, 0);
    // The unreadable member is named as damaged. It copies the parent's trade name, year, term,
    // kind and version so it still has displayable values.
    const DataListRow& damaged = entry.children[1];
    EXPECT_EQ(damaged.ENTTEXT, "破損データ");
    EXPECT_EQ(damaged.displayName, "破損データ");
    EXPECT_EQ(damaged.DATA_STATUS, 1);
    EXPECT_EQ(damaged.SHOUGOU, "合算（商号）");
    EXPECT_EQ(damaged.NENDO, entry.row.NENDO);
    EXPECT_EQ(damaged.KISHU, entry.row.KISHU);
    EXPECT_EQ(damaged.DATATYPE, entry.row.DATATYPE);
    EXPECT_EQ(damaged.VER_MAJOR, entry.row.VER_MAJOR);
    // The stored members are left as they were; no message was shown.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=3"), 0);
    EXPECT_TRUE(ui.messages.empty());
    // A damaged row is left alone afterwards.
    EXPECT_EQ(refresher.refresh(entry), RowRefreshOutcome::LeftDamaged);
}

// Clearing the state file and deleting the database leaves the folder with no data set at all.
TEST_F(RowRefreshTest, ARowWhoseDataFileIsGoneBecomesAnEmptyRow) {
    const std::string folder = makeDataSet("4");
    setName(folder, "消えた", 0);
    makeDataSet("4/1");
    addRows({{.rec = 4, .name = "消えた", .code = "Q", .mergeKind = 1},
             {.rec = 4, .name = "子", .pasName = folder + "/1", .mergeKind = 10, .rowNo = 1}});
    dm->stateFile().writeFile(folder, DataSetStateFile::clear());
    std::filesystem::remove(folder + "/ztacc.fdb");
    DataList list = dataList();
    DataListEntry& entry = entryOf(list, 4);
    ASSERT_EQ(entry.children.size(), 1u);
    DataListRowRefresher refresher = rowRefresher(list);
    // An emptied row keeps its REC and loses its name, trade name, term and members. Its state
    // file is removed, and the stored parent row is blanked instead of deleted.
    EXPECT_EQ(refresher.refresh(entry), RowRefreshOutcome::Emptied);
    EXPECT_EQ(entry.row.REC, 4);
    EXPECT_EQ(entry.row.ENTTEXT, "");
    EXPECT_EQ(entry.row.SHOUGOU, "");
    EXPECT_TRUE(entry.row.KISHU.isNull());
    EXPECT_TRUE(entry.children.empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "/ztacc.ini"));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATALIST WHERE REC=4 AND ENTTEXT=''"), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=4"), 0);
    // An empty row without data stays as it is.
    EXPECT_EQ(refresher.refresh(entry), RowRefreshOutcome::Unchanged);
}

// Refreshing a member whose database is gone removes it from the entry and from CHILD_DATALIST,
// instead of emptying it.
TEST_F(RowRefreshTest, AMemberWhoseDataFileIsGoneIsRemovedFromItsParent) {
    const std::string folder = makeDataSet("5");
    const std::string member = makeDataSet("5/1");
    addRows({{.rec = 5, .name = "合算", .code = "G", .mergeKind = 1},
             {.rec = 5, .name = "子", .pasName = member, .mergeKind = 10, .rowNo = 1}});
    std::filesystem::remove(member + "/ztacc.fdb");
    DataList list = dataList();
    DataListEntry& entry = entryOf(list, 5);
    ASSERT_EQ(entry.children.size(), 1u);
    DataListRowRefresher refresher = rowRefresher(list);
    EXPECT_EQ(refresher.refreshChild(entry, 0), RowRefreshOutcome::Removed);
    EXPECT_TRUE(entry.children.empty());
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=5"), 0);
}

} // namespace
} // namespace verda::test
