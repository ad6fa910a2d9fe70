// What the playback time scales with four zoom levels share: the span of each level, the
// local time of a scale time, today's local midnight, and the ticks and time labels along
// the bottom (long and short ticks by level, "hh:mm" over the long ones, the date in red at
// local midnight).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

#include "compat/uitk/paint_manager.h"

// Seconds shown across a scale `width` pixels wide at a level (1 a day, 2 four hours, 3 an
// hour, 4 a second a pixel).
uint32_t ScaleLevelSpan(int level, int width);
std::tm ScaleLocalTime(uint32_t t);
uint32_t ScaleTodayMidnight();

struct TScaleTicks {
    RECT rc{};       // the whole control
    int margin = 0;  // its left part, which shows no time
    int level = 2;   // 1 to 4
    uint32_t viewStart = 0;
    uint32_t span = 0;
    // The date moves inwards near either end so that it shows whole.
    bool keepDateInside = false;
};

// Draws the ticks and labels; `xOfTime` places a time on the scale.
void DrawScaleTicks(CUiCanvas* dc, CPaintManagerUI* pm, const TScaleTicks& view,
                    const std::function<int(uint32_t)>& xOfTime);
