/*
 * Holds the arithmetic for sharing 64 panes among up to four monitor windows: pane ranges, screen
 * indexes, layout sizes and the style bytes kept per screen. The functions share no state.
 */
#include "client/monitor/pane_split.h"

#include <algorithm>

TPaneRange MonitorPaneRange(int windows, int element) {
    static constexpr TPaneRange kRanges[MONITOR_WND_MAX][MONITOR_WND_MAX] = {
        {{0, 63}, {}, {}, {}},
        {{0, 35}, {36, 63}, {}, {}},
        {{0, 24}, {25, 44}, {45, 63}, {}},
        {{0, 15}, {16, 31}, {32, 47}, {48, 63}},
    };
    // Cells beyond the window count are never read. Three windows and element 1 give 25..44, which
    // is 20 panes.
    if (windows < 1 || windows > MONITOR_WND_MAX || element < 0 || element >= windows) return {};
    return kRanges[windows - 1][element];
}

int AssignScreenIndex(int kind, const std::vector<int>& takenBySplits) {
    if (kind == MONITOR_WND_MAIN) return 0;
    if (kind != MONITOR_WND_SPLIT) return -1;
    for (int k = 1; k <= 3; ++k)
        if (std::find(takenBySplits.begin(), takenBySplits.end(), k) == takenBySplits.end()) return k;
    return -1;
}

void FitPaneCountToLayout(int* variant, int count, int* outCount) {
    static constexpr int kCounts[] = {1, 4, 9, 12, 16, 20, 25, 30, 36, 42, 49, 56, 63, 64};
    if (count < 1) return;
    *variant = 1;
    // The list ascends, so the last hit is the largest: 28 gives 25, and 70 gives 64.
    for (int c : kCounts)
        if (c <= count) *outCount = c;
}

void ShiftScreenStyles(uint8_t styles[5], int removed) {
    if (removed < 0 || removed > 4) return;
    // Copying upwards reads each byte before it is overwritten.
    for (int k = removed; k < 4; ++k) styles[k] = styles[k + 1];
    styles[4] = 0;
}
