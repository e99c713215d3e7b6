#pragma once

namespace verda {

class Transaction;

/// The rule of every database operation: start the transaction only when none
/// is active, and end it only when this operation started it.
///
///     TransactionGuard guard(tr);          // starts tr unless already active
///     ... read or write ...
///     guard.commit();                      // commits only if guard started it
///
/// Leaving the scope without commit() (an exception) rolls back a transaction
/// the guard started; pass EndOnUnwind::Commit for reading operations whose
/// failures commit. A transaction that was already active is never touched.
class TransactionGuard {
public:
    enum class EndOnUnwind { Rollback, Commit };

    explicit TransactionGuard(Transaction& transaction,
                              EndOnUnwind onUnwind = EndOnUnwind::Rollback);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    /// True when this guard started the transaction.
    bool owns() const { return owns_; }
    /// Commits when this guard started the transaction and it is still active.
    void commit();
    /// Rolls back when this guard started the transaction and it is still active.
    void rollback();

private:
    Transaction& transaction_;
    EndOnUnwind onUnwind_;
    bool owns_ = false;
};

} // namespace verda
