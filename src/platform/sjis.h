#pragma once

#include "platform/sjis_error.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace verda {

// Shift-JIS at the edges of the program (database connection, ini files, the
// XML file). Every conversion uses one table: code page 932, i.e. JIS X 0208
// plus the NEC row 13 symbols, the IBM extension kanji and the user-defined
// area (mapped to the private use area U+E000..U+E757). Single bytes 0x00-0x7F
// are ASCII (0x5C is the backslash, 0x7E the tilde), 0xA1-0xDF half-width
// katakana.
//
// Byte-for-byte round trips: every Shift-JIS code that decodes comes back as
// the same bytes, except the codes code page 932 holds twice; those come back
// as the one code Windows itself writes for the character (the NEC-selected IBM
// kanji of lead bytes 0xED/0xEE become their IBM twins in 0xFA-0xFC, the IBM
// copies of NEC row 13 symbols and of JIS symbols become the lower code).
//
// On encoding, the JIS-style characters of the code page 932 differences are
// accepted as well and give the same bytes as their code page 932 partners:
// U+301C (wave dash) -> 0x8160, U+2016 -> 0x8161, U+2212 -> 0x817C,
// U+00A2 -> 0x8191, U+00A3 -> 0x8192, U+00AC -> 0x81CA, U+2014 -> 0x815C,
// U+00A6 -> 0xFA55.

/// Decodes Shift-JIS bytes into UTF-8. Throws SjisError on a byte that cannot
/// start a character, a lead byte without a valid trail byte, or a code that
/// names no character.
std::string SjisToUtf8(std::string_view sjis);

/// Decodes Shift-JIS bytes into UTF-8 like SjisToUtf8, but every invalid byte
/// or unassigned double-byte code becomes U+FFFD. A lead byte followed by an
/// ASCII byte loses only the lead byte. Never throws; for reading files.
std::string SjisToUtf8Lenient(std::string_view sjis);

/// Encodes UTF-8 into Shift-JIS. Throws SjisError on invalid UTF-8 or on a
/// character Shift-JIS cannot hold.
std::string Utf8ToSjis(std::string_view utf8);

/// True when the character has a Shift-JIS form (including the JIS-style
/// characters accepted on encoding).
bool IsSjisEncodable(char32_t c);

/// True when the character's Shift-JIS form reads back as the character
/// itself: false for characters without a form and for the JIS-style
/// characters accepted on encoding (U+301C is written as 0x8160 and read back
/// as U+FF5E).
bool IsSjisRoundTrip(char32_t c);

/// True when the character round-trips (IsSjisRoundTrip) and its code is one
/// of JIS X 0208, the character set the accounting system's databases keep
/// texts in (SJIS_0208): ASCII, half-width katakana, and the double-byte
/// codes of lead bytes 0x81-0x84, 0x88-0x9F and 0xE0-0xEA. False for the
/// code page 932 extensions: the NEC row 13 symbols (① ㈱ №, lead byte
/// 0x87), the IBM extension kanji (髙 﨑, 0xFA-0xFC) and the user-defined
/// area (0xF0-0xF9), which SJIS_0208 cannot read.
bool IsSjis0208Character(char32_t c);

/// The first character of a UTF-8 text for which IsSjisRoundTrip is false,
/// or nullopt; a byte sequence that is no UTF-8 gives U+FFFD.
std::optional<char32_t> FirstCharacterWithoutSjisRoundTrip(std::string_view utf8);

/// The first character of a UTF-8 text for which IsSjis0208Character is
/// false, or nullopt; a byte sequence that is no UTF-8 gives U+FFFD.
std::optional<char32_t> FirstCharacterOutsideSjis0208(std::string_view utf8);

/// Length in bytes of the Shift-JIS form of a UTF-8 text. Throws SjisError
/// like Utf8ToSjis.
std::size_t SjisByteLength(std::string_view utf8);

/// The longest leading part of a UTF-8 text whose Shift-JIS form has at most
/// maxBytes bytes. Never keeps half of a double-byte character: a character
/// that does not fit whole is dropped, so the result may be one byte shorter
/// than maxBytes. Throws SjisError like Utf8ToSjis.
std::string CutToSjisBytes(std::string_view utf8, std::size_t maxBytes);

/// The fixed five-byte field of the intermediate file: the Shift-JIS form of
/// the text padded on the right with blanks to 5 bytes, or cut to its first 5
/// bytes; when the cut leaves the lead byte of a double-byte character last,
/// that byte becomes a blank. The result always has 5 bytes in Shift-JIS and
/// is returned as UTF-8. Throws SjisError like Utf8ToSjis.
std::string FitToFiveBytes(std::string_view utf8);

/// Removes half-width blanks (U+0020) and full-width blanks (U+3000) from both
/// ends of a UTF-8 text. Other characters, control characters included, stay.
std::string TrimBlanks(std::string_view utf8);

} // namespace verda
