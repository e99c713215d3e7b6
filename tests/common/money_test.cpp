#include "common/money.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace verda {
namespace {

Money units(std::int64_t u) {
    return Money::fromUnits(u);
}

TEST(RoundYenTest, EveryModeOnPositiveAndNegativeAmounts) {
    struct Case {
        int mode;
        std::int64_t in;
        std::int64_t out;
    };
    const Case cases[] = {
        // 0 truncates toward zero
        {0, 15000, 10000},
        {0, -15000, -10000},
        {0, 19999, 10000},
        // 2: any fraction gives truncation plus one yen, also below zero
        {2, 1000001, 1010000}, // 100.0001 yen -> 101
        {2, 1000000, 1000000},
        {2, -15000, 0}, // -1.5 yen -> -1 + 1
        {2, -25000, -10000},
        {2, -20000, -20000},
        // 1 (and any other value): half away from zero
        {1, 15000, 20000},
        {1, 14999, 10000},
        {1, -15000, -20000},
        {1, -14999, -10000},
        {7, 25000, 30000},
        {-1, -25000, -30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " units " << c.in);
        EXPECT_EQ(RoundYen(RoundingModeFromCode(c.mode), units(c.in)).units(), c.out);
    }
}

TEST(ToMoneyTest, RoundsToNearestUnitTiesToEven) {
    EXPECT_EQ(ToMoney(0.00005L).units(), 0); // tie -> even 0
    EXPECT_EQ(ToMoney(0.00015L).units(), 2); // tie -> even 2
    EXPECT_EQ(ToMoney(-0.00015L).units(), -2);
    EXPECT_EQ(ToMoney(1.23456L).units(), 12346);
    EXPECT_EQ(ToMoney(1000000.0L * 0.9L).units(), 9000000000);
}

TEST(ToMoneyTest, ProductOfMoneyAndRate) {
    // 1,000,000 yen at the 200% rate of life 10 for 7 of 12 months.
    const Money base = Money::fromYen(1000000);
    EXPECT_EQ(ToMoney(base.toYen() * 0.2L * 7 / 12).units(), 1166666667);
}

TEST(MoneyTest, OverflowEdgesThrow) {
    const Money max = units(std::numeric_limits<std::int64_t>::max());
    const Money min = units(std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(max + units(1), std::overflow_error);
    EXPECT_THROW(min - units(1), std::overflow_error);
    EXPECT_THROW(-min, std::overflow_error);
    EXPECT_THROW(Money::fromYen(std::numeric_limits<std::int64_t>::max() / 1000),
                 std::overflow_error);
    EXPECT_THROW(ToMoney(1e16L), std::overflow_error);
    EXPECT_THROW(ToMoney(std::numeric_limits<long double>::quiet_NaN()), std::domain_error);
    EXPECT_EQ((max - max).units(), 0);
}

TEST(MoneyTest, WholeYenAndFractions) {
    EXPECT_EQ(units(-15000).truncatedYen(), -1);
    EXPECT_TRUE(units(-15000).hasFraction());
    EXPECT_FALSE(Money::fromYen(-3).hasFraction());
    EXPECT_LT(Money::fromYen(-3), Money::fromYen(2));
}

} // namespace
} // namespace verda
