// Plane decoding block by block, with the DC predictor carried across the whole plane.
#include "oa_scodec.h"

#include <algorithm>
#include <cstring>

#include "oa_idct.h"
#include "synopsis/common/intra_codes.h"
#include "oa_tcoef.h"
// Turns the bits of one coded plane into samples. DecodeCodedPlane walks the 8x8 blocks row by
// row: it reads a coded flag and a DC difference, has DecIntraCoeff fill in the AC levels,
// rescales them, applies the inverse DCT and writes the clipped result. A block starts from the
// reader position and the DC predictor that the block before it left, so blocks cannot be decoded
// out of order.
#define OA_LOG_MODULE "oa_scodec_bs"
#include "oa_log.h"

namespace condenser {
namespace {

int16_t Clip2048(int32_t v) { return static_cast<int16_t>(std::clamp(v, -2048, 2047)); }

}  // namespace

int32_t DecDCSize(TBitReader* r) {
    const uint32_t c = ShowBits(r, 11);
    if (c == 0) return 0;
    // The 32-bit count less 21 leaves the zeros inside the 11-bit window: 0x100 has 23 leading
    // zeros, so z is 2, the size 4 and the length 3.
    const int32_t z = __builtin_clz(c) - 21;  // leading zeros among the 11 bits
    int32_t l32Size = 0, l32Len = 0;
    if (z == 0) {
        l32Size = (c >> 9) & 1 ? 1 : 2, l32Len = 2;  // 11, 10
    } else if (z == 1) {
        l32Size = (c >> 8) & 1 ? 0 : 3, l32Len = 3;  // 011, 010
    } else {
        l32Size = z + 2, l32Len = z + 1;  // 001 -> 4, 0001 -> 5, ..., 00000000001 -> 12
    }
    SkipBits(r, l32Len);
    return l32Size;
}

void DecIntraCoeff(TBitReader* r, int16_t* ps16Block, int32_t i) {
    for (;;) {
        const uint32_t c = ShowBits(r, 12);
        // Nine leading zero bits are taken as no code. The block keeps the levels read so far.
        if (c < 8) {
            OA_ERR("\r\nXXXXXXXXXXX\r\n");
            return;
        }
        const TVlcEntry* e = &IntraTcoefEntry(c);
        SkipBits(r, e->s16Len);
        int32_t l32Last = 0, l32Run = 0, l32Level = 0;
        if (e->s16Val == kTcoefEscape) {
            // The bits after the escape choose its form: 0 enlarges the level of the code that
            // follows, 10 enlarges its run, and 11 brings last, run and level at fixed length.
            const uint32_t m = ShowBits(r, 2);
            if (m == 3) {
                SkipBits(r, 2);
                l32Last = static_cast<int32_t>(GetBits(r, 1));
                l32Run = static_cast<int32_t>(GetBits(r, 6));
                SkipBits(r, 1);
                l32Level = static_cast<int32_t>(GetBits(r, 12));
                // Extends the sign of the 12-bit level: 0xFFE becomes -2.
                if (l32Level & 0x800) l32Level -= 0x1000;
                SkipBits(r, 1);
            } else {
                SkipBits(r, m == 2 ? 2 : 1);
                const uint32_t c2 = ShowBits(r, 12);
                if (c2 < 8) return;
                e = &IntraTcoefEntry(c2);
                SkipBits(r, e->s16Len);
                l32Last = e->s16Val >> 12 & 1, l32Run = e->s16Val >> 6 & 63, l32Level = e->s16Val & 63;
                if (m == 2) {
                    l32Run += IntraRmax(l32Last, l32Level) + 1;
                } else {
                    l32Level += IntraLmax(l32Last, l32Run);
                }
                if (GetBits(r, 1)) l32Level = -l32Level;
            }
        } else {
            // An entry packs last in bit 12, the run in bits 6 to 11 and the level in bits 0 to 5:
            // 4227 means last, run 2, level 3. The sign follows as a separate bit.
            l32Last = e->s16Val >> 12 & 1, l32Run = e->s16Val >> 6 & 63, l32Level = e->s16Val & 63;
            if (GetBits(r, 1)) l32Level = -l32Level;
        }
        // A run that leads past position 63 ends the block before the write, which keeps the index
        // inside the 64 entries.
        if (i + l32Run >= 64) return;
        ps16Block[intracode::kIntraZigzag[i + l32Run]] = static_cast<int16_t>(l32Level);
        i += l32Run + 1;
        if (l32Last) return;
    }
}

int32_t OADcScaler(int32_t q) {
    if (q <= 4) return 8;
    if (q <= 8) return 2 * q;
    if (q <= 24) return q + 8;
    return 2 * q - 16;
}

void DequantIntraAc(int16_t* b, int32_t q) {
    // Quantiser 5 turns level -3 into -35, and quantiser 4 turns level 2 into 19. Zero levels stay
    // zero.
    const int32_t k = (q & 1) ? q : q - 1;
    for (int32_t n = 1; n < 64; ++n) {
        const int32_t L = b[n];
        if (L > 0) b[n] = Clip2048(2 * q * L + k);
        if (L < 0) b[n] = Clip2048(2 * q * L - k);
    }
}

int32_t DecodeCodedPlane(uint8_t* pu8Out, int32_t l32Stride, int32_t l32Width, int32_t l32Height, int32_t l32Qp,
                         const uint8_t* pu8Data, int32_t l32DataLen) {
    TBitReader tReader;
    TBitReader* r = BitReaderInit(&tReader, pu8Data, l32DataLen);
    const int32_t l32Scaler = OADcScaler(l32Qp);
    int16_t P = 128;
    int16_t as16Block[64];
    for (int32_t y = 0; y < l32Height; y += 8) {
        for (int32_t x = 0; x < l32Width; x += 8) {
            memset(as16Block, 0, sizeof as16Block);
            const uint32_t u32Coded = GetBits(r, 1);
            const int32_t s = DecDCSize(r);
            int32_t l32Diff = 0;
            if (s > 0) {
                const int32_t v = static_cast<int32_t>(GetBits(r, s));
                // A clear top bit marks a negative difference: with size 3, bits 101 give 5 and
                // bits 010 give -5.
                l32Diff = (v >> (s - 1)) & 1 ? v : -(v ^ ((1 << s) - 1));
            }
            P = static_cast<int16_t>(P + l32Diff);
            if (u32Coded) {
                as16Block[0] = P;
                DecIntraCoeff(r, as16Block, 1);
            }
            DequantIntraAc(as16Block, l32Qp);
            // P itself stays unscaled, because the next block adds its difference to it.
            as16Block[0] = Clip2048(P * l32Scaler);
            IdctBlock(as16Block);
            // Blocks at the right and bottom edges are decoded whole but written in part: in a
            // plane 20 wide, the block at x 16 writes 4 columns.
            const int32_t w = std::min(8, l32Width - x), h = std::min(8, l32Height - y);
            for (int32_t j = 0; j < h; ++j) {
                uint8_t* pu8Row = pu8Out + static_cast<ptrdiff_t>(y + j) * l32Stride + x;
                for (int32_t k = 0; k < w; ++k)
                    pu8Row[k] = static_cast<uint8_t>(std::clamp<int32_t>(as16Block[j * 8 + k], 0, 255));
            }
        }
    }
    return static_cast<int32_t>(BitReaderBytesUsed(r));
}

}  // namespace condenser
