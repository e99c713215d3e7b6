#pragma once

#include <cstdint>

namespace verda {

class Transaction;

/// The data set's two switches of the declining-balance transition (group
/// "減価償却設定" of the data-set variables). They are kept for the
/// accounting system's sake; no computation consults them, since each asset
/// carries its own switches (TEIRITU250, TEIRITU200).
struct TransitionalSettings {
    /// "250%定率法で償却する経過措置"
    std::int32_t rate250 = 0;
    /// "200%定率法で償却する経過措置"
    std::int32_t rate200 = 0;
};

/// Reads both switches from ACCREG; a missing one is stored with its default
/// "0" (type "整数"), as every reader of data-set variables does. A text that
/// is not a number reads as 0. Starts the transaction when it is not active
/// and then commits it (rolls it back when the read or the insert fails); an
/// active transaction is left as it is. Throws DbError.
TransitionalSettings ReadTransitionalSettings(Transaction& transaction);

} // namespace verda
