// Bytes written out by hand, as hex text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vctest {

inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    int hi = -1;
    for (char c : text) {
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (v < 0) continue;
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(uint8_t(hi << 4 | v));
            hi = -1;
        }
    }
    return out;
}

inline std::vector<uint8_t> Bytes(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

// The four area records of a row of four 704 x 576 sources cut to 1920 x 1080: widths
// 0, 512, 512 and 0; devices 1 to 4.
inline std::vector<uint8_t> RowOfFourCutRecords() {
    return Hex(
        // position 1: emptied from its start, offset moved by its width
        "00000000 01 000000000000000000000000000000 c002 4002 c0020000 00000000 0000 4002 03"
        " c0020000 00000000 00000000 40020000 01"
        // position 2: 192 taken from its left
        "00000000 02 000000000000000000000000000000 c002 4002 c0000000 00000000 0002 4002 03"
        " c0000000 00000000 00020000 40020000 02"
        // position 3: 192 taken from its right
        "00000000 03 000000000000000000000000000000 c002 4002 00000000 00000000 0002 4002 03"
        " 00000000 00000000 00020000 40020000 03"
        // position 4: emptied from its end
        "00000000 04 000000000000000000000000000000 c002 4002 00000000 00000000 0000 4002 03"
        " 00000000 00000000 00000000 40020000 04");
}

}  // namespace vctest
