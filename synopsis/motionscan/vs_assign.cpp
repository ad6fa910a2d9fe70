// Resolving a blob group by colour appearance: every overlapping pair of similar area is
// scored by the similarity of its colour models, and pairs are linked best first.
#include <algorithm>

#include "synopsis/motionscan/vs_color.h"
#include "synopsis/motionscan/vs_match.h"

namespace {

const double kMinSimilarity = 0.8;

s64 Area(const TVSBlob& b) { return s64(b.tRect.l32Width) * b.tRect.l32Height; }

void BuildModel(TColorHist* m, const u8* pu8Img, const u8* pu8Label, const TVSMatchFrames* f, const TVSBlob& b) {
    const TVSRect& r = b.tRect;
    VSBuildColorHist(m, pu8Img, pu8Label, f->l32ProcessWidth, f->l32ProcessHeight, r.l32Left, r.l32Top, r.l32Width,
                     r.l32Height);
}

}  // namespace

void VSAssignGroup(TObjTrack* t, const TVSMatchFrames* f, const std::vector<l32>& P, const std::vector<l32>& C,
                   const std::vector<std::vector<l32>>& vOverlaps, const std::vector<l32>& vRejected, u8* pu8Models,
                   l32 l32ModelBytes) {
    const l32 nP = l32(P.size()), nC = l32(C.size());
    // Model slices of 128 KB: the previous blob's model, then the current blobs' in order;
    // current blobs beyond the buffer get no model and cannot be linked.
    const s64 slices = l32ModelBytes <= 0 ? 0
                       : s64(l32ModelBytes) >= (s64(nC) + 1) * VS_COLOR_MODEL_BYTES
                           ? nC + 1
                           : l32ModelBytes / VS_COLOR_MODEL_BYTES;
    const auto slice = [&](s64 k) {
        return slices > 1 && k < slices ? reinterpret_cast<float*>(pu8Models + k * VS_COLOR_MODEL_BYTES) : nullptr;
    };
    TColorHist prevModel{0, slice(0)};
    std::vector<TColorHist> curModels(static_cast<size_t>(nC));
    for (l32 j = 0; j < nC; ++j) {
        curModels[size_t(j)] = TColorHist{0, slice(j + 1)};
        BuildModel(&curModels[size_t(j)], f->pu8CurImg, f->pu8CurLabel, f, t->tCurBlobs[size_t(C[size_t(j)])]);
    }

    std::vector<TMatchCand> cands;
    for (l32 i = 0; i < nP; ++i) {
        const TVSBlob& p = t->tPrevBlobs[size_t(P[size_t(i)])];
        BuildModel(&prevModel, f->pu8PrevImg, f->pu8PrevLabel, f, p);
        for (l32 c : vOverlaps[size_t(P[size_t(i)])]) {
            const l32 j = l32(std::find(C.begin(), C.end(), c) - C.begin());
            const s64 ap = Area(p), ac = Area(t->tCurBlobs[size_t(c)]);
            double s = -1.0;
            if (100 * ap > 70 * ac && 100 * ap < 130 * ac && j < nC) {
                s = VSColorHistSimilarity(&prevModel, &curModels[size_t(j)]);
                if (s < kMinSimilarity) s = -1.0;
            }
            cands.push_back(TMatchCand{i, j, s});
        }
    }
    std::sort(cands.begin(), cands.end(),
              [](const TMatchCand& a, const TMatchCand& b) { return a.f64Similarity > b.f64Similarity; });
    std::vector<bool> usedP(static_cast<size_t>(nP)), usedC(static_cast<size_t>(nC));
    for (const TMatchCand& m : cands) {
        if (m.f64Similarity < 0) break;
        if (usedP[size_t(m.l32PrevIdx)] || usedC[size_t(m.l32CurIdx)]) continue;
        usedP[size_t(m.l32PrevIdx)] = usedC[size_t(m.l32CurIdx)] = true;
        VSLinkBlob(t, &t->tCurBlobs[size_t(C[size_t(m.l32CurIdx)])], &t->tPrevBlobs[size_t(P[size_t(m.l32PrevIdx)])]);
    }
    for (l32 i = 0; i < nP; ++i)
        if (!usedP[size_t(i)]) VSLinkBlob(t, nullptr, &t->tPrevBlobs[size_t(P[size_t(i)])]);
    for (l32 j = 0; j < nC; ++j)
        if (!usedC[size_t(j)]) VSLinkBlob(t, &t->tCurBlobs[size_t(C[size_t(j)])], nullptr);

    // An overlap that did not become a link records a split (the current blob started a
    // tracklet) or a merge (the previous blob's tracklet ended in it).
    std::vector<TTrackletRelation> rel;
    for (l32 i = 0; i < nP; ++i) {
        const TVSBlob& p = t->tPrevBlobs[size_t(P[size_t(i)])];
        for (l32 c : vOverlaps[size_t(P[size_t(i)])]) {
            const TVSBlob& b = t->tCurBlobs[size_t(c)];
            if (p.l32TrackletID == b.l32TrackletID || (b.l32PredCnt != 0 && p.l32SuccCnt != 0)) continue;
            rel.push_back(TTrackletRelation{p.l32TrackletID, p.l32LastInstIdx, c - vRejected[size_t(c)], b.l32PredCnt});
            if (p.l32TrackletID >= 0 && size_t(p.l32TrackletID) < t->tTracklets.size())
                ++t->tTracklets[size_t(p.l32TrackletID)].l32RelationCnt;
        }
    }
    if (rel.empty()) return;
    std::sort(rel.begin(), rel.end(),
              [](const TTrackletRelation& a, const TTrackletRelation& b) { return a.l32PredCnt < b.l32PredCnt; });
    t->tRelations.push_back(std::move(rel));
}
