// A decoded I420 picture as its planes lie in memory: the decoder's own planes, whose rows
// may be longer than the picture, or a contiguous buffer (Y, then U, then V). The holder
// keeps the planes valid and unchanged while anyone has a copy of the picture, so a picture
// is passed on and kept without copying its pixels. Its planes are never written.
#pragma once

#include <cstddef>
#include <memory>

#include "base/base_types.h"
#include "compat/draw/draw.h"

struct TVideoPicture {
    const u8* pbyY = nullptr;
    const u8* pbyU = nullptr;
    const u8* pbyV = nullptr;
    s32 nYStride = 0;
    s32 nUVStride = 0;
    s32 nWidth = 0;
    s32 nHeight = 0;
    std::shared_ptr<const void> pHold;  // null: the planes belong to whoever passed them

    // A contiguous I420 picture of width x height at `pby`.
    static TVideoPicture Contiguous(const u8* pby, s32 nWidth, s32 nHeight, std::shared_ptr<const void> pHold = {});

    bool IsEmpty() const { return pbyY == nullptr; }
    // Even sizes, planes present, rows no shorter than the picture.
    bool IsValid() const;
    // Whether the planes lie back to back at the picture's own width (the contiguous form).
    bool IsContiguous() const;
    size_t Bytes() const { return size_t(nWidth) * nHeight * 3 / 2; }
    // Writes the picture in the contiguous form (Bytes() at `pbyDst`).
    void CopyTo(u8* pbyDst) const;
    corvane::draw::I420Planes Planes() const;
};
