// Edge-assisted blob refinement.
#include <algorithm>
#include <cstring>

#include "synopsis/motionscan/vs_blobmerge.h"
#include "synopsis/motionscan/vs_convert.h"

// Adds edges found in the picture but not in the background to the label map, detects blobs again
// on the joined mask and, outside guided mode, replaces the current blob list with the surviving
// boxes.
void VSEdgeRefineBlobs(TVSBlobMaps& m) {
    std::vector<TVSBlob>& cur = *m.ptCurBlobs;
    if (cur.empty()) return;
    const l32 w = m.l32Width, h = m.l32Height;
    const size_t l = size_t(w) * h;
    // The scratch buffer holds three planes of w * h bytes; whatever lies beyond them goes to
    // VSGetBoundingInstCap.
    if (!m.pu8Bg || !m.pu8Img || !m.pu8Label || !m.pvTmpBuffer || size_t(std::max(m.l32TmpBufSize, 0)) < 3 * l) return;
    u8* mag = m.pvTmpBuffer;
    u8* joined = mag + l;
    u8* fg = mag + 2 * l;
    VSEdgeWithSobel_c(m.pu8Bg, joined, h, w, mag);
    VSEdgeWithSobel_c(m.pu8Img, fg, h, w, mag);
    for (size_t p = 0; p < l; ++p) fg[p] = fg[p] == 1 && joined[p] == 0 ? 1 : 0;
    const size_t W = size_t(w);
    // Drops edge pixels with no set neighbour. The size test keeps l - W - 2 from wrapping, and
    // the index range keeps all eight reads inside the plane. Clearing in place is harmless to
    // later tests, since a cleared pixel had no neighbours.
    if (l > 2 * W + 2)
        for (size_t p = W + 1; p <= l - W - 2; ++p)
            if (fg[p] && !fg[p - W - 1] && !fg[p - W] && !fg[p - W + 1] && !fg[p - 1] && !fg[p + 1] && !fg[p + W - 1] &&
                !fg[p + W] && !fg[p + W + 1])
                fg[p] = 0;
    for (size_t p = 0; p < l; ++p) joined[p] = m.pu8Label[p] || fg[p] ? 1 : 0;
    std::vector<TVSBlob> nb;
    TVSContour* list = nullptr;
    if (m.ptCnturPrcss) VSFindContoursProcess(m.ptCnturPrcss, joined, &list, w, h, w);
    VSGetBoundingInstCap(list, joined, mag + 3 * l, l32(size_t(m.l32TmpBufSize) - 3 * l), nb, w, h);
    auto copyBox = [&](const TVSBlob& b, bool bOwnLabel) {
        const TVSRect& r = b.tRect;
        const u8 lab = VSLabelByte(b.l32Label);
        for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
            for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x) {
                const size_t i = size_t(y) * W + x;
                // Pixels that are not selected leave the label map as it was.
                if (bOwnLabel ? joined[i] == lab : joined[i] != 0) m.pu8Label[i] = joined[i];
            }
    };
    // Guided mode extends the label map only; the blob list stays unchanged.
    if (m.l32GuidedMode == 1) {
        for (const TVSBlob& b : nb)
            if (b.tRect.l32Width && b.tRect.l32Height) copyBox(b, false);
        return;
    }
    for (TVSBlob& b : nb) {
        bool bHolds = false;
        for (const TVSBlob& o : cur) {
            const TVSRect &R = b.tRect, &O = o.tRect;
            if (!O.l32Width || !O.l32Height) continue;
            // A new blob survives only if its box fully contains at least one non-empty current
            // box. Zero width and height mark a dropped blob from here on.
            bHolds |= O.l32Left >= R.l32Left && O.l32Top >= R.l32Top &&
                      O.l32Left + O.l32Width <= R.l32Left + R.l32Width &&
                      O.l32Top + O.l32Height <= R.l32Top + R.l32Height;
        }
        if (!bHolds) b.tRect.l32Width = b.tRect.l32Height = 0;
    }
    const l32 n = l32(nb.size());
    for (l32 r = 0; r < n; ++r)
        for (l32 s = 0; s < n; ++s) {
            if (s == r || nb[size_t(s)].tRect.l32Width <= 0) continue;
            const TVSRect R = nb[size_t(r)].tRect, S = nb[size_t(s)].tRect;
            const l32 iw = std::min(R.l32Left + R.l32Width, S.l32Left + S.l32Width) - std::max(R.l32Left, S.l32Left);
            const l32 ih = std::min(R.l32Top + R.l32Height, S.l32Top + S.l32Height) - std::max(R.l32Top, S.l32Top);
            if (iw < 0 || ih < 0) continue;
            const l32 ul = std::min(R.l32Left, S.l32Left), ut = std::min(R.l32Top, S.l32Top);
            const TVSRect U = {ul, ut, std::max(R.l32Left + R.l32Width, S.l32Left + S.l32Width) - ul,
                               std::max(R.l32Top + R.l32Height, S.l32Top + S.l32Height) - ut};
            // Merges when R covers at least 90% of the joint box: an area of 100 passes against
            // 110 (1000 >= 990) but not against 120 (1000 < 1080). An emptied R has area 0 and
            // fails here.
            if (10 * s64(R.l32Width) * R.l32Height < 9 * s64(U.l32Width) * U.l32Height) continue;
            TVSBlob& keep = nb[size_t(std::max(r, s))];
            TVSBlob& lose = nb[size_t(std::min(r, s))];
            keep.s64Time = 0;
            keep.al32Reserved[0] = keep.al32Reserved[1] = keep.al32Reserved[2] = 0;
            keep.tRect = U;
            const TVSRect L = lose.tRect;
            const u8 ll = VSLabelByte(lose.l32Label), kl = VSLabelByte(keep.l32Label);
            // The loser's pixels take the keeper's label; otherwise the own-label copy below would
            // miss them.
            for (l32 y = L.l32Top; y < L.l32Top + L.l32Height; ++y)
                for (l32 x = L.l32Left; x < L.l32Left + L.l32Width; ++x)
                    if (joined[size_t(y) * W + x] == ll) joined[size_t(y) * W + x] = kl;
            lose.tRect.l32Width = lose.tRect.l32Height = 0;
            // With s < r the keeper is r, whose box may have grown, so earlier boxes are tested
            // again. Each merge empties one blob, so the restarts end.
            if (s < r) s = -1;  // start the scan again
        }
    cur.clear();
    for (const TVSBlob& b : nb)
        if (b.tRect.l32Width && b.tRect.l32Height) {
            copyBox(b, true);
            cur.push_back(b);
        }
}
