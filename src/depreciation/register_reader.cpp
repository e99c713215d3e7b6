/*
 * Reads fixed-asset register rows from the database into RegisterRow values. RegisterColumns looks
 * up column indexes by name once for a prepared statement and then copies each fetched row.
 * RegisterReader runs the per-asset query for one REC inside a transaction guard. RegisterListing
 * walks the whole-register query and adds the name and note texts and two counting flags.
 */
#include "depreciation/register_reader.h"

#include "db/db_error.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "depreciation/depreciation_error.h"
#include "depreciation/register_query.h"

namespace verda {

// Indexes are looked up once per statement, so read does no lookups by name for each row.
RegisterColumns::RegisterColumns(const Statement& st)
    : REC(st.columnIndex("REC")), GSHOUHOU(st.columnIndex("GSHOUHOU")),
      SYUTODATE(st.columnIndex("SYUTODATE")), SYUTOKIN(st.columnIndex("SYUTOKIN")),
      KISYUMISYOUKIN(st.columnIndex("KISYUMISYOUKIN")), KISOKIN(st.columnIndex("KISOKIN")),
      ISINPKISOKIN(st.columnIndex("ISINPKISOKIN")), TAIYOUYY(st.columnIndex("TAIYOUYY")),
      SYOURITU(st.columnIndex("SYOURITU")), ISINPSYOURITU(st.columnIndex("ISINPSYOURITU")),
      JYOBAI(st.columnIndex("JYOBAI")), GENSYODATE(st.columnIndex("GENSYODATE")),
      SYOUKIKANSTR(st.columnIndex("SYOUKIKANSTR")), SYOUKIKANEND(st.columnIndex("SYOUKIKANEND")),
      FUTUSYOUKIN(st.columnIndex("FUTUSYOUKIN")),
      ISINPFUTUSYOUKIN(st.columnIndex("ISINPFUTUSYOUKIN")),
      WARISYOUKIN(st.columnIndex("WARISYOUKIN")), SYOUKINKEI(st.columnIndex("SYOUKINKEI")),
      MATUMISYOUKIN(st.columnIndex("MATUMISYOUKIN")),
      ZANKAHOSYOUGAKU(st.columnIndex("ZANKAHOSYOUGAKU")),
      JIGYOUWARIAI(st.columnIndex("JIGYOUWARIAI")),
      KAITEISYUTOKUKAGAKU(st.columnIndex("KAITEISYUTOKUKAGAKU")),
      KAITEISYUTOKUKAGAKU_INPUT(st.columnIndex("KAITEISYUTOKUKAGAKU_INPUT")),
      ISINPKAITEISYUTOKUKAGAKU(st.columnIndex("ISINPKAITEISYUTOKUKAGAKU")),
      TEIRITU250(st.columnIndex("TEIRITU250")), TEIRITU200(st.columnIndex("TEIRITU200")),
      TAIYONENSU200(st.columnIndex("TAIYONENSU200")),
      SYUTOKUKAGAKUCHOSEI(st.columnIndex("SYUTOKUKAGAKUCHOSEI")) {}

// Copies each looked-up column into the RegisterRow field of the same name; a field that is not
// read keeps RegisterRow's default.
RegisterRow RegisterColumns::read(const Statement& st) const {
    RegisterRow row;
    row.REC = st.getInt(REC);
    row.GSHOUHOU = st.getInt(GSHOUHOU);
    row.SYUTODATE = st.getDate(SYUTODATE);
    row.SYUTOKIN = st.getMoney(SYUTOKIN);
    row.KISYUMISYOUKIN = st.getMoney(KISYUMISYOUKIN);
    row.KISOKIN = st.getMoney(KISOKIN);
    row.ISINPKISOKIN = st.getInt(ISINPKISOKIN);
    row.TAIYOUYY = st.getInt(TAIYOUYY);
    row.SYOURITU = st.getMoney(SYOURITU);
    row.ISINPSYOURITU = st.getInt(ISINPSYOURITU);
    row.JYOBAI = st.getInt(JYOBAI);
    // The disposal date means nothing for an asset in use, whatever it holds.
    if (row.JYOBAI != 0) {
        row.GENSYODATE = st.getDate(GENSYODATE);
    }
    row.SYOUKIKANSTR = st.getInt(SYOUKIKANSTR);
    row.SYOUKIKANEND = st.getInt(SYOUKIKANEND);
    row.FUTUSYOUKIN = st.getMoney(FUTUSYOUKIN);
    row.ISINPFUTUSYOUKIN = st.getInt(ISINPFUTUSYOUKIN);
    row.WARISYOUKIN = st.getMoney(WARISYOUKIN);
    row.SYOUKINKEI = st.getMoney(SYOUKINKEI);
    row.MATUMISYOUKIN = st.getMoney(MATUMISYOUKIN);
    row.ZANKAHOSYOUGAKU = st.getMoney(ZANKAHOSYOUGAKU);
    row.JIGYOUWARIAI = st.getMoney(JIGYOUWARIAI);
    row.KAITEISYUTOKUKAGAKU = st.getMoney(KAITEISYUTOKUKAGAKU);
    row.KAITEISYUTOKUKAGAKU_INPUT = st.getMoney(KAITEISYUTOKUKAGAKU_INPUT);
    row.ISINPKAITEISYUTOKUKAGAKU = st.getInt(ISINPKAITEISYUTOKUKAGAKU);
    row.TEIRITU250 = st.getInt(TEIRITU250);
    row.TEIRITU200 = st.getInt(TEIRITU200);
    row.TAIYONENSU200 = st.getInt(TAIYONENSU200);
    row.SYUTOKUKAGAKUCHOSEI = st.getMoney(SYUTOKUKAGAKUCHOSEI);
    return row;
}

// Prepares the per-asset query once; columns_ takes its indexes from that prepared statement, and
// each read is guarded in transaction_.
RegisterReader::RegisterReader(Transaction& transaction)
    : transaction_(&transaction), statement_(transaction, AssetQuerySql()), columns_(statement_) {}

// The statement is rebound before transaction_ changes, so a rebind that throws leaves the reader
// on its old transaction.
void RegisterReader::setTransaction(Transaction& transaction) {
    statement_.setTransaction(transaction);
    transaction_ = &transaction;
}

// nullopt when REC matches no row.
std::optional<RegisterRow> RegisterReader::read(std::int32_t rec) {
    // A read never leaves changes behind, so even a failed one commits.
    TransactionGuard guard(*transaction_, TransactionGuard::EndOnUnwind::Commit);
    // Closes the cursor on every exit, also when open, fetch or the column copy throws.
    struct CursorCloser {
        Statement& statement;
        ~CursorCloser() { statement.close(); }
    } closer{statement_};

    statement_.setInt("REC", rec);
    statement_.open();
    std::optional<RegisterRow> row;
    // Fetches to the end, so if several rows matched, the last one is returned.
    while (statement_.fetch()) {
        row = columns_.read(statement_);
    }
    // Closed before the commit, so the cursor ends inside the transaction.
    statement_.close();
    guard.commit();
    return row;
}

namespace {

/// A text of the asset that goes into the intermediate file. A byte without
/// a code page 932 meaning cannot reach the file (a Shift_JIS reader could
/// not read it) and is not replaced behind the person's back: the export
/// stops and names the asset and the column, with the text as far as it
/// reads.
std::string NameText(const Statement& statement, int column, const char* label, std::int32_t rec) {
    try {
        return statement.getText(column);
    } catch (const DbError&) {
        // The message gives the record number and column label, shows the text as getTextLenient
        // renders it and asks for that column to be entered again; \r separates its lines.
        throw DepreciationError(
            "資産(レコード番号 " + std::to_string(rec) + ")の" + label +
            "に、文字として読めないバイトがあります。\r内容: " + statement.getTextLenient(column) +
            "\r固定資産台帳でこの資産の" + label + "を入力し直してください。");
    }
}

} // namespace

// Binds the period bounds that decide SMALL_IN_PERIOD and opens the cursor at once, so next can
// fetch right after construction.
RegisterListing::RegisterListing(Transaction& transaction, Date periodStart, Date periodEnd)
    : statement_(transaction, RegisterListingSql()), columns_(statement_),
      MEISYOU_(statement_.columnIndex("MEISYOU")), SURYO_(statement_.columnIndex("SURYO")),
      TEKIYO_(statement_.columnIndex("TEKIYO")),
      LISTED_ASSET_(statement_.columnIndex("LISTED_ASSET")),
      SMALL_IN_PERIOD_(statement_.columnIndex("SMALL_IN_PERIOD")) {
    statement_.setDate("KIKAN1", periodStart);
    statement_.setDate("KIKAN2", periodEnd);
    statement_.open();
}

// False once the cursor is exhausted, with out left untouched.
bool RegisterListing::next(RegisterListingRow& out) {
    if (!statement_.fetch()) {
        return false;
    }
    // The register columns are read first so that REC is at hand for the error NameText raises on
    // unreadable MEISYOU or TEKIYO.
    out.row = columns_.read(statement_);
    out.MEISYOU = NameText(statement_, MEISYOU_, "名称(MEISYOU)", out.row.REC);
    out.SURYO = statement_.getMoney(SURYO_);
    out.TEKIYO = NameText(statement_, TEKIYO_, "摘要(TEKIYO)", out.row.REC);
    // The IIF flags come back as 0 or 1 and become bools.
    out.listedAsset = statement_.getInt(LISTED_ASSET_) != 0;
    out.smallInPeriod = statement_.getInt(SMALL_IN_PERIOD_) != 0;
    return true;
}

} // namespace verda
