/*
 * Checks the channel through which a process sends disable, foreground, enable and post operations
 * to a host window known by a number, and the HostEndpoint that receives them. Each fixture points
 * VERDA_RUNTIME_DIR at a fresh temporary folder, so endpoints from different tests never meet.
 * Senders return false instead of waiting when no endpoint exists or its queue is full.
 * HostOperation::parse defines the text form of each operation.
 */
#include "platform/host_endpoint.h"
#include "platform/host_window.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace verda {
namespace {

using namespace std::chrono_literals;

class HostWindowTest : public ::testing::Test {
protected:
    test::TempFolder runtime_;
    // Declared after runtime_, so the folder exists before the variable names it and outlives the
    // variable on destruction.
    test::ScopedEnv env_{"VERDA_RUNTIME_DIR", runtime_.path().string()};
};

TEST_F(HostWindowTest, OperationsArriveInOrder) {
    HostEndpoint host(123456);
    EXPECT_TRUE(DisableHostWindow(123456));
    EXPECT_TRUE(BringHostWindowToForeground(123456));
    EXPECT_TRUE(EnableHostWindow(123456));
    EXPECT_TRUE(PostHostMessage(123456, 32769, 4, 0));
    std::vector<std::string> texts;
    // receive returns an empty value after the timeout, which ends the loop if an operation is
    // lost. The post is sent last, so receiving it ends a complete run.
    while (auto operation = host.receive(1000ms)) {
        texts.push_back(operation->text());
        if (operation->kind == HostOperation::Kind::Post) {
            break;
        }
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"disable", "foreground", "enable", "post 32769 4 0"}));
    // enabled() reflects the last disable or enable the endpoint has received, here enable.
    EXPECT_TRUE(host.enabled());
}

TEST_F(HostWindowTest, EnabledStateFollowsTheOperations) {
    HostEndpoint host(7);
    DisableHostWindow(7);
    ASSERT_TRUE(host.receive(1000ms));
    EXPECT_FALSE(host.enabled());
}

TEST_F(HostWindowTest, MissingHostFailsSilentlyAndNeverBlocks) {
    EXPECT_FALSE(PostHostMessage(99, 1, 2, 3));
    { HostEndpoint gone(99); }
    EXPECT_FALSE(EnableHostWindow(99));
    // A host that stops reading: the queue fills and posting fails at once.
    HostEndpoint stuck(98);
    const auto start = std::chrono::steady_clock::now();
    int failures = 0;
    // stuck never calls receive, so each post stays queued until one is refused, and the loop
    // stops at that first refusal.
    for (int i = 0; i < 5000 && failures == 0; ++i) {
        failures += PostHostMessage(98, 1, i, 0) ? 0 : 1;
    }
    EXPECT_EQ(failures, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(HostWindowTest, ParseAcceptsOnlyTheFourForms) {
    // The text must match exactly: lower case, single spaces, no trailing space, exactly three
    // numbers after post, and no negative message number.
    const char* bad[] = {"",           "post",    "post 1 2", "post 1 2 3 4", "post -1 2 3",
                         "post a 2 3", "enable ", "DISABLE",  "post 1  2 3"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(HostOperation::parse(text));
    }
    // The message is unsigned and takes the full 32-bit range; wparam is signed.
    const auto post = HostOperation::parse("post 4294967295 -5 9");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->message, 4294967295u);
    EXPECT_EQ(post->wparam, -5);
}

TEST_F(HostWindowTest, TestHostProgramRecordsEveryOperation) {
    const std::string program = std::string(VERDA_TEST_HOST_PATH);
    const auto record = runtime_ / "record.txt";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child redirects its standard output into the pipe, then runs the test host program for
    // host 4242. That program records into record.txt and exits after its first post; exit code
    // 127 reports a failed exec.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(program.c_str(), program.c_str(), "4242", record.c_str(), "--exit-after-post",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char ready[6] = {};
    // The host writes six bytes once its endpoint is up; reading them first makes sure the sends
    // below find it.
    ASSERT_EQ(::read(out[0], ready, 6), 6);
    ::close(out[0]);
    EXPECT_TRUE(DisableHostWindow(4242));
    EXPECT_TRUE(PostHostMessage(4242, 32769, 4, 1));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(test::ReadBytes(record), "disable\npost 32769 4 1\n");
    // The endpoint is gone once the host program has exited.
    EXPECT_FALSE(std::filesystem::exists(HostWindowEndpoint(4242)));
}

} // namespace
} // namespace verda
