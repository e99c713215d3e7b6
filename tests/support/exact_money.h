#pragma once

// Reference arithmetic for the money tests: amounts as exact fractions of
// 128-bit integers, worked with floor division, independent of the program's
// own rounding code. Values are in units of 1/10000 yen.

#include "common/money.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace verda::test {

/// An exact amount: numerator / denominator units (denominator > 0).
struct ExactUnits {
    __int128 numerator = 0;
    __int128 denominator = 1;
};

/// amount × numerator ÷ denominator, exactly.
inline ExactUnits ExactProduct(Money amount, __int128 numerator, __int128 denominator) {
    ExactUnits exact{static_cast<__int128>(amount.units()) * numerator, denominator};
    if (exact.denominator < 0) {
        exact.numerator = -exact.numerator;
        exact.denominator = -exact.denominator;
    }
    return exact;
}

inline __int128 FloorDiv(__int128 a, __int128 b) {
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

/// The exact amount rounded to the nearest unit, a tie going to the even unit.
inline Money NearestUnitTiesToEven(const ExactUnits& exact) {
    const __int128 below = FloorDiv(exact.numerator, exact.denominator);
    const __int128 twiceRest = 2 * (exact.numerator - below * exact.denominator);
    __int128 units = below;
    if (twiceRest > exact.denominator || (twiceRest == exact.denominator && below % 2 != 0)) {
        units = below + 1;
    }
    return Money::fromUnits(static_cast<std::int64_t>(units));
}

/// True when the exact amount lies halfway between two units.
inline bool IsTie(const ExactUnits& exact) {
    const __int128 below = FloorDiv(exact.numerator, exact.denominator);
    return 2 * (exact.numerator - below * exact.denominator) == exact.denominator;
}

/// exact - whole, in units, compared with a bound of `limitUnits` units:
/// true when |whole - exact| < limitUnits.
inline bool WithinUnits(Money whole, const ExactUnits& exact, __int128 limitUnits) {
    __int128 difference =
        static_cast<__int128>(whole.units()) * exact.denominator - exact.numerator;
    if (difference < 0) {
        difference = -difference;
    }
    return difference < limitUnits * exact.denominator;
}

inline int Sign(__int128 value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

/// What every rounding mode guarantees of a whole-yen amount `whole` taken by
/// `mode` from the money value `rounded` (the exact amount `exact` rounded to
/// the unit): whole yen, less than one yen from the exact value, never on the
/// other side of zero; mode 0 never away from zero, mode 2 never toward it,
/// every other mode at most half a yen off.
inline void ExpectWholeYenByMode(int mode, Money whole, Money rounded, const ExactUnits& exact) {
    SCOPED_TRACE(testing::Message() << "mode " << mode << " money units " << rounded.units()
                                    << " whole yen units " << whole.units());
    EXPECT_FALSE(whole.hasFraction());
    EXPECT_TRUE(WithinUnits(whole, exact, Money::kUnitsPerYen));
    EXPECT_GE(Sign(whole.units()) * Sign(exact.numerator), 0);
    const std::int64_t w = whole.units();
    const std::int64_t r = rounded.units();
    if (mode == 0) {
        EXPECT_LE(w < 0 ? -w : w, r < 0 ? -r : r);
        EXPECT_GE(Sign(w) * Sign(r), 0);
    } else if (mode == 2) {
        EXPECT_GE(w < 0 ? -w : w, r < 0 ? -r : r);
        EXPECT_EQ(Sign(w), Sign(r));
    } else {
        const std::int64_t off = w - r;
        EXPECT_LE(off < 0 ? -off : off, Money::kUnitsPerYen / 2);
    }
}

} // namespace verda::test
