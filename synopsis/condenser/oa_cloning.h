// Seamless cloning: puts a composite into a background inside a mask, with a smooth
// membrane correction that meets the background along the mask's edge.
#pragma once

#include <cstdint>
#include <vector>

#include "osbase/osbase.h"

namespace condenser {

struct TSeamlessClonBuf {
    int32_t l32Width = 0, l32Height = 0;
    std::vector<uint8_t> vTemp;  // six planes of W x H bytes for packed pictures
    int32_t l32PyrLevels = 0;
    std::vector<float> vDiff, vWeight, vTmp;  // (W + 2) x (H + 2) each; vTmp is the transposed scratch
    std::vector<int32_t> vPyrRows, vPyrCols;
    std::vector<std::vector<float>> vPyr;
};

// Sizes the buffers for W x H; 0, or 0x80000002 when memory is short.
int32_t OASeamlessCloningOpen(TSeamlessClonBuf* ptBuf, int32_t l32W, int32_t l32H);
// The bytes the working set holds once opened.
int64_t OASeamlessCloningBytes(const TSeamlessClonBuf& tBuf);
// Background is the target and the output; 0, or 0x80000001.
int32_t OASeamlessCloningProcess(TSeamlessClonBuf* ptBuf, TImage* ptBg, const TImage* ptFg, const uint8_t* pu8Mask);
void MembraneClonePlane(TSeamlessClonBuf* ptBuf, const uint8_t* pu8Fg, uint8_t* pu8Bg, const uint8_t* pu8Mask,
                        int32_t l32H, int32_t l32W);
// One separable filter step: -1 reduce, 0 smooth, 1 expand to the size given in rows/cols.
void PyramidStep(float* pf32Dst, int32_t* pl32DstRows, int32_t* pl32DstCols, const float* pf32Src, int32_t l32Rows,
                 int32_t l32Cols, float* pf32Tmp, int32_t l32Mode);

}  // namespace condenser
