// Copying rows of 0xAARRGGBB pixels made opaque on the way, four pixels a step: the
// compositor and the renderer copy every drawn frame this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace corvane::win32 {

inline void CopyOpaque(uint32_t* __restrict dst, const uint32_t* __restrict src, size_t n) {
    typedef uint32_t Quad __attribute__((vector_size(16)));
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Quad q;
        std::memcpy(&q, src + i, sizeof q);
        q |= 0xFF000000u;
        std::memcpy(dst + i, &q, sizeof q);
    }
    for (; i < n; ++i) dst[i] = src[i] | 0xFF000000u;
}

}  // namespace corvane::win32
