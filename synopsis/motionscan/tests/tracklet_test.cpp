// Ending tracklets: the keep test and the motion summary on hand-made sightings.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/tests/track_fixture.h"
#include "synopsis/motionscan/vs_tracklet.h"

using motionscan_test::Track;

TEST(MotionScanTracklet, KeepTest) {
    auto span = [](s64 last) {
        std::vector<TTrackInst> v(2);
        v[1].s64Time = last;
        return v;
    };
    EXPECT_FALSE(VSKeepTracklet(span(199), false, 0));
    EXPECT_TRUE(VSKeepTracklet(span(200), false, 0));
    const std::vector<TTrackInst> one(1);
    EXPECT_FALSE(VSKeepTracklet(one, false, 0));
    EXPECT_TRUE(VSKeepTracklet(one, true, 0));   // carried
    EXPECT_TRUE(VSKeepTracklet(one, false, 2));  // ended by a part switch
    EXPECT_FALSE(VSKeepTracklet({}, false, 0));
}

TEST(MotionScanTracklet, MotionSummary) {
    const struct {
        const char* name;
        std::vector<TTrackInst> v;
        float ax, ay, alen, sx, ex;
        l32 flag;
    } cases[] = {
        // 10 steps of 2 px: edges move 18, average (18 + 18) / 2 / 10.
        {"right", Track(10, 20, 20, 2, 0), 1.8f, 0, 1.8f, 2, 2, 1},
        {"diagonal", Track(10, 20, 20, -2, 2), -1.8f, 1.8f, 2.5455844f, -2, -2, 1},
        {"growing", Track(10, 50, 50, -1, -1, 10, 10, 2, 2), 0, 0, 1.0f, 0, 0, 1},
        {"three sightings", Track(3, 20, 20, 3, 0), 2.0f, 0, 2.0f, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TVSTrackMotion m = VSTrackletMotion(c.v);
        EXPECT_FLOAT_EQ(m.tAvg.fX, c.ax) << c.name;
        EXPECT_FLOAT_EQ(m.tAvg.fY, c.ay) << c.name;
        EXPECT_FLOAT_EQ(m.tAvg.fLen, c.alen) << c.name;
        EXPECT_FLOAT_EQ(m.tStart.fX, c.sx) << c.name;
        EXPECT_FLOAT_EQ(m.tEnd.fX, c.ex) << c.name;
        EXPECT_EQ(m.l32StartFlag, c.flag) << c.name;
        EXPECT_EQ(m.l32FirstArea, c.v.front().l32Area) << c.name;
        EXPECT_EQ(m.l32LastArea, c.v.back().l32Area) << c.name;
    }
    // Back and forth on the way right: the edges fail the step test, so there is no motion.
    std::vector<TTrackInst> jitter = Track(9, 20, 20, 0, 0);
    for (int k = 0; k < 9; ++k) jitter[size_t(k)].l32X = 20 + (k % 2 ? 12 : 0) + k / 3;
    const TVSTrackMotion m = VSTrackletMotion(jitter);
    EXPECT_EQ(m.tAvg.fX, 0.0f);
    EXPECT_EQ(m.tAvg.fLen, 1.0f);
}

TEST(MotionScanTracklet, BendTest) {
    EXPECT_FALSE(VSCheckTrackBend(Track(20, 10, 10, 5, 0))) << "a straight track";
    std::vector<TTrackInst> ell = Track(10, 10, 10, 5, 0);
    const auto down = Track(10, 55, 15, 0, 5);
    ell.insert(ell.end(), down.begin(), down.end());
    EXPECT_TRUE(VSCheckTrackBend(ell)) << "right, then down";
    EXPECT_FALSE(VSCheckTrackBend(Track(10, 10, 10, 1, 0))) << "too short a chord";
}
