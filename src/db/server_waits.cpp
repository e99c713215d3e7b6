/*
 * Watches requests sent to database servers from one background thread and cuts the connection of
 * any request that waits too long. Each WatchedRequest registers its Entry with ServerWaits::Impl
 * for as long as it lives. The watcher thread starts with the first request, sleeps until the
 * earliest deadline, and cancels or shuts down the link once that deadline passes. One mutex
 * guards all of Impl's state, and the condition variable wakes the watcher when a new request, a
 * stop or a quit changes the deadlines. A server that left a request unanswered is remembered, so
 * its later requests get only the short wait.
 */
#include "db/server_waits.h"

#include "db/server_waits_p.h"

#include <algorithm>
#include <condition_variable>
#include <ibase.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace verda {

using Clock = std::chrono::steady_clock;
using db_detail::WatchedRequest;

struct ServerWaits::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<WatchedRequest::Entry*> requests;
    /// Servers that left a request unanswered and have not answered since.
    std::set<std::string> silentServers;
    // This is set once, by requestStop; after that, each request gets at most kShortWait from the
    // later of its start and the stop.
    std::optional<Clock::time_point> stoppedAt;
    /// When the watch wakes next (unset: when a request comes).
    std::optional<Clock::time_point> wakeAt;
    bool quit = false;
    std::thread watcher;

    /// The wait of a request as things stand now (unset: none).
    std::optional<Clock::time_point> deadline(const WatchedRequest::Entry& entry) const {
        // The earliest of up to three limits wins, so a request to a silent server is cut after
        // kShortWait even when its answer wait is long.
        std::optional<Clock::time_point> at;
        const auto earliest = [&at](Clock::time_point t) { at = at ? std::min(*at, t) : t; };
        if (entry.answerWait.count() > 0) {
            earliest(entry.started + entry.answerWait);
        }
        if (silentServers.contains(entry.server)) {
            earliest(entry.started + kShortWait);
        }
        if (stoppedAt) {
            earliest(std::max(entry.started, *stoppedAt) + kShortWait);
        }
        return at;
    }

    /// Cuts the connection of a request whose wait ran out. The calling
    /// thread's request then returns with a failure of the client library.
    void cut(WatchedRequest::Entry& entry, Clock::time_point now) {
        // An attachment is cancelled through the engine; a service has only its socket, which is
        // shut down in both directions so that its blocked read fails.
        if (entry.attachment != nullptr) {
            Firebird::CheckStatusWrapper status(db_detail::Master()->getStatus());
            entry.attachment->cancelOperation(&status, fb_cancel_abort);
            status.dispose();
        } else if (entry.socket >= 0) {
            ::shutdown(entry.socket, SHUT_RDWR);
        }
        entry.cut = true;
        entry.waited = std::chrono::duration_cast<std::chrono::seconds>(now - entry.started);
        // Marks the server silent, so its other requests fall back to the short wait.
        silentServers.insert(entry.server);
    }

    void watch() {
        std::unique_lock lock(mutex);
        while (!quit) {
            const Clock::time_point now = Clock::now();
            // wakeAt is rebuilt on every pass from the requests not yet cut; add compares a new
            // deadline against it to decide whether to wake the watcher.
            wakeAt.reset();
            for (WatchedRequest::Entry* entry : requests) {
                if (entry->cut) {
                    continue;
                }
                const std::optional<Clock::time_point> at = deadline(*entry);
                if (!at) {
                    continue;
                }
                if (*at <= now) {
                    cut(*entry, now);
                    continue;
                }
                wakeAt = wakeAt ? std::min(*wakeAt, *at) : *at;
            }
            if (wakeAt) {
                // Waiting releases the mutex so that add, remove and requestStop can proceed; any
                // wake simply recomputes the deadlines.
                changed.wait_until(lock, *wakeAt);
            } else {
                changed.wait(lock);
            }
        }
    }

    void add(WatchedRequest::Entry* entry) {
        const std::lock_guard lock(mutex);
        requests.push_back(entry);
        // The watcher starts with the first request; it blocks on the mutex until this call
        // returns.
        if (!watcher.joinable()) {
            watcher = std::thread([this] { watch(); });
            return;
        }
        // The watch sleeps until its earliest deadline; a request whose
        // deadline comes before that wakes it.
        const std::optional<Clock::time_point> at = deadline(*entry);
        if (at && (!wakeAt || *at < *wakeAt)) {
            changed.notify_one();
        }
    }

    void remove(WatchedRequest::Entry* entry) {
        const std::lock_guard lock(mutex);
        requests.erase(std::remove(requests.begin(), requests.end(), entry), requests.end());
        // Only a request that ended without being cut clears its server from the silent set.
        if (!entry->cut) {
            // The server answered.
            silentServers.erase(entry->server);
        }
    }
};

ServerWaits::ServerWaits() : impl_(std::make_unique<Impl>()) {}

ServerWaits::~ServerWaits() {
    {
        const std::lock_guard lock(impl_->mutex);
        // quit is set under the lock so the watcher sees it after the notify; the join happens
        // before Impl is destroyed, because the thread uses it.
        impl_->quit = true;
    }
    impl_->changed.notify_one();
    if (impl_->watcher.joinable()) {
        impl_->watcher.join();
    }
}

void ServerWaits::requestStop() noexcept {
    {
        const std::lock_guard lock(impl_->mutex);
        // Only the first stop counts, which keeps the earliest stop time.
        if (impl_->stoppedAt) {
            return;
        }
        impl_->stoppedAt = Clock::now();
    }
    impl_->changed.notify_one();
}

bool ServerWaits::stopRequested() const noexcept {
    const std::lock_guard lock(impl_->mutex);
    return impl_->stoppedAt.has_value();
}

namespace db_detail {

WatchedRequest::WatchedRequest(const ConnectionState& connection) : waits_(connection.waits) {
    // Without a ServerWaits or a handle, the request is not watched: the destructor does nothing
    // and cut() returns false.
    if (!waits_ || connection.handle == nullptr) {
        return;
    }
    // Held while watched: a detach that succeeds releases the handle, and
    // the watch may still cut it in that moment.
    connection.handle->addRef();
    entry_.attachment = connection.handle;
    entry_.server = connection.server;
    entry_.answerWait = std::chrono::seconds(connection.answerTimeoutSeconds);
    start();
}

WatchedRequest::WatchedRequest(const std::shared_ptr<ServerWaits>& waits, int socket,
                               std::string server, int answerTimeoutSeconds)
    : waits_(socket >= 0 ? waits : nullptr) {
    if (!waits_) {
        return;
    }
    entry_.socket = socket;
    entry_.server = std::move(server);
    entry_.answerWait = std::chrono::seconds(answerTimeoutSeconds);
    start();
}

void WatchedRequest::start() {
    // started is set before registering, because the watcher reads it as soon as add inserts the
    // entry.
    entry_.started = Clock::now();
    waits_->impl_->add(&entry_);
}

WatchedRequest::~WatchedRequest() {
    if (!waits_) {
        return;
    }
    // The entry is removed before the reference is released, so the watcher cannot cancel through
    // a released handle.
    waits_->impl_->remove(&entry_);
    if (entry_.attachment != nullptr) {
        entry_.attachment->release();
    }
}

bool WatchedRequest::cut() const {
    if (!waits_) {
        return false;
    }
    const std::lock_guard lock(waits_->impl_->mutex);
    return entry_.cut;
}

void WatchedRequest::rethrow(const DbError& error) const {
    if (!cut()) {
        throw error;
    }
    std::chrono::seconds waited{0};
    {
        const std::lock_guard lock(waits_->impl_->mutex);
        waited = entry_.waited;
    }
    // An error after a cut is rethrown as NoAnswer with the seconds waited, keeping the engine's
    // codes and text.
    throw DbError(error.statusCode(), error.sqlCode(),
                  std::string(error.what()) + "\nno answer from the database server for " +
                      std::to_string(waited.count()) + " seconds: the connection was cut",
                  ConnectionFault::NoAnswer);
}

// Takes the server part of a connection name: "srv:/db.fdb" gives "srv" and "[::1]:/db" gives
// "[::1]"; a path starting with "/", or one with no colon, gives an empty string.
std::string ServerOfDatabaseName(const std::string& databaseName) {
    if (databaseName.empty() || databaseName.front() == '/') {
        return {};
    }
    if (databaseName.front() == '[') {
        const std::size_t close = databaseName.find(']');
        const std::size_t colon =
            close == std::string::npos ? close : databaseName.find(':', close);
        return colon == std::string::npos ? std::string() : databaseName.substr(0, colon);
    }
    const std::size_t colon = databaseName.find(':');
    return colon == std::string::npos ? std::string() : databaseName.substr(0, colon);
}

} // namespace db_detail

} // namespace verda
