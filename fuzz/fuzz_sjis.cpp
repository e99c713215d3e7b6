// Feeds arbitrary bytes to the Shift-JIS converter, both as Shift-JIS and as
// UTF-8: nothing crashes, decoded text encodes back to bytes that decode to
// the same text, and the byte-counting helpers agree with the encoder.

#include "platform/sjis.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)verda::SjisToUtf8Lenient(bytes);
    (void)verda::TrimBlanks(bytes);
    try {
        const std::string utf8 = verda::SjisToUtf8(bytes);
        if (verda::SjisToUtf8(verda::Utf8ToSjis(utf8)) != utf8) {
            std::abort();
        }
    } catch (const verda::SjisError&) {
    }
    try {
        const std::string sjis = verda::Utf8ToSjis(bytes);
        if (verda::SjisByteLength(bytes) != sjis.size()) {
            std::abort();
        }
        const std::size_t limit = size % 7;
        if (verda::SjisByteLength(verda::CutToSjisBytes(bytes, limit)) > limit) {
            std::abort();
        }
        if (verda::SjisByteLength(verda::FitToFiveBytes(bytes)) != 5) {
            std::abort();
        }
    } catch (const verda::SjisError&) {
    }
    return 0;
}
