// Halving of 8-bit planes by the mean of each 2 x 2 block: the cheap first steps of shrinking
// a large picture into a small pane, before the scaler's filter does the rest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane::draw {

// Writes the w x h plane at `dst` (rows of `dstStride` bytes) from the 2w x 2h plane at
// `src`: each byte the rounded mean of its four source bytes.
void HalvePlane(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int w, int h);

}  // namespace corvane::draw
