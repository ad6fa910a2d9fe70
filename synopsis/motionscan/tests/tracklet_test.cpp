// Ending tracklets: the keep test and the motion summary on hand-made sightings.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/tests/track_fixture.h"
#include "synopsis/motionscan/vs_tracklet.h"

using motionscan_test::Track;

TEST(MotionScanTracklet, KeepTest) {
    // Two sightings of which just the second gets a time, so last is the tracklet's duration.
    auto span = [](s64 last) {
        std::vector<TTrackInst> v(2);
        v[1].s64Time = last;
        return v;
    };
    // 200 ms is the shortest duration kept. A single sighting has none and needs one of the two
    // exceptions below; an empty tracklet is dropped.
    EXPECT_FALSE(VSKeepTracklet(span(199), false, 0));
    EXPECT_TRUE(VSKeepTracklet(span(200), false, 0));
    const std::vector<TTrackInst> one(1);
    EXPECT_FALSE(VSKeepTracklet(one, false, 0));
    EXPECT_TRUE(VSKeepTracklet(one, true, 0));   // carried
    EXPECT_TRUE(VSKeepTracklet(one, false, 2));  // ended by a part switch
    EXPECT_FALSE(VSKeepTracklet({}, false, 0));
}

TEST(MotionScanTracklet, MotionSummary) {
    // Ten sightings make nine moves of 2, so 18 px over 10 sightings is 1.8; the diagonal's length
    // is the root of 1.8² + 1.8². In the growing case the left edge moves -9 and the right +9,
    // which cancel, and the length is then 1, not 0. Three sightings move 6 px, 6 / 3 = 2, but get
    // no start or end vector and flag 0.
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
    // The x values run 20, 32, 20, 33, 21, 33, 22, 34, 22: steps of 11 to 13 that keep changing
    // sign, for a net gain of 2.
    for (int k = 0; k < 9; ++k) jitter[size_t(k)].l32X = 20 + (k % 2 ? 12 : 0) + k / 3;
    const TVSTrackMotion m = VSTrackletMotion(jitter);
    EXPECT_EQ(m.tAvg.fX, 0.0f);
    // A length of 1 goes with a zero vector, so code that divides by the length needs no special
    // case.
    EXPECT_EQ(m.tAvg.fLen, 1.0f);
}

TEST(MotionScanTracklet, BendTest) {
    EXPECT_FALSE(VSCheckTrackBend(Track(20, 10, 10, 5, 0))) << "a straight track";
    std::vector<TTrackInst> ell = Track(10, 10, 10, 5, 0);
    // The second leg starts one 5 px step below the end of the first, at (55, 10), so the corner
    // has neither a gap nor a repeated point.
    const auto down = Track(10, 55, 15, 0, 5);
    ell.insert(ell.end(), down.begin(), down.end());
    EXPECT_TRUE(VSCheckTrackBend(ell)) << "right, then down";
    // Ten sightings at 1 px each span just 9 px.
    EXPECT_FALSE(VSCheckTrackBend(Track(10, 10, 10, 1, 0))) << "too short a chord";
}

TEST(MotionScanTracklet, GroupMerge) {
    // The position in the vector serves as the tracklet's ID; the ID lists below refer to it.
    auto make = [](std::vector<std::pair<l32, l32>> groupAndStart) {
        std::vector<TTracklet> v(groupAndStart.size());
        for (size_t k = 0; k < v.size(); ++k)
            v[k].l32Group = groupAndStart[k].first, v[k].l32StartFrame = groupAndStart[k].second;
        return v;
    };
    auto groups = [](const std::vector<TTracklet>& v) {
        std::vector<l32> g;
        for (const auto& t : v) g.push_back(t.l32Group);
        return g;
    };
    // Tracklets 3 (group 3, frame 40), 8 (group 8, frame 12) and 9 (group 3, frame 12).
    std::vector<std::pair<l32, l32>> layout(10, {100, 0});
    // Gives each tracklet a group of its own, so that a wrongly changed one shows up.
    for (l32 k = 0; k < 10; ++k) layout[size_t(k)] = {100 + k, 0};
    layout[3] = {3, 40}, layout[8] = {8, 12}, layout[9] = {3, 12};
    std::vector<TTracklet> v = make(layout);
    std::vector<l32> ids = {8, 3};
    // Tracklet 9 is not named but shares group 3, whose earliest frame is therefore 12, the same
    // as group 8's. Group 3 remains and tracklet 8 joins it. The ID list is changed too: it comes
    // back sorted.
    EXPECT_EQ(VSMergeObjGroups(v, ids), 0);
    EXPECT_EQ(ids, (std::vector<l32>{3, 8}));
    EXPECT_EQ(v[3].l32Group, 3);
    EXPECT_EQ(v[8].l32Group, 3);
    EXPECT_EQ(v[9].l32Group, 3);
    EXPECT_EQ(v[0].l32Group, 100);
    // One ID, none, or one ID twice: no change; an ID outside the list is skipped.
    for (std::vector<l32> one :
         {std::vector<l32>{5}, std::vector<l32>{}, std::vector<l32>{7, 7}, std::vector<l32>{7, 42}}) {
        std::vector<TTracklet> w = make(layout);
        VSMergeObjGroups(w, one);
        EXPECT_EQ(groups(w), groups(make(layout)));
    }
    std::vector<l32> twice = {7, 7};
    std::vector<TTracklet> w = make(layout);
    VSMergeObjGroups(w, twice);
    // The list keeps its size: the repeated ID turns into -1 and sorts to the front, so callers
    // must skip negative entries afterwards.
    EXPECT_EQ(twice, (std::vector<l32>{-1, 7}));
}

TEST(MotionScanTracklet, BorderTest) {
    // The left edge must be beyond 4, and so must the top.
    EXPECT_FALSE(VSRectClearOfBorder(4, 20, 10, 10, 176, 144));
    EXPECT_TRUE(VSRectClearOfBorder(5, 20, 10, 10, 176, 144));
    EXPECT_FALSE(VSRectClearOfBorder(20, 20, 152, 10, 176, 144));  // right edge at 172 = W - 4
    EXPECT_TRUE(VSRectClearOfBorder(20, 20, 151, 10, 176, 144));
    EXPECT_FALSE(VSRectClearOfBorder(20, 4, 10, 10, 176, 144));
    // The bottom edge at 20 + 120 = 140 is H - 4, which already counts as touching.
    EXPECT_FALSE(VSRectClearOfBorder(20, 20, 10, 120, 176, 144));
}
