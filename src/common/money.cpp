/*
 * Keeps money as a 64-bit count of fixed-point units, kUnitsPerYen to the yen. The arithmetic
 * throws std::overflow_error rather than wrapping. ToMoney and ScaleMoney round their exact or
 * extended results to the nearest unit, with halves going to the even unit. RoundYen rounds to
 * whole yen by the system's rounding codes, and the rate helpers read units as a fraction.
 */
#include "common/money.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace verda {

Money Money::fromYen(std::int64_t yen) {
    std::int64_t units = 0;
    // The builtin reports whether the product wrapped, so yen amounts beyond the int64 range of
    // units are refused rather than corrupted.
    if (__builtin_mul_overflow(yen, kUnitsPerYen, &units)) {
        throw std::overflow_error("money: amount out of range");
    }
    return Money(units);
}

Money& Money::operator+=(Money other) {
    if (__builtin_add_overflow(units_, other.units_, &units_)) {
        throw std::overflow_error("money: sum out of range");
    }
    return *this;
}

Money& Money::operator-=(Money other) {
    if (__builtin_sub_overflow(units_, other.units_, &units_)) {
        throw std::overflow_error("money: difference out of range");
    }
    return *this;
}

Money Money::operator-() const {
    // The lowest int64 has no positive counterpart.
    if (units_ == std::numeric_limits<std::int64_t>::min()) {
        throw std::overflow_error("money: negation out of range");
    }
    return Money(-units_);
}

Money ToMoney(long double yen) {
    if (std::isnan(yen)) {
        throw std::domain_error("money: not a number");
    }
    // The limit check is done on the scaled value, because only units have to fit in int64.
    const long double scaled = yen * static_cast<long double>(Money::kUnitsPerYen);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr long double limit = 9223372036854775808.0L;
    if (!(scaled < limit && scaled >= -limit)) {
        throw std::overflow_error("money: product out of range");
    }
    // The caller's rounding mode is restored afterwards. Under FE_TONEAREST, nearbyintl sends
    // exact halves to the even neighbour.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(scaled);
    std::fesetround(previous);
    // Rounding a value just below 2^63 can carry it to 2^63 itself, which does not fit.
    if (!(rounded < limit)) {
        throw std::overflow_error("money: product out of range");
    }
    return Money::fromUnits(static_cast<std::int64_t>(rounded));
}

Money ScaleMoney(Money amount, std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) {
        throw std::domain_error("money: division by zero");
    }
    // A 128-bit product cannot overflow for any int64 operands, so only the final quotient is
    // range-checked.
    __int128 dividend = static_cast<__int128>(amount.units()) * numerator;
    __int128 divisor = denominator;
    // Both signs are moved onto the dividend so the divisor is positive and the remainder has the
    // quotient's sign.
    if (divisor < 0) {
        dividend = -dividend;
        divisor = -divisor;
    }
    __int128 quotient = dividend / divisor; // toward zero
    const __int128 remainder = dividend % divisor;
    // Compare twice the remainder with the divisor: above half rounds away
    // from zero, exactly half goes to the even neighbour.
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    // For 7 units times 1/2, the quotient is 3 and the remainder 1, so twice equals the divisor.
    // Since 3 is odd the result is 4, while 5/2 stays at 2; -7/2 gives -4.
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) {
        quotient += remainder < 0 ? -1 : 1;
    }
    if (quotient > std::numeric_limits<std::int64_t>::max() ||
        quotient < std::numeric_limits<std::int64_t>::min()) {
        throw std::overflow_error("money: product out of range");
    }
    return Money::fromUnits(static_cast<std::int64_t>(quotient));
}

double RateToFraction(Money rate) {
    return static_cast<double>(rate.units()) / static_cast<double>(Money::kUnitsPerYen);
}

long double RateToExtendedFraction(Money rate) {
    return static_cast<long double>(rate.units()) / Money::kUnitsPerYen;
}

Money FractionToRate(double fraction) {
    return Money::fromUnits(std::llround(fraction * static_cast<double>(Money::kUnitsPerYen)));
}

// Any code other than the two known ones rounds half away from zero.
RoundingMode RoundingModeFromCode(std::int32_t code) {
    switch (code) {
    case static_cast<std::int32_t>(RoundingMode::Truncate):
        return RoundingMode::Truncate;
    case static_cast<std::int32_t>(RoundingMode::RoundUp):
        return RoundingMode::RoundUp;
    default:
        return RoundingMode::HalfAwayFromZero;
    }
}

Money RoundYen(RoundingMode mode, Money amount) {
    const std::int64_t units = amount.units();
    // Division and remainder both truncate toward zero, so the fraction carries the sign of the
    // amount.
    const std::int64_t whole = units / Money::kUnitsPerYen; // toward zero
    const std::int64_t fraction = units % Money::kUnitsPerYen;
    switch (mode) {
    case RoundingMode::Truncate:
        return Money::fromYen(whole);
    case RoundingMode::RoundUp:
        // Away from zero: -334.1 yen is -335, not -333.
        if (fraction > 0) {
            return Money::fromYen(whole + 1);
        }
        if (fraction < 0) {
            return Money::fromYen(whole - 1);
        }
        return Money::fromYen(whole);
    case RoundingMode::HalfAwayFromZero:
        break;
    }
    // A fraction of at least half a yen moves away from zero on either side, so -2.5 yen becomes
    // -3.
    if (fraction >= Money::kUnitsPerYen / 2) {
        return Money::fromYen(whole + 1);
    }
    if (fraction <= -Money::kUnitsPerYen / 2) {
        return Money::fromYen(whole - 1);
    }
    return Money::fromYen(whole);
}

} // namespace verda
