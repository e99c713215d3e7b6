#pragma once

#include <compare>
#include <cstdint>

namespace verda {

/// An amount of the accounting databases: a signed 64-bit count of 1/10000 yen.
///
/// Rates and ratios that the databases keep in their money domain use the same
/// type (a rate of 0.2000 is 2000 units, a ratio of 100% is 1000000 units).
/// Whole yen come only through `RoundYen`; a product with a real factor only
/// through `ToMoney`, or `ScaleMoney` when the factor is a ratio of whole
/// numbers (a rate in the money domain, months of a period). Arithmetic that leaves the 64-bit
/// range throws std::overflow_error.
class Money {
public:
    static constexpr std::int64_t kUnitsPerYen = 10000;

    constexpr Money() = default;

    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    static Money fromYen(std::int64_t yen);

    constexpr std::int64_t units() const { return units_; }
    /// Whole yen, truncated toward zero.
    constexpr std::int64_t truncatedYen() const { return units_ / kUnitsPerYen; }
    constexpr bool hasFraction() const { return units_ % kUnitsPerYen != 0; }
    constexpr bool isZero() const { return units_ == 0; }
    /// The amount in yen as an extended-precision number, for products with
    /// real factors.
    long double toYen() const { return static_cast<long double>(units_) / kUnitsPerYen; }

    Money& operator+=(Money other);
    Money& operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    Money operator-() const;

    friend constexpr auto operator<=>(Money, Money) = default;

private:
    explicit constexpr Money(std::int64_t units) : units_(units) {}

    std::int64_t units_ = 0;
};

/// Turns an amount in yen (formed in extended precision) into money: the
/// nearest 1/10000 yen, ties to even. Throws std::overflow_error outside the
/// 64-bit range and std::domain_error for a NaN.
Money ToMoney(long double yen);

/// amount × numerator ÷ denominator as money: the exact quotient rounded to
/// the nearest 1/10000 yen, ties to even. Taking a product through yen in
/// floating point can land a tie a hair to either side of the half unit
/// (100.0001 yen × 0.5 must give 50.0000, not 50.0001), so the ratio is kept
/// in whole numbers and divided once. Throws std::domain_error for a zero
/// denominator and std::overflow_error when the result leaves the 64-bit
/// range.
Money ScaleMoney(Money amount, std::int64_t numerator, std::int64_t denominator);

/// Whole yen by a rounding mode of the data set: 0 truncates toward zero;
/// 2 rounds any amount with a fraction away from zero (1.0001 gives 2 and
/// -1.0001 gives -2, as 切り上げ of a negative amount is meant); every other
/// mode rounds half away from zero.
Money RoundYen(int mode, Money amount);

} // namespace verda
