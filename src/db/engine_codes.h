#pragma once

#include <cstdint>

namespace verda {

/// Engine status codes (the first code of a status vector, DbError::statusCode())
/// that the program acts on. The explanations shown with every code are in
/// data/db_error_explanation.cpp.
namespace engine_code {

/// Wrong parameters for attaching to or creating a database.
inline constexpr std::int64_t kBadConnectParameters = 335544325;
/// An internal consistency check failed in the engine.
inline constexpr std::int64_t kInternalConsistencyCheck = 335544333;
/// The file is no database (its header page is unreadable as one).
inline constexpr std::int64_t kNotADatabase = 335544323;
/// The engine found the database file corrupt.
inline constexpr std::int64_t kDatabaseCorrupt = 335544335;
inline constexpr std::int64_t kDatabaseCorrupted = 335544404;
/// A database page failed its checks: checksum, page type.
inline constexpr std::int64_t kBadPage = 335544405;
inline constexpr std::int64_t kBadChecksum = 335544649;
inline constexpr std::int64_t kWrongPageType = 335544650;
/// The database may be opened for reading only (the file is not writable
/// for the engine's process).
inline constexpr std::int64_t kNoReadWriteAccess = 335544352;
/// The server took the connection but did not complete it (also when it
/// gave no answer within the connect wait).
inline constexpr std::int64_t kConnectionRejected = 335544421;
/// File input/output error: a missing, locked or unreachable database file.
inline constexpr std::int64_t kIoError = 335544344;
/// The network connection to the database server was lost (also the
/// first code when a server cannot be reached at all).
inline constexpr std::int64_t kNetworkConnectionLost = 335544721;
/// A read from or a write to the server's connection failed.
inline constexpr std::int64_t kNetworkReadError = 335544726;
inline constexpr std::int64_t kNetworkWriteError = 335544727;
/// The connection to the database was lost.
inline constexpr std::int64_t kConnectionLost = 335544648;
inline constexpr std::int64_t kDatabaseConnectionLost = 335544741;
/// The server's configuration (DatabaseAccess) does not let a database be
/// opened at that location.
inline constexpr std::int64_t kDatabaseAccessDenied = 335544831;
/// The server could not read the database name; with a folder named in
/// Japanese, the server does not run under a UTF-8 character type.
inline constexpr std::int64_t kBadConnectionString = 335544972;
/// The database was shut down: as the first code of an attach, the
/// database refuses connections (gfix -shut); later, the attachment ended.
inline constexpr std::int64_t kDatabaseShutdown = 335544528;
/// The server ended the attachment (the database was shut down under it).
inline constexpr std::int64_t kAttachmentShutdown = 335544856;

/// True for the codes with which the engine says that a database file is
/// damaged: its own corruption codes and a file that is no database any
/// more. A database that is shut down, locked, not readable or out of reach
/// is no damaged one.
constexpr bool IsDamageCode(std::int64_t code) {
    return code == kNotADatabase || code == kInternalConsistencyCheck || code == kDatabaseCorrupt ||
           code == kDatabaseCorrupted || code == kBadPage || code == kBadChecksum ||
           code == kWrongPageType;
}

/// True for the codes that say the connection to the database server is
/// gone: the server stopped, the network cut, the database shut down.
constexpr bool IsConnectionLostCode(std::int64_t code) {
    return code == kNetworkConnectionLost || code == kNetworkReadError ||
           code == kNetworkWriteError || code == kConnectionLost ||
           code == kDatabaseConnectionLost || code == kDatabaseShutdown ||
           code == kAttachmentShutdown;
}

} // namespace engine_code

} // namespace verda
