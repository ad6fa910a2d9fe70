// Tree-motion filter: rejects blobs of the analysed frame that lie mostly in the tree area
// and look like foliage by their shape, or by the texture and colour of a patch around them.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_blobs.h"

// Foreground bytes in the box; 0 for an empty box, -1 for a null map, bad size or a box
// outside the frame.
l32 VSCalcArea(const u8* pu8Mask, l32 l32Width, l32 l32Height, const TVSRect& tRect);
// Points of the outer borders of the box's foreground; -1 on the failures of VSCalcArea.
l32 VSCalcPerimeter(TVSContourProcess* ptProcess, const u8* pu8Mask, l32 l32Width, l32 l32Height, const TVSRect& tRect);

struct TVSTreeFilter {
    l32 l32Width = 0, l32Height = 0;
    const u8* pu8CurLabel = nullptr;  // any non-zero byte is foreground
    const u8* pu8TreeArea = nullptr;  // non-zero: tree area
    const u8* pu8CurImg = nullptr;    // 4:2:0 picture of the analysed frame
    u8* pvTmpBuffer = nullptr;        // patch and feature scratch: 21384 bytes
    l32 l32TmpBufSize = 0;
    TVSContourProcess* ptCnturPrcss = nullptr;
    std::vector<TVSBlob>* ptCurBlobs = nullptr;
};

// 1 when the 36 x 36 patch around (cx, cy) matches a foliage reference: nearest colour
// distance below 0.3 and nearest texture distance below 0.4.
l32 VSIsFoliagePatch(const TVSTreeFilter& f, l32 l32Cx, l32 l32Cy);
void VSObjClassify(TVSTreeFilter& f);

// The nearest distances of a texture vector and a colour histogram to the references.
void VSFoliageDistances(const float* pf32Texture, const float* pf32Hist, float* pf32MinTexture, float* pf32MinColor);
