#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Firebird {
class IService;
}

namespace verda {

class ServerWaits;

/// How the services manager is reached; the numbers are the protocol codes
/// the accounting system's settings use.
enum class ServiceProtocol {
    /// "host:service_mgr" over the network.
    Network = 0,
    /// "service_mgr" on this machine (the embedded engine when no server runs).
    Local = 3,
};

struct ServiceTarget {
    ServiceProtocol protocol = ServiceProtocol::Local;
    /// Host name or address; used only with the network protocol.
    std::string host;
    /// Database user and password; an empty user sends neither.
    std::string user;
    std::string password;
    /// Seconds to wait for the services manager to answer the attach; 0
    /// leaves the client library's own wait.
    int connectTimeoutSeconds = 0;
    /// Watches the service's requests on a server (see ServerWaits), with
    /// the seconds each waits for an answer (0: only the short wait after a
    /// stop request); not used with the local protocol.
    std::shared_ptr<ServerWaits> serverWaits = nullptr;
    int answerTimeoutSeconds = 0;
};

/// Receives one line of a service's output (UTF-8 when it converts from
/// Shift-JIS, else the bytes as sent). Called between reads, so a window can
/// serve its events here.
using ServiceOutput = std::function<void(const std::string& line)>;

/// An attachment to the engine's services manager, for validation, backup and
/// restore of database files. The paths it is given are UTF-8 (see
/// Attachment::attach). Each action runs to its end, delivering the
/// service's output line by line; an engine failure throws DbError (also one
/// that the service reports at the end of its output). On a server, a
/// request that gets no answer within its wait has the service's link cut
/// (ServerWaits; the services interface has no cancel call, so its socket is
/// shut down). Move-only; detaches on destruction.
class DatabaseService {
public:
    /// Attaches the services manager. Throws DbError.
    explicit DatabaseService(const ServiceTarget& target);
    ~DatabaseService();
    DatabaseService(const DatabaseService&) = delete;
    DatabaseService& operator=(const DatabaseService&) = delete;
    DatabaseService(DatabaseService&& other) noexcept;
    DatabaseService& operator=(DatabaseService&& other) noexcept;

    /// Full validation ignoring checksums, without repair. A sound file gives
    /// no output lines (or only blank ones). The engine reports damage as a
    /// failure status ("Summary of validation errors" and the error counts);
    /// those lines are delivered as output, not thrown. Damage that stops the
    /// validation itself (an unreadable page header, a missing file) throws
    /// DbError.
    void validate(std::string_view databasePath, const ServiceOutput& onLine);
    /// Verbose backup ignoring limbo transactions, without garbage collection,
    /// in the non-transportable format.
    void backup(std::string_view databasePath, std::string_view backupPath,
                const ServiceOutput& onLine);
    /// Verbose restore replacing or creating `databasePath`, page size 16384,
    /// 4096 page buffers.
    void restore(std::string_view backupPath, std::string_view databasePath,
                 const ServiceOutput& onLine);

    void detach() noexcept;

private:
    void run(const std::string& spb, const ServiceOutput& onLine);

    Firebird::IService* service_ = nullptr;
    /// The watch of the requests on a server: the service's socket (-1: not
    /// watched), the server and the wait for an answer.
    std::shared_ptr<ServerWaits> waits_;
    int socket_ = -1;
    std::string server_;
    int answerTimeoutSeconds_ = 0;
};

} // namespace verda
