#include "nvrlink/core/nc_scramble.h"

#include <cstring>

namespace {

bool GetBit(const uint8_t* b, int n) { return (b[n / 8] & (0x80 >> (n % 8))) != 0; }
void SetBit(uint8_t* b, int n, bool v) {
    if (v)
        b[n / 8] |= (uint8_t)(0x80 >> (n % 8));
    else
        b[n / 8] &= (uint8_t)~(0x80 >> (n % 8));
}
void SwapBits(uint8_t* b, int x, int y) {
    bool bx = GetBit(b, x), by = GetBit(b, y);
    SetBit(b, x, by);
    SetBit(b, y, bx);
}

void ScrambleText(uint8_t* field) {
    uint8_t out[32];
    uint16_t cap = sizeof(out);
    size_t len = strnlen(reinterpret_cast<const char*>(field), 32);
    if (NcScramblePwd(field, (uint16_t)len, out, &cap)) {
        memset(field, 0, 33);
        memcpy(field, out, 32);
    }
}

}  // namespace

int NcScramblePwd(const void* src, uint16_t len, void* dst, uint16_t* capacity) {
    if (!dst || !capacity || src == dst || len > 32 || *capacity < 32) return 0;
    uint8_t b[32] = {};
    if (src && len) memcpy(b, src, len);
    for (uint8_t& c : b) c = (uint8_t)~c;
    for (int n = 0; n <= 126; n += 2) SwapBits(b, n, n + 128);
    for (int n = 1; n <= 127; n += 2) SwapBits(b, n, 256 - n);
    memcpy(dst, b, 32);
    *capacity = 32;
    return 1;
}

void ScrambleUserPwdRec(void* record) {
    auto* r = static_cast<uint8_t*>(record);
    ScrambleText(r + 8);
    ScrambleText(r + 41);
}
