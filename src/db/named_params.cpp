/*
 * Rewrites SQL that uses ":NAME" parameters into the engine's positional "?" form in a single
 * left-to-right scan. The scan records each marker's upper-cased name so values can later be bound
 * by position. Quoted literals, quoted identifiers and comments are copied verbatim, so colons and
 * question marks inside them never count as parameters.
 */
#include "db/named_params.h"

#include <cctype>

namespace verda {
namespace {

bool IsNameStart(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalpha(u) != 0 || c == '_';
}

bool IsNameChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || c == '_' || c == '$';
}

// Copies from `i` up to and including the closing `quote` (a doubled quote
// stays inside); returns the index after it.
std::size_t CopyQuoted(std::string_view sql, std::size_t i, char quote, std::string& out) {
    out += sql[i++];
    while (i < sql.size()) {
        char c = sql[i++];
        out += c;
        if (c != quote) {
            continue;
        }
        // A doubled quote is an escaped quote inside the literal, so the scan copies it and goes
        // on; an unclosed quote copies everything to the end.
        if (i < sql.size() && sql[i] == quote) {
            out += sql[i++];
            continue;
        }
        break;
    }
    return i;
}

} // namespace

PositionalSql ToPositionalSql(std::string_view sql) {
    PositionalSql result;
    std::string& out = result.sql;
    out.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            i = CopyQuoted(sql, i, c, out);
            continue;
        }
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            std::size_t end = sql.find('\n', i);
            end = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(i, end - i));
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            std::size_t end = sql.find("*/", i + 2);
            // An unclosed block comment runs to the end of the text.
            end = end == std::string_view::npos ? sql.size() : end + 2;
            out.append(sql.substr(i, end - i));
            i = end;
            continue;
        }
        // A "?" already present gets an empty name, which keeps the names aligned with the
        // positions.
        if (c == '?') {
            result.names.emplace_back();
            out += c;
            ++i;
            continue;
        }
        // ":cust_id" becomes "?" with the name "CUST_ID"; "::" and ": x" are copied unchanged
        // because no name start follows the colon.
        if (c == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
            std::size_t end = i + 1;
            std::string name;
            while (end < sql.size() && IsNameChar(sql[end])) {
                name += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[end])));
                ++end;
            }
            result.names.push_back(std::move(name));
            out += '?';
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return result;
}

} // namespace verda
