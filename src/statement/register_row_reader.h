#pragma once

#include "db/statement.h"
#include "depreciation/register_row.h"

#include <cstdint>
#include <optional>

namespace verda {

class Transaction;

/// The per-asset read of the register on the data-set connection, prepared
/// once for a whole statement build: feeds the depreciation calculator.
class RegisterRowReader {
public:
    explicit RegisterRowReader(Transaction& transaction);

    /// The register row `rec`; nothing when there is none. Starts the
    /// transaction when it is not active and then commits it, also when the
    /// read fails. Database errors propagate.
    std::optional<RegisterRow> Read(std::int32_t rec);

private:
    Transaction& transaction_;
    Statement query_;
};

} // namespace verda
