#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace verda::udr {

/// The file operations of the database server reach only the files below one
/// folder, the server's data root.
class DataRoot {
public:
    /// The root named by the server's environment variable VERDA_DATA_ROOT;
    /// without it (or when it names no folder) every path is refused.
    static DataRoot FromEnvironment();
    explicit DataRoot(const std::filesystem::path& folder);

    /// The path a request names, when it lies below the root: absolute, no
    /// component ".." or ".", and the path with every existing link resolved
    /// still below the root (a link that leaves the root is refused). "\" is
    /// taken as a separator, as the accounting system writes paths. The root
    /// itself is refused unless allowRoot is set. The path is returned as
    /// given (links are not resolved), so that an operation on a link acts on
    /// the link.
    std::optional<std::filesystem::path> confine(const std::string& requested,
                                                 bool allowRoot = false) const;

private:
    /// Canonical form; empty when there is no usable root.
    std::filesystem::path root_;
};

/// The operations of FILEOPERATION and DIRECTORYTEST on confined paths. Each
/// returns true on success and never throws; a refused path is a failure.
bool FileExists(const DataRoot& root, const std::string& path);
/// Copies a regular file over the target (written beside it and renamed, so
/// that a failed copy leaves the target as it was).
bool CopyFile(const DataRoot& root, const std::string& from, const std::string& to);
/// Deletes a regular file (or a link to one inside the root).
bool DeleteFile(const DataRoot& root, const std::string& path);
bool DirectoryExists(const DataRoot& root, const std::string& path);
/// Creates the folder with its missing parents; true when it exists after.
bool MakeDirectory(const DataRoot& root, const std::string& path);
/// Removes an empty folder; never the root itself.
bool RemoveDirectory(const DataRoot& root, const std::string& path);

} // namespace verda::udr
