// Blob merging with the mixture-model foreground as witness.
#include "synopsis/motionscan/vs_blobmerge.h"

#include <algorithm>
#include <cmath>

#include "synopsis/motionscan/vs_disjoint.h"

namespace {

// Folds together blobs that belong to one object, using the mixture-model foreground as evidence.
// The foreground is filtered and traced into labelled regions, each blob is matched to the region
// it overlaps best, and near neighbours sharing a region are grouped and folded; a second pass
// folds boxes that nearly cover each other. An absorbed blob stays in the list with width 0 until
// the end, so indices hold while merging. The scratch buffer serves in turn as sum table, fill
// scratch and disjoint set, so the order of these stages matters.
bool Alive(const TVSBlob& b) { return b.tRect.l32Width != 0; }

// Right and bottom are exclusive. An empty box would still pull its corner into the result, so
// callers pass live boxes.
TVSRect Union(const TVSRect& a, const TVSRect& b) {
    const l32 l = std::min(a.l32Left, b.l32Left), t = std::min(a.l32Top, b.l32Top);
    const l32 r = std::max(a.l32Left + a.l32Width, b.l32Left + b.l32Width);
    const l32 d = std::max(a.l32Top + a.l32Height, b.l32Top + b.l32Height);
    return {l, t, r - l, d - t};
}

}  // namespace

// The whole sum table is built before pu8Dst is written, so source and destination may be the same
// map, as in VSMergeBlobs.
void VSWindowSumFilter(const u8* src, u8* dst, l32* I, l32 w, l32 h, l32 ww, l32 wh, l32 T) {
    const size_t iw = size_t(w) + 1;
    std::fill(I, I + iw, 0);
    for (l32 r = 0; r < h; ++r) {
        l32 row = 0;
        I[size_t(r + 1) * iw] = 0;
        for (l32 c = 0; c < w; ++c) {
            row += src[size_t(r) * w + c];
            I[size_t(r + 1) * iw + c + 1] = I[size_t(r) * iw + c + 1] + row;
        }
    }
    for (size_t i = 0; i < size_t(w) * h; ++i) dst[i] = src[i] ? 1 : 0;
    for (l32 r = 0; r < h - wh; ++r)
        for (l32 c = 0; c < w - ww; ++c) {
            const l32 S = I[size_t(r + wh) * iw + c + ww] - I[size_t(r) * iw + c + ww] - I[size_t(r + wh) * iw + c] +
                          I[size_t(r) * iw + c];
            dst[size_t(r + wh / 2) * w + c + ww / 2] = S > T ? 1 : 0;
        }
}

// One witness pixel is enough: the result is the area of the box intersection, not a count of
// shared pixels. Labels are compared as the bytes painted in the maps.
l32 VSCalcBlobOverlap(const u8* A, const TVSBlob& a, const u8* B, const TVSBlob& b, l32 stride) {
    const TVSRect &ra = a.tRect, &rb = b.tRect;
    const l32 x0 = std::max(ra.l32Left, rb.l32Left), y0 = std::max(ra.l32Top, rb.l32Top);
    const l32 x1 = std::min(ra.l32Left + ra.l32Width, rb.l32Left + rb.l32Width);
    const l32 y1 = std::min(ra.l32Top + ra.l32Height, rb.l32Top + rb.l32Height);
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return 0;
    const u8 la = VSLabelByte(a.l32Label), lb = VSLabelByte(b.l32Label);
    for (l32 y = y0; y < y1; ++y)
        for (l32 x = x0; x < x1; ++x) {
            const size_t i = size_t(y) * stride + x;
            if (A[i] == la && B[i] == lb) return (x1 - x0) * (y1 - y0);
        }
    return 0;
}

// dx and dy are positive for an overlap along that axis and negative for a gap. With dx 7 and dy
// -4 the distance is 4; with -3 and -4 it is the diagonal 5.
float VSCalcBlobGap(const TVSBlob& a, const TVSBlob& b) {
    const TVSRect &ra = a.tRect, &rb = b.tRect;
    const l32 dx = std::min(ra.l32Left + ra.l32Width, rb.l32Left + rb.l32Width) - std::max(ra.l32Left, rb.l32Left);
    const l32 dy = std::min(ra.l32Top + ra.l32Height, rb.l32Top + rb.l32Height) - std::max(ra.l32Top, rb.l32Top);
    if (dx > 0 && dy > 0) return 0;
    if (dx > 0) return float(-dy);
    if (dy > 0) return float(-dx);
    return std::sqrt(float(dx) * float(dx) + float(dy) * float(dy));
}

// The two indices must differ, or the blob would erase itself.
void VSMergeBlobPair(TVSBlobMaps& m, l32 t, l32 a) {
    std::vector<TVSBlob>& v = *m.ptCurBlobs;
    TVSBlob &T = v[size_t(t)], &A = v[size_t(a)];
    T.tRect = Union(T.tRect, A.tRect);
    const u8 la = VSLabelByte(A.l32Label), lt = VSLabelByte(T.l32Label);
    const TVSRect& r = A.tRect;
    for (l32 y = std::max(r.l32Top, 0); y < std::min(r.l32Top + r.l32Height, m.l32Height); ++y)
        for (l32 x = std::max(r.l32Left, 0); x < std::min(r.l32Left + r.l32Width, m.l32Width); ++x) {
            u8& p = m.pu8Label[size_t(y) * m.l32Width + x];
            if (p == la) p = lt;
        }
    // r still refers to this box, so it is emptied only after the repainting loop has used it.
    A.l32Label = -1;
    A.tRect.l32Width = A.tRect.l32Height = 0;
}

l32 VSMergeBlobs(TVSBlobMaps& m) {
    const l32 w = m.l32Width, h = m.l32Height;
    std::vector<TVSBlob>& blobs = *m.ptCurBlobs;
    // Too little scratch means no merging: the list stays as it is and the result is still 0.
    if (s64(m.l32TmpBufSize) < 4 * (s64(w) + 1) * (h + 1)) return 0;
    VSWindowSumFilter(m.pu8GmmFG, m.pu8GmmFG, reinterpret_cast<l32*>(m.pvTmpBuffer), w, h, 3, 5, 1275);
    std::vector<TVSBlob> regions;
    TVSContour* list = nullptr;
    if (m.ptCnturPrcss) VSFindContoursProcess(m.ptCnturPrcss, m.pu8GmmFG, &list, w, h, w);
    // Painting the region labels into the foreground map is what lets VSCalcBlobOverlap test for
    // them below.
    VSGetBoundingInstCap(list, m.pu8GmmFG, m.pvTmpBuffer, m.l32TmpBufSize, regions, w, h);
    const l32 n = l32(blobs.size());
    TDisJointSet set;
    // From here the scratch belongs to the set until the groups have been folded.
    if (VSDisjointSetInit(&set, m.pvTmpBuffer, m.l32TmpBufSize, n) != 0) return 0;
    std::vector<l32> matched(size_t(n), -1);
    for (l32 i = 0; i < n; ++i) {
        blobs[size_t(i)].l32GmmLabel = -1;
        l32 best = 0;
        for (const TVSBlob& r : regions) {
            const l32 t = VSCalcBlobOverlap(m.pu8Label, blobs[size_t(i)], m.pu8GmmFG, r, w);
            // The strict comparison keeps the earlier region on a tie.
            if (t > best) {
                best = t;
                matched[size_t(i)] = blobs[size_t(i)].l32GmmLabel = r.l32Label;
            }
        }
    }
    // Grouping is transitive: if A-B and B-C are 5 apart within one region, all three join,
    // however far A is from C. Gaps are measured on the unmerged boxes, since folding starts
    // later.
    for (l32 i = 0; i < n; ++i) {
        if (matched[size_t(i)] <= 0) continue;
        for (l32 k = i + 1; k < n; ++k)
            if (matched[size_t(k)] == matched[size_t(i)] && VSCalcBlobGap(blobs[size_t(i)], blobs[size_t(k)]) < 6.0f)
                VSDisjointSetUnion2(&set, i, k);
    }
    // Each group folds into its lowest-indexed member, the others in increasing order.
    std::vector<l32> first(size_t(n), -1);
    // The set's root may be any member, so first[] maps it to the lowest index met.
    for (l32 i = 0; i < n; ++i) {
        l32 r = VSDisjointSetFind(&set, i);
        if (r < 0) r = i;
        if (first[size_t(r)] < 0)
            first[size_t(r)] = i;
        else
            VSMergeBlobPair(m, first[size_t(r)], i);
    }
    for (l32 I = 0; I < n; ++I) {
        if (!Alive(blobs[size_t(I)])) continue;
        const s64 aI = s64(blobs[size_t(I)].tRect.l32Width) * blobs[size_t(I)].tRect.l32Height;
        for (l32 K = 0; K < n; ++K) {
            if (K == I || !Alive(blobs[size_t(I)]) || !Alive(blobs[size_t(K)])) continue;
            const TVSRect &ri = blobs[size_t(I)].tRect, &rk = blobs[size_t(K)].tRect;
            const s64 dx =
                s64(std::min(ri.l32Left + ri.l32Width, rk.l32Left + rk.l32Width)) - std::max(ri.l32Left, rk.l32Left);
            const s64 dy =
                s64(std::min(ri.l32Top + ri.l32Height, rk.l32Top + rk.l32Height)) - std::max(ri.l32Top, rk.l32Top);
            if (dx <= 0 || dy <= 0) continue;
            // Integer form of the 95 % test: for a smaller box of 20 x 20, an intersection of 20 x
            // 19 gives 38000 against 38000 and does not merge.
            if (100 * dx * dy <= 95 * std::min(aI, s64(rk.l32Width) * rk.l32Height)) continue;
            if (K < I) {
                VSMergeBlobPair(m, I, K);
                K = -1;  // start the scan again
            } else {
                VSMergeBlobPair(m, K, I);
            }
        }
    }
    // Compacting shifts indices, so it comes last. It also drops blobs rejected before the merge.
    std::vector<TVSBlob> kept;
    for (const TVSBlob& b : blobs)
        if (b.tRect.l32Width > 0 && b.tRect.l32Height > 0) kept.push_back(b);
    blobs.swap(kept);
    return 0;
}
