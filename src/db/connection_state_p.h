#pragma once

#include <firebird/Interface.h>
#include <memory>
#include <string>
#include <vector>

namespace verda {
class ServerWaits;
}

namespace verda::db_detail {

struct TransactionState {
    Firebird::ITransaction* handle = nullptr;
};

// Shared by an Attachment and every Transaction and Statement made on it, so
// that those survive a move of the Attachment and notice its detach.
struct ConnectionState {
    Firebird::IAttachment* handle = nullptr;
    std::string databaseName;
    int dialect = 3;
    // Increases on every attach; a statement prepared under an older value
    // belongs to a connection that is gone.
    unsigned generation = 0;
    // Every Transaction object bound to this connection, so that a detach can
    // roll back those still active.
    std::vector<TransactionState*> transactions;
    // The watch of the requests on a database server (none for the embedded
    // engine), the server's part of the name and the wait for an answer.
    std::shared_ptr<ServerWaits> waits;
    std::string server;
    int answerTimeoutSeconds = 0;
};

} // namespace verda::db_detail
