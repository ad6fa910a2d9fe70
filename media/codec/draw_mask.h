// Outlines of analysis rectangles: a byte mask of the picture (1 = outline pixel) built
// from rectangles in play-window coordinates, and its painting into an I420 picture.
#pragma once

#include <cstdint>
#include <vector>

struct TDrawRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Fills `mask` (resized to width x height, zeroed) with two-pixel outlines of the
// rectangles mapped from the window size to the picture size. Returns false for a zero
// window or picture size.
bool BuildRectMask(const TDrawRect* ptRects, int nCount, int32_t nPicWidth, int32_t nPicHeight, int32_t nWndWidth,
                   int32_t nWndHeight, std::vector<uint8_t>* pMask);

// Paints the marked pixels of the picture in the colour (red, green, blue). Returns 0, or
// -1 when the mask or the picture is missing.
int32_t DrawMaskOnYuv(const uint8_t* pu8Table, uint8_t* pu8YUV, int32_t nHeight, int32_t nWidth, uint8_t byRed,
                      uint8_t byGreen, uint8_t byBlue);
