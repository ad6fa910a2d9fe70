// Overlay text bands in the top and bottom quarters of a frame, found once per task so that
// blobs under burnt-in text can be dropped.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_ccl.h"

// The text map's window: 7, 11, 15 or 19 by frame width.
l32 VSOverlayTextWindow(l32 l32Width);
// 0 / 1 maps where the squared Sobel response (x: right minus left column, y: lower minus
// upper row) exceeds max(57600, 5 x its frame mean); borders 0. pl32Scratch holds W x H.
void VSSobelXEdgeMap(const u8* pu8Luma, u8* pu8Edge, l32* pl32Scratch, l32 l32W, l32 l32H);
void VSSobelYEdgeMap(const u8* pu8Luma, u8* pu8Edge, l32* pl32Scratch, l32 l32W, l32 l32H);
// Narrows a band to the rows around its busiest GX row, keeping one quiet row on each side;
// empties it when no row has more than 10 edge pixels. pl32Scratch holds a value a row.
void VSRefineTextRows(const u8* pu8GX, TVSRect& tRect, l32* pl32Scratch, l32 l32Stride);
// Selection, acceptance, growth and merging of the labelled rectangles into vList.
void VSSelectTextBands(const std::vector<TVSRect>& vLabelled, const u8* pu8GX, const u8* pu8GY, const u8* pu8Text,
                       l32 l32W, l32 l32H, std::vector<TVSRect>& vList);
// Appends the frame's text bands to vList; always 0.
l32 VSDetectOverlayText(const u8* pu8Luma, std::vector<TVSRect>& vList, l32 l32W, l32 l32H);
