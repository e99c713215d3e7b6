/*
 * Tests SharedDataSelection, the model for picking a data set on a shared folder, together with
 * SharedFoldersOfMounts, which picks shared folders out of a mount table. Each fixture test makes
 * data sets under <temp>/share/zaltozaimu and remembers that folder as the operator's share drive.
 * It then builds a selection over the fixture's services and prepares it with an empty mount
 * table, so only the remembered folder is offered. The tests check the grid rows and cell texts,
 * which rows can be chosen and the message each refusal shows, and how details clear the server
 * copy's state. They also check how a path the databases cannot store is refused, and how the
 * shared list's search condition and sort are read and kept.
 */
#include "data/data_module.h"
#include "data/data_set_state_file.h"
#include "datalist/search_condition_table.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "platform/ini_file.h"
#include "selection/shared_data_selection.h"
#include "selection_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace verda {
namespace {

namespace fs = std::filesystem;

/// A folder standing for a mounted share with its "zaltozaimu", remembered
/// as the shared folder chosen last.
class SharedDataSelectionTest : public test::SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        context.connectionSettings.systemFolder = (temp / "DATA").string();
        share = (temp / "share/zaltozaimu").string();
        fs::create_directories(share);
        // Set in memory only. The selection reads it from the operator session, which the later
        // clearing relies on.
        dm->operatorSession().sysDef().shareDrive = share;
    }

    /// A data set in a folder of the share, named (and coded) in its state
    /// file.
    std::string serverDataSet(const std::string& folder, const std::string& name,
                              const std::string& code = "") {
        const std::string made = makeDataSet("made");
        fs::create_directories(fs::path(folder).parent_path());
        fs::rename(made, folder);
        DataSetStateFile& info = dm->stateFile();
        DataSetState state = dataSets->readState(folder);
        state.dataListName = name;
        // An empty code keeps the code the data set was made with.
        if (!code.empty()) {
            state.code = code;
        }
        info.writeFile(folder, state, DataSetStateFile::Section::DataInfo);
        return folder;
    }

    /// The names of the grid's rows, top to bottom.
    static std::vector<std::string> names(const SharedDataSelection& sel) {
        std::vector<std::string> out;
        for (const SharedGridRow& r : sel.gridRows()) {
            // Column 0 holds the data name.
            out.push_back(sel.cellText(r, 0));
        }
        return out;
    }

    void setStatus(const std::string& folder, int status, int shareStatus) {
        // Writes both statuses straight into the folder's ztacc.ini. This lets a test change a
        // folder after the selection has read it.
        IniFile ini(folder + "/ztacc.ini");
        ini.writeInteger("DATASTS", "STATUS", status);
        ini.writeInteger("DATASTS", "SHARE_STATUS", shareStatus);
        ini.flush();
    }

    /// The grid row of a name (members "%.2d name").
    SharedGridRow rowNamed(const SharedDataSelection& sel, const std::string& name) {
        for (const SharedGridRow& r : sel.gridRows()) {
            if (sel.cellText(r, 0) == name) {
                return r;
            }
        }
        // A missing name fails the test but still returns an empty row, so the caller goes on.
        ADD_FAILURE() << name;
        return {};
    }

    std::string share;
};

TEST(SharedFoldersOfMountsTest, OnlyNetworkMountsHoldingTheSharedFolder) {
    // A directory of its own per process, so parallel runs do not clash.
    const fs::path base = fs::temp_directory_path() / ("verda-mounts-" + std::to_string(getpid()));
    fs::remove_all(base);
    for (const char* f :
         {"office/zaltozaimu", "my share/zaltozaimu", "plain", "local/zaltozaimu"}) {
        fs::create_directories(base / f);
    }
    const std::string b = base.string();
    // Only lines whose mount type is a network one (cifs, nfs4) and whose mount point holds a
    // zaltozaimu folder count. plain has no such folder, local is ext4, and the garbage line is
    // skipped. The \040 escape in a mount table stands for the space in "my share".
    const std::string table = "36 25 0:32 / " + b + "/office rw - cifs //nas/office rw\n" +
                              "37 25 0:33 / " + b + "/my\\040share rw - nfs4 nas:/export rw\n" +
                              "38 25 0:34 / " + b + "/plain rw - cifs //nas/plain rw\n" +
                              "39 25 8:1 / " + b + "/local rw - ext4 /dev/sda1 rw\n" +
                              "garbage line\n";
    EXPECT_EQ(SharedFoldersOfMounts(table),
              (std::vector<std::string>{b + "/office/zaltozaimu", b + "/my share/zaltozaimu"}));
    fs::remove_all(base);
}

TEST_F(SharedDataSelectionTest, TheRememberedFolderIsShownWithItsFolders) {
    serverDataSet(share + "/sv0001", "山田");
    fs::create_directories(share + "/sv0002");
    SharedDataSelection sel(services(), ui);
    // An empty mount table leaves the remembered share as the only shared folder.
    sel.prepareWithMounts("");
    EXPECT_EQ(sel.sharedFolders(), std::vector<std::string>{share});
    EXPECT_EQ(sel.sharedFolder(), share);
    ASSERT_EQ(sel.gridRows().size(), 2u);
    const SharedGridRow yamada = rowNamed(sel, "山田");
    EXPECT_EQ(sel.cellText(yamada, 4), share + "/sv0001");
    // A row that can be chosen gets the caption with "選択". With no row, as at the end of
    // ChoiceRules, the caption is just "F12:".
    EXPECT_EQ(sel.chooseCaption(&yamada), "F12:選択");
    EXPECT_EQ(sel.cellText(rowNamed(sel, "空き領域"), 3), "～");

    // A folder made on the share later shows after "更新".
    fs::create_directories(share + "/sv0003");
    // load(true) rescans the share, so the new sv0003 appears.
    ASSERT_TRUE(sel.load(true));
    EXPECT_EQ(sel.gridRows().size(), 3u);

    // No remembered folder and no mount: nothing to show.
    dm->operatorSession().sysDef().shareDrive.clear();
    SharedDataSelection none(services(), ui);
    // With no remembered folder and no mount, nothing is listed and no message is shown.
    none.prepareWithMounts("");
    EXPECT_TRUE(none.sharedFolders().empty());
    EXPECT_TRUE(none.gridRows().empty());
    EXPECT_TRUE(ui.texts().empty()) << testing::PrintToString(ui.texts());
}

TEST_F(SharedDataSelectionTest, ChoiceRules) {
    serverDataSet(share + "/sv0001", "山田");
    serverDataSet(share + "/sv0002", "高橋（合算）");
    serverDataSet(share + "/sv0002/01", "本店");
    serverDataSet(share + "/sv0003", "佐藤");
    fs::create_directories(share + "/sv0004");
    serverDataSet(share + "/sv0005", "鈴木");
    // The circled digit in this folder's name is the character the refusal below names.
    serverDataSet(share + "/sv0006 ①", "伊藤");
    SharedDataSelection sel(services(), ui);
    sel.prepareWithMounts("");
    // After the list was read: a member damaged, an area being filled, a
    // data set's folder gone.
    setStatus(share + "/sv0002/01", DataStatusCode(DataStatus::Damaged), 1);
    // The filling mark is set only on the loaded row, through rowOf, so choose must read it from
    // the row rather than from the share.
    sel.rowOf(rowNamed(sel, "空き領域")).KYOYULOCK = 1;
    fs::remove_all(share + "/sv0005");

    struct Case {
        const char* row;
        bool chosen;
        const char* message; // start of the message; nullptr: none
    };
    // A member row such as "01 本店" is refused without a message. A damaged member makes its parent
    // refuse with one.
    const Case cases[] = {
        {"山田", true, nullptr},
        {"01 本店", false, nullptr},
        {"高橋（合算）", false, "共有サーバー上のデータが破損しているため"},
        {"空き領域", false,
         "この領域は、現在データが作成されている可能性があるため選択できません。"},
        {"鈴木", false, "共有サーバーが起動していない、接続が切断されている または"},
        // Its folder's name could not go into the data list.
        {"伊藤", false,
         "データフォルダのパスに、財務システムのデータベースにそのまま保存できない文字「①」"
         "（U+2460）が含まれているため、このフォルダは使用できません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ui.messages.clear();
        // Messages are cleared per case, so each refusal is matched against exactly one text.
        const std::optional<SharedDataChoice> choice = sel.choose(rowNamed(sel, c.row));
        EXPECT_EQ(choice.has_value(), c.chosen);
        if (c.message == nullptr) {
            EXPECT_TRUE(ui.texts().empty()) << testing::PrintToString(ui.texts());
        } else {
            ASSERT_EQ(ui.texts().size(), 1u);
            EXPECT_EQ(ui.texts()[0].rfind(c.message, 0), 0u) << ui.texts()[0];
        }
    }
    // A successful choice carries the share, the data set's folder on it and its list name.
    const std::optional<SharedDataChoice> yamada = sel.choose(rowNamed(sel, "山田"));
    ASSERT_TRUE(yamada);
    EXPECT_EQ(yamada->sharedFolder, share);
    EXPECT_EQ(yamada->serverFolder, share + "/sv0001");
    EXPECT_EQ(yamada->name, "山田");
    // The damaged member's state box names its folder.
    ui.messages.clear();
    sel.choose(rowNamed(sel, "高橋（合算）"));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The damaged member's refusal carries its own caption and names the member's folder, not the
    // parent's.
    EXPECT_EQ(ui.messages[0].caption, "選択データの状態");
    EXPECT_NE(ui.messages[0].text.find(share + "/sv0002/01"), std::string::npos);
    EXPECT_EQ(sel.chooseCaption(nullptr), "F12:");
}

TEST_F(SharedDataSelectionTest, DetailsClearTheServerCopysStateAndTheListKeepsIt) {
    const std::string server = serverDataSet(share + "/sv0001", "山田");
    setStatus(server, DataStatusCode(DataStatus::InUse), 1);
    SharedDataSelection sel(services(), ui);
    sel.prepareWithMounts("");
    const SharedGridRow row = rowNamed(sel, "山田");
    // For a server data set whose status was written as InUse, the details open read-only on the
    // server folder.
    const DataDetailsInput input = sel.detailsInput(row);
    EXPECT_EQ(input.mode, 1);
    EXPECT_TRUE(input.readOnly);
    EXPECT_EQ(input.folder, server);

    // DATALOCK is set only on the loaded row, to show that applyDetails clears it.
    sel.rowOf(row).DATALOCK = 1;
    DataDetailsOutput out;
    out.clearState = true;
    // clearState rewrites STATUS in the server folder's ztacc.ini and clears the row's lock. A
    // reread of the stored list keeps the lock cleared.
    sel.applyDetails(row, out);
    EXPECT_EQ(IniFile(server + "/ztacc.ini").readInteger("DATASTS", "STATUS", -1), 1);
    EXPECT_EQ(sel.rowOf(row).DATALOCK, 0);
    ASSERT_TRUE(sel.load(false));
    EXPECT_EQ(sel.rowOf(rowNamed(sel, "山田")).DATALOCK, 0);
}

// A shared folder whose path the databases cannot hold (the shared server
// list and the data list would keep it) is refused with the folder and the
// character named: no rows are shown or written.
TEST_F(SharedDataSelectionTest, ASharedFolderTheDatabasesCannotHoldIsRefused) {
    // "髙" is the character the refusal names, with its code point U+9AD9.
    const std::string beyond = (temp / "髙橋 share/zaltozaimu").string();
    serverDataSet(beyond + "/sv0001", "山田");
    dm->operatorSession().sysDef().shareDrive = beyond;
    SharedDataSelection sel(services(), ui);
    sel.prepareWithMounts("");
    EXPECT_EQ(sel.sharedFolder(), beyond);
    // The share is refused before any row is read, so the grid is empty and SERVERDATALIST stays
    // empty.
    EXPECT_TRUE(sel.gridRows().empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].text.rfind("共有フォルダのパスに、財務システムのデータベースにそのまま"
                                        "保存できない文字「髙」（U+9AD9）",
                                        0),
              0u)
        << ui.messages[0].text;
    // The message names the folder on its own line after 【共有フォルダ】, with \r as the line break.
    EXPECT_NE(ui.messages[0].text.find("【共有フォルダ】\r　" + beyond + "\r"), std::string::npos);
    // Later loads keep refusing the same share.
    EXPECT_FALSE(sel.load(true));
    Transaction& tr = dm->connections().systemTransaction();
    tr.start();
    Statement st(tr, "SELECT COUNT(*) AS N FROM SERVERDATALIST");
    st.execute();
    EXPECT_EQ(st.getInt("N"), 0);
    st.close();
    tr.commit();
}

// The shared list has its own search condition (list type 1) beside the data
// selection's (list type 0): created when missing, applied only when made
// permanent, its sort always applied.
TEST_F(SharedDataSelectionTest, TheOperatorsConditionOfTheSharedListFiltersAndSorts) {
    serverDataSet(share + "/sv0001", "山田", "B1");
    serverDataSet(share + "/sv0002", "佐藤", "A2");
    serverDataSet(share + "/sv0003", "青木", "A1");
    fs::create_directories(share + "/sv0004");
    // Prefix of the count query: list type 1 is the shared list and 0 the data selection.
    const std::string kinds = "SELECT COUNT(*) FROM KENSAKUJYOKEN WHERE LISTTYPE=";

    struct Case {
        const char* what;
        bool stored; // false: no record yet
        std::int32_t use;
        const char* code;
        std::int32_t sortColumn; // grid numbering: 1 code
        std::int32_t sortType;
        std::vector<std::string> shown;
    };
    // A permanent condition with code prefix "a" keeps only A1 and A2, so the match ignores case,
    // and it drops the empty area. A condition that is not permanent filters nothing, yet its
    // code-descending sort still applies.
    const Case cases[] = {
        {"no record: created, folder order",
         false,
         0,
         "",
         0,
         0,
         {"山田", "佐藤", "青木", "空き領域"}},
        {"permanent code prefix, code ascending", true, 1, "a", 1, 0, {"青木", "佐藤"}},
        {"condition not permanent, code descending",
         true,
         0,
         "a",
         1,
         1,
         {"山田", "佐藤", "青木", "空き領域"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no stored conditions.
        run(systemFolder + "/ztaccdef.fdb",
            [](Transaction& tr) { Statement(tr, "DELETE FROM KENSAKUJYOKEN").execute(); });
        if (c.stored) {
            SearchConditionTable table = conditionTable(SharedDataSelection::kListType);
            SearchCondition rec = table.clearRecord();
            // selectRecord must succeed on the cleared record before updateRecord can store the
            // case's values.
            ASSERT_TRUE(table.selectRecord(rec));
            rec.JYOKENUSE = c.use;
            rec.DATACODE = c.code;
            rec.SORTCOL = c.sortColumn;
            rec.SORTTYPE = c.sortType;
            ASSERT_TRUE(table.updateRecord(rec));
        }
        SharedDataSelection sel(services(), ui);
        sel.prepareWithMounts("");
        // Preparing leaves exactly one type 1 record and never creates a type 0 one.
        EXPECT_EQ(queryInt(kinds + "1"), 1);
        EXPECT_EQ(queryInt(kinds + "0"), 0);
        EXPECT_EQ(names(sel), c.shown);
        EXPECT_EQ(sel.savedCondition().DATACODE, c.code);
        EXPECT_EQ(sel.sortColumn(), c.sortColumn);
        EXPECT_EQ(sel.descending(), c.sortType != 0);
    }
    EXPECT_TRUE(ui.texts().empty()) << testing::PrintToString(ui.texts());
}

// A header click sorts the list (again: the other direction) and marks the
// header; the sort is the operator's next time, the data selection's own
// sort (list type 0) stays.
TEST_F(SharedDataSelectionTest, AHeaderClickSortsAndClosingKeepsTheSort) {
    serverDataSet(share + "/sv0001", "山田", "B1");
    serverDataSet(share + "/sv0002", "佐藤", "A2");
    serverDataSet(share + "/sv0003", "青木", "C3");
    // Gives the data selection (list type 0) a stored sort, which the shared list's clicks and
    // close must leave alone.
    SearchConditionTable dataSelection = conditionTable(0);
    SearchCondition own = dataSelection.clearRecord();
    ASSERT_TRUE(dataSelection.selectRecord(own));
    own.SORTCOL = 2;
    ASSERT_TRUE(dataSelection.updateRecordSortField(own));

    SharedDataSelection sel(services(), ui);
    sel.prepareWithMounts("");
    EXPECT_EQ(sel.headerText(4), "フォルダ");
    // A click on column 5 is refused and changes nothing.
    EXPECT_FALSE(sel.headerClick(5));
    // The first click on the code column sorts ascending and marks it ▲. A second click reverses
    // it to ▼. Only the clicked header carries a mark.
    ASSERT_TRUE(sel.headerClick(1));
    EXPECT_EQ(names(sel), (std::vector<std::string>{"佐藤", "山田", "青木"}));
    EXPECT_EQ(sel.headerText(1), "コード▲");
    ASSERT_TRUE(sel.headerClick(1));
    EXPECT_EQ(names(sel), (std::vector<std::string>{"青木", "山田", "佐藤"}));
    EXPECT_EQ(sel.headerText(1), "コード▼");
    EXPECT_EQ(sel.headerText(0), "データ名称");
    // close stores the shared list's sort in its type 1 record, with SORTTYPE 1 for the descending
    // direction.
    sel.close();
    EXPECT_EQ(queryInt("SELECT SORTCOL FROM KENSAKUJYOKEN WHERE LISTTYPE=1"), 6);
    EXPECT_EQ(queryInt("SELECT SORTTYPE FROM KENSAKUJYOKEN WHERE LISTTYPE=1"), 1);
    EXPECT_EQ(queryInt("SELECT SORTCOL FROM KENSAKUJYOKEN WHERE LISTTYPE=0"), 1);

    SharedDataSelection next(services(), ui);
    next.prepareWithMounts("");
    // A new selection reads that sort back. A click on another column starts that column ascending
    // and takes the mark off the code header.
    EXPECT_EQ(names(next), (std::vector<std::string>{"青木", "山田", "佐藤"}));
    ASSERT_TRUE(next.headerClick(0));
    EXPECT_EQ(next.headerText(0), "データ名称▲");
    EXPECT_EQ(next.headerText(1), "コード");
}

TEST_F(SharedDataSelectionTest, TheMountMessageNamesTheMountPoint) {
    SharedDataSelection sel(services(), ui);
    // With a share drive remembered, the message names the folder above zaltozaimu as the mount
    // point. With none, it falls back to naming SMB and NFS.
    EXPECT_NE(sel.mountMessage().find("「" + (temp / "share").string() + "」にマウント"),
              std::string::npos)
        << sel.mountMessage();
    dm->operatorSession().sysDef().shareDrive.clear();
    EXPECT_NE(sel.mountMessage().find("SMB または NFS"), std::string::npos);
}

} // namespace
} // namespace verda
