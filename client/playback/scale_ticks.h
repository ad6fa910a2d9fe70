// What the playback time scales with four zoom levels share: the span of each level, the
// local time of a scale time, today's local midnight, and the ticks and time labels along
// the bottom (long and short ticks by level, "hh:mm" over the long ones, the date at local
// midnight; black ticks and labels and a red date unless the scale gives its own colours).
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
    // Colours of the ticks, the time labels and the date over a midnight.
    uint32_t tickColour = 0xFF000000, labelColour = 0xFF000000, dateColour = 0xFFFF0000;
    // A day's view labels its even hours with the hour alone ("08" in place of "08:00").
    bool hourOnlyDayLabels = false;
};

// Draws the ticks and labels; `xOfTime` places a time on the scale.
void DrawScaleTicks(CUiCanvas* dc, CPaintManagerUI* pm, const TScaleTicks& view,
                    const std::function<int(uint32_t)>& xOfTime);
