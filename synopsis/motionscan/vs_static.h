// Blobs that hardly move across three pictures: real stopped things stay (status 1), ghosts
// left in the background by things that moved away (2) and patches that only the
// foreground model sees (3) are removed; every examined blob's status is painted into the
// status map for the foreground step of the next frame.
#pragma once

#include "synopsis/motionscan/vs_match.h"

// The handle's pictures the check reads (W x H luma planes and maps, stride W).
struct TVSStaticFrames {
    const u8* pu8PrevImg;  // the frame before the analysed one
    const u8* pu8CurImg;   // the analysed frame
    const u8* pu8NewImg;   // the frame after it
    const u8* pu8CurLabel;
    const u8* pu8PrevLabel;
    const u8* pu8CurBg;         // background picture of the analysed frame
    const float* pf32BackupBg;  // backup background, luma first
    const u8* pu8GmmFG;         // mixture-model foreground (non-zero = foreground)
    u8* pu8StatusMap;
    l32 l32FrameCnt;
    l32 l32ProcessWidth, l32ProcessHeight;
    void* pvTmpBuffer;  // 5 x W x H + 4 x W bytes
    l32 l32TmpBufSize;
};

// Classifies the current blobs of ptObjTrack, removes ghosts and background-like ones and
// rewrites the status map.
void VSCheckStaticBlobs(TObjTrack* ptObjTrack, const TVSStaticFrames* ptFrames);
// 1 when the blob's edges belong to the background rather than to the picture.
l32 VSIsGhostBlob(const u8* pu8ImgEdge, const u8* pu8BgEdge, const u8* pu8Fg, const TVSBlob& tBlob, l32 l32Stride);
