// Byte-wise Sobel gradients of one 8-bit plane and the edge mask built on them. Every
// intermediate value is a rounding byte average, so the codes stay bytes: a gradient code g
// stands for g - 128 (Sobel sum / 8), wrapping modulo 256.
#pragma once

#include "synopsis/motionscan/motcut.h"

// Horizontal gradient, smoothed down the columns. pu8Ring holds 4 x W bytes of scratch.
void VSSobelGradX(const u8* pu8Src, u8* pu8Dst, u8* pu8Ring, l32 l32W, l32 l32H);
// Vertical gradient, smoothed along the rows; above 128 where the row below is brighter.
void VSSobelGradY(const u8* pu8Src, u8* pu8Dst, u8* pu8Ring, l32 l32W, l32 l32H);
// 255 where the halved L1 gradient magnitude lies above the plane's mean magnitude, else 0.
// pu8Scratch holds 2 x W x H + 4 x W bytes (both gradient planes, then the ring).
void VSEdgeMaskAboveMean(const u8* pu8Src, u8* pu8Dst, l32 l32H, l32 l32W, u8* pu8Scratch);
