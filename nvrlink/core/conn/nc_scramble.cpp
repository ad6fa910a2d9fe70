#include "nvrlink/core/conn/nc_scramble.h"

#include <cstring>

namespace {

bool GetBit(const uint8_t* b, int n) { return (b[n / 8] & (0x80 >> (n % 8))) != 0; }
void SetBit(uint8_t* b, int n, bool v) {
    if (v)
        b[n / 8] |= (uint8_t)(0x80 >> (n % 8));
    else
        b[n / 8] &= (uint8_t) ~(0x80 >> (n % 8));
}
void SwapBits(uint8_t* b, int x, int y) {
    bool bx = GetBit(b, x), by = GetBit(b, y);
    SetBit(b, x, by);
    SetBit(b, y, bx);
}

// Passes a text field through the scrambler. `byLength` gives the text's own length
// (else all 32 bytes); `clearLast` zeroes the 33rd byte.
void ScrambleText(uint8_t* field, bool byLength = true, bool clearLast = true) {
    uint8_t out[32];
    uint16_t cap = sizeof(out);
    size_t len = byLength ? strnlen(reinterpret_cast<const char*>(field), 32) : 32;
    if (NcScramblePwd(field, (uint16_t)len, out, &cap)) {
        memcpy(field, out, 32);
        if (clearLast) field[32] = 0;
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

void ScrambleUserPwdRec2(void* record) {
    auto* r = static_cast<uint8_t*>(record);
    ScrambleText(r + 1);
    ScrambleText(r + 34);
}

void ScramblePwd33(void* text) { ScrambleText(static_cast<uint8_t*>(text)); }

void ScrambleUserBasePwd(void* record) { ScrambleText(static_cast<uint8_t*>(record) + 8, false); }

void ScrambleLoginPwd(void* record) { ScrambleText(static_cast<uint8_t*>(record) + 1, false); }

void ScramblePwdAt1(void* entry) { ScrambleText(static_cast<uint8_t*>(entry) + 1, false, false); }

void ScrambleListItemPwd(void* item) { ScrambleText(static_cast<uint8_t*>(item) + 267, false, false); }

int ScramblePwdList(void* list, uint32_t len) {
    auto* l = static_cast<uint8_t*>(list);
    if (!l || len < 8) return 0;
    uint32_t count;
    memcpy(&count, l + 4, 4);
    if (count > (len - 8) / 300) return 0;
    for (uint32_t i = 0; i < count; i++) ScrambleListItemPwd(l + 8 + 300 * i);
    return 1;
}
