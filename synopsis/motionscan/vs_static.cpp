// Static blob classification from frame differences, the backup background and edge masks.
#include "synopsis/motionscan/vs_static.h"

#include <cmath>
#include <cstring>

#include "synopsis/motionscan/vs_gradmask.h"

namespace {

// A geometric mean asks for change in both steps: differences of 4 and 26 give about 10.2 and
// count, while 0 and 200 give 0 and do not.
const double kMoveDiff = 10.0;  // geometric mean of the two frame differences of a moving pixel
const float kBgDiff = 10.0f;    // difference from the backup background of a foreground pixel

// Marked pixels of a 0/1 mask inside the box.
s64 CountInBox(const u8* pu8Mask, l32 l32Stride, const TVSRect& r) {
    s64 n = 0;
    for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
        for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x)
            n += pu8Mask[size_t(y) * size_t(l32Stride) + size_t(x)];
    return n;
}

// Pixels of the two boxes' intersection that carry blob a's label now and q's before.
s64 SharedPixels(const TVSStaticFrames* f, const TVSBlob& a, const TVSBlob& q) {
    const TVSRect &ra = a.tRect, &rq = q.tRect;
    const l32 l = std::max(ra.l32Left, rq.l32Left), t = std::max(ra.l32Top, rq.l32Top);
    const l32 r = std::min(ra.l32Left + ra.l32Width, rq.l32Left + rq.l32Width);
    const l32 b = std::min(ra.l32Top + ra.l32Height, rq.l32Top + rq.l32Height);
    const u8 la = VSLabelByte(a.l32Label), lq = VSLabelByte(q.l32Label);
    s64 n = 0;
    for (l32 y = t; y < b; ++y)
        for (l32 x = l; x < r; ++x) {
            const size_t i = size_t(y) * size_t(f->l32ProcessWidth) + size_t(x);
            n += f->pu8CurLabel[i] == la && f->pu8PrevLabel[i] == lq;
        }
    return n;
}

}  // namespace

// Compares how much denser or thinner edges are on the blob's foreground pixels than in the rest
// of its box, once in the picture (A) and once in the background (B). With 100 pixels on each
// side, picture edges 30 and 10 and background edges 12 and 10, A is 0.2 and B 0.02, so the blob
// is real and the result is 0.
l32 VSIsGhostBlob(const u8* pu8ImgEdge, const u8* pu8BgEdge, const u8* pu8Fg, const TVSBlob& tBlob, l32 l32Stride) {
    const TVSRect& r = tBlob.tRect;
    if (r.l32Width <= 0 || r.l32Height <= 0) return 1;
    s64 ni = 0, no = 0, Ii = 0, Io = 0, Bi = 0, Bo = 0;
    for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
        for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x) {
            const size_t i = size_t(y) * size_t(l32Stride) + size_t(x);
            const bool in = pu8Fg[i] != 0;
            (in ? ni : no) += 1;
            (in ? Ii : Io) += pu8ImgEdge[i] != 0;
            (in ? Bi : Bo) += pu8BgEdge[i] != 0;
        }
    // Without pixels on both sides there is no density to compare and the division would be by
    // zero; such a blob counts as a ghost.
    if (ni == 0 || no == 0) return 1;
    const float A = std::fabs(float(Ii) / float(ni) - float(Io) / float(no));
    const float B = std::fabs(float(Bi) / float(ni) - float(Bo) / float(no));
    if (double(A) > 1.5 * double(B)) return 0;
    // A weaker picture contrast, down to two thirds of the background's, is still enough if the
    // blob holds more picture edges than background edges.
    if (1.5 * double(A) > double(B) && Ii > Bi) return 0;
    return 1;
}

// The first pass separates moving blobs (0) from still ones (1). The second settles the still ones
// as 1, 2 or 3, paints them and finally drops 2 and 3 from the list.
void VSCheckStaticBlobs(TObjTrack* t, const TVSStaticFrames* f) {
    const l32 W = f->l32ProcessWidth, H = f->l32ProcessHeight;
    const size_t l = size_t(W) * size_t(H);
    // Cleared ahead of the early returns, so that no status of an earlier frame survives a skipped
    // check.
    std::memset(f->pu8StatusMap, 0, l);
    if (f->l32FrameCnt < 2 || t->tCurBlobs.empty()) return;
    // Guard: the check needs its whole work buffer; without it no blob is classified.
    if (s64(f->l32TmpBufSize) < 5 * s64(l) + 4 * s64(W)) return;
    // The buffer holds three planes of l bytes, the mask and the two edge maps; what follows from
    // 3 * l is work space for the edge masks.
    u8* const mask = static_cast<u8*>(f->pvTmpBuffer);
    u8* const imgEdge = mask + l;
    u8* const bgEdge = mask + 2 * l;
    for (size_t i = 0; i < l; ++i) {
        const double a = std::abs(f->pu8CurImg[i] - f->pu8PrevImg[i]), b = std::abs(f->pu8NewImg[i] - f->pu8CurImg[i]);
        mask[i] = std::sqrt(a * b) > kMoveDiff ? 1 : 0;
    }
    bool anyStatic = false;
    for (TVSBlob& b : t->tCurBlobs) {
        const s64 M = CountInBox(mask, W, b.tRect);
        // Still means at most a twentieth of the box moved: a 40 x 50 box may hold up to 100
        // moving pixels.
        b.l32Status = 20 * M <= s64(b.tRect.l32Width) * b.tRect.l32Height ? 1 : 0;
        anyStatic = anyStatic || b.l32Status == 1;
    }
    if (!anyStatic) return;
    VSEdgeMaskAboveMean(f->pu8CurImg, imgEdge, H, W, mask + 3 * l);
    VSEdgeMaskAboveMean(f->pu8CurBg, bgEdge, H, W, mask + 3 * l);
    // The mask is used again for the background difference, so the motion counts must be finished
    // by now.
    for (size_t i = 0; i < l; ++i) mask[i] = std::fabs(float(f->pu8CurImg[i]) - f->pf32BackupBg[i]) > kBgDiff ? 1 : 0;

    bool anyRemoved = false;
    for (TVSBlob& b : t->tCurBlobs) {
        if (b.l32Status == 0) continue;
        const TVSRect& r = b.tRect;
        const s64 wh = s64(r.l32Width) * r.l32Height;
        // Less than a twentieth of the box differs from the backup background, so only the mixture
        // model sees something here.
        if (20 * CountInBox(mask, W, r) < wh) {
            b.l32Status = 3;
        } else if (t->tPrevBlobs.empty()) {
            b.l32Status = 2;
        } else {
            l32 n = 0;
            const TVSBlob* last = nullptr;
            for (const TVSBlob& q : t->tPrevBlobs)
                if (SharedPixels(f, b, q) > 0) ++n, last = &q;
            if (n == 0)
                b.l32Status = 2;
            else if (n >= 2)
                b.l32Status = 1;
            else if (double(wh) >= double(last->tRect.l32Height) * 0.9 * double(last->tRect.l32Width))
                b.l32Status = 1;
            else
                b.l32Status = VSIsGhostBlob(imgEdge, bgEdge, f->pu8GmmFG, b, W) == 1 ? 2 : 1;
        }
        for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
            for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x) {
                const size_t i = size_t(y) * size_t(W) + size_t(x);
                if (f->pu8GmmFG[i]) f->pu8StatusMap[i] = u8(b.l32Status);
            }
        anyRemoved = anyRemoved || b.l32Status >= 2;
    }
    if (!anyRemoved) return;
    std::vector<TVSBlob> kept;
    for (const TVSBlob& b : t->tCurBlobs)
        if (b.l32Status <= 1) kept.push_back(b);
    // Removal comes after painting, so the status map still shows the blobs that are dropped here.
    t->tCurBlobs.swap(kept);
}
