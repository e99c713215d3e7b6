/*
 * Checks the functions that locate the program and the standard folders and report machine facts,
 * each with its environment override and its fallback. ScopedEnv sets or clears a variable for one
 * block and restores it afterwards.
 */
#include "platform/known_folders.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace verda {
namespace {

TEST(SpecialFoldersTest, ProgramFolderIsTheFolderOfThisTestBinary) {
    const std::string path = ProgramPath();
    ASSERT_FALSE(path.empty());
    // The test binary is named platform_test, and ProgramFolder is ProgramPath without its last
    // component.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "platform_test");
    EXPECT_EQ(ProgramFolder(), path.substr(0, path.rfind('/')));
}

TEST(SpecialFoldersTest, TheApplicationFolderNamedInTheEnvironmentHoldsTheProgramPath) {
    {
        // An empty VERDA_PROGRAM_DIR counts as unset, so the path of the running binary is used.
        test::ScopedEnv unset("VERDA_PROGRAM_DIR", "");
        EXPECT_EQ(ApplicationProgramPath(), ProgramPath());
    }
    test::ScopedEnv folder("VERDA_PROGRAM_DIR", "/srv/経理 システム/bin/");
    // With the variable set, the binary's own name is joined to that folder without doubling the
    // trailing slash; spaces and non-ASCII names pass through unchanged.
    EXPECT_EQ(ApplicationProgramPath(), "/srv/経理 システム/bin/platform_test");
}

TEST(SpecialFoldersTest, EnvironmentOverridesTheFolders) {
    test::TempFolder folder;
    {
        test::ScopedEnv appData("VERDA_COMMON_APPDATA", "/srv/verda/");
        test::ScopedEnv documents("VERDA_DOCUMENTS", (folder / "docs").string());
        // The trailing slash of the override is dropped.
        EXPECT_EQ(CommonAppDataFolder(), "/srv/verda");
        EXPECT_EQ(DocumentsFolder(), (folder / "docs").string());
    }
    {
        test::ScopedEnv appData("VERDA_COMMON_APPDATA", "");
        test::ScopedEnv documents("VERDA_DOCUMENTS", "");
        test::ScopedEnv home("HOME", folder.path().string());
        test::ScopedEnv config("XDG_CONFIG_HOME", (folder / "cfg").string());
        ::unsetenv("XDG_DOCUMENTS_DIR");
        // With both overrides empty, the fallbacks are /var/lib/verda and, while no user-dirs.dirs
        // exists, Documents under HOME.
        EXPECT_EQ(CommonAppDataFolder(), "/var/lib/verda");
        EXPECT_EQ(DocumentsFolder(), (folder / "Documents").string());
        std::filesystem::create_directory(folder / "cfg");
        test::WriteBytes(folder / "cfg" / "user-dirs.dirs",
                         "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        // Once user-dirs.dirs exists in XDG_CONFIG_HOME, its quoted value is used with $HOME
        // expanded.
        EXPECT_EQ(DocumentsFolder(), (folder / "Dokumente").string());
    }
}

TEST(SpecialFoldersTest, TempFolderOnlyWhenItExists) {
    test::TempFolder folder;
    {
        // TEMP with a trailing slash gives the folder without it.
        test::ScopedEnv temp("TEMP", folder.path().string() + "/");
        EXPECT_EQ(TempFolder(), folder.path().string());
    }
    test::ScopedEnv temp("TEMP", (folder / "missing").string());
    // A TEMP that names a missing folder gives an empty string, not the path.
    EXPECT_EQ(TempFolder(), "");
}

TEST(SpecialFoldersTest, MachineFacts) {
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(ComputerName(), host);
    EXPECT_FALSE(UserName().empty());
    // SystemDrive is the root folder, and the OS text starts with "Linux ".
    EXPECT_EQ(SystemDrive(), "/");
    const OsVersion version = GetOsVersion();
    EXPECT_GT(version.major, 0);
    EXPECT_EQ(version.text.rfind("Linux ", 0), 0u);
}

} // namespace
} // namespace verda
