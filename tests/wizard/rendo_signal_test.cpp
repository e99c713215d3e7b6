#include "app/build_info.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "demo/demo_installation.h"
#include "platform/ini_file.h"
#include "support/demo_system_query.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace verda {
namespace {

using namespace std::chrono_literals;

/// A program started by the test, its standard output read line by line.
class Child {
public:
    explicit Child(const std::vector<std::string>& arguments) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
    }
    ~Child() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// The next line of standard output; empty at its end or after timeout.
    std::string readLine(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fd{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
                return {};
            }
            char chunk[256];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) {
                return {};
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    void signal(int number) { ::kill(pid_, number); }

    /// The exit status, or nothing when the program does not end in time.
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string buffer_;
};

int SignOnRecords(const demo::DemoInstallation& demo, const demo::DemoOperator& op) {
    return test::SignOnRecords(demo, op);
}

// A stop signal after the sign-on (the database client runs its own threads
// and handlers then) closes the wizard as a cancellation: the host hears
// close code 1, no box waits for an answer, and the data set and the
// sign-on are released. The second run is an installation in a folder named
// in Japanese, started under the "C" locale: the program signs on and opens
// the data set there all the same.
TEST(RendoSignals, StopSignalAfterSignOnEndsTheWizardAsACancellation) {
    const struct {
        int number;
        test::FolderNaming naming;
        const char* locale;
    } cases[] = {
        {SIGTERM, test::FolderNaming::Plain, nullptr},
        {SIGINT, test::FolderNaming::Japanese, "C"},
    };
    for (const auto& c : cases) {
        const int number = c.number;
        SCOPED_TRACE(number == SIGTERM ? "SIGTERM" : "SIGINT");
        test::TempFolder folder(c.naming);
        const demo::DemoInstallation demo = demo::BuildDemoInstallation((folder / "inst").string());
        std::vector<std::unique_ptr<test::ScopedEnv>> env;
        if (c.locale != nullptr) {
            env.push_back(std::make_unique<test::ScopedEnv>("LC_ALL", c.locale));
        }
        for (const auto& [name, value] : demo.environment()) {
            env.push_back(std::make_unique<test::ScopedEnv>(name.c_str(), value));
        }
        const demo::DemoOperator& admin = demo.administrator();
        const demo::DemoDataSet& yamada = demo.dataSet(demo::DemoDataSetKind::General);
        env.push_back(std::make_unique<test::ScopedEnv>("VERDA_PROBE_OPERATOR",
                                                        std::to_string(admin.number)));
        env.push_back(std::make_unique<test::ScopedEnv>("VERDA_PROBE_PASSWORD", admin.password));
        env.push_back(std::make_unique<test::ScopedEnv>("VERDA_PROBE_DATA", "山田商店"));
        env.push_back(std::make_unique<test::ScopedEnv>("QT_QPA_PLATFORM", "offscreen"));
        const int stateBefore = IniFile(yamada.stateFile).readInteger("DATASTS", "STATUS", -1);

        const std::string program = demo.programFolder + "/verda-rendo";
        std::filesystem::copy_file(VERDA_RENDO_PROBE, program,
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string hostLog = (folder / "host.log").string();
        Child host({VERDA_TEST_HOST_PATH, "4242", hostLog, "--exit-after-post"});
        ASSERT_EQ(host.readLine(10s), "ready");

        Child wizard({program, "4242,32769,4," + (folder / "st.xml").string()});
        // Signed on and the data set open (the embedded engine keeps the
        // databases to the wizard's process until it ends).
        ASSERT_EQ(wizard.readLine(120s), "ready");
        EXPECT_NE(IniFile(yamada.stateFile).readInteger("DATASTS", "STATUS", -1), stateBefore);

        wizard.signal(number);
        const std::optional<int> status = wizard.wait(30s);
        ASSERT_TRUE(status.has_value()) << "the wizard did not end";
        EXPECT_TRUE(WIFEXITED(*status));
        ASSERT_TRUE(host.wait(10s).has_value());
        EXPECT_EQ(test::ReadBytes(hostLog), "disable\nforeground\nenable\npost 32769 4 1\n");
        EXPECT_EQ(SignOnRecords(demo, admin), 0);
        EXPECT_EQ(IniFile(yamada.stateFile).readInteger("DATASTS", "STATUS", -1), stateBefore);
        EXPECT_FALSE(std::filesystem::exists(folder / "st.xml"));
    }
}

// --help and --version are answered without a display (the window system is
// not asked for one); an unknown option is a usage error, never the host's
// argument.
TEST(RendoCommandLine, HelpAndVersionWithoutADisplayAndUnknownOptionsRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* platform;
        int status;
        std::string firstLine;
    };
    const Case cases[] = {
        {{"--version"}, "xcb", 0, std::string("verda-rendo ") + kProgramVersion},
        {{"--help"}, "xcb", 0, "usage: verda-rendo [WINDOW,MESSAGE,FUNCTION,PATH]"},
        {{"-platform", "offscreen", "--bogus"}, "offscreen", 2, ""},
        {{"--bogus", "4242,32769,4,/tmp/st.xml"}, "offscreen", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const test::ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        const test::ScopedEnv noDisplay("DISPLAY", "");
        std::vector<std::string> command{VERDA_RENDO_PROGRAM};
        command.insert(command.end(), c.args.begin(), c.args.end());
        Child rendo(command);
        EXPECT_EQ(rendo.readLine(30s), c.firstLine);
        const std::optional<int> status = rendo.wait(30s);
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), c.status);
    }
}

} // namespace
} // namespace verda
