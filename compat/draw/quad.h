// A textured quad drawn in software, standing in for the 3D device: a texture stretched
// over the whole target as the two triangles of a strip, with per-corner texture
// coordinates (so a picture can be turned by quarter turns inside the same frame).
#pragma once

#include "compat/draw/surface.h"

namespace corvane::draw {

// Texture coordinates (u, v in 0..1) of the corners top-left, top-right, bottom-left,
// bottom-right.
struct QuadCoords {
    float uv[4][2];
};

// Draws the RGB32 texture over the whole RGB32 target, sampling the nearest texel with
// coordinates clamped to the edges. False for YUV surfaces.
bool DrawTexturedQuad(Surface& target, const Surface& texture, const QuadCoords& coords);

}  // namespace corvane::draw
