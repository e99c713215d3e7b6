#pragma once

#include <chrono>
#include <memory>

namespace verda {

namespace db_detail {
class WatchedRequest;
}

/// Keeps the program from waiting for ever on a database server that stopped
/// answering (a server that hangs, a machine that froze, a network that
/// swallows the packets). The client library waits without a bound once a
/// connection stands, so every request on a server (a statement, a fetch, a
/// commit, a service's output, the detach) is watched for as long as it
/// waits: one that gets no answer within its wait has its connection cut,
/// and the call then fails with a DbError whose serverSilent() is true; every
/// later call on that connection fails at once.
///
///     auto waits = std::make_shared<ServerWaits>();
///     ConnectParams params;                  // also ServiceTarget
///     params.serverWaits = waits;
///     params.answerTimeoutSeconds = 60;
///     Attachment db;
///     db.attach("server:/srv/data/ztacc.fdb", params);
///     ...
///     waits->requestStop();                  // from the stop path, any thread
///
/// The wait of a request is the answer timeout of its connection. A server
/// that left a request unanswered gets only kShortWait for the next ones
/// (the release at the end, on its other connections) until it answers
/// again. After requestStop() every request gets at most kShortWait, those
/// waiting now too, so a frozen server no longer holds a program that is
/// asked to stop; a server that answers within that wait is not disturbed.
///
/// A connection of the embedded engine (a local file) is not watched: its
/// requests do not wait on a server. The watching runs on a thread of its
/// own, started with the first watched request and ended with the object.
/// Thread-safe.
class ServerWaits {
public:
    /// The wait of a request after requestStop(), and of one on a server that
    /// left a request unanswered.
    static constexpr std::chrono::seconds kShortWait{5};

    ServerWaits();
    ~ServerWaits();
    ServerWaits(const ServerWaits&) = delete;
    ServerWaits& operator=(const ServerWaits&) = delete;

    /// The program is asked to stop: the waits of the requests from now on,
    /// and of those waiting now (counted from now), are at most kShortWait.
    /// Safe from any thread; never throws.
    void requestStop() noexcept;
    bool stopRequested() const noexcept;

private:
    friend class db_detail::WatchedRequest;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace verda
