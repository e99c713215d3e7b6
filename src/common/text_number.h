#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace verda {

/// Reads a decimal 32-bit integer the way the accounting system's code does:
/// leading blanks are skipped, an optional sign, then digits to the end of
/// the text. Anything else (empty, trailing characters, out of range) gives
/// the fallback.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

/// A whole number with thousands separators, as amounts are shown to the
/// person: -1234567 gives "-1,234,567".
std::string GroupedNumber(std::int64_t value);

} // namespace verda
