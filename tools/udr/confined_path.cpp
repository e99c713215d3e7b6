/*
 * Carries out file and folder operations confined to the data root. DataRoot::namesBelow turns a
 * requested path into the component names below the root. OpenEntry or MakeDirectory then walk
 * those names from a descriptor of the root, refusing links, and the final action is an *at call
 * on the last folder's descriptor. Descriptor owns every opened fd, so each early return closes
 * it. Reach lets a test change the file system between resolving a path and acting on it, and
 * between a copy's write and its rename.
 */
#include "udr/confined_path.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace verda::udr {

namespace fs = std::filesystem;

namespace {

std::function<void(OperationStep)>& StepHook() {
    static std::function<void(OperationStep)> hook;
    return hook;
}

void Reach(OperationStep step) {
    if (const auto& hook = StepHook()) {
        hook(step);
    }
}

/// A file descriptor, closed with the object.
class Descriptor {
public:
    // A moved-from Descriptor holds -1, so only one object ever closes a given fd.
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    /// Closes the descriptor; false when close reports an error (a write
    /// that did not reach the file).
    bool close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

private:
    // Unlike close(), this ignores close's result, as a destructor cannot report it.
    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    int fd_;
};

/// The folder `name` inside `folder`, never through a link. Keeps errno of
/// the failure (ENOENT: there is no such entry).
Descriptor OpenFolderAt(int folder, const std::string& name) {
    // With O_PATH, O_NOFOLLOW alone would open a link itself; adding O_DIRECTORY makes a link,
    // like a file, fail with ENOTDIR.
    return Descriptor(
        ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

Descriptor OpenRoot(const DataRoot& root) {
    // Without a usable root the descriptor is invalid, so every operation built on it fails.
    if (root.folder().empty()) {
        return Descriptor();
    }
    // root_ is canonical, so its text has no links. O_NOFOLLOW still refuses a root replaced by a
    // link after construction.
    return Descriptor(::open(root.folder().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

/// The last component of a path and the folder holding it, opened from the
/// root one folder at a time. For the root itself (allowed only when asked
/// for) the folder is the root and the name ".".
struct Entry {
    Descriptor folder;
    std::string name;
};

std::optional<Entry> OpenEntry(const DataRoot& root, const std::string& path, bool allowRoot) {
    const auto names = root.namesBelow(path);
    if (!names || (names->empty() && !allowRoot)) {
        return std::nullopt;
    }
    Entry entry{OpenRoot(root), "."};
    if (!entry.folder) {
        return std::nullopt;
    }
    // Every name but the last is opened as a folder; the last stays a name so each operation
    // decides how to treat it. For {"a","b","c.txt"}, a and then b are opened, leaving the name
    // "c.txt".
    for (std::size_t i = 0; i + 1 < names->size(); ++i) {
        entry.folder = OpenFolderAt(entry.folder.get(), (*names)[i]);
        if (!entry.folder) {
            return std::nullopt;
        }
    }
    if (!names->empty()) {
        entry.name = names->back();
    }
    return entry;
}

/// The entry's own status (a link is not followed); nullopt when missing.
std::optional<struct stat> StatusOf(const Entry& entry) {
    struct stat st {};
    if (::fstatat(entry.folder.get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return st;
}

constexpr std::string_view kCopySuffix = ".copy";

/// The process id in the name of a copy's temporary file of target
/// (".<target>.<pid>.<counter>.copy"), else 0.
long CopyOwner(std::string_view name, std::string_view target) {
    const std::string prefix = "." + std::string(target) + ".";
    if (!name.starts_with(prefix) || !name.ends_with(kCopySuffix)) {
        return 0;
    }
    const std::string_view rest =
        name.substr(prefix.size(), name.size() - prefix.size() - kCopySuffix.size());
    const auto dot = rest.find('.');
    // Limiting the id to at most nine digits keeps strtol within range even for a 32-bit long.
    if (dot == 0 || dot == std::string_view::npos || dot > 9) {
        return 0;
    }
    const auto digits = [](std::string_view text) {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) {
        return 0;
    }
    return std::strtol(std::string(rest.substr(0, dot)).c_str(), nullptr, 10);
}

/// Removes the temporary files of copies to target in the folder whose
/// process has ended (a server killed while copying).
void RemoveEndedCopies(int folder, const std::string& target) {
    // A separate readable descriptor is needed: the O_PATH folder cannot be listed, and fdopendir
    // takes ownership of fd, which closedir later closes.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* item = ::readdir(dir)) {
        const long pid = CopyOwner(item->d_name, target);
        // Signal 0 only tests whether the process exists, and only ESRCH proves it has ended;
        // EPERM means it lives under another user. Files of this process are skipped, as another
        // thread may still be writing them.
        if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 ||
            errno != ESRCH) {
            continue;
        }
        struct stat st {};
        // Only regular files owned by this effective user are removed, so a link or a foreign file
        // under a matching name stays.
        if (::fstatat(fd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            ::unlinkat(fd, item->d_name, 0);
        }
    }
    ::closedir(dir);
}

bool CopyBytes(int from, int to) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0) {
            return true;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, static_cast<std::size_t>(n - done));
            // On EINTR, w is negative and adds nothing, so the write is retried.
            if (w < 0 && errno != EINTR) {
                return false;
            }
            done += w > 0 ? w : 0;
        }
    }
}

void SyncFolder(int folder) {
    // Syncing the folder makes the rename durable.
    const Descriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        ::fsync(fd.get());
    }
}

std::vector<std::string> SplitNames(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // Empty pieces from a leading, doubled or trailing "/" are skipped: "/srv//data/" gives
    // {"srv","data"}.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            names.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

bool HasDots(const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return name == "." || name == ".."; });
}

} // namespace

void SetStepHookForTesting(std::function<void(OperationStep)> hook) {
    StepHook() = std::move(hook);
}

DataRoot DataRoot::fromEnvironment() {
    const char* value = std::getenv("VERDA_DATA_ROOT");
    // An unset variable gives an empty path, which the constructor rejects.
    return DataRoot(value != nullptr ? fs::path(value) : fs::path());
}

DataRoot::DataRoot(const fs::path& folder) {
    if (folder.empty() || !folder.is_absolute()) {
        return;
    }
    std::error_code ec;
    fs::path canonical = fs::canonical(folder, ec);
    // Relative paths, non-folders and the file system root itself are rejected, leaving root_
    // empty.
    if (ec || !fs::is_directory(canonical, ec) || ec || canonical == canonical.root_path()) {
        return;
    }
    root_ = std::move(canonical);
    rootNames_ = SplitNames(root_.string());
    // Requests may name the root as it was given, through its links; a
    // spelling with "." or ".." is not taken, as its text need not lead
    // where its resolution does.
    givenNames_ = SplitNames(folder.string());
    if (HasDots(givenNames_)) {
        givenNames_ = rootNames_;
    }
}

std::optional<std::vector<std::string>> DataRoot::namesBelow(const std::string& requested) const {
    // A NUL would cut the name short once passed through c_str, so the text would name a different
    // path.
    if (root_.empty() || requested.empty() || requested.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::string text = requested;
    // Backslashes become "/" before the leading-slash check, so "\srv\data\a" is accepted.
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.front() != '/') {
        return std::nullopt;
    }
    const std::vector<std::string> names = SplitNames(text);
    if (HasDots(names)) {
        return std::nullopt;
    }
    // The resolved spelling is tried first, then the given one. If "/data" links to "/srv/data",
    // both "/data/a/b" and "/srv/data/a/b" give {"a","b"}.
    for (const std::vector<std::string>* prefix : {&rootNames_, &givenNames_}) {
        if (names.size() >= prefix->size() &&
            std::equal(prefix->begin(), prefix->end(), names.begin())) {
            return std::vector<std::string>(
                names.begin() + static_cast<std::ptrdiff_t>(prefix->size()), names.end());
        }
    }
    return std::nullopt;
}

bool FileExists(const DataRoot& root, const std::string& path) {
    const auto entry = OpenEntry(root, path, false);
    if (!entry) {
        return false;
    }
    Reach(OperationStep::Resolved);
    const auto st = StatusOf(*entry);
    return st && S_ISREG(st->st_mode);
}

bool CopyFile(const DataRoot& root, const std::string& from, const std::string& to) {
    const auto source = OpenEntry(root, from, false);
    // Both paths are resolved before anything is opened, so a refused target fails before the
    // source is touched.
    const auto target = OpenEntry(root, to, false);
    if (!source || !target) {
        return false;
    }
    const Descriptor in(::openat(source->folder.get(), source->name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!in || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    // A missing target is fine; only an existing folder is refused.
    if (const auto old = StatusOf(*target); old && S_ISDIR(old->st_mode)) {
        return false;
    }
    Reach(OperationStep::Resolved);
    const int folder = target->folder.get();
    RemoveEndedCopies(folder, target->name);
    // The counter keeps concurrent copies in one process apart, and O_EXCL fails rather than reuse
    // an existing name.
    static std::atomic<unsigned> counter{0};
    const std::string temporary = "." + target->name + "." + std::to_string(::getpid()) + "." +
                                  std::to_string(counter++) + std::string(kCopySuffix);
    Descriptor out(::openat(folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out) {
        return false;
    }
    bool done = CopyBytes(in.get(), out.get()) && ::fchmod(out.get(), st.st_mode & 0777) == 0 &&
                ::fsync(out.get()) == 0;
    // close runs even after an earlier failure, and its error also fails the copy.
    done = out.close() && done;
    if (done) {
        Reach(OperationStep::Copied);
        // Temporary and target share a folder, so renameat replaces the target in one step.
        done = ::renameat(folder, temporary.c_str(), folder, target->name.c_str()) == 0;
    }
    if (!done) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool DeleteFile(const DataRoot& root, const std::string& path) {
    const auto entry = OpenEntry(root, path, false);
    if (!entry) {
        return false;
    }
    const auto st = StatusOf(*entry);
    if (!st || !S_ISREG(st->st_mode)) {
        return false;
    }
    Reach(OperationStep::Resolved);
    // The S_ISREG check refuses links and folders; unlinkat without flags removes only the name.
    return ::unlinkat(entry->folder.get(), entry->name.c_str(), 0) == 0;
}

bool DirectoryExists(const DataRoot& root, const std::string& path) {
    const auto entry = OpenEntry(root, path, true);
    if (!entry) {
        return false;
    }
    Reach(OperationStep::Resolved);
    const auto st = StatusOf(*entry);
    return st && S_ISDIR(st->st_mode);
}

bool MakeDirectory(const DataRoot& root, const std::string& path) {
    const auto names = root.namesBelow(path);
    // An empty name list, meaning the root itself, skips both loops and succeeds.
    Descriptor folder = OpenRoot(root);
    if (!names || !folder) {
        return false;
    }
    std::size_t i = 0;
    for (; i < names->size(); ++i) {
        Descriptor next = OpenFolderAt(folder.get(), (*names)[i]);
        if (!next) {
            // ENOENT means this and every later component must be created.
            if (errno != ENOENT) {
                return false; // a link, a file, or no right to look
            }
            break;
        }
        folder = std::move(next);
    }
    Reach(OperationStep::Resolved);
    for (; i < names->size(); ++i) {
        const char* name = (*names)[i].c_str();
        // EEXIST is accepted when another creator got there first. The following OpenFolderAt
        // still refuses the entry if it is a link or a file.
        if (::mkdirat(folder.get(), name, 0777) != 0 && errno != EEXIST) {
            return false;
        }
        folder = OpenFolderAt(folder.get(), name);
        if (!folder) {
            return false;
        }
    }
    return true;
}

bool RemoveDirectory(const DataRoot& root, const std::string& path) {
    // With allowRoot false the root is never resolved, so it can never be removed.
    const auto entry = OpenEntry(root, path, false);
    if (!entry) {
        return false;
    }
    Reach(OperationStep::Resolved);
    // Removes only an empty folder: a link, even one to a folder, is refused
    // by the call itself (ENOTDIR), as is a file.
    return ::unlinkat(entry->folder.get(), entry->name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace verda::udr
