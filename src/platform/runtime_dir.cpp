/*
 * Picks the runtime folder from the environment and creates it. Throws RuntimeDirError when it is
 * not a real folder or, for the /tmp fallback, when it is not private to this user.
 */
#include "platform/runtime_dir.h"

#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace verda {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

[[noreturn]] void Refuse(const std::string& problem, const std::filesystem::path& dir) {
    throw RuntimeDirError("実行時フォルダを使用できません。\r" + problem +
                          "\rフォルダ: " + dir.string() + "\rアプリケーションを強制終了します。");
}

} // namespace

std::filesystem::path RuntimeDir() {
    std::filesystem::path dir;
    bool shared = false;
    if (const std::string own = Env("VERDA_RUNTIME_DIR"); !own.empty()) {
        dir = own;
    } else if (const std::string xdg = Env("XDG_RUNTIME_DIR"); !xdg.empty()) {
        dir = std::filesystem::path(xdg) / "verda";
    } else {
        // /tmp is shared by every user: the folder must be ours alone.
        dir = "/tmp/verda-" + std::to_string(::getuid());
        shared = true;
    }
    // mkdir makes only the last component; when it fails for a reason other than an existing
    // folder, create_directories also makes the missing parents.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            Refuse("フォルダを作成できませんでした。" + FileErrorCause(ec.value()), dir);
        }
    }
    struct stat st {};
    // lstat does not follow links, so a link to a folder fails S_ISDIR and is refused.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Refuse("フォルダではありません。", dir);
    }
    // A folder with mode 0755 gives 0755 & 0077 = 055 and is refused.
    if (shared && (st.st_uid != ::getuid() || (st.st_mode & 0077) != 0)) {
        Refuse("他のユーザーのフォルダか、他のユーザーにも開かれています。", dir);
    }
    return dir;
}

} // namespace verda
