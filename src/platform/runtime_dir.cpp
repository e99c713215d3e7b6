#include "platform/runtime_dir.h"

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
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            throw std::runtime_error("cannot create the runtime folder " + dir.string());
        }
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        throw std::runtime_error("the runtime folder " + dir.string() + " is not a folder");
    }
    if (shared && (st.st_uid != ::getuid() || (st.st_mode & 0077) != 0)) {
        throw std::runtime_error("the runtime folder " + dir.string() +
                                 " belongs to another user or is open to others");
    }
    return dir;
}

} // namespace verda
