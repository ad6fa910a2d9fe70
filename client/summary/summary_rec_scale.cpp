/*
 * Converts between seconds and pixels with integer arithmetic, keeping no state of its own: the
 * caller owns the TScaleView, which Drag and Wheel change in place. TimeToX and BarTime are
 * inverses up to rounding down, and the marker functions work on the marker's left edge, half its
 * width before the time it marks.
 */
#include "client/summary/summary_rec_scale.h"

#include <algorithm>

namespace synscale {

namespace {

constexpr uint32_t kSpans[] = {86400, 14400, 3600};

}  // namespace

uint32_t SpanOf(int zoom, int drawWidth) {
    if (zoom >= kMinZoom && zoom < kMaxZoom) return kSpans[zoom - 1];
    // The floor of 1 keeps divisions by the span valid when the control has no width.
    return uint32_t(std::max(drawWidth, 1));
}

int ZoomForRange(uint32_t start, uint32_t end, int drawWidth) {
    // 7200 seconds give level 2; 1800 give level 3 on 1000 pixels but level 4 on 2000.
    const uint32_t span = end - start;
    if (span > kSpans[1]) return 1;
    if (span > kSpans[2]) return 2;
    return uint32_t(std::max(drawWidth, 0)) < span ? 3 : 4;
}

int DrawWidth(const RECT& pos) { return std::max(0, int(pos.right - pos.left) - kLeftMargin); }

int TimeToX(const TScaleView& v, uint32_t t, const RECT& pos) {
    const uint64_t w = uint64_t(DrawWidth(pos));
    return int(pos.left) + kLeftMargin + int(uint64_t(t - v.left) * w / SpanOf(v.zoom, DrawWidth(pos)));
}

uint32_t BarTime(const TScaleView& v, int barLeft, const RECT& pos) {
    const int w = DrawWidth(pos);
    const int dx = std::max(0, barLeft + kBarHalf - int(pos.left) - kLeftMargin);
    if (w <= 0) return v.left;
    return v.left + uint32_t(uint64_t(dx) * SpanOf(v.zoom, w) / uint64_t(w));
}

void Drag(TScaleView* v, int lastX, int x, const RECT& pos) {
    const int w = DrawWidth(pos);
    if (x == lastX || w <= 0) return;
    const int64_t shift =
        v->zoom >= kMaxZoom ? int64_t(lastX - x) : int64_t(lastX - x) * int64_t(SpanOf(v->zoom, w)) / w;
    // A negative shift wraps modulo 2^32, so the addition moves the view back.
    v->left += uint32_t(shift);
}

bool Wheel(TScaleView* v, int delta, int centreX, const RECT& pos) {
    if (delta == 0) return true;
    const int zoom = delta > 0 ? v->zoom + 1 : v->zoom - 1;
    if (zoom < kMinZoom || zoom > kMaxZoom) return false;
    const int w = DrawWidth(pos);
    if (w <= 0) return false;
    // Must be read at the old zoom. With 720 pixels and the centre at 360, going from level 1 to 2
    // shrinks the time before the centre from 43200 to 7200 seconds, so left advances by 36000.
    const uint32_t atCentre = BarTime(*v, centreX - kBarHalf, pos);
    const int64_t dx = std::max<int64_t>(0, centreX - pos.left - kLeftMargin);
    const uint64_t back = zoom >= kMaxZoom ? uint64_t(dx) : uint64_t(dx) * SpanOf(zoom, w) / uint64_t(w);
    v->zoom = zoom;
    v->left = atCentre - uint32_t(back);
    return true;
}

std::optional<int> MarkerForTime(const TScaleView& v, uint32_t t, const RECT& pos, bool atLeftWhenOutside,
                                 bool dragging) {
    const uint32_t span = SpanOf(v.zoom, DrawWidth(pos));
    const int leftEnd = int(pos.left) + kLeftMargin - kBarHalf;
    const bool inside = t >= v.left && uint64_t(t) <= uint64_t(v.left) + span;
    if (inside) {
        if (dragging) return std::nullopt;
        return TimeToX(v, t, pos) - kBarHalf;
    }
    // Tested before the drag, so this request moves the marker even while it is dragged.
    if (atLeftWhenOutside) return leftEnd;
    if (dragging) return std::nullopt;
    return t < v.left ? leftEnd : int(pos.right) - kBarHalf;
}

int DragMarker(int barLeft, int dx, const RECT& parent) {
    const int lowest = int(parent.left) + kLeftMargin - kBarHalf, highest = int(parent.right) - kBarHalf;
    // In a parent narrower than the margin the upper bound would fall below the lower one, which
    // std::clamp does not allow.
    return std::clamp(barLeft + dx, lowest, std::max(lowest, highest));
}

}  // namespace synscale
