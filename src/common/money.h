#pragma once

#include <version>
// <compare> after another standard header: Qt's moc cannot read <compare> as the
// first one it meets, and a window's header may include this one first.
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

/// A rate or ratio of the money domain as a plain number: 2000 units give
/// 0.2, 1000000 units 100.0.
double RateToFraction(Money rate);

/// The same in extended precision, for products with amounts.
long double RateToExtendedFraction(Money rate);

/// A plain number as a rate of the money domain, to the nearest unit with
/// halves away from zero: 0.25 gives 2500 units.
Money FractionToRate(double fraction);

/// How an amount becomes whole yen. The values are the codes the data sets
/// store (SDAI_HASUU1, SDAI_HASUU2, SDAI_HASUU3).
enum class RoundingMode : std::int32_t {
    /// Toward zero.
    Truncate = 0,
    /// Half a yen and more goes away from zero.
    HalfAwayFromZero = 1,
    /// Any amount with a fraction goes away from zero (1.0001 gives 2 and
    /// -1.0001 gives -2, as 切り上げ of a negative amount is meant).
    RoundUp = 2,
};

/// The rounding mode of a stored code: 0 truncates, 2 rounds up, every other
/// code rounds half away from zero.
RoundingMode RoundingModeFromCode(std::int32_t code);

/// Whole yen by a rounding mode of the data set.
Money RoundYen(RoundingMode mode, Money amount);

} // namespace verda
