// Double clicks paired by the times the X server gave the presses. SDL counts a run of clicks
// by when it reads each press: a window thread held up between the two presses of a double
// click (a first click that does much, a loaded machine) read the second one after the
// double-click time and made two single clicks of it. The back end counts by the presses'
// own times instead, as the window system they came from does.
#pragma once

#include <cstdint>

namespace corvane::win32::detail {

// The longest time between the presses of a double click, and how far (in pixels, either
// way) the second may be from the first.
inline constexpr uint32_t kDoubleClickMs = 500;
inline constexpr int kDoubleClickRadius = 4;

// The clicks of one button: each press gets its place in the run it belongs to (1 for a
// single click, 2 for the second press of a double click, ...).
class ClickRun {
public:
    // `time` in the window system's milliseconds (wrapping at 32 bits), `x`/`y` on the screen.
    int Press(uint32_t time, int x, int y);

private:
    bool any_ = false;
    uint32_t time_ = 0;
    int x_ = 0, y_ = 0;
    int count_ = 0;
};

// Once SDL's video has started: the presses SDL hands over carry the count of their runs by
// the X server's times, and so do the left presses it takes for moving or sizing a window
// (SDL_WINDOWEVENT_HIT_TEST: the count in data1, the screen point in data2, see
// HitTestPressPoint). Nothing changes on another window system (SDL's own count stays, a hit
// test's data1 stays 0).
void PairClicksByServerTime();

// The screen point of a hit-test press as the pairing packed it into data2.
inline void HitTestPressPoint(int32_t data2, int* x, int* y) {
    *x = int16_t(uint32_t(data2) & 0xFFFF);
    *y = int16_t(uint32_t(data2) >> 16);
}

}  // namespace corvane::win32::detail
