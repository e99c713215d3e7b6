// Time of the depreciation calculation over a whole register: 10,000 assets
// of every method in a temporary data-set database, each read with the
// calculator's one prepared query and computed.

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "depreciation/asset_depreciation_calculator.h"
#include "schema/accounting_schema.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace verda {
namespace {

// Rows are numbered 1 to kAssets both when filled and when read back, so the two loops must agree
// on this count.
constexpr std::int32_t kAssets = 10000;
const ConnectParams kParams{"SYSDBA", "masterkey"};

// A data-set database with a register of kAssets rows, removed at exit.
class BenchRegister {
public:
    BenchRegister() {
        // mkdtemp replaces the trailing six X characters in place, which is why the pattern lives
        // in a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "verda-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        folder_ = pattern;
        const std::string path = (folder_ / "ztacc.fdb").string();
        // The database must exist before it can be attached.
        CreateDataSetDatabase(path, kParams);
        attachment_.attach(path, kParams);
        fill();
    }
    // Detaching first closes the database before its folder is removed; the error_code overload
    // keeps a failed removal from throwing out of the destructor.
    ~BenchRegister() {
        attachment_.detach();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    Attachment& attachment() { return attachment_; }

private:
    // Methods 1 to 6 in turn, acquired from 1996 to 2016 (every generation
    // of the rules), some with figures entered by hand, some disposed of.
    void fill() {
        // All rows go in under one transaction, committed once at the end.
        Transaction writer(attachment_, TransactionKind::ReadCommitted);
        writer.start();
        Statement insert(writer,
                         "INSERT INTO KS_SISAN(REC,KANRI,MEISYOU,GSHOUHOU,SYUTODATE,SYUTOKIN,"
                         "KISYUMISYOUKIN,TAIYOUYY,SYOUKIKANSTR,SYOUKIKANEND,ISINPSYOURITU,SYOURITU,"
                         "ISINPKISOKIN,KISOKIN,ISINPFUTUSYOUKIN,FUTUSYOUKIN,SYOUKINKEI,"
                         "MATUMISYOUKIN,JYOBAI,GENSYODATE,ZANKAHOSYOUGAKU,JIGYOUWARIAI_NEW,"
                         "TEIRITU250,TEIRITU200,SYUTOKUKAGAKUCHOSEI) "
                         "VALUES(:REC,:KANRI,:MEISYOU,:GSHOUHOU,:SYUTODATE,:SYUTOKIN,"
                         ":KISYUMISYOUKIN,:TAIYOUYY,1,12,:ISINP,:SYOURITU,:ISINP,:KISOKIN,:ISINP,"
                         ":FUTUSYOUKIN,:SYOUKINKEI,:MATUMISYOUKIN,:JYOBAI,:GENSYODATE,"
                         ":ZANKAHOSYOUGAKU,:JIGYOUWARIAI,:TEIRITU250,:TEIRITU200,:SYUTOKIN)");
        for (std::int32_t rec = 1; rec <= kAssets; ++rec) {
            // The method cycles through 1 to 6, e.g. rec 5 gives 6 and rec 6 gives 1.
            const std::int32_t method = rec % 6 + 1;
            // The cost steps by 10,000 yen with rec modulo 97, e.g. rec 100 gives 3 and 130,000.
            const std::int64_t cost = 100000 + (rec % 97) * 10000;
            // At most twelve twentieths are taken off, e.g. rec 100 gives 100 % 13 = 9 and 130000
            // - 58500 = 71500.
            const std::int64_t opening = cost - (rec % 13) * cost / 20;
            // Method 6 always gets a life of 60; the others get 2 to 41.
            const std::int32_t life = method == 6 ? 60 : 2 + rec % 40;
            insert.setInt("REC", rec);
            insert.setText("KANRI", std::to_string(rec));
            insert.setText("MEISYOU", "資産" + std::to_string(rec));
            insert.setInt("GSHOUHOU", method);
            insert.setDate("SYUTODATE", Date::ymd(1996 + rec % 21, 1 + rec % 12, 1 + rec % 28));
            insert.setMoney("SYUTOKIN", Money::fromYen(cost));
            insert.setMoney("KISYUMISYOUKIN", Money::fromYen(opening));
            insert.setInt("TAIYOUYY", life);
            // One parameter feeds three columns, so every 50th asset has all three hand-entered
            // flags set at once.
            insert.setInt("ISINP", rec % 50 == 0 ? 1 : 0);
            insert.setMoney("SYOURITU", Money::fromUnits(2000));
            insert.setMoney("KISOKIN", Money::fromYen(opening));
            insert.setMoney("FUTUSYOUKIN", Money::fromYen(opening / 5));
            insert.setMoney("SYOUKINKEI", Money::fromYen(opening / 5));
            insert.setMoney("MATUMISYOUKIN", Money::fromYen(opening - opening / 5));
            insert.setInt("JYOBAI", rec % 40 == 0 ? 1 + rec % 2 : 0);
            insert.setDate("GENSYODATE", Date::ymd(2016, 6, 30));
            insert.setMoney("ZANKAHOSYOUGAKU", Money::fromYen(method == 6 ? cost / 10 : 0));
            // Every third asset gets the smaller of the two ratios.
            insert.setMoney("JIGYOUWARIAI", Money::fromUnits(rec % 3 == 0 ? 755000 : 1000000));
            insert.setInt("TEIRITU250", rec % 17 == 0 ? 1 : 0);
            insert.setInt("TEIRITU200", rec % 19 == 0 ? 1 : 0);
            insert.execute();
        }
        writer.commit();
    }

    std::filesystem::path folder_;
    Attachment attachment_;
};

// The function-local static builds the register once, on first use, and removes it at exit; the
// first call falls outside the timed loop.
BenchRegister& Register() {
    static BenchRegister instance;
    return instance;
}

PeriodFacts Year2016() {
    PeriodFacts period;
    period.periodStart = Date::ymd(2016, 1, 1);
    period.periodEnd = Date::ymd(2016, 12, 31);
    period.depreciationRounding = RoundingMode::HalfAwayFromZero;
    period.expenseRounding = RoundingMode::HalfAwayFromZero;
    return period;
}

// One statement build: a calculator, every asset in turn. With argument 1
// the build's transaction is active throughout (as the statement loaders
// keep it); with 0 each read starts and commits it, and the commits, which
// the engine writes through to disk, dominate.
void BM_WholeRegister(benchmark::State& state) {
    BenchRegister& reg = Register();
    const bool active = state.range(0) != 0;
    // Made once per run; with argument 0 this function never starts it.
    Transaction transaction(reg.attachment(), TransactionKind::ReadCommitted);
    std::int64_t total = 0;
    for (auto _ : state) {
        if (active) {
            transaction.start();
        }
        // The calculator is built inside the timed loop, so preparing its query counts in each
        // iteration.
        AssetDepreciationCalculator calc(transaction, Year2016());
        AssetCalculationResult out;
        for (std::int32_t rec = 1; rec <= kAssets; ++rec) {
            calc.loadAsset(rec, out);
            // Summing a result and passing it to DoNotOptimize keeps the loads from being
            // optimised away.
            total += out.ordinaryDepreciation.units();
        }
        if (active) {
            transaction.commit();
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kAssets);
    // The rate flag multiplies by iterations and divides by time, and kInvert turns that into time
    // per asset: 2 iterations in 1 s give 20,000 per second, shown as 50 µs.
    state.counters["per_asset"] = benchmark::Counter(
        kAssets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeRegister)
    ->ArgName("active")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace verda

BENCHMARK_MAIN();
