#include "common/data_type.h"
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

TEST(RateConversionTest, MoneyDomainRatesAsPlainNumbersAndBack) {
    EXPECT_DOUBLE_EQ(RateToFraction(units(2000)), 0.2);
    EXPECT_DOUBLE_EQ(RateToFraction(units(755000)), 75.5);
    EXPECT_EQ(RateToExtendedFraction(units(2500)), 0.25L);
    EXPECT_EQ(FractionToRate(0.25).units(), 2500);
    EXPECT_EQ(FractionToRate(-0.334).units(), -3340);
    // Binary noise below a unit goes to the nearest unit.
    EXPECT_EQ(FractionToRate(0.1 + 0.2).units(), 3000);
    for (const std::int64_t u : {0, 1, 999, 3340, 1000000}) {
        EXPECT_EQ(FractionToRate(RateToFraction(units(u))).units(), u) << u;
    }
}

TEST(StoredCodeTest, UnknownDataTypesActAsNoKind) {
    const struct {
        std::int32_t code;
        DataType type;
    } cases[] = {
        {1, DataType::Corporation}, {2, DataType::Individual}, {3, DataType::MedicalCorporation},
        {0, DataType::Unknown},     {4, DataType::Unknown},    {-13, DataType::Unknown}};
    for (const auto& c : cases) {
        EXPECT_EQ(DataTypeFromCode(c.code), c.type) << c.code;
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
