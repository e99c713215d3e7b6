#pragma once

#include <string>
#include <string_view>

namespace verda::db_detail {

// The connection's character set is SJIS_0208, the program's texts are UTF-8.
// Every text that crosses the connection (SQL, parameters, column values,
// engine messages) passes through this one pair. Both throw DbError when a
// text has no form in the other encoding.
std::string DbTextToUtf8(std::string_view sjis);
std::string Utf8ToDbText(std::string_view utf8);

// For texts of the engine that may carry bytes of any origin: bytes that do
// not decode become U+FFFD.
std::string DbTextToUtf8Lenient(std::string_view sjis);

// For engine messages and service output. They name files in the encoding of
// the file system, UTF-8 (a folder named in Japanese), and quote values in
// the connection's Shift-JIS: a text that is well-formed UTF-8 is taken as
// it is, any other is read as Shift-JIS (leniently).
std::string EngineTextToUtf8(std::string_view text);

} // namespace verda::db_detail
