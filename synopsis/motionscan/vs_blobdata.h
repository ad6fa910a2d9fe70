// Blob picture data of the .dat file: the rectangle at the saving size, and one coded record
// of a blob's widened difference mask and its picture crops.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_handle.h"

// A rectangle of the source size (SW x SH) at the saving size (W x H): left and top rounded
// down to even, right and bottom up to even; with bExtDet (rectangles of the caller's frame) a
// rectangle within 4 pixels of a border is stretched to it. The result is kept inside the
// saving picture.
TVSRect VSRectToSaving(const TVSRect& tRect, l32 l32SrcW, l32 l32SrcH, l32 l32SaveW, l32 l32SaveH, bool bExtDet);

// The difference mask of a blob's saving-size rectangle tSave: each pixel looks up the
// working-size maps at its nearest position. A pixel belongs to the blob where pu8Label holds
// l32Label, or 0 while pu8GmmFG (the model's foreground, may be null) is set; with l32Label
// below 0 (the caller's detections) wherever pu8Label is set. It holds |luma - background
// luma|, or 50 while l32FrameNo is below 10; other pixels hold 0.
std::vector<u8> VSBlobDiffMask(const TVSHandle* h, const TVSRect& tSave, const u8* pu8SaveImg, const u8* pu8Label,
                               const u8* pu8GmmFG, l32 l32Label, l32 l32FrameNo);

// Appends one blob record to fpData: pu8Diff (w x h bytes, the difference mask of the blob's
// pixels) widened to its 5 x 5 maximum and coded, then the luma and chroma crops of
// pu8SaveImg. Its position and part number go to *ps64Offset / *pl32Part. 0, or 0x80000005
// when the .dat file is not open or cannot be written.
u32 VSWriteBlobRecord(TVSHandle* h, const std::vector<u8>& vDiff, const TVSRect& tSave, const u8* pu8SaveImg,
                      s64* ps64Offset, l32* pl32Part);

// Guided mode: the blob data of the frame's detections (labels of 10 and more). A pixel of a
// detection is one where the working-size mask is set; it holds |luma - background luma|,
// or 50 in the first ten frames. Each blob keeps its record's offset (al32Reserved[0..1])
// and part number (al32Reserved[2]). 0, or 0x80000005.
u32 VSSaveGuidedBlobData(TVSHandle* h, std::vector<TVSBlob>& vBlobs, const u8* pu8Mask, const u8* pu8SaveImg,
                         l32 l32FrameNo);

// The record position a blob or a guided sighting keeps in its three words after the time.
inline s64 VSBlobDataOffset(const l32* pl32Words) {
    return s64(u64(u32(pl32Words[0])) | (u64(u32(pl32Words[1])) << 32));
}
