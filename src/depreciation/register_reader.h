#pragma once

#include "db/statement.h"
#include "depreciation/register_row.h"

#include <cstdint>
#include <optional>
#include <string>

namespace verda {

class Transaction;

/// Positions of the register columns the calculation takes, resolved once
/// per statement so that every row is read by position.
struct RegisterColumns {
    /// Looks every column up by name. Throws DbError when one is missing.
    explicit RegisterColumns(const Statement& statement);

    /// The calculation's values of the statement's current row.
    RegisterRow read(const Statement& statement) const;

    int REC, GSHOUHOU, SYUTODATE, SYUTOKIN, KISYUMISYOUKIN, KISOKIN, ISINPKISOKIN, TAIYOUYY,
        SYOURITU, ISINPSYOURITU, JYOBAI, GENSYODATE, SYOUKIKANSTR, SYOUKIKANEND, FUTUSYOUKIN,
        ISINPFUTUSYOUKIN, WARISYOUKIN, SYOUKINKEI, MATUMISYOUKIN, ZANKAHOSYOUGAKU, JIGYOUWARIAI,
        KAITEISYUTOKUKAGAKU, KAITEISYUTOKUKAGAKU_INPUT, ISINPKAITEISYUTOKUKAGAKU, TEIRITU250,
        TEIRITU200, TAIYONENSU200, SYUTOKUKAGAKUCHOSEI;
};

/// Reads single rows of the fixed-asset register (KS_SISAN) by record number.
///
/// The per-asset query (register_query.h) is prepared once, when the reader
/// is made, and executed again for every row read. Columns are taken by
/// position; a null column reads as 0 and a null date as day 0. The register
/// is never written. A statement that reads the whole register uses
/// RegisterListing instead.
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
    RegisterColumns columns_;
};

/// One row of the register listing: the calculation's values, the texts a
/// schedule row takes from the register and the two counting flags.
struct RegisterListingRow {
    RegisterRow row;
    std::string MEISYOU;
    /// Quantity, money domain (four decimals).
    Money SURYO;
    std::string TEKIYO;
    /// GSHOUHOU<>5 (false also for a null method).
    bool listedAsset = false;
    /// A small asset (method 5) acquired within the period.
    bool smallInPeriod = false;
};

/// The whole fixed-asset register in one query (RegisterListingSql), in the
/// order of management number and record number, read row by row in an
/// active transaction. Columns are taken by position.
class RegisterListing {
public:
    /// Prepares the listing and opens it for the period from `periodStart`
    /// to `periodEnd`. The transaction must be active. Throws DbError.
    RegisterListing(Transaction& transaction, Date periodStart, Date periodEnd);

    /// Reads the next row into `out`; false at the end. Throws DbError.
    bool next(RegisterListingRow& out);

private:
    Statement statement_;
    RegisterColumns columns_;
    int MEISYOU_, SURYO_, TEKIYO_, LISTED_ASSET_, SMALL_IN_PERIOD_;
};

} // namespace verda
