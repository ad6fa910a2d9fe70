// Blob matching between the analysed frame and the frame before.
#include "synopsis/motionscan/vs_match.h"

#include <algorithm>

#include "synopsis/motionscan/vs_blobmerge.h"
#include "synopsis/motionscan/vs_disjoint.h"

namespace {

const char* const kModule = "vs_match";

// The product is formed in 64 bits, so two large 32-bit sides can't overflow.
s64 Area(const TVSBlob& b) { return s64(b.tRect.l32Width) * b.tRect.l32Height; }

// Null covers a negative id and one past the records, which includes an id handed out during this
// match. The pointer goes stale if tTracklets is resized.
TTracklet* TrackletOf(TObjTrack* t, l32 id) {
    return id >= 0 && size_t(id) < t->tTracklets.size() ? &t->tTracklets[size_t(id)] : nullptr;
}

}  // namespace

// The successor and predecessor counts rise only when both blobs are given. A new blob becomes the
// head of its own chain, while a linked one inherits the chain of its predecessor.
void VSLinkBlob(TObjTrack* t, TVSBlob* ptCur, TVSBlob* ptPrev) {
    if (ptCur && ptPrev) {
        ptCur->l32TrackletID = ptPrev->l32TrackletID;
        ptCur->l32ChainID = ptPrev->l32ChainID;
        ++ptPrev->l32SuccCnt;
        ++ptCur->l32PredCnt;
    } else if (ptCur) {
        ptCur->l32TrackletID = t->l32NextTrackletID++;
        ptCur->l32PredCnt = 0;
        ptCur->l32ChainID = ptCur->l32TrackletID;
    } else if (ptPrev) {
        ptPrev->l32SuccCnt = 0;
    }
}

l32 VSMatchObjs(TObjTrack* t, const TVSMatchFrames* f) {
    const l32 nCur = l32(t->tCurBlobs.size()), nPrev = l32(t->tPrevBlobs.size());
    for (TVSBlob& p : t->tPrevBlobs) {
        const TTracklet* tr = TrackletOf(t, p.l32TrackletID);
        // Without a record or a sighting this gives -1; with three sightings it gives 2.
        p.l32LastInstIdx = (tr ? l32(tr->vInsts.size()) : 0) - 1;
        p.l32SuccCnt = p.l32OverlapCnt = 0;
    }
    for (TVSBlob& c : t->tCurBlobs) c.l32PredCnt = c.l32OverlapCnt = 0;
    t->tRelations.clear();
    // New ids continue from the record count, so an id is also an index into tTracklets. The
    // caller has to grow that vector to l32NextTrackletID before the next match, or the same ids
    // are handed out again.
    t->l32NextTrackletID = l32(t->tTracklets.size());

    const s64 need = 8 * (s64(nCur) + nPrev);
    if (s64(f->l32TmpBufSize) < need) {
        AVPrintf(4, kModule, 2290, "VSMatchObjs",
                 "DisJoint set size(%d) exceed temp memory size(%d), reject current blobs.\n", l32(need),
                 f->l32TmpBufSize);
        t->tCurBlobs.clear();
        return 0;
    }
    TDisJointSet set;
    VSDisjointSetInit(&set, f->pvTmpBuffer, l32(need), nCur + nPrev);

    // Overlap graph over both frames; each previous blob lists its current blobs in order.
    std::vector<std::vector<l32>> overlaps(static_cast<size_t>(nPrev));
    // Current blob c is element c of the set and previous blob p is element nCur + p. With the
    // current blobs in the outer loop, each overlap list fills in increasing order.
    for (l32 c = 0; c < nCur; ++c)
        for (l32 p = 0; p < nPrev; ++p) {
            TVSBlob &bc = t->tCurBlobs[size_t(c)], &bp = t->tPrevBlobs[size_t(p)];
            if (!VSCalcBlobOverlap(f->pu8CurLabel, bc, f->pu8PrevLabel, bp, f->l32ProcessWidth)) continue;
            VSDisjointSetUnion2(&set, c, nCur + p);
            overlaps[size_t(p)].push_back(c);
            ++bc.l32OverlapCnt;
            ++bp.l32OverlapCnt;
        }
    std::vector<l32> root(size_t(nCur + nPrev));
    for (l32 e = 0; e < nCur + nPrev; ++e) {
        const l32 r = VSDisjointSetFind(&set, e);
        // A negative root makes the element its own group, so the scan below still visits it.
        root[size_t(e)] = r < 0 ? e : r;
    }
    std::vector<l32> rejected(static_cast<size_t>(nCur));
    for (l32 c = 0, n = 0; c < nCur; ++c) {
        const TVSRect& r = t->tCurBlobs[size_t(c)].tRect;
        n += (r.l32Width == 0 || r.l32Height == 0) ? 1 : 0;
        // The count includes blob c itself. Widths 5, 0, 7 with nonzero heights give 0, 1, 1, so
        // the third blob ends up at 2 - 1 = 1 after compaction. The test must stay the same as the
        // one in the compaction below.
        rejected[size_t(c)] = n;
    }

    u8* const pu8Models = static_cast<u8*>(f->pvTmpBuffer) + need;
    const l32 l32ModelBytes = f->l32TmpBufSize - l32(need);
    for (l32 g = 0; g < nCur + nPrev; ++g) {
        // Only the root's own index opens a group, so each group is resolved once.
        if (root[size_t(g)] != g) continue;
        std::vector<l32> cur, prev;
        for (l32 e = 0; e < nCur + nPrev; ++e)
            if (root[size_t(e)] == g) (e < nCur ? cur : prev).push_back(e < nCur ? e : e - nCur);
        if (prev.empty() && cur.size() == 1) {
            VSLinkBlob(t, &t->tCurBlobs[size_t(cur[0])], nullptr);
        } else if (prev.size() == 1 && cur.empty()) {
            TVSBlob& p = t->tPrevBlobs[size_t(prev[0])];
            VSLinkBlob(t, nullptr, &p);
            if (TTracklet* tr = TrackletOf(t, p.l32TrackletID)) tr->l32RelationCnt = 0;
        } else {
            if (prev.size() == 1 && cur.size() == 1) {
                TVSBlob &p = t->tPrevBlobs[size_t(prev[0])], &c = t->tCurBlobs[size_t(cur[0])];
                const s64 ap = Area(p), ac = Area(c);
                // Both tests are strict: areas 100 and 999 link here, 100 and 1000 go to
                // VSAssignGroup. A zero area fails one of them and never links here.
                if (ac < 10 * ap && ap < 10 * ac) {
                    VSLinkBlob(t, &c, &p);
                    continue;
                }
            }
            // Edges only join a current blob to a previous one, so a group that gets here has at
            // least one of each.
            VSAssignGroup(t, f, prev, cur, overlaps, rejected, pu8Models, l32ModelBytes);
        }
    }

    std::vector<TVSBlob> all;
    all.swap(t->tCurBlobs);
    // Empty blobs leave only now, because the groups and overlap lists hold positions in the
    // uncompacted list. One of them may already have used up a tracklet id.
    for (const TVSBlob& b : all)
        if (b.tRect.l32Width != 0 && b.tRect.l32Height != 0) t->tCurBlobs.push_back(b);
    VSEndLostTracklets(t);
    return 0;
}
