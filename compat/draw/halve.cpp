/*
 * Shrinks a plane one output row at a time from two source rows, sixteen bytes per step with SSE2
 * and singly for the rest, both with the same rounding.
 */
#include "compat/draw/halve.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane::draw {

namespace {

inline uint8_t Mean4(const uint8_t* a, const uint8_t* b, int x) {
    return uint8_t((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
}

#if defined(__SSE2__)
// The sums of the byte pairs of 16 bytes, as eight 16-bit words.
inline __m128i PairSums(__m128i v) {
    const __m128i low = _mm_set1_epi16(0xFF);
    // The mask keeps the even bytes and the shift brings down the odd ones, so a sum of at most
    // 510 fits its word.
    return _mm_add_epi16(_mm_and_si128(v, low), _mm_srli_epi16(v, 8));
}
#endif

}  // namespace

void HalvePlane(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = src + ptrdiff_t(2 * y) * srcStride;
        const uint8_t* b = a + srcStride;
        uint8_t* out = dst + ptrdiff_t(y) * dstStride;
        int x = 0;
#if defined(__SSE2__)
        const __m128i two = _mm_set1_epi16(2);
        for (; x + 16 <= w; x += 16) {
            const auto* pa = reinterpret_cast<const __m128i*>(a + 2 * x);
            const auto* pb = reinterpret_cast<const __m128i*>(b + 2 * x);
            __m128i lo = _mm_add_epi16(PairSums(_mm_loadu_si128(pa)), PairSums(_mm_loadu_si128(pb)));
            __m128i hi = _mm_add_epi16(PairSums(_mm_loadu_si128(pa + 1)), PairSums(_mm_loadu_si128(pb + 1)));
            // Adding 2 before the shift rounds to nearest: 10, 11, 12 and 12 give 47 >> 2 = 11.
            lo = _mm_srli_epi16(_mm_add_epi16(lo, two), 2);
            hi = _mm_srli_epi16(_mm_add_epi16(hi, two), 2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
        }
#endif
        // Without SSE2, or for w under 16, this loop does the whole row.
        for (; x < w; ++x) out[x] = Mean4(a, b, x);
    }
}

}  // namespace corvane::draw
