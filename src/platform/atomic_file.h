#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace verda {

/// Replaces the file with the given bytes so that a crash at any moment leaves
/// either the old file or the new one: the bytes go to a temporary file in the
/// same folder, which is synced and renamed over the target, and the folder is
/// synced. An existing file keeps its permission bits; a new one gets 0666
/// less the umask. Throws std::system_error on failure (the temporary file is
/// removed, the target is untouched).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// Writes a file piece by piece into a temporary file beside the target,
/// which replaces the target only on `commit`. Until then the target keeps
/// its old content, whatever happens to the process; a writer that goes
/// without committing removes its temporary file. The permission bits are
/// those `WriteFileAtomically` gives.
class AtomicFileWriter {
public:
    /// Creates the temporary file. Throws std::system_error.
    explicit AtomicFileWriter(const std::filesystem::path& target);
    /// Removes the temporary file unless committed.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Appends bytes. Throws std::system_error.
    void write(std::string_view bytes);
    /// Flushes, syncs, renames the temporary file over the target and syncs
    /// the folder. Throws std::system_error (the target is then untouched).
    void commit();
    const std::filesystem::path& target() const { return target_; }

private:
    void flushBuffer();

    std::filesystem::path target_;
    std::string tempPath_;
    int fd_ = -1;
    bool committed_ = false;
    std::string buffer_;
};

} // namespace verda
