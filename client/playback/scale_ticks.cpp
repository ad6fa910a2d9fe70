/*
 * Turns a zoom level into a time span and draws the matching ticks, clock labels and dates along a
 * scale. One table drives both the span and the drawing, and a level outside 1 to 4 is clamped to
 * the nearest. Ticks fall on multiples of the step in the raw time value, while the labels show
 * local time.
 */
#include "client/playback/scale_ticks.h"

#include <algorithm>
#include <cstdio>

#include "compat/uitk/render_engine.h"

namespace {

constexpr int kLongTick = 5, kShortTick = 2;

// A level's span (0: a second a pixel) and its tick steps (0: no short ticks).
struct TLevel {
    uint32_t span, longTick, shortTick;
};
constexpr TLevel kLevels[4] = {{86400, 3600, 0}, {14400, 1800, 300}, {3600, 600, 60}, {0, 60, 10}};

const TLevel& LevelOf(int level) { return kLevels[std::clamp(level, 1, 4) - 1]; }

}  // namespace

uint32_t ScaleLevelSpan(int level, int width) {
    const uint32_t span = LevelOf(level).span;
    // The last level has no fixed span: 600 pixels show 600 seconds, and a width of 0 or less
    // counts as 1, so the span is never 0.
    return span ? span : uint32_t(std::max(width, 1));
}

std::tm ScaleLocalTime(uint32_t t) {
    const std::time_t tt = t;
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
}

uint32_t ScaleTodayMidnight() {
    std::tm tm = ScaleLocalTime(uint32_t(std::time(nullptr)));
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    // With -1 mktime works out daylight saving for midnight itself; the present flag could put the
    // result an hour off on a day the clocks change.
    tm.tm_isdst = -1;
    return uint32_t(std::mktime(&tm));
}

void DrawScaleTicks(CUiCanvas* dc, CPaintManagerUI* pm, const TScaleTicks& v,
                    const std::function<int(uint32_t)>& xOfTime) {
    const TLevel& lv = LevelOf(v.level);
    const RECT& r = v.rc;
    // The day level has no short step, and a step of 0 would divide by zero below.
    const uint32_t step = lv.shortTick ? lv.shortTick : lv.longTick;
    // A day's view ends with the tick of the next midnight; the others stop a second short.
    const uint32_t last = v.level == 1 ? v.viewStart + v.span : v.viewStart + v.span - 1;
    // Rounds up to a multiple of the step: a start of 1000 with step 60 gives 1020. The test
    // against viewStart ends the loop if t wraps past 32 bits.
    for (uint32_t t = (v.viewStart + step - 1) / step * step; t >= v.viewStart && t <= last; t += step) {
        const int x = xOfTime(t);
        const bool isLong = t % lv.longTick == 0;
        CRenderEngine::DrawColor(dc, RECT{x, r.bottom - (isLong ? kLongTick : kShortTick), x + 1, r.bottom},
                                 v.tickColour);
        if (!isLong) continue;
        const std::tm tm = ScaleLocalTime(t);
        if (v.level == 1 && tm.tm_hour % 2) continue;
        char text[48];
        if (v.level == 1 && v.hourOnlyDayLabels)
            std::snprintf(text, sizeof text, "%.2d", tm.tm_hour);
        else
            std::snprintf(text, sizeof text, "%.2d:%.2d", tm.tm_hour, tm.tm_min);
        RECT tr{x - 16, r.bottom - 16, x + 16, r.bottom - 6};
        CRenderEngine::DrawText(dc, pm, tr, text, v.labelColour, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (tm.tm_hour || tm.tm_min || tm.tm_sec) continue;
        std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        RECT dr{x - 34, r.top, x + 34, r.bottom - 16};
        if (v.keepDateInside) {
            if (dr.right > r.right) OffsetRect(&dr, r.right - dr.right, 0);
            // The left edge is corrected last, so it wins when the date fits neither side.
            if (dr.left < r.left + v.margin) OffsetRect(&dr, r.left + v.margin - dr.left, 0);
        }
        CRenderEngine::DrawText(dc, pm, dr, text, v.dateColour, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}
