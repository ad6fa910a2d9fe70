// The region mask: up to 10 polygons in frame pixels become, once at open, a byte mask at the
// mask size (1 inside a region), each row's span (the union of the regions' spans on it), the
// bounding box of the scaled vertices and the first and last row any region covers.
#pragma once

#include <memory>
#include <vector>

#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/vs_ccl.h"

// A half-open run of columns: start .. end - 1.
struct TVSRowSpan {
    l32 l32Start = 0, l32End = 0;
};

struct TVSRoiMask {
    l32 l32RoiNum = 0;
    TVSRect tBound{};  // smallest x, y; largest minus smallest
    l32 al32PointNum[MOTCUT_MAX_ROI] = {};
    TVSPoint aatPoint[MOTCUT_MAX_ROI][MOTCUT_MAX_ROI_POINTS] = {};  // scaled vertices
    std::vector<TVSRowSpan> avRoiSpans[MOTCUT_MAX_ROI];             // each region's span per row
    l32 l32Built = 0;
    l32 l32FirstRow = 0, l32LastRow = 0;
    std::vector<TVSRowSpan> vRowSpans;  // per row: the union of the regions' spans
    l32 l32MaskW = 0, l32MaskH = 0;
    std::vector<u8> vMask;
};

// Builds the record from l32Num regions with vertices in a frame of l32FrameW x l32FrameH, at
// the mask size, with the rows upside down when bFlip; adds its bytes to *ps64Bytes. 0,
// 0x80000001 for a bad argument (no entries, more than 10 regions, a region of fewer than 3
// or more than 64 vertices, a vertex outside the frame) or 0x80000002; *pptRoi is null then.
u32 VSRoiOpen(std::unique_ptr<TVSRoiMask>* pptRoi, l32 l32FrameW, l32 l32FrameH, l32 l32MaskW, l32 l32MaskH, l32 l32Num,
              const TVSRoi* ptRois, bool bFlip, s64* ps64Bytes);
// The span tables from the scaled polygons.
void VSRoiBuildMask(TVSRoiMask& r);
void VSRoiClose(std::unique_ptr<TVSRoiMask>* pptRoi);
