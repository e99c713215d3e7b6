#include "app/build_info.h"
#include "app/linkage_session.h"
#include "app/startup_fixture.h"
#include "cli/console_interaction.h"
#include "cli/export_batch.h"
#include "demo/demo_installation.h"
#include "platform/named_mutex.h"
#include "platform/registry_store.h"
#include "support/demo_system_query.h"
#include "support/printed_schedule_check.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <linux/fs.h>
#include <map>
#include <regex>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

/// Runs gfix on a local database with the embedded engine; its exit status.
int Gfix(const std::vector<std::string>& args) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        std::vector<char*> argv;
        static char name[] = "gfix";
        argv.push_back(name);
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp("gfix", argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

/// Sets or clears the immutable flag of a file (as the administrator, whom
/// the permission bits do not stop); false when the file system or the
/// process's rights do not allow it.
bool SetImmutable(const std::filesystem::path& file, bool on) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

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

// A data set the engine refuses for a reason that is no damage (the database
// shut down for maintenance, a file the engine may not write or not read) is
// refused with the engine's reason in Japanese and left as it was: neither
// its state file nor the data list marks it damaged, and it exports once it
// is back. A file the engine finds damaged is still marked.
TEST_F(VerdaExportTest, ADataSetRefusedForAnythingButDamageIsNotMarkedDamaged) {
    struct Case {
        const char* name;
        /// Spoils the database; false when this process cannot (the case is
        /// passed over).
        std::function<bool(const std::filesystem::path&)> spoil;
        std::function<void(const std::filesystem::path&)> mend;
        const char* explanation;
        bool damaged;
    };
    const bool administrator = ::geteuid() == 0;
    const Case cases[] = {
        {"shut down",
         [](const std::filesystem::path& db) {
             return Gfix({"-user", "SYSDBA", "-shut", "full", "-force", "0", db.string()}) == 0;
         },
         [](const std::filesystem::path& db) {
             EXPECT_EQ(Gfix({"-user", "SYSDBA", "-online", db.string()}), 0);
         },
         "（データベースはシャットダウンされています）", false},
        {"not writable for the engine",
         [administrator](const std::filesystem::path& db) {
             return administrator ? SetImmutable(db, true) : ::chmod(db.c_str(), 0440) == 0;
         },
         [administrator](const std::filesystem::path& db) {
             if (administrator) {
                 EXPECT_TRUE(SetImmutable(db, false));
             } else {
                 ::chmod(db.c_str(), 0660);
             }
         },
         "（アクセス権限がありません）", false},
        {"not readable for the engine",
         [administrator](const std::filesystem::path& db) {
             return !administrator && ::chmod(db.c_str(), 0) == 0;
         },
         [](const std::filesystem::path& db) { ::chmod(db.c_str(), 0660); },
         "（ファイルの入出力エラーが発生しました）", false},
        {"damaged header",
         [](const std::filesystem::path& db) {
             std::string bytes = test::ReadBytes(db);
             std::fill_n(bytes.begin(), 16384, '\0');
             test::WriteBytes(db, bytes);
             return true;
         },
         {},
         "（有効なデータベースファイルではありません）",
         true},
    };
    int rec = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dataSet(rec);
        const std::filesystem::path db = std::filesystem::path(folder) / "ztacc.fdb";
        const auto dataStatus = [&, rec] {
            int value = -1;
            StartupFixture::run(systemFolder() + "/ztaccdef.fdb", [&](Transaction& tr) {
                Statement st(tr, "SELECT DATA_STATUS FROM DATALIST WHERE REC=:REC");
                st.setInt("REC", rec);
                st.open();
                if (st.fetch()) {
                    value = st.getInt("DATA_STATUS");
                }
                st.close();
            });
            return value;
        };
        ++rec;
        if (!c.spoil(db)) {
            // Not for this process (the administrator reads every file).
            continue;
        }
        const RunResult refused = run(exportArgs(folder));
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_NE(refused.err.find("データの接続に失敗しました。"), std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find(c.explanation), std::string::npos) << refused.err;
        // No lost network to blame.
        EXPECT_EQ(refused.err.find("ネットワーク"), std::string::npos) << refused.err;
        EXPECT_EQ(stateOf(folder), c.damaged ? 10 : 1);
        EXPECT_EQ(dataStatus(), c.damaged ? 1 : 0);
        EXPECT_EQ(signOnRecords(), 0);
        if (!c.mend) {
            continue;
        }
        c.mend(db);
        const RunResult again = run(exportArgs(folder));
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(stateOf(folder), 1);
        EXPECT_EQ(dataStatus(), 0);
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
        // Clearing the state neither fetches nor exports.
        {"--clear-state", "--data-folder", folder, "--operator", "10", "--shared", "auto"},
        {"--clear-state", "--data-folder", folder, "--operator", "10", "--shared", "off"},
        {"--clear-state", "--data-folder", folder, "--operator", "10", "--output", "x.xml"},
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

/// Runs the road in this process; the close of the export's progress window
/// (which comes right after the file was written) runs a hook, as a signal
/// or a change of the folder arriving at that moment would.
class HookedConsole : public ConsoleInteraction {
public:
    using ConsoleInteraction::ConsoleInteraction;
    void showProgress(std::string_view caption, std::string_view, bool) override {
        exporting_ = caption == "連動データの作成中";
    }
    void closeProgress() override {
        if (exporting_ && afterExport) {
            afterExport();
        }
        exporting_ = false;
    }
    std::function<void()> afterExport;

private:
    bool exporting_ = false;
};

class ExportBatchRoadTest : public VerdaExportTest {
protected:
    int runInProcess(const std::string& folder, const std::function<void(ExportBatch&)>& hook) {
        const test::ScopedEnv registry("VERDA_REGISTRY", registryPath().string());
        std::ostringstream err;
        std::ostringstream out;
        HookedConsole console(err);
        LinkageSession session(console, (temp / "prog/verda-export").string(), "1.0.0");
        ExportBatch batch(session, console, out);
        console.afterExport = [&] { hook(batch); };
        ExportBatchOptions options;
        options.dataFolder = folder;
        options.operatorCode = "10";
        options.password = "pw10";
        options.outputFile = (temp / "out/result.xml").string();
        const int status = batch.run(options);
        messages = err.str();
        written = out.str();
        return status;
    }
    std::string messages;
    std::string written;
};

TEST_F(ExportBatchRoadTest, AStopThatComesAfterTheWriteKeepsTheWrittenStatus) {
    const std::string folder = dataSet(1);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const int status = runInProcess(folder, [&](ExportBatch& b) { b.requestStop(signal); });
        EXPECT_EQ(status, 0) << messages;
        EXPECT_NE(messages.find("中間ファイルが作成されました。"), std::string::npos);
        EXPECT_EQ(written, (temp / "out/result.xml").string() + "\n");
        EXPECT_EQ(stateOf(folder), 1);
        EXPECT_EQ(signOnRecords(), 0);
    }
}

TEST_F(ExportBatchRoadTest, AStateFileThatCannotBeWrittenAtTheCloseIsReported) {
    const std::string folder = dataSet(1);
    const std::filesystem::path stateFile = std::filesystem::path(folder) / "ztacc.ini";
    // The state file turns into something no file can replace while the
    // data set is open (a read-only folder does the same to a normal user).
    const int status = runInProcess(folder, [&](ExportBatch&) {
        std::filesystem::remove(stateFile);
        std::filesystem::create_directory(stateFile);
    });
    EXPECT_EQ(status, ExitStatusCode(ExportExitStatus::Failed));
    EXPECT_NE(messages.find("データの状態ファイルを書き込めませんでした。"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("フォルダ: " + folder), std::string::npos) << messages;
    EXPECT_EQ(signOnRecords(), 0);
}

TEST_F(VerdaExportTest, AnUnusableRuntimeFolderEndsWithAMessageAndStatus2) {
    test::WriteBytes(temp / "a-file", "x");
    const struct {
        std::filesystem::path dir;
        const char* problem;
    } cases[] = {
        {temp / "a-file", "フォルダではありません。"},
        {temp / "a-file/run", "フォルダを作成できませんでした。"},
    };
    const std::string folder = dataSet(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir.string());
        const test::ScopedEnv runtimeDir("VERDA_RUNTIME_DIR", c.dir.string());
        const RunResult r = run(exportArgs(folder));
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind("実行時フォルダを使用できません。\n", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("フォルダ: " + c.dir.string()), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(VerdaExportTest, ControlCharactersInTheClientNameGiveAWellFormedFile) {
    const std::string folder = dataSet(1);
    for (char c = 1; c < 0x20; ++c) {
        if (c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        SCOPED_TRACE(static_cast<int>(c));
        StartupFixture::run(folder + "/ztacc.fdb", [&](Transaction& tr) {
            Statement st(tr, "UPDATE ACCDEF1 SET SHOUGOU = :NAME");
            st.setText("NAME", std::string("山田") + c + "商店");
            st.execute();
        });
        const RunResult r = run(exportArgs(folder));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string bytes = test::ReadBytes(temp / "out/result.xml");
        xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "CP932",
                                    XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        ASSERT_NE(doc, nullptr) << "not well-formed";
        xmlFreeDoc(doc);
        EXPECT_NE(bytes.find(Utf8ToSjis("<KOMONSAKINAME>山田商店</KOMONSAKINAME>")),
                  std::string::npos);
    }
}

TEST_F(VerdaExportTest, AClientNameWithALineBreakExports) {
    const std::string folder = dataSet(1);
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(static_cast<int>(lineBreak[0]));
        StartupFixture::run(folder + "/ztacc.fdb", [&](Transaction& tr) {
            Statement st(tr, "UPDATE ACCDEF1 SET SHOUGOU = :NAME");
            st.setText("NAME", std::string("山田") + lineBreak + "商店");
            st.execute();
        });
        const RunResult r = run(exportArgs(folder));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(
            IniFile(std::filesystem::path(folder) / "ztacc.ini").readString("DATAINFO", "SHOUGOU"),
            "山田 商店");
        EXPECT_EQ(stateOf(folder), 1);
    }
}

TEST_F(VerdaExportTest, OutputsThatAreNoRegularFileAreRefusedAndLinksAreFollowed) {
    const std::string folder = dataSet(1);
    const std::filesystem::path out = temp / "out";
    ASSERT_EQ(::mkfifo((out / "fifo.xml").c_str(), 0600), 0);
    std::filesystem::create_symlink("nowhere.xml", out / "dangling.xml");
    std::filesystem::create_symlink("/", out / "root");
    std::filesystem::create_symlink("/dev/null", out / "null.xml");
    const struct {
        std::string output;
        const char* message;
    } refused[] = {
        {"/dev/null", "中間ﾌｧｲﾙにﾃﾞﾊﾞｲｽ、ﾊﾟｲﾌﾟまたはｿｹｯﾄは指定できません。"},
        {(out / "null.xml").string(), "中間ﾌｧｲﾙにﾃﾞﾊﾞｲｽ、ﾊﾟｲﾌﾟまたはｿｹｯﾄは指定できません。"},
        {(out / "fifo.xml").string(), "中間ﾌｧｲﾙにﾃﾞﾊﾞｲｽ、ﾊﾟｲﾌﾟまたはｿｹｯﾄは指定できません。"},
        {(out / "dangling.xml").string(), "中間ﾌｧｲﾙのﾘﾝｸ先が存在しません。"},
        {(out / "root/verda-test-never.xml").string(),
         "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(/)直下に中間ﾌｧｲﾙは指定できません。"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.output);
        const RunResult r =
            run({"--data-folder", folder, "--operator", "10", "--output", c.output});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("次へ"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists("/verda-test-never.xml"));
    EXPECT_TRUE(std::filesystem::is_fifo(out / "fifo.xml"));
    EXPECT_FALSE(std::filesystem::exists(out / "nowhere.xml"));
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // A link to a file: the file it points to is written, the link stays.
    std::filesystem::create_directories(temp / "real");
    test::WriteBytes(temp / "real/target.xml", "old");
    std::filesystem::create_symlink(temp / "real/target.xml", out / "link.xml");
    const RunResult r =
        run({"--data-folder", folder, "--operator", "10", "--output", (out / "link.xml").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(out / "link.xml"));
    EXPECT_NE(test::ReadBytes(temp / "real/target.xml").find("</REPORT>"), std::string::npos);
}

TEST_F(VerdaExportTest, TheTemporaryFileOfAKilledRunIsRemovedByTheNextRun) {
    const std::string folder = dataSet(1);
    const std::filesystem::path output = temp / "out/result.xml";
    // What a run killed while writing leaves: a process that has ended.
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    const std::filesystem::path stale =
        temp / ("out/.result.xml." + std::to_string(gone) + ".0.tmp");
    test::WriteBytes(stale, std::string(100000, '<'));
    const RunResult r = run(exportArgs(folder));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(output));
}

/// A run killed while its data set is open leaves it "使用中": the export is
/// refused until the operator recorded in the mark or an administrator
/// clears the state; another ordinary operator may not.
TEST_F(VerdaExportTest, AStateLeftInUseByAKilledRunIsClearedByTheRightOperators) {
    const std::string folder = dataSet(1);
    test::StartupFixture::run(systemFolder() + "/ztaccdef.fdb", [](Transaction& tr) {
        tr.executeImmediate("INSERT INTO OPERATOR (GROUPID,OPCODE,OPNAME,PASWORD,JOBLEVEL,"
                            "JIMUSHO) VALUES (10000,30,'佐藤','pw30',1,0)");
    });
    const auto killWhileOpen = [&] {
        for (int attempt = 0; attempt < 20; ++attempt) {
            const pid_t child = spawn(exportArgs(folder));
            bool open = false;
            for (int i = 0; i < 20000 && !open; ++i) {
                open = stateOf(folder) == 2;
                if (!open) {
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
            }
            ::kill(child, SIGKILL);
            const RunResult r = wait(child);
            if (open && r.status == 128 + SIGKILL && stateOf(folder) == 2) {
                return true;
            }
            // The run ended before the kill: its mark was released; again.
            EXPECT_EQ(stateOf(folder), 1) << r.err;
        }
        return false;
    };
    const auto clearAs = [&](const std::string& code, const std::string& password) {
        std::vector<std::string> args = {"--clear-state", "--data-folder", folder, "--operator",
                                         code};
        return run(args, password);
    };
    struct Clearer {
        const char* who;
        const char* code;
        const char* password;
    };
    for (const Clearer& c : {Clearer{"administrator", "20", "pw20"},
                             Clearer{"the operator of the mark", "10", "pw10"}}) {
        SCOPED_TRACE(c.who);
        ASSERT_TRUE(killWhileOpen());
        const RunResult refused = run(exportArgs(folder));
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("使用中"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("--clear-state でデータの状態をクリアして下さい。"),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(refused.err.find("情報ボタン"), std::string::npos) << refused.err;

        const RunResult other = clearAs("30", "pw30");
        EXPECT_EQ(other.status, 1) << other.err;
        EXPECT_NE(other.err.find("データの状態をクリアできるのは"), std::string::npos) << other.err;
        EXPECT_EQ(stateOf(folder), 2);

        const RunResult cleared = clearAs(c.code, c.password);
        EXPECT_EQ(cleared.status, 0) << cleared.err;
        EXPECT_TRUE(cleared.out.empty());
        EXPECT_EQ(stateOf(folder), 1);
        EXPECT_EQ(IniFile(std::filesystem::path(folder) / "ztacc.ini")
                      .readInteger("DATASTS", "OPCODE", 0),
                  0);

        std::filesystem::remove(temp / "out/result.xml");
        const RunResult exported = run(exportArgs(folder));
        EXPECT_EQ(exported.status, 0) << exported.err;
        EXPECT_TRUE(std::filesystem::exists(temp / "out/result.xml"));
        EXPECT_EQ(stateOf(folder), 1);
    }
    // Nothing to clear: done at once.
    const RunResult nothing = clearAs("10", "pw10");
    EXPECT_EQ(nothing.status, 0) << nothing.err;
}

TEST_F(VerdaExportTest, FailuresOfTheWriteAreReportedInJapanese) {
    const std::string folder = dataSet(1);
    const std::string output = (temp / "missing/result.xml").string();
    const RunResult r = run({"--data-folder", folder, "--operator", "10", "--output", output});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("中間ファイルを書き込めませんでした。\nファイル: " + output +
                         "\n原因: ファイルまたはフォルダが見つかりません。"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("No such file"), std::string::npos);
    EXPECT_EQ(stateOf(folder), 1);
}

/// verda-export on the demo installation: the data sets of every statement
/// form against golden files, and the demo's data sets that must be refused.
/// The installation, the folder standing for the share and the output folders
/// lie below one temporary folder, named as `naming` says.
class DemoExportTest : public ::testing::Test {
protected:
    explicit DemoExportTest(test::FolderNaming naming = test::FolderNaming::Plain) : temp(naming) {}

    void SetUp() override {
        inst = demo::BuildDemoInstallation((temp / "demo").string());
        program = inst.programFolder + "/verda-export";
        std::filesystem::copy_file(VERDA_EXPORT_PROGRAM, program);
        for (const auto& [name, value] : inst.environment()) {
            env.push_back(std::make_unique<test::ScopedEnv>(name.c_str(), value));
        }
        std::filesystem::create_directories(temp / "out");
        std::filesystem::create_directories(temp / "cwd");
    }

    RunResult run(const std::string& folder, const demo::DemoOperator& op,
                  const std::string& password, const std::string& output,
                  const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{"--data-folder",           folder,     "--operator",
                                      std::to_string(op.number), "--output", output};
        args.insert(args.end(), extra.begin(), extra.end());
        return finish(spawn(args, password));
    }

    /// Starts the program with its standard output and error in files.
    pid_t spawn(std::vector<std::string> args, const std::string& password) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("VERDA_PASSWORD", password.c_str(), 1);
            if (::chdir((temp / "cwd").c_str()) != 0) {
                ::_exit(126);
            }
            const int out = ::open((temp / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open((temp / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(err, 2);
            args.insert(args.begin(), program);
            std::vector<char*> argv;
            for (std::string& arg : args) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        return child;
    }

    RunResult finish(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                test::ReadBytes(temp / "stdout"), test::ReadBytes(temp / "stderr")};
    }

    int signOnRecords() const { return test::SignOnRecords(inst); }

    static int stateOf(const demo::DemoDataSet& set) {
        return IniFile(set.stateFile).readInteger("DATASTS", "STATUS", -1);
    }

    test::TempFolder temp;
    demo::DemoInstallation inst;
    std::string program;
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
};

/// The road of the batch program in a plain folder, in one named in Japanese
/// and in one named with the symbols whose code page 932 and JIS forms differ:
/// the same files, byte for byte.
class DemoExportFolderTest : public DemoExportTest,
                             public ::testing::WithParamInterface<test::FolderNaming> {
protected:
    DemoExportFolderTest() : DemoExportTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Folders, DemoExportFolderTest,
                         ::testing::Values(test::FolderNaming::Plain, test::FolderNaming::Japanese,
                                           test::FolderNaming::Symbols),
                         test::FolderNamingName);

// The golden files hold the expected Shift-JIS bytes. With VERDA_UPDATE_GOLDEN
// set the test writes them instead (for review before they are committed).
TEST_P(DemoExportFolderTest, EveryStatementFormAgainstItsGoldenFile) {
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
        // The demo's stored figures follow each asset's history.
        EXPECT_EQ(r.err.find("【確認事項】"), std::string::npos) << r.err;
    }
    EXPECT_EQ(signOnRecords(), 0);
}

/// The fields of a CSV line without quotes (the figures hold none).
std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

// The stored total of one asset raised by 1,000 yen and its closing value
// lowered by the same: the file is written as before (the golden file with
// just those two figures of the asset's item changed), the exit status is
// that of a written file, and the summary names the asset with both amounts.
TEST_F(DemoExportTest, AStoredTotalOffByAThousandYenIsNamedUnderTheFindings) {
    const demo::DemoDataSet& set = inst.dataSet(demo::DemoDataSetKind::General);
    test::RaiseStoredTotal(inst, set, "店舗内装工事", 1000);
    const std::string output = (temp / "out/general.xml").string();
    const std::string csvFile = (temp / "out/general.csv").string();
    const RunResult r = run(set.folder, inst.administrator(), inst.administrator().password, output,
                            {"--schedule", csvFile});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, output + "\n");

    std::string expected =
        test::ReadBytes(std::filesystem::path(VERDA_EXPORT_GOLDEN_DIR) / "general.xml");
    const std::size_t item = expected.find(Utf8ToSjis("<SISANMEI>店舗内装工事</SISANMEI>"));
    ASSERT_NE(item, std::string::npos);
    const auto replaceInItem = [&](const std::string& from, const std::string& to) {
        const std::size_t at = expected.find(from, item);
        ASSERT_LT(at, expected.find("</SISAN>", item)) << from;
        expected.replace(at, from.size(), to);
    };
    replaceInItem("<HITUYOUKEIHISANNYUUGAKU>160800<", "<HITUYOUKEIHISANNYUUGAKU>161800<");
    replaceInItem("<MISYOUKYAKUZANDAKA>14800<", "<MISYOUKYAKUZANDAKA>13800<");
    EXPECT_EQ(test::ReadBytes(output), expected);

    const std::string heading = "\n【確認事項】\n";
    const std::size_t section = r.err.find(heading);
    ASSERT_NE(section, std::string::npos) << r.err;
    std::vector<std::string> lines;
    std::istringstream rest(r.err.substr(section + heading.size()));
    for (std::string line; std::getline(rest, line) && line.rfind(" ", 0) == 0;) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         " 「店舗内装工事」 償却費合計: 会計データの償却費合計 161,800円が、"
                         "普通償却費と特別償却費の合計 160,800円と一致しません。"}))
        << r.err;

    // The schedule CSV ends with the findings: a heading, a note, the column
    // titles and one row per finding, amounts as the file writes them.
    const std::string csv = SjisToUtf8(test::ReadBytes(csvFile));
    const std::size_t block = csv.find("\r\n確認事項\r\n");
    ASSERT_NE(block, std::string::npos) << csv;
    std::vector<std::vector<std::string>> findingRows;
    std::istringstream csvLines(csv.substr(block + 2));
    for (std::string line; std::getline(csvLines, line);) {
        line.pop_back(); // CR
        findingRows.push_back(CsvFields(line));
    }
    ASSERT_EQ(findingRows.size(), 4u) << csv;
    EXPECT_NE(findingRows[1].front().find("中間ファイルの金額はこの確認によって変わりません。"),
              std::string::npos);
    EXPECT_EQ(findingRows[2], (std::vector<std::string>{"資産名", "確認項目", "会計データの金額",
                                                        "照合した金額", "内容"}));
    EXPECT_EQ(findingRows[3],
              (std::vector<std::string>{"店舗内装工事", "償却費合計", "161800", "160800",
                                        "会計データの償却費合計 161,800円が、普通償却費と特別償却"
                                        "費の合計 160,800円と一致しません。"}));
    EXPECT_EQ(stateOf(set), 1);
    EXPECT_EQ(signOnRecords(), 0);
}

// The programs as an office starts them in a folder named in Japanese:
// verda-demo builds the installation there, the shell takes its env.sh, and
// verda-export writes the same bytes as in any other folder.
TEST(DemoProgramTest, BuildsInAFolderNamedInJapaneseWhereTheExportRuns) {
    const test::TempFolder temp(test::FolderNaming::Japanese);
    const std::filesystem::path folder = temp / "事務所　共有 デモ";
    const std::filesystem::path output = temp / "出力　先 フォルダ/山田 商店.xml";
    std::filesystem::create_directories(output.parent_path());
    const pid_t child = ::fork();
    if (child == 0) {
        const int err = ::open((temp / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 1);
        ::dup2(err, 2);
        ::execl("/bin/sh", "sh", "-c",
                "\"$0\" \"$1\" \"$2\" >/dev/null && . \"$1/env.sh\" && "
                "VERDA_PASSWORD=kanri exec \"$1/bin/verda-export\" --operator 10 "
                "--data-folder \"$VERDA_COMMON_APPDATA/KorvanZaimu/data/1\" --output \"$3\"",
                VERDA_DEMO_PROGRAM, folder.c_str(), VERDA_EXPORT_PROGRAM, output.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::ReadBytes(temp / "stderr");
    EXPECT_EQ(test::ReadBytes(output),
              test::ReadBytes(std::filesystem::path(VERDA_EXPORT_GOLDEN_DIR) / "general.xml"));
}

/// The amounts in necessary expenses of the SISAN items of a file, in order.
std::vector<std::string> FileExpenseAmounts(const std::string& sjisBytes) {
    const std::string text = SjisToUtf8(sjisBytes);
    std::vector<std::string> amounts;
    const std::string open = "<HITUYOUKEIHISANNYUUGAKU>";
    for (auto pos = text.find(open); pos != std::string::npos; pos = text.find(open, pos + 1)) {
        const auto start = pos + open.size();
        amounts.push_back(text.substr(start, text.find('<', start) - start));
    }
    return amounts;
}

/// The amount in necessary expenses of a schedule CSV's totals row ("計").
std::string ScheduleTotalsExpense(const std::string& csv) {
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::vector<std::string> fields = CsvFields(line);
        if (fields.size() == 18 && fields[0].empty() && fields[1] == "計") {
            return fields[14];
        }
    }
    return {};
}

// The schedule written beside the file of the same run carries the file's
// figures, for each statement form of the demo.
TEST_F(DemoExportTest, ScheduleBesideTheFileCarriesItsFigures) {
    const demo::DemoDataSetKind kinds[] = {
        demo::DemoDataSetKind::General, demo::DemoDataSetKind::RealEstate,
        demo::DemoDataSetKind::Clinic, demo::DemoDataSetKind::Agriculture};
    for (const demo::DemoDataSetKind kind : kinds) {
        const demo::DemoDataSet& set = inst.dataSet(kind);
        SCOPED_TRACE(set.name);
        const std::string output = (temp / "out/file.xml").string();
        const std::string csvFile = (temp / "out/schedule.csv").string();
        const RunResult r = run(set.folder, inst.administrator(), inst.administrator().password,
                                output, {"--schedule", csvFile});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("【償却明細】\n " + csvFile), std::string::npos) << r.err;
        const std::vector<std::string> amounts = FileExpenseAmounts(test::ReadBytes(output));
        const std::string csv = SjisToUtf8(test::ReadBytes(csvFile));
        EXPECT_EQ(csv.find('\n'), csv.find("\r\n") + 1);
        const std::string fileText = SjisToUtf8(test::ReadBytes(output));
        const auto nameAt = fileText.find("<KOMONSAKINAME>") + 15;
        const std::string tradeName = fileText.substr(nameAt, fileText.find('<', nameAt) - nameAt);
        EXPECT_NE(csv.find("名称," + tradeName + "\r\n"), std::string::npos) << csv;

        std::size_t items = 0;
        std::int64_t linesTotal = 0;
        bool leftOutBlock = false;
        std::vector<std::string> leftOut;
        std::istringstream lines(csv);
        for (std::string line; std::getline(lines, line);) {
            line.pop_back(); // CR
            std::vector<std::string> fields = CsvFields(line);
            if (line == "中間ファイルに項目のない資産") {
                leftOutBlock = true;
            } else if (leftOutBlock && fields.size() == 2 && fields[0] != "資産名") {
                leftOut.push_back(fields[0]);
            } else if (fields.size() == 18 && !fields[0].empty() && fields[0] != "項目番号") {
                // item numbers, 16 columns, note; the expense amount is column 14.
                // The small-asset line names the loader's summary item of an
                // overflowing form too ("23・24"): the file carries the same
                // small assets twice, the schedule once.
                const std::size_t dot = fields[0].find("・");
                if (dot != std::string::npos) {
                    ASSERT_EQ(fields[0].substr(0, dot), std::to_string(items + 1));
                    ASSERT_LT(items, amounts.size());
                    EXPECT_EQ(fields[14], amounts[items]) << line;
                    ++items;
                    fields[0] = fields[0].substr(dot + std::string("・").size());
                }
                ASSERT_EQ(fields[0], std::to_string(items + 1));
                ASSERT_LT(items, amounts.size());
                EXPECT_EQ(fields[14], amounts[items].empty() ? "0" : amounts[items]) << line;
                linesTotal += amounts[items].empty() ? 0 : std::stoll(amounts[items]);
                ++items;
            }
        }
        EXPECT_EQ(items, amounts.size());
        // The lines add up to the statement's total.
        EXPECT_EQ(std::to_string(linesTotal), ScheduleTotalsExpense(csv));
        EXPECT_NE(r.err.find(" 項目数        : " + std::to_string(items)), std::string::npos);
        if (kind == demo::DemoDataSetKind::General) {
            // The register's rows that have no item are named with a reason.
            EXPECT_FALSE(leftOut.empty()) << csv;
            EXPECT_GT(linesTotal, 0);
        }
    }
}

TEST_F(DemoExportTest, AScheduleOfAnUnknownKindIsAUsageError) {
    const demo::DemoDataSet& set = inst.dataSet(demo::DemoDataSetKind::General);
    const std::string output = (temp / "out/file.xml").string();
    const RunResult r = run(set.folder, inst.administrator(), inst.administrator().password, output,
                            {"--schedule", (temp / "out/schedule.txt").string()});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("拡張子は .csv、.html または .pdf"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(output));
}

/// The names of a demo data set's register, read from its database.
std::vector<std::string> RegisterNames(const demo::DemoInstallation& inst,
                                       const demo::DemoDataSet& set) {
    Attachment db;
    db.attach(inst.databaseName(set.database), inst.connectParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    Statement st(tr, "SELECT MEISYOU FROM KS_SISAN");
    st.open();
    std::vector<std::string> names;
    while (st.fetch()) {
        names.push_back(st.getText("MEISYOU"));
    }
    st.close();
    tr.commit();
    return names;
}

// The printed schedule as PDF, without a display: for each statement form of
// the demo every register asset is named, nothing is cut, and page 1, the
// continuation sheet's subtotals and carried amounts add up to the
// statement's total, the figure the run reports. In a folder named in
// Japanese under the C locale too: starting Qt for the pages must not take
// the database client's UTF-8 paths away.
TEST_P(DemoExportFolderTest, SchedulePdfWithoutADisplay) {
    const test::ScopedEnv cLocale("LC_ALL", "C");
    struct Case {
        demo::DemoDataSetKind kind;
        std::int64_t expenseTotal;
        bool overflow;
    };
    const Case cases[] = {
        {demo::DemoDataSetKind::General, 3495748, true},
        {demo::DemoDataSetKind::RealEstate, 2336147, false},
        {demo::DemoDataSetKind::Clinic, 2471559, false},
        {demo::DemoDataSetKind::Agriculture, 2106669, false},
    };
    for (const Case& c : cases) {
        const demo::DemoDataSet& set = inst.dataSet(c.kind);
        SCOPED_TRACE(set.name);
        const std::string output = (temp / "out/file.xml").string();
        const std::filesystem::path pdf = temp / "out" / "償却明細 一般.pdf";
        std::vector<std::string> extra{"--schedule", pdf.string()};
        // No display and no platform named: the program paints on its own
        // offscreen platform.
        std::map<std::string, std::string> saved;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            if (const char* value = std::getenv(name)) {
                saved[name] = value;
                ::unsetenv(name);
            }
        }
        const RunResult r =
            run(set.folder, inst.administrator(), inst.administrator().password, output, extra);
        for (const auto& [name, value] : saved) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("【償却明細】\n " + pdf.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(" 必要経費算入額: " + std::to_string(c.expenseTotal) + " 円"),
                  std::string::npos)
            << r.err;
        test::PrintedScheduleFacts facts;
        facts.assetNames = RegisterNames(inst, set);
        ASSERT_EQ(facts.assetNames.size(), static_cast<std::size_t>(set.assetCount));
        facts.expenseTotal = c.expenseTotal;
        facts.overflow = c.overflow;
        test::ExpectPrintedSchedule(pdf, facts);
        // Replaced only once complete: nothing but the two files in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "out"),
                                std::filesystem::directory_iterator()),
                  2);
    }
}

// The general data set kept on a folder standing for the mounted share:
// fetched, exported and stored back by the batch run.
TEST_P(DemoExportFolderTest, SharedDataSetIsFetchedExportedAndStoredBack) {
    const demo::DemoDataSet& set = inst.dataSet(demo::DemoDataSetKind::General);
    const std::string local = (temp / "out/local.xml").string();
    ASSERT_EQ(run(set.folder, inst.administrator(), inst.administrator().password, local).status,
              0);
    const std::filesystem::path server = temp / "share/zaltozaimu/sv0001";
    std::filesystem::create_directories(server.parent_path());
    std::filesystem::rename(set.folder, server);
    {
        Attachment db;
        db.attach(inst.systemDatabase, inst.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, "UPDATE DATALIST SET NETDRIVE=1,KYOYULOCK=0,PASNAME=:PASNAME "
                         "WHERE REC=1");
        st.setText("PASNAME", server.string());
        st.execute();
        tr.commit();
    }
    const std::string work = inst.systemFolder + "/0001";
    const std::string output = (temp / "out/shared.xml").string();
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        int status;
    };
    const Case cases[] = {
        {"off", {"--shared", "off"}, 1},
        {"stored choice (off)", {}, 1},
        {"auto", {"--shared", "auto"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r =
            run(work, inst.administrator(), inst.administrator().password, output, c.extra);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status != 0) {
            EXPECT_NE(r.err.find("このデータは共有取得が行われていません。"), std::string::npos)
                << r.err;
            EXPECT_FALSE(std::filesystem::exists(work + "/ztacc.fdb"));
        }
    }
    EXPECT_EQ(test::ReadBytes(output), test::ReadBytes(local));
    // Stored back: the server copy is free again and the row shows it there.
    const IniFile serverState((server / "ztacc.ini").string());
    EXPECT_EQ(serverState.readInteger("DATASTS", "STATUS", -1), 1);
    EXPECT_EQ(serverState.readInteger("DATASTS", "SHARE_STATUS", -1), 1);
    EXPECT_EQ(IniFile(work + "/ztacc.ini").readInteger("DATASTS", "SHARE_STATUS", -1), 1);
    EXPECT_EQ(signOnRecords(), 0);
}

// "Verda.ini" remembers the data set a single run handed over and the file
// it named; a data set refused before its file is named leaves the file as
// it was, and a run over the data list changes neither.
TEST_F(DemoExportTest, SeriesSettingsRememberSingleRunsButNotTheRunOverTheList) {
    using Kind = demo::DemoDataSetKind;
    const demo::DemoOperator& admin = inst.administrator();
    const auto remembered = [&] {
        const IniFile ini(inst.seriesSettingsFile);
        return std::make_pair(ini.readString("SYOTOKUZEI_G", "KOMONSAKI"),
                              ini.readString("SYOTOKUZEI_G", "EXPORTFILE"));
    };
    const std::string fileBefore = remembered().second;

    // Refused after the hand-over: the client is the corporation's trade
    // name, the file stays as it was.
    const RunResult refused = run(inst.dataSet(Kind::Corporation).folder, admin, admin.password,
                                  (temp / "out/refused.xml").string());
    ASSERT_EQ(refused.status, 1) << refused.err;
    EXPECT_EQ(remembered(), std::make_pair(std::string("株式会社みどり商事"), fileBefore));

    const std::string written = (temp / "out/written.xml").string();
    ASSERT_EQ(run(inst.dataSet(Kind::RealEstate).folder, admin, admin.password, written).status, 0);
    EXPECT_EQ(remembered(), std::make_pair(std::string("中村　一郎"), written));

    // The run over the list ends with the corporation, refused after its
    // hand-over, and writes files of its own: the settings keep both.
    const RunResult all = finish(spawn({"--all", "--output-dir", (temp / "all").string(),
                                        "--operator", std::to_string(admin.number)},
                                       admin.password));
    ASSERT_EQ(all.status, 4) << all.err;
    EXPECT_EQ(remembered(), std::make_pair(std::string("中村　一郎"), written));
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

/// The rows of a CSV report in Shift_JIS with CRLF, as field lists.
std::vector<std::vector<std::string>> ReportRows(const std::filesystem::path& file) {
    const std::string text = SjisToUtf8(test::ReadBytes(file));
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         start = end + 2, end = text.find("\r\n", start)) {
        rows.push_back(CsvFields(text.substr(start, end - start)));
    }
    EXPECT_EQ(start, text.size()) << "every line ends in CRLF";
    return rows;
}

std::string DataSetNumber(const demo::DemoDataSet& set) {
    char text[32];
    if (set.rowNo > 0) {
        std::snprintf(text, sizeof text, "%04d-%d", set.rec, set.rowNo);
    } else {
        std::snprintf(text, sizeof text, "%04d", set.rec);
    }
    return text;
}

/// What the run over the data list must give for a demo data set: the
/// result and the start of the reason.
std::pair<std::string, std::string> ExpectedOutcome(const demo::DemoDataSet& set,
                                                    bool ordinaryOperator) {
    using Kind = demo::DemoDataSetKind;
    if (set.kind == Kind::Damaged) {
        return {"拒否", "このデータは、破損のため処理が行えません。"};
    }
    if (ordinaryOperator && !set.ordinaryOperatorLicensed) {
        return {"拒否", "このデータを扱う権限がありません。"};
    }
    switch (set.kind) {
    case Kind::MissingAcquisitionDate:
        return {"失敗", "取得年月が設定されていません。"};
    case Kind::Version8:
        return {"拒否", "このプログラムで処理できるデータバージョンに達していません。"};
    case Kind::Corporation:
        return {"拒否", "指定された会計データは個人データではありません。"};
    default:
        return {"作成", ""};
    }
}

// verda-export --all over the demo's data list: a file for each data set
// that can be exported, named after its number and name, the refused ones
// with their reasons, and a summary and report whose figures are the files'.
TEST_P(DemoExportFolderTest, AllWritesEveryExportableDataSetWithItsFigures) {
    for (const demo::DemoOperator* op : {&inst.administrator(), &inst.ordinaryOperator()}) {
        SCOPED_TRACE(op->name);
        const bool ordinary = op == &inst.ordinaryOperator();
        const std::filesystem::path folder = temp / (ordinary ? "all-ordinary" : "all-admin");
        std::map<std::string, int> statesBefore;
        for (const demo::DemoDataSet& set : inst.dataSets) {
            statesBefore[set.folder] = set.stateFile.empty() ? -1 : stateOf(set);
        }
        const RunResult r = finish(spawn({"--all", "--output-dir", folder.string(), "--operator",
                                          std::to_string(op->number), "--schedule", "csv"},
                                         op->password));
        // 伊藤工務店's assets without acquisition date make its export fail.
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_NE(r.err.find("【連動結果】"), std::string::npos) << r.err;

        const std::vector<std::vector<std::string>> rows = ReportRows(folder / "連動結果.csv");
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(),
                  (std::vector<std::string>{"番号", "データ", "結果", "理由", "資産数", "項目数",
                                            "必要経費算入額", "確認事項", "中間ファイル"}));
        std::size_t row = 1;
        std::string writtenPaths;
        std::int64_t assets = 0;
        std::int64_t items = 0;
        std::int64_t expense = 0;
        int written = 0;
        for (const demo::DemoDataSet& set : inst.dataSets) {
            if (set.kind == demo::DemoDataSetKind::EmptyArea) {
                continue;
            }
            SCOPED_TRACE(set.name);
            ASSERT_LT(row, rows.size());
            const std::vector<std::string>& fields = rows[row++];
            ASSERT_EQ(fields.size(), 9u);
            EXPECT_EQ(fields[0], DataSetNumber(set));
            EXPECT_EQ(fields[1], set.name);
            const auto [result, reason] = ExpectedOutcome(set, ordinary);
            EXPECT_EQ(fields[2], result);
            EXPECT_EQ(fields[3].rfind(reason, 0), 0u) << fields[3];
            EXPECT_NE(r.err.find(reason), std::string::npos);
            const std::filesystem::path file =
                folder / (DataSetNumber(set) + "_" + set.name + ".xml");
            const std::filesystem::path schedule =
                folder / (DataSetNumber(set) + "_" + set.name + ".csv");
            if (result != "作成") {
                EXPECT_FALSE(std::filesystem::exists(file));
                EXPECT_FALSE(std::filesystem::exists(schedule));
                EXPECT_EQ(fields[4] + fields[5] + fields[6] + fields[7] + fields[8], "");
            } else {
                ASSERT_TRUE(std::filesystem::exists(file));
                EXPECT_TRUE(std::filesystem::exists(schedule));
                // The demo's stored figures follow each asset's history.
                EXPECT_EQ(fields[7], "0");
                EXPECT_EQ(fields[8], file.string());
                if (set.kind == demo::DemoDataSetKind::General) {
                    // The same bytes as the single run's file.
                    EXPECT_EQ(test::ReadBytes(file),
                              test::ReadBytes(std::filesystem::path(VERDA_EXPORT_GOLDEN_DIR) /
                                              "general.xml"));
                }
                writtenPaths += file.string() + "\n";
                const std::vector<std::string> amounts = FileExpenseAmounts(test::ReadBytes(file));
                // The expense total is the statement's, the totals row of the
                // schedule written beside the file.
                const std::string statementTotal =
                    ScheduleTotalsExpense(SjisToUtf8(test::ReadBytes(schedule)));
                ASSERT_FALSE(statementTotal.empty());
                EXPECT_EQ(fields[4], std::to_string(set.assetCount));
                EXPECT_EQ(fields[5], std::to_string(amounts.size()));
                EXPECT_EQ(fields[6], statementTotal);
                ++written;
                assets += set.assetCount;
                items += static_cast<std::int64_t>(amounts.size());
                expense += std::stoll(statementTotal);
            }
            // Released: the state file is as it was before the run.
            EXPECT_EQ(set.stateFile.empty() ? -1 : stateOf(set), statesBefore[set.folder]);
        }
        ASSERT_EQ(row + 1, rows.size());
        EXPECT_EQ(rows.back(),
                  (std::vector<std::string>{"計", std::to_string(written) + "件作成", "", "",
                                            std::to_string(assets), std::to_string(items),
                                            std::to_string(expense), "0", ""}));
        EXPECT_GT(expense, 0);
        // Standard output names the written files, in the list's order.
        EXPECT_EQ(r.out, writtenPaths);
        EXPECT_EQ(signOnRecords(), 0);
        // Nothing else in the folder: no temporary file left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  2 * written + 1);
    }
}

// --all --schedule pdf: the printed schedule beside each written file.
TEST_F(DemoExportTest, AllWritesThePrintedScheduleBesideEachFile) {
    const std::filesystem::path folder = temp / "all-pdf";
    const RunResult r =
        finish(spawn({"--all", "--output-dir", folder.string(), "--operator",
                      std::to_string(inst.administrator().number), "--schedule", "pdf"},
                     inst.administrator().password));
    // 伊藤工務店's assets without acquisition date make its export fail.
    EXPECT_EQ(r.status, 4) << r.err;
    int written = 0;
    std::istringstream paths(r.out);
    for (std::string path; std::getline(paths, path);) {
        SCOPED_TRACE(path);
        ++written;
        const std::filesystem::path pdf = std::filesystem::path(path).replace_extension(".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf));
        EXPECT_EQ(test::ReadBytes(pdf).rfind("%PDF-", 0), 0u);
    }
    EXPECT_GT(written, 4);
    const demo::DemoDataSet& general = inst.dataSet(demo::DemoDataSetKind::General);
    test::PrintedScheduleFacts facts;
    facts.assetNames = RegisterNames(inst, general);
    facts.expenseTotal = 3495748;
    facts.overflow = true;
    test::ExpectPrintedSchedule(folder / ("0001_" + general.name + ".pdf"), facts);
}

// --all over a data list whose general data set is kept on the shared
// server (伊藤工務店, whose export fails, left out as an unused area): the
// shared row is refused unless the shared transfers are automatic, and then
// fetched, exported and stored back before the next row; with refused rows
// and no failure the run ends with 5.
TEST_F(DemoExportTest, AllOverASharedRowStoresItBackAndRefusalsAloneEndWithFive) {
    const demo::DemoDataSet& general = inst.dataSet(demo::DemoDataSetKind::General);
    const std::filesystem::path server = temp / "share/zaltozaimu/sv0001";
    std::filesystem::create_directories(server.parent_path());
    std::filesystem::rename(general.folder, server);
    {
        Attachment db;
        db.attach(inst.systemDatabase, inst.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement shared(tr, "UPDATE DATALIST SET NETDRIVE=1,KYOYULOCK=0,PASNAME=:PASNAME "
                             "WHERE REC=1");
        shared.setText("PASNAME", server.string());
        shared.execute();
        Statement unused(tr, "UPDATE DATALIST SET ENTTEXT=:ENTTEXT WHERE REC=:REC");
        unused.setText("ENTTEXT", "空き領域");
        unused.setInt("REC", inst.dataSet(demo::DemoDataSetKind::MissingAcquisitionDate).rec);
        unused.execute();
        tr.commit();
    }
    struct Case {
        const char* shared;
        const char* result;
        const char* reason;
    };
    const Case cases[] = {
        {"off", "拒否", "このデータは、共有サーバーに保管されています。"},
        {"auto", "作成", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shared);
        const std::filesystem::path folder = temp / (std::string("all-shared-") + c.shared);
        const RunResult r =
            finish(spawn({"--all", "--output-dir", folder.string(), "--operator",
                          std::to_string(inst.administrator().number), "--shared", c.shared},
                         inst.administrator().password));
        EXPECT_EQ(r.status, 5) << r.err;
        const std::vector<std::vector<std::string>> rows = ReportRows(folder / "連動結果.csv");
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[1][0], "0001");
        EXPECT_EQ(rows[1][2], c.result);
        EXPECT_EQ(rows[1][3], c.reason);
        for (std::size_t i = 2; i + 1 < rows.size(); ++i) {
            SCOPED_TRACE(rows[i][1]);
            EXPECT_NE(rows[i][2], "失敗");
        }
        // The server copy is free again, and the working copy says so.
        const IniFile serverState((server / "ztacc.ini").string());
        EXPECT_EQ(serverState.readInteger("DATASTS", "STATUS", -1), 1);
        EXPECT_EQ(serverState.readInteger("DATASTS", "SHARE_STATUS", -1), 1);
        EXPECT_EQ(signOnRecords(), 0);
    }
    EXPECT_EQ(
        IniFile(inst.systemFolder + "/0001/ztacc.ini").readInteger("DATASTS", "SHARE_STATUS", -1),
        1);
}

// --all over the demo's data list with the stored total of one asset of the
// general data set raised by 1,000 yen (and its closing value lowered by the
// same): its file is written as the single run writes it, the table and the
// report show it as 注意 with its count of findings, and the totals still
// count it among the written files. The printed schedule beside the file
// carries the finding on a page of its own, nothing cut.
TEST_F(DemoExportTest, AllShowsADataSetWrittenWithFindingsAsOneToLookAt) {
    const demo::DemoDataSet& general = inst.dataSet(demo::DemoDataSetKind::General);
    test::RaiseStoredTotal(inst, general, "店舗内装工事", 1000);
    const std::filesystem::path folder = temp / "all-findings";
    const RunResult r =
        finish(spawn({"--all", "--output-dir", folder.string(), "--operator",
                      std::to_string(inst.administrator().number), "--schedule", "pdf"},
                     inst.administrator().password));
    // 伊藤工務店's assets without acquisition date make its export fail; a
    // file written with findings changes nothing in the status.
    EXPECT_EQ(r.status, 4) << r.err;

    const std::string stem = DataSetNumber(general) + "_" + general.name;
    const std::filesystem::path file = folder / (stem + ".xml");
    const std::vector<std::vector<std::string>> rows = ReportRows(folder / "連動結果.csv");
    ASSERT_GE(rows.size(), 3u);
    ASSERT_EQ(rows.front().size(), 9u);
    EXPECT_EQ(rows.front()[7], "確認事項");
    int written = 0;
    int withFindings = 0;
    std::int64_t assets = 0;
    std::int64_t items = 0;
    std::int64_t expense = 0;
    std::int64_t findings = 0;
    std::string writtenPaths;
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        const std::vector<std::string>& fields = rows[i];
        ASSERT_EQ(fields.size(), 9u);
        SCOPED_TRACE(fields[1]);
        if (fields[0] == DataSetNumber(general)) {
            EXPECT_EQ(fields[2], "注意");
            EXPECT_EQ(fields[3], "会計データの金額に確認事項があります（1 件）。");
            EXPECT_EQ(fields[7], "1");
            EXPECT_EQ(fields[8], file.string());
            ++withFindings;
        } else if (!fields[8].empty()) {
            EXPECT_EQ(fields[2], "作成");
            EXPECT_EQ(fields[7], "0");
        }
        if (!fields[8].empty()) {
            ++written;
            assets += std::stoll(fields[4]);
            items += std::stoll(fields[5]);
            expense += std::stoll(fields[6]);
            findings += std::stoll(fields[7]);
            writtenPaths += fields[8] + "\n";
        }
    }
    EXPECT_EQ(withFindings, 1);
    EXPECT_GT(written, 4);
    // The totals are over every written file, the one with findings too.
    EXPECT_EQ(rows.back(),
              (std::vector<std::string>{"計", std::to_string(written) + "件作成", "", "",
                                        std::to_string(assets), std::to_string(items),
                                        std::to_string(expense), "1", ""}));
    EXPECT_EQ(r.out, writtenPaths);

    ASSERT_TRUE(std::filesystem::exists(file));

    // The table on standard error: the data set's line with 注意, its count
    // and the reason, and the totals line.
    std::string tableLine;
    std::string totalsLine;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) {
        if (line.rfind(" " + DataSetNumber(general) + " " + general.name + " ", 0) == 0) {
            tableLine = line;
        } else if (line.rfind(" 計 (", 0) == 0) {
            totalsLine = line;
        }
    }
    const std::regex tableFields(R"(\s+注意\s+[0-9,]+\s+[0-9,]+\s+[0-9,]+ 円\s+1\s+)"
                                 R"(会計データの金額に確認事項があります（1 件）。$)");
    EXPECT_TRUE(std::regex_search(tableLine, tableFields)) << r.err;
    EXPECT_NE(totalsLine.find(" 計 (" + std::to_string(written) + " / "), std::string::npos)
        << r.err;
    EXPECT_TRUE(std::regex_search(totalsLine, std::regex(R"( 円\s+1\s*$)"))) << totalsLine;

    // The printed schedule: the finding on the last page, under its own
    // heading, with the asset, the rule and both amounts; nothing cut.
    const std::filesystem::path pdf = folder / (stem + ".pdf");
    test::PrintedScheduleFacts facts;
    facts.assetNames = RegisterNames(inst, general);
    facts.expenseTotal = 3495748 + 1000;
    facts.overflow = true;
    test::ExpectPrintedSchedule(pdf, facts);
    const std::vector<std::string> pages = test::PdfPages(pdf, false);
    ASSERT_FALSE(pages.empty());
    std::size_t findingPages = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const bool findingPage =
            pages[p].substr(0, pages[p].find('\n')).find("確認事項") != std::string::npos;
        findingPages += findingPage ? 1 : 0;
        // After everything else.
        EXPECT_EQ(findingPage, p + 1 == pages.size()) << pages[p];
    }
    EXPECT_EQ(findingPages, 1u);
    const std::string last = test::WithoutBlanks(pages.back());
    for (const char* text : {"資産名", "確認項目", "会計データの金額", "照合した金額", "内容",
                             "店舗内装工事", "償却費合計", "161,800", "160,800",
                             "会計データの償却費合計161,800円が、普通償却費と特別償却費の合計"
                             "160,800円と一致しません。",
                             "中間ファイルの金額はこの確認によって変わりません。"}) {
        EXPECT_NE(last.find(test::WithoutBlanks(text)), std::string::npos) << text << "\n"
                                                                           << pages.back();
    }
    if (const char* pictures = std::getenv("VERDA_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(pictures);
        std::filesystem::copy_file(pdf, std::filesystem::path(pictures) / "schedule-findings.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(signOnRecords(), 0);
}

// SIGINT during the run over the data list: the data set under way is
// finished, the rest are listed as not processed, everything is released.
TEST_F(DemoExportTest, AllStoppedBySigintEndsAfterTheDataSetUnderWay) {
    const std::filesystem::path folder = temp / "all-stopped";
    std::map<std::string, int> statesBefore;
    for (const demo::DemoDataSet& set : inst.dataSets) {
        statesBefore[set.folder] = set.stateFile.empty() ? -1 : stateOf(set);
    }
    const demo::DemoOperator& admin = inst.administrator();
    const pid_t child = spawn(
        {"--all", "--output-dir", folder.string(), "--operator", std::to_string(admin.number)},
        admin.password);
    // Standard error is no terminal: a line announces each data set.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (test::ReadBytes(temp / "stderr").find("の処理を開始します。") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, SIGINT);
    const RunResult r = finish(child);
    EXPECT_EQ(r.status, 128 + SIGINT) << r.err;

    const std::vector<std::vector<std::string>> rows = ReportRows(folder / "連動結果.csv");
    ASSERT_GE(rows.size(), 3u);
    // Data sets processed before the stop, then only not processed ones.
    std::size_t processed = 1;
    while (processed < rows.size() - 1 && rows[processed][2] != "未処理") {
        ++processed;
    }
    --processed;
    EXPECT_GE(processed, 1u);
    EXPECT_LT(processed, rows.size() - 2) << "the stop ended the run before its end";
    int written = 0;
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        SCOPED_TRACE(rows[i][1]);
        if (i > processed) {
            EXPECT_EQ(rows[i][2], "未処理");
            EXPECT_EQ(rows[i][3], "中止の要求により処理していません。");
        }
        if (rows[i][2] == "作成") {
            EXPECT_TRUE(std::filesystem::exists(rows[i][8]));
            ++written;
        }
    }
    // The written files and the report, and nothing half written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              written + 1);
    for (const demo::DemoDataSet& set : inst.dataSets) {
        SCOPED_TRACE(set.name);
        EXPECT_EQ(set.stateFile.empty() ? -1 : stateOf(set), statesBefore[set.folder]);
    }
    EXPECT_EQ(signOnRecords(), 0);
}

TEST_F(DemoExportTest, AllUsageErrors) {
    const std::string dir = (temp / "all-usage").string();
    const std::string general = inst.dataSet(demo::DemoDataSetKind::General).folder;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"no output folder", {"--all", "--operator", "10"}, "--output-dir を指定してください"},
        {"a data folder as well",
         {"--all", "--output-dir", dir, "--data-folder", general, "--operator", "10"},
         "--data-folder と --output は指定できません"},
        {"output folder without --all",
         {"--output-dir", dir, "--data-folder", general, "--operator", "10"},
         "--all と共に指定してください"},
        {"schedule of an unknown kind",
         {"--all", "--output-dir", dir, "--operator", "10", "--schedule", "txt"},
         "csv、html または pdf"},
        {"output folder that is a file",
         {"--all", "--output-dir", inst.appInfoFile, "--operator", "10"},
         "出力フォルダを作成できませんでした。"},
        // A forgotten value: the next option is not taken as the folder.
        {"an option as the output folder",
         {"--all", "--output-dir", "--report-utf8", "--operator", "10"},
         "--output-dir には値を指定してください。"},
        {"an unknown option",
         {"--all", "--output-dir", dir, "--operator", "10", "--bogus"},
         "不明なオプションです: --bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = finish(spawn(c.args, inst.administrator().password));
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir));
        EXPECT_TRUE(std::filesystem::is_empty(temp / "cwd"));
        EXPECT_EQ(signOnRecords(), 0);
    }
}

/// The start of the refusal of a folder whose path holds `character` (as
/// the message shows it, "「髙」（U+9AD9）"), named as `role`, and the
/// folder's line; the console writes the line breaks as such.
void ExpectFolderRefused(const std::string& err, const std::string& role,
                         const std::string& character, const std::string& folder) {
    EXPECT_EQ(err.rfind(role + "のパスに、財務システムのデータベースにそのまま保存できない文字" +
                            character + "が含まれているため、このフォルダは使用できません。\n",
                        0),
              0u)
        << err;
    EXPECT_NE(err.find("\n【" + role + "】\n　" + folder + "\n"), std::string::npos) << err;
}

// A data folder named with characters only code page 932 has (髙 ①) is
// refused with its path and the first such character, as a single run and
// when its state is to be cleared, before anything is read or written; an
// output folder so named takes the file, whose path reaches no database.
TEST_F(DemoExportTest, ADataFolderTheDatabasesCannotHoldIsRefusedWhereTheOutputFolderIsNot) {
    const demo::DemoDataSet& set = inst.dataSet(demo::DemoDataSetKind::General);
    const std::filesystem::path beyond = temp / "髙橋 ①" / "1";
    std::filesystem::create_directories(beyond.parent_path());
    std::filesystem::copy(set.folder, beyond);
    const std::string output = (temp / "out/refused.xml").string();
    const std::vector<std::string> operatorCode = {"--operator",
                                                   std::to_string(inst.administrator().number)};
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"export", {"--data-folder", beyond.string(), "--output", output}},
        {"clear the state", {"--clear-state", "--data-folder", beyond.string()}},
    };
    const std::string stateBefore = test::ReadBytes(beyond / "ztacc.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), operatorCode.begin(), operatorCode.end());
        const RunResult r = finish(spawn(args, inst.administrator().password));
        EXPECT_EQ(r.status, 1) << r.err;
        ExpectFolderRefused(r.err, "データフォルダ", "「髙」（U+9AD9）", beyond.string());
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_EQ(test::ReadBytes(beyond / "ztacc.ini"), stateBefore);
        EXPECT_EQ(signOnRecords(), 0);
    }

    const std::string plain = (temp / "out/plain.xml").string();
    ASSERT_EQ(run(set.folder, inst.administrator(), inst.administrator().password, plain).status,
              0);
    const std::filesystem::path named = temp / "出力 髙橋①～" / "山田商店.xml";
    std::filesystem::create_directories(named.parent_path());
    const RunResult r =
        run(set.folder, inst.administrator(), inst.administrator().password, named.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, named.string() + "\n");
    EXPECT_EQ(test::ReadBytes(named), test::ReadBytes(plain));
}

// A folder registered in the data list (by the accounting system) whose path
// the databases cannot read stops the comparison of the list's folders for
// every data set: the run names that folder instead of the failed shared
// path conversion.
TEST_F(DemoExportTest, AListedFolderTheDatabasesCannotReadIsNamed) {
    const std::string listed = (temp / "髙橋 商店" / "12").string();
    {
        Attachment db;
        db.attach(inst.systemDatabase, inst.connectParams);
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement st(tr, "UPDATE DATALIST SET PASNAME=:PASNAME WHERE REC=11");
        st.setText("PASNAME", listed);
        st.execute();
        tr.commit();
    }
    const demo::DemoDataSet& set = inst.dataSet(demo::DemoDataSetKind::General);
    const std::string output = (temp / "out/listed.xml").string();
    const RunResult r =
        run(set.folder, inst.administrator(), inst.administrator().password, output);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.rfind("データリストに登録されているデータフォルダのパスに、財務システムの"
                          "データベースが読めない文字「髙」（U+9AD9）が含まれているため、"
                          "データリストのフォルダを照合できません。",
                          0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find("\n【データフォルダ】\n　" + listed + "\n"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(stateOf(set), 1);
    EXPECT_EQ(signOnRecords(), 0);
}

/// verda-demo builds an installation in a folder named with characters only
/// code page 932 has (髙 ①), as the accounting system would: its system
/// folder is refused at the sign-on, in a single run and over the data list.
class BeyondJisX0208ExportTest : public DemoExportTest {
protected:
    BeyondJisX0208ExportTest() : DemoExportTest(test::FolderNaming::BeyondJisX0208) {}
};

TEST_F(BeyondJisX0208ExportTest, TheSystemFolderIsRefusedAtSignOn) {
    const demo::DemoDataSet& set = inst.dataSet(demo::DemoDataSetKind::General);
    const std::string output = (temp / "out/yamada.xml").string();
    const std::string all = (temp / "out/all").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"single", {"--data-folder", set.folder, "--output", output}},
        {"all", {"--all", "--output-dir", all}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--operator", std::to_string(inst.administrator().number)});
        const RunResult r = finish(spawn(args, inst.administrator().password));
        EXPECT_EQ(r.status, 1) << r.err;
        ExpectFolderRefused(r.err, "データの場所", "「髙」（U+9AD9）", inst.systemFolder);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_EQ(stateOf(set), 1);
        EXPECT_EQ(signOnRecords(), 0);
    }
}

// An installed program lives in /usr/bin, apart from the accounting system's
// program folder: VERDA_PROGRAM_DIR names that folder (the demo's env.sh
// sets it), without it the program looks beside itself.
TEST_F(DemoExportTest, TheProgramFolderNamedInTheEnvironmentHoldsTheApplicationInformation) {
    program = VERDA_EXPORT_PROGRAM;
    const std::string output = (temp / "out/installed.xml").string();
    const RunResult found = run(inst.dataSet(demo::DemoDataSetKind::General).folder,
                                inst.administrator(), inst.administrator().password, output);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, output + "\n");

    const test::ScopedEnv noFolder("VERDA_PROGRAM_DIR", "");
    const RunResult missing = run(inst.dataSet(demo::DemoDataSetKind::General).folder,
                                  inst.administrator(), inst.administrator().password, output);
    EXPECT_EQ(missing.status, 2) << missing.err;
    EXPECT_NE(
        missing.err.find("アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。"),
        std::string::npos)
        << missing.err;
}

TEST_F(DemoExportTest, HelpAndVersionAnswerWithoutStarting) {
    const RunResult version = finish(spawn({"--version"}, ""));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("verda-export ") + kProgramVersion + "\n");
    const RunResult help = finish(spawn({"--help"}, ""));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: verda-export ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("VERDA_PROGRAM_DIR"), std::string::npos);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(signOnRecords(), 0);
}

/// Stores raw bytes in a text column of a database: the engine takes them
/// from an OCTETS literal without asking what they mean.
void StoreRawText(const demo::DemoInstallation& inst, const std::string& database,
                  const std::string& table, const std::string& column, const std::string& bytes,
                  const std::string& where) {
    std::string hex;
    for (const char c : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
        hex += digits;
    }
    Attachment db;
    db.attach(inst.databaseName(database), inst.connectParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    Statement st(tr, "UPDATE " + table + " SET " + column + "=CAST(x'" + hex + "' AS VARCHAR(" +
                         std::to_string(bytes.size()) + ") CHARACTER SET OCTETS) WHERE " + where);
    st.execute();
    tr.commit();
}

// Bytes without a code page 932 meaning in the data list's texts (the
// engine takes them in a column of its SJIS_0208 set; 0x80 it refuses): each
// row is still listed, with a replacement mark where the byte was, and
// handled as without it; the rows after it too.
TEST_F(DemoExportTest, AByteWithoutMeaningInADataListRowHidesNoRow) {
    const std::string bytes[] = {"\x81\xAD", "\x85\x40", "\xEB\x40", "\xA0", "\xFD"};
    std::vector<const demo::DemoDataSet*> listed;
    std::vector<const demo::DemoDataSet*> marked;
    for (const demo::DemoDataSet& set : inst.dataSets) {
        if (set.kind == demo::DemoDataSetKind::EmptyArea) {
            continue;
        }
        listed.push_back(&set);
        if (set.rowNo == 0 && marked.size() < std::size(bytes)) {
            marked.push_back(&set);
        }
    }
    ASSERT_EQ(marked.size(), std::size(bytes));
    for (const char* column : {"ENTTEXT", "VER_TEXT"}) {
        SCOPED_TRACE(column);
        for (std::size_t i = 0; i < marked.size(); ++i) {
            const std::string text =
                std::string(column) == "ENTTEXT" ? Utf8ToSjis(marked[i]->name) : "9.00";
            StoreRawText(inst, inst.systemDatabase, "DATALIST", column, text + bytes[i],
                         "REC=" + std::to_string(marked[i]->rec));
        }
        const std::filesystem::path folder = temp / (std::string("all-") + column);
        const RunResult r = finish(spawn({"--all", "--output-dir", folder.string(), "--operator",
                                          std::to_string(inst.administrator().number)},
                                         inst.administrator().password));
        // 伊藤工務店's assets without acquisition date make its export fail.
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_EQ(r.err.find("データリストの取得に失敗しました"), std::string::npos) << r.err;
        const std::vector<std::vector<std::string>> rows = ReportRows(folder / "連動結果.csv");
        ASSERT_EQ(rows.size(), listed.size() + 2);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const demo::DemoDataSet& set = *listed[i];
            SCOPED_TRACE(set.name);
            const std::vector<std::string>& fields = rows[i + 1];
            ASSERT_EQ(fields.size(), 9u);
            EXPECT_EQ(fields[0], DataSetNumber(set));
            EXPECT_EQ(fields[2], ExpectedOutcome(set, false).first) << fields[3];
            if (std::string(column) == "ENTTEXT" &&
                std::find(marked.begin(), marked.end(), &set) != marked.end()) {
                EXPECT_NE(fields[1], set.name);
                EXPECT_EQ(fields[1].rfind(set.name, 0), 0u) << fields[1];
                EXPECT_NE(r.err.find(set.name + "\uFFFD"), std::string::npos) << r.err;
            } else {
                EXPECT_EQ(fields[1], set.name);
            }
        }
        EXPECT_EQ(signOnRecords(), 0);
        if (std::string(column) == "ENTTEXT") {
            for (const demo::DemoDataSet* set : marked) {
                StoreRawText(inst, inst.systemDatabase, "DATALIST", column, Utf8ToSjis(set->name),
                             "REC=" + std::to_string(set->rec));
            }
        }
    }
}

// The same bytes in a text that goes into the intermediate file: the export
// stops and says, in Japanese, which asset or which setting holds them; no
// file is written and the data set is released.
TEST_F(DemoExportTest, AByteWithoutMeaningInANameOfTheFileIsNamedInJapanese) {
    const demo::DemoDataSet& set = inst.dataSet(demo::DemoDataSetKind::General);
    struct Case {
        const char* table;
        const char* column;
        const char* where;
        const char* message;
    };
    const Case cases[] = {
        {"KS_SISAN", "MEISYOU", "MEISYOU='店舗内装工事'",
         "の名称(MEISYOU)に、文字として読めないバイトがあります。"},
        {"ACCDEF1", "SHOUGOU", "1=1",
         "基本設定(ACCDEF1)の商号(SHOUGOU)に、文字として読めないバイトがあります。"},
        {"ACCDEF1", "SKANA", "1=1",
         "基本設定(ACCDEF1)の商号のフリガナ(SKANA)に、文字として読めないバイトがあります。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        StoreRawText(inst, set.database, c.table, c.column, Utf8ToSjis("店舗") + "\x81\xAD",
                     c.where);
        const std::string output = (temp / "out" / (std::string(c.column) + ".xml")).string();
        const RunResult r =
            run(set.folder, inst.administrator(), inst.administrator().password, output);
        EXPECT_NE(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("内容: 店舗\uFFFD"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Shift-JIS"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_EQ(stateOf(set), 1);
        EXPECT_EQ(signOnRecords(), 0);
        StoreRawText(inst, set.database, c.table, c.column, Utf8ToSjis("店舗内装工事"), c.where);
    }
}

// A symbolic link in the output folder named like one of the run's files is
// left alone, and what it points to too: that data set is listed as not
// written, with the reason. A --report naming one of the run's files is a
// usage error, before anything is written.
TEST_F(DemoExportTest, AllWritesNothingThroughALinkInItsOutputFolder) {
    const demo::DemoDataSet& general = inst.dataSet(demo::DemoDataSetKind::General);
    const std::filesystem::path folder = temp / "all-links";
    std::filesystem::create_directories(folder);
    const std::filesystem::path elsewhere = temp / "elsewhere.xml";
    test::WriteBytes(elsewhere, "not the run's");
    const std::filesystem::path link = folder / ("0001_" + general.name + ".xml");
    std::filesystem::create_symlink(elsewhere, link);
    const std::vector<std::string> all = {"--all", "--output-dir", folder.string(), "--operator",
                                          std::to_string(inst.administrator().number)};

    const demo::DemoDataSet& other = inst.dataSet(demo::DemoDataSetKind::RealEstate);
    std::vector<std::string> ownFile = all;
    ownFile.insert(ownFile.end(),
                   {"--report", (folder / (DataSetNumber(other) + "_" + other.name + ".xml"))});
    const RunResult refused = finish(spawn(ownFile, inst.administrator().password));
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.err.find("連動結果の一覧に、この実行で作成するファイルは指定できません。"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(signOnRecords(), 0);

    const RunResult r = finish(spawn(all, inst.administrator().password));
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(test::ReadBytes(elsewhere), "not the run's");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(r.out.find(link.string()), std::string::npos) << r.out;
    const std::vector<std::vector<std::string>> rows = ReportRows(folder / "連動結果.csv");
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "0001");
    EXPECT_EQ(rows[1][2], "失敗");
    EXPECT_EQ(rows[1][3],
              "出力フォルダに同じ名前のシンボリックリンクがあるため、作成しませんでした。");
    EXPECT_EQ(rows[2][2], "作成");
    EXPECT_EQ(signOnRecords(), 0);
}

// Problems of the files named on the command line are worded as those
// files', and nothing asks the person to click [次へ]: there is none.
TEST_F(DemoExportTest, ProblemsOfTheNamedFilesAreWordedAsTheirs) {
    const demo::DemoDataSet& general = inst.dataSet(demo::DemoDataSetKind::General);
    const std::string op = std::to_string(inst.administrator().number);
    const std::string output = (temp / "out/named.xml").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"report is a folder",
         {"--all", "--output-dir", (temp / "all").string(), "--operator", op, "--report",
          (temp / "out").string() + "/"},
         "連動結果の一覧が指定されていません。"},
        {"report is a device",
         {"--all", "--output-dir", (temp / "all").string(), "--operator", op, "--report",
          "/dev/null"},
         "連動結果の一覧にﾃﾞﾊﾞｲｽ、ﾊﾟｲﾌﾟまたはｿｹｯﾄは指定できません。"},
        {"schedule is a folder",
         {"--data-folder", general.folder, "--operator", op, "--output", output, "--schedule",
          (temp / "out").string() + "/dir.csv"},
         "償却明細のﾌｧｲﾙにﾌｫﾙﾀﾞが指定されています。"},
        {"output is a folder",
         {"--data-folder", general.folder, "--operator", op, "--output",
          (temp / "out").string() + "/dir.csv"},
         "中間ﾌｧｲﾙにﾌｫﾙﾀﾞが指定されています。"},
    };
    std::filesystem::create_directories(temp / "out/dir.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = finish(spawn(c.args, inst.administrator().password));
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("次へ"), std::string::npos) << r.err;
        EXPECT_EQ(signOnRecords(), 0);
    }
}

// VERDA_DB_PASSWORD, like VERDA_PASSWORD, does not stay readable in the
// process's environment while it runs (here: waiting for the password on
// standard input, after both were taken).
TEST_F(DemoExportTest, TheDatabasePasswordLeavesTheEnvironment) {
    if (::geteuid() != 0) {
        // The program keeps other processes of the user out of /proc/PID.
        GTEST_SKIP() << "needs root to read the environment of a protected process";
    }
    const std::string marker = "db-password-marker-4711";
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("VERDA_DB_PASSWORD", marker.c_str(), 1);
        ::dup2(input[0], 0);
        ::close(input[1]);
        const int out = ::open((temp / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(program.c_str(), program.c_str(), "--data-folder",
                inst.dataSet(demo::DemoDataSetKind::General).folder.c_str(), "--operator",
                std::to_string(inst.administrator().number).c_str(), "--output",
                (temp / "out/env.xml").c_str(), "--password-stdin", nullptr);
        ::_exit(127);
    }
    ::close(input[0]);
    const std::filesystem::path exe = "/proc/" + std::to_string(child) + "/exe";
    const std::filesystem::path environ = "/proc/" + std::to_string(child) + "/environ";
    // The program blocks reading the password; its environment is looked at
    // until the text is gone (at most 30 s).
    bool gone = false;
    for (int i = 0; i < 600 && !gone; ++i) {
        std::error_code ec;
        if (std::filesystem::read_symlink(exe, ec) == program) {
            const std::string text = test::ReadBytes(environ);
            gone = !text.empty() && text.find(marker) == std::string::npos;
        }
        if (!gone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ::close(input[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(gone);
}

// The series settings file too large to be read: the run's file is written,
// and the person is told that the choices were not kept.
TEST_F(DemoExportTest, ASeriesSettingsFileThatCannotBeUpdatedIsReported) {
    if (!std::filesystem::exists(inst.seriesSettingsFile)) {
        test::WriteBytes(inst.seriesSettingsFile, "");
    }
    std::filesystem::resize_file(inst.seriesSettingsFile, 33u << 20);
    const demo::DemoDataSet& set = inst.dataSet(demo::DemoDataSetKind::General);
    const std::string output = (temp / "out/series.xml").string();
    const RunResult r =
        run(set.folder, inst.administrator(), inst.administrator().password, output);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(output));
    EXPECT_NE(r.err.find("今回の選択をシリーズの設定ファイル(Verda.ini)に保存できませんでした。"),
              std::string::npos)
        << r.err;
}

// The local settings file too large to be read: the start-up ends with the
// message that names what ends.
TEST_F(DemoExportTest, AnUnreadableLocalSettingsFileEndsTheStartUpWithItsName) {
    std::filesystem::resize_file(inst.localSettingsFile, 33u << 20);
    const demo::DemoDataSet& set = inst.dataSet(demo::DemoDataSetKind::General);
    const RunResult r = run(set.folder, inst.administrator(), inst.administrator().password,
                            (temp / "out/local.xml").string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(
        r.err.find("アプリケーションの初期化に失敗しました。\nアプリケーションを終了します。"),
        std::string::npos)
        << r.err;
}

} // namespace
} // namespace verda
