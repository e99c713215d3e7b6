/*
 * Checks that InstanceGuard::acquire refuses to start while any of three named mutexes is held
 * elsewhere, which refusal text it gives in each case, and that the guard holds its own mutex only
 * for as long as it lives.
 */
#include "app/instance_guard.h"
#include "platform/named_mutex.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <optional>

namespace verda {
namespace {

class InstanceGuardTest : public ::testing::Test {
protected:
    test::TempFolder runtime_;
    // Declared after runtime_ so that the folder already exists when its path is read; each test
    // runs with a fresh runtime folder.
    test::ScopedEnv env_{"VERDA_RUNTIME_DIR", runtime_.path().string()};
};

TEST_F(InstanceGuardTest, RefusesWhileAnyOfTheThreeMutexesIsHeld) {
    struct Case {
        std::optional<std::string_view> held;
        const char* refusal;
    };
    const Case cases[] = {
        {std::nullopt, ""},
        {"KESTRA000", "Korvan財務が起動しています。同時に起動することは出来ません。"},
        {"KESTRA_TOOLS", "Korvan財務ツールが起動しています。同時に起動することは出来ません。"},
        {"VELDA_RENDO", "アプリケーションは既に起動しています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held.value_or("none"));
        std::optional<NamedMutex> other;
        // other lives only until the end of this iteration, so each case starts with at most the
        // one mutex held.
        if (c.held) {
            other.emplace(*c.held);
        }
        const InstanceGuard guard = InstanceGuard::acquire();
        EXPECT_EQ(guard.acquired(), !c.held.has_value());
        EXPECT_EQ(guard.refusal(), c.refusal);
    }
}

TEST_F(InstanceGuardTest, AccountingSystemIsNamedBeforeASecondCopy) {
    const NamedMutex tools("KESTRA_TOOLS");
    const NamedMutex accounting("KESTRA000");
    const NamedMutex program("VELDA_RENDO");
    // With all three mutexes held, the accounting system's refusal takes precedence over the other
    // two.
    EXPECT_EQ(InstanceGuard::acquire().refusal(),
              "Korvan財務が起動しています。同時に起動することは出来ません。");
}

TEST_F(InstanceGuardTest, HoldsTheProgramMutexForItsLife) {
    {
        const InstanceGuard first = InstanceGuard::acquire();
        ASSERT_TRUE(first.acquired());
        EXPECT_TRUE(NamedMutex::exists("VELDA_RENDO"));
        const InstanceGuard second = InstanceGuard::acquire();
        EXPECT_FALSE(second.acquired());
        EXPECT_EQ(second.refusal(), "アプリケーションは既に起動しています。");
    }
    // Once both guards have gone, the program mutex no longer exists, so a new acquire succeeds.
    EXPECT_FALSE(NamedMutex::exists("VELDA_RENDO"));
    EXPECT_TRUE(InstanceGuard::acquire().acquired());
}

} // namespace
} // namespace verda
