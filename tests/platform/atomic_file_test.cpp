/*
 * Tests for AtomicFileWriter and WriteFileAtomically, which write into a temporary file in the
 * target's folder and replace the target only on commit. Other tests check that links are
 * followed, non-regular targets refused, temporary files of killed writers removed, and permission
 * bits chosen by FilePermissions. The same permission rules are checked through IniFile::flush.
 * Further tests check IniFile and RegistryStore limits and key lookups, RuntimeDir's Japanese
 * error messages and secret clearing.
 */
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"
#include "platform/runtime_dir.h"
#include "platform/secrets.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace verda {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Sorted so comparisons do not depend on directory order. Hidden temporary files are listed too.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the error code of a std::system_error, or 0 when the action does not throw. Other
// exceptions propagate.
int ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::system_error& e) {
        return e.code().value();
    }
    return 0;
}

// Until commit the target keeps its old bytes while a second entry, the temporary file, exists
// beside it.
TEST(AtomicFileWriterTest, StreamsTheBytesAndReplacesTheTargetOnlyOnCommit) {
    test::TempFolder folder;
    const fs::path target = folder / "out.xml";
    WriteBytes(target, "old");
    {
        AtomicFileWriter writer(target);
        writer.write("new ");
        writer.write("bytes");
        EXPECT_EQ(ReadBytes(target), "old");
        EXPECT_EQ(Entries(folder.path()).size(), 2u);
        writer.commit();
        EXPECT_EQ(writer.target(), target);
    }
    EXPECT_EQ(ReadBytes(target), "new bytes");
    {
        // Destroyed without commit, the writer leaves the target unchanged and removes its
        // temporary file.
        AtomicFileWriter abandoned(target);
        abandoned.write("lost");
    }
    EXPECT_EQ(ReadBytes(target), "new bytes");
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"out.xml"});
}

// The relative link resolves against its own folder, and chain.xml goes through two links.
// target() reports the final file, the links stay links, and only the real file is replaced.
TEST(AtomicFileWriterTest, ALinkIsFollowedAndTheFileItPointsToIsReplaced) {
    test::TempFolder folder;
    fs::create_directories(folder / "real");
    WriteBytes(folder / "real/file.xml", "old");
    fs::create_symlink("real/file.xml", folder / "link.xml");
    fs::create_symlink(folder / "link.xml", folder / "chain.xml");
    for (const char* name : {"link.xml", "chain.xml"}) {
        SCOPED_TRACE(name);
        AtomicFileWriter writer(folder / name);
        EXPECT_EQ(writer.target(), folder / "real/file.xml");
        writer.write(name);
        writer.commit();
        EXPECT_TRUE(fs::is_symlink(folder / name));
        EXPECT_EQ(ReadBytes(folder / "real/file.xml"), name);
    }
    EXPECT_EQ(Entries(folder / "real"), std::vector<std::string>{"file.xml"});
}

// A dangling link gives ENOENT, a folder EISDIR, and a FIFO, a socket or a character device
// ENODEV, whether named directly or through a link. Afterwards each must be untouched, and the
// dangling link must not create nowhere.xml.
TEST(AtomicFileWriterTest, DanglingLinksFoldersDevicesFifosAndSocketsAreRefused) {
    test::TempFolder folder;
    fs::create_symlink("nowhere.xml", folder / "dangling.xml");
    fs::create_directories(folder / "dir.xml");
    ASSERT_EQ(::mkfifo((folder / "fifo.xml").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder / "sock.xml").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    // No terminator is copied. The zero-initialised address and the size check above keep sun_path
    // terminated.
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("/dev/null", folder / "to-null.xml");

    struct Case {
        fs::path target;
        int error;
    };
    const Case cases[] = {
        {folder / "dangling.xml", ENOENT},
        {folder / "dir.xml", EISDIR},
        {folder / "fifo.xml", ENODEV},
        {folder / "sock.xml", ENODEV},
        {"/dev/null", ENODEV},
        {folder / "to-null.xml", ENODEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(c.target, "bytes"); }), c.error);
    }
    ::close(sock);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(fs::is_fifo(folder / "fifo.xml"));
    EXPECT_TRUE(fs::is_socket(folder / "sock.xml"));
    EXPECT_FALSE(fs::exists(folder / "nowhere.xml"));
    EXPECT_EQ(Entries(folder.path()),
              (std::vector<std::string>{"dangling.xml", "dir.xml", "fifo.xml", "sock.xml",
                                        "to-null.xml"}));
}

// The child writes and then kills itself with SIGKILL, so the writer's destructor never runs and
// its temporary file stays; AtomicTempFileOwner must read the child's pid from that name.
TEST(AtomicFileWriterTest, TemporaryFilesOfKilledWritersAreRemovedByTheNextWrite) {
    test::TempFolder folder;
    const fs::path target = folder / "out.xml";
    // A writer killed half way leaves its temporary file.
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFileWriter writer(target);
        writer.write(std::string(100000, 'x'));
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> left = Entries(folder.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(AtomicTempFileOwner(left.front(), "out.xml"), child);

    // Files of a running process, of another target and of other patterns stay.
    const std::string running = ".out.xml." + std::to_string(::getppid()) + ".3.tmp";
    const std::vector<std::string> kept = {running, ".other.xml.999999999.0.tmp",
                                           ".out.xml.x1.0.tmp", "out.xml.999999999.0.tmp"};
    for (const auto& name : kept) {
        WriteBytes(folder / name, "keep");
    }
    // This write removes only the killed child's file and leaves the others.
    WriteFileAtomically(target, "done");
    std::vector<std::string> expected = kept;
    expected.push_back("out.xml");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(folder.path()), expected);
    EXPECT_EQ(ReadBytes(target), "done");
}

// Returns the permission bits including the setuid, setgid and sticky bits. It returns 0 when stat
// fails, a value no case expects.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A file that holds a password is the owner's only: new files of
// KeepOrOwnerOnly and every file of OwnerOnly. Otherwise an existing file
// keeps its bits, also through an ini file's flush.
TEST(AtomicFileWriterTest, PermissionsOfNewAndReplacedFiles) {
    // umask cannot be queried without being set, so it is set to 0 and restored at once.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    struct Case {
        const char* what;
        FilePermissions permissions;
        mode_t existing; ///< 0: no file before
        mode_t expected;
    };
    // With umask 022, a new default file gets 0666 & ~022 = 0644. OwnerOnly forces 0600 even over
    // an existing 0644.
    const Case cases[] = {
        {"default, new", FilePermissions::KeepOrDefault, 0, 0666 & ~umask},
        {"default over 0640", FilePermissions::KeepOrDefault, 0640, 0640},
        {"owner's when new, new", FilePermissions::KeepOrOwnerOnly, 0, 0600},
        {"owner's when new, over 0644", FilePermissions::KeepOrOwnerOnly, 0644, 0644},
        {"owner's when new, over 0640", FilePermissions::KeepOrOwnerOnly, 0640, 0640},
        {"owner's, new", FilePermissions::OwnerOnly, 0, 0600},
        {"owner's, over 0644", FilePermissions::OwnerOnly, 0644, 0600},
        {"owner's, over 0604", FilePermissions::OwnerOnly, 0604, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        for (const char* name : {"file.bin", "settings.ini"}) {
            if (c.existing != 0) {
                // The old content is a valid INI section so IniFile can load it.
                WriteBytes(folder / name, "[OLD]\r\n");
                ASSERT_EQ(::chmod((folder / name).c_str(), c.existing), 0);
            }
        }
        WriteFileAtomically(folder / "file.bin", "bytes", c.permissions);
        IniFile ini(folder / "settings.ini");
        ini.writeString("Database", "Password", "secret");
        // flush takes the same permissions, and both files must end with the same bits.
        ini.flush(c.permissions);
        EXPECT_EQ(ModeOf(folder / "file.bin"), c.expected);
        EXPECT_EQ(ModeOf(folder / "settings.ini"), c.expected);
    }
}

// A recognised name is a dot, the target name, digits, digits and ".tmp", each part separated by a
// dot. Any other shape, including an empty pid field, gives 0.
TEST(AtomicFileWriterTest, TemporaryFileNamesAreRecognised) {
    struct Case {
        const char* name;
        long pid;
    };
    const Case cases[] = {
        {".out.xml.123.0.tmp", 123}, {".out.xml.7.15.tmp", 7},  {".out.xml..0.tmp", 0},
        {".out.xml.123.tmp", 0},     {".out.xml.12a.0.tmp", 0}, {".out.xml.1.0.tmp.x", 0},
        {"out.xml.123.0.tmp", 0},    {".out.xm.123.0.tmp", 0},  {".out.xml.123.0.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AtomicTempFileOwner(c.name, "out.xml"), c.pid);
    }
}

TEST(IniFileLimitsTest, DevicesFifosAndOversizedFilesAreRefusedInJapanese) {
    test::TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo.ini").c_str(), 0600), 0);
    { std::ofstream big(folder / "big.ini"); }
    // One byte over the limit. resize_file makes the file sparse, so no data is written.
    fs::resize_file(folder / "big.ini", IniFile::kMaxFileSize + 1);
    fs::create_directories(folder / "dir.ini");
    const struct {
        fs::path path;
        std::string cause;
    } cases[] = {
        {"/dev/zero", "通常のファイルではありません（デバイス、パイプまたはソケット）。"},
        {folder / "fifo.ini", "通常のファイルではありません（デバイス、パイプまたはソケット）。"},
        {folder / "big.ini", "ファイルが大きすぎます（上限 32 MB）。"},
        {folder / "dir.ini", "フォルダが指定されています。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            IniFile ini(c.path);
            ADD_FAILURE() << "read";
        } catch (const IniFileError& e) {
            EXPECT_EQ(std::string(e.what()), "設定ファイルを読み込めませんでした。\rファイル: " +
                                                 c.path.string() + "\r原因: " + c.cause);
        }
        // RegistryStore does not throw on these paths. It reports a non-empty error and finds no
        // keys.
        const RegistryStore store(c.path);
        EXPECT_FALSE(store.error().empty());
        EXPECT_FALSE(store.keyExists("SOFTWARE"));
    }
}

// 20000 sections are written in reverse order. subKeys returns them sorted as text, so K10 comes
// before K2.
TEST(RegistryStoreScaleTest, ManySectionsKeepTheirOrderAndLookups) {
    std::string content;
    for (int i = 0; i < 20000; ++i) {
        content += "[SOFTWARE\\Maker\\K" + std::to_string(19999 - i) +
                   "]\r\nV=" + std::to_string(i) + "\r\n";
    }
    // This section differs only in case and separator. It must not add a 20001st subkey, and its W
    // must be readable alongside K5's V.
    content += "[software/maker/k5]\r\nW=x\r\n";
    test::TempFolder folder;
    WriteBytes(folder / "registry.ini", content);
    const RegistryStore store(folder / "registry.ini");
    const std::vector<std::string> keys = store.subKeys("SOFTWARE\\MAKER");
    ASSERT_EQ(keys.size(), 20000u);
    EXPECT_EQ(keys.front(), "K0");
    EXPECT_EQ(keys[1], "K1");
    EXPECT_EQ(keys[2], "K10");
    EXPECT_EQ(store.readString("SOFTWARE\\Maker\\k5", "W"), "x");
    // K5 is written at i = 19999 - 5 = 19994, so V is "19994".
    EXPECT_EQ(store.readString("SOFTWARE\\Maker\\K5", "V"), "19994");
}

TEST(RuntimeDirTest, AnUnusableFolderIsReportedInJapanese) {
    test::TempFolder folder;
    WriteBytes(folder / "file", "x");
    const struct {
        fs::path dir;
        std::string problem;
    } cases[] = {
        {folder / "file", "フォルダではありません。"},
        {folder / "file/run",
         "フォルダを作成できませんでした。パスの途中にフォルダでないものがあります。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir.string());
        // ScopedEnv sets the variable for this case only.
        const test::ScopedEnv env("VERDA_RUNTIME_DIR", c.dir.string());
        try {
            RuntimeDir();
            ADD_FAILURE() << "accepted";
        } catch (const RuntimeDirError& e) {
            EXPECT_EQ(std::string(e.what()), "実行時フォルダを使用できません。\r" + c.problem +
                                                 "\rフォルダ: " + c.dir.string() +
                                                 "\rアプリケーションを強制終了します。");
        }
    }
}

// ClearSecret must zero the 12 bytes in place before emptying the string, as the read through the
// old data pointer checks.
TEST(SecretsTest, ClearedTextsAndAProtectedProcess) {
    std::string password = "kanri-secret";
    const char* data = password.data();
    ClearSecret(password);
    EXPECT_TRUE(password.empty());
    EXPECT_EQ(std::string(data, 12), std::string(12, '\0'));

    // Protection is checked in a forked child so the test process itself is left unchanged. The
    // child exits 0 only when both calls succeed.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(ProtectProcessMemory() && ProcessMemoryProtected() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace verda
