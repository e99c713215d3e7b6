#include "depreciation/rate_table.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace verda {
namespace {

// The rows the ordinance's tables are best recognised by; a wrong column or a
// shifted row in the source file shows here.
TEST(RateTableTest, TellingRowsOfBothTables) {
    struct Case {
        std::int32_t life;
        double straightLine;
        double aDeclining, aRevised, aGuarantee;
        double bDeclining, bRevised, bGuarantee;
        double oldStraightLine, oldDeclining;
    };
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
        const RateTableRow a = RateTable::Row(RateTableKind::A, c.life);
        const RateTableRow b = RateTable::Row(RateTableKind::B, c.life);
        EXPECT_EQ(a.Life, c.life);
        EXPECT_EQ(b.Life, c.life);
        EXPECT_DOUBLE_EQ(a.StraightLine, c.straightLine);
        EXPECT_DOUBLE_EQ(b.StraightLine, c.straightLine);
        EXPECT_DOUBLE_EQ(a.DecliningBalance, c.aDeclining);
        EXPECT_DOUBLE_EQ(a.RevisedRate, c.aRevised);
        EXPECT_DOUBLE_EQ(a.GuaranteeRate, c.aGuarantee);
        EXPECT_DOUBLE_EQ(b.DecliningBalance, c.bDeclining);
        EXPECT_DOUBLE_EQ(b.RevisedRate, c.bRevised);
        EXPECT_DOUBLE_EQ(b.GuaranteeRate, c.bGuarantee);
        EXPECT_DOUBLE_EQ(a.OldStraightLine, c.oldStraightLine);
        EXPECT_DOUBLE_EQ(b.OldStraightLine, c.oldStraightLine);
        EXPECT_DOUBLE_EQ(a.OldDecliningBalance, c.oldDeclining);
        EXPECT_DOUBLE_EQ(b.OldDecliningBalance, c.oldDeclining);
    }
}

TEST(RateTableTest, EveryLifeFrom2To100HasItsRow) {
    for (std::int32_t life = 2; life <= 100; ++life) {
        SCOPED_TRACE(testing::Message() << "life " << life);
        for (RateTableKind kind : {RateTableKind::A, RateTableKind::B}) {
            const RateTableRow row = RateTable::Row(kind, life);
            EXPECT_EQ(row.Life, life);
            EXPECT_GT(row.StraightLine, 0.0);
            EXPECT_GT(row.DecliningBalance, 0.0);
            EXPECT_GT(row.OldStraightLine, 0.0);
            EXPECT_GT(row.OldDecliningBalance, 0.0);
            if (life > 2) {
                EXPECT_GT(row.RevisedRate, 0.0);
                EXPECT_GT(row.GuaranteeRate, 0.0);
                // The guarantee rate is always below the declining-balance
                // rate; otherwise the revision would start in the first year.
                EXPECT_LT(row.GuaranteeRate, row.DecliningBalance);
            }
        }
    }
}

TEST(RateTableTest, LivesWithoutPublishedRatesAreAllZero) {
    for (std::int32_t life : {-1, 0, 1, 101, 1000}) {
        SCOPED_TRACE(testing::Message() << "life " << life);
        for (RateTableKind kind : {RateTableKind::A, RateTableKind::B}) {
            const RateTableRow row = RateTable::Row(kind, life);
            EXPECT_EQ(row.Life, life == 1 ? 1 : 0);
            EXPECT_EQ(row.StraightLine, 0.0);
            EXPECT_EQ(row.DecliningBalance, 0.0);
            EXPECT_EQ(row.RevisedRate, 0.0);
            EXPECT_EQ(row.GuaranteeRate, 0.0);
            EXPECT_EQ(row.OldStraightLine, 0.0);
            EXPECT_EQ(row.OldDecliningBalance, 0.0);
        }
    }
}

TEST(RateTableTest, RateKindTwoWorksWithTableB) {
    EXPECT_EQ(RateTable::ForRateKind(RateGeneration::Before2007), RateTableKind::A);
    EXPECT_EQ(RateTable::ForRateKind(RateGeneration::Rate250), RateTableKind::A);
    EXPECT_EQ(RateTable::ForRateKind(RateGeneration::Rate200), RateTableKind::B);
}

} // namespace
} // namespace verda
