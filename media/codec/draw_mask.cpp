/*
 * Turns rectangles in window coordinates into a byte mask of the picture and paints the marked
 * pixels into I420 planes. BuildRectMask snaps the outline edges to even rows and columns so that
 * they cover 2x2 blocks, and DrawMaskOnYuv relies on that when it sets one chroma sample per
 * block. One mask can be painted into many pictures of the same size.
 */
#include "media/codec/draw_mask.h"

#include <algorithm>

#include "media/codec/codec_log.h"

namespace {

// Marks `len` bytes of row `y` from column `x`, clipped to the picture.
void MarkRun(std::vector<uint8_t>& m, int32_t w, int32_t h, int32_t y, int32_t x, int32_t len) {
    if (y < 0 || y >= h) return;
    // A zero or negative length marks nothing, as for a rectangle whose right edge lies left of
    // its left edge.
    const int32_t from = std::max(x, 0), to = std::min(x + len, w);
    for (int32_t c = from; c < to; ++c) m[size_t(y) * w + c] = 1;
}

void Mark(std::vector<uint8_t>& m, int32_t w, int32_t h, int32_t y, int32_t x) { MarkRun(m, w, h, y, x, 1); }

}  // namespace

bool BuildRectMask(const TDrawRect* ptRects, int nCount, int32_t pw, int32_t ph, int32_t ww, int32_t wh,
                   std::vector<uint8_t>* pMask) {
    if (!pMask || pw <= 0 || ph <= 0 || ww <= 0 || wh <= 0) return false;
    std::vector<uint8_t>& m = *pMask;
    m.assign(size_t(pw) * ph, 0);
    for (int i = 0; ptRects && i < nCount; ++i) {
        const int64_t l = int64_t(pw) * ptRects[i].left / ww, r = int64_t(pw) * ptRects[i].right / ww;
        const int64_t t = int64_t(ph) * ptRects[i].top / wh, b = int64_t(ph) * ptRects[i].bottom / wh;
        // A picture 352 wide in a window 704 wide maps left 101 to 50 and right 303 to 151, so the
        // side edges take columns 50, 51 and 150, 151.
        const int32_t l0 = int32_t(l) & ~1, r0 = int32_t(r) & ~1, r1 = int32_t(r) | 1;
        const int32_t t0 = int32_t(t) & ~1, t1 = int32_t(t) | 1, b0 = int32_t(b) & ~1, b1 = int32_t(b) | 1;
        for (int32_t y : {t0, t1, b0, b1}) MarkRun(m, pw, ph, y, l0, r0 - l0);
        for (int32_t y = t0; y < b1; ++y) {
            Mark(m, pw, ph, y, l0);
            Mark(m, pw, ph, y, l0 + 1);
            Mark(m, pw, ph, y, r0);
            Mark(m, pw, ph, y, r1);
        }
    }
    return true;
}

int32_t DrawMaskOnYuv(const uint8_t* mask, uint8_t* yuv, int32_t h, int32_t w, uint8_t r, uint8_t g, uint8_t b) {
    if (!mask || !yuv) {
        DecPrintf(0, "pu8Table : %p; pu8YUV : %p\n", static_cast<const void*>(mask), static_cast<void*>(yuv));
        return -1;
    }
    // Pure red (255, 0, 0) gives Y 82, U 90 and V 240.
    const uint8_t cy = uint8_t(((25 * b + 66 * r + 129 * g + 128) >> 8) + 16);
    const uint8_t cu = uint8_t(((112 * b - 38 * r - 74 * g + 128) >> 8) + 128);
    const uint8_t cv = uint8_t(((112 * r - 18 * b - 94 * g + 128) >> 8) + 128);
    uint8_t* u = yuv + size_t(w) * h;
    uint8_t* v = u + size_t(w / 2) * (h / 2);
    for (int32_t y = 0; y + 1 < h; y += 2) {
        const uint8_t* m0 = mask + size_t(y) * w;
        const uint8_t* m1 = m0 + w;
        uint8_t* y0 = yuv + size_t(y) * w;
        uint8_t* y1 = y0 + w;
        for (int32_t x = 0; x + 1 < w; x += 2) {
            // One chroma sample serves four pixels, so the top-left one of the block decides
            // whether it is recoloured.
            if (m0[x]) {
                y0[x] = cy;
                u[size_t(y / 2) * (w / 2) + x / 2] = cu;
                v[size_t(y / 2) * (w / 2) + x / 2] = cv;
            }
            if (m0[x + 1]) y0[x + 1] = cy;
            if (m1[x]) y1[x] = cy;
            if (m1[x + 1]) y1[x + 1] = cy;
        }
    }
    return 0;
}
