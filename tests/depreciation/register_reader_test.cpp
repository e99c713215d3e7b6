#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "depreciation/asset_depreciation_calculator.h"
#include "depreciation/register_reader.h"
#include "register_database.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace verda {
namespace {

using test::Int;
using test::RegisterDatabase;
using test::Yen;

// Every column the calculation reads, as NULL.
TEST(RegisterReaderTest, NullColumnsReadAsZero) {
    RegisterDatabase db;
    const std::monostate null;
    db.insert(7, {{"GSHOUHOU", null},
                  {"SYUTODATE", null},
                  {"SYUTOKIN", null},
                  {"KISYUMISYOUKIN", null},
                  {"KISOKIN", null},
                  {"ISINPKISOKIN", null},
                  {"TAIYOUYY", null},
                  {"SYOURITU", null},
                  {"ISINPSYOURITU", null},
                  {"JYOBAI", null},
                  {"GENSYODATE", null},
                  {"SYOUKIKANSTR", null},
                  {"SYOUKIKANEND", null},
                  {"FUTUSYOUKIN", null},
                  {"ISINPFUTUSYOUKIN", null},
                  {"WARISYOUKIN", null},
                  {"SYOUKINKEI", null},
                  {"MATUMISYOUKIN", null},
                  {"ZANKAHOSYOUGAKU", null},
                  {"JIGYOUWARIAI_NEW", null},
                  {"KAITEISYUTOKUKAGAKU", null},
                  {"KAITEISYUTOKUKAGAKU_INPUT", null},
                  {"ISINPKAITEISYUTOKUKAGAKU", null},
                  {"TEIRITU250", null},
                  {"TEIRITU200", null},
                  {"TAIYONENSU200", null},
                  {"SYUTOKUKAGAKUCHOSEI", null}});
    RegisterReader reader(db.transaction());
    const std::optional<RegisterRow> row = reader.read(7);
    ASSERT_TRUE(row.has_value());
    const RegisterRow zero;
    EXPECT_EQ(row->REC, 7);
    EXPECT_EQ(row->GSHOUHOU, zero.GSHOUHOU);
    EXPECT_EQ(row->SYUTODATE, Date{});
    EXPECT_EQ(row->SYUTOKIN, Money{});
    EXPECT_EQ(row->KISYUMISYOUKIN, Money{});
    EXPECT_EQ(row->KISOKIN, Money{});
    EXPECT_EQ(row->ISINPKISOKIN, 0);
    EXPECT_EQ(row->TAIYOUYY, 0);
    EXPECT_EQ(row->SYOURITU, Money{});
    EXPECT_EQ(row->ISINPSYOURITU, 0);
    EXPECT_EQ(row->JYOBAI, 0);
    EXPECT_EQ(row->GENSYODATE, Date{});
    EXPECT_EQ(row->SYOUKIKANSTR, 0);
    EXPECT_EQ(row->SYOUKIKANEND, 0);
    EXPECT_EQ(row->FUTUSYOUKIN, Money{});
    EXPECT_EQ(row->ISINPFUTUSYOUKIN, 0);
    EXPECT_EQ(row->WARISYOUKIN, Money{});
    EXPECT_EQ(row->SYOUKINKEI, Money{});
    EXPECT_EQ(row->MATUMISYOUKIN, Money{});
    EXPECT_EQ(row->ZANKAHOSYOUGAKU, Money{});
    EXPECT_EQ(row->JIGYOUWARIAI, Money{});
    EXPECT_EQ(row->KAITEISYUTOKUKAGAKU, Money{});
    EXPECT_EQ(row->KAITEISYUTOKUKAGAKU_INPUT, Money{});
    EXPECT_EQ(row->ISINPKAITEISYUTOKUKAGAKU, 0);
    EXPECT_EQ(row->TEIRITU250, 0);
    EXPECT_EQ(row->TEIRITU200, 0);
    EXPECT_EQ(row->TAIYONENSU200, 0);
    EXPECT_EQ(row->SYUTOKUKAGAKUCHOSEI, Money{});
}

// Null flags are flags not set: a 200% asset whose hand-entry flags,
// switches and stored figures are all NULL is computed in full.
TEST(RegisterReaderTest, NullFlagsLeaveTheFiguresComputed) {
    RegisterDatabase db;
    const std::monostate null;
    db.insert(3, {{"GSHOUHOU", Int(2)},
                  {"SYUTODATE", Date::ymd(2016, 1, 1)},
                  {"SYUTOKIN", Yen(1000000)},
                  {"TAIYOUYY", Int(10)},
                  {"SYOUKIKANSTR", Int(1)},
                  {"SYOUKIKANEND", Int(12)},
                  {"ISINPKISOKIN", null},
                  {"ISINPSYOURITU", null},
                  {"ISINPFUTUSYOUKIN", null},
                  {"ISINPKAITEISYUTOKUKAGAKU", null},
                  {"TEIRITU250", null},
                  {"TEIRITU200", null},
                  {"KAITEISYUTOKUKAGAKU", null}});
    PeriodFacts period;
    period.periodStart = Date::ymd(2016, 1, 1);
    period.periodEnd = Date::ymd(2016, 12, 31);
    AssetDepreciationCalculator calc(db.transaction(), period);
    AssetCalculationResult out;
    calc.loadAsset(3, out);
    EXPECT_EQ(out.rateKind, RateGeneration::Rate200);
    EXPECT_EQ(out.rate, Money::fromUnits(2000));
    EXPECT_EQ(out.ordinaryDepreciation, Money::fromYen(200000));
    EXPECT_EQ(out.guaranteeAmount, Money::fromYen(65520));
}

// The engine's ids of the statements of this connection that hold the
// per-asset query. The pattern is split so that this query's own text does
// not match it. A statement prepared again gets a new id.
std::vector<std::int64_t> PreparedRegisterQueries(RegisterDatabase& db) {
    Transaction monitor(db.attachment(), TransactionKind::Concurrency);
    monitor.start();
    Statement list(monitor, "SELECT MON$STATEMENT_ID AS ID FROM MON$STATEMENTS "
                            "WHERE MON$ATTACHMENT_ID=CURRENT_CONNECTION "
                            "AND MON$SQL_TEXT CONTAINING 'FROM KS' || '_SISAN' "
                            "ORDER BY MON$STATEMENT_ID");
    std::vector<std::int64_t> ids;
    list.open();
    while (list.fetch()) {
        ids.push_back(list.getInt64("ID"));
    }
    monitor.commit();
    return ids;
}

// The per-asset query is prepared once per calculator, however many assets
// it reads: the engine holds one statement for it, the same one throughout.
TEST(RegisterReaderTest, OneCalculatorPreparesTheQueryOnce) {
    RegisterDatabase db;
    for (std::int32_t rec = 1; rec <= 20; ++rec) {
        db.insert(rec, {{"GSHOUHOU", Int(1 + rec % 6)},
                        {"SYUTODATE", Date::ymd(2015, 1, rec)},
                        {"SYUTOKIN", Yen(100000 * rec)},
                        {"TAIYOUYY", Int(5)},
                        {"SYOUKIKANSTR", Int(1)},
                        {"SYOUKIKANEND", Int(12)}});
    }
    PeriodFacts period;
    period.periodStart = Date::ymd(2016, 1, 1);
    period.periodEnd = Date::ymd(2016, 12, 31);
    ASSERT_TRUE(PreparedRegisterQueries(db).empty());

    AssetDepreciationCalculator first(db.transaction(), period);
    const std::vector<std::int64_t> prepared = PreparedRegisterQueries(db);
    ASSERT_EQ(prepared.size(), 1u);
    AssetCalculationResult out;
    for (std::int32_t rec = 1; rec <= 20; ++rec) {
        first.loadAsset(rec, out);
        ASSERT_EQ(out.acquisitionCost, Money::fromYen(100000 * rec));
    }
    EXPECT_EQ(PreparedRegisterQueries(db), prepared);

    // The list sees every calculator's statement.
    {
        AssetDepreciationCalculator second(db.transaction(), period);
        second.loadAsset(1, out);
        EXPECT_EQ(PreparedRegisterQueries(db).size(), 2u);
    }
    EXPECT_EQ(PreparedRegisterQueries(db), prepared);
}

// A read that fails still ends the transaction it started (with a commit),
// and the error reaches the caller; a transaction that was active before
// stays active.
TEST(RegisterReaderTest, FailedReadEndsOnlyTheTransactionItStarted) {
    RegisterDatabase db;
    // A life too large for the 32-bit field cannot be read.
    db.execute({"ALTER TABLE KS_SISAN ALTER COLUMN TAIYOUYY TYPE BIGINT"});
    db.insert(1, {{"GSHOUHOU", Int(1)}, {"TAIYOUYY", Int(std::int64_t{1} << 40)}});
    db.insert(2, {{"GSHOUHOU", Int(1)}, {"TAIYOUYY", Int(10)}});
    RegisterReader reader(db.transaction());

    EXPECT_THROW(reader.read(1), DbError);
    EXPECT_FALSE(db.transaction().active());
    EXPECT_EQ(reader.read(2)->TAIYOUYY, 10);

    db.transaction().start();
    EXPECT_THROW(reader.read(1), DbError);
    EXPECT_TRUE(db.transaction().active());
    EXPECT_EQ(reader.read(2)->TAIYOUYY, 10);
    db.transaction().commit();
}

// A transaction of another connection is refused.
TEST(RegisterReaderTest, TransactionOfAnotherConnectionIsRefused) {
    RegisterDatabase db;
    RegisterDatabase other;
    RegisterReader reader(db.transaction());
    EXPECT_THROW(reader.setTransaction(other.transaction()), DbError);
    EXPECT_EQ(&reader.transaction(), &db.transaction());
}

} // namespace
} // namespace verda
