/*
 * Reads one fixed-asset register row by its record number through a prepared query bound to the
 * data-set transaction. The query is built once in the constructor from AssetQuerySql and reused
 * by each Read. Each Read sets the REC parameter, opens the query and copies the fetched columns
 * into a RegisterRow. A TransactionGuard wraps each read, so the transaction is ended on both the
 * normal path and the exception path.
 */
#include "statement/register_row_reader.h"

#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "depreciation/register_query.h"

namespace verda {

RegisterRowReader::RegisterRowReader(Transaction& transaction)
    : transaction_(transaction), query_(transaction, AssetQuerySql()) {}

std::optional<RegisterRow> RegisterRowReader::Read(std::int32_t rec) {
    // The guard is created with EndOnUnwind::Commit, so an exception out of open or fetch ends the
    // transaction with a commit rather than a rollback, the same as the explicit commit on the
    // normal path.
    TransactionGuard guard(transaction_, TransactionGuard::EndOnUnwind::Commit);
    // Only the parameter is rebound per call; the SQL is not prepared again for each asset.
    query_.setInt("REC", rec);
    query_.open();
    // Stays empty when no row matches REC, which the caller sees as nothing.
    std::optional<RegisterRow> result;
    // REC is the key: at most one row; the last one wins as the loop would.
    while (query_.fetch()) {
        RegisterRow row;
        row.REC = query_.getInt("REC");
        row.GSHOUHOU = query_.getInt("GSHOUHOU");
        row.SYUTODATE = query_.getDate("SYUTODATE");
        row.SYUTOKIN = query_.getMoney("SYUTOKIN");
        row.KISYUMISYOUKIN = query_.getMoney("KISYUMISYOUKIN");
        row.KISOKIN = query_.getMoney("KISOKIN");
        row.ISINPKISOKIN = query_.getInt("ISINPKISOKIN");
        row.TAIYOUYY = query_.getInt("TAIYOUYY");
        row.SYOURITU = query_.getMoney("SYOURITU");
        row.ISINPSYOURITU = query_.getInt("ISINPSYOURITU");
        row.JYOBAI = query_.getInt("JYOBAI");
        row.GENSYODATE = query_.getDate("GENSYODATE");
        row.SYOUKIKANSTR = query_.getInt("SYOUKIKANSTR");
        row.SYOUKIKANEND = query_.getInt("SYOUKIKANEND");
        row.FUTUSYOUKIN = query_.getMoney("FUTUSYOUKIN");
        row.ISINPFUTUSYOUKIN = query_.getInt("ISINPFUTUSYOUKIN");
        row.WARISYOUKIN = query_.getMoney("WARISYOUKIN");
        row.SYOUKINKEI = query_.getMoney("SYOUKINKEI");
        row.MATUMISYOUKIN = query_.getMoney("MATUMISYOUKIN");
        row.ZANKAHOSYOUGAKU = query_.getMoney("ZANKAHOSYOUGAKU");
        row.JIGYOUWARIAI = query_.getMoney("JIGYOUWARIAI");
        row.KAITEISYUTOKUKAGAKU = query_.getMoney("KAITEISYUTOKUKAGAKU");
        row.KAITEISYUTOKUKAGAKU_INPUT = query_.getMoney("KAITEISYUTOKUKAGAKU_INPUT");
        row.ISINPKAITEISYUTOKUKAGAKU = query_.getInt("ISINPKAITEISYUTOKUKAGAKU");
        row.TEIRITU250 = query_.getInt("TEIRITU250");
        row.TEIRITU200 = query_.getInt("TEIRITU200");
        row.TAIYONENSU200 = query_.getInt("TAIYONENSU200");
        row.SYUTOKUKAGAKUCHOSEI = query_.getMoney("SYUTOKUKAGAKUCHOSEI");
        // Each column maps by name onto the RegisterRow field of the same name: money columns
        // through getMoney, dates through getDate, flags and counts through getInt.
        result = row;
    }
    guard.commit();
    return result;
}

} // namespace verda
