// The geometry of the synopsis record time scale: which stretch of time the scale shows at
// each zoom level, where a time lies on it, the time under the play marker, and how dragging,
// the wheel and the play position move the scale and the marker. Times are 32-bit unsigned
// seconds since 1970; x positions are window pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "compat/win32/win32_types.h"

namespace synscale {

constexpr int kLeftMargin = 30;  // the band and the ticks start this far from the left edge
constexpr int kBarWidth = 12;    // the play marker; its centre marks the time
constexpr int kBarHalf = kBarWidth / 2;
constexpr int kMinZoom = 1, kMaxZoom = 4;

// Seconds across the drawable width at a zoom level: a day, four hours, an hour, or one
// second a pixel.
uint32_t SpanOf(int zoom, int drawWidth);
// The zoom level that shows a recording from start to end on a drawable width.
int ZoomForRange(uint32_t start, uint32_t end, int drawWidth);

struct TScaleView {
    int zoom = kMinZoom;
    uint32_t left = 0;  // time at the left end of the drawable area
};

int DrawWidth(const RECT& pos);
// The x of time t (which lies at or after the left time) on a scale at pos.
int TimeToX(const TScaleView& v, uint32_t t, const RECT& pos);
// The time under the centre of a marker whose left edge is at barLeft.
uint32_t BarTime(const TScaleView& v, int barLeft, const RECT& pos);

// The scale dragged by the mouse from lastX to x.
void Drag(TScaleView* v, int lastX, int x, const RECT& pos);

// A wheel turn over the scale with the zoom centre at centreX: forward zooms in, backward
// out, the time under the centre staying there. False when the turn is ignored at the end
// levels (nothing changes and nothing is told).
bool Wheel(TScaleView* v, int delta, int centreX, const RECT& pos);

// Where the play marker's left edge goes for the play time t; nothing when it stays.
std::optional<int> MarkerForTime(const TScaleView& v, uint32_t t, const RECT& pos, bool atLeftWhenOutside,
                                 bool dragging);

// The marker's left edge after the mouse moved dx while dragging it inside parent: its
// centre stays between parent.left + the margin and parent.right.
int DragMarker(int barLeft, int dx, const RECT& parent);

}  // namespace synscale
