// Bit reader set-up and consumption; refills load the next big-endian word.
#include "oa_bitreader.h"

namespace condenser {
namespace {

// Bytes at or past the limit read as zero: with a limit of 6, the word at offset 4 holds two data
// bytes on top and two zero bytes below.
uint32_t LoadWord(const TBitReader* r, size_t szPos) {
    uint32_t u32 = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t k = szPos + i;
        u32 = u32 << 8 | (k < static_cast<size_t>(r->l32Limit) ? r->pu8Start[k] : 0u);
    }
    return u32;
}

}  // namespace

TBitReader* BitReaderInit(TBitReader* r, const uint8_t* pu8Buf, int32_t l32Limit) {
    r->pu8Start = pu8Buf;
    r->l32Limit = pu8Buf && l32Limit > 0 ? l32Limit : 0;
    r->l32BitPos = 0;
    r->u32Spare = 0;
    r->u32Cur = LoadWord(r, 0);
    r->u32Next = LoadWord(r, 4);
    r->szNextPos = 8;
    return r;
}

// At most one word is shifted in per call, so n must stay within 0..32: from position 31, skipping
// 32 bits lands on 31 of the following word.
void SkipBits(TBitReader* r, int32_t n) {
    r->l32BitPos += n;
    if (r->l32BitPos >= 32) {
        r->l32BitPos -= 32;
        r->u32Cur = r->u32Next;
        r->u32Next = LoadWord(r, r->szNextPos);
        r->szNextPos += 4;
    }
}

uint32_t GetBits(TBitReader* r, int32_t n) {
    const uint32_t u32 = ShowBits(r, n);
    SkipBits(r, n);
    return u32;
}

// szNextPos runs 8 bytes ahead of the current word.
int64_t BitReaderBytesUsed(const TBitReader* r) {
    const int64_t l64Bits = (static_cast<int64_t>(r->szNextPos) - 8) * 8 + r->l32BitPos;
    return (l64Bits + 7) / 8;
}

}  // namespace condenser
