#include "compat/draw/packed_scale.h"

#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

namespace corvane::draw {

bool ScalePacked32(SwsContext** cache, int flags, const uint8_t* const src[4], const int srcStride[4], int sw, int sh,
                   AVPixelFormat srcFormat, uint8_t* dst, int dstStride, int dw, int dh, AVPixelFormat dstFormat) {
    if (!cache || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
    // For an odd output width libswscale interpolates the chroma of every pixel on its own,
    // outside its vector code: three to five times the cost of the even width below. The
    // picture is scaled to that even width and its last column repeated once.
    const bool odd = (dw & 1) && dw > 1;
    const int ew = odd ? dw - 1 : dw;
    // Unscaled, libswscale converts 4:2:0 planes with vector code that reads and writes whole
    // blocks of 16 pixels: past the end of each row (and of the surface) for other widths.
    // Those take its general path, which keeps to the rows.
    if (sw == ew && sh == dh && (ew & 15) && srcFormat == AV_PIX_FMT_YUV420P) flags |= SWS_ACCURATE_RND;
    *cache = sws_getCachedContext(*cache, sw, sh, srcFormat, ew, dh, dstFormat, flags, nullptr, nullptr, nullptr);
    if (!*cache) return false;
    uint8_t* d[4] = {dst, nullptr, nullptr, nullptr};
    int ds[4] = {dstStride, 0, 0, 0};
    if (sws_scale(*cache, src, srcStride, 0, sh, d, ds) <= 0) return false;
    if (odd)
        for (int y = 0; y < dh; ++y) {
            uint8_t* row = dst + std::ptrdiff_t(y) * dstStride;
            std::memcpy(row + size_t(ew) * 4, row + size_t(ew - 1) * 4, 4);
        }
    return true;
}

}  // namespace corvane::draw
