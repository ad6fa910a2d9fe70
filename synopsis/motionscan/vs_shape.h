// Shape features of a sighting: Sobel gradients of the working picture and the four-bin
// gradient-direction histogram of the blob's pixels.
#pragma once

#include "synopsis/motionscan/motcut.h"

// One Sobel gradient (horizontal when bHorizontal, else vertical) of a W x H luma plane as
// bytes centred at 128: 128 + G / 8, so that |G| <= 1020 fits. The border rows and columns
// are 128.
void VSSobelGradient(const u8* pu8Luma, u8* pu8Dst, l32 l32W, l32 l32H, bool bHorizontal);

// Directions of the gradients at the marked pixels of the box, folded into 0..180 degrees
// and rounded; multiples of 45 are skipped, the others fall into bins of 45 degrees. The
// bins are divided by the pixels counted (all 0 when none).
void VSGradientHist(const u8* pu8Gx, const u8* pu8Gy, const u8* pu8Map, l32 l32W, l32 x, l32 y, l32 w, l32 h,
                    float af32Hist[4]);
