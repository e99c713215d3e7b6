#pragma once

#include <string>
#include <string_view>

namespace verda {

/// A named mutex of this user's session, in the sense the single-instance
/// guard needs: it exists while at least one process holds it open, and it
/// disappears when the last holder closes it or dies (kill -9 included).
///
/// Each name is a lock file "mutex-<name>.lock" in RuntimeDir(); holders keep
/// a shared flock on it. Testing for existence tries an exclusive lock, which
/// fails while any holder is alive. Open-then-create runs under a guard lock
/// so that Create reports truthfully whether another process got there first.
/// Names are case-sensitive, like Windows mutex names.
class NamedMutex {
public:
    /// True when some process (this one included) holds the named mutex:
    /// the "open existing" of Windows succeeding.
    /// Throws RuntimeDirError when the runtime folder cannot be used.
    static bool exists(std::string_view name);

    /// Creates or opens the named mutex and holds it for the object's life.
    /// alreadyExisted() tells whether another holder existed at that moment,
    /// which closes the gap between a check with Exists and the creation.
    /// Throws RuntimeDirError when the lock file cannot be opened.
    explicit NamedMutex(std::string_view name);
    ~NamedMutex();
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    const std::string& name() const { return name_; }
    bool alreadyExisted() const { return alreadyExisted_; }

private:
    std::string name_;
    int fd_ = -1;
    bool alreadyExisted_ = false;
};

} // namespace verda
