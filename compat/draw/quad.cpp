/*
 * Walks the target's pixels, interpolates a texture coordinate from three of the four corners and
 * copies the nearest texel whole, without blending.
 */
#include "compat/draw/quad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane::draw {

bool DrawTexturedQuad(Surface& target, const Surface& texture, const QuadCoords& c) {
    if (target.Format() != SurfaceFormat::Rgb32 || texture.Format() != SurfaceFormat::Rgb32) return false;
    const int w = target.Width(), h = target.Height(), tw = texture.Width(), th = texture.Height();
    const float(*uv)[2] = c.uv;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = target.Bits() + size_t(y) * target.Pitch();
        // Sampling at pixel centres lets a texture of the target's size map one to one: for h = 4,
        // row 0 reads at 0.125.
        const float fy = (float(y) + 0.5f) / float(h);
        for (int x = 0; x < w; ++x) {
            const float fx = (float(x) + 0.5f) / float(w);
            float u, v;
            if (fx + fy <= 1.0f) {  // triangle top-left, top-right, bottom-left
                u = uv[0][0] + (uv[1][0] - uv[0][0]) * fx + (uv[2][0] - uv[0][0]) * fy;
                v = uv[0][1] + (uv[1][1] - uv[0][1]) * fx + (uv[2][1] - uv[0][1]) * fy;
            } else {  // triangle top-right, bottom-left, bottom-right
                // Measured back from the bottom-right corner; on the diagonal both forms give the
                // same mix of corners 1 and 2, so no seam shows.
                u = uv[3][0] + (uv[2][0] - uv[3][0]) * (1.0f - fx) + (uv[1][0] - uv[3][0]) * (1.0f - fy);
                v = uv[3][1] + (uv[2][1] - uv[3][1]) * (1.0f - fx) + (uv[1][1] - uv[3][1]) * (1.0f - fy);
            }
            // u = 1 would give column tw, one past the end, hence the clamp.
            const int tx = std::clamp(int(std::floor(u * float(tw))), 0, tw - 1);
            const int ty = std::clamp(int(std::floor(v * float(th))), 0, th - 1);
            std::memcpy(row + size_t(x) * 4, texture.Bits() + size_t(ty) * texture.Pitch() + size_t(tx) * 4, 4);
        }
    }
    return true;
}

}  // namespace corvane::draw
