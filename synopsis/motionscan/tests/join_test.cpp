// Continuity of ended tracklets: which earlier tracklet a new one continues after a gap.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/tests/track_fixture.h"
#include "synopsis/motionscan/vs_join.h"
#include "synopsis/motionscan/vs_tracklet.h"

using motionscan_test::Track;

namespace {

// n sightings from frame `start` on the path x = 10 + dx * frame, y = 50 (20 x 16 boxes),
// with a two-class colour histogram.
TTracklet Make(int id, int start, int n, int dx = 2, l32 l32Class = 1) {
    TTracklet t{};
    t.l32TrackletID = id;
    t.l32ObjID = 100 + id;
    t.l32Group = 1 + id;
    t.l32StartFrame = start;
    t.l32Inside = 1;
    t.vInsts = Track(n, 10 + dx * start, 50, dx, 0, 20, 16);
    for (int k = 0; k < n; ++k) {
        t.vInsts[size_t(k)].l32FrameNo = start + k;
        t.vInsts[size_t(k)].s64Time = 40 * s64(start + k);
    }
    t.tMotion = VSTrackletMotion(t.vInsts);
    t.al32ColorHist[l32Class] = 40;
    t.al32ColorHist[10] = 8;
    return t;
}

}  // namespace

TEST(MotionScanJoin, ATrackletContinuesTheNearestEarlierMatchAndTakesItsObjectAndGroup) {
    std::vector<TTracklet> v;
    v.reserve(5);
    for (auto&& t : {Make(0, 0, 12), Make(1, 0, 12), Make(2, 50, 12)}) v.push_back(t);
    TTracklet& T = v[2];
    T.l32TrackletID = 3;
    v.push_back(Make(3, 60, 0));  // an empty record in T's group keeps its group
    v[3].l32Group = T.l32Group;
    v[3].l32TrackletID = 4;
    TTracklet other = Make(4, 0, 5);  // a sighted tracklet of T's group moves along
    other.l32Group = T.l32Group;
    other.l32TrackletID = 2;
    v.push_back(other);
    std::vector<TTracklet*> all = {&v[0], &v[1], &v[4], &v[2], &v[3]};
    T.l32StartFrame = 11 + 39;  // first sighting 39 frames after the last one of v[1]
    ASSERT_TRUE(VSContinueTracklet(T, all));
    EXPECT_EQ(T.l32ObjID, v[1].l32ObjID) << "the nearest earlier one";
    EXPECT_EQ(T.l32Group, v[1].l32Group);
    EXPECT_EQ(v[4].l32Group, v[1].l32Group);
    EXPECT_EQ(v[3].l32Group, 2 + 1) << "no sightings: keeps T's old group";
    EXPECT_EQ(v[1].l32Successors, 1);
    EXPECT_EQ(T.l32Continued, 1);
    EXPECT_EQ(v[0].l32Successors, 0);
    EXPECT_FALSE(VSContinueTracklet(T, all)) << "continues once";
}

TEST(MotionScanJoin, ContinuityNeedsAShortGapTheSameWayTheSameColoursAndAnOpenPredecessor) {
    struct TCase {
        const char* what;
        int gap, tdx, tClass, n;
        bool reported, succeeded, inside, joined;
    } cases[] = {
        {"39 frames", 39, 2, 1, 12, false, false, true, true},
        {"40 frames", 40, 2, 1, 12, false, false, true, false},
        {"no gap", 0, 2, 1, 12, false, false, true, false},
        {"moving back", 5, -2, 1, 12, false, false, true, false},
        {"other colours", 5, 2, 2, 12, false, false, true, false},
        {"both short", 5, 2, 1, 10, false, false, true, false},
        {"predecessor reported", 5, 2, 1, 12, true, false, true, false},
        {"predecessor continued", 5, 2, 1, 12, false, true, true, false},
        {"appeared at the border", 5, 2, 1, 12, false, false, false, false},
    };
    for (const auto& c : cases) {
        TTracklet P = Make(0, 0, c.n);
        const int start = c.n - 1 + c.gap;
        TTracklet T = Make(1, start, c.n, c.tdx, c.tClass);
        if (c.tdx < 0) {  // placed on P's path, heading back
            for (auto& i : T.vInsts) i.l32X = 10 + 2 * start - 2 * (i.l32FrameNo - start);
            T.tMotion = VSTrackletMotion(T.vInsts);
        }
        P.bReported = c.reported;
        P.l32Successors = c.succeeded ? 1 : 0;
        T.l32Inside = c.inside ? 1 : 0;
        EXPECT_EQ(VSContinueTracklet(T, {&P, &T}), c.joined) << c.what;
        EXPECT_EQ(T.l32ObjID == P.l32ObjID, c.joined) << c.what;
    }
}

TEST(MotionScanJoin, ObjectMotionIsDecidedByTheObjectsLastTrackletWithAVelocity) {
    TTracklet P = Make(0, 0, 12);         // moving right
    TTracklet still = Make(1, 12, 6, 0);  // the object's last tracklet, still
    still.l32ObjID = P.l32ObjID;
    TTracklet right = Make(2, 30, 12);
    TTracklet left = Make(3, 30, 12, -2);
    EXPECT_TRUE(VSCheckObjMotion(right, P, {&P, &still, &right}));
    EXPECT_FALSE(VSCheckObjMotion(left, P, {&P, &still, &left}));
    // Without a velocity of its own, a tracklet starting right after the object's last one is accepted.
    TTracklet quiet = Make(4, 17, 6, 0);
    EXPECT_TRUE(VSCheckObjMotion(quiet, P, {&P, &still, &quiet}));
    // Later, its box change since the object's last sighting stands in: backwards here.
    TTracklet back = Make(5, 40, 6, 0);
    for (auto& i : back.vInsts) i.l32X = 5;
    EXPECT_FALSE(VSCheckObjMotion(back, P, {&P, &still, &back}));
}
