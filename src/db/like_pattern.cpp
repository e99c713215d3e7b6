/*
 * Puts a backslash before each backslash, percent and underscore, so "a%b" becomes "a\%b".
 */
#include "db/like_pattern.h"

namespace verda {

std::string EscapeLike(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '%' || c == '_') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

} // namespace verda
