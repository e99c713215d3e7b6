#include "support/folder_snapshot.h"
#include "support/temp_folder.h"
#include "udr/confined_path.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace verda::udr {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

/// A data root "data" with a folder "sub" in it, and a folder "outside"
/// beside it holding files and folders of the same names.
class ConfinedPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "sub" / "empty");
        fs::create_directories(outside / "empty");
        fs::create_directories(outside / "only-outside");
        WriteBytes(root / "ztacc.fdb", "new");
        WriteBytes(root / "sub" / "ztacc.fdb", "inside");
        WriteBytes(outside / "ztacc.fdb", "outside");
        WriteBytes(outside / "only-outside.fdb", "outside");
    }
    void TearDown() override { SetStepHookForTesting({}); }

    DataRoot dataRoot() const { return DataRoot(root); }
    std::string at(const std::string& name) const { return (root / name).string(); }

    /// At the first `step` an operation reaches, "sub" is renamed to
    /// "sub-moved" and a link to the outside folder takes its place.
    void swapSubAt(OperationStep step) {
        SetStepHookForTesting([this, step, done = false](OperationStep reached) mutable {
            if (reached != step || done) {
                return;
            }
            done = true;
            fs::rename(root / "sub", root / "sub-moved");
            fs::create_symlink(outside, root / "sub");
        });
    }

    /// "missing", "folder" or the bytes of the file.
    static std::string describe(const fs::path& path) {
        if (fs::is_directory(fs::symlink_status(path))) {
            return "folder";
        }
        return fs::exists(fs::symlink_status(path)) ? ReadBytes(path) : "missing";
    }

    /// Names below the root that look like a copy's temporary file.
    std::vector<std::string> temporaryFiles() const {
        std::vector<std::string> found;
        for (const auto& [name, what] : test::FolderSnapshot(root)) {
            if (name.ends_with(".copy")) {
                found.push_back(name);
            }
        }
        return found;
    }

    test::TempFolder temp;
    const fs::path root = temp / "data";
    const fs::path outside = temp / "outside";
};

TEST_F(ConfinedPathTest, NamesBelowTheRootOnlyForPathsThatBeginWithIt) {
    fs::create_directories(temp / "data2");
    fs::create_symlink(root, temp / "alias");
    const std::string r = root.string();
    using Names = std::vector<std::string>;
    struct Case {
        std::string requested;
        std::optional<Names> names;
    };
    const Case cases[] = {
        {r, Names{}},
        {r + "/", Names{}},
        {r + "/a/b.fdb", Names{"a", "b.fdb"}},
        {r + "\\a\\b.fdb", Names{"a", "b.fdb"}},
        {r + "//山田\u3000商店/ztacc.fdb", Names{"山田\u3000商店", "ztacc.fdb"}},
        {r + "/a b/", Names{"a b"}},
        // The root spelled through the link it was given by.
        {(temp / "alias" / "a").string(), Names{"a"}},
        {r + "2/x.fdb", std::nullopt},
        {r + "-old/x.fdb", std::nullopt},
        {r + "2", std::nullopt},
        {temp.path().string(), std::nullopt},
        {"/", std::nullopt},
        {"data/x.fdb", std::nullopt},
        {r + "/a/../b.fdb", std::nullopt},
        {r + "/./b.fdb", std::nullopt},
        {r + "/..", std::nullopt},
        {"", std::nullopt},
        {r + std::string("/a\0b", 4), std::nullopt},
    };
    const DataRoot viaLink(temp / "alias");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(viaLink.namesBelow(c.requested), c.names);
    }
    EXPECT_EQ(viaLink.folder(), fs::canonical(root));
    EXPECT_FALSE(DataRoot(temp / "missing").namesBelow((temp / "missing" / "x").string()));
    EXPECT_FALSE(DataRoot("relative").namesBelow("/relative/x"));
}

// A folder of the path is swapped for a link leading out of the root between
// the steps of an operation: the operation stays with the folder it opened
// (now "sub-moved") and nothing outside is touched.
TEST_F(ConfinedPathTest, FolderSwappedForALinkDuringAnOperationLeadsNowhereOutside) {
    struct Case {
        const char* what;
        OperationStep step;
        std::function<bool(const DataRoot&)> run;
        bool result;
        const char* entry; ///< below the root, after the operation
        const char* entryAfter;
    };
    const Case cases[] = {
        {"file exists", OperationStep::Resolved,
         [&](const DataRoot& r) { return FileExists(r, at("sub/only-outside.fdb")); }, false,
         "sub-moved/only-outside.fdb", "missing"},
        {"folder exists", OperationStep::Resolved,
         [&](const DataRoot& r) { return DirectoryExists(r, at("sub/only-outside")); }, false,
         "sub-moved/only-outside", "missing"},
        {"copy into", OperationStep::Resolved,
         [&](const DataRoot& r) { return CopyFile(r, at("ztacc.fdb"), at("sub/ztacc.fdb")); }, true,
         "sub-moved/ztacc.fdb", "new"},
        {"copy into, swapped before the rename", OperationStep::Copied,
         [&](const DataRoot& r) { return CopyFile(r, at("ztacc.fdb"), at("sub/ztacc.fdb")); }, true,
         "sub-moved/ztacc.fdb", "new"},
        {"copy from", OperationStep::Resolved,
         [&](const DataRoot& r) { return CopyFile(r, at("sub/ztacc.fdb"), at("got.fdb")); }, true,
         "got.fdb", "inside"},
        {"delete", OperationStep::Resolved,
         [&](const DataRoot& r) { return DeleteFile(r, at("sub/ztacc.fdb")); }, true,
         "sub-moved/ztacc.fdb", "missing"},
        {"make a folder", OperationStep::Resolved,
         [&](const DataRoot& r) { return MakeDirectory(r, at("sub/new/deeper")); }, true,
         "sub-moved/new/deeper", "folder"},
        {"remove a folder", OperationStep::Resolved,
         [&](const DataRoot& r) { return RemoveDirectory(r, at("sub/empty")); }, true,
         "sub-moved/empty", "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::remove_all(outside);
        SetUp();
        const auto outsideBefore = test::FolderSnapshot(outside);
        swapSubAt(c.step);

        EXPECT_EQ(c.run(dataRoot()), c.result);
        EXPECT_TRUE(fs::is_symlink(root / "sub")) << "the hook did not run";
        EXPECT_EQ(describe(root / c.entry), c.entryAfter);
        EXPECT_EQ(test::FolderSnapshot(outside), outsideBefore);
        EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
    }
}

// A copy that fails at its last step removes its temporary file; one left
// by a process that has ended (killed while copying) goes with the next copy
// to the same target, while one of a running process stays.
TEST_F(ConfinedPathTest, CopiesLeaveNoTemporaryFileBehind) {
    SetStepHookForTesting([&](OperationStep step) {
        if (step == OperationStep::Copied) {
            fs::create_directories(root / "target.fdb" / "in the way");
        }
    });
    EXPECT_FALSE(CopyFile(dataRoot(), at("ztacc.fdb"), at("target.fdb")));
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_directory(root / "target.fdb" / "in the way"));
    SetStepHookForTesting({});

    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string ended = ".ztacc2.fdb." + std::to_string(child) + ".0.copy";
    const std::string running = ".ztacc2.fdb." + std::to_string(::getpid()) + ".7.copy";
    WriteBytes(root / ended, "half");
    WriteBytes(root / running, "being written");
    EXPECT_TRUE(CopyFile(dataRoot(), at("ztacc.fdb"), at("ztacc2.fdb")));
    EXPECT_EQ(ReadBytes(root / "ztacc2.fdb"), "new");
    EXPECT_FALSE(fs::exists(root / ended));
    EXPECT_TRUE(fs::exists(root / running));
}

// A copy gets the permission bits of its source, whatever the target had: a
// database readable by its owner only stays so.
TEST_F(ConfinedPathTest, CopiesKeepThePermissionsOfTheSource) {
    const mode_t modes[] = {0600, 0640, 0604, 0444, 0664};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod((root / "ztacc.fdb").c_str(), mode), 0);
        WriteBytes(root / "old.fdb", "old");
        ASSERT_EQ(::chmod((root / "old.fdb").c_str(), 0666), 0);
        fs::remove(root / "fresh.fdb");

        EXPECT_TRUE(CopyFile(dataRoot(), at("ztacc.fdb"), at("old.fdb")));
        EXPECT_TRUE(CopyFile(dataRoot(), at("ztacc.fdb"), at("fresh.fdb")));
        for (const char* name : {"old.fdb", "fresh.fdb"}) {
            struct stat st {};
            ASSERT_EQ(::stat((root / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode) << name;
            EXPECT_EQ(ReadBytes(root / name), "new");
        }
    }
}

} // namespace
} // namespace verda::udr
