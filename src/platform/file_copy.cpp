/*
 * Copies the files that match a wildcard pattern into a folder. CopyMatchingFiles splits the
 * pattern into folder and name, refuses root-level and system folders through
 * IsRootOrSystemFolder, and collects the matching regular files. It then creates the target and
 * passes each file to CopyOneFile, which writes a temporary copy and renames it into place.
 * Copying stops at the first failing file, and the files copied before it stay in the target.
 */
#include "platform/file_copy.h"

#include "platform/known_folders.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace verda {
namespace {

/// Copies one file to a temporary name in the target folder, gives it the
/// source's permission bits, syncs it and renames it over the target.
/// Returns an error text, empty on success.
std::string CopyOneFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The temporary file sits in the target folder, so the final rename never has to cross file
    // systems; its name carries only the process id.
    const std::filesystem::path temp = to.parent_path() / ("." + to.filename().string() + "." +
                                                           std::to_string(::getpid()) + ".tmp");
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return from.string() + ": " + std::strerror(errno);
    }
    struct stat source {};
    if (::fstat(in, &source) != 0) {
        const std::string error = from.string() + ": " + std::strerror(errno);
        ::close(in);
        return error;
    }
    // Readable by the owner only until it is complete and has the source's
    // bits: a private database never lies open to others, not even half.
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        const std::string error = temp.string() + ": " + std::strerror(errno);
        ::close(in);
        return error;
    }
    std::string error;
    // Copies through a 64 KiB buffer.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = from.string() + ": " + std::strerror(errno);
            break;
        }
        if (n == 0) {
            break;
        }
        ssize_t done = 0;
        // A partial write resumes at done; on EINTR w is -1 and counts as zero, so the same bytes
        // are tried again.
        while (done < n && error.empty()) {
            const ssize_t w =
                ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno != EINTR) {
                error = temp.string() + ": " + std::strerror(errno);
            }
            done += w > 0 ? w : 0;
        }
        if (!error.empty()) {
            break;
        }
    }
    ::close(in);
    // Only the 0777 bits are copied, so setuid, setgid and sticky bits of the source are dropped.
    if (error.empty() && ::fchmod(out, source.st_mode & 0777) != 0) {
        error = temp.string() + ": " + std::strerror(errno);
    }
    if (error.empty() && ::fsync(out) != 0) {
        error = temp.string() + ": " + std::strerror(errno);
    }
    // close runs even after an error so the descriptor is not leaked; its own error is recorded
    // only when nothing failed earlier.
    if (::close(out) != 0 && error.empty()) {
        error = temp.string() + ": " + std::strerror(errno);
    }
    if (error.empty() && ::rename(temp.c_str(), to.c_str()) != 0) {
        error = to.string() + ": " + std::strerror(errno);
    }
    // On any failure the temporary file is removed and the target file is left as it was.
    if (!error.empty()) {
        ::unlink(temp.c_str());
    }
    return error;
}

} // namespace

bool IsRootOrSystemFolder(std::string_view folder) {
    std::error_code ec;
    // absolute followed by weakly_canonical resolves links and ".." in the existing part of the
    // path, so "/usr/../etc" is judged as "/etc".
    std::filesystem::path path = std::filesystem::weakly_canonical(
        std::filesystem::absolute(std::filesystem::path(ToNativePath(folder)), ec), ec);
    if (ec) {
        return true; // a path that cannot be resolved is not copied either
    }
    const std::string text = WithoutTrailingSeparator(path.string());
    // After the leading '/', a path with no further '/' lies directly below the root: "/home" is
    // refused, "/home/user" is not.
    if (text == "/" || text.find('/', 1) == std::string::npos) {
        return true;
    }
    return text == WithoutTrailingSeparator(SystemFolder());
}

FileCopyResult CopyMatchingFiles(std::string_view pattern, std::string_view targetFolder) {
    FileCopyResult result;
    const std::string native = ToNativePath(pattern);
    const std::string sourceFolder = ParentFolder(native);
    const std::string namePattern = FileNamePart(native);
    const std::string target = WithoutTrailingSeparator(ToNativePath(targetFolder));
    // An empty source folder means the pattern gave no folder part; an empty target means no
    // target was given.
    if (sourceFolder.empty() || target.empty() || IsRootOrSystemFolder(sourceFolder) ||
        IsRootOrSystemFolder(target)) {
        result.status = FileCopyResult::Status::Refused;
        result.error = "refused to copy " + native + " to " + target;
        return result;
    }
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(sourceFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) &&
            ::fnmatch(namePattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        result.error = sourceFolder + ": " + ec.message();
        return result;
    }
    // status keeps its default Failed on this path and the two above.
    if (files.empty()) {
        result.error = "no file matches " + native;
        return result;
    }
    if (!CreateFolders(target)) {
        result.error = "cannot create " + target;
        return result;
    }
    // The first file that fails ends the loop, and filesCopied counts the files copied before it.
    for (const auto& file : files) {
        const std::string error =
            CopyOneFile(file, std::filesystem::path(target) / file.filename());
        if (!error.empty()) {
            result.error = error;
            return result;
        }
        ++result.filesCopied;
    }
    result.status = FileCopyResult::Status::Copied;
    return result;
}

} // namespace verda
