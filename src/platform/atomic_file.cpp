/*
 * Replaces a file so that a crash leaves either the old content or the whole new content. The
 * constructor follows the target's link chain and refuses anything that is not a regular file. It
 * then removes temporary files left by dead processes and opens a fresh temporary file beside the
 * target with the requested permission bits. write fills that file; commit syncs, closes and
 * renames it over the target, then syncs the folder. The destructor removes the temporary file
 * unless commit reached the rename. Every failure becomes a FileError whose report joins a
 * heading, the path and a cause text from FileErrorCause.
 */
#include "platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace verda {
namespace {

namespace fs = std::filesystem;

// The one heading of every FileError thrown in this file.
constexpr const char* kCannotWrite = "ファイルを書き込めませんでした。";

[[noreturn]] void ThrowError(int error, const std::filesystem::path& path) {
    throw FileError(error, kCannotWrite, path);
}

// Reads errno when called, so it must come before any other call that could overwrite errno.
[[noreturn]] void ThrowErrno(const std::filesystem::path& path) {
    ThrowError(errno, path);
}

// A bare name such as "a.ini" has no parent path, so its folder is the current one; without this
// the temporary path and the folder sync would start from an empty path.
fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

/// Follows the links of the final component until a non-link or a missing
/// name; refuses dangling links, folders, devices, FIFOs and sockets.
fs::path ResolveTarget(const fs::path& given) {
    fs::path path = given;
    bool followed = false;
    // hops counts the links followed; once 40 links have been followed and another one is met, the
    // chain is taken as a loop and ELOOP is thrown.
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                ThrowErrno(path);
            }
            // A missing name is accepted as a new file only when it was given directly; reached
            // through a link it is a dangling link.
            if (followed) {
                ThrowError(ENOENT, given);
            }
            return path;
        }
        if (S_ISLNK(st.st_mode)) {
            if (hops >= 40) {
                ThrowError(ELOOP, given);
            }
            std::error_code ec;
            const fs::path link = fs::read_symlink(path, ec);
            if (ec) {
                ThrowError(ec.value(), path);
            }
            // A relative link is resolved against the link's own folder, e.g. /a/b/x.ini ->
            // ../y.ini gives /a/b/../y.ini, which lexically_normal later turns into /a/y.ini.
            path = link.is_absolute() ? link : FolderOf(path) / link;
            followed = true;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            ThrowError(EISDIR, given);
        }
        if (!S_ISREG(st.st_mode)) {
            ThrowError(ENODEV, given);
        }
        return path.lexically_normal();
    }
}

/// Removes temporary files of the target whose writing process has gone.
void RemoveStaleTempFiles(const fs::path& folder, const std::string& targetName) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const uid_t uid = ::getuid();
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = AtomicTempFileOwner(entry->d_name, targetName);
        // Names that are not temporary files of this target give 0; temporary files of this
        // process belong to writers that are still open.
        if (pid <= 0 || pid == ::getpid()) {
            continue;
        }
        // Signal 0 only probes the process. Only ESRCH proves it is gone; EPERM means it runs
        // under another user, so its file is kept.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
            continue; // still running (or not ours to ask about)
        }
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW inspects the entry itself, so only a regular file owned by this user
        // is removed, never a link or another user's file.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == uid) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

} // namespace

// The report separates its lines with "\r", and the errno value stays available through code().
FileError::FileError(int errorNumber, std::string heading, const fs::path& path)
    : std::system_error(errorNumber, std::generic_category(), heading), path_(path),
      report_(std::move(heading) + "\rファイル: " + path.string() +
              "\r原因: " + FileErrorCause(errorNumber)) {}

// Example: name ".a.ini.1234.7.tmp" with target "a.ini" leaves rest ".1234.7", which gives pid
// 1234.
long AtomicTempFileOwner(std::string_view name, std::string_view targetName) {
    constexpr std::string_view kSuffix = ".tmp";
    // The size test requires at least one byte between ".<targetName>" and ".tmp"; front() is only
    // reached once name is known to be non-empty.
    if (name.size() <= targetName.size() + 1 + kSuffix.size() || name.front() != '.' ||
        name.substr(1, targetName.size()) != targetName ||
        name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return 0;
    }
    // What is left is ".<pid>.<counter>".
    std::string_view rest =
        name.substr(1 + targetName.size(), name.size() - 1 - targetName.size() - kSuffix.size());
    if (rest.empty() || rest.front() != '.') {
        return 0;
    }
    rest.remove_prefix(1);
    const auto dot = rest.find('.');
    // The process id must have 1 to 9 digits, so it cannot overflow a long, and the counter after
    // the dot must not be empty.
    if (dot == std::string_view::npos || dot == 0 || dot > 9 || dot + 1 == rest.size()) {
        return 0;
    }
    long pid = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i == dot) {
            continue;
        }
        // Both parts must be all digits; the separating dot is skipped, and only the digits before
        // it are added into pid.
        if (rest[i] < '0' || rest[i] > '9') {
            return 0;
        }
        if (i < dot) {
            pid = pid * 10 + (rest[i] - '0');
        }
    }
    return pid;
}

AtomicFileWriter::AtomicFileWriter(const fs::path& target, FilePermissions permissions)
    : target_(ResolveTarget(target)) {
    // Shared by every writer in the process and atomic, so two writers for the same target, even
    // on different threads, get different temporary names.
    static std::atomic<unsigned> counter{0};
    const fs::path folder = FolderOf(target_);
    const std::string name = target_.filename().string();
    // The sweep runs before this writer's own temporary file exists; files of this process id are
    // skipped in any case.
    RemoveStaleTempFiles(folder, name);
    temp_ = folder / ("." + name + "." + std::to_string(::getpid()) + "." +
                      std::to_string(counter++) + ".tmp");
    const bool ownerOnly = permissions != FilePermissions::KeepOrDefault;
    // O_EXCL demands a new name, so an existing file or link at the temporary path is never
    // opened. The mode is 0600 for both owner-only choices, otherwise 0666 less the umask.
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fd_ < 0) {
        ThrowErrno(target_);
    }
    int modeSet = 0;
    struct stat old {};
    // OwnerOnly forces 0600 even over an existing target. Otherwise the bits of an existing target
    // are copied, including setuid, setgid and sticky (07777). A new target keeps the mode given
    // to open.
    if (permissions == FilePermissions::OwnerOnly) {
        modeSet = ::fchmod(fd_, 0600);
    } else if (::stat(target_.c_str(), &old) == 0) {
        modeSet = ::fchmod(fd_, old.st_mode & 07777);
    }
    // A throwing constructor never runs the destructor, so the descriptor and the temporary file
    // are cleaned up here.
    if (modeSet != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
        ThrowError(error, target_);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_) {
        ::unlink(temp_.c_str());
    }
}

const fs::path& AtomicFileWriter::target() const {
    return target_;
}

void AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) {
        ThrowError(EBADF, target_);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked; the loop resumes at done, and EINTR retries the
        // same bytes.
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(target_);
        }
        done += static_cast<std::size_t>(n);
    }
}

void AtomicFileWriter::commit() {
    if (fd_ < 0) {
        ThrowError(EBADF, target_);
    }
    if (::fsync(fd_) != 0) {
        ThrowErrno(target_);
    }
    // fd_ is cleared before close so that a failed close is not repeated by the destructor, and
    // later write or commit calls get EBADF.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        ThrowErrno(target_);
    }
    // When rename fails, committed_ stays false, so the destructor removes the temporary file and
    // the target keeps its old content.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        ThrowErrno(target_);
    }
    // After the rename the temporary name no longer exists, so the destructor must not unlink it.
    committed_ = true;
    // Syncing the folder makes the rename itself durable; a failure here is ignored because the
    // new content is already in place.
    const int dirFd = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes,
                         FilePermissions permissions) {
    AtomicFileWriter writer(path, permissions);
    writer.write(bytes);
    writer.commit();
}

// Each known errno value maps to a fixed Japanese sentence; any other number gets a general
// sentence that includes the number.
std::string FileErrorCause(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return "ディスクの空き容量が不足しています。";
    case EDQUOT:
        return "ディスクの使用量の上限を超えています。";
    case EACCES:
    case EPERM:
        return "アクセスが拒否されました（権限がありません）。";
    case EROFS:
        return "読み取り専用の場所には書き込めません。";
    case ENOENT:
        return "ファイルまたはフォルダが見つかりません。";
    case ENOTDIR:
        return "パスの途中にフォルダでないものがあります。";
    case EISDIR:
        return "フォルダが指定されています。";
    case ENODEV:
        return "通常のファイルではありません（デバイス、パイプまたはソケット）。";
    case ENAMETOOLONG:
        return "ファイル名が長すぎます。";
    case ELOOP:
        return "シンボリックリンクの参照が多すぎます。";
    case EFBIG:
        return "ファイルが大きすぎます。";
    case EIO:
        return "入出力エラーが発生しました。";
    case EMFILE:
    case ENFILE:
        return "開いているファイルが多すぎます。";
    case ENOMEM:
        return "メモリが不足しています。";
    case EBUSY:
    case ETXTBSY:
        return "ファイルが使用中です。";
    case EXDEV:
        return "別のファイルシステムへは移動できません。";
    default:
        return "ファイルの操作に失敗しました（エラー番号 " + std::to_string(errorNumber) + "）。";
    }
}

} // namespace verda
