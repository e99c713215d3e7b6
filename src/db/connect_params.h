#pragma once

#include <memory>
#include <string>

namespace verda {

class ServerWaits;

/// What a connection sends with its attach request. The defaults are the
/// accounting system's: client character set SJIS_0208, SQL dialect 3.
struct ConnectParams {
    /// Database user; empty sends neither user name nor password (the
    /// embedded engine then uses the operating system's user).
    std::string user;
    std::string password;
    /// Client character set ("lc_ctype"); empty sends none.
    std::string charset = "SJIS_0208";
    int dialect = 3;
    /// Seconds the client library waits for the server to answer an attach
    /// before it gives up (a host that does not answer, a port that swallows
    /// the request); 0 sends none and leaves the library's own wait.
    int connectTimeoutSeconds = 0;
    /// Watches the requests of the connection on a database server (see
    /// ServerWaits); none: they may wait without a bound. Not used for a
    /// local file of the embedded engine.
    std::shared_ptr<ServerWaits> serverWaits = nullptr;
    /// Seconds a request waits for the server's answer before its connection
    /// is cut; 0: no bound but the short one after a stop request.
    int answerTimeoutSeconds = 0;
};

} // namespace verda
