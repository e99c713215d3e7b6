/*
 * Drives whole data set rebuilds through RebuildDataSet on a freshly built demo installation, then
 * checks the results from outside the module. The checks cover database bytes, per-table row
 * counts, the state file, the DATALIST row in the system database, leftover temporary files and
 * the file the export program writes. SetUp builds the installation. Tests prepare files first,
 * open the in-process module with openModule, and most close it again before reading the files
 * back or running the export child. Scripted answers on the recording interaction decide whether a
 * rebuild goes ahead, and its recorded messages and progress log are compared with the expected
 * texts.
 */
#include "data/data_module.h"
#include "datalist/data_set_rebuild.h"
#include "datasets/data_set_session.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "demo/demo_installation.h"
#include "platform/ini_file.h"
#include "platform/sjis.h"
#include "support/recording_interaction.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace verda {
namespace {

namespace fs = std::filesystem;
using demo::DemoDataSetKind;

// Texts the rebuild shows: the question opens its confirmation, the second note appears in it only
// for a Damaged target, and the last is the whole success message.
constexpr const char* kQuestion = "データの再構築を行いますか？";
constexpr const char* kNoteDamaged = "注意２）破損データの場合は";
constexpr const char* kRebuilt = "データの再構築は適正に行われました。";

/// Rebuilds on the demo installation with an in-process data module signed on
/// as the administrator; exports go through a real verda-export child (the
/// module is closed meanwhile: the embedded engine keeps a database to one
/// process at a time). The installation lies in a folder named as `naming`
/// says; built `onServer`, it is one of the client/server kind on the run's
/// Firebird server, below its data root.
class DataSetRebuildTest : public ::testing::Test {
protected:
    // The defaults give a plain-named local installation, and the parameterized fixtures pass
    // their own naming and onServer. temp is built from the same naming, so a local installation
    // also lies in a folder named that way.
    explicit DataSetRebuildTest(test::FolderNaming naming = test::FolderNaming::Plain,
                                bool onServer = false)
        : naming_(naming), onServer_(onServer), temp(naming) {}

    void SetUp() override {
        std::string server;
        std::filesystem::path folder = temp / "demo";
        // For the server kind, a missing test server fails SetUp with the reason find gave. The
        // installation then goes into a temporary folder inside the server's data root instead of
        // temp.
        if (onServer_) {
            std::string why;
            const std::optional<test::TestServer> found = test::TestServer::find(why);
            ASSERT_TRUE(found.has_value()) << why;
            server = found->address;
            serverFolder = std::make_unique<test::TempFolder>(found->dataRoot, naming_);
            folder = serverFolder->path() / "demo";
        }
        // An empty server string builds the local kind; openModule later chooses Local or Server
        // from the same string.
        inst = demo::BuildDemoInstallation(folder.string(), server);
        program = inst.programFolder + "/verda-export";
        // The export program is copied into the installation's program folder, and exportBytes
        // runs this copy.
        fs::copy_file(VERDA_EXPORT_PROGRAM, program);
        // The ScopedEnv objects, one per name the installation's environment lists, are held in
        // env until the fixture is destroyed.
        for (const auto& [name, value] : inst.environment()) {
            env.push_back(std::make_unique<test::ScopedEnv>(name.c_str(), value));
        }
        // exportBytes writes its output files into this folder.
        fs::create_directories(temp / "out");
    }
    // Releases the module even when a test ended with it open or stopped midway; resetting an
    // empty unique_ptr does nothing, so this is harmless when nothing is open.
    void TearDown() override { closeModule(); }

    // Must run before any rebuild, entryOf or targetOf call, since these use the module and the
    // list built here.
    void openModule() {
        // Reset first, so a second call in the same test, as in the failure loop, starts from a
        // blank context.
        context = AppContext{};
        context.appInfo = inst.appInfo;
        context.appFolders.programFolder = inst.programFolder;
        context.appFolders.dataFolder = inst.dataFolder;
        context.appFolders.workFolder = inst.workFolder;
        context.appFolders.logFolder = inst.logFolder;
        context.appFolders.iniFolder = inst.iniFolder;
        // The same machine name the first test writes into its OPINF row.
        context.appFolders.machineName = "PC01";
        ConnectionSettings& s = context.connectionSettings;
        // Local when the installation was built without a server, Server otherwise; the data list
        // gets the same kind below.
        s.kind = inst.server.empty() ? ConnectionKind::Local : ConnectionKind::Server;
        s.host = inst.server;
        s.systemFolder = inst.systemFolder;
        s.user = inst.connectParams.user;
        s.password = inst.connectParams.password;
        s.groupNumber = inst.groupId;
        // The signed-on operator is the installation's administrator, with its job level as
        // authority level and the installation's group number.
        const demo::DemoOperator& admin = inst.administrator();
        context.signedOnOperator = {};
        context.signedOnOperator.code = admin.code;
        context.signedOnOperator.name = admin.name;
        context.signedOnOperator.authorityLevel = admin.jobLevel;
        context.signedOnOperator.officeFlag = admin.office;
        context.signedOnOperator.groupNumber = inst.groupId;
        // DataSetSession and DataList are built from parts of dm, so dm must exist first;
        // closeModule releases them in the opposite order.
        dm = std::make_unique<DataModule>(context, ui);
        dataSets = std::make_unique<DataSetSession>(context, dm->connections(), dm->maintenance(),
                                                    dm->stateFile(), dm->errors());
        ASSERT_TRUE(dm->connections().connectSystemDatabase());
        ASSERT_TRUE(dm->operatorSession().readOperatorSettings());
        list = std::make_unique<DataList>(context, dm->connections(), dm->errors(),
                                          dm->operatorSession());
        list->setConnectionKind(s.kind);
        // Loads the rows sorted by record number; entryOf searches these rows, which is why tests
        // change DATALIST before calling openModule.
        list->execute(false, DataListSortKey::RecordNumber, "", false);
    }
    void closeModule() {
        // Reverse of creation order, dm last.
        list.reset();
        dataSets.reset();
        dm.reset();
    }

    // A fresh bundle per rebuild call, taken from the current module, so it can only be built
    // while the module is open.
    RebuildServices rebuildServices() {
        return {context, dm->connections(), dm->maintenance(), dm->stateFile(), dm->errors()};
    }

    DataListEntry& entryOf(const demo::DemoDataSet& set) {
        // Linear search by REC; the returned reference points into the list's rows and is usable
        // only while the list exists.
        for (DataListEntry& entry : list->rows()) {
            if (entry.row.REC == set.rec) {
                return entry;
            }
        }
        // A data set with no row in the loaded list is a setup error, reported by throwing.
        throw std::runtime_error("no row for " + set.folder);
    }

    // The row is copied out of the list; status is passed separately, and a Closed target gets a
    // question without the damaged-data note while a Damaged one gets it.
    DataSetRebuildTarget targetOf(const demo::DemoDataSet& set, DataStatus status) {
        DataSetRebuildTarget target;
        target.folder = set.folder;
        target.row = entryOf(set).row;
        target.status = status;
        return target;
    }

    /// The intermediate file verda-export writes for a data set.
    std::string exportBytes(const demo::DemoDataSet& set, const std::string& name) {
        // Runs the copied verda-export in a child process as the administrator and returns the
        // file it wrote, or an empty string when none exists; tests call it only while the module
        // is closed.
        const std::string output = (temp / "out" / name).string();
        const pid_t child = ::fork();
        // In the child, the password is given through VERDA_PASSWORD, and stdout and stderr go to
        // files in temp so the parent can show a failed export's error output.
        if (child == 0) {
            ::setenv("VERDA_PASSWORD", inst.administrator().password.c_str(), 1);
            const int out = ::open((temp / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open((temp / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(err, 2);
            // The operator is passed by number, and --server is added only for the client/server
            // kind; if exec fails the child ends with status 127.
            const std::string number = std::to_string(inst.administrator().number);
            if (!inst.server.empty()) {
                ::execl(program.c_str(), program.c_str(), "--data-folder", set.folder.c_str(),
                        "--operator", number.c_str(), "--output", output.c_str(), "--server",
                        inst.server.c_str(), nullptr);
            }
            ::execl(program.c_str(), program.c_str(), "--data-folder", set.folder.c_str(),
                    "--operator", number.c_str(), "--output", output.c_str(), nullptr);
            ::_exit(127);
        }
        // The parent blocks until the child ends. Any result other than a normal exit with status
        // 0 fails the test and shows the child's stderr, but the output is still returned if it
        // exists.
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << test::ReadBytes(temp / "stderr");
        return fs::exists(output) ? test::ReadBytes(output) : std::string();
    }

    /// Row counts of every table of a database.
    std::map<std::string, std::int64_t> tableCounts(const std::string& database) {
        Attachment db;
        db.attach(inst.databaseName(database), inst.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        std::vector<std::string> tables;
        // Lists user tables only: system relations and views are excluded, names are trimmed of
        // their padding, and ORDER BY sorts them. Every count is then taken in this one
        // read-committed transaction.
        Statement names(tr, "SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS "
                            "WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 AND RDB$VIEW_BLR IS NULL "
                            "ORDER BY 1");
        names.open();
        while (names.fetch()) {
            tables.push_back(names.getText("NAME"));
        }
        names.close();
        // Keyed by table name, so comparing two maps checks both the set of tables and each count;
        // erasing OPINF on both sides leaves that table out of a comparison.
        std::map<std::string, std::int64_t> counts;
        for (const std::string& table : tables) {
            Statement count(tr, "SELECT COUNT(*) AS N FROM " + table);
            count.open();
            count.fetch();
            counts[table] = count.getInt64("N");
            count.close();
        }
        tr.commit();
        return counts;
    }

    // Runs one statement in its own attachment and commits it, so the change is committed before
    // the module or the export program reads the database.
    void execute(const std::string& database, const std::string& sql) {
        Attachment db;
        db.attach(inst.databaseName(database), inst.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        tr.executeImmediate(sql);
        tr.commit();
    }

    std::int64_t systemInt(const std::string& sql) {
        Attachment db;
        db.attach(inst.databaseName(inst.systemDatabase), inst.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, sql);
        st.open();
        // The first column of the first row, or -1 when the query gives no row.
        const std::int64_t value = st.fetch() ? st.getInt64(st.columnName(0)) : -1;
        st.close();
        tr.commit();
        return value;
    }

    // Reads STATUS from section DATASTS of the data set's state file, or -1 when absent; after
    // each rebuild, successful or failed, the tests expect 1.
    static int stateOf(const demo::DemoDataSet& set) {
        return IniFile(set.stateFile).readInteger("DATASTS", "STATUS", -1);
    }

    // Writes the status as its DataStatusCode and flushes at once, so the file holds it before the
    // module opens.
    static void setState(const demo::DemoDataSet& set, DataStatus status) {
        IniFile ini(set.stateFile);
        ini.writeInteger("DATASTS", "STATUS", DataStatusCode(status));
        ini.flush();
    }

    /// Files a rebuild may leave behind: the safety copy and its part file
    /// beside the database, the backup in the work folder.
    std::vector<std::string> leftovers(const demo::DemoDataSet& set) const {
        // Looks one level deep in both folders and matches by name fragment only, so directories
        // count too. The blockers the failure tests create must be removed before this check. A
        // copy kept as ztacc.fdb contains none of the fragments and is not reported.
        std::vector<std::string> found;
        for (const std::string& folder : {set.folder, inst.workFolder}) {
            for (const auto& item : fs::directory_iterator(folder)) {
                const std::string name = item.path().filename().string();
                if (name.find(".fd_") != std::string::npos ||
                    name.find(".fb_") != std::string::npos ||
                    name.find(".part") != std::string::npos) {
                    found.push_back(item.path().string());
                }
            }
        }
        return found;
    }

    /// Damages an index of a user table: flips bytes inside the nodes of one
    /// b-tree page (page type 7) whose relation is not a system one. The
    /// records themselves stay readable, so a backup still reads the data.
    static void damageIndexPage(const std::string& database) {
        // Works on the whole file in memory and writes it back only once a matching page is found;
        // if none is found, FAIL fails the test and returns from this void function.
        std::string bytes = test::ReadBytes(database);
        ASSERT_GT(bytes.size(), 64u);
        // Reads a little-endian 16-bit value at a byte offset.
        const auto u16 = [&](std::size_t at) {
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        };
        // The page size comes from offset 16 of the file; a value below 1024 stops the function
        // there.
        const std::size_t pageSize = u16(16);
        ASSERT_GE(pageSize, 1024u);
        // Starts at page 1 and stops before any page that would run past the end, e.g. with
        // pageSize 4096 and a 40960-byte file, pages 1 to 9 are examined.
        for (std::size_t page = 1; (page + 1) * pageSize <= bytes.size(); ++page) {
            const std::size_t at = page * pageSize;
            const std::size_t relation = u16(at + 28);
            const std::size_t length = u16(at + 30);
            // Skips pages whose first byte is not 7, whose relation is below 128, or whose length
            // is under 120 or larger than the page; with length at least 120, the flipped range
            // ends well inside the used length.
            if (bytes[at] != 7 || relation < 128 || length < 120 || length > pageSize) {
                continue;
            }
            // Inverts 24 bytes starting halfway into the used length: with length 200, bytes 100
            // to 123 of the page are flipped.
            for (std::size_t i = length / 2; i < length / 2 + 24; ++i) {
                bytes[at + i] = static_cast<char>(~static_cast<unsigned char>(bytes[at + i]));
            }
            // Only the first matching page is damaged.
            test::WriteBytes(database, bytes);
            return;
        }
        FAIL() << "no index page of a user table in " << database;
    }

    // SetUp uses it again to name the folder below the server's data root.
    const test::FolderNaming naming_;
    const bool onServer_;
    // Initialized from naming_, which is declared earlier and so is already set.
    test::TempFolder temp;
    /// The folder of the installation below the server's data root.
    std::unique_ptr<test::TempFolder> serverFolder;
    demo::DemoInstallation inst;
    std::string program;
    // One entry per environment variable of the installation, kept until the fixture is destroyed.
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
    AppContext context;
    // Passed into DataModule and every rebuild; tests script its answers and read its messages and
    // progress log.
    test::RecordingInteraction ui;
    // Null between closeModule and openModule, so helpers that use dm must not run then.
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<DataSetSession> dataSets;
    std::unique_ptr<DataList> list;
};

TEST_F(DataSetRebuildTest, AHealthyDataSetKeepsEveryRowAndNoTemporaryFile) {
    // OPINF gets one row so the test can see the rebuild empty it while every other table keeps
    // its count.
    const demo::DemoDataSet& set = inst.dataSet(DemoDataSetKind::General);
    execute(set.database, "INSERT INTO OPINF (OPCODE,PCNAME) VALUES (100000010,'PC01')");
    std::map<std::string, std::int64_t> before = tableCounts(set.database);
    ASSERT_EQ(before["OPINF"], 1);
    ASSERT_GT(before["KS_SISAN"], 0);
    // Read before the module opens, to show that declining leaves every byte as it was.
    const std::string bytes = test::ReadBytes(set.database);
    openModule();

    // No: nothing happens.
    ui.script({Answer::No});
    // Answering No returns false after only the question: no progress window and identical bytes.
    EXPECT_FALSE(RebuildDataSet(rebuildServices(), targetOf(set, DataStatus::Closed), ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Question);
    // rfind with position 0 only tests whether the text starts with the question.
    EXPECT_EQ(ui.messages[0].text.rfind(kQuestion, 0), 0u);
    EXPECT_NE(ui.messages[0].text.find("注意１）"), std::string::npos);
    // The damaged-data note is absent because the target's status is Closed.
    EXPECT_EQ(ui.messages[0].text.find(kNoteDamaged), std::string::npos);
    EXPECT_TRUE(ui.progressLog.empty());
    EXPECT_TRUE(test::ReadBytes(set.database) == bytes) << "the database bytes changed";

    // Cleared so the next counts cover only the second call.
    ui.messages.clear();
    ui.script({Answer::Yes});
    EXPECT_TRUE(RebuildDataSet(rebuildServices(), targetOf(set, DataStatus::Closed), ui));
    // Two texts: the question and the success message.
    ASSERT_EQ(ui.texts().size(), 2u);
    EXPECT_EQ(ui.texts()[1], kRebuilt);
    // The progress window is shown once and closed once.
    EXPECT_EQ(ui.progressLog, (std::vector<std::string>{
                                  "show:再構築中:再構築中、しばらくお待ちください…", "close"}));
    EXPECT_FALSE(ui.progressOpen);
    // A successful rebuild leaves the data set database disconnected, no temporary file behind and
    // the state at 1.
    EXPECT_FALSE(dm->connections().dataSetDatabase().connected());
    EXPECT_TRUE(leftovers(set).empty());
    EXPECT_EQ(stateOf(set), 1);
    // Closed before tableCounts attaches to the database on its own.
    closeModule();

    std::map<std::string, std::int64_t> after = tableCounts(set.database);
    EXPECT_EQ(after["OPINF"], 0) << "the usage table is emptied";
    // OPINF was checked on its own above and is left out of the map comparison.
    before.erase("OPINF");
    after.erase("OPINF");
    // Every other user table keeps exactly its row count.
    EXPECT_EQ(after, before);
}

/// The rebuild in a plain folder and in one named in Japanese.
class DataSetRebuildFolderTest : public DataSetRebuildTest,
                                 public ::testing::WithParamInterface<test::FolderNaming> {
protected:
    // GetParam supplies the folder naming of this instance.
    DataSetRebuildFolderTest() : DataSetRebuildTest(GetParam()) {}
};

// Runs each TEST_P of this suite once per naming, with FolderNamingName giving each instance its
// name.
INSTANTIATE_TEST_SUITE_P(Folders, DataSetRebuildFolderTest,
                         ::testing::Values(test::FolderNaming::Plain, test::FolderNaming::Japanese),
                         test::FolderNamingName);

/// The rebuild in the client/server kind, on the run's Firebird server: the
/// server validates, backs up and restores, and copies with its file
/// operations.
class DataSetRebuildServerTest : public DataSetRebuildTest,
                                 public ::testing::WithParamInterface<test::FolderNaming> {
protected:
    // onServer is true, so SetUp needs the test server and places the installation below its data
    // root.
    DataSetRebuildServerTest() : DataSetRebuildTest(GetParam(), true) {}
};

INSTANTIATE_TEST_SUITE_P(Folders, DataSetRebuildServerTest,
                         ::testing::Values(test::FolderNaming::Plain, test::FolderNaming::Japanese),
                         test::FolderNamingName);

TEST_P(DataSetRebuildFolderTest, ADamagedDataSetIsRebuiltAndExportsTheSameBytesAsBeforeTheDamage) {
    const demo::DemoDataSet& set = inst.dataSet(DemoDataSetKind::General);
    // The reference export and counts are taken before the damage, with the module still closed;
    // the undamaged copy serves as a control for validation.
    const std::string before = exportBytes(set, "before.xml");
    ASSERT_FALSE(before.empty());
    const std::map<std::string, std::int64_t> counts = tableCounts(set.database);
    fs::copy_file(set.database, temp / "undamaged.fdb");

    // Damage is marked in three places, the file, the state file and the DATALIST row, all before
    // openModule so the loaded list already shows status 1.
    damageIndexPage(set.database);
    setState(set, DataStatus::Damaged);
    execute(inst.systemDatabase,
            "UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=" + std::to_string(set.rec));
    openModule();
    // Validation at level 3 without a server must reject the damaged file yet accept the copy,
    // showing that validation can see this kind of damage.
    ASSERT_FALSE(dm->maintenance().validateDatabase(3, "", set.database))
        << "validation must see the damage";
    ASSERT_TRUE(dm->maintenance().validateDatabase(3, "", (temp / "undamaged.fdb").string()));
    // entry refers to the loaded row; the refresh below updates it in place.
    DataListEntry& entry = entryOf(set);
    ASSERT_EQ(entry.row.DATA_STATUS, 1);

    // For a Damaged target the question carries the damaged-data note.
    ui.script({Answer::Yes});
    ASSERT_TRUE(RebuildDataSet(rebuildServices(), targetOf(set, DataStatus::Damaged), ui))
        << ::testing::PrintToString(ui.texts());
    ASSERT_EQ(ui.texts().size(), 2u);
    EXPECT_NE(ui.texts()[0].find(kNoteDamaged), std::string::npos);
    EXPECT_EQ(ui.texts()[1], kRebuilt);
    EXPECT_EQ(stateOf(set), 1);
    EXPECT_TRUE(leftovers(set).empty());
    // After the rebuild the file passes the same validation that rejected it.
    EXPECT_TRUE(dm->maintenance().validateDatabase(3, "", set.database));

    // Refreshing the rebuilt row clears DATA_STATUS in the entry and, as checked after closing the
    // module, in DATALIST too.
    DataListRowRefresher refresher(context, dm->connections(), dm->maintenance(), *dataSets, *list);
    EXPECT_EQ(RefreshRebuiltRow(refresher, entry), RowRefreshOutcome::Refreshed);
    EXPECT_EQ(entry.row.DATA_STATUS, 0);
    closeModule();
    EXPECT_EQ(systemInt("SELECT DATA_STATUS FROM DATALIST WHERE REC=" + std::to_string(set.rec)),
              0);
    // Row counts and exported bytes match those taken before the damage; the lenient conversion
    // only makes a differing export readable.
    EXPECT_EQ(tableCounts(set.database), counts);

    const std::string after = exportBytes(set, "after.xml");
    EXPECT_EQ(after, before) << SjisToUtf8Lenient(after);
}

TEST_F(DataSetRebuildTest, AFailedRebuildLeavesTheDatabaseBytesAndNoTemporaryFile) {
    // One failure per case; each case uses its own data set kind, so what one case arranges cannot
    // affect another.
    struct Case {
        const char* name;
        DemoDataSetKind kind;
        /// Prepares the failure.
        std::function<void(const demo::DemoDataSet&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        // The backup restores, but the restored file is no data set (the
        // usage table cannot be emptied): the file was already replaced.
        {"restore fails", DemoDataSetKind::RealEstate,
         [&](const demo::DemoDataSet& set) { execute(set.database, "DROP TABLE OPINF"); },
         "データベースのリストアに失敗しました。"},
        // The backup file cannot be created where it must go.
        {"backup fails", DemoDataSetKind::Clinic,
         [&](const demo::DemoDataSet&) {
             fs::create_directories(inst.workFolder + "/ztacc.fb_/x");
         },
         "データベースのバックアップに失敗しました。"},
        // The safety copy cannot take its place.
        {"safety copy fails", DemoDataSetKind::Agriculture,
         [&](const demo::DemoDataSet& set) { fs::create_directories(set.folder + "/ztacc.fd_/x"); },
         "データ再構築の前処理（会計データのコピー）に失敗しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const demo::DemoDataSet& set = inst.dataSet(c.kind);
        // The bytes are read after arrange, so each case expects a failed rebuild to leave the
        // file as it was just before the call, whichever step failed.
        c.arrange(set);
        const std::string bytes = test::ReadBytes(set.database);
        // Opened once per case and closed at the end of the iteration, before the bytes are read
        // back.
        openModule();
        // The previous case's recordings are cleared, so texts holds only this case's question and
        // error.
        ui.messages.clear();
        ui.progressLog.clear();
        ui.script({Answer::Yes});
        EXPECT_FALSE(RebuildDataSet(rebuildServices(), targetOf(set, DataStatus::Closed), ui));
        const std::vector<std::string> texts = ui.texts();
        ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
        // Each error message starts with the case's text; the progress window is still closed last
        // and the data set left disconnected.
        EXPECT_EQ(texts[1].rfind(c.message, 0), 0u) << texts[1];
        EXPECT_EQ(ui.progressLog.back(), "close");
        EXPECT_FALSE(dm->connections().dataSetDatabase().connected());
        closeModule();
        EXPECT_TRUE(test::ReadBytes(set.database) == bytes) << "the database bytes changed";
        // The blockers are directories with names leftovers would report, so they are removed
        // before that check.
        fs::remove_all(inst.workFolder + "/ztacc.fb_");
        fs::remove_all(set.folder + "/ztacc.fd_");
        EXPECT_TRUE(leftovers(set).empty()) << ::testing::PrintToString(leftovers(set));
        EXPECT_EQ(stateOf(set), 1);
    }
}

// Mode 1 rebuilds the copy in the work folder; when the rebuilt copy cannot
// take the server copy's place, the server copy stays as it was and the
// rebuilt copy is kept where the message says.
TEST_F(DataSetRebuildTest, ARebuiltCopyThatCannotTakeItsPlaceIsKept) {
    const demo::DemoDataSet& set = inst.dataSet(DemoDataSetKind::General);
    // A non-empty directory stands at ztacc.fdb.part in the data set folder, where mode 1 needs
    // that name free.
    fs::create_directories(set.folder + "/ztacc.fdb.part/x");
    const std::string bytes = test::ReadBytes(set.database);
    openModule();
    ui.script({Answer::Yes});
    DataSetRebuildTarget target = targetOf(set, DataStatus::Closed);
    // mode is the only field changed from the default target.
    target.mode = 1;
    EXPECT_FALSE(RebuildDataSet(rebuildServices(), target, ui));
    // The rebuilt copy is expected in the work folder under the database's file name.
    const std::string kept = inst.workFolder + "/ztacc.fdb";
    const std::vector<std::string> texts = ui.texts();
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    // The message names the kept path after two carriage returns.
    EXPECT_EQ(texts[1], "データ再構築の処理に失敗しました。\r\r再構築したデータ: " + kept);
    EXPECT_EQ(ui.progressLog.back(), "close");
    closeModule();
    EXPECT_TRUE(test::ReadBytes(set.database) == bytes) << "the database bytes changed";
    ASSERT_TRUE(fs::is_regular_file(kept));
    // The kept copy holds the same rows as the untouched database, OPINF aside.
    std::map<std::string, std::int64_t> rebuiltCounts = tableCounts(kept);
    std::map<std::string, std::int64_t> counts = tableCounts(set.database);
    rebuiltCounts.erase("OPINF");
    counts.erase("OPINF");
    EXPECT_EQ(rebuiltCounts, counts);
    // Removed first because its name contains .part.
    fs::remove_all(set.folder + "/ztacc.fdb.part");
    EXPECT_TRUE(leftovers(set).empty()) << ::testing::PrintToString(leftovers(set));
    EXPECT_EQ(stateOf(set), 1);
}

TEST_F(DataSetRebuildTest, RefusedWhileTheProgramHoldsTheDataSet) {
    const demo::DemoDataSet& set = inst.dataSet(DemoDataSetKind::General);
    openModule();
    // Connecting through the session holds the data set, so the rebuild refuses before asking
    // anything.
    ASSERT_TRUE(dataSets->connect("", set.folder, false));
    EXPECT_FALSE(RebuildDataSet(rebuildServices(), targetOf(set, DataStatus::Closed), ui));
    // The refusal is the only text: no question and no progress window, and the session's
    // connection stays open.
    EXPECT_EQ(ui.texts(),
              (std::vector<std::string>{"現在、他のユーザーがデータに接続中です。他のユーザーがデー"
                                        "タに接続している間はデータの再構築は行えません。"}));
    EXPECT_TRUE(ui.progressLog.empty());
    EXPECT_TRUE(dm->connections().dataSetDatabase().connected());
    EXPECT_TRUE(leftovers(set).empty());
}

TEST_P(DataSetRebuildServerTest, ARebuildOverTheServerKeepsEveryRowAndTheExportedBytes) {
    const demo::DemoDataSet& set = inst.dataSet(DemoDataSetKind::General);
    const std::string before = exportBytes(set, "before.xml");
    ASSERT_FALSE(before.empty());
    std::map<std::string, std::int64_t> counts = tableCounts(set.database);
    ASSERT_GT(counts["KS_SISAN"], 0);
    openModule();
    DatabaseMaintenance& maintenance = dm->maintenance();
    // Level 0 validation through the server, done again after the rebuild.
    EXPECT_TRUE(maintenance.validateDatabase(0, inst.server, set.database));
    // The server's file operations find the database by its path, and no
    // file that is not there.
    EXPECT_TRUE(maintenance.queryServerFileOperation("FEXIST", set.database).value());
    // A path that does not exist, with a Japanese file name, must give false.
    EXPECT_FALSE(maintenance.queryServerFileOperation("FEXIST", set.folder + "/なし.fdb").value());

    ui.script({Answer::Yes});
    ASSERT_TRUE(RebuildDataSet(rebuildServices(), targetOf(set, DataStatus::Closed), ui))
        << ::testing::PrintToString(ui.texts());
    ASSERT_EQ(ui.texts().size(), 2u);
    EXPECT_EQ(ui.texts()[1], kRebuilt);
    EXPECT_TRUE(leftovers(set).empty()) << ::testing::PrintToString(leftovers(set));
    EXPECT_TRUE(maintenance.validateDatabase(0, inst.server, set.database));
    closeModule();
    // The row the rebuild locked is free again.
    EXPECT_EQ(systemInt("SELECT DATALOCK FROM DATALIST WHERE REC=" + std::to_string(set.rec)), 0);
    // Counts and exported bytes are compared as in the damaged test, OPINF aside.
    std::map<std::string, std::int64_t> after = tableCounts(set.database);
    counts.erase("OPINF");
    after.erase("OPINF");
    EXPECT_EQ(after, counts);

    const std::string bytes = exportBytes(set, "after.xml");
    EXPECT_EQ(bytes, before) << SjisToUtf8Lenient(bytes);
}

} // namespace
} // namespace verda
