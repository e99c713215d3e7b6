#include "app/startup_fixture.h"
#include "demo/demo_installation.h"
#include "platform/named_mutex.h"
#include "platform/registry_store.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace verda {
namespace {

/// What one run of the program gave.
struct RunResult {
    int status = -1; ///< exit status, or 128 + signal when killed
    std::string out;
    std::string err;
};

/// verda-export copied into the fixture's program folder, so that it finds
/// the fixture's "AppInfo.ini" beside itself, and run as a child process
/// with the fixture's environment.
class VerdaExportTest : public test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        std::filesystem::copy_file(VERDA_EXPORT_PROGRAM, temp / "prog/verda-export");
        RegistryStore registry(registryPath());
        registry.writeString("SOFTWARE\\Maker\\KorvanZaimu09", "Product", "Korvan財務");
        registry.writeString("SOFTWARE\\Maker\\KorvanZaimu09", "Version", "9.1.2");
        registry.flush();
        makeSystemDatabase();
        std::filesystem::create_directories(temp / "out");
    }

    std::filesystem::path registryPath() const { return temp / "registry.ini"; }

    /// Starts the program; stdinText (when given) is its standard input.
    pid_t spawn(const std::vector<std::string>& args, const std::string& password = "pw10",
                const std::optional<std::string>& stdinText = std::nullopt) {
        test::WriteBytes(temp / "stdin", stdinText.value_or(""));
        const pid_t child = ::fork();
        if (child != 0) {
            return child;
        }
        ::setenv("VERDA_REGISTRY", registryPath().c_str(), 1);
        if (stdinText) {
            ::unsetenv("VERDA_PASSWORD");
        } else {
            ::setenv("VERDA_PASSWORD", password.c_str(), 1);
        }
        const int in = ::open((temp / "stdin").c_str(), O_RDONLY);
        const int out = ::open((temp / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((temp / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv;
        const std::string program = (temp / "prog/verda-export").string();
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }

    RunResult wait(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        RunResult r;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = test::ReadBytes(temp / "stdout");
        r.err = test::ReadBytes(temp / "stderr");
        return r;
    }

    RunResult run(const std::vector<std::string>& args, const std::string& password = "pw10") {
        return wait(spawn(args, password));
    }

    std::vector<std::string> exportArgs(const std::string& folder,
                                        const std::string& operatorCode = "10") {
        return {"--data-folder", folder,     "--operator",
                operatorCode,    "--output", (temp / "out/result.xml").string()};
    }

    /// A data set with its state file as the accounting system leaves it.
    std::string dataSet(int rec, const char* version = "9,1,2", bool licensed = true,
                        int dataType = 2) {
        const std::string folder = makeDataSet(rec, version, licensed, dataType);
        test::WriteBytes(std::filesystem::path(folder) / "ztacc.ini", "[DATASTS]\r\nSTATUS=1\r\n");
        return folder;
    }
};

TEST_F(VerdaExportTest, WritesTheFileAndReleasesEverything) {
    const std::string folder = dataSet(1);
    const RunResult r = run(exportArgs(folder));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string output = (temp / "out/result.xml").string();
    EXPECT_EQ(r.out, output + "\n");
    EXPECT_NE(r.err.find("【連動元情報】\n 会社名        : 山田商店\n 会計年度      : 2025 期\n"
                         " 会計期間      : 2025年 1月 1日 ～ 2025年12月31日\n\n【中間ﾌｧｲﾙ】\n " +
                         output + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(test::ReadBytes(output).rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", 0),
              0u);
    EXPECT_EQ(stateOf(folder), 1);
    EXPECT_EQ(signOnRecords(), 0);
}

TEST_F(VerdaExportTest, RefusalsEndWithTheirMessageAndReleaseEverything) {
    struct Case {
        const char* name;
        std::function<std::string()> folder;
        std::string password;
        std::string message;
        int stateAfter;
    };
    const Case cases[] = {
        {"wrong password", [&] { return dataSet(1); }, "nope",
         "コードまたはパスワードが違います。\n正しいコードまたはパスワードを入力して下さい。", 1},
        {"no rights", [&] { return dataSet(2, "9,1,2", false); }, "pw10",
         "このデータを扱う権限がありません。", 1},
        {"version 8", [&] { return dataSet(3, "8,5,0"); }, "pw10",
         "このプログラムで処理できるデータバージョンに達していません。", 1},
        {"corporation", [&] { return dataSet(4, "9,1,2", true, 1); }, "pw10",
         "指定された会計データは個人データではありません。", 1},
        {"missing folder", [&] { return (dataRoot() / "DATA/99").string(); }, "pw10",
         "このフォルダには財務データがありません。", -1},
        {"in use by another operator",
         [&] {
             const std::string folder = dataSet(5);
             test::WriteBytes(std::filesystem::path(folder) / "ztacc.ini",
                              Utf8ToSjis("[DATASTS]\r\nSTATUS=2\r\nOPCODE=100000020\r\n"
                                         "OPERATOR=管理者\r\n"));
             return folder;
         },
         "pw10", "このデータは、使用中のため処理が行えません。", 2},
        {"damaged",
         [&] {
             const std::string folder = dataSet(6);
             test::WriteBytes(std::filesystem::path(folder) / "ztacc.ini",
                              "[DATASTS]\r\nSTATUS=10\r\n");
             return folder;
         },
         "pw10", "このデータは、破損のため処理が行えません。", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = c.folder();
        const RunResult r = run(exportArgs(folder), c.password);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(stateOf(folder), c.stateAfter);
        EXPECT_EQ(signOnRecords(), 0);
        EXPECT_FALSE(std::filesystem::exists(temp / "out/result.xml"));
    }
}

TEST_F(VerdaExportTest, RefusedWhileAnotherCopyOrTheAccountingSystemRuns) {
    const std::string folder = dataSet(1);
    struct Case {
        const char* mutex;
        const char* message;
    };
    for (const Case& c :
         {Case{"VELDA_RENDO", "アプリケーションは既に起動しています。"},
          Case{"KESTRA000", "Korvan財務が起動しています。同時に起動することは出来ません。"}}) {
        SCOPED_TRACE(c.mutex);
        const NamedMutex held(c.mutex);
        const RunResult r = run(exportArgs(folder));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(signOnRecords(), 0);
}

TEST_F(VerdaExportTest, PasswordFromStandardInputAndUsageErrors) {
    const std::string folder = dataSet(1);
    const RunResult fromStdin = wait(spawn(
        [&] {
            auto args = exportArgs(folder);
            args.emplace_back("--password-stdin");
            return args;
        }(),
        "", std::string("pw10\n")));
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;

    const std::vector<std::vector<std::string>> usage = {
        {},
        {"--operator", "10"},
        {"--data-folder", folder},
        {"--data-folder", folder, "--operator", "10", "--password", "pw10"},
        {"--data-folder", folder, "--operator", "10", "--function", "x"},
        // A host's function number leaves the series settings alone, so
        // the output must be named.
        {"--data-folder", folder, "--operator", "10", "--function", "4"},
    };
    for (const auto& args : usage) {
        SCOPED_TRACE(args.size());
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(signOnRecords(), 0);
}

TEST_F(VerdaExportTest, StoppedBySigtermLeavesNoHalfFileAndNoSignOn) {
    const std::string folder = dataSet(1);
    const std::filesystem::path output = temp / "out/result.xml";
    // A run takes a few hundred milliseconds at most; the stops fall at
    // every stage of it, from the start-up to the export.
    int stopped = 0;
    for (int delayMs = 0; delayMs <= 200; delayMs += 10) {
        SCOPED_TRACE(delayMs);
        std::filesystem::remove(output);
        const pid_t child = spawn(exportArgs(folder));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGTERM);
        const RunResult r = wait(child);
        EXPECT_TRUE(r.status == 128 + SIGTERM || r.status == 0) << r.status << r.err;
        EXPECT_EQ(signOnRecords(), 0);
        EXPECT_EQ(stateOf(folder), 1);
        // Either the whole file or none, and no temporary file beside it.
        for (const auto& entry : std::filesystem::directory_iterator(temp / "out")) {
            EXPECT_EQ(entry.path(), output);
            const std::string bytes = test::ReadBytes(entry.path());
            EXPECT_NE(bytes.find("</REPORT>"), std::string::npos);
        }
        if (r.status == 0) {
            EXPECT_TRUE(std::filesystem::exists(output));
        } else {
            ++stopped;
        }
    }
    EXPECT_GT(stopped, 0);
}

/// verda-export on the demo installation: the data sets of every statement
/// form against golden files, and the demo's data sets that must be refused.
class DemoExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        inst = demo::BuildDemoInstallation((temp / "demo").string());
        program = inst.programFolder + "/verda-export";
        std::filesystem::copy_file(VERDA_EXPORT_PROGRAM, program);
        for (const auto& [name, value] : inst.environment()) {
            env.push_back(std::make_unique<test::ScopedEnv>(name.c_str(), value));
        }
        std::filesystem::create_directories(temp / "out");
    }

    RunResult run(const std::string& folder, const demo::DemoOperator& op,
                  const std::string& password, const std::string& output) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("VERDA_PASSWORD", password.c_str(), 1);
            const int out = ::open((temp / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open((temp / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(err, 2);
            const std::string number = std::to_string(op.number);
            ::execl(program.c_str(), program.c_str(), "--data-folder", folder.c_str(), "--operator",
                    number.c_str(), "--output", output.c_str(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                test::ReadBytes(temp / "stdout"), test::ReadBytes(temp / "stderr")};
    }

    int signOnRecords() {
        Attachment db;
        db.attach(inst.systemDatabase, inst.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, "SELECT COUNT(*) AS N FROM LOGONUSERLIST");
        st.open();
        st.fetch();
        const int n = st.getInt("N");
        st.close();
        tr.commit();
        return n;
    }

    static int stateOf(const demo::DemoDataSet& set) {
        return IniFile(set.stateFile).readInteger("DATASTS", "STATUS", -1);
    }

    test::TempFolder temp;
    demo::DemoInstallation inst;
    std::string program;
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
};

// The golden files hold the expected Shift-JIS bytes. With VERDA_UPDATE_GOLDEN
// set the test writes them instead (for review before they are committed).
TEST_F(DemoExportTest, EveryStatementFormAgainstItsGoldenFile) {
    struct Case {
        demo::DemoDataSetKind kind;
        const char* golden;
    };
    const Case cases[] = {
        {demo::DemoDataSetKind::General, "general.xml"},
        {demo::DemoDataSetKind::RealEstate, "real_estate.xml"},
        {demo::DemoDataSetKind::Clinic, "clinic.xml"},
        {demo::DemoDataSetKind::Agriculture, "agricultural.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const demo::DemoDataSet& set = inst.dataSet(c.kind);
        const std::string output = (temp / "out" / c.golden).string();
        const RunResult r =
            run(set.folder, inst.administrator(), inst.administrator().password, output);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, output + "\n");
        const std::string bytes = test::ReadBytes(output);
        const std::filesystem::path golden =
            std::filesystem::path(VERDA_EXPORT_GOLDEN_DIR) / c.golden;
        if (std::getenv("VERDA_UPDATE_GOLDEN") != nullptr) {
            test::WriteBytes(golden, bytes);
            continue;
        }
        EXPECT_EQ(bytes, test::ReadBytes(golden)) << SjisToUtf8Lenient(bytes);
        EXPECT_EQ(stateOf(set), 1);
    }
    EXPECT_EQ(signOnRecords(), 0);
}

TEST_F(DemoExportTest, DemoDataSetsThatAreRefused) {
    using Kind = demo::DemoDataSetKind;
    const demo::DemoOperator& admin = inst.administrator();
    const demo::DemoOperator& ordinary = inst.ordinaryOperator();
    const std::string output = (temp / "out/refused.xml").string();
    struct Case {
        const char* name;
        std::string folder;
        const demo::DemoOperator* op;
        std::string password;
        std::string message;
        int stateAfter;
    };
    const demo::DemoDataSet& inUse = inst.dataSet(Kind::ShortPeriod);
    test::WriteBytes(inUse.stateFile, Utf8ToSjis("[DATASTS]\r\nSTATUS=2\r\nOPCODE=100000030\r\n"
                                                 "OPERATOR=事務所　佐々木\r\n"));
    const Case cases[] = {
        {"wrong password", inst.dataSet(Kind::General).folder, &admin, "wrong",
         "コードまたはパスワードが違います。", 1},
        {"no rights", inst.dataSet(Kind::Clinic).folder, &ordinary, ordinary.password,
         "このデータを扱う権限がありません。", 1},
        {"version 8", inst.dataSet(Kind::Version8).folder, &admin, admin.password,
         "このプログラムで処理できるデータバージョンに達していません。", 1},
        {"corporation", inst.dataSet(Kind::Corporation).folder, &admin, admin.password,
         "指定された会計データは個人データではありません。", 1},
        {"missing folder", inst.systemFolder + "/99", &admin, admin.password,
         "このフォルダには財務データがありません。", -1},
        {"in use by another operator", inUse.folder, &admin, admin.password,
         "このデータは、使用中のため処理が行えません。", 2},
        {"damaged", inst.dataSet(Kind::Damaged).folder, &admin, admin.password,
         "このデータは、破損のため処理が行えません。", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run(c.folder, *c.op, c.password, output);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        const std::string ini = c.folder + "/ztacc.ini";
        EXPECT_EQ(std::filesystem::exists(ini) ? IniFile(ini).readInteger("DATASTS", "STATUS", -1)
                                               : -1,
                  c.stateAfter);
        EXPECT_EQ(signOnRecords(), 0);
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

} // namespace
} // namespace verda
