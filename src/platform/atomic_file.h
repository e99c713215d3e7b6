#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace verda {

/// A file that could not be read or written. what() is the Japanese report
/// made of a heading, the path and the cause (lines separated by "\r");
/// code() keeps the errno value.
class FileError : public std::system_error {
public:
    FileError(int errorNumber, std::string heading, const std::filesystem::path& path);
    const char* what() const noexcept override { return report_.c_str(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string report_;
};

/// The permission bits of the file an AtomicFileWriter leaves.
enum class FilePermissions {
    /// An existing file keeps its bits; a new one gets 0666 less the umask.
    KeepOrDefault,
    /// An existing file keeps its bits; a new one gets 0600. For a file that
    /// holds a password, when another program shares it.
    KeepOrOwnerOnly,
    /// 0600, also for an existing file: a file that holds a password and is
    /// written whole.
    OwnerOnly,
};

/// Writes a file so that a crash at any moment leaves either the old file or
/// the complete new one: the bytes go to a temporary file in the target's
/// folder, which commit() syncs and renames over the target before it syncs
/// the folder.
///
/// The target is checked when the writer is created:
/// - a symbolic link is followed (every link of a chain) and the file it
///   points to is replaced, the link itself stays; a dangling link is refused
///   (ENOENT);
/// - a folder is refused (EISDIR), a device node, FIFO or socket too
///   (ENODEV), so that no such object is ever replaced by a regular file.
/// The file gets the permission bits that `permissions` says.
///
/// Temporary files are named ".<name>.<process id>.<counter>.tmp". Creating a
/// writer removes those of the same target that a process left behind which
/// no longer runs (killed while writing).
///
/// Every failure throws FileError (a std::system_error whose code is the
/// errno value of the cause); the target is then untouched.
class AtomicFileWriter {
public:
    /// Opens a temporary file beside the (resolved) target.
    explicit AtomicFileWriter(const std::filesystem::path& target,
                              FilePermissions permissions = FilePermissions::KeepOrDefault);
    /// Removes the temporary file unless committed.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Appends bytes to the temporary file.
    void write(std::string_view bytes);
    /// Flushes, syncs and renames the temporary file over the target, then
    /// syncs the folder. The writer takes no more bytes afterwards.
    void commit();

    /// The file that commit() replaces: the given path with its links
    /// resolved.
    const std::filesystem::path& target() const;

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool committed_ = false;
};

/// Replaces the file with the given bytes through an AtomicFileWriter.
/// Throws FileError on failure (the target is untouched).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         FilePermissions permissions = FilePermissions::KeepOrDefault);

/// The temporary file name pattern's process id when `name` is a temporary
/// file of `targetName` (".<targetName>.<pid>.<counter>.tmp"), else 0.
long AtomicTempFileOwner(std::string_view name, std::string_view targetName);

/// A short Japanese description of a file-system failure cause (errno value),
/// such as "ディスクの空き容量が不足しています。"; the system's own text is
/// never used.
std::string FileErrorCause(int errorNumber);

} // namespace verda
