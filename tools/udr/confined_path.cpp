#include "udr/confined_path.h"

#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace verda::udr {

namespace fs = std::filesystem;

namespace {

bool IsBelow(const fs::path& path, const fs::path& root, bool allowRoot) {
    const std::string p = path.native();
    const std::string r = root.native();
    if (p == r) {
        return allowRoot;
    }
    return p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/';
}

} // namespace

DataRoot DataRoot::FromEnvironment() {
    const char* value = std::getenv("VERDA_DATA_ROOT");
    return DataRoot(value != nullptr ? fs::path(value) : fs::path());
}

DataRoot::DataRoot(const fs::path& folder) {
    if (folder.empty() || !folder.is_absolute()) {
        return;
    }
    std::error_code ec;
    fs::path canonical = fs::canonical(folder, ec);
    if (!ec && fs::is_directory(canonical, ec) && !ec && canonical != canonical.root_path()) {
        root_ = std::move(canonical);
    }
}

std::optional<fs::path> DataRoot::confine(const std::string& requested, bool allowRoot) const {
    if (root_.empty() || requested.empty() || requested.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::string text = requested;
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
    const fs::path path(text);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    for (const fs::path& part : path) {
        if (part == ".." || part == ".") {
            return std::nullopt;
        }
    }
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec || !IsBelow(resolved, root_, allowRoot)) {
        return std::nullopt;
    }
    // The folder holding the path must lie below the root as well: a link
    // named by the path is judged by where it points (above), its folder by
    // where that is.
    const fs::path parent = fs::weakly_canonical(path.parent_path(), ec);
    if (ec || !IsBelow(parent, root_, true)) {
        return std::nullopt;
    }
    fs::path normal = path.lexically_normal();
    if (normal.has_filename() == false && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

bool FileExists(const DataRoot& root, const std::string& path) {
    const auto p = root.confine(path);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

bool CopyFile(const DataRoot& root, const std::string& from, const std::string& to) {
    const auto source = root.confine(from);
    const auto target = root.confine(to);
    std::error_code ec;
    if (!source || !target || !fs::is_regular_file(*source, ec) || fs::is_directory(*target, ec)) {
        return false;
    }
    if (fs::weakly_canonical(*source, ec) == fs::weakly_canonical(*target, ec)) {
        return !ec;
    }
    const fs::path temporary = target->parent_path() / ("." + target->filename().string() + "." +
                                                        std::to_string(::getpid()) + ".copy");
    fs::remove(temporary, ec);
    if (!fs::copy_file(*source, temporary, fs::copy_options::overwrite_existing, ec) || ec) {
        fs::remove(temporary, ec);
        return false;
    }
    {
        const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (!synced) {
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, *target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool DeleteFile(const DataRoot& root, const std::string& path) {
    const auto p = root.confine(path);
    std::error_code ec;
    if (!p || !fs::is_regular_file(*p, ec)) {
        return false;
    }
    return fs::remove(*p, ec) && !ec;
}

bool DirectoryExists(const DataRoot& root, const std::string& path) {
    const auto p = root.confine(path, true);
    std::error_code ec;
    return p && fs::is_directory(*p, ec);
}

bool MakeDirectory(const DataRoot& root, const std::string& path) {
    const auto p = root.confine(path, true);
    if (!p) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(*p, ec);
    // Created folders may not have led through a link out of the root.
    return !ec && root.confine(path, true) && fs::is_directory(*p, ec);
}

bool RemoveDirectory(const DataRoot& root, const std::string& path) {
    const auto p = root.confine(path);
    std::error_code ec;
    if (!p || fs::is_symlink(*p, ec) || !fs::is_directory(*p, ec)) {
        return false;
    }
    return fs::remove(*p, ec) && !ec;
}

} // namespace verda::udr
