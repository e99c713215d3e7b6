#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>

namespace verda::test {

/// Everything below a folder, for checking that an operation left it as it
/// was: each entry's path relative to the folder mapped to its kind and
/// permission bits, a file's bytes, a link's target. Links are not followed.
/// A missing folder gives an empty map.
inline std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            continue;
        }
        const std::string mode = std::to_string(st.st_mode & 07777);
        std::string what;
        if (S_ISLNK(st.st_mode)) {
            what = "link " + fs::read_symlink(path, ec).string();
        } else if (S_ISDIR(st.st_mode)) {
            what = "folder " + mode;
        } else {
            std::ifstream in(path, std::ios::binary);
            what =
                "file " + mode + " " +
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        entries[path.lexically_relative(folder).string()] = what;
    }
    return entries;
}

} // namespace verda::test
