// Blob merging and edge-assisted refinement of the frame's blob list.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_blobs.h"

// The maps and lists the two steps share; all maps are w x h bytes, stride w.
struct TVSBlobMaps {
    l32 l32Width = 0, l32Height = 0;
    l32 l32GuidedMode = 0;
    u8* pu8Label = nullptr;      // blob labels of the mode's frame
    u8* pu8GmmFG = nullptr;      // mixture-model foreground, filtered and relabelled by the merge
    const u8* pu8Bg = nullptr;   // luma of the mode's background
    const u8* pu8Img = nullptr;  // luma of the mode's picture
    u8* pvTmpBuffer = nullptr;
    l32 l32TmpBufSize = 0;
    TVSContourProcess* ptCnturPrcss = nullptr;
    std::vector<TVSBlob>* ptCurBlobs = nullptr;
};

// Sets the centre of every window of ww x wh whose byte sum exceeds the threshold, clears it
// otherwise; pixels too near the border keep their 0 / 1 value. pl32Sum holds (w+1) x (h+1).
void VSWindowSumFilter(const u8* pu8Src, u8* pu8Dst, l32* pl32Sum, l32 l32Width, l32 l32Height, l32 l32WinW,
                       l32 l32WinH, l32 l32Threshold);
// The area of the two boxes' intersection when a pixel there carries a's label in map A and
// b's label in map B, else 0.
l32 VSCalcBlobOverlap(const u8* pu8MapA, const TVSBlob& a, const u8* pu8MapB, const TVSBlob& b, l32 l32Stride);
// The distance between two boxes, 0 when they overlap or touch.
float VSCalcBlobGap(const TVSBlob& a, const TVSBlob& b);
// Folds blob l32Absorbed into blob l32Survivor: union box, labels rewritten, absorbed killed.
void VSMergeBlobPair(TVSBlobMaps& m, l32 l32Survivor, l32 l32Absorbed);

// Merges blobs that one mixture-model region covers and that lie within 6 pixels, then blobs
// whose boxes overlap by more than 95 % of the smaller; drops the merged records. Returns 0.
l32 VSMergeBlobs(TVSBlobMaps& m);
// Joins foreground edges (edges of the picture that the background lacks) to the label map
// and traces the regions again: own mode replaces the blob list, guided mode only paints.
void VSEdgeRefineBlobs(TVSBlobMaps& m);
