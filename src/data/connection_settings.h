#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// Connection kinds of the accounting system's databases.
enum ConnectionKind : std::uint8_t {
    kLocalConnection = 0,
    kServerConnection = 1,
    /// Terminal-server operation ("SBC").
    kTerminalServerConnection = 2,
};

/// How the accounting system's databases are reached. Filled from the local
/// settings file at start-up; the sign-on may later change kind, host and
/// system folder.
struct ConnectionSettings {
    std::uint8_t kind = kLocalConnection;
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
};

} // namespace verda
