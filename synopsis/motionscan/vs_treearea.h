// Tree areas of the scene: 16 x 16 windows of the background that look like one of the
// built-in vegetation samples, smoothed, with holes filled and small regions dropped.
#pragma once

#include "synopsis/motionscan/vs_contour.h"

struct TVSTreeArea {
    l32 l32Width = 0, l32Height = 0;
    const u8* pu8CurBg = nullptr;  // 4:2:0 background at W x H
    u8* pu8TreeArea = nullptr;     // W x H: 255 tree area, 0 elsewhere
    u8* pvTmpBuffer = nullptr;     // 4224 bytes, 4 (W + 1)(H + 1), and 12 bytes a hole point
    l32 l32TmpBufSize = 0;
    TVSContourProcess* ptCnturPrcss = nullptr;
};

// 1 when the nearest colour distance of the histogram is below 0.3 and the nearest texture
// distance below 0.4, the two nearest samples taken independently.
l32 VSIsVegetation(const float* pf32Texture, const float* pf32Hist);
void VSDetectTreeArea(TVSTreeArea& t);
// The samples' texture vector and histogram (for a sample index 0..59).
void VSVegetationSample(l32 l32Index, float* pf32Texture, float* pf32Hist);
