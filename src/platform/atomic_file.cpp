#include "platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace verda {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

/// Closes the descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~TempFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    void closeOrThrow() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            ThrowErrno("close " + path_);
        }
    }
    void release() { path_.clear(); }

private:
    int fd_;
    std::string path_;
};

} // namespace

namespace {

std::string TempPathFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = FolderOf(path);
    return (folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "." +
                      std::to_string(counter++) + ".tmp"))
        .string();
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno("write " + path);
        }
        done += static_cast<std::size_t>(n);
    }
}

void SyncFolder(const std::filesystem::path& folder) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Creates the temporary file with the target's permission bits.
int CreateTemp(const std::filesystem::path& target, const std::string& tempPath) {
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        ThrowErrno("create " + tempPath);
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(tempPath.c_str());
        throw std::system_error(error, std::generic_category(), "chmod " + tempPath);
    }
    return fd;
}

} // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::string tempPath = TempPathFor(path);
    TempFile temp(CreateTemp(path, tempPath), tempPath);
    WriteAll(temp.fd(), bytes, tempPath);
    if (::fsync(temp.fd()) != 0) {
        ThrowErrno("fsync " + tempPath);
    }
    temp.closeOrThrow();
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        ThrowErrno("rename " + tempPath);
    }
    temp.release();
    SyncFolder(FolderOf(path));
}

namespace {

constexpr std::size_t kWriteChunk = 256 * 1024;

// Removes the temporary files that writers of `target` killed before they
// could clean up left behind: ".<name>.<pid>.<n>.tmp" of a process that no
// longer runs.
void RemoveStaleTempFiles(const std::filesystem::path& target) {
    const std::string prefix = "." + target.filename().string() + ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        char* end = nullptr;
        const long pid = std::strtol(rest.c_str(), &end, 10);
        if (pid <= 0 || end == rest.c_str() || *end != '.') {
            continue;
        }
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlink(entry.path().c_str());
        }
    }
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target) : target_(target) {
    RemoveStaleTempFiles(target_);
    // An unnamed file first: a process killed while writing leaves nothing
    // behind. File systems without unnamed files get a named one.
    fd_ = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        struct stat old {};
        if (::stat(target_.c_str(), &old) == 0 && ::fchmod(fd_, old.st_mode & 07777) != 0) {
            const int error = errno;
            ::close(fd_);
            fd_ = -1;
            throw std::system_error(error, std::generic_category(), "chmod " + target_.string());
        }
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        tempPath_ = TempPathFor(target_);
        fd_ = CreateTemp(target_, tempPath_);
    } else {
        ThrowErrno("create a file in " + FolderOf(target_).string());
    }
    buffer_.reserve(kWriteChunk);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_ && !tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
    }
}

void AtomicFileWriter::flushBuffer() {
    WriteAll(fd_, buffer_, target_.string());
    buffer_.clear();
}

void AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) {
        throw std::system_error(EBADF, std::generic_category(), "write " + target_.string());
    }
    if (buffer_.size() + bytes.size() > kWriteChunk) {
        flushBuffer();
        if (bytes.size() >= kWriteChunk) {
            WriteAll(fd_, bytes, target_.string());
            return;
        }
    }
    buffer_.append(bytes);
}

void AtomicFileWriter::commit() {
    if (fd_ < 0) {
        throw std::system_error(EBADF, std::generic_category(), "commit " + target_.string());
    }
    flushBuffer();
    if (::fsync(fd_) != 0) {
        ThrowErrno("fsync " + target_.string());
    }
    if (tempPath_.empty()) {
        // Give the unnamed file a name beside the target, to rename it over.
        tempPath_ = TempPathFor(target_);
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            const int error = errno;
            tempPath_.clear();
            throw std::system_error(error, std::generic_category(), "link " + target_.string());
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        ThrowErrno("close " + tempPath_);
    }
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        ThrowErrno("rename " + tempPath_);
    }
    committed_ = true;
    SyncFolder(FolderOf(target_));
}

} // namespace verda
