/*
 * Path text helpers that accept both '/' and '\' as separators on input and write kPathSeparator
 * on output. Most work on the text alone; CreateFolders, FileExists and FolderExists ask the file
 * system and read any error as false.
 */
#include "platform/paths.h"

#include <filesystem>
#include <system_error>

namespace verda {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

// Separators are trimmed on both sides so exactly one stands between; e.g. "a/" and "\b" give "a",
// kPathSeparator, "b". An empty folder gives a path that starts with the separator.
std::string JoinPath(std::string_view folder, std::string_view name) {
    while (!folder.empty() && IsSeparator(folder.back())) {
        folder.remove_suffix(1);
    }
    while (!name.empty() && IsSeparator(name.front())) {
        name.remove_prefix(1);
    }
    std::string path(folder);
    path += kPathSeparator;
    path += name;
    return path;
}

std::string ToNativePath(std::string_view path) {
    std::string native;
    native.reserve(path.size());
    for (const char c : path) {
        if (IsSeparator(c)) {
            // A run of separators such as "\/" or "//" collapses into one kPathSeparator.
            if (native.empty() || native.back() != kPathSeparator) {
                native += kPathSeparator;
            }
            continue;
        }
        native += c;
    }
    return native;
}

std::string ParentFolder(std::string_view path) {
    const auto last = path.find_last_of("/\\");
    if (last == std::string_view::npos) {
        return {};
    }
    // Keeping the separator before trimming makes "/x" give "/" instead of "", since
    // WithoutTrailingSeparator leaves a one-character path.
    return WithoutTrailingSeparator(path.substr(0, last + 1));
}

std::string FileNamePart(std::string_view path) {
    const auto last = path.find_last_of("/\\");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string ChangeExtension(std::string_view path, std::string_view extension) {
    const auto last = path.find_last_of("/\\");
    const std::size_t nameStart = last == std::string_view::npos ? 0 : last + 1;
    const auto dot = path.find_last_of('.');
    // A dot counts only inside the file name, so for "dir.v2/file" the extension is appended
    // instead of cutting the folder name; the extension is added as given, e.g. "a/b.txt" with
    // ".ini" gives "a/b.ini".
    const std::size_t stem = dot != std::string_view::npos && dot >= nameStart ? dot : path.size();
    std::string changed(path.substr(0, stem));
    changed += extension;
    return changed;
}

std::string WithTrailingSeparator(std::string_view path) {
    std::string result(path);
    if (result.empty() || !IsSeparator(result.back())) {
        result += kPathSeparator;
    }
    return result;
}

std::string WithoutTrailingSeparator(std::string_view path) {
    // Stopping at one character turns "/" and "//" into "/", not "".
    while (path.size() > 1 && IsSeparator(path.back())) {
        path.remove_suffix(1);
    }
    return std::string(path);
}

bool CreateFolders(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    const std::filesystem::path folder(path);
    // The error_code overloads make a failed check read as false instead of throwing.
    if (std::filesystem::is_directory(folder, ec)) {
        return true;
    }
    std::filesystem::create_directories(folder, ec);
    // Success is judged by checking again, not by ec, so a folder another process made at the same
    // moment still counts.
    return std::filesystem::is_directory(folder, ec);
}

bool FileExists(std::string_view path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

bool FolderExists(std::string_view path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(path), ec);
}

} // namespace verda
