// Digital zoom of a play window (mouse mode 1): the visible part of the picture as a
// normalised window (left, right, top, bottom in 0..1) that a drawn rectangle, dragging and
// the wheel change, turned into the decoder's display margins; and the mini map that shows
// the visible part.
#pragma once

#include "compat/win32/win32_types.h"

struct TZoomWindow {
    float l = 0, r = 1, t = 0, b = 1;
    bool operator==(const TZoomWindow& o) const { return l == o.l && r == o.r && t == o.t && b == o.b; }
};

// The NVR's display margins as its data cache keeps them (top, bottom, left, right).
struct TShowMargins {
    int top = 0, bottom = 0, left = 0, right = 0;
};

class CPaneDigitalZoom {
public:
    // The margins handed to the decoder: the NVR's margins widened by the zoom window, with
    // at least 10 video pixels left in each direction.
    static TShowMargins Apply(const TShowMargins& nvr, const TZoomWindow& z, int videoW, int videoH);
    // The mini map frame and inner rectangle over a client rectangle; empty below 120 x 80.
    static void MiniMap(const RECT& client, RECT* frame, RECT* inner);

    const TZoomWindow& Window() const { return m_tZoom; }
    void Reset() {
        m_tZoom = TZoomWindow{};
        m_bAnimating = false;
    }
    // A rectangle from (a) to (c) in a client area of W x H; false when it changed nothing.
    bool ZoomToRect(POINT a, POINT c, int W, int H);
    // One step of timer 1002; false when the animation has reached its target.
    bool Step();
    bool Animating() const { return m_bAnimating; }
    void StopAnimation() { m_bAnimating = false; }
    void Wheel(int delta);
    // Dragging by (dx, dy) pixels of a W x H client area.
    void Pan(int dx, int dy, int W, int H);

private:
    TZoomWindow m_tZoom, m_tTarget, m_tStep;
    bool m_bAnimating = false;
};
