#pragma once

#include "db/connection_state_p.h"
#include "db/db_error.h"
#include "db/fb_api_p.h"
#include "db/server_waits.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace Firebird {
class IAttachment;
}

namespace verda::db_detail {

/// One request on a database server, watched by the ServerWaits of its
/// connection for as long as the object lives; nothing is watched when the
/// connection has none (the embedded engine). Not copied, not moved.
class WatchedRequest {
public:
    /// A request on an attachment: cut with cancelOperation(fb_cancel_abort),
    /// which closes the attachment's link to the server.
    explicit WatchedRequest(const ConnectionState& connection);
    /// A request of the services manager, which has no cancel call: cut by
    /// shutting its socket down (-1: not watched).
    WatchedRequest(const std::shared_ptr<ServerWaits>& waits, int socket, std::string server,
                   int answerTimeoutSeconds);
    ~WatchedRequest();
    WatchedRequest(const WatchedRequest&) = delete;
    WatchedRequest& operator=(const WatchedRequest&) = delete;

    /// The connection was cut while the request waited.
    bool cut() const;
    /// Throws error; when the request was cut, as the failure of a server
    /// that gave no answer (DbError::serverSilent), with the wait in the text.
    [[noreturn]] void rethrow(const DbError& error) const;

    /// What the watch keeps of a request.
    struct Entry {
        Firebird::IAttachment* attachment = nullptr;
        int socket = -1;
        std::string server;
        std::chrono::steady_clock::time_point started;
        /// 0: no wait of its own (only the short one after a stop).
        std::chrono::seconds answerWait{0};
        /// Set by the watch when it cut the connection, with the wait that ran out.
        bool cut = false;
        std::chrono::seconds waited{0};
    };

private:
    void start();

    std::shared_ptr<ServerWaits> waits_;
    Entry entry_;
};

/// CallFb for a request on the connection, watched while it waits.
template <typename F>
auto CallFbOn(const ConnectionState& connection, F&& f)
    -> decltype(f(std::declval<Firebird::ThrowStatusWrapper*>())) {
    const WatchedRequest request(connection);
    try {
        return CallFb(std::forward<F>(f));
    } catch (const DbError& e) {
        request.rethrow(e);
    }
}

/// The server part of a database name ("host" or "host/port" before the
/// path); empty for a local path.
std::string ServerOfDatabaseName(const std::string& databaseName);

} // namespace verda::db_detail
