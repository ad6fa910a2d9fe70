// The overlay text map of a luma plane: pixels in horizontal bands of strong local
// contrast. Four steps, run in this order: contrast, two-means split (vs_twomeans.h), band
// filling, removal of short runs.
#pragma once

#include "synopsis/motionscan/motcut.h"

// Contrast of the Laplacian: for each row, the range of the 2a Laplacian values of columns
// p - a .. p + a - 1 at p = a + 1 .. W - a - 2 (a = s / 2); all other entries 0.
void VSLaplaceRange(const u8* pu8Luma, l32* pl32Contrast, l32 l32S, l32* pl32Scratch, l32 l32W, l32 l32H);

// Where more than l32Thresh pixels of a row segment of s columns are set, the s x 3 block
// of the segment's row and the two rows above it is set to 1 in pu8Out (which may be
// pu8In). pl32Integral holds (W + 1) x (H + 1) values. l32Value is not used.
void VSRowWindowFill(const u8* pu8In, u8* pu8Out, l32* pl32Integral, l32 l32W, l32 l32H, l32 l32S, l32 l32Value,
                     l32 l32Thresh);

// Clears the horizontal runs of 1 shorter than a twentieth of the row width.
void VSRemoveShortRuns(u8* pu8Map, l32 l32W, l32 l32H);
