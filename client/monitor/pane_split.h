// How the 64 global panes are divided among the open monitor windows, the screen index a
// new monitor window takes, and the fitting of a layout to a smaller pane range.
#pragma once

#include <cstdint>
#include <vector>

constexpr int MONITOR_PANE_NUM = 64;
constexpr int MONITOR_WND_MAX = 4;

enum EMonitorWndKind : int { MONITOR_WND_MAIN = 1, MONITOR_WND_SPLIT = 2, MONITOR_WND_FULLSCREEN = 3 };

struct TPaneRange {
    int first = -1;
    int last = -1;
    int Count() const { return first < 0 || last < first ? 0 : last - first + 1; }
};

// The fixed range of list element `element` when `windows` monitor windows are open (1..4);
// -1/-1 outside the table.
TPaneRange MonitorPaneRange(int windows, int element);

// The screen index of a new window of `kind`: 0 for the main window, the smallest of 1..3
// not in `takenBySplits` for a split window (-1 when all are taken), -1 otherwise.
int AssignScreenIndex(int kind, const std::vector<int>& takenBySplits);

// The largest standard pane count not above `count`, with variant 1; a count below 1
// leaves both outputs unchanged.
void FitPaneCountToLayout(int* variant, int count, int* outCount);

// Moves the screen style bytes down by one from screen `removed` (0..4) after that
// screen's window closed: screens removed+1..4 move to removed..3, screen 4 becomes 0.
void ShiftScreenStyles(uint8_t styles[5], int removed);
