/*
 * Checks CopyMatchingFiles, which copies every file matching a wildcard pattern into a target
 * folder and reports a status, a count and an error text. It also checks UniversalName, which
 * turns a path under a network mount into its share form. The copy tests build real folders in a
 * TempFolder and then check file contents, permission bits and which paths exist afterwards. The
 * name tests give UniversalNameWithMounts a mount table in the kernel's mountinfo layout, so no
 * real mount is needed.
 */
#include "platform/file_copy.h"
#include "platform/universal_name.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace verda {
namespace {

TEST(FileCopyTest, CopiesEveryMatchingFileAndReplacesOldOnes) {
    test::TempFolder folder;
    const auto server = folder / "server" / "0001";
    std::filesystem::create_directories(server);
    test::WriteBytes(server / "ZACC.FDB", "database");
    test::WriteBytes(server / "zacc.fbk", "backup");
    test::WriteBytes(server / "ZACC2.FDB", "other");
    test::WriteBytes(server / "ztacc.ini", "state");
    const auto work = folder / "work" / "0001";
    std::filesystem::create_directories(work);
    test::WriteBytes(work / "ZACC.FDB", "old");

    // The target is written with a backslash, and the files are expected under work/0001, so the
    // backslash is taken as a folder separator.
    const FileCopyResult result =
        CopyMatchingFiles((server / "ZACC.*").string(), (folder / "work\\0001").string());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.filesCopied, 2);
    EXPECT_EQ(test::ReadBytes(work / "ZACC.FDB"), "database");
    EXPECT_EQ(test::ReadBytes(work / "zacc.fbk"), "backup");
    EXPECT_FALSE(std::filesystem::exists(work / "ZACC2.FDB"));
    EXPECT_FALSE(std::filesystem::exists(work / "ztacc.ini"));

    // A target whose folders do not exist yet is created, here two levels deep.
    const FileCopyResult created =
        CopyMatchingFiles((server / "ZACC.*").string(), (folder / "new" / "deep").string());
    EXPECT_TRUE(created.ok()) << created.error;
    EXPECT_TRUE(std::filesystem::exists(folder / "new" / "deep" / "ZACC.FDB"));
}

// A copy has the permission bits of its source, whatever the target had: a
// database readable by its owner only stays so on both sides.
TEST(FileCopyTest, CopiesKeepThePermissionsOfTheirSource) {
    // Owner-only, group-readable, world-readable and read-only modes; 0444 also checks that a
    // read-only source still copies over an existing target.
    const mode_t modes[] = {0600, 0640, 0644, 0444};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        test::TempFolder folder;
        std::filesystem::create_directories(folder / "from");
        std::filesystem::create_directories(folder / "to");
        test::WriteBytes(folder / "from" / "ztacc.fdb", "database");
        test::WriteBytes(folder / "to" / "ztacc.fdb", "older");
        test::WriteBytes(folder / "from" / "ztacc.ini", "state");
        for (const char* name : {"ztacc.fdb", "ztacc.ini"}) {
            ASSERT_EQ(::chmod((folder / "from" / name).c_str(), mode), 0);
        }
        // The target starts at 0666, so a copy that kept the target's bits would fail the check
        // below.
        ASSERT_EQ(::chmod((folder / "to" / "ztacc.fdb").c_str(), 0666), 0);

        const FileCopyResult result =
            CopyMatchingFiles((folder / "from" / "ztacc.*").string(), (folder / "to").string());
        ASSERT_TRUE(result.ok()) << result.error;
        for (const char* name : {"ztacc.fdb", "ztacc.ini"}) {
            struct stat st {};
            ASSERT_EQ(::stat((folder / "to" / name).c_str(), &st), 0);
            // Only the permission bits are compared; the file type bits in st_mode are masked off.
            EXPECT_EQ(st.st_mode & 07777, mode) << name;
        }
        EXPECT_EQ(test::ReadBytes(folder / "to" / "ztacc.fdb"), "database");
    }
}

// Refused means the call will not act on that pattern or target; Failed means it tried and found
// nothing to copy. Both leave an error text.
TEST(FileCopyTest, RefusesRootAndSystemFoldersAndFailsWithoutMatches) {
    test::TempFolder folder;
    test::WriteBytes(folder / "ZACC.FDB", "x");
    const std::string pattern = (folder / "ZACC.*").string();
    struct Case {
        std::string pattern;
        std::string target;
        FileCopyResult::Status status;
    };
    // Root, /tmp, a system folder given with a trailing slash, a pattern in the root folder and an
    // empty target are refused. A pattern with no match and a pattern in a missing folder fail.
    const Case cases[] = {
        {pattern, "/", FileCopyResult::Status::Refused},
        {pattern, "/tmp", FileCopyResult::Status::Refused},
        {pattern, "/usr/lib/", FileCopyResult::Status::Refused},
        {"/ZACC.*", (folder / "t").string(), FileCopyResult::Status::Refused},
        {pattern, "", FileCopyResult::Status::Refused},
        {(folder / "NONE.*").string(), (folder / "t").string(), FileCopyResult::Status::Failed},
        {(folder / "missing" / "ZACC.*").string(), (folder / "t").string(),
         FileCopyResult::Status::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + " -> " + c.target);
        const FileCopyResult result = CopyMatchingFiles(c.pattern, c.target);
        EXPECT_EQ(result.status, c.status);
        EXPECT_FALSE(result.error.empty());
    }
    // No case creates the target folder, so every refusal and failure happens before anything is
    // written.
    EXPECT_FALSE(std::filesystem::exists(folder / "t"));
}

TEST(UniversalNameTest, NetworkMountsGiveTheShareForm) {
    // The ext4 root line stays local and the cifs line maps /mnt/acc to its share. The nfs4 line
    // has an octal-escaped space in its mount point and a host:path source, and the last line must
    // be skipped without failing.
    const std::string mounts =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 0:35 / /mnt/acc rw,relatime shared:20 - cifs //fileserver/Acc rw,vers=3.0\n"
        "41 22 0:36 / /mnt/nfs\\040data rw - nfs4 nas:/export/data rw\n"
        "garbage line\n";
    struct Case {
        const char* path;
        const char* expected;
    };
    // A mount point matches only at a folder boundary, so /mnt/accounting is not under /mnt/acc.
    // The nfs4 source nas:/export/data comes back as //nas/export/data.
    const Case cases[] = {
        {"/home/user/data/0001", "/home/user/data/0001"},
        {"/mnt/acc/0001", "//fileserver/Acc/0001"},
        {"/mnt/acc", "//fileserver/Acc"},
        {"/mnt/accounting/0001", "/mnt/accounting/0001"},
        {"/mnt/nfs data/x", "//nas/export/data/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(UniversalNameWithMounts(c.path, mounts), c.expected);
    }
    // UniversalName reads the live mount table; a path under no network mount comes back
    // unchanged.
    EXPECT_EQ(UniversalName("/nowhere/at/all"), "/nowhere/at/all");
}

} // namespace
} // namespace verda
