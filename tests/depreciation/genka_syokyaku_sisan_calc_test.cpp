/*
 * Checks TGenkaSyokyakuSisanCalc, which is built from a REC-keyed row reader and a PeriodFacts,
 * and whose LoadAsset fills a caller-owned TSisanCalcRec. One test shows that each call resets
 * that record before reading, so nothing from an earlier asset survives a missing row or a
 * throwing reader. The other shows that facts given later through SetPeriodFacts decide the
 * expense rounding of the loads that follow.
 */
#include "depreciation/asset_calculation.h"
#include "depreciation/genka_syokyaku_sisan_calc.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <stdexcept>

namespace verda {
namespace {

// Only KISHU and KIMATU are set, covering calendar 2015; every other fact, SDAI_HASUU3 included,
// keeps the default PeriodFacts gives it.
PeriodFacts Year2015() {
    PeriodFacts period;
    period.KISHU = Date::ymd(2015, 1, 1);
    period.KIMATU = Date::ymd(2015, 12, 31);
    return period;
}

// Straight-line, life 10, 1,000,000 yen bought in the period: 100,000.
RegisterRow StraightLineAsset(std::int32_t rec) {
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
TEST(GenkaSyokyakuSisanCalcTest, EveryAssetStartsFromAFreshRecord) {
    const std::map<std::int32_t, RegisterRow> rows = {{1, StraightLineAsset(1)}};
    // The reader throws for a negative REC, returns nullopt for a REC absent from the map, and
    // returns a copy of the stored row otherwise.
    TGenkaSyokyakuSisanCalc calc(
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

    struct Case {
        std::int32_t rec;
        bool throws;
        std::int64_t depreciation;
        std::int64_t expense;
    };
    // 100,000 at 50% is 50,000; the initial record has no figures.
    const Case cases[] = {
        {1, false, 100000, 50000}, {2, false, 0, 0}, {-1, true, 0, 0}, {1, false, 100000, 50000}};
    // One record is reused across all four cases, so figures left by REC 1 would show under REC 2
    // or -1 unless LoadAsset resets it first; the last case shows REC 1 loads the same after them.
    TSisanCalcRec out;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "REC " << c.rec);
        if (c.throws) {
            EXPECT_THROW(calc.LoadAsset(c.rec, out), std::runtime_error);
        } else {
            // LoadAsset reports 1 for REC 2 too, although the reader found no row for it.
            EXPECT_EQ(calc.LoadAsset(c.rec, out), 1);
        }
        EXPECT_EQ(out.OrdinaryDepreciation, Money::fromYen(c.depreciation));
        EXPECT_EQ(out.ExpenseAmount, Money::fromYen(c.expense));
        // Cases that loaded no figures are compared with the initial record, whose BusinessRatio
        // of 1,000,000 units is twice the 500,000 that halves 100,000 in the REC 1 case.
        if (c.depreciation == 0) {
            EXPECT_EQ(out.RateKind, 2);
            EXPECT_EQ(out.BusinessRatio, Money::fromUnits(1000000));
            EXPECT_EQ(out.Method, 0);
            EXPECT_EQ(out.AcquisitionCost, Money{});
        }
    }
}

// The expense rounding mode is the one in force when the asset is loaded.
TEST(GenkaSyokyakuSisanCalcTest, ExpenseRoundingFollowsTheFactsGivenLast) {
    RegisterRow row = StraightLineAsset(1);
    row.SYOUKINKEI = Money::fromYen(100001);
    row.JIGYOUWARIAI = Money::fromUnits(755000); // 75,500.755 yen
    TGenkaSyokyakuSisanCalc calc([&row](std::int32_t) { return std::optional<RegisterRow>(row); },
                                 Year2015());
    TSisanCalcRec out;
    calc.LoadAsset(1, out);
    // With the facts given to the constructor, the .755 fraction is dropped and 75,500 remains.
    EXPECT_EQ(out.ExpenseAmount, Money::fromYen(75500));
    PeriodFacts rounding = Year2015();
    rounding.SDAI_HASUU3 = 1;
    // Replacing the facts with SDAI_HASUU3 set to 1 makes the next load of the same row give
    // 75,501, so the mode is read on each LoadAsset rather than fixed at construction.
    calc.SetPeriodFacts(rounding);
    calc.LoadAsset(1, out);
    EXPECT_EQ(out.ExpenseAmount, Money::fromYen(75501));
}

} // namespace
} // namespace verda
