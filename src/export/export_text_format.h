#pragma once

#include "common/money.h"

#include <string>

namespace verda {

/// The "0" form of an amount: whole yen (half away from zero) in decimal
/// without separators, a leading minus when negative.
std::string MoneyZeroForm(Money amount);

/// The "#" form: as `MoneyZeroForm`, but an amount of 0 yen gives "".
std::string MoneyHashForm(Money amount);

/// A number with `decimals` fixed decimals, rounded half away from zero on
/// its 15-digit decimal form (so 0.0665 gives "0.067" with 3 decimals, as the
/// accounting system's own formatting does), padded on the left with blanks
/// to `width` characters. No thousands separators.
std::string FormatFixed(double value, int decimals, int width = 0);

} // namespace verda
