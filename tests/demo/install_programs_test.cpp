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

    InstallPrograms((temp / "bin").string(), {(temp / "app" / "verda-export").string()});
    EXPECT_EQ(test::ReadBytes(temp / "bin" / "verda-export"), "export");
    EXPECT_FALSE(std::filesystem::exists(temp / "bin" / "progress.gif"));
    EXPECT_EQ(test::ReadBytes(temp / "bin" / "DbAccount.ini"), "[Database]\r\nUser=U\r\n");

    InstallPrograms((temp / "bin").string(), {(temp / "wizard" / "verda-rendo").string()});
    EXPECT_EQ(test::ReadBytes(temp / "bin" / "verda-rendo"), "rendo");
    EXPECT_EQ(test::ReadBytes(temp / "bin" / "progress.gif"), "GIF89a");

    EXPECT_THROW(InstallPrograms((temp / "bin").string(), {(temp / "missing").string()}),
                 std::filesystem::filesystem_error);
}

} // namespace
} // namespace verda::demo
