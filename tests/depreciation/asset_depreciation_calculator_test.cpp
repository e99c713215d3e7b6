/*
 * Tests the calculator that reads one register row per REC and fills an AssetCalculationResult
 * that the caller passes in. The first two tests get rows from a lambda reader; the rest read them
 * from a RegisterDatabase through a Transaction. Each load must first reset the record, so a
 * missing row or a failed read leaves initial values rather than the last asset's figures. Period
 * facts given later with setPeriodFacts apply to later loads. setTransaction moves later reads to
 * another transaction. Building the calculator reads the data set's two transitional switches, and
 * stores any that are missing.
 */
#include "db/statement.h"
#include "db/transaction.h"
#include "depreciation/asset_calculation.h"
#include "depreciation/asset_depreciation_calculator.h"
#include "register_database.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace verda {
namespace {

// A calendar-year period with every other PeriodFacts field at its default; with that default,
// 75,500.755 yen of expense comes out as 75,500, so the default expense rounding truncates.
PeriodFacts Year2015() {
    PeriodFacts period;
    period.periodStart = Date::ymd(2015, 1, 1);
    period.periodEnd = Date::ymd(2015, 12, 31);
    return period;
}

// Straight-line, life 10, 1,000,000 yen bought in the period: 100,000.
RegisterRow StraightLineAsset(std::int32_t rec) {
    // The business ratio is on a scale where 1,000,000 units is the whole, so 500,000 units is 50%
    // and the expense is 100,000 × 0.5 = 50,000.
    RegisterRow row;
    row.REC = rec;
    row.GSHOUHOU = 1;
    row.SYUTODATE = Date::ymd(2015, 1, 1);
    row.SYUTOKIN = Money::fromYen(1000000);
    row.TAIYOUYY = 10;
    row.SYOUKIKANSTR = 1;
    row.SYOUKIKANEND = 12;
    row.SYOUKINKEI = Money::fromYen(100000);
    row.JIGYOUWARIAI = Money::fromUnits(500000);
    return row;
}

// Every asset starts from a fresh record: a REC without a row, and one whose
// read fails, leave the caller's record initialised, whatever it held before.
TEST(AssetDepreciationCalculatorTest, EveryAssetStartsFromAFreshRecord) {
    // Only REC 1 has a row; REC 2 finds nothing and a negative REC makes the reader throw.
    const std::map<std::int32_t, RegisterRow> rows = {{1, StraightLineAsset(1)}};
    // The reader captures rows by reference, so rows must outlive calc; both are locals of this
    // test.
    AssetDepreciationCalculator calc(
        [&rows](std::int32_t rec) -> std::optional<RegisterRow> {
            if (rec < 0) {
                throw std::runtime_error("read failed");
            }
            const auto found = rows.find(rec);
            if (found == rows.end()) {
                return std::nullopt;
            }
            return found->second;
        },
        Year2015());

    // Expected figures are whole yen; throws marks the case whose read error must reach the
    // caller.
    struct Case {
        std::int32_t rec;
        bool throws;
        std::int64_t depreciation;
        std::int64_t expense;
    };
    // 100,000 at 50% is 50,000; the initial record has no figures.
    const Case cases[] = {
        {1, false, 100000, 50000}, {2, false, 0, 0}, {-1, true, 0, 0}, {1, false, 100000, 50000}};
    // One result object is reused across all four cases, so the order matters: REC 1 fills it, REC
    // 2 and REC -1 must clear it, and the last REC 1 shows that a normal load still works after a
    // reset.
    AssetCalculationResult out;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "REC " << c.rec);
        if (c.throws) {
            EXPECT_THROW(calc.loadAsset(c.rec, out), std::runtime_error);
        } else {
            calc.loadAsset(c.rec, out);
        }
        EXPECT_EQ(out.ordinaryDepreciation, Money::fromYen(c.depreciation));
        EXPECT_EQ(out.expenseAmount, Money::fromYen(c.expense));
        // A zero expected depreciation marks the no-row and failed-read cases; those check the
        // initial values: Rate200, a full business ratio, no method and zero cost.
        if (c.depreciation == 0) {
            EXPECT_EQ(out.rateKind, RateGeneration::Rate200);
            EXPECT_EQ(out.businessRatio, Money::fromUnits(1000000));
            EXPECT_EQ(out.method, DepreciationMethod::None);
            EXPECT_EQ(out.acquisitionCost, Money{});
        }
    }
}

// The expense rounding mode is the one in force when the asset is loaded.
TEST(AssetDepreciationCalculatorTest, ExpenseRoundingFollowsTheFactsGivenLast) {
    RegisterRow row = StraightLineAsset(1);
    // One yen above 100,000 gives the business share a fraction, so the rounding mode shows in the
    // result.
    row.SYOUKINKEI = Money::fromYen(100001);
    row.JIGYOUWARIAI = Money::fromUnits(755000); // 75,500.755 yen
    AssetDepreciationCalculator calc(
        [&row](std::int32_t) { return std::optional<RegisterRow>(row); }, Year2015());
    AssetCalculationResult out;
    // With the default facts the expense truncates to 75,500.
    calc.loadAsset(1, out);
    EXPECT_EQ(out.expenseAmount, Money::fromYen(75500));
    PeriodFacts rounding = Year2015();
    rounding.expenseRounding = RoundingMode::HalfAwayFromZero;
    // The new facts apply only to loads made after this call; the same row now rounds half away
    // from zero to 75,501.
    calc.setPeriodFacts(rounding);
    calc.loadAsset(1, out);
    EXPECT_EQ(out.expenseAmount, Money::fromYen(75501));
}

// --- Over the data-set database ----------------------------------------------

using test::Int;
using test::RegisterDatabase;
using test::Yen;

// The same shape as Year2015, for the 2016 register below.
PeriodFacts Year2016() {
    PeriodFacts period;
    period.periodStart = Date::ymd(2016, 1, 1);
    period.periodEnd = Date::ymd(2016, 12, 31);
    return period;
}

// A register of every method, worked out by hand for the calendar year 2016
// (an individual, truncating every amount).
TEST(AssetDepreciationCalculatorTest, LoadsEveryMethodFromTheRegister) {
    RegisterDatabase db;
    const Date jan2016 = Date::ymd(2016, 1, 1);
    // Straight-line, life 10: 100,000. Business use 75.5% of a stored total
    // of 100,001 is 75,500.755; the old integer ratio (50) is not read, and a
    // disposal date of an asset in use is ignored.
    db.insert(1, {{"GSHOUHOU", Int(1)},
                  {"SYUTODATE", jan2016},
                  {"SYUTOKIN", Yen(1000000)},
                  {"KISYUMISYOUKIN", Yen(0)},
                  {"TAIYOUYY", Int(10)},
                  {"SYOUKIKANSTR", Int(1)},
                  {"SYOUKIKANEND", Int(12)},
                  {"SYOUKINKEI", Yen(100001)},
                  {"JIGYOUWARIAI", Int(50)},
                  {"JIGYOUWARIAI_NEW", Money::fromUnits(755000)},
                  {"GENSYODATE", Date::ymd(2016, 6, 30)}});
    // 200%, life 10: rate 0.200, guarantee 1,000,000 × 0.06552.
    db.insert(2, {{"GSHOUHOU", Int(2)},
                  {"SYUTODATE", jan2016},
                  {"SYUTOKIN", Yen(1000000)},
                  {"TAIYOUYY", Int(10)},
                  {"SYOUKIKANSTR", Int(1)},
                  {"SYOUKIKANEND", Int(12)}});
    // 250% (2010), life 10, at 133,485: 133,485 × 0.25 = 33,371.25 is below
    // the guarantee 44,480, so 133,485 × 0.334 = 44,583.99 (revised).
    db.insert(3, {{"GSHOUHOU", Int(2)},
                  {"SYUTODATE", Date::ymd(2010, 1, 1)},
                  {"SYUTOKIN", Yen(1000000)},
                  {"KISYUMISYOUKIN", Yen(133485)},
                  {"TAIYOUYY", Int(10)},
                  {"SYOUKIKANSTR", Int(1)},
                  {"SYOUKIKANEND", Int(12)},
                  {"MATUMISYOUKIN", Yen(88902)}});
    // Three-year lump sum of 100,000 in its second year: 33,333.
    db.insert(4, {{"GSHOUHOU", Int(4)},
                  {"SYUTODATE", Date::ymd(2015, 6, 10)},
                  {"SYUTOKIN", Yen(100000)},
                  {"KISYUMISYOUKIN", Yen(66667)},
                  {"TAIYOUYY", Int(3)},
                  {"SYOUKIKANSTR", Int(1)},
                  {"SYOUKIKANEND", Int(12)},
                  {"MATUMISYOUKIN", Yen(33334)}});
    // Small-amount asset of the period: the whole 250,000.
    db.insert(5, {{"GSHOUHOU", Int(5)},
                  {"SYUTODATE", Date::ymd(2016, 3, 1)},
                  {"SYUTOKIN", Yen(250000)},
                  {"SYOUKIKANSTR", Int(3)},
                  {"SYOUKIKANEND", Int(12)}});
    // Lease of 60 months, 600,000 less a residual guarantee of 100,000:
    // 500,000 × 12 / 60 = 100,000.
    db.insert(6, {{"GSHOUHOU", Int(6)},
                  {"SYUTODATE", Date::ymd(2014, 1, 1)},
                  {"SYUTOKIN", Yen(600000)},
                  {"KISYUMISYOUKIN", Yen(400000)},
                  {"TAIYOUYY", Int(60)},
                  {"ZANKAHOSYOUGAKU", Yen(100000)},
                  {"SYOUKIKANSTR", Int(1)},
                  {"SYOUKIKANEND", Int(12)},
                  {"MATUMISYOUKIN", Yen(300000)}});
    // A 2016 declining-balance asset kept on the 250% rates, with rate, base
    // and depreciation entered by hand: table A's guarantee (44,480) and
    // revised rate (0.334).
    db.insert(7, {{"GSHOUHOU", Int(2)},
                  {"SYUTODATE", jan2016},
                  {"SYUTOKIN", Yen(1000000)},
                  {"TAIYOUYY", Int(10)},
                  {"TEIRITU250", Int(1)},
                  {"SYOUKIKANSTR", Int(1)},
                  {"SYOUKIKANEND", Int(12)},
                  {"ISINPSYOURITU", Int(1)},
                  {"SYOURITU", Money::fromUnits(2400)},
                  {"ISINPKISOKIN", Int(1)},
                  {"KISOKIN", Yen(900000)},
                  {"ISINPFUTUSYOUKIN", Int(1)},
                  {"FUTUSYOUKIN", Yen(150000)}});
    // Straight-line (2012) sold after the period: status 4, sold on the
    // period end.
    db.insert(8, {{"GSHOUHOU", Int(1)},
                  {"SYUTODATE", Date::ymd(2012, 1, 1)},
                  {"SYUTOKIN", Yen(1000000)},
                  {"KISYUMISYOUKIN", Yen(500000)},
                  {"TAIYOUYY", Int(10)},
                  {"SYOUKIKANSTR", Int(1)},
                  {"SYOUKIKANEND", Int(12)},
                  {"JYOBAI", Int(2)},
                  {"GENSYODATE", Date::ymd(2017, 5, 1)}});

    // rateKind is compared as its underlying byte: 2 for the 200% generation and 1 for 250%.
    // rateUnits reads 1,000 as a rate of 0.100. status is the AssetStatus as an integer.
    struct Case {
        std::int32_t rec;
        std::int32_t method;
        std::uint8_t rateKind;
        std::int64_t rateUnits;
        std::int64_t base;
        std::int64_t depreciation;
        std::int64_t guaranteeAmount;
        double revisedRate;
        std::int32_t status;
    };
    // REC 7 shows hand-entered figures (rate 2,400 units, base 900,000, depreciation 150,000)
    // beside table A's guarantee 44,480 and revised rate 0.334, which follow TEIRITU250 and not
    // the 2016 acquisition date.
    const Case cases[] = {
        {1, 1, 2, 1000, 1000000, 100000, 0, 0, 0},
        {2, 2, 2, 2000, 1000000, 200000, 65520, 0.250, 0},
        {3, 2, 1, 2500, 133485, 44583, 44480, 0.334, 5},
        {4, 4, 2, 0, 100000, 33333, 0, 0, 1},
        {5, 5, 2, 0, 250000, 250000, 0, 0, 0},
        {6, 6, 2, 0, 500000, 100000, 0, 0, 1},
        {7, 2, 1, 2400, 900000, 150000, 44480, 0.334, 0},
        {8, 1, 1, 1000, 1000000, 100000, 0, 0, 4},
    };
    // One calculator serves every case, reading through the database's own transaction.
    AssetDepreciationCalculator calc(db.transaction(), Year2016());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "REC " << c.rec);
        // A fresh result per case, so each row's figures are checked alone.
        AssetCalculationResult out;
        calc.loadAsset(c.rec, out);
        EXPECT_EQ(static_cast<std::int32_t>(out.method), c.method);
        EXPECT_EQ(static_cast<std::uint8_t>(out.rateKind), c.rateKind);
        EXPECT_EQ(out.rate.units(), c.rateUnits);
        EXPECT_EQ(out.depreciationBase, Money::fromYen(c.base));
        EXPECT_EQ(out.ordinaryDepreciation, Money::fromYen(c.depreciation));
        EXPECT_EQ(out.guaranteeAmount, Money::fromYen(c.guaranteeAmount));
        EXPECT_DOUBLE_EQ(out.revisedRate, c.revisedRate);
        EXPECT_EQ(static_cast<std::int32_t>(out.assetStatus), c.status);
    }

    // A single result is reused for the fields not in the table; each load resets it, so nothing
    // leaks from the previous REC.
    AssetCalculationResult out;
    calc.loadAsset(1, out);
    EXPECT_EQ(out.businessRatio, Money::fromUnits(755000));
    EXPECT_EQ(out.expenseAmount, Money::fromYen(75500));
    // REC 1 is in use (JYOBAI not stored), so its stored disposal date is dropped and the field
    // stays null.
    EXPECT_EQ(out.disposalDate, Date{});
    calc.loadAsset(3, out);
    EXPECT_TRUE(out.revisedFlag);
    EXPECT_EQ(out.revisedAcquisitionCost, Money::fromYen(133485));
    EXPECT_EQ(out.closingBookValue, Money::fromYen(88902));
    calc.loadAsset(6, out);
    EXPECT_EQ(out.residualGuarantee, Money::fromYen(100000));
    calc.loadAsset(7, out);
    EXPECT_EQ(out.transitional250, 1);
    calc.loadAsset(8, out);
    EXPECT_EQ(out.disposalKind, DisposalKind::Sold);
    // The sale date 1 May 2017 lies after the period, so the period end 31 December 2016 is
    // reported.
    EXPECT_EQ(out.disposalDate, Date::ymd(2016, 12, 31));
}

// A REC without a row leaves the record initialised, whatever it held.
TEST(AssetDepreciationCalculatorTest, MissingRecordGivesTheInitialisedRecord) {
    RegisterDatabase db;
    db.insert(1, {{"GSHOUHOU", Int(1)},
                  {"SYUTODATE", Date::ymd(2016, 1, 1)},
                  {"SYUTOKIN", Yen(1000000)},
                  {"TAIYOUYY", Int(10)},
                  {"SYOUKIKANSTR", Int(1)},
                  {"SYOUKIKANEND", Int(12)}});
    AssetDepreciationCalculator calc(db.transaction(), Year2016());
    AssetCalculationResult out;
    calc.loadAsset(1, out);
    // ASSERT, so the next load has real figures to clear; without them the checks below would pass
    // trivially.
    ASSERT_EQ(out.ordinaryDepreciation, Money::fromYen(100000));
    // REC 2 has no row in the database.
    calc.loadAsset(2, out);
    EXPECT_EQ(out.rateKind, RateGeneration::Rate200);
    EXPECT_EQ(out.businessRatio, Money::fromUnits(1000000));
    EXPECT_EQ(out.method, DepreciationMethod::None);
    EXPECT_EQ(out.acquisitionDate, Date{});
    EXPECT_EQ(out.acquisitionCost, Money{});
    EXPECT_EQ(out.ordinaryDepreciation, Money{});
    EXPECT_EQ(out.rate, Money{});
}

// Reading starts the transaction only when none is active and then commits
// it; a transaction the caller started stays open. setTransaction moves the
// reads: a row inserted but not committed in another transaction is seen
// only from that transaction.
TEST(AssetDepreciationCalculatorTest, TransactionRuleAndSetTransaction) {
    RegisterDatabase db;
    // Construction reads the switches but leaves the database transaction inactive again.
    AssetDepreciationCalculator calc(db.transaction(), Year2016());
    EXPECT_FALSE(db.transaction().active());

    // A second transaction inserts REC 5 and does not commit it.
    Transaction writer(db.attachment(), TransactionKind::ReadCommitted);
    writer.start();
    db.insertIn(writer, 5,
                {{"GSHOUHOU", Int(5)},
                 {"SYUTODATE", Date::ymd(2016, 2, 1)},
                 {"SYUTOKIN", Yen(90000)},
                 {"SYOUKIKANSTR", Int(2)},
                 {"SYOUKIKANEND", Int(12)}});
    AssetCalculationResult out;
    // The calculator's transaction is read-committed and cannot see the uncommitted row, so the
    // record stays initialised with no method.
    calc.loadAsset(5, out);
    EXPECT_EQ(out.method, DepreciationMethod::None);
    // The calculator started this transaction itself, so it committed it after the read.
    EXPECT_FALSE(db.transaction().active());

    // Here the caller starts the transaction, so it must still be active after the load.
    db.transaction().start();
    calc.loadAsset(5, out);
    EXPECT_TRUE(db.transaction().active());
    db.transaction().commit();

    // Reads now go through writer, which sees its own insert: a small-amount asset of the period,
    // written off whole as 90,000.
    calc.setTransaction(writer);
    calc.loadAsset(5, out);
    EXPECT_EQ(out.ordinaryDepreciation, Money::fromYen(90000));
    EXPECT_TRUE(writer.active());
    // Rollback discards the insert so it never reaches the database.
    writer.rollback();
}

// Creating the calculator reads the data set's two transitional switches and
// stores a missing one with "0"; stored values are taken as they are.
TEST(AssetDepreciationCalculatorTest, CreationReadsTheTransitionalSwitches) {
    const std::string group = "減価償却設定";
    const std::string key250 = "250%定率法で償却する経過措置";
    const std::string key200 = "200%定率法で償却する経過措置";
    RegisterDatabase db;
    {
        // On an empty database, creation writes both switch rows with "0" and commits them.
        AssetDepreciationCalculator calc(db.transaction(), Year2016());
        EXPECT_EQ(calc.transitionalSettings().rate250, 0);
        EXPECT_EQ(calc.transitionalSettings().rate200, 0);
        EXPECT_FALSE(db.transaction().active());
    }
    Transaction reader(db.attachment(), TransactionKind::ReadCommitted);
    reader.start();
    // ORDER BY ACODE decides the fetch order the checks below expect: the 200% key, then the 250%
    // key.
    Statement select(reader, "SELECT ACODE,ATYPE,ATEXT FROM ACCREG WHERE AGROUP=:AGROUP "
                             "ORDER BY ACODE");
    select.setText("AGROUP", group);
    select.open();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.getText("ACODE"), key200);
    EXPECT_EQ(select.getText("ATYPE"), "整数");
    EXPECT_EQ(select.getText("ATEXT"), "0");
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.getText("ACODE"), key250);
    EXPECT_EQ(select.getText("ATEXT"), "0");
    // The group holds exactly two rows; creation adds nothing else.
    EXPECT_FALSE(select.fetch());
    reader.commit();

    Transaction writer(db.attachment(), TransactionKind::ReadCommitted);
    writer.start();
    Statement update(writer,
                     "UPDATE ACCREG SET ATEXT=:ATEXT WHERE AGROUP=:AGROUP AND ACODE=:ACODE");
    update.setText("AGROUP", group);
    update.setText("ACODE", key250);
    update.setText("ATEXT", "1");
    update.execute();
    writer.commit();
    // A new calculator reads the committed "1" for the 250% switch as stored, while the 200% row
    // keeps its "0".
    AssetDepreciationCalculator calc(db.transaction(), Year2016());
    EXPECT_EQ(calc.transitionalSettings().rate250, 1);
    EXPECT_EQ(calc.transitionalSettings().rate200, 0);
}

} // namespace
} // namespace verda
