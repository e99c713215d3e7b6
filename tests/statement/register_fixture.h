/*
 * Test helpers that build data-set databases holding asset register rows in table KS_SISAN and
 * attach a DataModule to them. AssetSpec mirrors one register row with defaults a test can
 * override, and StraightLineAsset and SmallAsset fill it for the two kinds of asset the statement
 * tests use. RegisterFixture either creates a database with the accounting schema or wraps one
 * that already exists. It inserts AssetSpecs in one read-committed transaction, and openIn points
 * the data module's data-set connection and current settings at that file. DataSetFacts2024
 * supplies the settings the tests open with.
 */
#pragma once

#include "common/date.h"
#include "common/money.h"
#include "data/app_context.h"
#include "data/data_module.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "schema/accounting_schema.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace verda::test {

/// One KS_SISAN row as a test writes it; columns not named keep the schema's
/// defaults (or NULL).
struct AssetSpec {
    std::int32_t REC = 0;
    std::string KANRI;
    std::string MEISYOU;
    // Defaults to Money::fromYen(1) rather than zero.
    Money SURYO = Money::fromYen(1);
    /// Method code; nothing writes NULL.
    std::optional<std::int32_t> GSHOUHOU = 1;
    /// Day 0 writes NULL.
    Date SYUTODATE;
    Money SYUTOKIN;
    Money KISYUMISYOUKIN;
    std::int32_t TAIYOUYY = 0;
    Money SYOURITU;
    std::int32_t ISINPSYOURITU = 0;
    std::int32_t JYOBAI = 0;
    Date GENSYODATE;
    // SYOUKIKANSTR and SYOUKIKANEND default to 1 and 12 rather than zero.
    std::int32_t SYOUKIKANSTR = 1;
    std::int32_t SYOUKIKANEND = 12;
    Money FUTUSYOUKIN;
    std::int32_t ISINPFUTUSYOUKIN = 0;
    Money WARISYOUKIN;
    Money SYOUKINKEI;
    Money MATUMISYOUKIN;
    std::string TEKIYO;
    Money KAITEISYUTOKUKAGAKU;
    Money ZANKAHOSYOUGAKU;
    // Defaults to 100, the same value SmallAsset writes for its default businessPercent.
    Money JIGYOUWARIAI_NEW = Money::fromYen(100);
    std::int32_t TEIRITU250 = 0;
    std::int32_t TEIRITU200 = 0;
    Money SYUTOKUKAGAKUCHOSEI;
};

/// The facts of the data set the tests open: an individual's general-form
/// data set for the calendar year 2024, rounding half away from zero.
inline DataSetSettings DataSetFacts2024(std::int32_t codeType = 1) {
    // DATATYPE 2 in the stored row goes with DataType::Individual here. CODETYPE both goes into
    // the row and picks the statement form, and value() fails for a code StatementFormFromCode has
    // no form for.
    DataSetSettings facts;
    facts.row.DATATYPE = 2;
    facts.row.CODETYPE = codeType;
    facts.dataType = DataType::Individual;
    facts.statementForm = StatementFormFromCode(codeType).value();
    facts.tradeName = "山田商店";
    facts.fiscalYear = 2024;
    facts.periodStart = Date::ymd(2024, 1, 1);
    facts.periodEnd = Date::ymd(2024, 12, 31);
    facts.closingDay = 99;
    facts.depreciationRounding = RoundingMode::HalfAwayFromZero;
    facts.residualRounding = RoundingMode::HalfAwayFromZero;
    facts.expenseRounding = RoundingMode::HalfAwayFromZero;
    return facts;
}

// One shared parameter set is used to create fixture databases and, by default, to attach to them.
// This way inserts and openIn connect with the same parameters that created the file.
inline const ConnectParams& FixtureConnectParams() {
    static const ConnectParams params{"VERDA_TEST", "test", "SJIS_0208", 3};
    return params;
}

/// Creates a data-set database with the accounting system's schema at
/// `path` and writes register rows into it.
class RegisterFixture {
public:
    // The database is built in the constructor; params_ keeps its default, FixtureConnectParams.
    explicit RegisterFixture(std::filesystem::path path) : path_(std::move(path)) {
        CreateDataSetDatabase(path_.string(), FixtureConnectParams());
    }

    // Tag type that selects the constructor wrapping a database already on disk instead of
    // creating one.
    struct ExistingDatabase {};
    static constexpr ExistingDatabase kExisting{};
    /// A fixture over a database that exists already, reached with `params`.
    RegisterFixture(std::filesystem::path path, ExistingDatabase,
                    const ConnectParams& params = FixtureConnectParams())
        : path_(std::move(path)), params_(params) {}

    const std::filesystem::path& path() const { return path_; }

    /// Writes the rows in one transaction.
    void insert(const std::vector<AssetSpec>& assets) const {
        // An empty list returns before attaching, so no connection or transaction is opened.
        if (assets.empty()) {
            return;
        }
        Attachment db;
        db.attach(path_.string(), params_);
        // One statement is prepared and then re-bound for each row, with every listed column set
        // each time, so no row keeps a value from the row before.
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        Statement insert(
            tr, "INSERT INTO KS_SISAN (REC,KANRI,MEISYOU,SURYO,GSHOUHOU,SYUTODATE,SYUTOKIN,"
                "KISYUMISYOUKIN,TAIYOUYY,SYOURITU,ISINPSYOURITU,JYOBAI,GENSYODATE,SYOUKIKANSTR,"
                "SYOUKIKANEND,FUTUSYOUKIN,ISINPFUTUSYOUKIN,WARISYOUKIN,SYOUKINKEI,MATUMISYOUKIN,"
                "TEKIYO,KAITEISYUTOKUKAGAKU,ZANKAHOSYOUGAKU,JIGYOUWARIAI_NEW,TEIRITU250,"
                "TEIRITU200,SYUTOKUKAGAKUCHOSEI) "
                "VALUES (:REC,:KANRI,:MEISYOU,:SURYO,:GSHOUHOU,:SYUTODATE,:SYUTOKIN,"
                ":KISYUMISYOUKIN,:TAIYOUYY,:SYOURITU,:ISINPSYOURITU,:JYOBAI,:GENSYODATE,"
                ":SYOUKIKANSTR,:SYOUKIKANEND,:FUTUSYOUKIN,:ISINPFUTUSYOUKIN,:WARISYOUKIN,"
                ":SYOUKINKEI,:MATUMISYOUKIN,:TEKIYO,:KAITEISYUTOKUKAGAKU,:ZANKAHOSYOUGAKU,"
                ":JIGYOUWARIAI_NEW,:TEIRITU250,:TEIRITU200,:SYUTOKUKAGAKUCHOSEI)");
        for (const AssetSpec& a : assets) {
            insert.setInt("REC", a.REC);
            insert.setText("KANRI", a.KANRI);
            insert.setText("MEISYOU", a.MEISYOU);
            insert.setMoney("SURYO", a.SURYO);
            // An empty GSHOUHOU writes NULL, the register row with no method that the loader tests
            // use.
            if (a.GSHOUHOU) {
                insert.setInt("GSHOUHOU", *a.GSHOUHOU);
            } else {
                insert.setNull("GSHOUHOU");
            }
            setDate(insert, "SYUTODATE", a.SYUTODATE);
            insert.setMoney("SYUTOKIN", a.SYUTOKIN);
            insert.setMoney("KISYUMISYOUKIN", a.KISYUMISYOUKIN);
            insert.setInt("TAIYOUYY", a.TAIYOUYY);
            insert.setMoney("SYOURITU", a.SYOURITU);
            insert.setInt("ISINPSYOURITU", a.ISINPSYOURITU);
            insert.setInt("JYOBAI", a.JYOBAI);
            setDate(insert, "GENSYODATE", a.GENSYODATE);
            insert.setInt("SYOUKIKANSTR", a.SYOUKIKANSTR);
            insert.setInt("SYOUKIKANEND", a.SYOUKIKANEND);
            insert.setMoney("FUTUSYOUKIN", a.FUTUSYOUKIN);
            insert.setInt("ISINPFUTUSYOUKIN", a.ISINPFUTUSYOUKIN);
            insert.setMoney("WARISYOUKIN", a.WARISYOUKIN);
            insert.setMoney("SYOUKINKEI", a.SYOUKINKEI);
            insert.setMoney("MATUMISYOUKIN", a.MATUMISYOUKIN);
            insert.setText("TEKIYO", a.TEKIYO);
            insert.setMoney("KAITEISYUTOKUKAGAKU", a.KAITEISYUTOKUKAGAKU);
            insert.setMoney("ZANKAHOSYOUGAKU", a.ZANKAHOSYOUGAKU);
            insert.setMoney("JIGYOUWARIAI_NEW", a.JIGYOUWARIAI_NEW);
            insert.setInt("TEIRITU250", a.TEIRITU250);
            insert.setInt("TEIRITU200", a.TEIRITU200);
            insert.setMoney("SYUTOKUKAGAKUCHOSEI", a.SYUTOKUKAGAKUCHOSEI);
            insert.execute();
        }
        // A single commit after all rows.
        tr.commit();
    }

    /// Connects the data module's data-set connection to this database and
    /// makes it the open data set with `facts`.
    void openIn(DataModule& dm, const DataSetSettings& facts) const {
        // The data folder is set to the database file's parent directory. The settings are copied
        // in as given, and the loader tests read them back through FactsOf.
        dm.connections().dataSetDatabase().attach(path_.string(), params_);
        dm.context().currentDataSet.dataFolder = path_.parent_path().string();
        dm.context().currentDataSet.settings = facts;
    }

private:
    // A null Date, the default per AssetSpec, becomes SQL NULL instead of a date value.
    static void setDate(Statement& st, std::string_view name, Date date) {
        if (date.isNull()) {
            st.setNull(name);
            return;
        }
        st.setDate(name, date);
    }

    std::filesystem::path path_;
    // The creating constructor leaves this default in place; the existing-database constructor
    // overrides it with its own params.
    ConnectParams params_ = FixtureConnectParams();
};

/// A straight-line asset of the 2024 register as the accounting system posts
/// it: depreciation of the year cost / life, stored as the ordinary
/// depreciation and the total, closing value = opening - that.
inline AssetSpec StraightLineAsset(std::int32_t rec, std::string name, std::int64_t cost,
                                   std::int64_t opening, std::int32_t life) {
    // Ordinary depreciation is cost / life in integer division, written to FUTUSYOUKIN and
    // SYOUKINKEI alike. Cost 100000, life 10 and opening 80000 give 10000 and a closing value of
    // 70000.
    AssetSpec a;
    a.REC = rec;
    a.KANRI = std::to_string(rec);
    a.MEISYOU = std::move(name);
    a.GSHOUHOU = 1;
    a.SYUTODATE = Date::ymd(2020, 4, 1);
    a.SYUTOKIN = Money::fromYen(cost);
    a.KISYUMISYOUKIN = Money::fromYen(opening);
    a.TAIYOUYY = life;
    const std::int64_t ordinary = cost / life;
    a.FUTUSYOUKIN = Money::fromYen(ordinary);
    a.SYOUKINKEI = Money::fromYen(ordinary);
    a.MATUMISYOUKIN = Money::fromYen(opening - ordinary);
    return a;
}

/// A small asset (method 5) acquired on `acquired`.
inline AssetSpec SmallAsset(std::int32_t rec, std::string name, std::int64_t cost, Date acquired,
                            double businessPercent = 100) {
    // The full cost goes into the opening value and both depreciation columns alike. The business
    // percent is stored through ToMoney, so 100 gives the same value as AssetSpec's default.
    AssetSpec a;
    a.REC = rec;
    a.KANRI = std::to_string(rec);
    a.MEISYOU = std::move(name);
    a.GSHOUHOU = 5;
    a.SYUTODATE = acquired;
    a.SYUTOKIN = Money::fromYen(cost);
    a.KISYUMISYOUKIN = Money::fromYen(cost);
    a.FUTUSYOUKIN = Money::fromYen(cost);
    a.SYOUKINKEI = Money::fromYen(cost);
    a.JIGYOUWARIAI_NEW = ToMoney(static_cast<long double>(businessPercent));
    return a;
}

} // namespace verda::test
