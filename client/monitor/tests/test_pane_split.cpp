// Division of the 64 panes among monitor windows, screen indexes, layout fitting.
#include <gtest/gtest.h>

#include <vector>

#include "client/monitor/pane_split.h"

namespace {

TEST(PaneSplit, RangesCoverAllPanesForOneToFourWindows) {
    const std::vector<std::vector<TPaneRange>> expected = {
        {{0, 63}},
        {{0, 35}, {36, 63}},
        {{0, 24}, {25, 44}, {45, 63}},
        {{0, 15}, {16, 31}, {32, 47}, {48, 63}},
    };
    for (int n = 1; n <= 4; ++n) {
        int next = 0;
        for (int e = 0; e < n; ++e) {
            TPaneRange r = MonitorPaneRange(n, e);
            EXPECT_EQ(r.first, expected[n - 1][e].first) << n << "/" << e;
            EXPECT_EQ(r.last, expected[n - 1][e].last) << n << "/" << e;
            EXPECT_EQ(r.first, next);
            next = r.last + 1;
        }
        EXPECT_EQ(next, MONITOR_PANE_NUM);
    }
    EXPECT_EQ(MonitorPaneRange(2, 2).Count(), 0);
    EXPECT_EQ(MonitorPaneRange(5, 0).first, -1);
    EXPECT_EQ(MonitorPaneRange(0, 0).first, -1);
}

TEST(PaneSplit, ScreenIndexByKind) {
    EXPECT_EQ(AssignScreenIndex(MONITOR_WND_MAIN, {1, 2, 3}), 0);
    EXPECT_EQ(AssignScreenIndex(MONITOR_WND_SPLIT, {}), 1);
    EXPECT_EQ(AssignScreenIndex(MONITOR_WND_SPLIT, {1, 3}), 2);
    EXPECT_EQ(AssignScreenIndex(MONITOR_WND_SPLIT, {3, 1, 2}), -1);
    EXPECT_EQ(AssignScreenIndex(MONITOR_WND_FULLSCREEN, {}), -1);
}

TEST(PaneSplit, FitPaneCount) {
    const int cases[][2] = {{10, 9}, {64, 64}, {28, 25}, {1, 1}, {63, 63}, {100, 64}};
    for (auto [count, fitted] : cases) {
        int variant = 0, out = -7;
        FitPaneCountToLayout(&variant, count, &out);
        EXPECT_EQ(out, fitted) << count;
        EXPECT_EQ(variant, 1);
    }
    int variant = 5, out = 36;
    FitPaneCountToLayout(&variant, 0, &out);
    EXPECT_EQ(out, 36);
    EXPECT_EQ(variant, 5);
}

TEST(PaneSplit, ScreenStylesShiftDownAfterClose) {
    uint8_t styles[5] = {10, 11, 12, 13, 14};
    ShiftScreenStyles(styles, 1);
    EXPECT_EQ(std::vector<uint8_t>(styles, styles + 5), (std::vector<uint8_t>{10, 12, 13, 14, 0}));
    ShiftScreenStyles(styles, 4);
    EXPECT_EQ(std::vector<uint8_t>(styles, styles + 5), (std::vector<uint8_t>{10, 12, 13, 14, 0}));
    // An unknown screen (-1) changes nothing.
    uint8_t same[5] = {1, 2, 3, 4, 5};
    ShiftScreenStyles(same, -1);
    EXPECT_EQ(std::vector<uint8_t>(same, same + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

}  // namespace
