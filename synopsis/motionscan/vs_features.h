// Appearance features of a small square 4:2:0 patch: a 256-bin hue / saturation / value
// histogram and eight co-occurrence texture numbers. The patch sits at the start of a
// buffer whose remainder is the routines' scratch: up to 16.5 x n x n bytes for the histogram,
// 2.5 x n x n + 4096 for the texture.
#pragma once

#include "synopsis/motionscan/motcut.h"

// Planar hue (0..1), saturation and value of a blue, green, red picture.
void VSRGB24ToHSV(const u8* pu8Bgr, float* pf32Hsv, l32 l32Width, l32 l32Height);
// Bin 16 x hue class + 4 x saturation class + value class of one pixel.
l32 VSHSVBin(float f32Hue, float f32Sat, float f32Val);
// pf32Hist[256] of the patch: the share of pixels in each bin.
void VSCalcHSVHist(u8* pu8Buf, float* pf32Hist, l32 l32Width, l32 l32Height);
// pf32Feat[8]: mean and variance over four directions of energy, entropy term, contrast and
// correlation of the 16-level grey co-occurrence matrices.
void VSCalcTextureFeature(u8* pu8Buf, float* pf32Feat, l32 l32Width, l32 l32Height);
