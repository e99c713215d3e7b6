#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// Connection kinds of the accounting system's databases.
/// The values are the codes of the local settings file's CONNECT key.
enum class ConnectionKind : std::uint8_t {
    Local = 0,
    Server = 1,
    /// Terminal-server operation ("SBC").
    TerminalServer = 2,
};

/// The stored code of a kind.
constexpr std::int32_t ConnectionKindCode(ConnectionKind kind) {
    return static_cast<std::int32_t>(kind);
}

/// Seconds a connection attempt waits for the database server before it is
/// given up, unless the local settings name another wait.
inline constexpr std::int32_t kDefaultConnectTimeoutSeconds = 15;
/// The longest wait the local settings may ask for.
inline constexpr std::int32_t kMaxConnectTimeoutSeconds = 600;
/// Seconds a request on a connected database server waits for the server's
/// answer before the connection is given up, unless the local settings name
/// another wait; the longest they may ask for.
inline constexpr std::int32_t kDefaultReadTimeoutSeconds = 300;
inline constexpr std::int32_t kMaxReadTimeoutSeconds = 3600;

/// How the accounting system's databases are reached. Filled from the local
/// settings file at start-up; the sign-on may later change kind, host and
/// system folder.
struct ConnectionSettings {
    ConnectionKind kind = ConnectionKind::Local;
    /// Database server host name or address; empty in the local kind.
    std::string host;
    /// Folder of the system database.
    std::string systemFolder;
    /// Database user, upper case.
    std::string user;
    /// Database password, lower case.
    std::string password;
    /// "GOGLOBAL" of the local settings: terminal-server operation.
    bool goGlobal = false;
    /// "GROUP" of the local settings: group operation.
    bool group = false;
    /// The group (office) whose data list and operators are used.
    std::int32_t groupNumber = 10000;
    /// Seconds a connection attempt waits for the database server (a host
    /// that does not answer, a port that swallows the request) before it
    /// fails like an unreachable server.
    std::int32_t connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
    /// Seconds a request on a connected server (a statement, a commit, a
    /// service's output) waits for the server's answer before the connection
    /// is cut and reported as lost (a server that hangs or froze).
    std::int32_t readTimeoutSeconds = kDefaultReadTimeoutSeconds;
};

} // namespace verda
