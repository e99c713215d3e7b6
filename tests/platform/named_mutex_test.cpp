#include "platform/named_mutex.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace verda {
namespace {

class NamedMutexTest : public ::testing::Test {
protected:
    test::TempFolder runtime_;
    test::ScopedEnv env_{"VERDA_RUNTIME_DIR", runtime_.path().string()};
};

TEST_F(NamedMutexTest, ExistsWhileHeldAndNotAfter) {
    EXPECT_FALSE(NamedMutex::Exists("VELDA_RENDO"));
    {
        const NamedMutex mutex("VELDA_RENDO");
        EXPECT_FALSE(mutex.alreadyExisted());
        EXPECT_TRUE(NamedMutex::Exists("VELDA_RENDO"));
        EXPECT_FALSE(NamedMutex::Exists("velda_rendo")); // names are case-sensitive
        EXPECT_FALSE(NamedMutex::Exists("KESTRA000"));
        const NamedMutex second("VELDA_RENDO");
        EXPECT_TRUE(second.alreadyExisted());
    }
    EXPECT_FALSE(NamedMutex::Exists("VELDA_RENDO"));
}

TEST_F(NamedMutexTest, NamesCannotLeaveTheRuntimeFolder) {
    const NamedMutex mutex("../x/y");
    EXPECT_TRUE(NamedMutex::Exists("../x/y"));
    EXPECT_TRUE(std::filesystem::exists(runtime_ / "mutex-..%2Fx%2Fy.lock"));
}

TEST_F(NamedMutexTest, ProcessKilledWithSigkillFreesItsMutex) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        const NamedMutex mutex("KESTRA000");
        const char ok = 'r';
        if (::write(ready[1], &ok, 1) != 1) {
            ::_exit(1);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char got = 0;
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    ::close(ready[0]);
    EXPECT_TRUE(NamedMutex::Exists("KESTRA000"));
    EXPECT_TRUE(NamedMutex("KESTRA000").alreadyExisted());

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(NamedMutex::Exists("KESTRA000"));
}

} // namespace
} // namespace verda
