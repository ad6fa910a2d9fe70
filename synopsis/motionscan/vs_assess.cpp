// Object assessment: static and suspect objects, the extent test, the steady-mover test and
// the straightness of the longest tracklet.
#include "synopsis/motionscan/vs_assess.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The smallest move of a corner or of the centre between two boxes.
l32 FiveWayDisplacement(const TTrackInst& p, const TTrackInst& q) {
    // Distances are |x| + |y| for the four corners and the centre. Taking the smallest keeps a
    // change of size from counting as motion: a box growing from 20 x 20 to 20 x 40 with its top
    // left corner fixed scores 0.
    const l32 dx = p.l32X - q.l32X, dy = p.l32Y - q.l32Y, dw = p.l32W - q.l32W, dh = p.l32H - q.l32H;
    return std::min({std::abs(dy) + std::abs(dx + dw), std::abs(dy) + std::abs(dx), std::abs(dx) + std::abs(dy + dh),
                     std::abs(dx + dw) + std::abs(dy + dh), std::abs(dx + dw / 2) + std::abs(dy + dh / 2)});
}

bool HasVelocity(const TTracklet& t) {
    return std::fabs(t.tMotion.tAvg.fX) > 0.001f || std::fabs(t.tMotion.tAvg.fY) > 0.001f;
}

l32 Edge(const TTrackInst& i, l32 e) {
    return e == 0 ? i.l32X : e == 1 ? i.l32X + i.l32W : e == 2 ? i.l32Y : i.l32Y + i.l32H;
}

struct TRect {
    l32 l, t, r, b;
    s64 Area() const { return s64(r - l) * (b - t); }
};

}  // namespace

// Fits centre x and centre y as separate straight lines over the sighting index, returns 0 when
// the fit is poor or too steep, and otherwise takes the absolute correlation of x with y. Fewer
// than three sightings return 0, since two points always lie on a line.
float VSCalcTrackletCorrelation(const TTracklet& t, l32 W) {
    const std::vector<TTrackInst>& v = t.vInsts;
    const l32 n = l32(v.size());
    if (n < 3) return 0.0f;
    std::vector<float> cx(static_cast<size_t>(n)), cy(static_cast<size_t>(n));
    float fSx = 0, fSy = 0, fSxi = 0, fSyi = 0, fArea = 0;
    for (l32 i = 0; i < n; ++i) {
        const TTrackInst& k = v[size_t(i)];
        cx[size_t(i)] = float(k.l32X) + 0.5f * float(k.l32W);
        cy[size_t(i)] = float(k.l32Y) + 0.5f * float(k.l32H);
        fSx += cx[size_t(i)], fSy += cy[size_t(i)];
        fSxi += float(i) * cx[size_t(i)], fSyi += float(i) * cy[size_t(i)];
        fArea += float(k.l32Area);
    }
    fArea /= float(n);
    const float fn = float(n), n3 = fn * fn * fn - fn, n2 = fn * fn + fn;
    // Closed-form least squares for indices 0 to n - 1. Centres 0, 2, 4 give fSx = 6 and fSxi =
    // 10, hence ax = 6 * (20 - 12) / 24 = 2 and bx = 0.
    const float ax = 6 * (2 * fSxi - (fn - 1) * fSx) / n3, bx = -2 * (3 * fSxi - (2 * fn - 1) * fSx) / n2;
    const float ay = 6 * (2 * fSyi - (fn - 1) * fSy) / n3, by = -2 * (3 * fSyi - (2 * fn - 1) * fSy) / n2;
    double sum = 0;
    for (l32 i = 0; i < n; ++i) {
        const double ex = ax * float(i) + bx - cx[size_t(i)], ey = ay * float(i) + by - cy[size_t(i)];
        sum += ex * ex + ey * ey;
    }
    const float rms = float(std::sqrt(sum / n));
    if (rms > 0.02f * float(W) || std::fabs(ax) > 0.1f * float(W) || std::fabs(ay) > 0.1f * float(W)) return 0.0f;
    const float mx = fSx / fn, my = fSy / fn;
    float sxx = 0, syy = 0, sxy = 0;
    for (l32 i = 0; i < n; ++i) {
        const float dx = cx[size_t(i)] - mx, dy = cy[size_t(i)] - my;
        sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
    }
    float r;
    // Without spread on one axis the correlation is undefined, as for purely horizontal motion;
    // 0.2 puts such tracks in the range that the rule below can lift to 0.9.
    if (sxx * syy <= 1) {
        r = 0.2f;
    } else {
        const float p = sxx * syy;
        float y = 1.0f / std::sqrt(p);
        y = y * (1.5f - 0.5f * p * y * y);  // one Newton step on the reciprocal square root
        r = std::fabs(sxy * y);
    }
    if (r > 0.1f && r < 0.8f) {
        // sxx < fn means a variance below one square pixel. For a mean area of 400 the track must
        // then run more than 40 pixels along the other axis.
        const float lim = 2 * std::sqrt(fArea);
        if (sxx < fn && fn <= syy && std::fabs(cy.back() - cy.front()) > lim) r = 0.9f;
        if (syy < fn && fn <= sxx && std::fabs(cx.back() - cx.front()) > lim) r = 0.9f;
    }
    return r;
}

// Picks the box edge that moved furthest between the first and last sighting and counts its steps
// with and against that net move. The list and its first and last tracklets must not be empty.
l32 VSIsSteadyMover(const std::vector<const TTracklet*>& vT, l32 W, l32 H) {
    const TTrackInst &F = vT.front()->vInsts.front(), &G = vT.back()->vInsts.back();
    l32 d[4];
    for (l32 e = 0; e < 4; ++e) d[e] = Edge(G, e) - Edge(F, e);
    l32 e = 0, m = std::abs(d[0]) >= 1 ? std::abs(d[0]) : 0;
    for (l32 j = 1; j < 4; ++j)
        if (std::abs(d[j]) > m) e = j, m = std::abs(d[j]);
    std::vector<const TTrackInst*> seq;
    for (const TTracklet* t : vT)
        for (const TTrackInst& i : t->vInsts) seq.push_back(&i);
    const l32 N = l32(seq.size());
    // At 352 x 288 the edge must have moved at least 36 pixels. This also keeps d[e] from being
    // zero when its sign is used below.
    if (N < 5 || m * 8 < std::min(W, H)) return 0;
    l32 fwd = 0, bwd = 0;
    for (size_t k = 1; k < seq.size(); ++k) {
        const l32 s = Edge(*seq[k], e) - Edge(*seq[k - 1], e);
        if (s == 0) continue;
        ((s > 0) == (d[e] > 0) ? fwd : bwd)++;
    }
    // Steps of zero count for neither side but stay in N. With N = 10, three tracklets need all 9
    // steps forward; one or two need 6 forward and none backward.
    const bool steady = vT.size() > 2 ? fwd * 100 > N * 80 : fwd * 100 > N * 50 && (N - bwd) * 100 > N * 90;
    if (!steady) return 0;
    if (vT.size() == 1 || N >= 10) return 1;
    TRect C{F.l32X, F.l32Y, F.l32X + F.l32W, F.l32Y + F.l32H};
    s64 sum = 0;
    for (const TTracklet* t : vT) {
        const TTrackInst& f = t->vInsts.front();
        TRect K{f.l32X, f.l32Y, f.l32X + f.l32W, f.l32Y + f.l32H};
        for (const TTrackInst& i : t->vInsts)
            K = TRect{std::min(K.l, i.l32X), std::min(K.t, i.l32Y), std::min(K.r, i.l32X + i.l32W),
                      std::min(K.b, i.l32Y + i.l32H)};
        if (std::min(C.r, K.r) - std::max(C.l, K.l) > 0 && std::min(C.b, K.b) - std::max(C.t, K.t) > 0) {
            C = TRect{std::min(C.l, K.l), std::min(C.t, K.t), std::min(C.r, K.r), std::min(C.b, K.b)};
        } else {
            sum += C.Area();
            C = K;
        }
    }
    return (sum + C.Area()) * 64 < s64(W) * H ? 0 : 1;
}

// Static or sparse objects become suspect and are judged by their longest tracklet; others can be
// accepted at once by size, sighting count, extent or motion, and the rest go to the steady-mover
// test. Neither vT nor its tracklets may be empty, as the averages divide by their counts.
l32 VSAssessObj(const std::vector<const TTracklet*>& vT, s64 s64Start, s64 s64End, l32 W, l32 H, TVSObjStats* st) {
    const s64 S = (W + H) / 2, A = s64(W) * H;
    const TTrackInst& R0 = vT.front()->vInsts.front();
    s64 maxDis = 0, maxArea = 0, totalArea = 0, totalInst = 0, maxCnt = 0;
    const TTracklet* longest = vT.front();
    for (const TTracklet* t : vT) {
        for (const TTrackInst& i : t->vInsts) {
            maxDis = std::max<s64>(maxDis, FiveWayDisplacement(i, R0));
            maxArea = std::max<s64>(maxArea, i.l32Area);
            totalArea += i.l32Area;
        }
        totalInst += s64(t->vInsts.size());
        if (s64(t->vInsts.size()) > maxCnt) maxCnt = s64(t->vInsts.size()), longest = t;
    }
    const s64 nT = s64(vT.size()), avgCnt = totalInst / nT, avgArea = totalArea / totalInst;
    if (st)
        st->l32MaxDis = l32(maxDis), st->l32MaxArea = l32(maxArea), st->l32AvgArea = l32(avgArea),
        st->l32AvgInstCnt = l32(avgCnt);
    // At 352 x 288, S is 320, so a displacement below 40 is static if the largest area is at most
    // 1013 pixels, the mean at most 101, or the object lasted under 4000 time units.
    const bool bStatic = maxDis * 8 < S && (A > maxArea * 100 || A > avgArea * 1000 || s64End - s64Start < 4000);
    bool bSuspect = bStatic, bCandidate = false;
    if (!bStatic) {
        if (totalInst < 3 || ((maxCnt < 5 || totalInst < 5) && maxDis * 4 < S) ||
            (nT > 5 && avgCnt < 4 && maxDis * 4 < S)) {
            bSuspect = true;
        } else if (A > avgArea * 8 && avgCnt < 50) {
            // Starts inverted so that the first sighting sets all four sides, and grows across
            // tracklets rather than restarting for each.
            TRect box{W, H, 0, 0};
            for (const TTracklet* t : vT) {
                s64 maxDisT = 0;
                for (const TTrackInst& i : t->vInsts) {
                    maxDisT = std::max<s64>(maxDisT, FiveWayDisplacement(i, t->vInsts.front()));
                    box = TRect{std::min(box.l, i.l32X), std::min(box.t, i.l32Y), std::max(box.r, i.l32X + i.l32W),
                                std::max(box.b, i.l32Y + i.l32H)};
                }
                if (st) st->vTrackletMaxDis.push_back(l32(maxDisT));
                if (A <= maxArea * 100 &&
                    (s64(box.r - box.l) * 100 > s64(W) * 98 || s64(box.b - box.t) * 100 > s64(H) * 98))
                    return 1;
                if (HasVelocity(*t) && maxDisT * 32 > S) return 1;
            }
            bCandidate = true;
        } else {
            return 1;
        }
    }
    if (bSuspect) {
        if (st) st->l32Tracklet = l32(std::find(vT.begin(), vT.end(), longest) - vT.begin());
        if (maxCnt <= 2 || !HasVelocity(*longest)) return 0;
        const float c = VSCalcTrackletCorrelation(*longest, W);
        if (st) st->fCorrelation = c;
        // A correlation above 0.5 is enough for an object over a thousandth of the picture;
        // otherwise 0.1 and up rejects. Below 0.1, which includes a failed fit, only a single
        // tracklet with enough mean area and more than 10 pixels of displacement goes on.
        if (c > 0.5f && maxArea * 1000 > A)
            bCandidate = true;
        else if (c >= 0.1f)
            return 0;
        else if (nT == 1 && avgArea * 1000 > A && maxDis > 10)
            bCandidate = true;
        else
            return 0;
    }
    // Objects that get here are no longer rejected; the steady-mover test decides between 1 and 2.
    return bCandidate && VSIsSteadyMover(vT, W, H) ? 1 : 2;
}
