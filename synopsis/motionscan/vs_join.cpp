// Continuity of ended tracklets across a short gap.
#include "synopsis/motionscan/vs_join.h"

#include <algorithm>
#include <cmath>

#include "synopsis/motionscan/vs_color.h"

namespace {

// Decides whether an ended tracklet takes over the object of an earlier one. VSContinueTracklet
// walks the candidates from the back of the list, and Continues puts each through the cheap gap
// and length tests, then direction, overlap and colour, with VSCheckObjMotion last. The first
// candidate to pass is joined by rewriting ids, groups, counts and motion in the tracklets
// themselves, so one call's result shapes the next. The motion summaries must be filled
// beforehand.
const l32 kMaxGapFrames = 40;  // T must start within this many frames of P's last frame

bool HasVelocity(const TVSVelocity& v, float eps) { return std::fabs(v.fX) >= eps || std::fabs(v.fY) >= eps; }

l32 LastFrame(const TTracklet& t) { return t.vInsts.back().l32FrameNo; }

// First tracklet (walking the object's tracklets from the last) that has a velocity decides.
bool WalkObject(const TVSVelocity& v, const TTracklet& T, l32 l32ObjID, const std::vector<TTracklet*>& vAll) {
    for (auto it = vAll.rbegin(); it != vAll.rend(); ++it) {
        const TTracklet* o = *it;
        if (o == &T || o->l32ObjID != l32ObjID || o->vInsts.empty()) continue;
        // A right angle scores 0.5 and still agrees. Once a tracklet with a velocity is found,
        // older ones are not asked, even if it disagrees.
        if (HasVelocity(o->tMotion.tAvg, 0.001f)) return VSDirectionScore(v, o->tMotion.tAvg) >= 0.5;
    }
    return true;
}

double BoxIntersection(double ax, double ay, double aw, double ah, double bx, double by, double bw, double bh) {
    const double ix = std::min(ax + aw, bx + bw) - std::max(ax, bx);
    const double iy = std::min(ay + ah, by + bh) - std::max(ay, by);
    return ix > 0 && iy > 0 ? ix * iy : 0.0;
}

// Largest overlap of P's last box and T's first box while both move on by their average
// velocities over the gap, T's box starting the gap's length of its own motion back.
double GapOverlap(const TTracklet& T, const TTracklet& P, l32 g) {
    const TTrackInst& p = P.vInsts.back();
    const TTrackInst& t = T.vInsts.front();
    const TVSVelocity &vp = P.tMotion.tAvg, &vt = T.tMotion.tAvg;
    // With g = 10, a speed of 3 and T's first box at x = 130, T's box starts at 100 and reaches
    // 130 in the last of the 11 positions tried.
    double px = p.l32X, py = p.l32Y, tx = t.l32X - g * double(vt.fX), ty = t.l32Y - g * double(vt.fY);
    double best = 0;
    for (l32 s = 0; s <= g; ++s) {
        best = std::max(best, BoxIntersection(px, py, p.l32W, p.l32H, tx, ty, t.l32W, t.l32H));
        px += vp.fX, py += vp.fY, tx += vt.fX, ty += vt.fY;
    }
    // These are pixel areas, not box areas, so the ratio can exceed 1: an overlap of 600 against
    // areas 400 and 900 gives 1.5.
    const double denom = std::min(P.tMotion.l32LastArea, T.tMotion.l32FirstArea);
    return denom > 0 ? best / denom : 0.0;
}

// The stored lengths must not be zero; a still tracklet carries the vector (0, 0) with length 1,
// which gives a cosine of 0.
double Cos(double ax, double ay, double al, double bx, double by, double bl) { return (ax * bx + ay * by) / (al * bl); }

bool Continues(const TTracklet& T, const TTracklet& P, const std::vector<TTracklet*>& vAll) {
    // Requiring zero successors gives P at most one continuation and also shuts out tracklets
    // ended by a part switch, which hold 2.
    if (P.l32Successors != 0 || P.vInsts.empty() || P.bReported) return false;
    const l32 g = T.l32StartFrame - LastFrame(P);
    if (g <= 0 || g >= kMaxGapFrames) return false;
    // One of the two needs at least 11 sightings, as two short tracklets give too little evidence.
    if (!T.bCarried && T.l32Continued == 0 && T.vInsts.size() < 11 && P.vInsts.size() < 11) return false;
    const TVSVelocity &vp = P.tMotion.tAvg, &vt = T.tMotion.tAvg;
    if (HasVelocity(vp, 0.001f)) {
        const TTrackInst& a = P.vInsts.back();
        const TTrackInst& b = T.vInsts.front();
        const double dx = (b.l32X + b.l32W / 2) - (a.l32X + a.l32W / 2);
        const double dy = (b.l32Y + b.l32H / 2) - (a.l32Y + a.l32H / 2);
        double dl = std::sqrt(dx * dx + dy * dy);
        if (dl < 0.1) dl = 1.0;
        const double cd = Cos(dx, dy, dl, vp.fX, vp.fY, vp.fLen);
        const double cv = Cos(vt.fX, vt.fY, vt.fLen, vp.fX, vp.fY, vp.fLen);
        // A jump within 60 degrees of P's velocity passes alone; between 60 and about 80 degrees
        // the two velocities must also lie within 45 degrees. So cd = 0.3 passes with cv = 0.8 but
        // not with cv = 0.6.
        if (cd < 0.5 && (cv < 0.707 || cd < 0.174)) return false;
    }
    if (GapOverlap(T, P, g) <= 0.5) return false;
    // The limit sits just under 0.5 so that a tracklet without velocity, which scores exactly 0.5,
    // gets through.
    if (VSDirectionScore(vt, vp) <= 0.49) return false;
    if (VSHistSimilarity(T.al32ColorHist, P.al32ColorHist) <= 0.8) return false;
    return VSCheckObjMotion(T, P, vAll);
}

}  // namespace

double VSDirectionScore(const TVSVelocity& a, const TVSVelocity& b) {
    return (Cos(a.fX, a.fY, a.fLen, b.fX, b.fY, b.fLen) + 1.0) * 0.5;
}

bool VSCheckObjMotion(const TTracklet& T, const TTracklet& P, const std::vector<TTracklet*>& vAll) {
    if (HasVelocity(T.tMotion.tAvg, 0.001f)) return WalkObject(T.tMotion.tAvg, T, P.l32ObjID, vAll);
    const TTracklet* L = nullptr;
    for (const TTracklet* o : vAll)
        if (o != &T && o->l32ObjID == P.l32ObjID && !o->vInsts.empty()) L = o;
    // With L starting at frame 100 and holding 20 sightings, a T that starts at frame 120 or
    // earlier is accepted here without a motion test.
    if (!L || T.l32StartFrame <= L->l32StartFrame + l32(L->vInsts.size())) return true;
    // A velocity from the box change between the object's last sighting and T's last one.
    const TTrackInst& a = L->vInsts.back();
    const TTrackInst& b = T.vInsts.back();
    const l32 dl = b.l32X - a.l32X, dr = (b.l32X + b.l32W) - (a.l32X + a.l32W);
    const l32 dt = b.l32Y - a.l32Y, db = (b.l32Y + b.l32H) - (a.l32Y + a.l32H);
    const auto same = [](l32 m, l32 n) { return (m > 0 && n > 0) || (m < 0 && n < 0); };
    TVSVelocity v;
    v.fX = v.fY = 0;
    // Edges moving the same way mean motion, opposite ways a change of size: dl = 4 and dr = 6
    // give 10. The sum is twice the centre's shift, which does no harm because the score uses only
    // the direction.
    if (same(dl, dr) || same(dt, db)) v.fX = float(dl + dr), v.fY = float(dt + db);
    v.fLen = std::sqrt(v.fX * v.fX + v.fY * v.fY);
    if (v.fLen < 0.5f) v.fLen = 1.0f;
    return WalkObject(v, T, P.l32ObjID, vAll);
}

bool VSContinueTracklet(TTracklet& T, const std::vector<TTracklet*>& vAll) {
    if (T.bCarried || T.l32Continued >= 1 || T.vInsts.empty() || !T.l32Inside) return false;
    TTracklet* P = nullptr;
    // The id test keeps T from matching itself or a later tracklet.
    for (auto it = vAll.rbegin(); it != vAll.rend() && !P; ++it)
        if ((*it)->l32TrackletID < T.l32TrackletID && Continues(T, **it, vAll)) P = *it;
    if (!P) return false;
    TVSTrackMotion& mt = T.tMotion;
    TVSTrackMotion& mp = P->tMotion;
    // The flag is not copied, so a borrowed summary still counts as unmeasured in later joins.
    if (mt.l32StartFlag == 0) {
        mt.tStart = mp.tStart, mt.tEnd = mp.tEnd, mt.tAvg = mp.tAvg;
    } else if (mp.l32StartFlag == 0) {
        mp.tStart = mt.tStart, mp.tEnd = mt.tEnd, mp.tAvg = mt.tAvg;
    }
    ++P->l32Successors;
    ++T.l32Continued;
    T.l32ObjID = P->l32ObjID;
    if (T.l32Group != P->l32Group) {
        // The old number is saved first because T may itself be in vAll and change during the
        // loop.
        const l32 old = T.l32Group;
        for (TTracklet* o : vAll)
            if (!o->vInsts.empty() && o->l32Group == old) o->l32Group = P->l32Group;
        T.l32Group = P->l32Group;
    }
    return true;
}
