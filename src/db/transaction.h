#pragma once

#include <memory>
#include <string_view>

namespace verda {

class Attachment;

namespace db_detail {
struct ConnectionState;
struct TransactionState;
} // namespace db_detail

/// The transaction parameter sets the accounting system's connections use.
enum class TransactionKind {
    /// "read_committed", "rec_version", "nowait": the default transaction of
    /// every connection; sees committed changes of others, never waits for locks.
    ReadCommitted,
    /// "concurrency", "nowait": a stable snapshot, never waits for locks.
    Concurrency,
    /// "write", "consistency": table-level protection (waits for locks).
    Consistency,
};

/// A transaction object bound to one Attachment, started and ended many times
/// (like a transaction component of a data module). Not active after
/// construction; no automatic commit. Destroying it, or detaching its
/// connection, rolls back an active transaction. Move-only.
class Transaction {
public:
    Transaction(const Attachment& attachment, TransactionKind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;

    TransactionKind kind() const { return kind_; }
    bool active() const;

    /// Starts the transaction. Throws DbError when the connection is not
    /// attached or the transaction is already active.
    void start();
    /// Commits; throws DbError when not active or when the commit fails (the
    /// transaction then stays active, so that the caller can roll back).
    void commit();
    /// Rolls back; does nothing when not active. Throws DbError on failure.
    void rollback();
    /// Rolls back, swallowing failures (for clean-up paths).
    void rollbackQuietly() noexcept;

    /// Runs one SQL statement without parameters or result (DDL, scripts).
    /// The text is UTF-8. The transaction must be active.
    void executeImmediate(std::string_view sql);

    const std::shared_ptr<db_detail::ConnectionState>& connection() const { return connection_; }
    const std::shared_ptr<db_detail::TransactionState>& state() const { return state_; }

private:
    void unregister() noexcept;

    std::shared_ptr<db_detail::ConnectionState> connection_;
    std::shared_ptr<db_detail::TransactionState> state_;
    TransactionKind kind_;
};

} // namespace verda
