#pragma once

#include "db/connect_params.h"

#include <memory>
#include <string>
#include <string_view>

namespace verda {

namespace db_detail {
struct ConnectionState;
}

/// One database connection. The object lives independently of the connection:
/// it can be attached, detached and attached again (to another database too),
/// and the Transaction and Statement objects made on it stay bound to it.
///
/// Move-only. Destroying or detaching it rolls back every transaction still
/// active on it; statements prepared on it become unusable (using them throws
/// DbError) and must be prepared again after the next attach.
class Attachment {
public:
    Attachment();
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    Attachment(Attachment&&) noexcept;
    Attachment& operator=(Attachment&&) noexcept;

    /// Attaches `databaseName`: a local path (embedded engine) or "host:path"
    /// (database server), in UTF-8 like every path of the program, whatever
    /// the connection's character set: the request marks it so, and sends
    /// user name, password, lc_ctype and the SQL dialect of `params`. The
    /// client library turns the name into the encoding of the process's
    /// character type, and a server into that of its own: both must be UTF-8
    /// for a name outside ASCII (UseUtf8CharacterType in platform). Detaches
    /// first when attached. Throws DbError (e.g. status 335544344 when the
    /// file is missing).
    void attach(const std::string& databaseName, const ConnectParams& params);

    /// Creates a new database file and leaves this object attached to it. The
    /// database gets the default character set SJIS_0208, dialect
    /// `params.dialect` and the given page size in bytes. Throws DbError when
    /// the file exists.
    void create(const std::string& databaseName, const ConnectParams& params, int pageSize = 16384);

    /// Rolls back the active transactions on this connection and detaches.
    /// Does nothing when not attached. Never throws.
    void detach() noexcept;

    bool connected() const;
    /// The name given to the last attach or create.
    const std::string& databaseName() const;

    /// Whether a table or view of this name exists (RDB$RELATIONS). Names are
    /// compared as the engine stores unquoted names: upper case.
    bool tableExists(std::string_view table) const;
    /// Whether `table` has a column `column` (RDB$RELATION_FIELDS); used to
    /// read columns that older databases lack.
    bool columnExists(std::string_view table, std::string_view column) const;

    /// Shared state for Transaction and Statement.
    const std::shared_ptr<db_detail::ConnectionState>& state() const { return state_; }

private:
    std::shared_ptr<db_detail::ConnectionState> state_;
};

} // namespace verda
