// One scaling of a picture into packed 32-bit pixels through libswscale, at the speed of
// its vector paths whatever the destination's width.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct SwsContext;

namespace corvane::draw {

// Scales the source (sw x sh of srcFormat, planes and strides as libswscale takes them) into
// dw x dh pixels of dstFormat (a 32-bit packed format) at dst, `dstStride` bytes a row,
// keeping the scaler in *cache. False for empty sizes or a scaler that cannot be made.
bool ScalePacked32(SwsContext** cache, int flags, const uint8_t* const src[4], const int srcStride[4], int sw, int sh,
                   AVPixelFormat srcFormat, uint8_t* dst, int dstStride, int dw, int dh, AVPixelFormat dstFormat);

}  // namespace corvane::draw
