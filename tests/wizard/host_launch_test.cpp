/*
 * Checks two things. First, how the single command-line argument of a start by the host is read
 * into a HostLaunch. Second, what a HostWindowLink sends to a HostEndpoint opened in the same
 * process under the launch's window number. The HostLink fixture points VERDA_RUNTIME_DIR at a
 * fresh temporary folder for the length of each test. Each link test collects the endpoint's
 * operations by calling receive until a short timeout passes with nothing more, so the count it
 * asserts is everything sent up to that moment.
 */
#include "platform/host_endpoint.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "wizard/host_launch.h"
#include "wizard/host_window_link.h"

#include <chrono>
#include <gtest/gtest.h>

namespace verda {
namespace {

using namespace std::chrono_literals;

// Each case gives the argument list, the expected status and, for Host, the four expected fields;
// the failing cases expect a default HostLaunch. For example, "7,1024,2" has three fields, so the
// path is empty and the status is still Host, while "7,1024" with only two fields is NotANumber
// rather than WrongCount. WrongCount is kept for a second argument, as in the "/a" and "b.xml"
// case.
TEST(ParseHostArguments, ReadsTheFourFieldsOfTheOneArgument) {
    struct Case {
        std::vector<std::string> arguments;
        HostArgumentsStatus status;
        HostLaunch launch;
    };
    const std::vector<Case> cases = {
        {{}, HostArgumentsStatus::None, {}},
        {{"123456,32769,4,/work/st.xml"},
         HostArgumentsStatus::Host,
         {123456, 32769, 4, "/work/st.xml"}},
        // A fifth field is ignored; blanks inside the path stay.
        {{"7,1024,2,/home/a b/st.xml,extra"},
         HostArgumentsStatus::Host,
         {7, 1024, 2, "/home/a b/st.xml"}},
        // Without a path the output file is empty.
        {{"7,1024,2"}, HostArgumentsStatus::Host, {7, 1024, 2, ""}},
        {{"7,1024,2,/a", "b.xml"}, HostArgumentsStatus::WrongCount, {}},
        {{"x7,1024,2,/a"}, HostArgumentsStatus::NotANumber, {}},
        {{"7,,2,/a"}, HostArgumentsStatus::NotANumber, {}},
        // Window 0 is a number like any other.
        {{"0,1024,2,/a"}, HostArgumentsStatus::Host, {0, 1024, 2, "/a"}},
        {{"-1,1024,2,/a"}, HostArgumentsStatus::NotANumber, {}},
        {{"4294967296,1024,2,/a"}, HostArgumentsStatus::NotANumber, {}},
        {{"0x10,1024,2,/a"}, HostArgumentsStatus::NotANumber, {}},
        {{"7,1024"}, HostArgumentsStatus::NotANumber, {}},
    };
    // The fields are compared one by one rather than as a whole HostLaunch, so a failing case
    // names the field that differs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
        const HostArguments parsed = ParseHostArguments(c.arguments);
        EXPECT_EQ(parsed.status, c.status);
        EXPECT_EQ(parsed.launch.window, c.launch.window);
        EXPECT_EQ(parsed.launch.message, c.launch.message);
        EXPECT_EQ(parsed.launch.functionNumber, c.launch.functionNumber);
        EXPECT_EQ(parsed.launch.outputFile, c.launch.outputFile);
        // Whatever its window, a command line the program understood is a
        // start by the host.
        EXPECT_EQ(parsed.launch.hostStarted(), c.status == HostArgumentsStatus::Host);
    }
}

class HostLink : public ::testing::Test {
protected:
    test::TempFolder runtime;
    // Members are built in order and destroyed in reverse, so the folder exists before the
    // variable names it and the variable's scope ends before the folder is removed.
    test::ScopedEnv env{"VERDA_RUNTIME_DIR", runtime.path().string()};
};

// The receive inside the block takes the operation sent by start; that is why enabled() is already
// false there and why it is not among the three collected afterwards. The second finish, with
// Cancelled, adds nothing: exactly one Post arrives. It carries the launch's message and function
// number with 0 for Written, after a Foreground and an Enable.
TEST_F(HostLink, DisablesAtStartAndNotifiesOnceAtTheEnd) {
    HostEndpoint host(4711);
    {
        HostWindowLink link(HostLaunch{4711, 32769, 4, "/work/st.xml"});
        link.start();
        ASSERT_TRUE(host.receive(1s));
        EXPECT_FALSE(host.enabled());
        link.finish(CloseCode::Written);
        link.finish(CloseCode::Cancelled);
    }
    std::vector<HostOperation> seen;
    while (auto op = host.receive(200ms)) {
        seen.push_back(*op);
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, HostOperation::Kind::Foreground);
    EXPECT_EQ(seen[1].kind, HostOperation::Kind::Enable);
    EXPECT_EQ(seen[2], (HostOperation{HostOperation::Kind::Post, 32769, 4, 0}));
    EXPECT_TRUE(host.enabled());
}

// The link is started and then destroyed without any finish call; the last operation the endpoint
// sees then posts 2 as its result.
TEST_F(HostLink, AnEndWithoutResultTellsTheHostTwo) {
    HostEndpoint host(4712);
    { HostWindowLink(HostLaunch{4712, 1000, 9, ""}).start(); }
    std::optional<HostOperation> last;
    while (auto op = host.receive(200ms)) {
        last = op;
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, (HostOperation{HostOperation::Kind::Post, 1000, 9, 2}));
}

// A default HostLaunch gives a link that is not host-started, so finish sends nothing. A link for
// window 999, with no endpoint listening, still reaches finished() without throwing.
TEST_F(HostLink, WithoutHostNothingIsSentAndAGoneHostIsNoFailure) {
    HostWindowLink alone(HostLaunch{});
    alone.start();
    alone.finish(CloseCode::Written);
    EXPECT_FALSE(alone.hostStarted());

    HostWindowLink gone(HostLaunch{999, 1, 1, ""});
    gone.start();
    gone.finish(CloseCode::Written);
    EXPECT_TRUE(gone.finished());
}

} // namespace
} // namespace verda
