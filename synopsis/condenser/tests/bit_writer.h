// Writes bit strings most significant bit first, for hand-made coded planes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace condenser_test {

struct BitWriter {
    std::vector<uint8_t> bytes;
    int32_t bits = 0;  // bits written
    void Put(uint32_t v, int32_t n) {
        for (int32_t i = n - 1; i >= 0; --i) Bit((v >> i) & 1);
    }
    // "0110 1" style strings; spaces are skipped.
    void Put(const std::string& s) {
        for (char c : s)
            if (c == '0' || c == '1') Bit(c == '1');
    }
    void Bit(bool b) {
        if (bits % 8 == 0) bytes.push_back(0);
        if (b) bytes.back() |= static_cast<uint8_t>(0x80 >> (bits % 8));
        ++bits;
    }
    // Pads to the next byte.
    void Align() {
        while (bits % 8) Bit(false);
    }
    // A DC difference with its luminance size code and value bits.
    void PutDc(int32_t d) {
        static const char* const kSize[13] = {"011",       "11",         "10",         "010",     "001",
                                              "0001",      "00001",      "000001",     "0000001", "00000001",
                                              "000000001", "0000000001", "00000000001"};
        int32_t s = 0;
        for (int32_t a = d < 0 ? -d : d; a; a >>= 1) ++s;
        Put(kSize[s]);
        if (s) Put(d > 0 ? static_cast<uint32_t>(d) : static_cast<uint32_t>(d + (1 << s) - 1), s);
    }
};

}  // namespace condenser_test
