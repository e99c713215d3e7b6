/*
 * Checks NamedMutex, a lock known by name and backed by a lock file in the folder named by
 * VERDA_RUNTIME_DIR; the fixture points that variable at a fresh temporary folder. A NamedMutex
 * holds its name for as long as it lives. exists asks whether anyone holds a name, and
 * alreadyExisted tells a new instance whether its name was already held when it was made. Locks
 * are flock locks, so a holder that is killed outright still releases its name, and both calls
 * also go through a guard file named mutexes.guard.
 */
#include "platform/named_mutex.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/file.h>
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
    EXPECT_FALSE(NamedMutex::exists("VELDA_RENDO"));
    {
        const NamedMutex mutex("VELDA_RENDO");
        EXPECT_FALSE(mutex.alreadyExisted());
        EXPECT_TRUE(NamedMutex::exists("VELDA_RENDO"));
        EXPECT_FALSE(NamedMutex::exists("velda_rendo")); // names are case-sensitive
        EXPECT_FALSE(NamedMutex::exists("KESTRA000"));
        // A second instance of a held name does not fail; it reports that the name already
        // existed.
        const NamedMutex second("VELDA_RENDO");
        EXPECT_TRUE(second.alreadyExisted());
    }
    // Leaving the block destroys both instances, which frees the name.
    EXPECT_FALSE(NamedMutex::exists("VELDA_RENDO"));
}

TEST_F(NamedMutexTest, NamesCannotLeaveTheRuntimeFolder) {
    const NamedMutex mutex("../x/y");
    EXPECT_TRUE(NamedMutex::exists("../x/y"));
    // A slash in the name is stored as %2F, so the lock file stays inside the runtime folder.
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
        // The byte tells the parent that the mutex is held before it checks; the child then waits
        // until it is killed.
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
    EXPECT_TRUE(NamedMutex::exists("KESTRA000"));
    EXPECT_TRUE(NamedMutex("KESTRA000").alreadyExisted());

    // SIGKILL runs no destructor, so freeing the name rests on the dead process's lock being
    // released along with its open files.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(NamedMutex::exists("KESTRA000"));
}

/// Another holder that keeps a lock file exclusively (its own open file, so
/// the lock stands against this process's opens too).
class ExclusiveHolder {
public:
    // O_CREAT lets the holder create the lock file before any NamedMutex has done so.
    explicit ExclusiveHolder(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~ExclusiveHolder() { ::close(fd_); }
    ExclusiveHolder(const ExclusiveHolder&) = delete;
    ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;

private:
    int fd_;
};

// A foreign exclusive lock must produce an answer or an error at once, never a wait.
TEST_F(NamedMutexTest, ExclusiveLocksOfOthersNeverBlock) {
    {
        SCOPED_TRACE("the mutex's own lock file held exclusively");
        const ExclusiveHolder holder(runtime_ / "mutex-VELDA_RENDO.lock");
        // An exclusive lock on the mutex's own file counts as the name being held.
        EXPECT_TRUE(NamedMutex::exists("VELDA_RENDO"));
        EXPECT_TRUE(NamedMutex("VELDA_RENDO").alreadyExisted());
    }
    {
        SCOPED_TRACE("the guard lock file held exclusively");
        const ExclusiveHolder holder(runtime_ / "mutexes.guard");
        // While the guard is held exclusively, both creating and checking throw runtime_error
        // instead of waiting.
        EXPECT_THROW(NamedMutex("VELDA_RENDO"), std::runtime_error);
        EXPECT_THROW(NamedMutex::exists("VELDA_RENDO"), std::runtime_error);
    }
    // Once the holder is gone, the guard is free again and so is the name.
    EXPECT_FALSE(NamedMutex("VELDA_RENDO").alreadyExisted());
}

} // namespace
} // namespace verda
