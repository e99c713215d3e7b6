#pragma once

#include <cstddef>

namespace verda {

/// Length of the UTF-8 sequence a lead byte starts: 1 for an ASCII byte
/// and for a byte that starts no sequence (a continuation or invalid byte).
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    return (lead & 0xF8) == 0xF0 ? 4 : 1;
}

} // namespace verda
