// The big-endian bit reader of the stored-picture decoder: bits are taken most significant
// first out of 32-bit big-endian words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace condenser {

struct TBitReader {
    uint32_t u32Cur;          // current word
    uint32_t u32Next;         // next word
    int32_t l32BitPos;        // bits of the current word already consumed (0..31)
    size_t szNextPos;         // byte offset of the word after the next
    const uint8_t* pu8Start;  // start of the coded data
    int32_t l32Limit;         // readable bytes from the start
    uint32_t u32Spare;
};

// Sets the reader on the first l32Limit bytes of pu8Buf. Words are loaded only from those
// bytes: the reader never touches memory past the limit and yields zero bits there.
TBitReader* BitReaderInit(TBitReader* ptReader, const uint8_t* pu8Buf, int32_t l32Limit);

inline uint32_t ShowBits(const TBitReader* r, int32_t n) {
    const uint64_t u64 = (static_cast<uint64_t>(r->u32Cur) << 32 | r->u32Next) << r->l32BitPos;
    return n == 0 ? 0 : static_cast<uint32_t>(u64 >> (64 - n));
}
void SkipBits(TBitReader* ptReader, int32_t n);
// The next n bits (0..32) as an unsigned number.
uint32_t GetBits(TBitReader* ptReader, int32_t n);
// Whole bytes up to and including the last byte a consumed bit came from.
int64_t BitReaderBytesUsed(const TBitReader* ptReader);

}  // namespace condenser
