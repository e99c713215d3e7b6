#include "platform/named_mutex.h"

#include "platform/atomic_file.h"
#include "platform/runtime_dir.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace verda {
namespace {

/// File name of a mutex: letters, digits, "-", "_" and "." stay, every other
/// byte becomes %XX, so no name can leave the runtime folder.
std::string LockFileName(std::string_view name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string file = "mutex-";
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.';
        if (plain) {
            file += ch;
        } else {
            file += '%';
            file += kHex[c >> 4];
            file += kHex[c & 0x0F];
        }
    }
    return file + ".lock";
}

int OpenLockFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int error = errno;
        throw RuntimeDirError("実行時フォルダのロックファイルを開けませんでした。\r" +
                              FileErrorCause(error) + "\rファイル: " + path.string() +
                              "\rアプリケーションを強制終了します。");
    }
    return fd;
}

int Flock(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

/// Tries the lock without blocking, for a short while: the locks are only
/// ever held for a moment by the programs themselves, and a process that
/// keeps one for good must not stop the start-up. False when it stays taken.
bool TryFlock(int fd, int operation) {
    constexpr auto kPatience = std::chrono::milliseconds(2000);
    constexpr auto kPause = std::chrono::milliseconds(20);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        if (Flock(fd, operation | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPause);
    }
}

/// Serialises open and create between processes for the guard's life.
class Guard {
public:
    Guard() : fd_(OpenLockFile(RuntimeDir() / "mutexes.guard")) {
        if (!TryFlock(fd_, LOCK_EX)) {
            ::close(fd_);
            throw std::runtime_error("the lock file " + (RuntimeDir() / "mutexes.guard").string() +
                                     " is held by another process");
        }
    }
    ~Guard() { ::close(fd_); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    int fd_;
};

/// True when a holder keeps a lock on the file behind fd.
bool Held(int fd) {
    if (Flock(fd, LOCK_EX | LOCK_NB) == 0) {
        Flock(fd, LOCK_UN);
        return false;
    }
    return true;
}

} // namespace

bool NamedMutex::exists(std::string_view name) {
    const std::filesystem::path path = RuntimeDir() / LockFileName(name);
    const Guard guard;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    const bool held = Held(fd);
    ::close(fd);
    return held;
}

NamedMutex::NamedMutex(std::string_view name) : name_(name) {
    const std::filesystem::path path = RuntimeDir() / LockFileName(name);
    const Guard guard;
    fd_ = OpenLockFile(path);
    alreadyExisted_ = Held(fd_);
    if (!TryFlock(fd_, LOCK_SH)) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            // Another process keeps it exclusively: it is held, not by us.
            alreadyExisted_ = true;
            return;
        }
        ::close(fd_);
        throw RuntimeDirError("実行時フォルダのロックファイルをロックできませんでした。\r" +
                              FileErrorCause(error) + "\rファイル: " + path.string() +
                              "\rアプリケーションを強制終了します。");
    }
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : name_(std::move(other.name_)), fd_(std::exchange(other.fd_, -1)),
      alreadyExisted_(other.alreadyExisted_) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        name_ = std::move(other.name_);
        fd_ = std::exchange(other.fd_, -1);
        alreadyExisted_ = other.alreadyExisted_;
    }
    return *this;
}

} // namespace verda
