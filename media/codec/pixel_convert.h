// Conversions of planar I420 pictures into the pixel layouts the renderer draws from:
// 32-bit B, G, R, 0 pixels, and the packed YUY2 and UYVY forms of the video surfaces.
#pragma once

#include <cstdint>

// I420 to 32-bit pixels (bytes B, G, R, 0) with the full-range coefficients in steps of
// 1/64. Two rows share one chroma row. With bBottomUp the first destination row receives
// the last picture row. Only width x height pixels are written.
void I420ToRgb32(uint8_t* pbyDst, int32_t nDstStride, const uint8_t* pbyY, const uint8_t* pbyU, const uint8_t* pbyV,
                 int32_t nYStride, int32_t nUVStride, int32_t nWidth, int32_t nHeight, int32_t bBottomUp);

// Contiguous I420 (Y of width x height, then U and V of width/2 x height/2) into packed
// rows at the destination pitch (bytes). Each chroma sample serves two rows and two
// columns.
void I420ToYUY2Plain(const uint8_t* pbyI420, uint8_t* pbyDst, int32_t nWidth, int32_t nHeight, int32_t nPitch);
void I420ToYUY2(const uint8_t* pbyI420, uint8_t* pbyDst, int32_t nWidth, int32_t nHeight, int32_t nPitch);
void I420ToUYVY(const uint8_t* pbyI420, uint8_t* pbyDst, int32_t nWidth, int32_t nHeight, int32_t nPitch);
// Interlaced forms: of every four rows, rows 0 and 2 take chroma row k, rows 1 and 3 row k + 1.
void I420ToYUY2Field(const uint8_t* pbyI420, uint8_t* pbyDst, int32_t nWidth, int32_t nHeight, int32_t nPitch);
void I420ToUYVYField(const uint8_t* pbyI420, uint8_t* pbyDst, int32_t nWidth, int32_t nHeight, int32_t nPitch);
