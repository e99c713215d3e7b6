/*
 * Opens, creates and closes database connections for Attachment, keeping all connection data in a
 * ConnectionState shared with the transactions and statements made on it. attach and create build
 * the same parameter block through MakeDpb and connect through Connect. They then record the
 * server watch, the dialect and a new generation. detach rolls back every registered transaction
 * before it detaches the handle, and it never throws. tableExists and columnExists query the
 * system tables in their own short read-committed transaction.
 */
#include "db/attachment.h"

#include "common/ascii_case.h"
#include "db/connection_state_p.h"
#include "db/db_error.h"
#include "db/fb_api_p.h"
#include "db/server_waits_p.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <ibase.h>

namespace verda {

using db_detail::CallFb;
using db_detail::FbRef;

namespace {

FbRef<Firebird::IXpbBuilder> MakeDpb(Firebird::ThrowStatusWrapper* status,
                                     const ConnectParams& params) {
    // Password goes only together with a user name; the charset is sent only when set; the dialect
    // is always sent; the timeout only when positive.
    FbRef<Firebird::IXpbBuilder> dpb(
        db_detail::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0));
    // The database name and the texts of this block are UTF-8, as every path
    // of the program: without the mark the client library would take them
    // for texts in the encoding of the character type.
    dpb->insertTag(status, isc_dpb_utf8_filename);
    if (!params.user.empty()) {
        dpb->insertString(status, isc_dpb_user_name, params.user.c_str());
        dpb->insertString(status, isc_dpb_password, params.password.c_str());
    }
    if (!params.charset.empty()) {
        dpb->insertString(status, isc_dpb_lc_ctype, params.charset.c_str());
    }
    dpb->insertInt(status, isc_dpb_sql_dialect, params.dialect);
    if (params.connectTimeoutSeconds > 0) {
        dpb->insertInt(status, isc_dpb_connect_timeout, params.connectTimeoutSeconds);
    }
    return dpb;
}

/// Attaches or creates through attachOrCreate. A database shut down
/// (gfix -shut) refuses the attach with the code that otherwise says an
/// attachment was ended: here no connection was lost, the database is
/// closed to connections.
Firebird::IAttachment* Connect(
    const std::function<Firebird::IAttachment*(Firebird::ThrowStatusWrapper*)>& attachOrCreate) {
    // Other errors pass through unchanged. The shutdown code is rebuilt with
    // ConnectionFault::None, keeping its codes and text, so callers do not treat it as a lost
    // connection.
    try {
        return CallFb(attachOrCreate);
    } catch (const DbError& e) {
        if (e.statusCode() != engine_code::kDatabaseShutdown) {
            throw;
        }
        throw DbError(e.statusCode(), e.sqlCode(), e.what(), ConnectionFault::None);
    }
}

/// What the connection keeps for the watch of its requests on a server.
void SetWatch(db_detail::ConnectionState& state, const ConnectParams& params) {
    state.server = db_detail::ServerOfDatabaseName(state.databaseName);
    // A name without a server part (a local file) gets no ServerWaits, so its requests are not
    // watched.
    state.waits = state.server.empty() ? nullptr : params.serverWaits;
    state.answerTimeoutSeconds = params.answerTimeoutSeconds;
}

} // namespace

Attachment::Attachment() : state_(std::make_shared<db_detail::ConnectionState>()) {}

Attachment::~Attachment() {
    detach();
}

// The moved-from object keeps a null state_. attach and create make a new one, and detach and
// connected accept null.
Attachment::Attachment(Attachment&& other) noexcept : state_(std::move(other.state_)) {}

Attachment& Attachment::operator=(Attachment&& other) noexcept {
    if (this != &other) {
        // The connection held here is detached, rolling back its transactions, before the other
        // object's state replaces it.
        detach();
        state_ = std::move(other.state_);
    }
    return *this;
}

void Attachment::attach(const std::string& databaseName, const ConnectParams& params) {
    if (!state_) {
        state_ = std::make_shared<db_detail::ConnectionState>();
    }
    // Any previous connection is closed first, so its transactions are rolled back before the new
    // handle is stored.
    detach();
    state_->databaseName = databaseName;
    state_->handle = Connect([&](Firebird::ThrowStatusWrapper* status) {
        FbRef<Firebird::IXpbBuilder> dpb = MakeDpb(status, params);
        FbRef<Firebird::IProvider> provider(db_detail::Master()->getDispatcher());
        return provider->attachDatabase(status, databaseName.c_str(), dpb->getBufferLength(status),
                                        dpb->getBuffer(status));
    });
    SetWatch(*state_, params);
    state_->dialect = params.dialect;
    // generation rises only after a successful connect. Statements prepared under the previous
    // value can then tell that their connection is gone.
    ++state_->generation;
}

void Attachment::create(const std::string& databaseName, const ConnectParams& params,
                        int pageSize) {
    if (!state_) {
        state_ = std::make_shared<db_detail::ConnectionState>();
    }
    detach();
    state_->databaseName = databaseName;
    state_->handle = Connect([&](Firebird::ThrowStatusWrapper* status) {
        FbRef<Firebird::IXpbBuilder> dpb = MakeDpb(status, params);
        // create adds the default character set and the page size to the common parameter block.
        dpb->insertString(status, isc_dpb_set_db_charset, "SJIS_0208");
        dpb->insertInt(status, isc_dpb_page_size, pageSize);
        FbRef<Firebird::IProvider> provider(db_detail::Master()->getDispatcher());
        return provider->createDatabase(status, databaseName.c_str(), dpb->getBufferLength(status),
                                        dpb->getBuffer(status));
    });
    SetWatch(*state_, params);
    state_->dialect = params.dialect;
    ++state_->generation;
}

void Attachment::detach() noexcept {
    if (!state_ || state_->handle == nullptr) {
        return;
    }
    // The rollbacks and the detach wait on the server too.
    const db_detail::WatchedRequest request(*state_);
    Firebird::CheckStatusWrapper status(db_detail::Master()->getStatus());
    for (db_detail::TransactionState* tr : state_->transactions) {
        if (tr->handle == nullptr) {
            continue;
        }
        // A failed rollback still gives up the handle by releasing it, and init clears the status
        // for the next call. The handle is set to null either way, so the Transaction object sees
        // itself as ended.
        tr->handle->rollback(&status);
        if (status.getState() & Firebird::IStatus::STATE_ERRORS) {
            tr->handle->release();
        }
        status.init();
        tr->handle = nullptr;
    }
    // As with the transactions, a failed detach releases the handle instead.
    state_->handle->detach(&status);
    if (status.getState() & Firebird::IStatus::STATE_ERRORS) {
        state_->handle->release();
    }
    status.dispose();
    state_->handle = nullptr;
}

bool Attachment::connected() const {
    return state_ && state_->handle != nullptr;
}

const std::string& Attachment::databaseName() const {
    // The static empty string lets a moved-from object return a reference.
    static const std::string empty;
    return state_ ? state_->databaseName : empty;
}

bool Attachment::tableExists(std::string_view table) const {
    // Each check uses its own transaction; the guard commits it even when the query throws.
    Transaction tr(*this, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
    Statement st(tr, "SELECT 1 AS FOUND FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:NAME");
    // Names are upper-cased, so a name created quoted in mixed case is not found.
    st.setText("NAME", AsciiUpper(table));
    st.open();
    bool found = st.fetch();
    st.close();
    guard.commit();
    return found;
}

bool Attachment::columnExists(std::string_view table, std::string_view column) const {
    Transaction tr(*this, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
    Statement st(tr, "SELECT 1 AS FOUND FROM RDB$RELATION_FIELDS "
                     "WHERE RDB$RELATION_NAME=:TABLENAME AND RDB$FIELD_NAME=:FIELDNAME");
    st.setText("TABLENAME", AsciiUpper(table));
    st.setText("FIELDNAME", AsciiUpper(column));
    st.open();
    bool found = st.fetch();
    st.close();
    guard.commit();
    return found;
}

} // namespace verda
