/*
 * Describes I420 pictures by plane pointers and row strides, so that pixels move only when CopyTo
 * packs them into one buffer.
 */
#include "media/codec/video_picture.h"

#include <cstring>

TVideoPicture TVideoPicture::Contiguous(const u8* pby, s32 nWidth, s32 nHeight, std::shared_ptr<const void> pHold) {
    TVideoPicture p;
    if (!pby || nWidth <= 0 || nHeight <= 0) return p;
    p.pbyY = pby;
    p.pbyU = pby + size_t(nWidth) * nHeight;
    // For 704 x 576, U starts at byte 405,504 and V at 506,880.
    p.pbyV = p.pbyU + size_t(nWidth / 2) * (nHeight / 2);
    p.nYStride = nWidth;
    p.nUVStride = nWidth / 2;
    p.nWidth = nWidth;
    p.nHeight = nHeight;
    p.pHold = std::move(pHold);
    return p;
}

bool TVideoPicture::IsValid() const {
    // Odd sizes are refused because the chroma planes are half as wide and half as high, and the
    // halves would lose a column or row.
    return pbyY && pbyU && pbyV && nWidth > 0 && nHeight > 0 && !(nWidth & 1) && !(nHeight & 1) && nYStride >= nWidth &&
           nUVStride >= nWidth / 2;
}

bool TVideoPicture::IsContiguous() const {
    return pbyY && nYStride == nWidth && nUVStride == nWidth / 2 && pbyU == pbyY + size_t(nWidth) * nHeight &&
           pbyV == pbyU + size_t(nWidth / 2) * (nHeight / 2);
}

void TVideoPicture::CopyTo(u8* pbyDst) const {
    if (!pbyDst || !IsValid()) return;
    if (IsContiguous()) {
        // Copying a picture onto itself is skipped, and memmove allows for a destination that
        // partly overlaps the source.
        if (pbyDst != pbyY) std::memmove(pbyDst, pbyY, Bytes());
        return;
    }
    // The destination is captured by reference and moves on by one picture row at a time, so each
    // plane begins where the previous one ended and the stride padding is left out.
    auto plane = [&pbyDst](const u8* src, s32 stride, s32 w, s32 h) {
        for (s32 y = 0; y < h; ++y, pbyDst += w) std::memcpy(pbyDst, src + size_t(y) * stride, size_t(w));
    };
    plane(pbyY, nYStride, nWidth, nHeight);
    plane(pbyU, nUVStride, nWidth / 2, nHeight / 2);
    plane(pbyV, nUVStride, nWidth / 2, nHeight / 2);
}

corvane::draw::I420Planes TVideoPicture::Planes() const {
    return corvane::draw::I420Planes{pbyY, pbyU, pbyV, nYStride, nUVStride, nWidth, nHeight};
}
