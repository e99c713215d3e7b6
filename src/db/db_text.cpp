/*
 * Converts text between the connection's Shift-JIS and the program's UTF-8. The strict pair turns
 * a conversion failure into a DbError with status code 0, so callers catch a single error type.
 */
#include "common/utf8.h"
#include "db/db_error.h"
#include "db/db_text_p.h"
#include "platform/sjis.h"

namespace verda::db_detail {

std::string DbTextToUtf8(std::string_view sjis) {
    try {
        return SjisToUtf8(sjis);
    } catch (const SjisError& e) {
        throw DbError(std::string("text from the database is not Shift-JIS: ") + e.what());
    }
}

std::string Utf8ToDbText(std::string_view utf8) {
    try {
        return Utf8ToSjis(utf8);
    } catch (const SjisError& e) {
        throw DbError(std::string("text has no Shift-JIS form: ") + e.what());
    }
}

std::string DbTextToUtf8Lenient(std::string_view sjis) {
    return SjisToUtf8Lenient(sjis);
}

std::string EngineTextToUtf8(std::string_view text) {
    // Well-formed UTF-8 passes through unchanged; any other text, such as a value quoted in
    // Shift-JIS, is decoded leniently instead.
    return IsWellFormedUtf8(text) ? std::string(text) : SjisToUtf8Lenient(text);
}

} // namespace verda::db_detail
