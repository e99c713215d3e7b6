/*
 * Tests Money, a signed 64-bit count of units with 10000 units to the yen, and the helpers around
 * it. RoundYen is checked per rounding mode, and ScaleMoney against exact products rounded to the
 * nearest unit with ties to even. The file also covers rate conversion, ToMoney from long double
 * yen and the overflow and domain errors. The seeded random test compares ScaleMoney with the
 * exact-fraction helpers from support/exact_money.h and checks each mode's whole-yen result
 * against the same exact value.
 */
#include "common/data_type.h"
#include "common/money.h"
#include "support/exact_money.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <stdexcept>

namespace verda {
namespace {

// Builds Money straight from units, so 15000 stands for 1.5 yen.
Money units(std::int64_t u) {
    return Money::fromUnits(u);
}

// Rounding modes come in as stored integer codes; RoundingModeFromCode maps 0 and 2 to their own
// modes and every other code, such as 7 or -1, to half away from zero.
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
        // 2: any fraction rounds away from zero, also below zero
        {2, 1000001, 1010000}, // 100.0001 yen -> 101
        {2, 1000000, 1000000},
        {2, -15000, -20000}, // -1.5 yen -> -2
        {2, -25000, -30000},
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

// A rate held as Money counts 10000 units as 1.0, so 2000 units is 0.2 and 755000 units is 75.5;
// FractionToRate goes back to the nearest unit.
TEST(RateConversionTest, MoneyDomainRatesAsPlainNumbersAndBack) {
    EXPECT_DOUBLE_EQ(RateToFraction(units(2000)), 0.2);
    EXPECT_DOUBLE_EQ(RateToFraction(units(755000)), 75.5);
    EXPECT_EQ(RateToExtendedFraction(units(2500)), 0.25L);
    EXPECT_EQ(FractionToRate(0.25).units(), 2500);
    EXPECT_EQ(FractionToRate(-0.334).units(), -3340);
    // Binary noise below a unit goes to the nearest unit.
    EXPECT_EQ(FractionToRate(0.1 + 0.2).units(), 3000);
    // Each of these unit counts must survive the trip through double and back unchanged.
    for (const std::int64_t u : {0, 1, 999, 3340, 1000000}) {
        EXPECT_EQ(FractionToRate(RateToFraction(units(u))).units(), u) << u;
    }
}

// Codes 1 to 3 name the three kinds; 0, 4 and negative codes all map to Unknown.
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

// Each row gives the whole-yen result of all three modes at once, so ties, values just either side
// of half and the smallest fractions are compared across modes.
TEST(RoundYenTest, TiesAndNegativesInEveryMode) {
    struct Case {
        std::int64_t units;
        std::int64_t truncated; // mode 0
        std::int64_t halfUp;    // mode 1
        std::int64_t raised;    // mode 2
    };
    const Case cases[] = {
        {5000, 0, 1, 1},              // 0.5
        {-5000, 0, -1, -1},           // -0.5
        {15000, 1, 2, 2},             // 1.5
        {-15000, -1, -2, -2},         // -1.5
        {25000, 2, 3, 3},             // 2.5
        {-25000, -2, -3, -3},         // -2.5
        {4999, 0, 0, 1},              // just below half
        {-4999, 0, 0, -1},            //
        {5001, 0, 1, 1},              // just above half
        {-5001, 0, -1, -1},           //
        {1, 0, 0, 1},                 // the smallest fraction
        {-1, 0, 0, -1},               //
        {-9999, 0, -1, -1},           //
        {-3000, 0, 0, -1},            // -0.3 stays below zero
        {-3341000, -334, -334, -335}, // -334.1
        {-20000, -2, -2, -2},         // whole yen stay
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "units " << c.units);
        EXPECT_EQ(RoundYen(RoundingMode::Truncate, units(c.units)), Money::fromYen(c.truncated));
        EXPECT_EQ(RoundYen(RoundingMode::HalfAwayFromZero, units(c.units)),
                  Money::fromYen(c.halfUp));
        EXPECT_EQ(RoundYen(RoundingMode::RoundUp, units(c.units)), Money::fromYen(c.raised));
    }
}

// ScaleMoney computes units × numerator / denominator exactly and rounds once to the nearest unit
// with ties to even. For example 1000003 × 5000 / 10000 is 500001.5 units, and the tie goes to the
// even 500002.
TEST(ScaleMoneyTest, ExactProductTiesToEven) {
    struct Case {
        std::int64_t units;
        std::int64_t numerator;
        std::int64_t denominator;
        std::int64_t expected;
    };
    // The int64 maximum × 3 / 3 stays at the maximum, so the intermediate product may be wider
    // than 64 bits as long as the result fits.
    const Case cases[] = {
        // 100.0001 yen × 0.5000 = 50.00005: a tie, to the even 50.0000.
        {1000001, 5000, 10000, 500000},
        {1000003, 5000, 10000, 500002}, // 50.00015 -> 50.0002
        {-1000001, 5000, 10000, -500000},
        {-1000003, 5000, 10000, -500002},
        {1000003, 1, -2, -500002}, // a negative divisor
        {-1000003, -1, 2, 500002},
        {2, 1, 3, 1}, // 0.667 units
        {-2, 1, 3, -1},
        {1, 1, 3, 0},
        {1000001, 2, 3, 666667},                // 666,667.33
        {10000000000, 6552, 100000, 655200000}, // 1,000,000 yen × 0.06552
        {0, 7, 12, 0},
        {std::numeric_limits<std::int64_t>::max(), 3, 3, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.units << " × " << c.numerator << " / " << c.denominator);
        EXPECT_EQ(ScaleMoney(units(c.units), c.numerator, c.denominator).units(), c.expected);
    }
    // A zero denominator is a domain error; a result beyond int64 is an overflow error, including
    // the negation of the minimum.
    EXPECT_THROW(ScaleMoney(units(1), 1, 0), std::domain_error);
    EXPECT_THROW(ScaleMoney(units(std::numeric_limits<std::int64_t>::max()), 2, 1),
                 std::overflow_error);
    EXPECT_THROW(ScaleMoney(units(std::numeric_limits<std::int64_t>::min()), -1, 1),
                 std::overflow_error);
}

// Seeded: every run draws the same amounts.
TEST(ScaleMoneyTest, RandomProductsMatchExactFractionsAndModesKeepTheirPromises) {
    // A fixed seed of 20 makes every run draw the same 20000 cases.
    std::mt19937_64 random(20);
    std::uniform_int_distribution<std::int64_t> amount(-100000000000, 100000000000);
    std::uniform_int_distribution<std::int64_t> small(-20, 20);
    std::uniform_int_distribution<std::int64_t> numerator(-1000000, 1000000);
    std::uniform_int_distribution<std::int64_t> denominator(1, 1200000);
    for (int i = 0; i < 20000; ++i) {
        // Every fourth amount is small, within ±20 units, so zero and values under one yen are
        // drawn often.
        const Money value = units(i % 4 == 0 ? small(random) : amount(random));
        // Denominators of the money domain make ties frequent.
        const std::int64_t den = i % 3 == 0 ? 10000 : (i % 3 == 1 ? 20 : denominator(random));
        const std::int64_t num = numerator(random);
        SCOPED_TRACE(testing::Message() << value.units() << " × " << num << " / " << den);
        const test::ExactUnits exact = test::ExactProduct(value, num, den);
        const Money product = ScaleMoney(value, num, den);
        // ASSERT stops at the first mismatch so the scoped trace names the failing amount,
        // numerator and denominator.
        ASSERT_EQ(product, test::NearestUnitTiesToEven(exact));
        // ExpectWholeYenByMode checks each mode's rounded yen against the exact fraction, not only
        // against the already rounded product.
        for (const int mode : {0, 1, 2}) {
            test::ExpectWholeYenByMode(mode, RoundYen(RoundingModeFromCode(mode), product), product,
                                       exact);
        }
    }
}

// ToMoney takes yen as long double and rounds to the nearest unit with ties to even: 0.00005 yen
// is 0.5 units and goes to 0, while 0.00015 yen is 1.5 units and goes to 2.
TEST(ToMoneyTest, RoundsToNearestUnitTiesToEven) {
    EXPECT_EQ(ToMoney(0.00005L).units(), 0); // tie -> even 0
    EXPECT_EQ(ToMoney(0.00015L).units(), 2); // tie -> even 2
    EXPECT_EQ(ToMoney(-0.00015L).units(), -2);
    EXPECT_EQ(ToMoney(1.23456L).units(), 12346);
    EXPECT_EQ(ToMoney(1000000.0L * 0.9L).units(), 9000000000);
}

// 1,000,000 × 0.2 × 7 / 12 is 116,666.666… yen, or 1,166,666,666.67 units, which rounds to
// 1166666667.
TEST(ToMoneyTest, ProductOfMoneyAndRate) {
    // 1,000,000 yen at the 200% rate of life 10 for 7 of 12 months.
    const Money base = Money::fromYen(1000000);
    EXPECT_EQ(ToMoney(base.toYen() * 0.2L * 7 / 12).units(), 1166666667);
}

// Addition, subtraction and negation throw instead of wrapping at the int64 limits.
TEST(MoneyTest, OverflowEdgesThrow) {
    const Money max = units(std::numeric_limits<std::int64_t>::max());
    const Money min = units(std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(max + units(1), std::overflow_error);
    EXPECT_THROW(min - units(1), std::overflow_error);
    EXPECT_THROW(-min, std::overflow_error);
    // fromYen multiplies by 10000, so max / 1000 yen is about ten times too large to fit.
    EXPECT_THROW(Money::fromYen(std::numeric_limits<std::int64_t>::max() / 1000),
                 std::overflow_error);
    // 1e16 yen would be 1e20 units, beyond the int64 maximum of about 9.2e18.
    EXPECT_THROW(ToMoney(1e16L), std::overflow_error);
    EXPECT_THROW(ToMoney(std::numeric_limits<long double>::quiet_NaN()), std::domain_error);
    EXPECT_EQ((max - max).units(), 0);
}

// truncatedYen cuts toward zero, so -1.5 yen gives -1.
TEST(MoneyTest, WholeYenAndFractions) {
    EXPECT_EQ(units(-15000).truncatedYen(), -1);
    EXPECT_TRUE(units(-15000).hasFraction());
    EXPECT_FALSE(Money::fromYen(-3).hasFraction());
    EXPECT_LT(Money::fromYen(-3), Money::fromYen(2));
}

} // namespace
} // namespace verda
