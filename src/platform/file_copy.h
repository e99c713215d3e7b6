#pragma once

#include <string>
#include <string_view>

namespace verda {

/// Outcome of CopyMatchingFiles.
struct FileCopyResult {
    enum class Status {
        Copied,  ///< every matching file was copied
        Refused, ///< a path is the root or a system folder; nothing was copied
        Failed,  ///< no file matched, or a file could not be copied
    };
    Status status = Status::Failed;
    int filesCopied = 0;
    std::string error; ///< what went wrong (Refused, Failed)

    bool ok() const { return status == Status::Copied; }
};

/// True for paths a bulk copy must never read from or write into: the root
/// folder, every folder directly below it (/usr, /etc, /home, /tmp ...) and
/// the system folder (SystemFolder()).
bool IsRootOrSystemFolder(std::string_view folder);

/// Copies every regular file matching pattern into targetFolder, without
/// questions: existing files are replaced. pattern is a folder and a file
/// name that may hold "*" and "?" ("/data/0001/ZACC.*"); names match without
/// regard to letter case, as the Windows shell matches them. targetFolder is
/// created with its parents when missing. Each file is written to a temporary
/// name, synced and renamed, so a target file is never left half-written;
/// a copy gets the permission bits of its source.
/// Refused when the source folder or the target is IsRootOrSystemFolder.
/// Never throws.
FileCopyResult CopyMatchingFiles(std::string_view pattern, std::string_view targetFolder);

} // namespace verda
