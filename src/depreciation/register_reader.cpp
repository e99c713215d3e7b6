#include "depreciation/register_reader.h"

#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "depreciation/register_query.h"

namespace verda {
namespace {

RegisterRow ReadRow(const Statement& st) {
    RegisterRow row;
    row.REC = st.getInt("REC");
    row.GSHOUHOU = st.getInt("GSHOUHOU");
    row.SYUTODATE = st.getDate("SYUTODATE");
    row.SYUTOKIN = st.getMoney("SYUTOKIN");
    row.KISYUMISYOUKIN = st.getMoney("KISYUMISYOUKIN");
    row.KISOKIN = st.getMoney("KISOKIN");
    row.ISINPKISOKIN = st.getInt("ISINPKISOKIN");
    row.TAIYOUYY = st.getInt("TAIYOUYY");
    row.SYOURITU = st.getMoney("SYOURITU");
    row.ISINPSYOURITU = st.getInt("ISINPSYOURITU");
    row.JYOBAI = st.getInt("JYOBAI");
    // The disposal date means nothing for an asset in use, whatever it holds.
    if (row.JYOBAI != 0) {
        row.GENSYODATE = st.getDate("GENSYODATE");
    }
    row.SYOUKIKANSTR = st.getInt("SYOUKIKANSTR");
    row.SYOUKIKANEND = st.getInt("SYOUKIKANEND");
    row.FUTUSYOUKIN = st.getMoney("FUTUSYOUKIN");
    row.ISINPFUTUSYOUKIN = st.getInt("ISINPFUTUSYOUKIN");
    row.WARISYOUKIN = st.getMoney("WARISYOUKIN");
    row.SYOUKINKEI = st.getMoney("SYOUKINKEI");
    row.MATUMISYOUKIN = st.getMoney("MATUMISYOUKIN");
    row.ZANKAHOSYOUGAKU = st.getMoney("ZANKAHOSYOUGAKU");
    row.JIGYOUWARIAI = st.getMoney("JIGYOUWARIAI");
    row.KAITEISYUTOKUKAGAKU = st.getMoney("KAITEISYUTOKUKAGAKU");
    row.KAITEISYUTOKUKAGAKU_INPUT = st.getMoney("KAITEISYUTOKUKAGAKU_INPUT");
    row.ISINPKAITEISYUTOKUKAGAKU = st.getInt("ISINPKAITEISYUTOKUKAGAKU");
    row.TEIRITU250 = st.getInt("TEIRITU250");
    row.TEIRITU200 = st.getInt("TEIRITU200");
    row.TAIYONENSU200 = st.getInt("TAIYONENSU200");
    row.SYUTOKUKAGAKUCHOSEI = st.getMoney("SYUTOKUKAGAKUCHOSEI");
    return row;
}

} // namespace

RegisterReader::RegisterReader(Transaction& transaction)
    : transaction_(&transaction), statement_(transaction, AssetQuerySql()) {}

void RegisterReader::setTransaction(Transaction& transaction) {
    statement_.setTransaction(transaction);
    transaction_ = &transaction;
}

std::optional<RegisterRow> RegisterReader::read(std::int32_t rec) {
    // A read never leaves changes behind, so even a failed one commits.
    TransactionGuard guard(*transaction_, TransactionGuard::EndOnUnwind::Commit);
    struct CursorCloser {
        Statement& statement;
        ~CursorCloser() { statement.close(); }
    } closer{statement_};

    statement_.setInt("REC", rec);
    statement_.open();
    std::optional<RegisterRow> row;
    while (statement_.fetch()) {
        row = ReadRow(statement_);
    }
    statement_.close();
    guard.commit();
    return row;
}

} // namespace verda
