// Background refresh outside the blobs and the working-size picture moves.
#include "synopsis/motionscan/vs_refresh.h"

#include <algorithm>
#include <cstring>

namespace {

// Mask 1 everywhere, 0 over every blob box scaled from the reference size to a x b.
void ShieldBoxes(u8* mask, l32 a, l32 b, l32 rw, l32 rh, const std::vector<TVSBlob>* blobs) {
    // Starting from 1 means that without blobs, or without a valid reference size, the whole plane
    // is refreshed.
    std::memset(mask, 1, size_t(a) * b);
    if (!blobs || rw <= 0 || rh <= 0) return;
    for (const TVSBlob& bl : *blobs) {
        const TVSRect& r = bl.tRect;
        // Scaling truncates: from width 640 to 320, left 101 and width 51 become 50 and 25,
        // shielding columns 50 to 74. A box that shrinks to nothing shields nothing.
        const l32 sx = l32(s64(a) * r.l32Left / rw), sy = l32(s64(b) * r.l32Top / rh);
        const l32 sw = l32(s64(a) * r.l32Width / rw), sh = l32(s64(b) * r.l32Height / rh);
        if (sw <= 0 || sh <= 0) continue;
        // Boxes are clipped to the model so a box reaching past it cannot write outside.
        const l32 x0 = std::max(sx, 0), y0 = std::max(sy, 0);
        const l32 x1 = std::min(sx + sw, a), y1 = std::min(sy + sh, b);
        for (l32 y = y0; y < y1; ++y)
            if (x1 > x0) std::memset(mask + size_t(y) * a + x0, 0, size_t(x1 - x0));
    }
}

u8 ToByte(float v) { return v > 255.0f ? 255 : v < 0.0f ? 0 : u8(l32(v + 0.5f)); }

// Moves each pixel towards the picture by the rate its mask value selects in alphaOf; mask 0
// leaves it alone, so alphaOf needs an entry for each mask value in use.
void BlendFloat(float* bg, const u8* img, const u8* mask, l32 w, l32 h, const float* alphaOf) {
    const size_t n = size_t(w) * h, q = n / 4;
    for (l32 i = 0; i < h; ++i)
        for (l32 j = 0; j < w; ++j) {
            const u8 m = mask[size_t(i) * w + j];
            if (!m) continue;
            const float al = alphaOf[m];
            float& y = bg[size_t(i) * w + j];
            y = (1.0f - al) * y + al * img[size_t(i) * w + j];
            // Chroma is blended once per 2 x 2 block, under the mask of its top-left luma pixel.
            // In a 4 x 4 picture, pixel (2, 2) gives c = 3, so U is at 19 and V at 23.
            if ((i | j) & 1) continue;
            const size_t c = size_t(i / 2) * size_t(w / 2) + size_t(j / 2);
            for (size_t p : {n, n + q}) bg[p + c] = (1.0f - al) * bg[p + c] + al * img[p + c];
        }
}

}  // namespace

// Own mode blends the previous frame into a float model, while guided mode blends the current
// frame into a fixed-point one. The blob boxes are in processing size in the first case and in
// input size in the second, which decides the reference size for the shield.
void VSUpdateBackground(TVSBgRefresh& r) {
    const l32 a = r.l32BgWidth, b = r.l32BgHeight;
    const bool guided = r.l32GuidedMode == 1;
    const u8* img = guided ? r.pu8WorkImg : r.pu8WorkPrevImg;
    const l32 rw = guided ? r.l32Width : r.l32ProcessWidth, rh = guided ? r.l32Height : r.l32ProcessHeight;
    if (!img || !r.pvTmpBuffer || a <= 0 || b <= 0 || s64(r.l32TmpBufSize) < s64(a) * b) {
        AVPrintf(1, "vs_algorithm", __LINE__, __func__, "background refresh without buffers\n");
        return;
    }
    u8* mask = r.pvTmpBuffer;
    ShieldBoxes(mask, a, b, rw, rh, r.ptCurBlobs);
    const size_t n = size_t(a) * b, q = n / 4;
    if (!guided) {
        if (!r.pf32Bg || !r.pu8Bg) return;
        static const float kAlpha[3] = {0.0f, 0.05f, 0.01f};
        BlendFloat(r.pf32Bg, img, mask, a, b, kAlpha);
        for (size_t i = 0; i < 3 * n / 2; ++i) r.pu8Bg[i] = ToByte(r.pf32Bg[i]);
        // This call reuses the same scratch buffer for its own mask, so it must follow the blend
        // above.
        VSUpdateBackupBackground(r);
        return;
    }
    if (!r.pu32BgTemp || !r.pu8Bg) return;
    auto step = [&](size_t p) {
        u32& acc = r.pu32BgTemp[p];
        // A 1/20 blend with rounding: a model value of 100 and a pixel of 200 give 105. The
        // largest sum, 20 * 255 * 65536 + 10, fits in 32 bits.
        acc = (19u * acc + u32(img[p]) * 65536u + 10u) / 20u;
        r.pu8Bg[p] = u8(acc >> 16);
    };
    // Each call refreshes only the rows matching the frame counter's parity. Chroma belongs to
    // even rows, so it moves on even counts only.
    for (l32 i = r.l32FrameCnt & 1; i < b; i += 2)
        for (l32 j = 0; j < a; ++j) {
            if (mask[size_t(i) * a + j] != 1) continue;
            step(size_t(i) * a + j);
            if ((i | j) & 1) continue;
            const size_t c = size_t(i / 2) * size_t(a / 2) + size_t(j / 2);
            step(n + c);
            step(n + q + c);
        }
}

void VSUpdateBackupBackground(TVSBgRefresh& r) {
    const l32 W = r.l32ProcessWidth, H = r.l32ProcessHeight;
    if (!r.pf32BackupBg || !r.pu8CurImg || !r.pu8GmmFG || s64(r.l32TmpBufSize) < s64(W) * H) return;
    u8* mask = r.pvTmpBuffer;
    std::memset(mask, 1, size_t(W) * H);
    if (r.ptCurBlobs)
        for (const TVSBlob& bl : *r.ptCurBlobs) {
            // Foreground pixels of a blob with non-zero status are learnt slowly (mask 2, rate
            // 0.01) and those of other blobs not at all. Box pixels that are not foreground keep
            // the 0.05 rate. Where boxes overlap, the later blob decides.
            const u8 t = bl.l32Status ? 2 : 0;
            const TVSRect& b = bl.tRect;
            for (l32 y = std::max(b.l32Top, 0); y < std::min(b.l32Top + b.l32Height, H); ++y)
                for (l32 x = std::max(b.l32Left, 0); x < std::min(b.l32Left + b.l32Width, W); ++x)
                    if (r.pu8GmmFG[size_t(y) * W + x]) mask[size_t(y) * W + x] = t;
        }
    static const float kAlpha[3] = {0.0f, 0.05f, 0.01f};
    BlendFloat(r.pf32BackupBg, r.pu8CurImg, mask, W, H, kAlpha);
}

namespace {

// A plane copied row by row with its own stride into a packed destination.
void CopyPlane(const TImagePlane& p, u8* dst) {
    // An absent or empty plane leaves its destination untouched.
    const auto* src = static_cast<const u8*>(p.pvBuffer);
    if (!src || p.l32Width <= 0 || p.l32Height <= 0) return;
    for (l32 y = 0; y < p.l32Height; ++y)
        std::memcpy(dst + size_t(y) * p.l32Width, src + size_t(y) * p.l32Stride, size_t(p.l32Width));
}

}  // namespace

void VSStoreFrame(TVSPlaneSet& s, const TAlgFrame& in) {
    if (s.l32GuidedMode == 1) {
        s.pu8WorkImg = s.pauImgForSave[0];
    } else {
        // The two buffers swap roles by parity: frame 0 is written to buffer 1, then frame 1 to
        // buffer 0 with buffer 1 as the previous picture. The counter must advance by one per
        // stored frame for this to hold.
        const bool even = (s.l32FrameCnt & 1) == 0;
        s.pu8WorkImg = s.pauImgForSave[even ? 1 : 0];
        s.pu8WorkPrevImg = s.pauImgForSave[even ? 0 : 1];
    }
    u8* d = s.pu8WorkImg;
    if (!d) return;
    const size_t n = size_t(s.l32BgWidth) * s.l32BgHeight;
    // The planes are packed: U starts at n and V at n + n / 4.
    u8* const dst[3] = {d, d + n, d + 5 * n / 4};
    const TImagePlane* pl = in.tImg.atPlane;
    if (s.l32BgWidth == s.l32Width && s.l32BgHeight == s.l32Height) {
        for (int p = 0; p < 3; ++p) CopyPlane(pl[p], dst[p]);
        return;
    }
    // Without a scaler the buffer keeps its old content, although the work pointers have already
    // moved.
    if (!s.pfScaleFunc) return;
    for (int p = 0; p < 3; ++p) {
        const l32 dw = p ? s.l32BgWidth >> 1 : s.l32BgWidth, dh = p ? s.l32BgHeight >> 1 : s.l32BgHeight;
        s.pfScaleFunc(s.pvTmpBuffer, static_cast<const u8*>(pl[p].pvBuffer), dst[p], pl[p].l32Width, pl[p].l32Height,
                      pl[p].l32Stride, dw, dh, dw);
    }
}

void VSScaleBackground(TVSPlaneSet& s) {
    if (!s.pu8Bg || !s.pu8NewBg) return;
    const l32 W2 = s.l32BgWidth, H2 = s.l32BgHeight, W1 = s.l32ProcessWidth, H1 = s.l32ProcessHeight;
    const size_t n2 = size_t(W2) * H2, n1 = size_t(W1) * H1;
    if (W2 == W1 && H2 == H1) {
        std::memcpy(s.pu8NewBg, s.pu8Bg, n1 + 2 * (n1 / 4));
        return;
    }
    if (!s.pfScaleFunc) return;
    // Both pictures are packed, so each stride equals the plane width; the two chroma planes
    // follow at half size.
    s.pfScaleFunc(s.pvTmpBuffer, s.pu8Bg, s.pu8NewBg, W2, H2, W2, W1, H1, W1);
    for (size_t k = 0; k < 2; ++k)
        s.pfScaleFunc(s.pvTmpBuffer, s.pu8Bg + n2 + k * (n2 / 4), s.pu8NewBg + n1 + k * (n1 / 4), W2 / 2, H2 / 2,
                      W2 / 2, W1 / 2, H1 / 2, W1 / 2);
}
