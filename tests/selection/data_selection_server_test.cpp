// The data selection in the client/server kind, on the run's Firebird server.
#include "db/attachment.h"
#include "db/statement.h"
#include "selection/data_selection_model.h"
#include "selection_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace verda::test {
namespace {

const ParameterLines kWizardLines = {"SyoriType=3", "JyokenSet=1",    "DataType=2",
                                     "CodeType=0",  "DataVerMajor=9", "FormStyle=2"};

class ServerSelectionTest : public SelectionFixture {
protected:
    ServerSelectionTest() : SelectionFixture(Kind::OnServer) {}

    std::vector<std::string> shownNames(const DataSelectionModel& model) {
        std::vector<std::string> out;
        for (const DataSelectionGridRow& row : model.GridRows()) {
            if (row.child < 0) {
                out.push_back(model.RowOf(row).ENTTEXT);
            }
        }
        return out;
    }

    std::string placeText(const std::string& sql) {
        std::string value = "<none>";
        run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
            Statement st(tr, sql);
            st.open();
            if (st.fetch()) {
                value = st.getText(st.columnName(0));
            }
            st.close();
        });
        return value;
    }
};

TEST_F(ServerSelectionTest, DataSelectionFromTwoDataPlaces) {
    addRows({{.rec = 1, .name = "本店データ"}});
    DataSelectionModel first(*dm, ui);
    first.SetParams(kWizardLines);
    first.Prepare();
    // The empty DATAPLACEMAN got its 100 rows; only row 0 is named.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM DATAPLACEMAN"), 100);
    EXPECT_EQ(queryInt("SELECT MIN(ORDERKBN) FROM DATAPLACEMAN WHERE REC=0"), 1);
    EXPECT_EQ(queryInt("SELECT ORDERKBN FROM DATAPLACEMAN WHERE REC=99"), 100);
    const std::string defaultName = systemFolder.size() > 40 ? "標準の場所" : systemFolder;
    EXPECT_EQ(placeText("SELECT NAME FROM DATAPLACEMAN WHERE REC=0"), defaultName);
    EXPECT_EQ(placeText("SELECT PATH FROM DATAPLACEMAN WHERE REC=0"), systemFolder);
    EXPECT_EQ(placeText("SELECT PATH FROM DATAPLACEMAN WHERE REC=5"), systemFolder + "05");
    EXPECT_EQ(first.places().Names(), std::vector<std::string>{defaultName});
    EXPECT_EQ(first.PlaceRec(), 0);
    EXPECT_EQ(shownNames(first), std::vector<std::string>{"本店データ"});

    // A second place, shown before the default one, with a data set of its own.
    const std::string branch = makeDataSet("place3/1");
    run(systemFolder + "/ztaccdef.fdb", [&](Transaction& tr) {
        tr.executeImmediate("UPDATE DATAPLACEMAN SET NAME='第二事務所',ORDERKBN=0 WHERE REC=3");
        Statement st(tr, "INSERT INTO DATALIST_EX(DATAPLACEREC,REC,GROUPID,ENTTEXT,SHOUGOU,"
                         "DATATYPE,CODETYPE,NENDO,VER_MAJOR,VER_MINOR1,VER_TEXT,PASNAME) "
                         "VALUES(3,1,:GROUPID,'支所データ','支所商店',2,1,1,9,1,'9.1',:PASNAME)");
        st.setInt("GROUPID", context.connectionSettings.groupNumber);
        st.setText("PASNAME", branch);
        st.execute();
    });
    DataSelectionModel second(*dm, ui);
    second.SetParams(kWizardLines);
    second.Prepare();
    EXPECT_EQ(second.places().Names(), (std::vector<std::string>{"第二事務所", defaultName}));
    // The remembered place is still the default one.
    EXPECT_EQ(second.PlaceIndex(), 1);
    EXPECT_EQ(shownNames(second), std::vector<std::string>{"本店データ"});
    ASSERT_TRUE(second.ChoosePlace(0));
    EXPECT_EQ(second.PlaceRec(), 3);
    EXPECT_EQ(shownNames(second), std::vector<std::string>{"支所データ"});
    EXPECT_FALSE(second.ChoosePlace(2));
    // The place is stored with the operator's settings when the dialog closes.
    second.Close();
    EXPECT_EQ(queryInt("SELECT DATAPLACEREC FROM SYSDEF WHERE OPCODE=10001"), 3);

    ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
    DataSelectionModel third(*dm, ui);
    third.SetParams(kWizardLines);
    third.Prepare();
    EXPECT_EQ(third.PlaceRec(), 3);
    EXPECT_EQ(shownNames(third), std::vector<std::string>{"支所データ"});

    // A remembered place that is no longer named falls back to the default place.
    run(systemFolder + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("UPDATE DATAPLACEMAN SET NAME='' WHERE REC=3");
    });
    DataSelectionModel fourth(*dm, ui);
    fourth.SetParams(kWizardLines);
    fourth.Prepare();
    EXPECT_EQ(fourth.PlaceRec(), 0);
    EXPECT_EQ(shownNames(fourth), std::vector<std::string>{"本店データ"});
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();
}

TEST_F(ServerSelectionTest, CheckDataFolderAsksTheServer) {
    addRows({{.rec = 2, .name = "共用"}, {.rec = 3, .name = "壊れ"}, {.rec = 4, .name = "子"}});
    const std::string shared = makeDataSet("2");
    const std::string damaged = makeDataSet("3");
    const std::string member = makeDataSet("4/1");
    addRows({{.rec = 4, .name = "支店", .pasName = member, .rowNo = 1}});
    run(systemFolder + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=3");
        tr.executeImmediate("UPDATE CHILD_DATALIST SET DATA_STATUS=1 WHERE REC=4");
    });
    const std::string missing = (temp / "DATA/9").string();
    std::filesystem::create_directories(missing);
    DataSelectionModel model(*dm, ui);
    model.SetParams(kWizardLines);

    // Several operators share data sets in the client/server kinds: another
    // session holding the database open does not refuse it.
    Attachment other;
    other.attach(databaseOf(shared + "/ztacc.fdb"), params());
    EXPECT_EQ(model.CheckDataFolder(shared), 1);
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().front();
    other.detach();

    // A data set the data list marks damaged is refused as in standalone
    // operation, a member's row as well; the row is shown red, no box.
    for (const std::string& folder : {damaged, member}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(model.CheckDataState(folder, true), kDataStatusDamaged);
        EXPECT_EQ(model.CheckDataFolder(folder), -1);
        EXPECT_TRUE(ui.messages.empty());
    }

    // The server says whether the database file is there.
    EXPECT_EQ(model.CheckDataFolder(missing), -1);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"このフォルダには財務データがありません。\r"});
}

} // namespace
} // namespace verda::test
