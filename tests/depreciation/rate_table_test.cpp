/*
 * Checks RateTable, whose row(kind, life) returns a RateTableRow of rates for one useful life from
 * table A or B, and whose forRateKind picks the table for a RateGeneration. The tests pin
 * well-known rows column by column, require positive rates for every life from 2 to 100 in both
 * tables, require all-zero rates outside that range, and fix which generation maps to which table.
 */
#include "depreciation/rate_table.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace verda {
namespace {

// The rows the ordinance's tables are best recognised by; a wrong column or a
// shifted row in the source file shows here.
TEST(RateTableTest, TellingRowsOfBothTables) {
    // One field per column: straight-line and both old rates are expected to be equal in A and B,
    // while the declining, revised and guarantee rates have a value for each table.
    struct Case {
        std::int32_t life;
        double straightLine;
        double aDeclining, aRevised, aGuarantee;
        double bDeclining, bRevised, bGuarantee;
        double oldStraightLine, oldDeclining;
    };
    // Life 2 has zero revised and guarantee rates in both tables, which the range test below
    // relies on when it skips those columns.
    const Case cases[] = {
        {2, 0.500, 1.000, 0, 0, 1.000, 0, 0, 0.500, 0.684},
        {3, 0.334, 0.833, 1.000, 0.02789, 0.667, 1.000, 0.11089, 0.333, 0.536},
        {5, 0.200, 0.500, 1.000, 0.06249, 0.400, 0.500, 0.10800, 0.200, 0.369},
        {6, 0.167, 0.417, 0.500, 0.05776, 0.333, 0.334, 0.09911, 0.166, 0.319},
        {10, 0.100, 0.250, 0.334, 0.04448, 0.200, 0.250, 0.06552, 0.100, 0.206},
        {20, 0.050, 0.125, 0.143, 0.02517, 0.100, 0.112, 0.03486, 0.050, 0.109},
        {50, 0.020, 0.050, 0.053, 0.01072, 0.040, 0.042, 0.01440, 0.020, 0.045},
        {100, 0.010, 0.025, 0.026, 0.00546, 0.020, 0.020, 0.00742, 0.010, 0.023},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life);
        // Both tables are read for the same life so that each shared column can be checked against
        // a single expected value.
        const RateTableRow a = RateTable::row(RateTableKind::A, c.life);
        const RateTableRow b = RateTable::row(RateTableKind::B, c.life);
        EXPECT_EQ(a.life, c.life);
        EXPECT_EQ(b.life, c.life);
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so each stored rate must
        // parse to the same double as the decimal written here, not merely be close to it.
        EXPECT_DOUBLE_EQ(a.straightLine, c.straightLine);
        EXPECT_DOUBLE_EQ(b.straightLine, c.straightLine);
        EXPECT_DOUBLE_EQ(a.decliningBalance, c.aDeclining);
        EXPECT_DOUBLE_EQ(a.revisedRate, c.aRevised);
        EXPECT_DOUBLE_EQ(a.guaranteeRate, c.aGuarantee);
        EXPECT_DOUBLE_EQ(b.decliningBalance, c.bDeclining);
        EXPECT_DOUBLE_EQ(b.revisedRate, c.bRevised);
        EXPECT_DOUBLE_EQ(b.guaranteeRate, c.bGuarantee);
        EXPECT_DOUBLE_EQ(a.oldStraightLine, c.oldStraightLine);
        EXPECT_DOUBLE_EQ(b.oldStraightLine, c.oldStraightLine);
        EXPECT_DOUBLE_EQ(a.oldDecliningBalance, c.oldDeclining);
        EXPECT_DOUBLE_EQ(b.oldDecliningBalance, c.oldDeclining);
    }
}

TEST(RateTableTest, EveryLifeFrom2To100HasItsRow) {
    for (std::int32_t life = 2; life <= 100; ++life) {
        SCOPED_TRACE(testing::Message() << "life " << life);
        for (RateTableKind kind : {RateTableKind::A, RateTableKind::B}) {
            const RateTableRow row = RateTable::row(kind, life);
            EXPECT_EQ(row.life, life);
            EXPECT_GT(row.straightLine, 0.0);
            EXPECT_GT(row.decliningBalance, 0.0);
            EXPECT_GT(row.oldStraightLine, 0.0);
            EXPECT_GT(row.oldDecliningBalance, 0.0);
            // Life 2 is left out because, as its pinned row shows, it has no revised or guarantee
            // rate.
            if (life > 2) {
                EXPECT_GT(row.revisedRate, 0.0);
                EXPECT_GT(row.guaranteeRate, 0.0);
                // The guarantee rate is always below the declining-balance
                // rate; otherwise the revision would start in the first year.
                EXPECT_LT(row.guaranteeRate, row.decliningBalance);
            }
        }
    }
}

TEST(RateTableTest, LivesWithoutPublishedRatesAreAllZero) {
    // Covers negative, zero, one and lives beyond 100; life 1 comes back with its own life but no
    // rates.
    for (std::int32_t life : {-1, 0, 1, 101, 1000}) {
        SCOPED_TRACE(testing::Message() << "life " << life);
        for (RateTableKind kind : {RateTableKind::A, RateTableKind::B}) {
            const RateTableRow row = RateTable::row(kind, life);
            // The row echoes life 1 but reports life 0 for the other unpublished lives, so a zero
            // life marks a missing row for all of these except 1.
            EXPECT_EQ(row.life, life == 1 ? 1 : 0);
            // Exact comparison suits these checks, since every rate of a missing row must be
            // exactly zero.
            EXPECT_EQ(row.straightLine, 0.0);
            EXPECT_EQ(row.decliningBalance, 0.0);
            EXPECT_EQ(row.revisedRate, 0.0);
            EXPECT_EQ(row.guaranteeRate, 0.0);
            EXPECT_EQ(row.oldStraightLine, 0.0);
            EXPECT_EQ(row.oldDecliningBalance, 0.0);
        }
    }
}

TEST(RateTableTest, RateKindTwoWorksWithTableB) {
    // Before2007 and Rate250 share table A; only Rate200 is mapped to table B.
    EXPECT_EQ(RateTable::forRateKind(RateGeneration::Before2007), RateTableKind::A);
    EXPECT_EQ(RateTable::forRateKind(RateGeneration::Rate250), RateTableKind::A);
    EXPECT_EQ(RateTable::forRateKind(RateGeneration::Rate200), RateTableKind::B);
}

} // namespace
} // namespace verda
