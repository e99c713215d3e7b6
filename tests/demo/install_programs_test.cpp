#include "demo/install_programs.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace verda::demo {
namespace {

// The wizard needs its progress animation beside it; verda-export has none.
// Both take the database account along. An older copy in the program folder
// is replaced.
TEST(InstallPrograms, CopiesEachProgramWithTheAnimationBesideIt) {
    test::TempFolder temp;
    std::filesystem::create_directories(temp / "wizard");
    std::filesystem::create_directories(temp / "app");
    std::filesystem::create_directories(temp / "bin");
    test::WriteBytes(temp / "wizard" / "verda-rendo", "rendo");
    test::WriteBytes(temp / "wizard" / "progress.gif", "GIF89a");
    test::WriteBytes(temp / "app" / "verda-export", "export");
    test::WriteBytes(temp / "app" / "DbAccount.ini", "[Database]\r\nUser=U\r\n");
    test::WriteBytes(temp / "bin" / "verda-export", "older");
    test::WriteBytes(temp / "bin" / "DbAccount.ini", "older");
    std::filesystem::permissions(temp / "bin" / "DbAccount.ini", std::filesystem::perms(0644));

    InstallPrograms((temp / "bin").string(), {(temp / "app" / "verda-export").string()});
    EXPECT_EQ(test::ReadBytes(temp / "bin" / "verda-export"), "export");
    EXPECT_FALSE(std::filesystem::exists(temp / "bin" / "progress.gif"));
    EXPECT_EQ(test::ReadBytes(temp / "bin" / "DbAccount.ini"), "[Database]\r\nUser=U\r\n");
    // The account holds a password: its copy is the owner's only, also over
    // an older copy others could read.
    constexpr auto ownerOnly =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    EXPECT_EQ(std::filesystem::status(temp / "bin" / "DbAccount.ini").permissions(), ownerOnly);

    InstallPrograms((temp / "bin").string(), {(temp / "wizard" / "verda-rendo").string()});
    EXPECT_EQ(test::ReadBytes(temp / "bin" / "verda-rendo"), "rendo");
    EXPECT_EQ(test::ReadBytes(temp / "bin" / "progress.gif"), "GIF89a");

    EXPECT_THROW(InstallPrograms((temp / "bin").string(), {(temp / "missing").string()}),
                 std::filesystem::filesystem_error);
}

} // namespace
} // namespace verda::demo
