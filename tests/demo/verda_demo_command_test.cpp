/*
 * Runs the built verda-demo program as a child process and checks how it treats its command line.
 * RunDemoProgram forks; the child sends its standard output and error to files in an outputs
 * folder, enters the given working folder and execs the program, while the parent waits and then
 * reads both files back. The first test checks that options are answered or refused with the
 * expected status and messages and that the working folder stays empty. The second checks that
 * after "--" a name starting with a dash becomes the installation folder.
 */
#include "app/build_info.h"
#include "support/temp_folder.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace verda::demo {
namespace {

// Exit code of the run, or 128 plus the signal number if a signal ended it, with everything the
// program wrote to standard output and error.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs verda-demo with the arguments in the working folder cwd.
RunResult RunDemoProgram(const std::filesystem::path& cwd, std::vector<std::string> args,
                         const std::filesystem::path& outputs) {
    const pid_t child = ::fork();
    // Child branch: failing to open either capture file or to enter cwd ends it with 126, and a
    // failed execv with 127, so these stay apart from the program's own codes.
    if (child == 0) {
        const int out = ::open((outputs / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((outputs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0) {
            ::_exit(126);
        }
        ::dup2(out, 1);
        ::dup2(err, 2);
        // argv[0] is the program path itself; args is a by-value copy, so the caller's list is
        // untouched and the strings outlive the execv call.
        args.insert(args.begin(), VERDA_DEMO_PROGRAM);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(VERDA_DEMO_PROGRAM, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The files are read only after waitpid, so the child has finished writing; each run truncates
    // them, so a later run never sees an earlier run's output.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            test::ReadBytes(outputs / "stdout"), test::ReadBytes(outputs / "stderr")};
}

// "verda-demo --help" once built an installation in a folder named "--help":
// an argument that looks like an option is never taken as the folder.
TEST(VerdaDemoCommand, OptionsAreAnsweredOrRefusedAndNeverTakenAsTheFolder) {
    test::TempFolder temp;
    std::filesystem::create_directory(temp / "cwd");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out; ///< start of standard output
        std::string err; ///< part of standard error
    };
    // An empty expected string matches anything: substr(0, 0) is empty and find("") returns 0.
    const Case cases[] = {
        {{"--help"}, 0, "usage: verda-demo FOLDER", ""},
        {{"-h"}, 0, "usage: verda-demo FOLDER", ""},
        {{"--version"}, 0, std::string("verda-demo ") + kProgramVersion + "\n", ""},
        {{"--bogus"}, 2, "", "verda-demo: 不明なオプションです: --bogus\nusage:"},
        {{"demo", "--verbose"}, 2, "", "不明なオプションです: --verbose"},
        {{"demo", "--server"}, 2, "", "--server にはサーバーを指定してください。"},
        {{"demo", "--server", "--help"}, 2, "", "--server にはサーバーを指定してください。"},
        {{}, 2, "", "フォルダを指定してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front() + " ...");
        const RunResult r = RunDemoProgram(temp / "cwd", c.args, temp.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // Checked after every case: no folder was created from an option such as "--help".
        EXPECT_TRUE(std::filesystem::is_empty(temp / "cwd"));
    }
}

// After "--" a folder may start with "-"; env.sh names the program folder
// for programs installed elsewhere.
TEST(VerdaDemoCommand, AfterTheEndOfOptionsAFolderMayStartWithADash) {
    test::TempFolder temp;
    std::filesystem::create_directory(temp / "cwd");
    const RunResult r = RunDemoProgram(temp / "cwd", {"--", "-demo"}, temp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::filesystem::path root = temp / "cwd" / "-demo";
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "bin" / "AppInfo.ini"));
    // env.sh must export the absolute bin path in single quotes, ending with a newline.
    EXPECT_NE(test::ReadBytes(root / "env.sh")
                  .find("export VERDA_PROGRAM_DIR='" + (root / "bin").string() + "'\n"),
              std::string::npos)
        << test::ReadBytes(root / "env.sh");
}

} // namespace
} // namespace verda::demo
