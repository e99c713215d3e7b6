#include "data/db_account.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(DbAccount, FileBesideTheProgramWithEnvironmentOverrides) {
    test::TempFolder program;
    test::ScopedEnv noUser("VERDA_DB_USER", "");
    test::ScopedEnv noPassword("VERDA_DB_PASSWORD", "");

    DbAccount none = DbAccount::load(program.path().string());
    EXPECT_EQ(none.user, "");
    EXPECT_EQ(none.password, "");

    test::WriteBytes(program / "DbAccount.ini",
                     "[Database]\r\nUser=FILEUSER\r\nPassword=filepw\r\n");
    DbAccount fromFile = DbAccount::load(program.path().string());
    EXPECT_EQ(fromFile.user, "FILEUSER");
    EXPECT_EQ(fromFile.password, "filepw");

    test::ScopedEnv user("VERDA_DB_USER", "ENVUSER");
    DbAccount mixed = DbAccount::load(program.path().string());
    EXPECT_EQ(mixed.user, "ENVUSER");
    EXPECT_EQ(mixed.password, "filepw");
}

TEST(DbAccount, InstalledFileHoldsTheFactoryAccount) {
    test::ScopedEnv noUser("VERDA_DB_USER", "");
    test::ScopedEnv noPassword("VERDA_DB_PASSWORD", "");
    const DbAccount account = DbAccount::load(VERDA_DB_ACCOUNT_FOLDER);
    EXPECT_FALSE(account.user.empty());
    EXPECT_FALSE(account.password.empty());
}

} // namespace
} // namespace verda
