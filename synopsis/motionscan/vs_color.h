// Colour of tracklets: the 16-class colour histogram of a best picture, and the joint
// luma/chroma appearance model that compares two blobs.
#pragma once

#include "synopsis/motionscan/motcut.h"

// The colour-class table: 262144 classes indexed by Vq * 4096 + Uq * 64 + Yq.
const u8* VSColorClassTable();
// The class of an 8-bit colour, quantised as the histogram does.
u8 VSColorClass(u8 u8Y, u8 u8U, u8 u8V);

// Counts the colour classes of every second pixel (both directions) of the box that the
// map marks, in a W x H 4:2:0 picture. The 16 counters are cleared first.
void VSCalcColorHist(const u8* pu8Img, const u8* pu8Map, l32 l32W, l32 l32H, l32 x, l32 y, l32 w, l32 h,
                     l32 al32Hist[16]);
// Bhattacharyya coefficient of two 16-bin histograms, 0 when either is (nearly) empty.
double VSHistSimilarity(const l32 al32A[16], const l32 al32B[16]);

// Appearance model of one blob: 32 x 32 x 32 kernel-weighted bins in the caller's storage.
#define VS_COLOR_HIST_BINS 32768
struct TColorHist {
    float f32WeightSum;
    float* pf32Hist;  // VS_COLOR_HIST_BINS floats owned by the caller, or null
};
// Clears the model and fills it from the box of a 4:2:0 picture (luma stride l32Stride,
// l32Rows rows), counting only pixels the mask (same layout, may be null) marks. The box
// must lie inside the picture.
void VSBuildColorHist(TColorHist* ptHist, const u8* pu8Img, const u8* pu8Mask, l32 l32Stride, l32 l32Rows, l32 l32Left,
                      l32 l32Top, l32 l32Width, l32 l32Height);
// 1 for identical colour distributions, 0 for disjoint or (nearly) empty ones.
double VSColorHistSimilarity(const TColorHist* ptA, const TColorHist* ptB);
