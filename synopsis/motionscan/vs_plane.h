// Plane helpers of the frame pipeline: the nearest-neighbour plane scaler, connected
// component labelling of foreground masks, and the region-of-interest mask.
#pragma once

#include <vector>

#include "osbase/osbase.h"
#include "synopsis/motionscan/motcut.h"

// Nearest neighbour in 16.16 fixed point; target width and height must be at least 2.
void VSScalePlane(const u8* pu8Src, u8* pu8Dst, l32 l32SrcW, l32 l32SrcH, l32 l32SrcPitch, l32 l32DstW, l32 l32DstH,
                  l32 l32DstPitch);

// One connected region of a mask, with its box and its pixel and border counts.
struct TVSRegion {
    l32 l32Label;  // 1-based label in the label map
    l32 l32MinX, l32MinY, l32MaxX, l32MaxY;
    l32 l32Area;
    l32 l32Perimeter;  // region pixels with a 4-neighbour outside the region
};

// Labels the 8-connected regions of pixels equal to u8Value. pl32Labels receives w * h
// labels (0 outside every region); labels are 32-bit, so any number of regions is kept.
void VSLabelRegions(const u8* pu8Mask, l32 l32W, l32 l32H, u8 u8Value, std::vector<l32>& vLabels,
                    std::vector<TVSRegion>& vRegions);

// Region mask at the working size from polygons in frame pixels (the region mask record's
// mask): 1 inside any polygon, 0 outside. No polygon gives an all-1 mask, so that everything
// counts. Returns 0, or 0x80000001 for a bad polygon.
u32 VSRoiBuild(const TVSRoi* ptRois, l32 l32Num, l32 l32FrameW, l32 l32FrameH, l32 l32W, l32 l32H,
               std::vector<u8>& vMask);
