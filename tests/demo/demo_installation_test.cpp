/*
 * Builds one demo installation per suite in a temporary folder and checks what it holds: its
 * files, every database's rows and schema, settings found through the environment, the data list
 * rows against their folders and state files, operator sign-on and rights, and stored depreciation
 * figures against the calculation. The dump helpers write the installation folder as <ROOT>, so
 * two builds in different folders compare equal. All tests share the one installation and must
 * leave it unchanged, which is why sign-ons are rolled back.
 */
#include "app/app_info.h"
#include "common/ascii_case.h"
#include "common/version_check.h"
#include "data/data_set_state_file.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "demo/demo_installation.h"
#include "depreciation/asset_calculation.h"
#include "depreciation/register_query.h"
#include "depreciation/stored_figure_check.h"
#include "platform/ini_file.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"
#include "schema/named_schema_objects.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace verda {

// Readable failures for amounts and dates.
inline void PrintTo(Money value, std::ostream* os) {
    // gtest finds these overloads in namespace verda when it prints failure values. The sign is
    // printed separately because the quotient loses it when the value is under one yen: -5000
    // units prints as -0.5000 yen.
    std::int64_t units = value.units();
    *os << (units < 0 ? "-" : "") << std::abs(units / Money::kUnitsPerYen) << "." << std::setw(4)
        << std::setfill('0') << std::abs(units % Money::kUnitsPerYen) << " yen";
}
inline void PrintTo(Date value, std::ostream* os) {
    *os << value.toSlashText();
}
inline void PrintTo(const StoredFigureFinding& finding, std::ostream* os) {
    *os << StoredFigureFindingText(finding);
}

namespace demo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Every row of every table of a database as "TABLE|value|value...", sorted,
// with the installation folder written as <ROOT>.
std::vector<std::string> DumpRows(const std::string& database, const ConnectParams& params,
                                  const std::string& root) {
    Attachment db;
    db.attach(database, params);
    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
    std::vector<std::string> tables;
    // Only user tables are dumped: the system flag is 0 or null, and views are excluded because
    // they have view BLR.
    Statement list(tr, "SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS WHERE "
                       "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL");
    list.open();
    while (list.fetch()) {
        tables.push_back(list.getText("NAME"));
    }
    std::vector<std::string> rows;
    for (const std::string& table : tables) {
        Statement st(tr, "SELECT * FROM " + table);
        st.open();
        while (st.fetch()) {
            std::string row = table;
            for (int i = 0; i < st.columnCount(); ++i) {
                std::string name = st.columnName(i);
                // NULL is checked first so that it stays distinct from empty text.
                row += "|" + (st.isNull(name) ? std::string("<null>") : st.getText(name));
            }
            // Folder paths stored in rows would differ between two builds unless written as
            // <ROOT>.
            rows.push_back(ReplaceAll(row, root, "<ROOT>"));
        }
    }
    guard.commit();
    // SELECT * has no ORDER BY, so the rows are sorted to make the comparison independent of
    // order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Every folder and every file that is not a database, by path below the
// root, with the bytes of the file (the root written as <ROOT>).
std::map<std::string, std::string> DumpFiles(const std::string& root) {
    std::map<std::string, std::string> files;
    // Folders are recorded with a trailing slash and no content, so empty ones still count.
    // Database files are skipped because DumpRows compares them row by row.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        std::string relative = fs::relative(e.path(), root).string();
        if (e.is_directory()) {
            files[relative + "/"] = "";
        } else if (e.path().extension() != ".fdb") {
            files[relative] = ReplaceAll(test::ReadBytes(e.path()), root, "<ROOT>");
        }
    }
    return files;
}

// The statement must be on a row, since every read throws otherwise; NULL dates and amounts come
// back as their defaults.
RegisterRow ReadRegisterRow(const Statement& st) {
    RegisterRow r;
    r.REC = st.getInt("REC");
    r.GSHOUHOU = st.getInt("GSHOUHOU");
    r.SYUTODATE = st.getDate("SYUTODATE");
    r.SYUTOKIN = st.getMoney("SYUTOKIN");
    r.KISYUMISYOUKIN = st.getMoney("KISYUMISYOUKIN");
    r.KISOKIN = st.getMoney("KISOKIN");
    r.ISINPKISOKIN = st.getInt("ISINPKISOKIN");
    r.TAIYOUYY = st.getInt("TAIYOUYY");
    r.SYOURITU = st.getMoney("SYOURITU");
    r.ISINPSYOURITU = st.getInt("ISINPSYOURITU");
    r.JYOBAI = st.getInt("JYOBAI");
    r.GENSYODATE = st.getDate("GENSYODATE");
    r.SYOUKIKANSTR = st.getInt("SYOUKIKANSTR");
    r.SYOUKIKANEND = st.getInt("SYOUKIKANEND");
    r.FUTUSYOUKIN = st.getMoney("FUTUSYOUKIN");
    r.ISINPFUTUSYOUKIN = st.getInt("ISINPFUTUSYOUKIN");
    r.WARISYOUKIN = st.getMoney("WARISYOUKIN");
    r.SYOUKINKEI = st.getMoney("SYOUKINKEI");
    r.MATUMISYOUKIN = st.getMoney("MATUMISYOUKIN");
    r.ZANKAHOSYOUGAKU = st.getMoney("ZANKAHOSYOUGAKU");
    r.JIGYOUWARIAI = st.getMoney("JIGYOUWARIAI");
    r.KAITEISYUTOKUKAGAKU = st.getMoney("KAITEISYUTOKUKAGAKU");
    r.KAITEISYUTOKUKAGAKU_INPUT = st.getMoney("KAITEISYUTOKUKAGAKU_INPUT");
    r.ISINPKAITEISYUTOKUKAGAKU = st.getInt("ISINPKAITEISYUTOKUKAGAKU");
    r.TEIRITU250 = st.getInt("TEIRITU250");
    r.TEIRITU200 = st.getInt("TEIRITU200");
    r.TAIYONENSU200 = st.getInt("TAIYONENSU200");
    r.SYUTOKUKAGAKUCHOSEI = st.getMoney("SYUTOKUKAGAKUCHOSEI");
    return r;
}

class DemoInstallationTest : public ::testing::Test {
protected:
    // The installation is built once and shared by every test in the suite.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<test::TempFolder>();
        inst_ = BuildDemoInstallation((folder_->path() / "demo").string());
    }
    // The installation is released before its folder is removed.
    static void TearDownTestSuite() {
        inst_.reset();
        folder_.reset();
    }

    static const DemoInstallation& inst() { return *inst_; }

    static inline std::unique_ptr<test::TempFolder> folder_;
    static inline std::optional<DemoInstallation> inst_;
};

TEST_F(DemoInstallationTest, SecondBuildGivesTheSameFilesAndRows) {
    test::TempFolder other;
    DemoInstallation again = BuildDemoInstallation((other.path() / "elsewhere").string());

    std::map<std::string, std::string> first = DumpFiles(inst().root);
    EXPECT_EQ(first, DumpFiles(again.root));
    EXPECT_TRUE(first.count("bin/AppInfo.ini"));
    EXPECT_TRUE(first.count("common/KorvanZaimu/data/11/"));

    std::vector<std::pair<std::string, std::string>> databases = {
        {inst().systemDatabase, again.systemDatabase},
        {inst().fileManagerDatabase, again.fileManagerDatabase}};
    // Data sets without a database are skipped. Pairs are matched by index, so both builds must
    // list their data sets in the same order.
    for (std::size_t i = 0; i < inst().dataSets.size(); ++i) {
        if (!inst().dataSets[i].database.empty()) {
            databases.emplace_back(inst().dataSets[i].database, again.dataSets[i].database);
        }
    }
    for (const auto& [mine, theirs] : databases) {
        SCOPED_TRACE(mine);
        std::vector<std::string> rows = DumpRows(mine, inst().connectParams, inst().root);
        EXPECT_EQ(rows, DumpRows(theirs, again.connectParams, again.root));
    }
    // The system database holds the data list rows with their folders.
    std::vector<std::string> system =
        DumpRows(inst().systemDatabase, inst().connectParams, inst().root);
    EXPECT_TRUE(std::any_of(system.begin(), system.end(), [](const std::string& row) {
        // A find result of 0 means the row begins with the given text.
        return row.find("DATALIST|1|10000|<ROOT>/common/KorvanZaimu/data/1|") == 0;
    }));
    EXPECT_TRUE(std::count(system.begin(), system.end(), "GENGO|令和|R|2019/05/01|2019"));
    EXPECT_TRUE(std::count(system.begin(), system.end(), "SYSTEMINI|20|0|0|0|0|0|"));
}

TEST_F(DemoInstallationTest, BuildRefusesAFolderThatIsNotEmpty) {
    // A refused build leaves the existing installation in place.
    EXPECT_THROW(BuildDemoInstallation(inst().root), std::runtime_error);
    EXPECT_TRUE(fs::exists(inst().systemDatabase));
}

TEST_F(DemoInstallationTest, EveryDatabaseHasEveryNamedTableColumnAndProcedure) {
    struct Case {
        std::string database;
        AccountingDatabase kind;
    };
    std::vector<Case> cases = {{inst().systemDatabase, AccountingDatabase::System},
                               {inst().fileManagerDatabase, AccountingDatabase::FileManager}};
    for (const DemoDataSet& set : inst().dataSets) {
        if (!set.database.empty()) {
            cases.push_back({set.database, AccountingDatabase::DataSet});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database);
        Attachment db;
        db.attach(c.database, inst().connectParams);
        // An empty result means every named table, column and procedure is present.
        EXPECT_THAT(test::MissingNamedObjects(db, c.kind), IsEmpty());
    }
}

TEST_F(DemoInstallationTest, ProgramFindsItsSettingsThroughTheEnvironment) {
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
    // Each ScopedEnv is kept alive in the vector until the test ends.
    for (const auto& [name, value] : inst().environment()) {
        env.push_back(std::make_unique<test::ScopedEnv>(name.c_str(), value));
    }

    // env.sh exports exactly these values.
    std::istringstream script(test::ReadBytes(inst().envFile));
    std::vector<std::string> exports;
    for (std::string line; std::getline(script, line);) {
        // rfind at position 0 keeps only lines that begin with "export ".
        if (line.rfind("export ", 0) == 0) {
            exports.push_back(line);
        }
    }
    std::vector<std::string> expected;
    for (const auto& [name, value] : inst().environment()) {
        expected.push_back("export " + name + "='" + value + "'");
    }
    // The lines must match in the same order that environment() returns the values.
    EXPECT_EQ(exports, expected);

    ApplicationInfo info;
    ASSERT_EQ(LoadAppInfo(inst().programFolder + "/verda-rendo", info), AppInfoResult::Read);
    EXPECT_EQ(info, inst().appInfo);
    EXPECT_EQ(info.zaimuAppTitle, "Korvan財務");
    EXPECT_EQ(info.zaimuDataDefFile, "ztaccdef.fdb");
    EXPECT_EQ(info.zaimuDataFile, "ztacc.fdb");
    EXPECT_EQ(info.zaimuDataIniFile, "ztacc.ini");
    EXPECT_EQ(OemFlagFor(info.oem), 0);

    // Folders as the program works them out.
    EXPECT_EQ(CommonAppDataFolder() + "/" + info.zaimuHomeDir, inst().dataFolder);
    EXPECT_EQ(DocumentsFolder(), inst().documentsFolder);
    for (const std::string& folder : {inst().iniFolder, inst().logFolder, inst().workFolder,
                                      inst().documentsFolder, inst().runtimeFolder}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
    // Only the owner may use the runtime folder.
    EXPECT_EQ(fs::status(inst().runtimeFolder).permissions() & fs::perms::all,
              fs::perms::owner_all);

    // The local settings point the local connection at the system database.
    IniFile local(inst().dataFolder + "/" + info.zaimuAppName + ".ini");
    // There must be exactly these three sections, in this order.
    EXPECT_THAT(local.sections(), ElementsAre("APPLICATION", "LOCAL", "SERVER"));
    EXPECT_EQ(local.readString("APPLICATION", "CONNECT"), "0");
    std::string sysdir = local.readString("LOCAL", "SYSDIR");
    EXPECT_EQ(sysdir, inst().systemFolder);
    EXPECT_TRUE(fs::exists(sysdir + "/" + info.zaimuDataDefFile));
    EXPECT_TRUE(fs::exists(sysdir + "/ztfileman.fdb"));
    EXPECT_EQ(local.readString("LOCAL", "USER"), inst().connectParams.user);
    EXPECT_EQ(local.readString("LOCAL", "PASSWORD"), inst().connectParams.password);
    // It holds the password: readable by its owner only.
    EXPECT_EQ(fs::status(local.path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The installed accounting system: the maker's key, walked from the last
    // subkey to the first for the product prefix followed by major version 09.
    RegistryStore registry(RegistryStore::defaultPath());
    std::vector<std::string> subKeys = registry.subKeys(info.regKey);
    ASSERT_FALSE(subKeys.empty());
    std::optional<std::string> product;
    std::optional<std::string> version;
    for (auto it = subKeys.rbegin(); it != subKeys.rend(); ++it) {
        // The match ignores ASCII case, and because the walk goes backwards, the last matching
        // subkey is the one read.
        if (AsciiLower(*it).find(AsciiLower(info.zaimuRegKey) + "09") != std::string::npos) {
            product = registry.readString(info.regKey + "\\" + *it, "Product");
            version = registry.readString(info.regKey + "\\" + *it, "Version");
            break;
        }
    }
    ASSERT_TRUE(product && version);
    EXPECT_EQ(*product, inst().productName);
    EXPECT_EQ(*version, inst().productVersion);
    EXPECT_TRUE(CheckVersion(*version, "9.0.0"));

    IniFile series(inst().seriesSettingsFile);
    EXPECT_EQ(series.readString("SYOTOKUZEI_G", "EXPORTFILE"),
              inst().documentsFolder + "/減価償却.xml");
}

TEST_F(DemoInstallationTest, DataListRowsFoldersAndStateFilesAgree) {
    Attachment sys;
    sys.attach(inst().systemDatabase, inst().connectParams);
    Transaction tr(sys, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
    Statement top(tr, "SELECT * FROM DATALIST WHERE REC=:REC AND GROUPID=:GROUPID");
    Statement child(tr, "SELECT * FROM CHILD_DATALIST WHERE REC=:REC AND ROWNO=:ROWNO AND "
                        "GROUPID=:GROUPID");

    std::set<std::pair<int, int>> individualCodeTypes;
    std::set<DemoDataSetKind> kinds;
    for (const DemoDataSet& set : inst().dataSets) {
        SCOPED_TRACE(set.folder);
        kinds.insert(set.kind);
        // Top-level data sets (rowNo 0) are looked up in DATALIST, the others in CHILD_DATALIST,
        // which also needs ROWNO. Each statement is prepared once and executed again for every
        // set.
        Statement& row = set.rowNo == 0 ? top : child;
        row.setInt("REC", set.rec);
        row.setInt("GROUPID", inst().groupId);
        if (set.rowNo > 0) {
            row.setInt("ROWNO", set.rowNo);
        }
        row.execute();
        ASSERT_TRUE(row.hasRow());
        EXPECT_EQ(row.getText("PASNAME"), set.folder);
        EXPECT_EQ(row.getText("ENTTEXT"), set.name);
        EXPECT_EQ(row.getInt("DATATYPE"), set.dataType);
        EXPECT_EQ(row.getInt("CODETYPE"), set.codeType);
        EXPECT_EQ(row.getDate("KISHU"), set.periodStart);
        EXPECT_EQ(row.getDate("KIMATU"), set.periodEnd);
        EXPECT_TRUE(fs::is_directory(set.folder));

        // The folder names its data list row the way the data module finds
        // it: the component after the first "DATA" (any case) is REC, the
        // next ROWNO.
        std::vector<std::string> parts;
        std::stringstream path(set.folder);
        // The path is split on '/'; an absolute path yields an empty first part.
        for (std::string part; std::getline(path, part, '/');) {
            parts.push_back(part);
        }
        auto data = std::find_if(parts.begin(), parts.end(),
                                 [](const std::string& p) { return AsciiLower(p) == "data"; });
        ASSERT_NE(data, parts.end());
        ASSERT_NE(data + 1, parts.end());
        // A folder ending in data/11/2 gives REC 11 and ROWNO 2, while one ending in data/11 gives
        // ROWNO 0.
        EXPECT_EQ(std::stoi(*(data + 1)), set.rec);
        EXPECT_EQ(data + 2 == parts.end() ? 0 : std::stoi(*(data + 2)), set.rowNo);

        // Empty areas have no name, no period and an empty folder, and they skip every check that
        // needs a database.
        if (set.kind == DemoDataSetKind::EmptyArea) {
            EXPECT_TRUE(set.name.empty());
            EXPECT_TRUE(row.isNull("KISHU"));
            EXPECT_TRUE(fs::is_empty(set.folder));
            continue;
        }
        // Only top-level data sets of data type 2 are gathered here.
        if (set.dataType == 2 && set.rowNo == 0) {
            individualCodeTypes.insert({set.dataType, set.codeType});
        }
        bool damaged = set.kind == DemoDataSetKind::Damaged;
        EXPECT_EQ(row.getInt("DATA_STATUS"), damaged ? 1 : 0);
        // Merged is tested first, so a merged set gets 1 even if it is a child row; other child
        // rows get 10 and top-level rows get 0.
        EXPECT_EQ(row.getInt("GASSAN"), set.kind == DemoDataSetKind::Merged ? 1
                                        : set.rowNo > 0                     ? 10
                                                                            : 0);

        // The state file repeats the facts of the data set's own database.
        Attachment db;
        db.attach(set.database, inst().connectParams);
        Transaction dtr(db, TransactionKind::ReadCommitted);
        TransactionGuard dguard(dtr);
        Statement basic(dtr, "SELECT ENTTEXT,DATATYPE,CODETYPE,SCODE1,SHOUGOU,NENDO,KISHU,KIMATU,"
                             "TANTOU FROM ACCDEF1 WHERE REC=1");
        basic.execute();
        ASSERT_TRUE(basic.hasRow());
        Statement version(dtr, "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1");
        version.execute();
        ASSERT_TRUE(version.hasRow());
        std::string versionText = version.getText("MAJOR") + "." + version.getText("MINOR1") + "." +
                                  version.getText("MINOR2");
        // The list shows the product version as a refresh of the row would.
        EXPECT_EQ(row.getText("VER_TEXT"),
                  ProductVersionText(version.getInt("MAJOR"), version.getInt("MINOR1")));
        // The Version8 set, and only that one, has version 8.5.0.
        EXPECT_EQ(versionText == "8.5.0", set.kind == DemoDataSetKind::Version8);

        IniFile state(set.stateFile);
        // The state status is 10 for the damaged set and 1 otherwise, and only the damaged set
        // records an OPCODE.
        EXPECT_EQ(state.readInteger("DATASTS", "STATUS", -1), damaged ? 10 : 1);
        EXPECT_EQ(state.valueExists("DATASTS", "OPCODE"), damaged);
        EXPECT_EQ(state.readString("DATAINFO", "DATALISTNAME"), basic.getText("ENTTEXT"));
        EXPECT_EQ(state.readString("DATAINFO", "CODE"), basic.getText("SCODE1"));
        EXPECT_EQ(state.readInteger("DATAINFO", "DATAKBN", -1), basic.getInt("DATATYPE"));
        EXPECT_EQ(state.readInteger("DATAINFO", "CODEKBN", -1), basic.getInt("CODETYPE"));
        EXPECT_EQ(state.readString("DATAINFO", "SHOUGOU"), basic.getText("SHOUGOU"));
        EXPECT_EQ(state.readInteger("DATAINFO", "NENDO", -1), basic.getInt("NENDO"));
        EXPECT_EQ(state.readString("DATAINFO", "KISHU"), basic.getDate("KISHU").toSlashText());
        EXPECT_EQ(state.readString("DATAINFO", "KIMATU"), basic.getDate("KIMATU").toSlashText());
        EXPECT_EQ(state.readString("DATAINFO", "VERSION1"), versionText);
        EXPECT_EQ(state.readString("DATAINFO", "VERSION2"), row.getText("VER_TEXT"));
        EXPECT_EQ(basic.getDate("KISHU"), set.periodStart);
        EXPECT_EQ(basic.getDate("KIMATU"), set.periodEnd);
        dguard.commit();
    }
    guard.commit();

    // The top-level sets of data type 2 must cover code types 1 to 4.
    EXPECT_EQ(individualCodeTypes, (std::set<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}, {2, 4}}));
    // Thirteen distinct kinds must appear across the data sets.
    EXPECT_EQ(kinds.size(), 13u);
    EXPECT_EQ(inst().dataSet(DemoDataSetKind::Corporation).dataType, 1);
    const DemoDataSet& shortPeriod = inst().dataSet(DemoDataSetKind::ShortPeriod);
    EXPECT_EQ(shortPeriod.periodStart, Date::ymd(2025, 6, 1));
    EXPECT_EQ(shortPeriod.periodEnd, Date::ymd(2025, 12, 31));
}

TEST_F(DemoInstallationTest, OperatorsSignOnAndOnlyTheOrdinaryOneLacksRights) {
    Attachment sys;
    sys.attach(inst().systemDatabase, inst().connectParams);
    Transaction tr(sys, TransactionKind::ReadCommitted);
    Statement logon(tr, "SELECT NUM,LOGINCODE,JOBLEVEL FROM "
                        "LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
    logon.setText("PCNAME", "DEMO-PC");
    logon.setInt("GROUPID", inst().groupId);
    logon.setInt("APPVERSION", 2);
    for (const DemoOperator& op : inst().operators) {
        SCOPED_TRACE(op.name);
        // Operator codes combine group and number: group 1 with number 3 gives 10003.
        EXPECT_EQ(op.code, inst().groupId * 10000 + op.number);
        // A new guard each turn lets the rollback below discard that operator's sign-on record.
        TransactionGuard guard(tr);
        logon.setInt("OPCODE", op.number);
        logon.setText("PASWORD", op.password + "x");
        logon.execute();
        // A wrong password (one extra character) returns NUM -1, and the right one returns 0.
        EXPECT_EQ(logon.getInt("NUM"), -1);
        logon.setText("PASWORD", op.password);
        logon.execute();
        EXPECT_EQ(logon.getInt("NUM"), 0);
        EXPECT_EQ(logon.getInt("LOGINCODE"), op.number);
        EXPECT_EQ(logon.getInt("JOBLEVEL"), op.jobLevel);
        // Leave no sign-on record behind for the other tests.
        guard.rollback();
    }
    EXPECT_EQ(inst().administrator().jobLevel, 9);
    EXPECT_TRUE(inst().officeOperator().office);

    // The rights check of the data module for operators below level 9
    // without the office flag.
    int refused = 0;
    for (const DemoDataSet& set : inst().dataSets) {
        if (set.database.empty()) {
            continue;
        }
        SCOPED_TRACE(set.folder);
        Attachment db;
        db.attach(set.database, inst().connectParams);
        Transaction dtr(db, TransactionKind::ReadCommitted);
        TransactionGuard guard(dtr);
        // The inner join gives a row only when the operator appears in both OPDEFSISETU and
        // OPLICENSE.
        Statement rights(dtr, "SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD\n"
                              "INNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE)\n"
                              "WHERE OD.OPCODE=:OPCODE");
        rights.setInt("OPCODE", inst().ordinaryOperator().code);
        rights.execute();
        EXPECT_EQ(rights.hasRow(), set.ordinaryOperatorLicensed);
        refused += set.ordinaryOperatorLicensed ? 0 : 1;
        rights.setInt("OPCODE", inst().administrator().code);
        rights.execute();
        EXPECT_TRUE(rights.hasRow());
        guard.commit();
    }
    // Exactly two data sets refuse the ordinary operator, the clinic among them.
    EXPECT_EQ(refused, 2);
    EXPECT_FALSE(inst().dataSet(DemoDataSetKind::Clinic).ordinaryOperatorLicensed);
    EXPECT_TRUE(inst().dataSet(DemoDataSetKind::General).ordinaryOperatorLicensed);
}

// The stored figures of every register are those the depreciation rules give
// for the data set's period, and the main register meets every case the
// calculation knows.
TEST_F(DemoInstallationTest, RegistersAgreeWithTheCalculationAndCoverEveryCase) {
    for (const DemoDataSet& set : inst().dataSets) {
        if (set.database.empty()) {
            continue;
        }
        SCOPED_TRACE(set.name);
        Attachment db;
        db.attach(set.database, inst().connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        TransactionGuard guard(tr);
        Statement basic(tr, "SELECT KISHU,KIMATU,SIME,DATATYPE,SDAI_HASUU1,SDAI_HASUU2,"
                            "SDAI_HASUU3 FROM ACCDEF1 WHERE REC=1");
        basic.execute();
        ASSERT_TRUE(basic.hasRow());
        PeriodFacts period;
        period.periodStart = basic.getDate("KISHU");
        period.periodEnd = basic.getDate("KIMATU");
        period.closingDay = basic.getInt("SIME");
        // The period facts come from the ACCDEF1 codes, mapped to their enumerations.
        period.dataType = DataTypeFromCode(basic.getInt("DATATYPE"));
        period.depreciationRounding = RoundingModeFromCode(basic.getInt("SDAI_HASUU1"));
        period.residualRounding = RoundingModeFromCode(basic.getInt("SDAI_HASUU2"));
        period.expenseRounding = RoundingModeFromCode(basic.getInt("SDAI_HASUU3"));

        std::set<int> methods, rateKinds, statuses;
        std::set<std::string> cases;
        Statement recs(tr, "SELECT REC, MEISYOU FROM KS_SISAN ORDER BY REC");
        // AssetQuerySql is executed once for each REC listed by recs.
        Statement asset(tr, AssetQuerySql());
        recs.open();
        int count = 0;
        while (recs.fetch()) {
            ++count;
            SCOPED_TRACE(recs.getText("MEISYOU"));
            asset.setInt("REC", recs.getInt("REC"));
            asset.execute();
            ASSERT_TRUE(asset.hasRow());
            RegisterRow row = ReadRegisterRow(asset);
            AssetCalculationResult calc = CalculateAsset(row, period);

            EXPECT_EQ(calc.ordinaryDepreciation, row.FUTUSYOUKIN);
            EXPECT_EQ(row.SYOUKINKEI, row.FUTUSYOUKIN + row.WARISYOUKIN);
            // When JYOBAI is nonzero the closing figure is zero; otherwise it is the opening book
            // value less SYOUKINKEI.
            Money closing = row.JYOBAI != 0 ? Money() : calc.openingBookValue - row.SYOUKINKEI;
            EXPECT_EQ(row.MATUMISYOUKIN, closing);
            // So the check before sending finds nothing in them.
            EXPECT_THAT(CheckStoredFigures(row, calc, period, recs.getText("MEISYOU")), IsEmpty());

            methods.insert(static_cast<int>(calc.method));
            statuses.insert(static_cast<int>(calc.assetStatus));
            if (calc.method == DepreciationMethod::StraightLine ||
                calc.method == DepreciationMethod::DecliningBalance) {
                rateKinds.insert(static_cast<int>(calc.rateKind));
            }
            // Each mark whose condition holds on this row adds its name to the cases met by the
            // data set.
            const std::pair<bool, const char*> marks[] = {
                {row.ISINPSYOURITU != 0, "hand rate"},
                {row.ISINPKISOKIN != 0, "hand base"},
                {row.ISINPFUTUSYOUKIN != 0, "hand depreciation"},
                {row.ISINPKAITEISYUTOKUKAGAKU != 0, "hand revised cost"},
                {row.TEIRITU250 != 0, "transitional 250"},
                {row.TEIRITU200 != 0, "transitional 200"},
                {row.WARISYOUKIN > Money(), "extra depreciation"},
                {row.JIGYOUWARIAI == Money::fromUnits(755000), "ratio 75.5"},
                {row.SYUTODATE.isNull(), "no acquisition date"},
            };
            for (const auto& [on, name] : marks) {
                if (on) {
                    cases.insert(name);
                }
            }
            if (calc.method == DepreciationMethod::SmallAmount) {
                // Small-amount assets count as one of two cases, depending on calc.inPeriod.
                cases.insert(calc.inPeriod ? "small asset in period" : "small asset before");
            }
            if (row.JIGYOUWARIAI == Money::fromUnits(755000) &&
                period.expenseRounding == RoundingMode::Truncate) {
                // 281,250 yen at 75.5% is 212,343.75, truncated.
                EXPECT_EQ(calc.expenseAmount, Money::fromYen(212343));
            }
        }
        EXPECT_EQ(count, set.assetCount);
        guard.commit();

        if (set.kind == DemoDataSetKind::General) {
            // The General set must meet methods 1 to 6, rate kinds 0 to 2 and statuses 0 to 6.
            EXPECT_EQ(methods, (std::set<int>{1, 2, 3, 4, 5, 6}));
            EXPECT_EQ(rateKinds, (std::set<int>{0, 1, 2}));
            EXPECT_EQ(statuses, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
            EXPECT_EQ(cases, (std::set<std::string>{
                                 "hand rate", "hand base", "hand depreciation", "hand revised cost",
                                 "transitional 250", "transitional 200", "extra depreciation",
                                 "ratio 75.5", "small asset in period", "small asset before"}));
            EXPECT_GT(count, 11); // more than the printed general form holds
        }
        if (set.kind == DemoDataSetKind::MissingAcquisitionDate) {
            EXPECT_TRUE(cases.count("no acquisition date"));
        }
        if (set.kind == DemoDataSetKind::ShortPeriod) {
            // The short period spans seven months, and it holds no more assets than the printed
            // form.
            EXPECT_EQ(PeriodMonths(period), 7);
            EXPECT_TRUE(cases.count("small asset before"));
            EXPECT_LE(count, 11);
        }
    }
}

} // namespace
} // namespace demo
} // namespace verda
