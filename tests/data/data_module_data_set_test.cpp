/*
 * Tests reading a data set's settings and variables, operator rights, operator settings, eras and
 * system variables. It also covers database checks, state files, backup and restore, all against
 * databases that AccountingFixture creates. open() records the folder in the context and connects
 * without the state-file flag that other tests pass as true. Failure tests check the start of the
 * single message shown and the operation's tag in the error logs.
 */
#include "accounting_fixture.h"
#include "data/data_set_error.h"
#include "data/data_set_state_file.h"
#include "data/system_variables.h"

#include <functional>
#include <gtest/gtest.h>

namespace verda {
namespace {

class DataModuleDataSetTest : public test::AccountingFixture {
protected:
    bool open(const std::string& folder) {
        context.currentDataSet.dataFolder = folder;
        return dataSets->connect("", folder, false);
    }
};

TEST_F(DataModuleDataSetTest, BasicSettingsOfAnIndividual) {
    const std::string folder = makeDataSet("12", [](Transaction& tr) {
        // SDAI_HASUU1 is 1 from makeDataSet, giving HalfAwayFromZero, and SDAI_HASUU2 2 gives
        // RoundUp. ADD1 has no field of its own and lands in otherColumns.
        tr.executeImmediate("UPDATE ACCDEF1 SET ENTTEXT='山田', CODETYPE=4, KAISINO=1, "
                            "SDAI_HASUU2=2, BUMON=1, OLD_TAX_RATE1=0.0500, NEW_TAX_RATE1=8.5000, "
                            "SERIAL='X9', ADD1='東京都'");
        // The version fields below come out as 9.3.1 from this REC 2 row, not 9.1.0 from the REC 1
        // row.
        tr.executeImmediate("INSERT INTO ACCVERSION (REC,MAJOR,MINOR1,MINOR2) VALUES (2,9,3,1)");
        // The row with an empty department code is not counted: three BUMONMST rows give
        // departmentCount 2.
        tr.executeImmediate("INSERT INTO BUMONMST (BCODE,BNAME) VALUES ('','')");
        tr.executeImmediate("INSERT INTO BUMONMST (BCODE,BNAME) VALUES ('01','営業')");
        tr.executeImmediate("INSERT INTO BUMONMST (BCODE,BNAME) VALUES ('02','製造')");
        tr.executeImmediate(
            "INSERT INTO KAMOKUMST (KCODE,USERCODE,KNAME) VALUES ('100','1000','現金')");
        // ACCDEF2 names the system account. KAMOKUMST supplies its user code through the shared
        // KCODE 100.
        tr.executeImmediate("INSERT INTO ACCDEF2 (KNAME,KCODE) VALUES ('現金','100')");
        tr.executeImmediate("INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) "
                            "VALUES ('基本設定','個別原価別名','文字','工事原価')");
    });
    ASSERT_TRUE(open(folder));
    ASSERT_TRUE(dm->settingsReader().readDataSetSettings());
    const DataSetSettings& a = context.currentDataSet.settings;
    EXPECT_EQ(a.dataListName, "山田");
    EXPECT_EQ(a.dataType, DataType::Individual);
    EXPECT_EQ(a.dataTypeName, "個人");
    EXPECT_EQ(a.statementForm, StatementForm::Agriculture);
    EXPECT_EQ(a.codeTypeName, "農業");
    EXPECT_EQ(a.tradeName, "山田商店");
    EXPECT_EQ(a.fiscalYear, 2024);
    EXPECT_EQ(a.periodStart, Date::ymd(2024, 1, 1));
    EXPECT_EQ(a.periodEnd, Date::ymd(2024, 12, 31));
    EXPECT_EQ(a.closingDay, 99);
    EXPECT_EQ(a.depreciationRounding, RoundingMode::HalfAwayFromZero);
    EXPECT_TRUE(a.depreciationRoundingCodeKnown);
    EXPECT_EQ(a.residualRounding, RoundingMode::RoundUp);
    EXPECT_EQ(a.expenseRounding, RoundingMode::Truncate);
    EXPECT_EQ(a.periodStartSlot, 1);
    EXPECT_EQ(a.periodEndSlot, 12);
    // The row keeps the stored codes.
    EXPECT_EQ(a.row.DATATYPE, 2);
    EXPECT_EQ(a.row.CODETYPE, 4);
    EXPECT_EQ(a.row.SIME, 99);
    EXPECT_EQ(a.row.SDAI_HASUU1, 1);
    EXPECT_EQ(a.row.SDAI_HASUU2, 2);
    // Tax rates are held as integers: 0.0500 becomes 0.
    EXPECT_EQ(a.row.OLD_TAX_RATE[0], 0);
    EXPECT_EQ(a.row.NEW_TAX_RATE[0], 9); // 8.5 rounds half away from zero
    EXPECT_EQ(a.row.SERIAL, "X9");
    EXPECT_EQ(a.row.otherColumns.at("ADD1"), "東京都");
    EXPECT_EQ(a.departmentCount, 2);
    EXPECT_EQ(a.versionMajor, 9);
    EXPECT_EQ(a.versionMinor1, 3);
    EXPECT_EQ(a.versionMinor2, 1);
    ASSERT_EQ(a.systemAccounts.count("現金"), 1u);
    EXPECT_EQ(a.systemAccounts.at("現金").kcode, "100");
    EXPECT_EQ(a.systemAccounts.at("現金").userCode, "1000");
    EXPECT_EQ(a.systemAccounts.count("事業主貸"), 0u);
    EXPECT_EQ(a.jobCostingName, "工事原価");
    EXPECT_EQ(a.mergeKind, 0);
    // Reading the settings leaves no transaction open on the data set.
    EXPECT_FALSE(dm->connections().dataSetTransaction().active());
    EXPECT_TRUE(ui.messages.empty());
}

// The stored codes become the typed facts where the row is read: every code
// but 0 and 2 rounds half away from zero, and only 0, 1 and 2 are named.
TEST_F(DataModuleDataSetTest, StoredCodesBecomeTypedFacts) {
    struct Case {
        std::int32_t stored;
        std::int32_t codeType;
        RoundingMode mode;
        bool known;
        StatementForm form;
    };
    // CODETYPE 2 gives RealEstate and 4 gives Agriculture, while 1 and 3 give General. Stored
    // codes 3 and -1 round half away from zero but are flagged as unknown.
    const Case cases[] = {
        {0, 1, RoundingMode::Truncate, true, StatementForm::General},
        {1, 2, RoundingMode::HalfAwayFromZero, true, StatementForm::RealEstate},
        {2, 3, RoundingMode::RoundUp, true, StatementForm::General},
        {3, 4, RoundingMode::HalfAwayFromZero, false, StatementForm::Agriculture},
        {-1, 1, RoundingMode::HalfAwayFromZero, false, StatementForm::General},
    };
    // Each case gets its own folder, numbered from 30 up.
    int rec = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string folder = makeDataSet(std::to_string(rec++), [&](Transaction& tr) {
            tr.executeImmediate("UPDATE ACCDEF1 SET SDAI_HASUU1=" + std::to_string(c.stored) +
                                ", SDAI_HASUU2=" + std::to_string(c.stored) +
                                ", SDAI_HASUU3=" + std::to_string(c.stored) +
                                ", CODETYPE=" + std::to_string(c.codeType));
        });
        ASSERT_TRUE(open(folder));
        ASSERT_TRUE(dm->settingsReader().readDataSetSettings());
        const DataSetSettings& a = context.currentDataSet.settings;
        EXPECT_EQ(a.depreciationRounding, c.mode);
        EXPECT_EQ(a.depreciationRoundingCodeKnown, c.known);
        EXPECT_EQ(a.residualRounding, c.mode);
        EXPECT_EQ(a.expenseRounding, c.mode);
        EXPECT_EQ(a.statementForm, c.form);
        EXPECT_EQ(a.row.SDAI_HASUU1, c.stored);
        // Closing lets the next case open its own folder.
        dataSets->disconnect(folder, false);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DataModuleDataSetTest, OpeningAddsMissingVariablesWithTheirDefaults) {
    const std::string folder = makeDataSet("12");
    EXPECT_EQ(accReg(folder, "基本設定", "合算データ区分"), "<none>");
    ASSERT_TRUE(open(folder));
    ASSERT_TRUE(dm->settingsReader().readDataSetSettings());
    dataSets->disconnect(folder, false);
    // After the read, each variable that was missing is stored with its type word and default, and
    // can be seen once the data set is closed.
    EXPECT_EQ(accReg(folder, "基本設定", "合算データ区分"), "整数:0");
    EXPECT_EQ(accReg(folder, "基本設定", "個別原価別名"), "文字:個別原価");
    EXPECT_EQ(accReg(folder, "減価償却設定", "250%定率法で償却する経過措置"), "整数:0");
    EXPECT_EQ(accReg(folder, "通信設定", "クラウド区分"), "整数:0");

    // A stored value is read, not replaced.
    const std::string merged = makeDataSet("13", [](Transaction& tr) {
        tr.executeImmediate("INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) "
                            "VALUES ('基本設定','合算データ区分','整数','1')");
    });
    ASSERT_TRUE(open(merged));
    ASSERT_TRUE(dm->settingsReader().readDataSetSettings());
    EXPECT_EQ(context.currentDataSet.settings.mergeKind, 1);
}

// One reader runs its two statements again for every variable: each read
// takes its own parameters, whether the one before found its row or inserted it.
TEST_F(DataModuleDataSetTest, OneReaderReadsAndInsertsVariablesInTurn) {
    const std::string folder = makeDataSet("14", [](Transaction& tr) {
        tr.executeImmediate("INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) "
                            "VALUES ('基本設定','格納済み','文字','あり')");
        tr.executeImmediate("INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) "
                            "VALUES ('通信設定','格納済み','整数','7')");
    });
    ASSERT_TRUE(open(folder));
    struct Read {
        const char* group;
        const char* code;
        const char* typeWord;
        const char* defaultValue;
        const char* text;
    };
    // The first read of 欠け1 inserts 3; the later read with default 5 finds 3. For 格納済み the stored
    // text is returned even though another type word is asked. Changing the group gives a separate
    // variable.
    const Read reads[] = {
        {"基本設定", "欠け1", "整数", "3", "3"},
        {"基本設定", "格納済み", "整数", "0", "あり"},
        {"基本設定", "欠け2", "文字", "既定", "既定"},
        {"通信設定", "格納済み", "文字", "", "7"},
        {"基本設定", "欠け1", "整数", "5", "3"},
        {"通信設定", "欠け1", "金額", "0", "0"},
    };
    // The reader works inside the data set transaction the test starts and commits itself; its
    // inserts are checked after that commit.
    Transaction& tr = dm->connections().dataSetTransaction();
    tr.start();
    {
        DataSetVariableReader variables = dm->variables().dataSetVariableReader();
        for (const Read& r : reads) {
            SCOPED_TRACE(std::string(r.group) + r.code);
            EXPECT_EQ(variables.read(r.group, r.code, r.typeWord, r.defaultValue), r.text);
        }
        // An unknown type word throws DataSetError, and accReg below finds no row for it.
        EXPECT_THROW(variables.read("基本設定", "欠け3", "数値", "0"), DataSetError);
    }
    tr.commit();
    dataSets->disconnect(folder, false);
    EXPECT_EQ(accReg(folder, "基本設定", "欠け1"), "整数:3");
    EXPECT_EQ(accReg(folder, "基本設定", "欠け2"), "文字:既定");
    EXPECT_EQ(accReg(folder, "通信設定", "欠け1"), "金額:0");
    EXPECT_EQ(accReg(folder, "基本設定", "格納済み"), "文字:あり");
    EXPECT_EQ(accReg(folder, "基本設定", "欠け3"), "<none>");
}

TEST_F(DataModuleDataSetTest, BasicSettingsFailures) {
    const std::string dataTypeText =
        "このプログラムでは、該当のデータタイプを処理することが出来ません。";
    struct Case {
        const char* name;
        const char* change;
        std::string detail;
    };
    // Each case breaks one rule of the ACCDEF1 row, and the detail names the rejected value where
    // there is one.
    const Case cases[] = {
        {"no row", "DELETE FROM ACCDEF1", "基本設定(ACCDEF1)のレコードが見つかりませんでした。"},
        {"code type 5", "UPDATE ACCDEF1 SET CODETYPE=5",
         "このプログラムでは、該当のコードタイプを処理することが出来ません。(CodeType=5)"},
        {"data type 4", "UPDATE ACCDEF1 SET DATATYPE=4", dataTypeText + "(DataType=4)"},
    };
    int rec = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = makeDataSet(
            std::to_string(rec++), [&](Transaction& tr) { tr.executeImmediate(c.change); });
        ui.messages.clear();
        // Settings are cleared first, so the empty trade name below shows that the failed read
        // filled nothing in.
        context.currentDataSet.settings = {};
        ASSERT_TRUE(open(folder));
        EXPECT_FALSE(dm->settingsReader().readDataSetSettings());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(ui.messages[0].text,
                  "基本情報の取得に失敗しました。\r\r\r[詳細情報]\r" + c.detail);
        EXPECT_EQ(context.currentDataSet.settings.tradeName, "");
        EXPECT_FALSE(dm->connections().dataSetTransaction().active());
    }

    // A database failure goes to the error logs under the operation's tag.
    dataSets->disconnect("", false);
    ui.messages.clear();
    // With no data set connected the read fails at the database, and the detail starts with the
    // driver's error code line.
    EXPECT_FALSE(dm->settingsReader().readDataSetSettings());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind(
                  "基本情報の取得に失敗しました。\r\r\r[詳細情報]\rIBXエラーコード:", 0),
              0u);
    EXPECT_NE(logText("ErrFbAccess.txt").find("Error=TDM.fnGetAccInfo ["), std::string::npos);
}

TEST_F(DataModuleDataSetTest, DataVersion) {
    const std::string folder = makeDataSet("12");
    ASSERT_TRUE(open(folder));
    dm->connections().dataSetTransaction().start(); // an open transaction is committed first
    EXPECT_EQ(dm->settingsReader().readDataVersion(), "9.1.0");
    EXPECT_FALSE(dm->connections().dataSetTransaction().active());

    const std::string noRow = makeDataSet(
        "13", [](Transaction& tr) { tr.executeImmediate("UPDATE ACCVERSION SET REC=2"); });
    ASSERT_TRUE(open(noRow));
    EXPECT_EQ(dm->settingsReader().readDataVersion(), "0.0.0");
    EXPECT_TRUE(ui.messages.empty());

    dataSets->disconnect("", false);
    // Without a connection it also returns 0.0.0, but shows an error and logs it.
    EXPECT_EQ(dm->settingsReader().readDataVersion(), "0.0.0");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind(
                  "データベースのバージョンの取得に失敗しました。\r\r[詳細情報]", 0),
              0u);
    EXPECT_NE(logText("ErrFbAccess.txt").find("Error=TDM.fnGetDataBaseVer ["), std::string::npos);
}

TEST_F(DataModuleDataSetTest, DataListPositionOfLocalFolders) {
    struct Row {
        const char* folder;
        DataListPosition expected;
    };
    // The number after a DATA or cb_data component, in any case, gives the first value, and a
    // number after that gives the second. A non-numeric part gives 0, DATAS does not count, and
    // /DATA/1/DATA/2 gives {1, 0}.
    const Row rows[] = {
        {"/X/data/12", {12, 0}},    {"/X/DATA/12/3", {12, 3}},
        {"/X/DATA/12/3/", {12, 3}}, {"C:\\X\\data\\12", {12, 0}},
        {"/X/cb_data/7", {7, 0}},   {"/X/DATA/abc/2", {0, 2}},
        {"/X/DATA", {0, 0}},        {"/X/DATAS/12", {0, 0}},
        {"/X/other/12", {0, 0}},    {"   ", {0, 0}},
        {"/DATA/1/DATA/2", {1, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.folder);
        EXPECT_EQ(dm->maintenance().findDataListPosition(r.folder), r.expected);
    }
}

TEST_F(DataModuleDataSetTest, OperatorRightsOnTheDataSet) {
    makeSystemDatabase();
    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    const std::string folder = makeDataSet("12", [](Transaction& tr) {
        tr.executeImmediate("INSERT INTO OPDEFSISETU (OPCODE,SCODE) VALUES (10002,'')");
        tr.executeImmediate("INSERT INTO OPLICENSE (OPCODE) VALUES (10002)");
        tr.executeImmediate("INSERT INTO OPDEFSISETU (OPCODE,SCODE) VALUES (10003,'')");
    });
    ASSERT_TRUE(open(folder));
    struct Case {
        std::int32_t code;
        std::int32_t level;
        bool office;
        bool allowed;
    };
    // Without an OPDEFSISETU row the operator is refused, and with one an OPLICENSE row is also
    // needed. Level 9 or the office flag grant access to 10001, who has neither row.
    const Case cases[] = {
        {10001, 1, false, false}, // no rows
        {10002, 1, false, true},  // branch and licence
        {10003, 1, false, false}, // branch without licence
        {10001, 9, false, true},  // administrator
        {10001, 1, true, true},   // office operator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        context.signedOnOperator.code = c.code;
        context.signedOnOperator.authorityLevel = c.level;
        context.signedOnOperator.officeFlag = c.office;
        EXPECT_EQ(dm->settingsReader().operatorMayUseDataSet(), c.allowed);
    }
    // The system-wide switch turns the check off.
    context.signedOnOperator = {10001, "x", 1, false, 1, false, {}};
    {
        TransactionGuard guard(dm->connections().systemTransaction());
        dm->connections().systemTransaction().executeImmediate(
            "INSERT INTO SYSTEMINI (REC,RESERVE1) VALUES (20,1)");
        guard.commit();
    }
    // With the system-wide switch row in place the operator counts as privileged and is let
    // through.
    EXPECT_TRUE(dm->settingsReader().isPrivilegedOperator());
    EXPECT_TRUE(dm->settingsReader().operatorMayUseDataSet());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DataModuleDataSetTest, OperatorRightsFailureIsLoggedAndRefuses) {
    // The database failure is logged but shows no message, and the answer is a refusal.
    EXPECT_FALSE(dm->settingsReader().operatorMayUseDataSet()); // no data set connected
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_NE(logText("ErrFbAccess.txt").find("Error=TDM.fnGetExistsOpeDefSisetu ["),
              std::string::npos);
}

TEST_F(DataModuleDataSetTest, OperatorSettingsLogonRecordAndEras) {
    makeSystemDatabase([](Transaction& tr) {
        tr.executeImmediate("INSERT INTO LOGONUSERLIST (OPCODE,GROUPID) VALUES (10001,1)");
        tr.executeImmediate("INSERT INTO LOGONUSERLIST (OPCODE,GROUPID) VALUES (10002,1)");
    });
    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
    // A new system database gives a corruption check of 1 and no Japanese era display.
    EXPECT_EQ(dm->operatorSession().dataCorruptionCheck(), 1);
    EXPECT_FALSE(dm->operatorSession().sysDef().showsJapaneseEra());

    context.currentDataSet.dataFolder = "/data/DATA/4";
    // reserve4 is written and read back, after which showsJapaneseEra is true. The current data
    // folder is stored as dataDir.
    dm->operatorSession().sysDef().reserve4 = 512;
    dm->operatorSession().writeOperatorSettings();
    ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
    EXPECT_EQ(dm->operatorSession().sysDef().dataDir, "/data/DATA/4");
    EXPECT_TRUE(dm->operatorSession().sysDef().showsJapaneseEra());

    // Only the signed-on operator's row, 10001, leaves LOGONUSERLIST; 10002 stays.
    dm->operatorSession().deleteSignOnRecord();
    {
        TransactionGuard guard(dm->connections().systemTransaction());
        Statement st(dm->connections().systemTransaction(),
                     "SELECT OPCODE FROM LOGONUSERLIST ORDER BY OPCODE");
        st.open();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.getInt("OPCODE"), 10002);
        EXPECT_FALSE(st.fetch());
        guard.commit();
    }

    dm->operatorSession().readEraTable();
    EXPECT_EQ(dm->operatorSession().eras().eras().size(), 5u);
    // 1 April 2020 falls in the era 令和, year 2.
    EXPECT_EQ(dm->operatorSession().eras().toEraDate(Date::ymd(2020, 4, 1)).name, "令和");
    EXPECT_EQ(dm->operatorSession().eras().toEraDate(Date::ymd(2020, 4, 1)).year, 2);
    {
        TransactionGuard guard(dm->connections().systemTransaction());
        dm->connections().systemTransaction().executeImmediate(
            "DELETE FROM GENGO WHERE GNAME<>'昭和'");
        guard.commit();
    }
    // With one GENGO row left the table holds one era; once GENGO is empty, the built-in five come
    // back.
    dm->operatorSession().readEraTable();
    ASSERT_EQ(dm->operatorSession().eras().eras().size(), 1u);
    {
        TransactionGuard guard(dm->connections().systemTransaction());
        dm->connections().systemTransaction().executeImmediate("DELETE FROM GENGO");
        guard.commit();
    }
    dm->operatorSession().readEraTable();
    EXPECT_EQ(dm->operatorSession().eras().eras().size(), 5u); // the built-in table, 令和 included
    EXPECT_EQ(dm->operatorSession().eras().eras().front().name, "令和");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DataModuleDataSetTest, OperatorSettingsFailures) {
    // No system database connected: every operation reports under its tag.
    EXPECT_FALSE(dm->operatorSession().readOperatorSettings());
    dm->operatorSession().writeOperatorSettings();
    dm->operatorSession().deleteSignOnRecord();
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(
        ui.messages[0].text.rfind(
            "システム情報の取得に失敗しました。\rアプリケーションを終了します。\r\r[詳細情報]", 0),
        0u);
    EXPECT_EQ(
        ui.messages[1].text.rfind(
            "システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。", 0),
        0u);
    EXPECT_EQ(ui.messages[2].text.rfind("ログイン情報の削除に失敗しました。", 0), 0u);
    const std::string log = logText("ErrFbAccess.log");
    for (const char* tag : {"TDM.fnGetSysDef", "TDM.fnPutSysDef", "TDM.DeleteLogonInfo"}) {
        SCOPED_TRACE(tag);
        EXPECT_NE(log.find(std::string("Error=") + tag + " ["), std::string::npos);
    }
    // A failed era read shows nothing and keeps the built-in table, which starts with 令和.
    dm->operatorSession().readEraTable(); // swallowed
    EXPECT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(dm->operatorSession().eras().eras().front().name, "令和");
}

TEST_F(DataModuleDataSetTest, SystemVariables) {
    makeSystemDatabase();
    ASSERT_TRUE(dm->connections().connectSystemDatabase());
    // The first call stores abc; a later call with another default reads abc back. Operator 10002
    // asking 整数 gets its own default 9.
    EXPECT_EQ(dm->variables().systemVariable("テスト変数", "文字", "abc", 10001), "abc");
    EXPECT_EQ(dm->variables().systemVariable("テスト変数", "文字", "other", 10001), "abc");
    EXPECT_EQ(dm->variables().systemVariable("テスト変数", "整数", "9", 10002), "9");
    EXPECT_TRUE(ui.messages.empty());
    // An unknown type word returns the default and shows a Data Type Error message.
    EXPECT_EQ(dm->variables().systemVariable("テスト変数", "数値", "5", 10001), "5");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "システム共通変数の取得に失敗しました。\r\r[詳細情報]\rData Type Error");

    // Detaching makes the read fail at the database: the default comes back, and the error is
    // shown and logged.
    dm->connections().systemDatabase().detach();
    EXPECT_EQ(dm->variables().systemVariable("テスト変数", "文字", "d", 10001), "d");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(
        ui.messages[1].text.rfind("システム共通変数の取得に失敗しました。\r\r[詳細情報]\rIBX", 0),
        0u);
    EXPECT_NE(logText("ErrFbAccess.txt").find("Error=TDM.funcGetSysReg ["), std::string::npos);
}

TEST_F(DataModuleDataSetTest, Validation) {
    const std::string folder = makeDataSet("12");
    // validateDatabase returns true both for a sound file and for a missing one.
    EXPECT_TRUE(dm->maintenance().validateDatabase(3, "", folder + "/ztacc.fdb"));
    // A missing file is an I/O error: not called damaged.
    EXPECT_TRUE(dm->maintenance().validateDatabase(3, "", folder + "/none.fdb"));

    // An open data set is reconnected after the check.
    ASSERT_TRUE(open(folder));
    EXPECT_TRUE(dm->maintenance().validateDatabase(3, "", folder + "/ztacc.fdb"));
    EXPECT_TRUE(dm->connections().dataSetDatabase().connected());
}

TEST_F(DataModuleDataSetTest, DataInformationOfAFolder) {
    DataSetStateFile& info = dm->stateFile();
    // An empty folder name reads as Closed, and a folder without a database gives an empty trade
    // name.
    EXPECT_EQ(dataSets->readState("").status, DataStatus::Closed);
    EXPECT_EQ(dataSets->readState((temp / "DATA/99").string()).tradeName, "");

    // A data set without state file gets one by being opened and closed.
    const std::string folder = makeDataSet("12");
    const DataSetState rec = dataSets->readState(folder);
    EXPECT_EQ(rec.status, DataStatus::Closed);
    EXPECT_EQ(rec.tradeName, "山田商店");
    EXPECT_EQ(rec.versionMajor, 9);
    EXPECT_EQ(rec.versionMinor1, 1);
    EXPECT_TRUE(std::filesystem::exists(folder + "/ztacc.ini"));

    // Passing true writes the signed-on operator's code and name along with the Damaged status.
    info.setStatus(folder, DataStatus::Damaged, true);
    const DataSetState damaged = info.readFile(folder);
    EXPECT_EQ(damaged.status, DataStatus::Damaged);
    EXPECT_EQ(damaged.opCode, 10001);
    EXPECT_EQ(damaged.operatorName, "山田太郎");
    EXPECT_EQ(damaged.tradeName, "山田商店");

    // A state file whose data set cannot be opened is read as it stands.
    test::WriteBytes(folder + "/ztacc.fdb", "not a database");
    // The Damaged state is returned as stored because the database behind it cannot be opened.
    EXPECT_EQ(dataSets->readState(folder).status, DataStatus::Damaged);
}

// Opening and closing rewrite the status and the facts read from the data set. Share fields and
// journal counts already in the file are kept as written.
TEST_F(DataModuleDataSetTest, OpenAndCloseKeepTheSharedStateAndTheJournalCounts) {
    DataSetStateFile& info = dm->stateFile();
    const std::string folder = makeDataSet("12");
    // As a fetch from the shared server and the accounting system leave it.
    DataSetState written = DataSetStateFile::clear();
    written.status = DataStatus::Closed;
    written.shareStatus = DataStatus::InUse;
    written.shareOpCode = 10002;
    written.shareOperator = "佐藤花子";
    written.journalCount = 1234;
    written.totalJournalCount = 1500;
    // A stale trade name, which opening must replace with the one from ACCDEF1.
    written.tradeName = "古い名前";
    info.writeFile(folder, written);

    struct Step {
        const char* name;
        std::function<bool()> run;
        DataStatus status;
    };
    const Step steps[] = {
        {"open", [&] { return dataSets->connect("", folder, true); }, DataStatus::InUse},
        {"close", [&] { return dataSets->disconnect(folder, true); }, DataStatus::Closed},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.run());
        const DataSetState rec = info.readFile(folder);
        EXPECT_EQ(rec.status, step.status);
        EXPECT_EQ(rec.shareStatus, DataStatus::InUse);
        EXPECT_EQ(rec.shareOpCode, 10002);
        EXPECT_EQ(rec.shareOperator, "佐藤花子");
        EXPECT_EQ(rec.journalCount, 1234);
        EXPECT_EQ(rec.totalJournalCount, 1500);
        // What the program reads from the data set is written afresh.
        EXPECT_EQ(rec.tradeName, "山田商店");
    }
}

} // namespace
} // namespace verda

namespace verda {
namespace {

class DataModuleRebuildTest : public test::AccountingFixture {};

// Backing up and restoring over the same database empties OPINF but keeps ACCDEF1. The data set is
// left disconnected afterwards.
TEST_F(DataModuleRebuildTest, BackupAndRestoreEmptyTheUsageTable) {
    const std::string folder = makeDataSet("12", [](Transaction& tr) {
        tr.executeImmediate("INSERT INTO OPINF (OPCODE,PCNAME) VALUES (10001,'PC01')");
    });
    const std::string database = folder + "/ztacc.fdb";
    const std::string backup = (temp / "ztacc.fb_").string();
    int lines = 0;
    // The callback counts the progress lines the backup reports; at least one is expected.
    ASSERT_TRUE(
        dm->maintenance().backupDatabase(database, backup, [&](const std::string&) { ++lines; }));
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(std::filesystem::exists(backup));
    ASSERT_TRUE(dm->maintenance().restoreDatabase(backup, database));
    EXPECT_FALSE(dm->connections().dataSetDatabase().connected());

    Attachment db;
    db.attach(database, params());
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    Statement opinf(tr, "SELECT COUNT(*) AS RECCNT FROM OPINF");
    opinf.open();
    ASSERT_TRUE(opinf.fetch());
    EXPECT_EQ(opinf.getInt("RECCNT"), 0);
    opinf.close();
    Statement accdef(tr, "SELECT SHOUGOU FROM ACCDEF1 WHERE REC=1");
    accdef.open();
    ASSERT_TRUE(accdef.fetch());
    EXPECT_EQ(accdef.getText("SHOUGOU"), "山田商店");
    accdef.close();
    tr.commit();
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DataModuleRebuildTest, BackupAndRestoreFailuresAreReported) {
    const std::string backup = (temp / "none.fb_").string();
    // A missing source makes the backup fail, and the absent backup file then makes the restore
    // fail. Each shows its own message and logs its tag.
    EXPECT_FALSE(dm->maintenance().backupDatabase((temp / "none.fdb").string(), backup));
    EXPECT_FALSE(dm->maintenance().restoreDatabase(backup, (temp / "restored.fdb").string()));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(
        ui.messages[0].text.rfind("データベースのバックアップに失敗しました。\r\r[詳細情報]", 0),
        0u);
    EXPECT_EQ(ui.messages[1].text.rfind("データベースのリストアに失敗しました。\r\r[詳細情報]", 0),
              0u);
    const std::string log = logText("ErrFbAccess.log");
    EXPECT_NE(log.find("Error=TDM.BackupFDB ["), std::string::npos);
    EXPECT_NE(log.find("Error=TDM.RestoreFDB ["), std::string::npos);
}

TEST_F(DataModuleRebuildTest, OtherUsersOfTheDataSet) {
    const std::string folder = makeDataSet("12");
    EXPECT_FALSE(dm->maintenance().dataSetHasOtherUsers(folder));
    Attachment other;
    other.attach(folder + "/ztacc.fdb", params());
    // A second attachment held by the test counts as another user only while it stays attached.
    EXPECT_TRUE(dm->maintenance().dataSetHasOtherUsers(folder));
    other.detach();
    EXPECT_FALSE(dm->maintenance().dataSetHasOtherUsers(folder));
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
} // namespace verda
