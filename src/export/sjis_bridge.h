#pragma once

#include <string>
#include <string_view>

namespace verda::exportsjis {

// The export's only door to Shift-JIS. Names must reach the file as the same
// bytes the database gave, so everything here forwards to the program's one
// converter.

/// True when the character has a Shift-JIS form.
bool IsEncodable(char32_t c);

/// Shift-JIS bytes of a UTF-8 text whose characters are all encodable.
std::string ToSjis(std::string_view utf8);

/// The five-byte field: padded with blanks or cut to 5 Shift-JIS bytes,
/// never ending in half a character; returned as UTF-8.
std::string Fix5(std::string_view utf8);

} // namespace verda::exportsjis
