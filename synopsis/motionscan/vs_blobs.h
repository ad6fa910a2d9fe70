// Blobs of one frame: the connected foreground regions of its label map, their boxes and
// the label painted over each region.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_ccl.h"
#include "synopsis/motionscan/vs_contour.h"

// One connected foreground region of one frame. A box of width or height 0 is a rejected
// blob: it takes part in matching but is dropped from the list afterwards.
struct TVSBlob {
    s64 s64Time = 0;
    l32 al32Reserved[3] = {};
    TVSRect tRect{};
    l32 l32Label = 0;       // its value in the frame's label map
    l32 l32TrackletID = 0;  // its tracklet (index into the tracklet list)
    l32 l32ChainID = 0;     // tracklet at the start of its chain of links
    l32 l32ObjID = 0;
    l32 l32SuccCnt = 0;      // as a previous blob: blobs of the next frame linked to it (0: its tracklet ended)
    l32 l32PredCnt = 0;      // as a current blob: blobs of the earlier frame linked to it (0: it starts a tracklet)
    l32 l32LastInstIdx = 0;  // index of its tracklet's last sighting
    l32 l32Status = 0;       // 0 moving, 1 static thing, 2 ghost, 3 background-like
    l32 l32OverlapCnt = 0;   // overlapping blobs of the other frame
    l32 l32GmmLabel = 0;
};

inline bool VSIsRejected(const TVSBlob& b) { return b.tRect.l32Width == 0 && b.tRect.l32Height == 0; }

// The byte painted for a blob label: labels start at 10 and, past 255, go round within
// 10..255, so a painted region never reads as background (0) or bare foreground (1).
inline u8 VSLabelByte(l32 l32Label) { return u8(l32Label < 256 ? l32Label : 10 + (l32Label - 10) % 246); }

// Paints the border and inside of one contour with its label byte by a scan-line fill of the
// border's vertical steps; pu8TmpBuf must hold 12 bytes a point.
void VSFillContour(u8* pBuf, u8* pu8TmpBuf, l32 l32TmpSize, l32 l32Width, l32 l32Height, l32 l32Label,
                   const TSeqPoint* ptSeqPt, l32 l32PtTotal);
// One blob per outer contour of at least 4 x 4 pixels, its box grown by 2 and clipped to the
// frame, labelled 10, 11, ... and painted into pu8FgMap.
void VSGetBoundingInstCap(const TVSContour* ptContour, u8* pu8FgMap, u8* pu8TmpBuf, l32 l32TmpSize,
                          std::vector<TVSBlob>& vBlobs, l32 l32Width, l32 l32Height);
// 1 when at least 60 % of the rectangle lies inside one rectangle of the list.
l32 VSIsInTextRegion(const std::vector<TVSRect>& vList, const TVSRect& tRect);

// What the blob extraction reads and writes of one analysed frame.
struct TVSBlobFrame {
    l32 l32Width = 0, l32Height = 0;
    u8* pu8CurLabel = nullptr;  // foreground in, blob labels out
    void* pvTmpBuffer = nullptr;
    l32 l32TmpBufSize = 0;
    TVSContourProcess* ptCnturPrcss = nullptr;
    const u8* pu8RoiMask = nullptr;  // 0 outside every region, or null
    l32 l32RoiCount = 0, l32RoiWidth = 0, l32RoiHeight = 0;
    l32 l32OverlayTextOn = 0;
    const std::vector<TVSRect>* ptOverlayTextList = nullptr;
    s64 s64AnaFrameTime = 0;
    std::vector<TVSBlob>* ptCurBlobs = nullptr;
    // The filters run when their planes are given: the tree-motion filter with the tree
    // area, the edge refinement with the background luma, the merging with the mixture-model
    // foreground.
    const u8* pu8TreeArea = nullptr;
    const u8* pu8CurImg = nullptr;  // 4:2:0 picture of the analysed frame
    const u8* pu8CurBg = nullptr;   // its background
    u8* pu8GmmFG = nullptr;
    // The background refresh after the blobs are final, skipped in the end-of-task call.
    struct TVSBgRefresh* ptBgRefresh = nullptr;
    l32 l32TaskEnd = 0;
};

// Smoothing (more than 5 of a 5 x 3 window), region of interest, contours, boxes, overlay
// text, the tree-motion filter, edge refinement, merging, and the even-aligned boxes stamped
// with the frame time.
void VSBlobExtract(TVSBlobFrame& f);
// The box aligned outwards to even coordinates; a rejected box stays.
void VSAlignBlobBox(TVSRect& r);
