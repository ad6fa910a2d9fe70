// Object assessment on hand-made tracklets in a 176 x 144 working picture (S = 160,
// 1 % of the area = 253 pixels).
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/tests/track_fixture.h"
#include "synopsis/motionscan/vs_assess.h"
#include "synopsis/motionscan/vs_tracklet.h"

using motionscan_test::Track;

namespace {

// Checks the state given to a whole object, the steady mover decision and the path correlation on
// invented sightings. Track supplies a run of sightings, Tracklet adds the motion derived from
// them, and Assess hands the list with its time span to VSAssessObj. All checks share one picture
// size, on which the limits in pixels depend.
constexpr l32 W = 176, H = 144;

TTracklet Tracklet(std::vector<TTrackInst> v) {
    TTracklet t{};
    t.vInsts = std::move(v);
    // The motion must come from t.vInsts, as v has already been moved from.
    t.tMotion = VSTrackletMotion(t.vInsts);
    return t;
}

l32 Assess(const std::vector<TTracklet>& v) {
    std::vector<const TTracklet*> p;
    for (const auto& t : v) p.push_back(&t);
    // The span runs from the first sighting of the first tracklet to the last sighting of the last
    // one, so v must be in time order and neither may be empty.
    return VSAssessObj(p, v.front().vInsts.front().s64Time, v.back().vInsts.back().s64Time, W, H);
}

}  // namespace

TEST(MotionScanAssess, Outcomes) {
    const struct {
        const char* name;
        std::vector<TTracklet> v;
        l32 state;
    } cases[] = {
        {"two sightings", {Tracklet(Track(2, 50, 50, 20, 0))}, 0},
        {"a small box that stays", {Tracklet(Track(20, 50, 50, 0, 0))}, 0},
        {"a short straight move on one axis (correlation 0.2)", {Tracklet(Track(4, 50, 50, 3, 0))}, 0},
        {"a short diagonal move: no motion for four sightings", {Tracklet(Track(4, 50, 50, 3, 3))}, 0},
        {"a short straight move down: uncertain, too few sightings to be steady",
         {Tracklet(Track(4, 50, 50, 1, 3))},
         2},
        {"crossing the picture (box wider than 98 %)", {Tracklet(Track(20, 0, 60, 8, 0, 24, 20))}, 1},
        {"moving with its velocity beyond S / 32", {Tracklet(Track(20, 40, 60, 2, 0, 20, 20))}, 1},
        {"a slow short move along one axis is static and rejected", {Tracklet(Track(20, 40, 60, 1, 0, 20, 20))}, 0},
        {"a large object", {Tracklet(Track(60, 0, 0, 1, 0, 80, 60))}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Assess(c.v), c.state) << c.name;
}

TEST(MotionScanAssess, SteadyMoverAndCorrelation) {
    const TTracklet steady = Tracklet(Track(12, 10, 60, 8, 0));
    EXPECT_EQ(VSIsSteadyMover({&steady}, W, H), 1);
    const TTracklet shortT = Tracklet(Track(4, 10, 60, 8, 0));
    EXPECT_EQ(VSIsSteadyMover({&shortT}, W, H), 0) << "fewer than 5 sightings";
    const TTracklet creep = Tracklet(Track(12, 10, 60, 1, 0));
    // 11 steps of 1 pixel travel 11, below 144 / 8 = 18. The short tracklet above travels 24 and
    // fails on its number of sightings alone.
    EXPECT_EQ(VSIsSteadyMover({&creep}, W, H), 0) << "travel below an eighth of the smaller side";
    // Three tracklets of which the middle one moves back: fewer than 80 % forward steps.
    const TTracklet a = Tracklet(Track(4, 10, 60, 8, 0)), b = Tracklet(Track(4, 42, 60, -8, 0)),
                    c = Tracklet(Track(4, 40, 60, 8, 0));
    // Even with both joins between tracklets counted as forward, only 8 of 11 steps are, about 73
    // %.
    EXPECT_EQ(VSIsSteadyMover({&a, &b, &c}, W, H), 0);

    EXPECT_EQ(VSCalcTrackletCorrelation(Tracklet(Track(2, 0, 0, 5, 5)), W), 0.0f);
    EXPECT_FLOAT_EQ(VSCalcTrackletCorrelation(Tracklet(Track(10, 50, 50, 0, 0)), W), 0.2f) << "one centre";
    EXPECT_NEAR(VSCalcTrackletCorrelation(Tracklet(Track(10, 20, 20, 3, 2)), W), 1.0f, 1e-4);
    // A step of 30 exceeds 0.1 * 176 = 17.6, so even a perfectly straight path scores 0.
    EXPECT_EQ(VSCalcTrackletCorrelation(Tracklet(Track(10, 0, 0, 30, 0)), W), 0.0f) << "steps over 0.1 W";
}
