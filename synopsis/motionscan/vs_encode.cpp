// Plane coding block by block; the DC predictor runs over the whole plane. The run-level
// table is built at compile time from the shared intra codes: an entry holds the code with
// its sign bit place and the length including it, or the first or second escape form, or
// the length 128 for pairs that need the third escape.
#include "synopsis/motionscan/vs_encode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "synopsis/common/intra_codes.h"

namespace {

// Codes planes of samples into one bit string. Each 8x8 block is transformed, quantised and
// written as a coded flag, a DC difference and, if any AC value is left, run-level events in
// zigzag order. Everything goes through the bit writer, which remembers an overflow rather than
// stopping, so the plane coder checks for it once, after the flush. The DC predictor starts anew
// for each plane, and the flush ends each plane on a whole byte, which lets a record simply join
// the planes' codes.
struct TRunLevel {
    u32 u32Code;  // the sign bit is the last bit, 0 here
    l32 l32Len;   // with the sign bit; 128: the third escape
};

struct TRunLevelTable {
    TRunLevel at[2][64][64];  // [last][level][run], level 0 always needs the third escape
};

constexpr TRunLevelTable Build() {
    TRunLevelTable t{};
    TRunLevel direct[2][64][64] = {};
    // Pairs without a direct code keep length 0, which the tests below use as the sign that none
    // exists.
    for (const auto& k : intracode::kIntraCodes)
        direct[k.u8Last][k.u8Level][k.u8Run] = {u32(k.u16Code) << 1, k.u8Len + 1};
    const u32 esc = intracode::kIntraEscape.u16Code;
    const l32 escLen = intracode::kIntraEscape.u8Len;
    for (l32 last = 0; last < 2; ++last)
        for (l32 level = 0; level < 64; ++level)
            for (l32 run = 0; run < 64; ++run) {
                TRunLevel e{0, 128};
                const l32 lmax = intracode::IntraLmax(last, run), rmax = intracode::IntraRmax(last, level);
                // The order sets the preference: a direct code, then the escape that lowers the
                // level, then the one that shortens the run, and otherwise the third escape.
                if (level > 0 && direct[last][level][run].l32Len) {
                    e = direct[last][level][run];
                } else if (level > 0 && level - lmax >= 1 && direct[last][level - lmax][run].l32Len) {
                    // The level is sent reduced by lmax: with lmax 8, level 10 goes out as the
                    // escape, a 0 bit and the code of level 2.
                    const TRunLevel& d = direct[last][level - lmax][run];
                    e = {(esc << 1 | 0) << d.l32Len | d.u32Code, escLen + 1 + d.l32Len};
                } else if (level > 0 && run - rmax - 1 >= 0 && direct[last][level][run - rmax - 1].l32Len) {
                    // The run is sent reduced by rmax + 1: with rmax 5, run 8 goes out as the
                    // escape, the bits 10 and the code of run 2.
                    const TRunLevel& d = direct[last][level][run - rmax - 1];
                    e = {(esc << 2 | 2) << d.l32Len | d.u32Code, escLen + 2 + d.l32Len};
                }
                t.at[last][level][run] = e;
            }
    return t;
}

constexpr TRunLevelTable kTable = Build();

// The DC step grows more slowly than the AC step 2q: q = 4 gives 8, q = 8 gives 16, q = 24 gives
// 32 and q = 31 gives 46.
l32 DcScaler(l32 q) { return q <= 4 ? 8 : q <= 8 ? 2 * q : q <= 24 ? q + 8 : 2 * q - 16; }

// With this scaling a flat block of value v has a DC coefficient of 8v, at most 2040.
struct TCosTable {
    double a[8][8];  // C(u) / 2 * cos((2x + 1) u pi / 16)
    TCosTable() {
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                a[u][x] = (u ? 0.5 : 0.5 / std::sqrt(2.0)) * std::cos((2 * x + 1) * u * M_PI / 16);
    }
};

void PutDc(TVSBitWriter* w, l32 d) {
    static const char* const kSize[9] = {"011", "11", "10", "010", "001", "0001", "00001", "000001", "0000001"};
    l32 s = 0;
    // Counts the bits of the magnitude. The quantised DC lies in 0 to 255, so a difference needs
    // at most 8 and the table suffices.
    for (l32 a = d < 0 ? -d : d; a; a >>= 1) ++s;
    for (const char* c = kSize[std::min(s, 8)]; *c; ++c) VSBitPut(w, u32(*c - '0'), 1);
    // A negative difference is raised by 2^s - 1, which makes its first bit 0: 5 is written as 101
    // and -5 as 010.
    if (s) VSBitPut(w, u32(d > 0 ? d : d + (1 << s) - 1), s);
}

}  // namespace

void VSPutEvent(TVSBitWriter* w, l32 last, l32 run, l32 level) {
    const l32 a = level < 0 ? -level : level;
    // Levels of 64 and more lie outside the table and borrow the entries of level 0, which select
    // the third escape. The caller must keep last in 0 to 1 and run in 0 to 63.
    const TRunLevel& e = kTable.at[last][a < 64 ? a : 0][run];
    if (e.l32Len != 128) {
        VSBitPut(w, e.u32Code | (level < 0 ? 1u : 0u), e.l32Len);
        return;
    }
    // Third escape: 7 + 2 + 1 + 6 + 1 + 12 + 1 bits.
    VSBitPut(w, intracode::kIntraEscape.u16Code << 2 | 3, 9);
    VSBitPut(w, u32(last) << 7 | u32(run) << 1 | 1, 8);
    // The level is sent as 12-bit two's complement, so -70 becomes 4026, followed by a marker bit.
    VSBitPut(w, (u32(level) & 0xFFF) << 1 | 1, 13);
}

void VSBitInit(TVSBitWriter* w, u8* pu8Buf, l32 l32Cap) { *w = TVSBitWriter{pu8Buf, l32Cap, 0, 0, 0, false}; }

namespace {

void StoreWord(TVSBitWriter* w, u32 v) {
    if (w->l32Pos + 4 > w->l32Cap) {
        w->bOverflow = true;
    } else {
        for (int i = 0; i < 4; ++i) w->pu8Start[w->l32Pos + i] = u8(v >> (24 - 8 * i));
    }
    // The position advances even when the word was not stored, so once one word fails to fit,
    // later ones fail too and none lands after a gap.
    w->l32Pos += 4;
}

}  // namespace

void VSBitPut(TVSBitWriter* w, u32 u32Val, l32 n) {
    if (n <= 0) return;
    // A shift by 32 is undefined, so n = 32 skips the mask; it needs none.
    if (n < 32) u32Val &= (1u << n) - 1;
    // The test is strict: a value that exactly fills the word is stored at once, which keeps
    // l32Bits in 0 to 31.
    if (n < 32 - w->l32Bits) {
        w->u32Acc = w->u32Acc << n | u32Val;
        w->l32Bits += n;
        return;
    }
    // The value is split over two words: with 28 bits held and n = 10, its upper 4 bits complete
    // the word and its lower 6 start the next.
    const l32 first = 32 - w->l32Bits, rest = n - first;
    // The shift needs 64 bits, because first is 32 when the accumulator is empty.
    StoreWord(w, u32((u64(w->u32Acc) << first) | (u64(u32Val) >> rest)));
    w->u32Acc = rest ? u32Val & ((1u << rest) - 1) : 0;
    w->l32Bits = rest;
}

l32 VSBitFlush(TVSBitWriter* w) {
    if (w->l32Bits % 8) {
        // With 13 bits held, nb is 3 and the stuffing is 011. A code already on a byte boundary
        // gets none.
        const l32 nb = 8 - w->l32Bits % 8;
        VSBitPut(w, (1u << (nb - 1)) - 1, nb);
    }
    const l32 l32Tail = w->l32Bits / 8;
    if (w->l32Bits) StoreWord(w, w->u32Acc << (32 - w->l32Bits));
    // The last word counts with its used bytes instead of 4: 8 bytes stored plus 16 bits held
    // gives 12 - 4 + 2 = 10.
    return w->l32Pos - (w->l32Bits ? 4 : 0) + l32Tail;
}

// The transform is separable, rows first and then columns, and rounds once at the end so that no
// error builds up in between.
void VSForwardDct8x8(const u8* s, l32 l32Stride, s16* ps16Coef) {
    static const TCosTable kCos;
    double tmp[8][8];  // rows transformed: tmp[y][u]
    for (int y = 0; y < 8; ++y)
        for (int u = 0; u < 8; ++u) {
            double v = 0;
            for (int x = 0; x < 8; ++x) v += kCos.a[u][x] * s[y * l32Stride + x];
            tmp[y][u] = v;
        }
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            double c = 0;
            for (int y = 0; y < 8; ++y) c += kCos.a[v][y] * tmp[y][u];
            ps16Coef[v * 8 + u] = s16(std::lround(c));
        }
}

l32 VSEncodePlane(const u8* pu8Src, l32 l32Stride, l32 l32Width, l32 l32Height, l32 l32Qp, u8* pu8Dst, l32 l32DstCap) {
    if (l32Width <= 0 || l32Height <= 0) return 0;
    l32Qp = std::clamp(l32Qp, 1, 31);
    TVSBitWriter w;
    VSBitInit(&w, pu8Dst, l32DstCap);
    // m replaces the division by 2 * l32Qp with a multiplication and shift: for quantiser 4, m is
    // 8193 and a coefficient of 20 gives (20 * 8193) >> 16 = 2.
    const l32 s = DcScaler(l32Qp), m = 65536 / (2 * l32Qp) + 1;
    s16 pred = 128;
    for (l32 y = 0; y < l32Height; y += 8)
        for (l32 x = 0; x < l32Width; x += 8) {
            u8 border[64];
            const u8* blk = pu8Src + size_t(y) * size_t(l32Stride) + size_t(x);
            l32 stride = l32Stride;
            if (x + 8 > l32Width || y + 8 > l32Height) {
                // A block over the right or lower edge is filled up with zeros, so no sample
                // outside the plane is read. At width 20 the third block has 4 real columns.
                std::memset(border, 0, sizeof border);
                for (l32 r = 0; r < std::min(8, l32Height - y); ++r)
                    std::memcpy(border + r * 8, blk + size_t(r) * size_t(l32Stride), size_t(std::min(8, l32Width - x)));
                blk = border, stride = 8;
            }
            s16 c[64];
            VSForwardDct8x8(blk, stride, c);
            const l32 dc = c[0] > 0 ? (c[0] + s / 2) / s : (c[0] - s / 2) / s;
            l32 q[64] = {};
            bool coded = false;
            for (int k = 1; k < 64; ++k) {
                const l32 a = c[k] < 0 ? -c[k] : c[k];
                q[k] = a < 2 * l32Qp ? 0 : (c[k] < 0 ? -1 : 1) * l32((s64(a) * m) >> 16);
                coded = coded || q[k] != 0;
            }
            VSBitPut(&w, coded ? 1 : 0, 1);
            PutDc(&w, s16(dc - pred));
            // Updated before the skip below, since a block without AC values has still sent its DC
            // and the next difference builds on it.
            pred = s16(dc);
            if (!coded) continue;
            // The backward search has no bound of its own: it ends because coded guarantees a
            // nonzero AC value, so lastPos is at least 1.
            l32 lastPos = 63;
            while (q[intracode::kIntraZigzag[lastPos]] == 0) --lastPos;
            l32 run = 0;
            // Zeros are counted into the run of the next value: 5, 0, 0, -1 becomes (last 0, run
            // 0, level 5) and (last 1, run 2, level -1).
            for (l32 i = 1; i <= lastPos; ++i) {
                const l32 v = q[intracode::kIntraZigzag[i]];
                if (v == 0) {
                    ++run;
                    continue;
                }
                VSPutEvent(&w, i == lastPos ? 1 : 0, run, v);
                run = 0;
            }
        }
    const l32 n = VSBitFlush(&w);
    return w.bOverflow || n + 3 > l32DstCap ? -1 : n;
}

std::vector<u8> VSEncodeRecord(const std::vector<TVSPlaneRef>& vPlanes) {
    // A block codes to at most 1 + 15 + 63 x 30 bits; the last word store may touch 3 more bytes.
    size_t cap = 4 + 3;
    // 1 + 15 + 63 * 30 = 1906 bits are under 239 bytes, so 240 a block is enough and the coder's
    // -1, which would upset the running offset, does not arise.
    for (const TVSPlaneRef& p : vPlanes) cap += size_t((p.l32Width + 7) / 8) * size_t((p.l32Height + 7) / 8) * 240 + 4;
    std::vector<u8> out(cap);
    l32 at = 4;
    for (const TVSPlaneRef& p : vPlanes)
        at += VSEncodePlane(p.pu8, p.l32Stride, p.l32Width, p.l32Height, p.l32Qp, out.data() + at, l32(cap) - at);
    const u32 L = u32(at - 4);
    for (int i = 0; i < 4; ++i) out[size_t(i)] = u8(L >> (8 * i));
    out.resize(size_t(at));
    return out;
}
