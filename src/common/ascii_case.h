#pragma once

#include <string>
#include <string_view>

namespace verda {

/// Upper-cases the ASCII letters only, whatever the locale, as the
/// accounting system's own comparisons of folder names, keys and codes do.
/// For the program's UTF-8 texts, where no byte of another character falls in
/// the ASCII range; never for Shift-JIS bytes, whose trail bytes can be
/// ASCII letters.
std::string AsciiUpper(std::string_view text);

/// Lower-cases the ASCII letters only; see AsciiUpper.
std::string AsciiLower(std::string_view text);

} // namespace verda
