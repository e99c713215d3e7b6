/*
 * Tests ServerDataList, the list of data sets kept in a shared folder. Each test makes data sets
 * under a share folder in the temporary directory and loads the list. It then checks both the rows
 * in memory and the SERVERDATALIST and CHILD_SERVERDATALIST tables of the system database. load
 * with true rescans the share's folders, while load with false rereads the stored rows in the
 * chosen order. Other tests cover how shared fetch and store change the taken-out mark, how new
 * folder names are numbered, how database failures are reported and how the last shared folder is
 * kept.
 */
#include "data/data_module.h"
#include "data/data_set_state_file.h"
#include "datalist/server_data_list.h"
#include "datalist/shared_transfers.h"
#include "db/db_error.h"
#include "selection_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace verda {
namespace {

namespace fs = std::filesystem;

/// Folders standing for two mounted shares, each with its "zaltozaimu".
class ServerDataListTest : public test::SelectionFixture {
protected:
    // The system folder is moved under the temp directory, and every data set of a test goes under
    // a share ending in "zaltozaimu".
    void SetUp() override {
        SelectionFixture::SetUp();
        context.connectionSettings.systemFolder = (temp / "DATA").string();
        share = (temp / "share/zaltozaimu").string();
        fs::create_directories(share);
    }

    /// A data set in a folder of a share, named in its state file.
    std::string serverDataSet(const std::string& folder, const std::string& name,
                              const std::function<void(Transaction&)>& fill = {}) {
        // The data set is made elsewhere and moved into place, so its state file moves with it.
        // The list name is then written into the DataInfo section, and that is the name the list
        // shows.
        const std::string made = makeDataSet("made", fill);
        fs::create_directories(fs::path(folder).parent_path());
        fs::rename(made, folder);
        DataSetStateFile& info = dm->stateFile();
        DataSetState state = dataSets->readState(folder);
        state.dataListName = name;
        info.writeFile(folder, state, DataSetStateFile::Section::DataInfo);
        return folder;
    }

    // Flattens the list for comparison: each parent's name, then its children indented by two
    // spaces.
    std::vector<std::string> names(const ServerDataList& list) const {
        std::vector<std::string> out;
        for (const DataListEntry& e : list.rows()) {
            out.push_back(e.row.ENTTEXT);
            for (const DataListRow& c : e.children) {
                out.push_back("  " + c.ENTTEXT);
            }
        }
        return out;
    }

    std::string share;
};

TEST_F(ServerDataListTest, RescanBuildsTheListFromTheFoldersOfTheShareOnly) {
    serverDataSet(share + "/sv0002", "佐藤");
    // A folder with no data set still gets a row, shown as "空き領域".
    fs::create_directories(share + "/sv0001");
    serverDataSet(share + "/sv0003", "高橋（合算）");
    // Data sets inside a parent's folder become its children. The empty 02 folder becomes a second
    // child shown as "空き領域".
    serverDataSet(share + "/sv0003/01", "本店");
    fs::create_directories(share + "/sv0003/02");
    // Another share on the same drive letter keeps its rows.
    const std::string other = (temp / "share2/zaltozaimu").string();
    // share2 begins with the same characters as share, yet its stored row must survive a rescan of
    // this share.
    ServerDataList list = serverList();
    DataListRow foreign;
    foreign.PASNAME = other + "/sv0001";
    foreign.ENTTEXT = "よその事務所";
    ASSERT_TRUE(list.updateServerDataListRecord(foreign, true));

    // Under folder order sv0001 would come first, but named rows come before the empty area, so
    // the empty area ends up last.
    ASSERT_TRUE(list.load(true, share, DataListSortKey::Folder, false));
    EXPECT_EQ(names(list), (std::vector<std::string>{"佐藤", "高橋（合算）", "  本店", "  空き領域",
                                                     "空き領域"}))
        << testing::PrintToString(names(list));
    ASSERT_EQ(list.rows().size(), 3u);
    ASSERT_EQ(list.rows()[1].children.size(), 2u);
    const DataListRow& sato = list.rows()[0].row;
    EXPECT_EQ(sato.PASNAME, share + "/sv0002");
    EXPECT_EQ(sato.NETDRIVE, 1);
    // The trade name comes from the data set itself, not from the list name written into its state
    // file.
    EXPECT_EQ(sato.SHOUGOU, "山田商店");
    EXPECT_EQ(sato.NENDO, 2024);
    const DataListRow& empty = list.rows()[2].row;
    EXPECT_EQ(empty.PASNAME, share + "/sv0001");
    EXPECT_EQ(empty.NENDO, 0);
    // An empty area has no fiscal year, and its period text is just the separator.
    EXPECT_EQ(empty.periodText, "～");
    EXPECT_EQ(list.rows()[1].children[0].ROWNO, 1);
    EXPECT_EQ(list.rows()[1].children[1].ROWNO, 2);
    EXPECT_EQ(list.rows()[1].children[0].GASSAN, MergeKind::Dispersed);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SERVERDATALIST WHERE ENTTEXT='よその事務所'"), 1);
    // Four stored rows: the foreign one plus the three parents of this share. The two children are
    // in the child table.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SERVERDATALIST"), 4);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM CHILD_SERVERDATALIST"), 2);

    // A rescan after a folder went away forgets it.
    fs::remove_all(share + "/sv0001");
    // After sv0001 is removed, 2 rows remain in memory and 3 are stored, because the foreign row
    // is kept.
    ASSERT_TRUE(list.load(true, share, DataListSortKey::Folder, false));
    EXPECT_EQ(list.rows().size(), 2u);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SERVERDATALIST"), 3);
}

// The rescan marks a folder taken out to a computer (its shared state), not
// one that is merely in use there (its state).
TEST_F(ServerDataListTest, TheRescanMarksTheFoldersTakenOut) {
    struct Case {
        const char* folder;
        DataStatus status;
        DataStatus shareStatus;
        std::int32_t taken;
    };
    // A folder counts as taken out exactly when its shared status is InUse. Its own status makes
    // no difference, as the four combinations show.
    const Case cases[] = {
        {"sv0001", DataStatus::Closed, DataStatus::Closed, 0},
        {"sv0002", DataStatus::Closed, DataStatus::InUse, 1},
        {"sv0003", DataStatus::InUse, DataStatus::Closed, 0},
        {"sv0004", DataStatus::InUse, DataStatus::InUse, 1},
    };
    for (const Case& c : cases) {
        const std::string folder = serverDataSet(share + "/" + c.folder, c.folder);
        DataSetState state = dm->stateFile().readFile(folder);
        state.status = c.status;
        state.shareStatus = c.shareStatus;
        dm->stateFile().writeFile(folder, state, DataSetStateFile::Section::DataSts);
        // Reading the state back makes a case fail here if the DataSts section did not keep the
        // shared status.
        ASSERT_EQ(dm->stateFile().readFile(folder).shareStatus, c.shareStatus);
    }
    ServerDataList list = serverList();
    ASSERT_TRUE(list.load(true, share, DataListSortKey::Folder, false));
    ASSERT_EQ(list.rows().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].folder);
        EXPECT_EQ(list.rows()[i].row.ENTTEXT, cases[i].folder);
        // The mark must match both in the loaded row and in the stored row.
        EXPECT_EQ(list.rows()[i].row.KYOYULOCK, cases[i].taken);
        EXPECT_EQ(queryInt(std::string("SELECT KYOYULOCK FROM SERVERDATALIST WHERE ENTTEXT='") +
                           cases[i].folder + "'"),
                  cases[i].taken);
    }
}

TEST_F(ServerDataListTest, TheStoredListIsReadInTheChosenOrderNamedRowsFirst) {
    // Only sv0001 is given fiscal year 2023, so FiscalYear descending puts A商店 before B商店.
    serverDataSet(share + "/sv0001", "B商店",
                  [](Transaction& tr) { tr.executeImmediate("UPDATE ACCDEF1 SET NENDO=2023"); });
    serverDataSet(share + "/sv0002", "A商店");
    fs::create_directories(share + "/sv0003");
    ServerDataList list = serverList();
    // The rescan stores the rows. Each case then rereads them with load(false, ...) and does not
    // rescan.
    ASSERT_TRUE(list.load(true, share, DataListSortKey::Folder, false));
    struct Case {
        DataListSortKey key;
        bool descending;
        std::vector<std::string> names;
    };
    // In every order the empty area stays last. Under Folder order, sv0001 (B商店) comes before
    // sv0002.
    const Case cases[] = {
        {DataListSortKey::Name, false, {"A商店", "B商店", "空き領域"}},
        {DataListSortKey::Name, true, {"B商店", "A商店", "空き領域"}},
        {DataListSortKey::Folder, false, {"B商店", "A商店", "空き領域"}},
        {DataListSortKey::FiscalYear, true, {"A商店", "B商店", "空き領域"}},
    };
    for (const Case& c : cases) {
        // Traces the case as key times ten, plus one when descending, so a failure names both the
        // key and the direction.
        SCOPED_TRACE(static_cast<int>(c.key) * 10 + (c.descending ? 1 : 0));
        ASSERT_TRUE(list.load(false, share, c.key, c.descending));
        EXPECT_EQ(names(list), c.names);
    }
}

TEST_F(ServerDataListTest, FetchAndStoreKeepTheServerEntryCurrent) {
    const std::string server = serverDataSet(share + "/sv0001", "山田");
    ServerDataList list = serverList();
    ASSERT_TRUE(list.load(true, share, DataListSortKey::Folder, false));
    ASSERT_EQ(list.rows().size(), 1u);
    EXPECT_EQ(list.rows()[0].row.KYOYULOCK, 0);
    // A data-list row at rec 5 pointing at the server folder as a network drive. This is the row
    // the shared transfers look up.
    addRows({{.rec = 5, .name = "山田", .pasName = server, .netDrive = 1}});

    DataList data = dataList();
    data.setConnectionKind(ConnectionKind::Local);
    Transfers transfers(*this, data);
    DataListEntry entry;
    // findSharedRow is given <temp>/DATA/0005 and must find the rec 5 row.
    ASSERT_TRUE(transfers->findSharedRow((temp / "DATA/0005").string(), entry));
    // A successful fetch marks the server entry taken out, which the reread list shows as
    // KYOYULOCK 1.
    ASSERT_EQ(transfers->fetchShared(entry, true), SharedFetchResult::Fetched)
        << testing::PrintToString(ui.texts());
    ASSERT_TRUE(list.load(false, share, DataListSortKey::Name, false));
    ASSERT_EQ(list.rows().size(), 1u);
    EXPECT_EQ(list.rows()[0].row.KYOYULOCK, 1);
    EXPECT_EQ(list.rows()[0].row.ENTTEXT, "山田");

    // Storing clears the mark again without adding a server row and without any message.
    ASSERT_TRUE(transfers->storeShared(entry, true)) << testing::PrintToString(ui.texts());
    ASSERT_TRUE(list.load(false, share, DataListSortKey::Name, false));
    EXPECT_EQ(list.rows()[0].row.KYOYULOCK, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SERVERDATALIST"), 1);
    EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.texts());
}

TEST_F(ServerDataListTest, NewFoldersAreNumberedAfterTheHighestOfTheShare) {
    ServerDataList list = serverList();
    // With nothing stored, numbering starts at sv0001.
    EXPECT_EQ(list.newFolderName(share, 1), "sv0001");
    for (const char* folder : {"/sv0001", "/sv0007", "/sv0003"}) {
        DataListRow row;
        row.PASNAME = share + folder;
        ASSERT_TRUE(list.updateServerDataListRecord(row, true));
    }
    // A folder whose name holds LIKE wildcards matches only itself.
    DataListRow wild;
    // X stands where the path checked below has an underscore.
    wild.PASNAME = (temp / "share/zaltoXzaimu/sv0099").string();
    ASSERT_TRUE(list.updateServerDataListRecord(wild, true));
    // The highest number stored for this share is 7, so the next is sv0008. The sv0099 row belongs
    // to another folder and is not counted.
    EXPECT_EQ(list.newFolderName(share, 1), "sv0008");
    // The second argument adds to the highest number: 7 plus 3 gives sv0010.
    EXPECT_EQ(list.newFolderName(share, 3), "sv0010");
    // The underscore is taken literally, so zalto_zaimu does not match zaltoXzaimu's sv0099 and
    // numbering starts at sv0001.
    EXPECT_EQ(list.newFolderName((temp / "share/zalto_zaimu").string(), 1), "sv0001");
    // Each of the four stored rows got its own REC.
    EXPECT_EQ(queryInt("SELECT COUNT(DISTINCT REC) FROM SERVERDATALIST"), 4);

    dm->connections().systemDatabase().detach();
    // With the system database detached the highest number cannot be read. The result falls back
    // to sv0001 whatever the second argument.
    EXPECT_EQ(list.newFolderName(share, 5), "sv0001");
}

TEST_F(ServerDataListTest, DatabaseFailuresAreReportedWithTheirTags) {
    dm->connections().systemDatabase().detach();
    ServerDataList list = serverList();
    EXPECT_FALSE(list.load(false, share, DataListSortKey::Name, false));
    DataListRow row;
    row.PASNAME = share + "/sv0001";
    // With false the failure surfaces as a DbError and adds no message. With true it returns false
    // and shows one, which is why three messages are counted.
    EXPECT_THROW(list.updateServerDataListRecord(row, false), DbError);
    EXPECT_FALSE(list.updateServerDataListRecord(row, true));
    row.GASSAN = MergeKind::Dispersed;
    // A dispersed row under a parent's folder goes to the child table, so its failure message
    // names the child list.
    row.PASNAME += "/01";
    EXPECT_FALSE(list.updateEntry(row, true));
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_NE(ui.messages[0].text.find("共有データリストの取得に失敗しました。"),
              std::string::npos);
    EXPECT_NE(ui.messages[1].text.find("共有データリストの更新に失敗しました。"),
              std::string::npos);
    EXPECT_NE(ui.messages[2].text.find("共有(子)データリストの更新に失敗しました。"),
              std::string::npos);
}

TEST_F(ServerDataListTest, TheLastSharedFolderIsKeptInTheOperatorsSettings) {
    dm->operatorSession().sysDef().shareDrive = share;
    dm->operatorSession().writeOperatorSettings();
    // Clearing the value in memory before rereading proves it comes back from the stored settings.
    dm->operatorSession().sysDef().shareDrive.clear();
    ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
    EXPECT_EQ(dm->operatorSession().sysDef().shareDrive, share);
}

} // namespace
} // namespace verda
