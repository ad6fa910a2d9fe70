// Blob boxes, contour filling and the per-frame blob extraction.
#include "synopsis/motionscan/vs_blobs.h"

#include <algorithm>
#include <utility>

#include "synopsis/motionscan/vs_blobmerge.h"
#include "synopsis/motionscan/vs_refresh.h"
#include "synopsis/motionscan/vs_treefilter.h"

namespace {

// Turns the foreground map of one frame into a list of labelled, boxed blobs. The map is smoothed
// in place and its outer contours are traced; each accepted contour yields a box and is painted
// back with its label, so list and map refer to each other by label. Optional stages then reject,
// refine or merge blobs on that same list and map, and the final boxes are aligned, stamped and
// handed to the background refresh. One scratch buffer is reused throughout, so a stage's scratch
// contents do not outlive it.
const char* const kModule = "vs_algorithm";

// The larger-y end of a border step that changes row. Sorted by row and then x, neighbouring
// entries bound the runs to fill.
struct TCross {
    l32 x, y;
};

}  // namespace

void VSFillContour(u8* pBuf, u8* pu8TmpBuf, l32 l32TmpSize, l32 W, l32 H, l32 l32Label, const TSeqPoint* pt,
                   l32 l32PtTotal) {
    const char* fn = "VSFillContour";
    if (!pt) {
        AVPrintf(1, kModule, __LINE__, fn, "ptSeqPt is NULL!\n");
        return;
    }
    if (!pBuf) {
        AVPrintf(1, kModule, __LINE__, fn, "pBuf is NULL!\n");
        return;
    }
    if (!pu8TmpBuf) {
        AVPrintf(1, kModule, __LINE__, fn, "pu8TmpBuf is NULL!\n");
        return;
    }
    // One entry is kept per row-changing step plus one for the last point, so the scratch must
    // grow with the contour's length.
    if (l32PtTotal <= 0 || s64(l32TmpSize) < 12 * s64(l32PtTotal)) {
        AVPrintf(1, kModule, __LINE__, fn, "TSeqPoint[%d] Too Long!\n", l32PtTotal);
        return;
    }
    const u8 v = VSLabelByte(l32Label);
    auto inside = [&](const TSeqPoint* p) {
        if (p->l32X >= 0 && p->l32X < W && p->l32Y >= 0 && p->l32Y < H) return true;
        AVPrintf(1, kModule, __LINE__, fn, "point[%dx%d] is Illgeal!\n", p->l32X, p->l32Y);
        return false;
    };
    auto paint = [&](const TSeqPoint* p) { pBuf[size_t(p->l32Y) * W + p->l32X] = v; };
    // Crossings are 8-byte {x, y} entries in a scratch sized at 12 bytes a point.
    auto* cr = reinterpret_cast<TCross*>(pu8TmpBuf);
    if (!inside(pt)) return;
    paint(pt);
    l32 i = 0;
    const TSeqPoint* p = pt;
    while (p->ptNext) {
        const TSeqPoint* q = p->ptNext;
        // A point outside the frame ends the fill, but the border painted so far stays.
        if (!inside(q)) return;
        paint(p);
        if (q->l32Y != p->l32Y) {
            const TSeqPoint* lo = q->l32Y > p->l32Y ? q : p;
            cr[i++] = {lo->l32X, lo->l32Y};
        }
        p = q;
        // Stops a list with more steps than l32PtTotal announces; the entry written after the loop
        // still needs a slot, hence the minus one.
        if (p->ptNext && i >= l32PtTotal - 1) {
            AVPrintf(4, kModule, __LINE__, fn, "l32i[%d] >= l32PtTotal[%d] - 1\n", i, l32PtTotal);
            break;
        }
    }
    if (!inside(p)) return;
    cr[i] = {p->l32X, p->l32Y};
    paint(p);
    // Without a row change the contour is a flat line, already painted in full.
    if (i == 0) return;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (l32 k = 0; k < i; ++k)
            if (cr[k].y > cr[k + 1].y || (cr[k].y == cr[k + 1].y && cr[k].x > cr[k + 1].x)) {
                std::swap(cr[k], cr[k + 1]);
                swapped = true;
            }
    }
    // Pairs are taken from the end; with an odd number of entries the first stays unpaired. A 4 x
    // 4 square traced from (0,0) leaves x 0 and 3 on each of rows 1 to 3, so columns 1 to 3 are
    // filled there, while row 0 is covered by the border painting.
    for (l32 k = 0; k < (i + 1) / 2; ++k) {
        const TCross R = cr[i - 2 * k], L = cr[i - 2 * k - 1];
        if (R.x - L.x > 0) std::fill(pBuf + size_t(L.y) * W + L.x + 1, pBuf + size_t(L.y) * W + R.x + 1, v);
    }
}

void VSGetBoundingInstCap(const TVSContour* ct, u8* map, u8* tmp, l32 l32TmpSize, std::vector<TVSBlob>& blobs, l32 W,
                          l32 H) {
    blobs.clear();
    if (!map || !tmp) {
        AVPrintf(1, kModule, __LINE__, "VSGetBoundingInstCap", "pu8FgMap or pu8TmpBuf is NULL!\n");
        return;
    }
    if (H <= 0 || W <= 0) {
        AVPrintf(1, kModule, __LINE__, "VSGetBoundingInstCap", "l32Height or l32Width is invalid!\n");
        return;
    }
    l32 label = 10;
    for (; ct; ct = ct->ptNext) {
        if (!ct->l32IsOuter) continue;
        // Limits of 2^30 keep the size test below within l32 for a contour without points, which
        // then counts as too small.
        l32 minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
        for (const TSeqPoint* p = ct->ptSeqPt; p; p = p->ptNext) {
            minX = std::min(minX, p->l32X);
            maxX = std::max(maxX, p->l32X);
            minY = std::min(minY, p->l32Y);
            maxY = std::max(maxY, p->l32Y);
        }
        // A skipped contour uses up no label, so the labels of the list run without gaps; its
        // pixels keep their old value.
        if (maxX + 1 - minX <= 3 || maxY + 1 - minY <= 3) continue;
        TVSBlob b;
        b.tRect.l32Left = std::max(minX - 2, 0);
        b.tRect.l32Top = std::max(minY - 2, 0);
        // maxX + 3 is the exclusive right edge grown by 2: columns 10 to 13 give left 8 and width
        // 8.
        b.tRect.l32Width = std::min(maxX + 3, W) - b.tRect.l32Left;
        b.tRect.l32Height = std::min(maxY + 3, H) - b.tRect.l32Top;
        b.l32Label = label;
        blobs.push_back(b);
        VSFillContour(map, tmp, l32TmpSize, W, H, label, ct->ptSeqPt, ct->l32PtTotal);
        ++label;
    }
}

l32 VSIsInTextRegion(const std::vector<TVSRect>& list, const TVSRect& r) {
    for (const TVSRect& t : list) {
        const s64 ow = s64(std::min(t.l32Left + t.l32Width, r.l32Left + r.l32Width)) - std::max(t.l32Left, r.l32Left);
        const s64 oh = s64(std::min(t.l32Top + t.l32Height, r.l32Top + r.l32Height)) - std::max(t.l32Top, r.l32Top);
        // The sign tests come first because two negative overlaps would multiply to a positive
        // area. A 20 x 10 box needs 120 shared pixels with a single rectangle; shares of several
        // are not added up.
        if (ow >= 0 && oh >= 0 && 10 * ow * oh >= 6 * s64(r.l32Width) * r.l32Height) return 1;
    }
    return 0;
}

void VSAlignBlobBox(TVSRect& r) {
    // Without this exit an empty box at left 5 would become 2 wide and count as a blob again.
    if (r.l32Width == 0 && r.l32Height == 0) return;
    const l32 l = r.l32Left & ~1, t = r.l32Top & ~1;
    const l32 re = (r.l32Left + r.l32Width + 1) & ~1, be = (r.l32Top + r.l32Height + 1) & ~1;
    r = {l, t, re - l, be - t};
}

void VSBlobExtract(TVSBlobFrame& f) {
    std::vector<TVSBlob>& blobs = *f.ptCurBlobs;
    // Clearing first means that a failed call leaves an empty list, not the blobs of an earlier
    // frame.
    blobs.clear();
    const l32 W = f.l32Width, H = f.l32Height;
    u8* map = f.pu8CurLabel;
    const size_t iw = size_t(W) + 1;
    if (!map || !f.pvTmpBuffer || s64(f.l32TmpBufSize) < 4 * s64(iw) * (H + 1)) {
        AVPrintf(1, kModule, __LINE__, "VSBlobExtract", "pvTmpBuffer too small\n");
        return;
    }
    // Summed-area table of the map as given (byte values, 0 first row and column).
    auto* I = static_cast<l32*>(f.pvTmpBuffer);
    std::fill(I, I + iw, 0);
    for (l32 r = 0; r < H; ++r) {
        l32 row = 0;
        I[size_t(r + 1) * iw] = 0;
        for (l32 c = 0; c < W; ++c) {
            row += map[size_t(r) * W + c];
            I[size_t(r + 1) * iw + c + 1] = I[size_t(r) * iw + c + 1] + row;
        }
    }
    // The sums are already in the table, so the map can be overwritten; pixels no window centre
    // reaches keep this 0 or 1.
    for (size_t i = 0; i < size_t(W) * H; ++i) map[i] = map[i] ? 1 : 0;
    if (H > 5 && W > 3)
        for (l32 y = 0; y <= H - 6; ++y)
            for (l32 x = 0; x <= W - 4; ++x) {
                const l32 S = I[size_t(y + 5) * iw + x + 3] - I[size_t(y) * iw + x + 3] - I[size_t(y + 5) * iw + x] +
                              I[size_t(y) * iw + x];
                // Foreground must arrive as 255: six set pixels sum to 1530 and pass, five give
                // 1275 and fail. A map of ones would reach at most 15.
                map[size_t(y + 2) * W + x + 1] = S > 1275 ? 1 : 0;
            }
    // Masking after the smoothing keeps windows from setting pixels outside the regions. Pixels
    // pair up by plain index, so the mask needs the map's width.
    if (f.pu8RoiMask && f.l32RoiCount != 0) {
        const size_t n = std::min(size_t(f.l32RoiWidth) * size_t(f.l32RoiHeight), size_t(W) * H);
        for (size_t i = 0; i < n; ++i)
            if (!f.pu8RoiMask[i]) map[i] = 0;
    }
    TVSContour* list = nullptr;
    if (f.ptCnturPrcss) VSFindContoursProcess(f.ptCnturPrcss, map, &list, W, H, W);
    VSGetBoundingInstCap(list, map, static_cast<u8*>(f.pvTmpBuffer), f.l32TmpBufSize, blobs, W, H);
    // Text blobs are only emptied here; their records and painted labels stay for the following
    // stages.
    if (f.l32OverlayTextOn && f.ptOverlayTextList)
        for (TVSBlob& b : blobs)
            if (VSIsInTextRegion(*f.ptOverlayTextList, b.tRect)) b.tRect.l32Width = b.tRect.l32Height = 0;
    u8* tmp = static_cast<u8*>(f.pvTmpBuffer);
    if (f.pu8TreeArea && f.pu8CurImg) {
        TVSTreeFilter t{W, H, map, f.pu8TreeArea, f.pu8CurImg, tmp, f.l32TmpBufSize, f.ptCnturPrcss, &blobs};
        VSObjClassify(t);
    }
    TVSBlobMaps m;
    m.l32Width = W;
    m.l32Height = H;
    m.pu8Label = map;
    m.pu8GmmFG = f.pu8GmmFG;
    m.pu8Bg = f.pu8CurBg;
    m.pu8Img = f.pu8CurImg;
    m.pvTmpBuffer = tmp;
    m.l32TmpBufSize = f.l32TmpBufSize;
    m.ptCnturPrcss = f.ptCnturPrcss;
    m.ptCurBlobs = &blobs;
    // Refinement runs before merging because it may replace the blob list, and the merge must see
    // the new one.
    if (f.pu8CurBg && f.pu8CurImg) VSEdgeRefineBlobs(m);
    if (f.pu8GmmFG) VSMergeBlobs(m);
    // Stamping and alignment wait until no stage can add or reshape blobs any more.
    for (TVSBlob& b : blobs) {
        b.s64Time = f.s64AnaFrameTime;
        b.al32Reserved[0] = b.al32Reserved[1] = b.al32Reserved[2] = 0;
        VSAlignBlobBox(b.tRect);
    }
    if (f.ptBgRefresh && f.l32TaskEnd != 1) {
        // The refresh receives the list by pointer, so it sees the aligned boxes.
        f.ptBgRefresh->ptCurBlobs = &blobs;
        VSUpdateBackground(*f.ptBgRefresh);
    }
}
