#pragma once

#include "db/statement.h"
#include "depreciation/register_row.h"

#include <cstdint>
#include <optional>

namespace verda {

class Transaction;

/// Reads single rows of the fixed-asset register (KS_SISAN) by record number.
///
/// The per-asset query (register_query.h) is prepared once, when the reader
/// is made, and executed again for every row read, so that a register of
/// thousands of assets costs one prepare. Columns are taken by name; a null
/// column reads as 0 and a null date as day 0. The register is never written.
class RegisterReader {
public:
    /// Prepares the per-asset query on the transaction's connection (which
    /// must be attached). The transaction is not started. Throws DbError.
    explicit RegisterReader(Transaction& transaction);

    /// Reads in another transaction of the same connection from now on.
    /// Throws DbError when it belongs to another connection.
    void setTransaction(Transaction& transaction);
    Transaction& transaction() const { return *transaction_; }

    /// The row whose REC is `rec`, or nullopt when there is none. Starts the
    /// transaction when it is not active and then commits it at the end,
    /// also when the read fails; an active transaction is left as it is.
    /// Throws DbError.
    std::optional<RegisterRow> read(std::int32_t rec);

private:
    Transaction* transaction_;
    Statement statement_;
};

} // namespace verda
