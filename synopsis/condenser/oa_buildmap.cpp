// The play length of a filtered segment (floor and ceiling of synopsis frames from the
// occupancy of its groups), the backgrounds shown over the synopsis, and the placement of
// the groups by a randomised descent on overlap and brightness cost.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>
#include <cstring>
#include <vector>

#include "oa_pass.h"
#include "oa_playbg.h"
#define OA_LOG_MODULE "oa_algorithm"
#include "oa_log.h"

namespace condenser {
namespace {

struct Box {
    // r and b lie one past the last column and row, being x plus width and y plus height.
    int32_t l, t, r, b;
};

// Occupancy statistics over the filtered groups: S, U, M and the map in the buffer.
void StatFilterGroups(TOAPass* p, int64_t* pS, uint64_t* pU, int32_t* pM) {
    const TOACurSegInfo& seg = p->ptData->tCurSegInfo;
    const int32_t W = seg.l32BgWidth, H = seg.l32BgHeight, l32Frames = seg.l32TotalFrames;
    auto* map = reinterpret_cast<int32_t*>(p->pu8OccBuf);
    // The buffer is reused from segment to segment, so the counts must restart from zero.
    // BuildmapProcess has made it at least W * H * 4 bytes large before this runs.
    memset(map, 0, static_cast<size_t>(W) * H * 4);
    int64_t S = 0;
    uint64_t U = 0;
    int32_t M = 0;
    for (TOAGroup* g = OAListFirst<TOAGroup>(p->pt3DFilterGroupsList); g; g = OAListNext(g)) {
        // INT32_MAX marks a group in which no object has been met yet; such a group ends up with
        // start 0 and length 0 below.
        int32_t l32First = INT32_MAX;
        int64_t s64End = INT64_MIN;
        uint64_t u64Area = 0;
        for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o; o = OAListNext(o)) {
            const int32_t n = std::max(0, OAListGetLength(o->ptObjInstList));
            l32First = std::min(l32First, o->l32ObjStart);
            s64End = std::max(s64End, int64_t{o->l32ObjStart} + n);
            for (TOAObjInst* i = OAListFirst<TOAObjInst>(o->ptObjInstList); i; i = OAListNext(i)) {
                if (i->l32Width > 0 && i->l32Height > 0) u64Area += uint64_t(i->l32Width) * uint64_t(i->l32Height);
                // Boxes are clipped to the background before they index the map, and the far edges
                // are summed in 64 bits so that a large position plus size cannot wrap. The area
                // above is counted unclipped.
                const int32_t x0 = std::max(0, i->l32X), y0 = std::max(0, i->l32Y);
                const auto x1 = static_cast<int32_t>(std::min<int64_t>(W, int64_t{i->l32X} + i->l32Width));
                const auto y1 = static_cast<int32_t>(std::min<int64_t>(H, int64_t{i->l32Y} + i->l32Height));
                for (int32_t y = y0; y < y1; ++y)
                    for (int32_t x = x0; x < x1; ++x) {
                        int32_t& c = map[static_cast<size_t>(y) * W + x];
                        // The counter stops at its maximum instead of overflowing.
                        if (c != INT32_MAX) ++c;
                    }
            }
        }
        if (l32First == INT32_MAX) l32First = 0, s64End = 0;
        g->l32GroupStart = l32First;
        // First frames come from the index file: a group never spans more frames than the
        // file holds, however far apart its objects claim to start.
        g->l32GroupLen = static_cast<int32_t>(std::clamp<int64_t>(s64End - l32First, 0, std::max(0, l32Frames)));
        g->l32SegWeight = g->l32GroupLen;
        // A group whose first frame no background covers keeps the background id it has.
        const int32_t l32Bgs = OAVectorGetActualSize(p->ptData->ptFilterBgInfoVector);
        for (int32_t b = 0; b < l32Bgs; ++b) {
            const auto* r = static_cast<TOABgInfo*>(OAVectorAt(p->ptData->ptFilterBgInfoVector, b));
            // The first background whose range covers the group's start wins, both range ends
            // included.
            if (r && r->l32FirstFrame <= l32First && l32First <= r->l32LastFrame) {
                g->l32BgId = b;
                break;
            }
        }
        U += u64Area;
        S += g->l32GroupLen;
        M = std::max(M, g->l32GroupLen);
    }
    *pS = S, *pU = U, *pM = M;
}

// pbOk separates a missing entry from one whose brightness really is zero, since both return 0.
int32_t Brightness(TOAVector* v, int32_t b, bool* pbOk) {
    const auto* r = static_cast<TOABgInfo*>(b >= 0 && b < OAVectorGetActualSize(v) ? OAVectorAt(v, b) : nullptr);
    *pbOk = r != nullptr;
    return r ? r->l32Brightness : 0;
}

// The filter thread's generator, values 0 to 32767.
int32_t NextRand(TOAPass* p) {
    // The state lives in the pass, so successive segments continue one sequence, and the same
    // starting state and input give the same placement. The unsigned product wraps modulo 2^32 by
    // definition.
    p->u32RandState = p->u32RandState * 1103515245u + 12345u;
    return static_cast<int32_t>((p->u32RandState >> 16) & 0x7FFF);
}

// The boxes of one group: only the frames in which an object shows, in frame order, so
// that the memory follows the instances read rather than the span the file claims.
struct FrameBoxes {
    int32_t l32Frame;  // from the group's first frame
    std::vector<Box> vBoxes;
};
struct GroupBoxes {
    int32_t l32Len = 0;
    std::vector<FrameBoxes> vFrames;
    const std::vector<Box>* At(int64_t f) const {
        // The binary search needs vFrames in ascending frame order with each frame at most once,
        // which GetOneGroupBoxs provides. A null result means that nothing shows in that frame,
        // which also covers frames outside the group.
        auto it = std::lower_bound(vFrames.begin(), vFrames.end(), f,
                                   [](const FrameBoxes& b, int64_t v) { return b.l32Frame < v; });
        return it != vFrames.end() && it->l32Frame == f ? &it->vBoxes : nullptr;
    }
};
using Boxes = std::vector<GroupBoxes>;

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Instance k of an object belongs to frame l32ObjStart + k, stored relative to l32GroupStart. With
// a group start of 100, the third instance of an object starting at 120 goes to frame 22.
// l32GroupStart and l32GroupLen must therefore be set already, as StatFilterGroups does, and
// instances outside that span are dropped.
GroupBoxes GetOneGroupBoxs(const TOAGroup* g) {
    GroupBoxes gb;
    gb.l32Len = std::max(0, g->l32GroupLen);
    struct Entry {
        int32_t l32Frame;
        Box tBox;
    };
    std::vector<Entry> v;
    for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o; o = OAListNext(o)) {
        int64_t s64F = int64_t{o->l32ObjStart} - g->l32GroupStart;
        for (TOAObjInst* i = OAListFirst<TOAObjInst>(o->ptObjInstList); i; i = OAListNext(i), ++s64F) {
            if (s64F < 0) continue;
            if (s64F >= gb.l32Len) break;
            v.push_back({static_cast<int32_t>(s64F),
                         {i->l32X, i->l32Y, Clamp32(int64_t{i->l32X} + i->l32Width),
                          Clamp32(int64_t{i->l32Y} + i->l32Height)}});
        }
    }
    // Within a frame the boxes keep the order of the group's objects.
    std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) { return a.l32Frame < b.l32Frame; });
    for (const Entry& e : v) {
        // After the sort the entries of one frame are neighbours, so opening a record only when
        // the frame number changes keeps the frames unique and ascending.
        if (gb.vFrames.empty() || gb.vFrames.back().l32Frame != e.l32Frame) gb.vFrames.push_back({e.l32Frame, {}});
        gb.vFrames.back().vBoxes.push_back(e.tBox);
    }
    return gb;
}

// Both ends are included, and the result counts from zero: entry 0 belongs to group s.
Boxes GetGroupBoxs(const std::vector<TOAGroup*>& vGroups, int32_t s, int32_t e) {
    Boxes b;
    for (int32_t gi = s; gi <= e; ++gi) b.push_back(GetOneGroupBoxs(vGroups[gi]));
    return b;
}

// Group v starts at frame 0 and group i starts d frames later; the cost sums the intersection
// areas of their boxes over the frames both share. Two boxes that overlap by 4 by 5 pixels in
// three shared frames cost 60.
float OverlapCost(const GroupBoxes& v, const GroupBoxes& i, int32_t d) {
    const int64_t l32End = std::min<int64_t>(int64_t{d} + i.l32Len, v.l32Len);
    float f = 0;
    for (const FrameBoxes& q : i.vFrames) {
        const int64_t t = int64_t{d} + q.l32Frame;
        // The frames ascend, so nothing after this one can fall inside the shared span either.
        if (t >= l32End) break;
        const std::vector<Box>* pv = v.At(t);
        if (!pv) continue;
        for (const Box& P : *pv)
            for (const Box& Q : q.vBoxes) {
                const int64_t w = int64_t{std::min(P.r, Q.r)} - std::max(P.l, Q.l);
                const int64_t h = int64_t{std::min(P.b, Q.b)} - std::max(P.t, Q.t);
                if (w > 0 && h > 0) f += static_cast<float>(w * h);
            }
    }
    return f;
}

int32_t* ShowAt(TOAPass* p, int32_t i) { return static_cast<int32_t*>(OAVectorAt(p->pl32BMShowFrameList, i)); }

}  // namespace

float GroupOverlapCost(const TOAGroup* ptV, const TOAGroup* ptI, int32_t l32D, TOAVector*, TOAVector*) {
    // The casts only satisfy the helper's parameter type; the groups are read and not changed. The
    // boxes are rebuilt on each call, which is why the optimiser below works from its own prepared
    // set instead.
    std::vector<TOAGroup*> v{const_cast<TOAGroup*>(ptV), const_cast<TOAGroup*>(ptI)};
    const Boxes b = GetGroupBoxs(v, 0, 1);
    return OverlapCost(b[0], b[1], l32D);
}

int32_t OASampleBgIds(TOAVector* ptBgInfo, TOAVector* ptHist, int32_t l32FramesPerBin, int32_t N, TOAVector* ptOut) {
    // The same spread of frames over the activity histogram as the play plan uses.
    return OAMakePlayBgIds(ptBgInfo, ptOut, ptHist, l32FramesPerBin, N) == N ? 0 : -1;
}

// Places groups s..e inside the synopsis frames W0 to W1 and writes their starts to
// pl32BMShowFrameList. Those starts count in steps of ten frames, so a stored 7 means synopsis
// frame 70. Costs are tabulated first, then N rounds try one random move per group.
void OptimizeGroupSegment(TOAPass* p, int32_t s, int32_t e, int32_t W0, int32_t W1, int32_t N) {
    if (!p->pl32BMShowFrameList || OAVectorGetActualSize(p->pl32BMShowFrameList) < 0) return;
    const int32_t l32Show = OAVectorGetActualSize(p->pl32BMShowFrameList);
    std::vector<TOAGroup*> vGroups;
    for (TOAGroup* g = OAListFirst<TOAGroup>(p->pt3DFilterGroupsList); g; g = OAListNext(g)) vGroups.push_back(g);
    if (s < 0 || e < s || l32Show < e - s + 1 || e >= l32Show || e >= static_cast<int32_t>(vGroups.size())) {
        OA_ERR("l32GroupIdStart[%d] or l32GroupIdEnd[%d] don't belong to ptOAFilter->pl32BMShowFrameList.size[%d]\n", s,
               e, l32Show);
        return;
    }
    // All groups start at the window's beginning, so each early return below still leaves them
    // with a position from this window.
    for (int32_t g = s; g <= e; ++g) *ShowAt(p, g) = W0 / 10;
    if (W1 - W0 < 20) return;
    const Boxes boxes = GetGroupBoxs(vGroups, s, e);
    const int32_t n = e - s + 1;
    // Pair costs by offsets of ten frames, for each ordered pair.
    std::vector<std::vector<float>> vPair(static_cast<size_t>(n) * n);
    for (int32_t v = 0; v < n; ++v)
        for (int32_t i = 0; i < n; ++i) {
            if (v == i) continue;
            // Once the delay reaches the leading group's length nothing can overlap, so the table
            // ends there: a length of 95 gives ten entries, for delays 0 to 90. The cap of 10000
            // frames bounds a row at 1000 entries, and later delays count as free.
            const int32_t l32Lim = std::min(vGroups[s + v]->l32GroupLen, 10000);
            auto& c = vPair[static_cast<size_t>(v) * n + i];
            for (int32_t k = 0; 10 * k < l32Lim; ++k) c.push_back(OverlapCost(boxes[v], boxes[i], 10 * k));
        }
    // Background costs per window position.
    TOAVector* ptBg = p->ptData->ptFilterBgInfoVector;
    const int32_t l32BgIds = OAVectorGetActualSize(p->pl32BMBgIdsList);
    std::vector<std::vector<float>> vBgCost(n);
    for (int32_t g = 0; g < n; ++g) {
        bool bOk = false;
        const int32_t l32Own = Brightness(ptBg, vGroups[s + g]->l32BgId, &bOk);
        if (!bOk) return;
        for (int32_t f = W0; f < W1; f += 10) {
            // The background list is indexed by synopsis frame, so it has to be filled for the
            // whole window before this function is called.
            if (f < 0 || f >= l32BgIds) {
                printf("l32Position[%d] is out of range[0, %d]!\n", f, l32BgIds - 1);
                return;
            }
            const int32_t b = *static_cast<int32_t*>(OAVectorAt(p->pl32BMBgIdsList, f));
            const int32_t l32Br = Brightness(ptBg, b, &bOk);
            if (!bOk) {
                OA_ERR(
                    "l32T[%d] don't belong to ptOAFilter->pl32BMBgIdsList.size[%d] or "
                    "ptOAFilter->pl32BMBgIdsList[l32T] "
                    "don't belong to ptOAFilter->ptFilterBgInfoList.size[%d]\n",
                    f, l32BgIds, OAVectorGetActualSize(ptBg));
                // The frame keeps its neighbour's cost so positions stay aligned with the window.
                vBgCost[g].push_back(vBgCost[g].empty() ? 0.f : vBgCost[g].back());
                continue;
            }
            // Each level of brightness difference costs as much as 100 overlapping pixels: a group
            // taken at 120 and shown over a background of 90 costs 3000.
            vBgCost[g].push_back(static_cast<float>(std::abs(l32Br - l32Own)) * 100.f);
        }
    }
    const int32_t P0 = W0 / 10;
    // Entry k belongs to synopsis frame W0 + 10 * k, hence the shift by P0. A position without an
    // entry costs nothing.
    auto bgCost = [&](int32_t g, int32_t pos) {
        const int32_t k = pos - P0;
        return k >= 0 && k < static_cast<int32_t>(vBgCost[g].size()) ? vBgCost[g][k] : 0.f;
    };
    // The group placed earlier selects the row, because the table holds the delay of the second
    // group against the first. Positions 7 and 4 give k = 3, the overlap at a delay of 30 frames,
    // from the row of the group at 4.
    auto pairCost = [&](int32_t a, int32_t pa, int32_t b, int32_t pb) {
        const int32_t first = pa <= pb ? a : b, second = pa <= pb ? b : a;
        const int32_t k = std::abs(pa - pb);
        const auto& c = vPair[static_cast<size_t>(first) * n + second];
        return k < static_cast<int32_t>(c.size()) ? c[k] : 0.f;
    };
    std::vector<int32_t> pos(n);
    for (int32_t g = 0; g < n; ++g) pos[g] = *ShowAt(p, s + g);
    float C = 0;
    for (int32_t g = 0; g < n; ++g) {
        C += bgCost(g, pos[g]);
        // h starts past g so that each pair enters the total once.
        for (int32_t h = g + 1; h < n; ++h) C += pairCost(g, pos[g], h, pos[h]);
    }
    // S is the number of starts to draw from, P0 to P0 + S - 1. A window of 0 to 199 gives 19 of
    // them, 0 to 18. With S at 1 the loop that draws a different position would not end, hence the
    // S > 1 condition.
    const int32_t S = W1 / 10 - W0 / 10;
    for (int32_t it = 0; it < N && S > 1; ++it)
        for (int32_t l = 0; l < n; ++l) {
            // A group that fills the window has no room to move and stays at the start.
            if (vGroups[s + l]->l32GroupLen >= W1 - W0) continue;
            int32_t cand = pos[l];
            while (cand == pos[l]) cand = P0 + NextRand(p) % S;
            // Moving one group changes only its own background cost and its pairs, so the total is
            // updated by the difference rather than summed again.
            float fOld = bgCost(l, pos[l]), fNew = bgCost(l, cand);
            for (int32_t h = 0; h < n; ++h) {
                if (h == l) continue;
                fOld += pairCost(l, pos[l], h, pos[h]);
                fNew += pairCost(l, cand, h, pos[h]);
            }
            // Only a move that lowers the total is kept; an equal cost leaves the group in place.
            if (C - fOld + fNew < C) {
                C = C - fOld + fNew;
                pos[l] = cand;
                *ShowAt(p, s + l) = cand;
            }
        }
}

// Cuts the group list into runs of similar weight and gives each run a window of the A synopsis
// frames in proportion to its weight. The pair tables grow with the square of the group count, so
// separate runs keep them small. It reads the l32SegWeight values that StatFilterGroups has set.
void OptimizeManyGroups(TOAPass* p, int32_t A) {
    p->l32ShowFrameNum = A;
    TOAFilterData* d = p->ptData;
    if (OASampleBgIds(d->ptFilterBgInfoVector, d->pu32FilterBgActHistVector, d->tCurSegInfo.l32FramesPerBin, A,
                      p->pl32BMBgIdsList) != 0)
        return;
    if (!p->pl32BMShowFrameList) {
        OA_ERR("pvVector = NULL\n");
        return;
    }
    const int32_t G = OAListGetLength(p->pt3DFilterGroupsList);
    // The list is emptied and then refilled with one zero per group, so each group has an entry
    // even if the function returns before any run is optimised.
    p->pl32BMShowFrameList->l32ActualNum = 0;
    if (G < 1 || OAVectorReserve(p->pl32BMShowFrameList, G) != 1) return;
    const int32_t z = 0;
    for (int32_t i = 0; i < G; ++i) OAVectorPushBack(p->pl32BMShowFrameList, &z);
    double avg = 0;
    for (TOAGroup* g = OAListFirst<TOAGroup>(p->pt3DFilterGroupsList); g; g = OAListNext(g)) avg += g->l32SegWeight;
    avg /= G;
    std::vector<uint64_t> w;
    uint64_t T = 0;
    for (TOAGroup* g = OAListFirst<TOAGroup>(p->pt3DFilterGroupsList); g; g = OAListNext(g)) {
        // A weight above eight times the average counts as the average, so that one very long
        // group does not claim most of the synopsis. Nineteen groups of 10 and one of 1000 average
        // 59.5; the limit is 476, and the long one counts as 59.
        const double c = g->l32SegWeight <= 8 * avg ? g->l32SegWeight : avg;
        w.push_back(c > 0 ? static_cast<uint64_t>(c) : 0);
        T += w.back();
    }
    if (T == 0) return;
    // H is a hundred average weights. For 300 groups of weight 10, T is 3000 and H is 1000, so the
    // first run closes at its 101st group with a sum of 1010. With A at 600 it gets frames 0 to
    // 202, and the next run 202 to 404.
    const uint64_t H = static_cast<uint64_t>(static_cast<double>(T) * 100.0 / G);
    uint64_t u = 0, sum = 0, P = 0;
    for (int32_t i = 0; i < G; ++i) {
        sum += w[i];
        P += w[i];
        if (sum > H) {
            OptimizeGroupSegment(p, static_cast<int32_t>(u), i, static_cast<int32_t>(double(P - sum) * A / double(T)),
                                 static_cast<int32_t>(double(P) * A / double(T)), 100);
            u = i;
            sum = 0;
        }
    }
    // Groups left after the last cut form a final run whose window ends at the total weight
    // reached, that is at frame A.
    if (sum != 0)
        OptimizeGroupSegment(p, static_cast<int32_t>(u), G - 1, static_cast<int32_t>(double(P - sum) * A / double(T)),
                             static_cast<int32_t>(double(P) * A / double(T)), 100);
}

// Sizes the occupancy buffer, gathers the group statistics, derives the floor and ceiling of the
// play length from them, and then places the groups over twice the floor. The order matters: the
// placement needs the group starts, lengths and background ids that the statistics step writes.
int32_t BuildmapProcess(TOAPass* p) {
    TOAFilterData* d = p->ptData;
    const TOACurSegInfo& seg = d->tCurSegInfo;
    const int64_t s64Need = int64_t{seg.l32BgWidth} * seg.l32BgHeight * 4;
    if (seg.l32BgWidth < 1 || seg.l32BgHeight < 1 || s64Need > INT32_MAX) {
        AVPrintf(1, OA_LOG_MODULE, __LINE__, "BuildmapProcess", "Segment[%d] CheckFilterBuffSize Fail[0x%x]\n",
                 p->l32SegIdx, OA_E_OCC_BUFFER);
        return OA_E_OCC_BUFFER;
    }
    if (p->l32OccCap < s64Need) {
        // The buffer taken at open belongs to the session; only a grown one is freed here.
        if (p->l32OccOwned) delete[] p->pu8OccBuf;
        p->l32OccOwned = 1;
        p->pu8OccBuf = new (std::nothrow) uint8_t[s64Need];
        // After a failed allocation the pointer is null and the capacity 0, so the next call tries
        // again, and delete[] on null does nothing.
        p->l32OccCap = p->pu8OccBuf ? static_cast<int32_t>(s64Need) : 0;
        if (!p->pu8OccBuf) {
            AVPrintf(1, OA_LOG_MODULE, __LINE__, "BuildmapProcess", "Segment[%d] CheckFilterBuffSize Fail[0x%x]\n",
                     p->l32SegIdx, OA_E_OCC_BUFFER);
            return OA_E_OCC_BUFFER;
        }
    }
    int64_t S = 0;
    uint64_t U = 0;
    int32_t M = 0;
    StatFilterGroups(p, &S, &U, &M);
    const auto* map = reinterpret_cast<const int32_t*>(p->pu8OccBuf);
    // Counts the pixels covered by more than ten instances; starting at 1 keeps the division of U
    // by B defined when there are none.
    uint64_t B = 1;
    for (int64_t i = 0; i < int64_t{seg.l32BgWidth} * seg.l32BgHeight; ++i)
        if (map[i] > 10) ++B;
    const int64_t G = std::max(1, p->l32FilterGroupCnt);
    // Five quarters of the mean group length: S = 1000 over 4 groups gives 250, then 312.
    const int64_t a = ((S / G) * 5) >> 2;
    const int64_t b = static_cast<int64_t>(std::min<uint64_t>(U / B, INT64_MAX));
    const int64_t e = std::max(a, b);
    // The synopsis needs no more frames than the source has, nor more than the groups take when
    // played one after another.
    const int64_t g = std::min<int64_t>(seg.l32TotalFrames, S);
    const int64_t l = std::min(g >> 2, e);
    // The floor exceeds the longest group by a frame. With S = 1000, four groups, M = 400, b = 200
    // and 5000 source frames, e is 312, g 1000 and l 250; the floor becomes 401 and the ceiling
    // 1000.
    int64_t floor = std::max<int64_t>(int64_t{M} + 1, l);
    const int64_t ceiling = std::min(std::max(2 * floor, 4 * l), g);
    // A single group of 400 frames reaches this: its floor of 401 passes the ceiling of 400 and is
    // lowered to 400.
    if (floor > ceiling) floor = std::min<int64_t>(int64_t{M} + 1, ceiling);
    // The synopsis shows twice the floor in frames: a floor past half the frame range that
    // a file's frame count allows is as unusable as none.
    if (2 * floor > INT32_MAX) floor = 0;
    p->l32PlayFloorNum = static_cast<int32_t>(floor);
    p->l32PlayCeilNum = static_cast<int32_t>(ceiling);
    // Without any group frames S is 0, the ceiling is 0 and so is the floor, and the segment is
    // refused here.
    if (floor < 1) {
        AVPrintf(1, OA_LOG_MODULE, __LINE__, "BuildmapProcess", "l32PlayFloorNum[%d] illegal!\n", p->l32PlayFloorNum);
        p->l32PlayFloorNum = p->l32PlayCeilNum = 0;
        AVPrintf(1, OA_LOG_MODULE, __LINE__, "BuildmapProcess", "Segment[%d] BuildmapProcess fail[0x%x]\n",
                 p->l32SegIdx, OA_E_BUILDMAP);
        return OA_E_BUILDMAP;
    }
    const int32_t A = 2 * p->l32PlayFloorNum;
    if (p->l32FilterGroupCnt >= OA_MANY_GROUPS) {
        OptimizeManyGroups(p, A);
        return 0;
    }
    p->l32ShowFrameNum = A;
    OASampleBgIds(d->ptFilterBgInfoVector, d->pu32FilterBgActHistVector, seg.l32FramesPerBin, A, p->pl32BMBgIdsList);
    p->pl32BMShowFrameList->l32ActualNum = 0;
    if (OAVectorReserve(p->pl32BMShowFrameList, std::max(1, p->l32FilterGroupCnt)) != 1) return 0;
    const int32_t z = 0;
    for (int32_t i = 0; i < p->l32FilterGroupCnt; ++i) OAVectorPushBack(p->pl32BMShowFrameList, &z);
    // All groups share one window here and get 500 rounds, against 100 per run in
    // OptimizeManyGroups.
    OptimizeGroupSegment(p, 0, p->l32FilterGroupCnt - 1, 0, A - 1, 500);
    return 0;
}

}  // namespace condenser
