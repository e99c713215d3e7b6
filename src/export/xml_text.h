#pragma once

#include <string>
#include <string_view>

namespace verda {

/// The UTF-8 text without the characters an XML 1.0 document cannot carry,
/// not even as character references: the control characters U+0001 to
/// U+001F other than tab, line feed and carriage return, and U+FFFE and
/// U+FFFF. (U+0000 cannot occur in the texts handed in.) Everything else is
/// kept byte for byte.
inline std::string WithoutXmlForbiddenCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            continue;
        }
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace verda
