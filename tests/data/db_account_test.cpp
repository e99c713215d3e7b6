/*
 * Tests where DbAccount::load finds the database account. DbAccount.ini in the given program
 * folder comes first, otherwise the file named by VERDA_DB_ACCOUNT_FILE is read. VERDA_DB_USER and
 * VERDA_DB_PASSWORD override single fields. Each test sets these variables through ScopedEnv for
 * its own run.
 */
#include "data/db_account.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(DbAccount, FileBesideTheProgramWithEnvironmentOverrides) {
    test::TempFolder program;
    // Empty values count as unset: the file's values still come through further down.
    test::ScopedEnv noUser("VERDA_DB_USER", "");
    test::ScopedEnv noPassword("VERDA_DB_PASSWORD", "");
    // The installed file points at a file never written, so only the program folder can supply an
    // account.
    test::ScopedEnv noInstalled("VERDA_DB_ACCOUNT_FILE", (program / "none.ini").string());

    DbAccount none = DbAccount::load(program.path().string());
    EXPECT_EQ(none.user, "");
    EXPECT_EQ(none.password, "");

    test::WriteBytes(program / "DbAccount.ini",
                     "[Database]\r\nUser=FILEUSER\r\nPassword=filepw\r\n");
    DbAccount fromFile = DbAccount::load(program.path().string());
    EXPECT_EQ(fromFile.user, "FILEUSER");
    EXPECT_EQ(fromFile.password, "filepw");

    // Only the user is overridden; the password still comes from the file.
    test::ScopedEnv user("VERDA_DB_USER", "ENVUSER");
    DbAccount mixed = DbAccount::load(program.path().string());
    EXPECT_EQ(mixed.user, "ENVUSER");
    EXPECT_EQ(mixed.password, "filepw");
}

// Installed programs live apart from the program folder: without a file
// there, the installed account file is read; a file in the program folder
// (a copy beside the programs) comes first.
TEST(DbAccount, InstalledFileWhenTheProgramFolderHasNone) {
    test::TempFolder temp;
    std::filesystem::create_directory(temp / "program");
    const std::string program = (temp / "program").string();
    test::ScopedEnv noUser("VERDA_DB_USER", "");
    test::ScopedEnv noPassword("VERDA_DB_PASSWORD", "");
    // The installed path holds a space and non-ASCII characters.
    test::ScopedEnv installed("VERDA_DB_ACCOUNT_FILE", (temp / "etc 設定/DbAccount.ini").string());

    EXPECT_EQ(DbAccount::load(program).user, "");
    std::filesystem::create_directory(temp / "etc 設定");
    test::WriteBytes(temp / "etc 設定/DbAccount.ini",
                     "[Database]\r\nUser=ETCUSER\r\nPassword=etcpw\r\n");
    const DbAccount installedOnly = DbAccount::load(program);
    EXPECT_EQ(installedOnly.user, "ETCUSER");
    EXPECT_EQ(installedOnly.password, "etcpw");

    // The file beside the program wins outright. It has no Password line and none is taken from
    // the installed file, so the password is empty.
    test::WriteBytes(temp / "program/DbAccount.ini", "[Database]\r\nUser=BESIDE\r\n");
    const DbAccount beside = DbAccount::load(program);
    EXPECT_EQ(beside.user, "BESIDE");
    EXPECT_EQ(beside.password, "");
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
