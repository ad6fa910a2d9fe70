// Keep test and motion summary of ended tracklets. Boxes are in working pixels; an edge's
// move is its position in the last sighting minus that in the first.
#include "synopsis/motionscan/vs_tracklet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The values also serve as indexes into val in VSTrackletMotion, so they must stay 0 to 3.
enum EEdge { kLeft, kRight, kTop, kBottom };

// The right and bottom positions lie one past the last pixel of the box.
l32 EdgePos(const TTrackInst& i, EEdge e) {
    switch (e) {
        case kLeft: return i.l32X;
        case kRight: return i.l32X + i.l32W;
        case kTop: return i.l32Y;
        default: return i.l32Y + i.l32H;
    }
}

// An edge moving the way of m (m != 0) must do so in at least half of the steps or four
// times as often as the other way; a still edge (m == 0) may wander by one pixel a step.
bool StepTest(const std::vector<TTrackInst>& v, EEdge e, l32 m) {
    const l32 n = l32(v.size());
    l32 c = 0, k = 0;
    for (l32 i = 1; i < n; ++i) {
        const l32 d = EdgePos(v[size_t(i)], e) - EdgePos(v[size_t(i - 1)], e);
        if (m == 0) {
            if (d < -1 || d > 1) return false;
        } else if ((d > 0 && m > 0) || (d < 0 && m < 0)) {
            ++c;
        } else if (d != 0) {
            ++k;
        }
    }
    // The first test uses the number of sightings, one more than the steps: with 5 sightings, 3
    // steps the right way pass outright. With only 2, the second test lets them pass if no step
    // went the other way.
    return m == 0 || 2 * c >= n || c > 4 * k;
}

struct TPt {
    l32 x, y;
};

TPt Centre(const TTrackInst& i) { return TPt{i.l32X + i.l32W / 2, i.l32Y + i.l32H / 2}; }

}  // namespace

// A carried tracklet or one with successors is kept however short it is. For the others the time
// between first and last sighting decides: 200 is kept, 199 is not, and an empty list is dropped.
bool VSKeepTracklet(const std::vector<TTrackInst>& v, bool bCarried, l32 l32Successors) {
    if (bCarried || l32Successors != 0) return true;
    return !v.empty() && v.back().s64Time - v.front().s64Time >= 200;
}

// Smooths the box centres, draws the line from first to last and looks for a path that lies mostly
// on one side of it and leaves it at a clear angle.
bool VSCheckTrackBend(const std::vector<TTrackInst>& v) {
    const l32 n = l32(v.size());
    if (n < 2) return false;
    std::vector<TPt> s(static_cast<size_t>(n));
    for (l32 i = 0; i < n; ++i) {
        l32 sx = 0, sy = 0;
        for (l32 k = i - 2; k <= i + 2; ++k) {
            // Clamping repeats the end sightings, so that each mean has five terms: the first uses
            // centre 0 three times, then centres 1 and 2.
            const TPt c = Centre(v[size_t(std::clamp(k, 0, n - 1))]);
            sx += c.x, sy += c.y;
        }
        s[size_t(i)] = TPt{sx / 5, sy / 5};
    }
    const TPt s0 = s.front(), s1 = s.back();
    // These are the coefficients of the line through s0 and s1. The sign of d below tells the side
    // of a point, and its size grows with the distance, so F ends up as the farthest point.
    const double A = s1.y - s0.y, B = s0.x - s1.x, C = double(s0.y) * s1.x - double(s0.x) * s1.y;
    l32 pos = 0, neg = 0;
    double best = -1;
    TPt F = s0;
    for (l32 i = 1; i < n; ++i) {
        const double d = A * s[size_t(i)].x + B * s[size_t(i)].y + C;
        if (d > 0) ++pos;
        if (d < 0) ++neg;
        if (std::fabs(d) > best) best = std::fabs(d), F = s[size_t(i)];
    }
    // One side needs more than four times the points of the other: 9 against 2 goes on, 8 against
    // 2 does not. A perfectly straight path has 0 on both sides and stops here too.
    if (4 * std::min(pos, neg) >= std::max(pos, neg)) return false;
    const double ux = s1.x - s0.x, uy = s1.y - s0.y;
    const double vx = F.x - s0.x, vy = F.y - s0.y, wx = F.x - s1.x, wy = F.y - s1.y;
    const double lu = std::sqrt(A * A + B * B), v2 = vx * vx + vy * vy, w2 = wx * wx + wy * wy;
    // lu is a length but v2 and w2 are squares, so the ends must be 25 pixels apart and F 5 pixels
    // from each. This also keeps the divisors below away from zero.
    if (lu < 25 || v2 < 25 || w2 < 25) return false;
    // The cosine of the angle between the line and the longer leg to F. A value of 0.965 is about
    // 15 degrees, and any wider angle counts as a bend.
    const double q =
        v2 >= w2 ? (ux * vx + uy * vy) / (lu * std::sqrt(v2)) : (-ux * wx - uy * wy) / (lu * std::sqrt(w2));
    return q <= 0.965;
}

// Decides from the moves of the four box edges whether the tracklet really travelled, and fills
// the average velocity only then. The velocities at start and end depend on the number of
// sightings alone.
TVSTrackMotion VSTrackletMotion(const std::vector<TTrackInst>& v) {
    TVSTrackMotion m;
    if (v.empty()) return m;
    const TTrackInst &f = v.front(), &l = v.back();
    const l32 n = l32(v.size());
    m.l32FirstArea = f.l32Area, m.l32LastArea = l.l32Area;
    const l32 dL = EdgePos(l, kLeft) - EdgePos(f, kLeft), dR = EdgePos(l, kRight) - EdgePos(f, kRight);
    const l32 dT = EdgePos(l, kTop) - EdgePos(f, kTop), dB = EdgePos(l, kBottom) - EdgePos(f, kBottom);
    const l32 hmax = std::max(std::abs(dL), std::abs(dR)), hmin = std::min(std::abs(dL), std::abs(dR));
    const l32 vmax = std::max(std::abs(dT), std::abs(dB)), vmin = std::min(std::abs(dT), std::abs(dB));
    const bool bLeftDom = std::abs(dL) >= std::abs(dR), bTopDom = std::abs(dT) >= std::abs(dB);
    // On each axis the edge that moved farther leads; on a tie it is the left or the top one.
    const EEdge eH = bLeftDom ? kLeft : kRight, eHo = bLeftDom ? kRight : kLeft;
    const EEdge eV = bTopDom ? kTop : kBottom, eVo = bTopDom ? kBottom : kTop;
    const l32 mH = bLeftDom ? dL : dR, mV = bTopDom ? dT : dB;
    // The other edge of an axis is tested in the dominant edge's direction when it moved.
    l32 val[4];
    val[eH] = mH, val[eHo] = (bLeftDom ? dR : dL) != 0 ? mH : 0;
    val[eV] = mV, val[eVo] = (bTopDom ? dB : dT) != 0 ? mV : 0;
    auto step = [&](EEdge e) { return StepTest(v, e, val[e]); };
    const s64 span = l.s64Time - f.s64Time;

    bool bMove = false;
    bool bTested = false, bPass1 = false, bPass2 = false;
    if (s64(dL) * dR < 0 && s64(dT) * dB < 0) {
        bMove = false;  // the box only grew or shrank
    } else if (hmax > 0 && hmax > 2 * vmax) {
        if (s64(dL) * dR >= 0) bTested = true, bPass1 = step(kLeft), bPass2 = step(kRight);
    } else if (vmax > 0 && vmax > 2 * hmax) {
        if (s64(dT) * dB >= 0) bTested = true, bPass1 = step(kTop), bPass2 = step(kBottom);
    } else if (n > 4) {
        bool bOk;
        if (hmax > vmax) {
            bOk = s64(dT) * dB >= 0 && (val[kLeft] != 0 || step(kLeft)) && (val[kRight] != 0 || step(kRight));
        } else {
            bOk = s64(dL) * dR >= 0 && (val[kTop] != 0 || step(kTop)) && (val[kBottom] != 0 || step(kBottom));
        }
        if (bOk) bTested = true, bPass1 = step(eH), bPass2 = step(eV);
    } else {
        // With four sightings or fewer, three of the four edges must pass, and the stronger axis
        // must have moved as a whole: its edges in one direction, the larger move at most twice
        // the smaller.
        const l32 passes = step(kLeft) + step(kRight) + step(kTop) + step(kBottom);
        if (passes >= 3) {
            if (vmax <= 2 * vmin && vmax > hmax && s64(dT) * dB >= 0)
                bMove = true;
            else
                bMove = !(hmax > 2 * hmin || hmax <= vmax || s64(dL) * dR < 0);
        }
    }
    if (bTested) {
        if (bPass1 && bPass2) {
            // A failed step test gets a second chance only when neither axis dominates and the
            // span is at least 2000.
            bMove = true;
        } else if (hmax > 2 * vmax || vmax > 2 * hmax || span < 2000) {
            bMove = false;
        } else {
            const l32 sw = f.l32W + l.l32W, sh = f.l32H + l.l32H;
            // Each vote says that an edge moved farther than the mean box size on its axis: with
            // widths 20 and 30, a move of 26 counts and one of 25 does not. Two votes are enough;
            // with fewer, the path must bend and the stronger axis be steady.
            const l32 votes = (2 * hmax > sw) + (2 * hmin > sw) + (2 * vmax > sh) + (2 * vmin > sh);
            bMove = votes >= 2 ||
                    (VSCheckTrackBend(v) && (hmax > vmax ? step(kLeft) && step(kRight) : step(kTop) && step(kBottom)));
        }
    }
    if (bMove) {
        // The mean move of the two opposite edges over the number of sightings: 40 for both edges
        // in 10 sightings gives 4.
        m.tAvg.fX = float((dL + dR) * 0.5 / n);
        m.tAvg.fY = float((dT + dB) * 0.5 / n);
        m.tAvg.fLen = std::sqrt(m.tAvg.fX * m.tAvg.fX + m.tAvg.fY * m.tAvg.fY);
    }
    // The velocities below need four sightings; with fewer, the start flag is not set.
    if (n < 4) return m;
    m.l32StartFlag = 1;
    // Both differences span two steps, so a quarter of their sum is the move per step: centres at
    // 0, 4, 8 and 12 give (8 + 8) / 4 = 4.
    auto vel = [&](l32 a, l32 b, l32 c, l32 d) {  // ((c(b) - c(a)) + (c(d) - c(c))) / 4
        const TPt pa = Centre(v[size_t(a)]), pb = Centre(v[size_t(b)]), pc = Centre(v[size_t(c)]),
                  pd = Centre(v[size_t(d)]);
        TVSVelocity r;
        r.fX = float(((pb.x - pa.x) + (pd.x - pc.x)) * 0.25);
        r.fY = float(((pb.y - pa.y) + (pd.y - pc.y)) * 0.25);
        r.fLen = std::sqrt(r.fX * r.fX + r.fY * r.fY);
        return r;
    };
    m.tStart = vel(0, 2, 1, 3);
    m.tEnd = vel(n - 4, n - 2, n - 3, n - 1);
    return m;
}

// Gives all tracklets of the groups that the listed ones belong to the group of the earliest among
// them. The caller's ID list is sorted and changed on the way.
l32 VSMergeObjGroups(std::vector<TTracklet>& vT, std::vector<l32>& vIDs) {
    if (vIDs.size() < 2) return 0;
    std::sort(vIDs.begin(), vIDs.end());
    for (size_t i = 1; i < vIDs.size(); ++i)
        if (vIDs[i] == vIDs[i - 1]) vIDs[i - 1] = -1;
    std::vector<size_t> collected;
    const TTracklet* first = nullptr;
    for (l32 id : vIDs) {
        if (id < 0 || size_t(id) >= vT.size()) continue;
        const l32 g = vT[size_t(id)].l32Group;
        for (size_t j = 0; j < vT.size(); ++j) {
            if (vT[j].l32Group != g) continue;
            // Members are only collected here and changed afterwards, so that the group numbers
            // stay fixed while they are being compared.
            collected.push_back(j);
            if (!first || vT[j].l32StartFrame < first->l32StartFrame) first = &vT[j];
        }
    }
    if (!first) return 0;
    const l32 g = first->l32Group;
    for (size_t j : collected) vT[j].l32Group = g;
    return 0;
}

bool VSRectClearOfBorder(l32 x, l32 y, l32 w, l32 h, l32 W, l32 H) {
    // A box touching the 4-pixel margin is not clear: with W = 352, x must be at least 5 and x + w
    // at most 347.
    return !(x <= 4 || x + w >= W - 4 || y <= 4 || y + h >= H - 4);
}
