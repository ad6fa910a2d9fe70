// The integer 8x8 inverse DCT of the stored-picture decoder.
#pragma once

#include <cstdint>

namespace condenser {

// Replaces 64 coefficients (raster order) by their inverse transform, each sample clipped
// to -256..255.
void IdctBlock(int16_t* ps16Block);

}  // namespace condenser
