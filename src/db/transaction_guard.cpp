/*
 * Scopes a Transaction to one operation: the guard starts it only when it is inactive and, through
 * owns_, ends only what it started. Its destructor commits or rolls back according to onUnwind_.
 */
#include "db/transaction_guard.h"

#include "db/transaction.h"

namespace verda {

TransactionGuard::TransactionGuard(Transaction& transaction, EndOnUnwind onUnwind)
    : transaction_(transaction), onUnwind_(onUnwind) {
    if (transaction_.active()) {
        return;
    }
    transaction_.start();
    owns_ = true;
}

TransactionGuard::~TransactionGuard() {
    if (!owns_ || !transaction_.active()) {
        return;
    }
    if (onUnwind_ == EndOnUnwind::Commit) {
        try {
            transaction_.commit();
            return;
        } catch (...) {
            // A commit that fails leaves the transaction open; end it anyway.
        }
    }
    // Also reached when a Commit-mode commit throws.
    transaction_.rollbackQuietly();
}

void TransactionGuard::commit() {
    if (owns_ && transaction_.active()) {
        transaction_.commit();
    }
}

void TransactionGuard::rollback() {
    if (owns_ && transaction_.active()) {
        transaction_.rollback();
    }
}

} // namespace verda
