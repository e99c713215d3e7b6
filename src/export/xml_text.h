#pragma once

#include <string>
#include <string_view>

namespace verda {

/// The length in bytes of a character XML 1.0 cannot carry at `pos` of a
/// UTF-8 text (see WithoutXmlForbiddenCharacters), or 0 for any other byte.
inline std::size_t XmlForbiddenLength(std::string_view text, std::size_t pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
        return 1;
    }
    // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
    if (c == 0xEF && pos + 2 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[pos + 2]) & 0xFE) == 0xBE) {
        return 3;
    }
    return 0;
}

/// The UTF-8 text without the characters an XML 1.0 document cannot carry,
/// not even as character references: the control characters U+0001 to
/// U+001F other than tab, line feed and carriage return, and U+FFFE and
/// U+FFFF. (U+0000 cannot occur in the texts handed in.) Everything else is
/// kept byte for byte.
inline std::string WithoutXmlForbiddenCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t skip = XmlForbiddenLength(text, i)) {
            i += skip - 1;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace verda
