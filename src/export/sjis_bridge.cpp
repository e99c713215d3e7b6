/*
 * Converts text between UTF-8 and Shift-JIS (ICU's "windows-31j") for the export. Every call opens
 * its own converter, set to stop at the first character without a Shift-JIS form, so such a
 * character fails the call instead of becoming a substitute byte. ToSjis encodes through UTF-16
 * and throws on failure. Fix5 encodes, pads or cuts to five bytes without splitting a double-byte
 * character, then decodes back to UTF-8. IsEncodable tests a single code point the same way.
 */
#include "export/sjis_bridge.h"

#include <memory>
#include <stdexcept>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace verda::exportsjis {
namespace {

// Stand-in until the platform converter is available: ICU's code page 932.
struct ConverterCloser {
    // Used as the deleter of the unique_ptr, so the converter is closed on every exit, a thrown
    // exception included.
    void operator()(UConverter* c) const { ucnv_close(c); }
};

std::unique_ptr<UConverter, ConverterCloser> OpenCp932() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> conv(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status)) {
        throw std::runtime_error("sjis: no code page 932 converter");
    }
    // With the STOP callback an unmappable character ends the conversion with a failure status.
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    return conv;
}

std::string Convert(std::string_view utf8, UErrorCode& status) {
    // UTF-8 never needs more UTF-16 units than it has bytes ("あ" is 3 bytes, 1 unit); the extra
    // unit leaves room for the terminator.
    std::u16string wide(utf8.size() + 1, u'\0');
    std::int32_t wideLength = 0;
    u_strFromUTF8(wide.data(), static_cast<std::int32_t>(wide.size()), &wideLength, utf8.data(),
                  static_cast<std::int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) {
        return {};
    }
    auto conv = OpenCp932();
    // A UTF-16 unit gives at most two Shift-JIS bytes; the 8 bytes are slack.
    std::string out(static_cast<std::size_t>(wideLength) * 2 + 8, '\0');
    const std::int32_t length =
        ucnv_fromUChars(conv.get(), out.data(), static_cast<std::int32_t>(out.size()), wide.data(),
                        wideLength, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string FromSjis(std::string_view sjis) {
    UErrorCode status = U_ZERO_ERROR;
    // A Shift-JIS byte decodes to at most three UTF-8 bytes.
    std::string out(sjis.size() * 3 + 8, '\0');
    const std::int32_t length =
        ucnv_convert("UTF-8", "windows-31j", out.data(), static_cast<std::int32_t>(out.size()),
                     sjis.data(), static_cast<std::int32_t>(sjis.size()), &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("sjis: cannot decode");
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

bool IsLeadByte(unsigned char b) {
    // Only these bytes start a two-byte character; any other byte, half-width katakana 0xA1 to
    // 0xDF included, is a character of its own.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

bool IsEncodable(char32_t c) {
    // ASCII is encodable without opening a converter.
    if (c < 0x80) {
        return true;
    }
    auto conv = OpenCp932();
    UChar units[2];
    std::int32_t count = 0;
    UBool error = false;
    // Gives one or two UTF-16 units; error is set for a code point UTF-16 cannot hold.
    U16_APPEND(units, count, 2, static_cast<UChar32>(c), error);
    if (error) {
        return false;
    }
    char out[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUChars(conv.get(), out, sizeof out, units, count, &status);
    return U_SUCCESS(status);
}

std::string ToSjis(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out = Convert(utf8, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("sjis: text cannot be encoded");
    }
    return out;
}

std::string Fix5(std::string_view utf8) {
    std::string bytes = ToSjis(utf8);
    // "AB" gives 2 bytes, padded to "AB" plus three blanks.
    if (bytes.size() < 5) {
        bytes.append(5 - bytes.size(), ' ');
        return FromSjis(bytes);
    }
    bytes.resize(5);
    std::size_t i = 0;
    // A lead byte moves two places. A lead at index 4 lost its trail byte in the cut and becomes a
    // blank: "ABCD" plus one double-byte character gives "ABCD ". A lead at index 3 keeps its
    // trail byte at index 4.
    while (i < 5) {
        if (!IsLeadByte(static_cast<unsigned char>(bytes[i]))) {
            ++i;
            continue;
        }
        if (i == 4) {
            bytes[i] = ' ';
        }
        i += 2;
    }
    return FromSjis(bytes);
}

} // namespace verda::exportsjis
