#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace verda::udr {

/// The file operations of the database server reach only the files below one
/// folder, the server's data root.
///
/// An operation looks up no path below the root by its text: it opens the
/// root, then each folder of the path from the one before it without
/// following a symbolic link (O_NOFOLLOW on every component), and acts on the
/// last component through the descriptor of its folder (fstatat, openat,
/// unlinkat, mkdirat, renameat). A folder swapped for a link while an
/// operation runs therefore cannot lead it out of the root: the operation
/// stays with the folder it opened. A link anywhere in the path is refused,
/// also one whose target lies inside the root.
class DataRoot {
public:
    /// The root named by the server's environment variable VERDA_DATA_ROOT;
    /// without it (or when it names no folder) every path is refused.
    static DataRoot fromEnvironment();
    explicit DataRoot(const std::filesystem::path& folder);

    /// The root with its links resolved; empty when there is no usable root.
    const std::filesystem::path& folder() const { return root_; }

    /// The names of the components of a requested path below the root (none
    /// for the root itself), when the path is absolute, has no component "."
    /// or "..", and begins with the root, spelled as given to the constructor
    /// or with its links resolved. "\" is taken as a separator, as the
    /// accounting system writes paths. Whether the components exist or are
    /// links is left to the operations.
    std::optional<std::vector<std::string>> namesBelow(const std::string& requested) const;

private:
    std::vector<std::string> rootNames_;
    std::vector<std::string> givenNames_;
    std::filesystem::path root_;
};

/// The operations of FILEOPERATION and DIRECTORYTEST. Each returns true on
/// success and never throws; a refused path is a failure.
bool FileExists(const DataRoot& root, const std::string& path);
/// Copies a regular file over the target: the bytes go to a temporary file
/// beside it (".<name>.<process id>.<counter>.copy", removed on every
/// failure, and by the next copy to the same target when the process that
/// wrote it has ended), which gets the source's permission bits and is
/// renamed over the target, so that a failed copy leaves the target as it
/// was. A target that is a folder is refused.
bool CopyFile(const DataRoot& root, const std::string& from, const std::string& to);
/// Deletes a regular file.
bool DeleteFile(const DataRoot& root, const std::string& path);
/// True for the root and for folders below it.
bool DirectoryExists(const DataRoot& root, const std::string& path);
/// Creates the folder with its missing parents; true when it exists after.
bool MakeDirectory(const DataRoot& root, const std::string& path);
/// Removes an empty folder; never the root itself nor a link.
bool RemoveDirectory(const DataRoot& root, const std::string& path);

/// The moments inside an operation at which a test may change the file
/// system under it.
enum class OperationStep {
    Resolved, ///< the path's folders are open, the operation has not acted yet
    Copied,   ///< a copy's temporary file is complete, not yet renamed
};

/// Test seam: hook runs at every OperationStep of the operations of this
/// process (an empty function, the default, runs nothing). The server never
/// sets it.
void SetStepHookForTesting(std::function<void(OperationStep)> hook);

} // namespace verda::udr
