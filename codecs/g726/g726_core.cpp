#include "codecs/g726/g726_core.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "codecs/g726/g711.h"

namespace vxg726 {
namespace {

// The rate-dependent tables of the standard: quantizer decision levels, inverse-quantizer
// log levels, scale-factor multipliers W(I) and speed-control values F(I).
struct RateTables {
    int bits;
    const int* qtab;
    int qsize;   // entries of qtab
    int states;  // quantizer output states (odd: the all-zero code word is replaced)
    const int* dqln;
    const int* wi;
    const int* fi;
};

constexpr int kQ16[] = {261};
constexpr int kDqln16[] = {116, 365, 365, 116};
constexpr int kW16[] = {-704, 14048, 14048, -704};
constexpr int kF16[] = {0x000, 0xE00, 0xE00, 0x000};

constexpr int kQ24[] = {8, 218, 331};
constexpr int kDqln24[] = {-2048, 135, 273, 373, 373, 273, 135, -2048};
constexpr int kW24[] = {-128, 960, 4384, 18624, 18624, 4384, 960, -128};
constexpr int kF24[] = {0x000, 0x200, 0x400, 0xE00, 0xE00, 0x400, 0x200, 0x000};

constexpr int kQ32[] = {-124, 80, 178, 246, 300, 349, 400};
constexpr int kDqln32[] = {-2048, 4, 135, 213, 273, 323, 373, 425, 425, 373, 323, 273, 213, 135, 4, -2048};
constexpr int kW32[] = {-384,  576,   1312, 2048, 3584, 6336, 11360, 35904,
                        35904, 11360, 6336, 3584, 2048, 1312, 576,   -384};
constexpr int kF32[] = {0x000, 0x000, 0x000, 0x200, 0x200, 0x200, 0x600, 0xE00,
                        0xE00, 0x600, 0x200, 0x200, 0x200, 0x000, 0x000, 0x000};

constexpr int kQ40[] = {-122, -16, 68, 139, 198, 250, 298, 339, 378, 413, 445, 475, 502, 528, 553};
constexpr int kDqln40[] = {-2048, -66, 28,  104, 169, 224, 274, 318, 358, 395, 429, 459, 488, 514, 539, 566,
                           566,   539, 514, 488, 459, 429, 395, 358, 318, 274, 224, 169, 104, 28,  -66, -2048};
constexpr int kW40[] = {448,  448,   768,   1248,  1280,  1312,  1856,  3200,  4512,  5728, 7008,
                        8960, 11456, 14080, 16928, 22272, 22272, 16928, 14080, 11456, 8960, 7008,
                        5728, 4512,  3200,  1856,  1312,  1280,  1248,  768,   448,   448};
constexpr int kF40[] = {0x000, 0x000, 0x000, 0x000, 0x000, 0x200, 0x200, 0x200, 0x200, 0x200, 0x400,
                        0x600, 0x800, 0xA00, 0xC00, 0xC00, 0xC00, 0xC00, 0xA00, 0x800, 0x600, 0x400,
                        0x200, 0x200, 0x200, 0x200, 0x200, 0x000, 0x000, 0x000, 0x000, 0x000};

constexpr RateTables kRates[] = {
    {2, kQ16, 1, 4, kDqln16, kW16, kF16},
    {3, kQ24, 3, 7, kDqln24, kW24, kF24},
    {4, kQ32, 7, 15, kDqln32, kW32, kF32},
    {5, kQ40, 15, 31, kDqln40, kW40, kF40},
};

// The steps of one sample are inlined into loops made for each code width and G.711 law, so
// the tables and the branches on the width are fixed at compile time.
#define G726_INLINE [[gnu::always_inline]] inline

// Number of entries of an ascending table that are not above val (counted without branches:
// the decision levels are met in no order a predictor could learn).
G726_INLINE int Quan(int val, const int* table, int size) {
    int i = 0;
    for (int k = 0; k < size; ++k) {
        i += (val >= table[k]) ? 1 : 0;
    }
    return i;
}

// The number of powers of two 1, 2, 4 ... 0x4000 that are not above val (0 to 15).
G726_INLINE int Log2Class(int val) {
    return val <= 0 ? 0 : std::min(static_cast<int>(std::bit_width(static_cast<unsigned>(val))), 15);
}

// Multiplies a predictor coefficient with a floating-point signal value (FMULT). The
// coefficient's magnitude is below 0x2000, so its class is its bit width; the shifts of both
// directions are one shift of a widened value (a right shift truncates as the standard's does).
G726_INLINE int Fmult(int an, int srn) {
    int anmag = (an > 0) ? an : ((-an) & 0x1FFF);
    int bw = static_cast<int>(std::bit_width(static_cast<unsigned>(anmag)));
    int anexp = bw - 6;
    int anmant = (anmag == 0) ? 32 : static_cast<int>((static_cast<unsigned>(anmag) << 13) >> (bw + 7));
    int wanexp = anexp + ((srn >> 6) & 0xF) - 13;  // -19 to 9
    int wanmant = (anmant * (srn & 077) + 0x30) >> 4;
    int retval = static_cast<int>((static_cast<uint64_t>(wanmant) << (wanexp + 19)) >> 19) & 0x7FFF;
    int sign = (an ^ srn) >> 31;  // all ones when the signs differ
    return (retval ^ sign) - sign;
}

G726_INLINE int PredictorZero(const G726State& s) {
    int sezi = 0;
    for (int i = 0; i < 6; ++i) {
        sezi += Fmult(s.b[i] >> 2, s.dq[i]);
    }
    return sezi;
}

G726_INLINE int PredictorPole(const G726State& s) { return Fmult(s.a[1] >> 2, s.sr[1]) + Fmult(s.a[0] >> 2, s.sr[0]); }

G726_INLINE int StepSize(const G726State& s) {
    if (s.ap >= 256) {
        return s.yu;
    }
    int y = s.yl >> 6;
    int dif = s.yu - y;
    int al = s.ap >> 2;
    if (dif > 0) {
        y += (dif * al) >> 6;
    } else if (dif < 0) {
        y += (dif * al + 0x3F) >> 6;
    }
    return y;
}

G726_INLINE int Quantize(int d, int y, const RateTables& t) {
    int dqm = std::abs(d);
    int exp = Log2Class(dqm >> 1);
    int mant = ((dqm << 7) >> exp) & 0x7F;
    int dl = (exp << 7) + mant;
    int dln = static_cast<int16_t>(dl - (y >> 2));
    int i = Quan(dln, t.qtab, t.qsize);
    int size = t.qsize;
    if (d < 0) {
        return (size << 1) + 1 - i;
    }
    if (i == 0 && (t.states & 1)) {
        return t.states;  // the all-zero code word is not used
    }
    return i;
}

G726_INLINE int Reconstruct(bool sign, int dqln, int y) {
    int dql = static_cast<int16_t>(dqln + (y >> 2));
    if (dql < 0) {
        return sign ? -0x8000 : 0;
    }
    int dex = (dql >> 7) & 15;
    int dqt = 128 + (dql & 127);
    int dq = (dqt << 7) >> (14 - dex);
    return sign ? (dq - 0x8000) : dq;
}

G726_INLINE int16_t ToFloat(int mag, bool negative) {
    int exp = Log2Class(mag);
    int v = (exp << 6) + ((mag << 6) >> exp);
    return static_cast<int16_t>(negative ? v - 0x400 : v);
}

G726_INLINE void Update(G726State& s, int bits, int y, int wi, int fi, int dq, int sr, int dqsez) {
    int pk0 = (dqsez < 0) ? 1 : 0;
    int mag = dq & 0x7FFF;

    // Transition detector.
    int ylint = s.yl >> 15;
    int ylfrac = (s.yl >> 10) & 0x1F;
    int thr1 = (32 + ylfrac) << ylint;
    int thr2 = (ylint > 9) ? (31 << 10) : thr1;
    int dqthr = (thr2 + (thr2 >> 1)) >> 1;
    bool tr = (s.td != 0) && (mag > dqthr);

    // Quantizer scale factor adaptation.
    int yu = y + ((wi - y) >> 5);
    if (yu < 544) {
        yu = 544;
    } else if (yu > 5120) {
        yu = 5120;
    }
    s.yu = static_cast<int16_t>(yu);
    s.yl += yu + ((-s.yl) >> 6);

    // Adaptive predictor coefficients.
    int a2p = 0;
    if (tr) {
        s.a[0] = s.a[1] = 0;
        for (auto& b : s.b) {
            b = 0;
        }
    } else {
        int pks1 = pk0 ^ s.pk[0];
        a2p = s.a[1] - (s.a[1] >> 7);
        if (dqsez != 0) {
            int fa1 = pks1 ? s.a[0] : -s.a[0];
            if (fa1 < -8191) {
                a2p -= 0x100;
            } else if (fa1 > 8191) {
                a2p += 0xFF;
            } else {
                a2p += fa1 >> 5;
            }
            if (pk0 ^ s.pk[1]) {
                if (a2p <= -12160) {
                    a2p = -12288;
                } else if (a2p >= 12416) {
                    a2p = 12288;
                } else {
                    a2p -= 0x80;
                }
            } else if (a2p <= -12416) {
                a2p = -12288;
            } else if (a2p >= 12160) {
                a2p = 12288;
            } else {
                a2p += 0x80;
            }
        }
        s.a[1] = static_cast<int16_t>(a2p);

        int a1 = s.a[0] - (s.a[0] >> 8);
        if (dqsez != 0) {
            a1 += pks1 ? -192 : 192;
        }
        int a1ul = 15360 - a2p;
        if (a1 < -a1ul) {
            a1 = -a1ul;
        } else if (a1 > a1ul) {
            a1 = a1ul;
        }
        s.a[0] = static_cast<int16_t>(a1);

        // Zero coefficients; the 40 kbit/s predictor leaks more slowly.
        for (int i = 0; i < 6; ++i) {
            int b = s.b[i] - (s.b[i] >> (bits == 5 ? 9 : 8));
            if (mag != 0) {
                b += 128 - (((dq ^ s.dq[i]) >> 31) & 256);  // +128 for equal signs, -128 else
            }
            s.b[i] = static_cast<int16_t>(b);
        }
    }

    for (int i = 5; i > 0; --i) {
        s.dq[i] = s.dq[i - 1];
    }
    s.dq[0] = (mag == 0) ? static_cast<int16_t>(dq >= 0 ? 0x20 : 0x20 - 0x400) : ToFloat(mag, dq < 0);

    s.sr[1] = s.sr[0];
    if (sr == 0) {
        s.sr[0] = 0x20;
    } else if (sr > 0) {
        s.sr[0] = ToFloat(sr, false);
    } else if (sr > -32768) {
        s.sr[0] = ToFloat(-sr, true);
    } else {
        s.sr[0] = static_cast<int16_t>(0x20 - 0x400);
    }

    s.pk[1] = s.pk[0];
    s.pk[0] = static_cast<int16_t>(pk0);

    // Tone detector.
    if (tr) {
        s.td = 0;
    } else {
        s.td = (a2p < -11776) ? 1 : 0;
    }

    // Adaptation speed control.
    s.dms = static_cast<int16_t>(s.dms + ((fi - s.dms) >> 5));
    s.dml = static_cast<int16_t>(s.dml + (((fi << 2) - s.dml) >> 7));
    if (tr) {
        s.ap = 256;
    } else if (y < 1536 || s.td == 1 || std::abs((s.dms << 2) - s.dml) >= (s.dml >> 3)) {
        s.ap = static_cast<int16_t>(s.ap + ((0x200 - s.ap) >> 4));
    } else {
        s.ap = static_cast<int16_t>(s.ap + ((-s.ap) >> 4));
    }
}

G726_INLINE int ToLinear14(uint8_t code, G711Law law) {
    return (law == G711Law::Alaw ? AlawToLinear(code) : UlawToLinear(code)) >> 2;
}

// Synchronous coding adjustment: moves the output code one step when re-quantizing it would
// not give the received code word again.
G726_INLINE uint8_t TandemAdjust(int sr, int se, int y, int i, const RateTables& t, G711Law law) {
    int sign = 1 << (t.bits - 1);
    uint8_t sp;
    if (law == G711Law::Alaw) {
        if (sr <= -32768) {
            sr = -1;
        }
        sp = LinearToAlaw((sr >> 1) * 8);
    } else {
        if (sr <= -32768) {
            sr = 0;
        }
        sp = LinearToUlaw(sr * 4);
    }
    int dx = ToLinear14(sp, law) - se;
    int id = Quantize(dx, y, t);
    if (id == i) {
        return sp;
    }
    int im = i ^ sign;
    int imx = id ^ sign;
    int sd;
    if (law == G711Law::Alaw) {
        if (imx > im) {  // next lower value
            if (sp & 0x80) {
                sd = (sp == 0xD5) ? 0x55 : (((sp ^ 0x55) - 1) ^ 0x55);
            } else {
                sd = (sp == 0x2A) ? 0x2A : (((sp ^ 0x55) + 1) ^ 0x55);
            }
        } else {  // next higher value
            if (sp & 0x80) {
                sd = (sp == 0xAA) ? 0xAA : (((sp ^ 0x55) + 1) ^ 0x55);
            } else {
                sd = (sp == 0x55) ? 0xD5 : (((sp ^ 0x55) - 1) ^ 0x55);
            }
        }
    } else {
        if (imx > im) {
            if (sp & 0x80) {
                sd = (sp == 0xFF) ? 0x7E : sp + 1;
            } else {
                sd = (sp == 0) ? 0 : sp - 1;
            }
        } else {
            if (sp & 0x80) {
                sd = (sp == 0x80) ? 0x80 : sp - 1;
            } else {
                sd = (sp == 0x7F) ? 0xFE : sp + 1;
            }
        }
    }
    return static_cast<uint8_t>(sd);
}

struct Estimate {
    int sez;
    int se;
};

// The adders of the standard work in 16-bit two's complement (modulo 2^16).
G726_INLINE int Wrap16(int v) { return static_cast<int16_t>(v); }

#if defined(__SSE2__)
// The eight FMULTs of the predictor side by side, lane k pairing the k-th of the coefficients
// a[0], a[1], b[0..5] (adjacent in the state) with sr[0], sr[1], dq[0..5]. The normalisations
// and shifts go through single-precision floats, where every value met here is exact: the
// exponent field of a coefficient's magnitude gives its class and its top six bits, and the
// product's shift is a multiplication by a power of two truncated back to an integer.
static_assert(offsetof(G726State, b) == offsetof(G726State, a) + 2 * sizeof(int16_t));
static_assert(offsetof(G726State, sr) == offsetof(G726State, dq) + 6 * sizeof(int16_t));

G726_INLINE __m128i FmultLanes(__m128i an, __m128i srn) {
    const __m128i zero = _mm_setzero_si128();
    __m128i positive = _mm_cmpgt_epi32(an, zero);
    __m128i negated = _mm_and_si128(_mm_sub_epi32(zero, an), _mm_set1_epi32(0x1FFF));
    __m128i anmag = _mm_or_si128(_mm_and_si128(positive, an), _mm_andnot_si128(positive, negated));
    __m128i bits = _mm_castps_si128(_mm_cvtepi32_ps(anmag));
    __m128i isZero = _mm_cmpeq_epi32(anmag, zero);
    // class - 6: the unbiased exponent plus one, less six; -6 for a zero magnitude.
    __m128i anexp = _mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(132));
    anexp = _mm_or_si128(_mm_andnot_si128(isZero, anexp), _mm_and_si128(isZero, _mm_set1_epi32(-6)));
    // The implicit one and the next five bits; 32 for a zero magnitude.
    __m128i anmant = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(bits, 18), _mm_set1_epi32(31)), _mm_set1_epi32(32));
    __m128i srnexp = _mm_and_si128(_mm_srai_epi32(srn, 6), _mm_set1_epi32(0xF));
    __m128i srnmant = _mm_and_si128(srn, _mm_set1_epi32(077));
    __m128i wanexp = _mm_sub_epi32(_mm_add_epi32(anexp, srnexp), _mm_set1_epi32(13));
    // Both factors are below 64, so the 16-bit products of the low halves are the whole products.
    __m128i wanmant = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi16(anmant, srnmant), _mm_set1_epi32(0x30)), 4);
    __m128 scale = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(wanexp, _mm_set1_epi32(127)), 23));
    __m128i retval = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(wanmant), scale));
    retval = _mm_and_si128(retval, _mm_set1_epi32(0x7FFF));
    __m128i sign = _mm_srai_epi32(_mm_xor_si128(an, srn), 31);
    return _mm_sub_epi32(_mm_xor_si128(retval, sign), sign);
}

G726_INLINE int LaneSum(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(v);
}

// The predictor sums are 16-bit two's complement accumulations (modulo 2^16).
G726_INLINE Estimate Predict(const G726State& s) {
    __m128i coef = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.a));  // a0 a1 b0 .. b5
    __m128i sig = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.dq));  // dq0 .. dq5 sr0 sr1
    sig = _mm_shuffle_epi32(sig, _MM_SHUFFLE(2, 1, 0, 3));                  // sr0 sr1 dq0 .. dq5
    // Widened with their signs; the coefficients shifted right by two as they enter FMULT.
    __m128i anLo = _mm_srai_epi32(_mm_unpacklo_epi16(coef, coef), 18);
    __m128i anHi = _mm_srai_epi32(_mm_unpackhi_epi16(coef, coef), 18);
    __m128i srLo = _mm_srai_epi32(_mm_unpacklo_epi16(sig, sig), 16);
    __m128i srHi = _mm_srai_epi32(_mm_unpackhi_epi16(sig, sig), 16);
    __m128i lo = FmultLanes(anLo, srLo);  // pole, pole, zero, zero
    __m128i hi = FmultLanes(anHi, srHi);  // zero x4
    int pole = _mm_cvtsi128_si32(lo) + _mm_cvtsi128_si32(_mm_shuffle_epi32(lo, _MM_SHUFFLE(1, 1, 1, 1)));
    int total = LaneSum(_mm_add_epi32(lo, hi));
    int16_t sezi = static_cast<int16_t>(total - pole);
    int16_t sei = static_cast<int16_t>(sezi + pole);
    return Estimate{sezi >> 1, sei >> 1};
}
#else
// The predictor sums are 16-bit two's complement accumulations (modulo 2^16).
G726_INLINE Estimate Predict(const G726State& s) {
    int16_t sezi = static_cast<int16_t>(PredictorZero(s));
    int16_t sei = static_cast<int16_t>(sezi + PredictorPole(s));
    return Estimate{sezi >> 1, sei >> 1};
}
#endif

template <int Bits, G711Law Law>
void EncodeLoop(G726State* ptState, const uint8_t* pbyIn, uint8_t* pbyOut, int count) {
    const RateTables& t = kRates[Bits - 2];
    G726State st = *ptState;  // worked on locally: the stores cannot alias the buffers
    uint32_t acc = 0;
    int accBits = 0;
    for (int n = 0; n < count; ++n) {
        int sl = ToLinear14(pbyIn[n], Law);
        Estimate e = Predict(st);
        int d = sl - e.se;
        int y = StepSize(st);
        int i = Quantize(d, y, t);
        int dq = Reconstruct((i & (1 << (Bits - 1))) != 0, t.dqln[i], y);
        int sr = Wrap16((dq < 0) ? e.se - (dq & 0x7FFF) : e.se + dq);
        int dqsez = Wrap16(sr + e.sez - e.se);
        Update(st, Bits, y, t.wi[i], t.fi[i], dq, sr, dqsez);

        acc |= static_cast<uint32_t>(i) << accBits;
        accBits += Bits;
        while (accBits >= 8) {
            *pbyOut++ = static_cast<uint8_t>(acc);
            acc >>= 8;
            accBits -= 8;
        }
    }
    if (accBits > 0) {
        *pbyOut = static_cast<uint8_t>(acc);
    }
    *ptState = st;
}

template <int Bits, G711Law Law>
void DecodeLoop(G726State* ptState, const uint8_t* pbyIn, uint8_t* pbyOut, int count) {
    const RateTables& t = kRates[Bits - 2];
    G726State st = *ptState;
    uint32_t acc = 0;
    int accBits = 0;
    constexpr int mask = (1 << Bits) - 1;
    for (int n = 0; n < count; ++n) {
        if (accBits < Bits) {
            acc |= static_cast<uint32_t>(*pbyIn++) << accBits;
            accBits += 8;
        }
        int i = static_cast<int>(acc) & mask;
        acc >>= Bits;
        accBits -= Bits;

        Estimate e = Predict(st);
        int y = StepSize(st);
        int dq = Reconstruct((i & (1 << (Bits - 1))) != 0, t.dqln[i], y);
        int sr = Wrap16((dq < 0) ? e.se - (dq & 0x7FFF) : e.se + dq);
        int dqsez = Wrap16(sr - e.se + e.sez);
        Update(st, Bits, y, t.wi[i], t.fi[i], dq, sr, dqsez);
        pbyOut[n] = TandemAdjust(sr, e.se, y, i, t, Law);
    }
    *ptState = st;
}

using Loop = void (*)(G726State*, const uint8_t*, uint8_t*, int);

// [bits - 2][law]
constexpr Loop kEncodeLoops[4][2] = {
    {EncodeLoop<2, G711Law::Alaw>, EncodeLoop<2, G711Law::Ulaw>},
    {EncodeLoop<3, G711Law::Alaw>, EncodeLoop<3, G711Law::Ulaw>},
    {EncodeLoop<4, G711Law::Alaw>, EncodeLoop<4, G711Law::Ulaw>},
    {EncodeLoop<5, G711Law::Alaw>, EncodeLoop<5, G711Law::Ulaw>},
};
constexpr Loop kDecodeLoops[4][2] = {
    {DecodeLoop<2, G711Law::Alaw>, DecodeLoop<2, G711Law::Ulaw>},
    {DecodeLoop<3, G711Law::Alaw>, DecodeLoop<3, G711Law::Ulaw>},
    {DecodeLoop<4, G711Law::Alaw>, DecodeLoop<4, G711Law::Ulaw>},
    {DecodeLoop<5, G711Law::Alaw>, DecodeLoop<5, G711Law::Ulaw>},
};

int LawIndex(G711Law law) { return law == G711Law::Alaw ? 0 : 1; }

}  // namespace

int G726BitsForRate(int32_t l32BitRate) {
    switch (l32BitRate) {
        case 16000: return 2;
        case 24000: return 3;
        case 32000: return 4;
        case 40000: return 5;
        default: return 0;
    }
}

void G726Reset(G726State* ptState) {
    *ptState = G726State{};
    ptState->yl = 34816;
    ptState->yu = 544;
    for (auto& v : ptState->sr) {
        v = 32;
    }
    for (auto& v : ptState->dq) {
        v = 32;
    }
}

int G726Encode(G726State* ptState, int bits, const uint8_t* pbyIn, uint8_t* pbyOut, int count, G711Law law) {
    if (ptState == nullptr) {
        return 1;
    }
    kEncodeLoops[bits - 2][LawIndex(law)](ptState, pbyIn, pbyOut, count);
    return 0;
}

int G726Decode(G726State* ptState, int bits, const uint8_t* pbyIn, uint8_t* pbyOut, int count, G711Law law) {
    if (ptState == nullptr) {
        return 1;
    }
    kDecodeLoops[bits - 2][LawIndex(law)](ptState, pbyIn, pbyOut, count);
    return 0;
}

}  // namespace vxg726
