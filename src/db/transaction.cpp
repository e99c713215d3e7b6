/*
 * Wraps a Firebird transaction handle that is started, ended and restarted on one connection. The
 * constructor registers the shared TransactionState pointer in the connection's transactions list,
 * and unregister removes it on destruction or move-assignment. Whether the transaction is active
 * depends only on a non-null handle. start must run before commit and executeImmediate, and
 * commit, rollback and rollbackQuietly clear the handle so that start can be called again.
 */
#include "db/transaction.h"

#include "db/attachment.h"
#include "db/connection_state_p.h"
#include "db/db_error.h"
#include "db/db_text_p.h"
#include "db/fb_api_p.h"
#include "db/server_waits_p.h"

#include <algorithm>
#include <ibase.h>

namespace verda {

using db_detail::CallFbOn;
using db_detail::FbRef;

Transaction::Transaction(const Attachment& attachment, TransactionKind kind)
    : connection_(attachment.state()), state_(std::make_shared<db_detail::TransactionState>()),
      kind_(kind) {
    if (!connection_) {
        throw DbError("transaction on a moved-from connection object");
    }
    // The raw pointer is registered, so the state object must outlive the entry; unregister
    // removes it before this object lets go of state_.
    connection_->transactions.push_back(state_.get());
}

Transaction::~Transaction() {
    rollbackQuietly();
    unregister();
}

// The moved-from object keeps null pointers, so its destructor neither rolls back nor unregisters,
// and the registered pointer stays valid because the state object itself is not moved.
Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::move(other.connection_)), state_(std::move(other.state_)),
      kind_(other.kind_) {}

Transaction& Transaction::operator=(Transaction&& other) noexcept {
    if (this != &other) {
        // The transaction currently held is ended and its registration removed before this object
        // takes over the other's state.
        rollbackQuietly();
        unregister();
        connection_ = std::move(other.connection_);
        state_ = std::move(other.state_);
        kind_ = other.kind_;
    }
    return *this;
}

void Transaction::unregister() noexcept {
    if (!connection_ || !state_) {
        return;
    }
    auto& list = connection_->transactions;
    list.erase(std::remove(list.begin(), list.end(), state_.get()), list.end());
}

bool Transaction::active() const {
    return state_ && state_->handle != nullptr;
}

void Transaction::start() {
    if (!connection_ || connection_->handle == nullptr) {
        throw DbError("transaction start on a connection that is not attached");
    }
    if (active()) {
        throw DbError("transaction is already active");
    }
    // The parameter buffer is built from kind_; Consistency leaves out nowait, so it waits for
    // locks.
    state_->handle = CallFbOn(*connection_, [&](Firebird::ThrowStatusWrapper* status) {
        FbRef<Firebird::IXpbBuilder> tpb(
            db_detail::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::TPB, nullptr, 0));
        switch (kind_) {
        case TransactionKind::ReadCommitted:
            tpb->insertTag(status, isc_tpb_read_committed);
            tpb->insertTag(status, isc_tpb_rec_version);
            tpb->insertTag(status, isc_tpb_nowait);
            break;
        case TransactionKind::Concurrency:
            tpb->insertTag(status, isc_tpb_concurrency);
            tpb->insertTag(status, isc_tpb_nowait);
            break;
        case TransactionKind::Consistency:
            tpb->insertTag(status, isc_tpb_write);
            tpb->insertTag(status, isc_tpb_consistency);
            break;
        }
        return connection_->handle->startTransaction(status, tpb->getBufferLength(status),
                                                     tpb->getBuffer(status));
    });
}

void Transaction::commit() {
    if (!active()) {
        throw DbError("commit without an active transaction");
    }
    CallFbOn(*connection_,
             [&](Firebird::ThrowStatusWrapper* status) { state_->handle->commit(status); });
    // Reached only when the commit call returns; if it throws, the handle stays set and the
    // transaction remains active.
    state_->handle = nullptr;
}

void Transaction::rollback() {
    if (!active()) {
        return;
    }
    CallFbOn(*connection_,
             [&](Firebird::ThrowStatusWrapper* status) { state_->handle->rollback(status); });
    state_->handle = nullptr;
}

void Transaction::rollbackQuietly() noexcept {
    if (!active()) {
        return;
    }
    // A separate status wrapper records failures instead of throwing, which keeps this method
    // noexcept.
    Firebird::CheckStatusWrapper status(db_detail::Master()->getStatus());
    {
        const db_detail::WatchedRequest request(*connection_);
        state_->handle->rollback(&status);
    }
    // When rollback reports an error, the handle is released here so it is not left held after the
    // field is cleared below.
    if (status.getState() & Firebird::IStatus::STATE_ERRORS) {
        state_->handle->release();
    }
    status.dispose();
    state_->handle = nullptr;
}

void Transaction::executeImmediate(std::string_view sql) {
    if (!active()) {
        throw DbError("statement outside an active transaction");
    }
    std::string text = db_detail::Utf8ToDbText(sql);
    CallFbOn(*connection_, [&](Firebird::ThrowStatusWrapper* status) {
        // The length is the byte count of the converted text, not of the UTF-8 input; no input or
        // output metadata or buffers are passed.
        connection_->handle->execute(status, state_->handle, static_cast<unsigned>(text.size()),
                                     text.c_str(), static_cast<unsigned>(connection_->dialect),
                                     nullptr, nullptr, nullptr, nullptr);
    });
}

} // namespace verda
