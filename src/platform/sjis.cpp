/*
 * Converts between UTF-8 and Shift-JIS through two 64K tables that are built once from ICU's
 * windows-31j converter and shared by every function. Decode walks the input bytes and looks
 * double-byte codes up in decode. Encoding reads strict UTF-8 with NextUtf8 and looks each
 * character up in encode through EncodeChar. The round-trip and JIS X 0208 checks compare encode
 * against decode, and the length, cut and five-byte helpers measure or trim by each character's
 * encoded width.
 */
#include "platform/sjis.h"

#include "common/utf8.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <unicode/ucnv.h>
#include <utility>

namespace verda {
namespace {

// Written by the lenient decoder, and returned by the FirstCharacter functions for text that is no
// UTF-8.
constexpr char32_t kReplacement = 0xFFFD;

bool IsLeadByte(unsigned char b) {
    // The lead ranges leave out 0xA0-0xDF, so a half-width katakana byte is never taken as a lead
    // byte.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
bool IsKatakanaByte(unsigned char b) {
    return b >= 0xA1 && b <= 0xDF;
}

/// Decode and encode tables of code page 932, built once from ICU's
/// "windows-31j" converter so that every conversion of the program agrees.
struct Tables {
    /// Index lead * 256 + trail; 0 means the code names no character.
    std::array<char16_t, 0x10000> decode{};
    /// Index: a BMP character; 0 means no Shift-JIS form, a value below 0x100
    /// is a single byte, anything else a double-byte code.
    std::array<std::uint16_t, 0x10000> encode{};
};

/// Windows writes the IBM kanji of lead bytes 0xFA-0xFC rather than their
/// NEC-selected copies under 0xED/0xEE, and the lowest code otherwise.
std::uint32_t EncodeRank(std::uint16_t code) {
    const unsigned lead = code >> 8;
    // Codes under lead bytes 0xED/0xEE rank above every other code, so the other copy wins: for
    // one character at 0xED40 and 0xFA5C, the ranks are 0x1ED40 and 0xFA5C.
    return lead == 0xED || lead == 0xEE ? code + 0x10000u : code;
}

std::unique_ptr<Tables> BuildTables() {
    auto tables = std::make_unique<Tables>();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("windows-31j", &status);
    if (U_FAILURE(status)) {
        throw SjisError("the windows-31j converter of ICU is missing");
    }
    // STOP makes an unassigned code fail instead of giving a substitute, so that code is skipped
    // below.
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) {
            continue;
        }
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (!IsTrailByte(static_cast<unsigned char>(trail))) {
                continue;
            }
            const char src[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            UChar dest[4];
            status = U_ZERO_ERROR;
            // Resetting before each pair keeps converter state from carrying over from the
            // previous pair.
            ucnv_reset(conv);
            const int32_t n = ucnv_toUChars(conv, dest, 4, src, 2, &status);
            // Codes that fail, give more than one unit, or read back as ASCII are left out of both
            // decode and encode.
            if (U_FAILURE(status) || n != 1 || dest[0] == 0xFFFD || dest[0] < 0x80) {
                continue;
            }
            const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
            tables->decode[code] = dest[0];
            std::uint16_t& slot = tables->encode[dest[0]];
            // When two codes give the same character, the one with the lower rank keeps the slot.
            if (slot == 0 || EncodeRank(code) < EncodeRank(slot)) {
                slot = code;
            }
        }
    }
    ucnv_close(conv);
    // Half-width katakana bytes 0xA1-0xDF map one to one onto U+FF61-U+FF9F.
    for (unsigned b = 0xA1; b <= 0xDF; ++b) {
        tables->encode[0xFF61 + (b - 0xA1)] = static_cast<std::uint16_t>(b);
    }
    // JIS-style partners of the code page 932 characters.
    constexpr std::pair<char16_t, char16_t> kAliases[] = {
        {0x301C, 0xFF5E}, {0x2016, 0x2225}, {0x2212, 0xFF0D}, {0x00A2, 0xFFE0},
        {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x2014, 0x2015}, {0x00A6, 0xFFE4},
    };
    for (const auto& [jis, cp932] : kAliases) {
        // A JIS-style character gets its partner's code only when ICU gave it no code of its own.
        if (tables->encode[jis] == 0) {
            tables->encode[jis] = tables->encode[cp932];
        }
    }
    return tables;
}

const Tables& GetTables() {
    // A function-local static is initialised only once, even with several threads; if BuildTables
    // throws, the next call tries again.
    static const std::unique_ptr<Tables> tables = BuildTables();
    return *tables;
}

void AppendUtf8(std::string& out, char32_t c) {
    out += Utf8FromCodePoint(c);
}

/// Reads one character of strict UTF-8 at pos and advances pos. Throws
/// SjisError on an invalid, overlong or surrogate sequence.
char32_t NextUtf8(std::string_view text, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    // Starting at 0xC2 rejects the overlong 0xC0/0xC1 forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        throw SjisError("invalid UTF-8 text");
    }
    // Fewer than extra + 1 bytes remain: a three-byte lead at position 0 of a two-byte text gives
    // 2 <= 2 and throws.
    if (text.size() - pos <= static_cast<std::size_t>(extra)) {
        throw SjisError("invalid UTF-8 text");
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            throw SjisError("invalid UTF-8 text");
        }
        c = c << 6 | (b & 0x3F);
    }
    // min rejects overlong forms: E0 80 80 yields 0, which is below 0x800.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        throw SjisError("invalid UTF-8 text");
    }
    // pos moves only on success, so a throw leaves it at the bad byte.
    pos += extra + 1;
    return c;
}

/// The Shift-JIS code of a character: a byte value below 0x100 or a
/// double-byte code; 0 with ok false when there is none.
std::uint16_t EncodeChar(char32_t c, bool& ok) {
    ok = true;
    // ASCII is not stored in the encode table, so it is returned as its own code.
    if (c < 0x80) {
        return static_cast<std::uint16_t>(c);
    }
    // Characters above U+FFFF never have a form.
    if (c <= 0xFFFF) {
        const std::uint16_t code = GetTables().encode[c];
        if (code != 0) {
            return code;
        }
    }
    ok = false;
    return 0;
}

std::uint16_t EncodeOrThrow(char32_t c) {
    bool ok = false;
    const std::uint16_t code = EncodeChar(c, ok);
    if (!ok) {
        std::string text = "character U+";
        char hex[16];
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
        throw SjisError(text + hex + " has no Shift-JIS form");
    }
    return code;
}

std::size_t CodeLength(std::uint16_t code) {
    return code < 0x100 ? 1 : 2;
}

std::string Decode(std::string_view sjis, bool lenient) {
    const Tables& tables = GetTables();
    std::string out;
    // Most double-byte codes become three UTF-8 bytes, so 1.5 times the input is a first guess at
    // the capacity.
    out.reserve(sjis.size() * 3 / 2);
    std::size_t pos = 0;
    while (pos < sjis.size()) {
        const auto b = static_cast<unsigned char>(sjis[pos]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++pos;
            continue;
        }
        if (IsKatakanaByte(b)) {
            AppendUtf8(out, 0xFF61 + (b - 0xA1));
            ++pos;
            continue;
        }
        // A lead byte that is the last byte fails this test and takes the invalid-byte path below.
        if (IsLeadByte(b) && pos + 1 < sjis.size()) {
            const auto t = static_cast<unsigned char>(sjis[pos + 1]);
            const char16_t c = tables.decode[b << 8 | t];
            if (c != 0) {
                AppendUtf8(out, c);
                pos += 2;
                continue;
            }
            if (!lenient) {
                throw SjisError("invalid Shift-JIS byte sequence");
            }
            AppendUtf8(out, kReplacement);
            // With an ASCII second byte, only the lead byte is replaced and the ASCII byte is
            // decoded on the next round.
            pos += t < 0x80 ? 1 : 2;
            continue;
        }
        if (!lenient) {
            throw SjisError("invalid Shift-JIS byte sequence");
        }
        AppendUtf8(out, kReplacement);
        ++pos;
    }
    return out;
}

} // namespace

std::string SjisToUtf8(std::string_view sjis) {
    return Decode(sjis, false);
}

std::string SjisToUtf8Lenient(std::string_view sjis) {
    return Decode(sjis, true);
}

std::string Utf8ToSjis(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::uint16_t code = EncodeOrThrow(NextUtf8(utf8, pos));
        // A double-byte code writes its lead byte first, then its trail byte.
        if (code >= 0x100) {
            out += static_cast<char>(code >> 8);
        }
        out += static_cast<char>(code & 0xFF);
    }
    return out;
}

bool IsSjisEncodable(char32_t c) {
    bool ok = false;
    EncodeChar(c, ok);
    return ok;
}

namespace {

/// The code of a character whose Shift-JIS form reads back as itself.
std::optional<std::uint16_t> RoundTripCode(char32_t c) {
    bool ok = false;
    const std::uint16_t code = EncodeChar(c, ok);
    if (!ok) {
        return std::nullopt;
    }
    // Single bytes are ASCII and half-width katakana, both read back as
    // themselves.
    if (code >= 0x100 && GetTables().decode[code] != c) {
        // Only double-byte codes can read back as another character, as the JIS-style aliases do.
        return std::nullopt;
    }
    return code;
}

template <typename Keeps>
std::optional<char32_t> FirstCharacterNotKept(std::string_view utf8, Keeps keeps) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = kReplacement;
        try {
            c = NextUtf8(utf8, pos);
        } catch (const SjisError&) {
            // NextUtf8 leaves pos unchanged when it throws, so the loop must stop here rather than
            // try again.
            return kReplacement;
        }
        if (!keeps(c)) {
            return c;
        }
    }
    return std::nullopt;
}

} // namespace

bool IsSjisRoundTrip(char32_t c) {
    return RoundTripCode(c).has_value();
}

bool IsSjis0208Character(char32_t c) {
    const std::optional<std::uint16_t> code = RoundTripCode(c);
    if (!code) {
        return false;
    }
    const unsigned lead = *code >> 8;
    // Lead 0 is a single byte; leads 0x85-0x87 and everything from 0xEB up are excluded.
    return lead == 0 || (lead >= 0x81 && lead <= 0x84) || (lead >= 0x88 && lead <= 0xEA);
}

std::optional<char32_t> FirstCharacterWithoutSjisRoundTrip(std::string_view utf8) {
    return FirstCharacterNotKept(utf8, IsSjisRoundTrip);
}

std::optional<char32_t> FirstCharacterOutsideSjis0208(std::string_view utf8) {
    return FirstCharacterNotKept(utf8, IsSjis0208Character);
}

std::size_t SjisByteLength(std::string_view utf8) {
    std::size_t length = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // "aあ" counts 1 + 2 = 3.
        length += CodeLength(EncodeOrThrow(NextUtf8(utf8, pos)));
    }
    return length;
}

std::string CutToSjisBytes(std::string_view utf8, std::size_t maxBytes) {
    std::size_t length = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t next = pos;
        length += CodeLength(EncodeOrThrow(NextUtf8(utf8, next)));
        // The loop stops at the first character that overflows, so later characters are not tried:
        // "aあい" with maxBytes 4 counts 1, then 3, then 5, and keeps "aあ".
        if (length > maxBytes) {
            break;
        }
        pos = next;
    }
    return std::string(utf8.substr(0, pos));
}

std::string FitToFiveBytes(std::string_view utf8) {
    constexpr std::size_t kWidth = 5;
    std::string sjis = Utf8ToSjis(utf8);
    if (sjis.size() > kWidth) {
        // Find where the character that straddles the cut begins; trail
        // bytes share values with lead bytes, so walk from the start.
        std::size_t pos = 0;
        while (pos < kWidth) {
            const auto b = static_cast<unsigned char>(sjis[pos]);
            // "あああ" has six bytes. The walk goes 0, 2, 4; the last character needs bytes 4-5, so
            // byte 4 becomes a blank and the field is "ああ ".
            const std::size_t width = IsLeadByte(b) ? 2 : 1;
            if (pos + width > kWidth) {
                sjis[pos] = ' ';
                break;
            }
            pos += width;
        }
        sjis.resize(kWidth);
    }
    // Shorter texts are padded: "ab" becomes "ab   ".
    sjis.append(kWidth - sjis.size(), ' ');
    // The field now holds only whole characters and blanks, so strict decoding succeeds.
    return SjisToUtf8(sjis);
}

std::string TrimBlanks(std::string_view utf8) {
    constexpr std::string_view kWide = "\xE3\x80\x80"; // U+3000
    std::size_t begin = 0;
    std::size_t end = utf8.size();
    for (;;) {
        if (begin < end && utf8[begin] == ' ') {
            ++begin;
        } else if (end - begin >= kWide.size() && utf8.substr(begin, kWide.size()) == kWide) {
            begin += kWide.size();
        } else {
            break;
        }
    }
    for (;;) {
        // The begin/end bounds keep the two loops from crossing, so a text of blanks only gives an
        // empty string.
        if (end > begin && utf8[end - 1] == ' ') {
            --end;
        } else if (end - begin >= kWide.size() &&
                   utf8.substr(end - kWide.size(), kWide.size()) == kWide) {
            end -= kWide.size();
        } else {
            break;
        }
    }
    return std::string(utf8.substr(begin, end - begin));
}

} // namespace verda
