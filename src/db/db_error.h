#pragma once

#include "db/engine_codes.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace verda {

/// What a failure says about the connection to a database server.
enum class ConnectionFault {
    /// The connection (if any) is as it was.
    None,
    /// The connection is gone: the server stopped, the network cut, the
    /// database shut down under the attachment.
    Lost,
    /// The program cut the connection: the server gave no answer within the
    /// wait of ServerWaits (a server that hangs or froze).
    NoAnswer,
};

/// A failure reported by the database client or engine.
///
/// `statusCode()` is the first status code of the engine's status vector (the
/// "GDS code", e.g. 335544344 for an I/O error such as a missing database
/// file, 335544721 for a lost network connection; the codes the program acts
/// on are named in db/engine_codes.h); 0 for failures found by
/// this layer itself (unknown parameter or column name, text that has no
/// Shift-JIS form, a call on a closed connection). `sqlCode()` is the SQL code
/// derived from the status vector (e.g. -902), 0 when there is none. `what()`
/// is the engine's message text in UTF-8, one line per status item.
class DbError : public std::runtime_error {
public:
    /// The connection fault follows from the status code
    /// (engine_code::IsConnectionLostCode).
    DbError(std::int64_t statusCode, int sqlCode, const std::string& message)
        : DbError(statusCode, sqlCode, message,
                  engine_code::IsConnectionLostCode(statusCode) ? ConnectionFault::Lost
                                                                : ConnectionFault::None) {}
    DbError(std::int64_t statusCode, int sqlCode, const std::string& message, ConnectionFault fault)
        : std::runtime_error(message), statusCode_(statusCode), sqlCode_(sqlCode), fault_(fault) {}
    /// A failure found by this layer (status code 0, SQL code 0).
    explicit DbError(const std::string& message) : DbError(0, 0, message) {}

    std::int64_t statusCode() const { return statusCode_; }
    int sqlCode() const { return sqlCode_; }
    /// The connection to the database server is gone (the server stopped,
    /// the network cut, the database shut down under the attachment: one of
    /// the codes of engine_code::IsConnectionLostCode anywhere in the status
    /// vector), or the program cut it because the server did not answer.
    bool connectionLost() const { return fault_ != ConnectionFault::None; }
    /// The program cut the connection because the server gave no answer in
    /// time (ServerWaits); connectionLost() is true as well.
    bool serverSilent() const { return fault_ == ConnectionFault::NoAnswer; }
    ConnectionFault connectionFault() const { return fault_; }

private:
    std::int64_t statusCode_ = 0;
    int sqlCode_ = 0;
    ConnectionFault fault_ = ConnectionFault::None;
};

} // namespace verda
