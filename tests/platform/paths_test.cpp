/*
 * Checks the path string helpers against expected results, then checks folder creation on a real
 * temporary folder. Each case computes its result when the table is built and compares it
 * afterwards, so a failure prints both strings.
 */
#include "platform/paths.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(PathsTest, JoinAndNormalise) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    // The expected strings carry the rules. JoinPath leaves exactly one separator between the
    // parts, even when the first part is empty. ToNativePath turns backslashes into slashes and
    // collapses runs of them. ChangeExtension replaces only an extension after the last separator,
    // so "/a.b/file" gains ".txt".
    const Case cases[] = {
        {JoinPath("/var/lib/verda", "Korvan"), "/var/lib/verda/Korvan"},
        {JoinPath("/var/lib/verda/", "/Korvan"), "/var/lib/verda/Korvan"},
        {JoinPath("", "EChobo"), "/EChobo"},
        {JoinPath("/data", ""), "/data/"},
        {ToNativePath("c:/acc/data"), "c:/acc/data"},
        {ToNativePath("\\\\server\\share\\data\\0001"), "/server/share/data/0001"},
        {ToNativePath("a\\/b//c\\"), "a/b/c/"},
        {ParentFolder("/a/b/c.xml"), "/a/b"},
        {ParentFolder("/c.xml"), "/"},
        {ParentFolder("c.xml"), ""},
        {ParentFolder("/a/b/"), "/a/b"},
        {FileNamePart("/a/b/c.xml"), "c.xml"},
        {FileNamePart("/a/b/"), ""},
        {FileNamePart("c.xml"), "c.xml"},
        {ChangeExtension("/a/b/ZACC.FDB", ".*"), "/a/b/ZACC.*"},
        {ChangeExtension("/a/ErrFbAccess", ".log"), "/a/ErrFbAccess.log"},
        {ChangeExtension("/a.b/file", ".txt"), "/a.b/file.txt"},
        {ChangeExtension("/a/x.tar.gz", ""), "/a/x.tar"},
        {WithTrailingSeparator("/a"), "/a/"},
        {WithTrailingSeparator("/a/"), "/a/"},
        {WithoutTrailingSeparator("/a//"), "/a"},
        {WithoutTrailingSeparator("/"), "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

// CreateFolders makes every missing parent, and it succeeds again when the folder already exists.
TEST(PathsTest, CreateFoldersMakesParentsAndReportsFailure) {
    test::TempFolder folder;
    const std::string deep = (folder / "a" / "b" / "c").string();
    EXPECT_TRUE(CreateFolders(deep));
    EXPECT_TRUE(FolderExists(deep));
    EXPECT_FALSE(FileExists(deep));
    EXPECT_TRUE(CreateFolders(deep)); // already there

    test::WriteBytes(folder / "file", "x");
    EXPECT_TRUE(FileExists((folder / "file").string()));
    // This fails because "file" is a plain file and not a folder.
    EXPECT_FALSE(CreateFolders((folder / "file" / "sub").string()));
    EXPECT_FALSE(CreateFolders(""));
    // The root already exists, so this succeeds like the repeated call above.
    EXPECT_TRUE(CreateFolders("/"));
}

} // namespace
} // namespace verda
