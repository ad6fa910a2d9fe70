// Picture routines of the algorithms: 4:2:0 to 24-bit colour, and Sobel edges binarised at
// their mean.
#pragma once

#include "synopsis/motionscan/motcut.h"

// Studio-range BT.601 in integers; the output is blue, green, red, rows of 3 x width bytes.
// 1 on success, 0 for a null pointer or a destination smaller than 3 x width x height.
l32 VSI420ToRGB24(const u8* pu8SrcY, const u8* pu8SrcU, const u8* pu8SrcV, l32 l32Width, l32 l32Height, u8* pu8Dst,
                  l32 l32DstSize);

// Sobel magnitude (|Gx| + |Gy|) / 8 of the interior pixels into pu8Mag (borders 0), and the
// edge map: 1 where the magnitude exceeds the mean magnitude of the whole plane.
void VSEdgeWithSobel_c(const u8* pu8Src, u8* pu8Edge, l32 l32Height, l32 l32Width, u8* pu8Mag);
