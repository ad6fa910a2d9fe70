/*
 * Changes the visible window of a picture by rectangle, wheel or drag and converts it into decoder
 * margins and mini map rectangles. A drawn rectangle only sets a target and step sizes; repeated
 * calls of Step then move the window there, while Wheel and Pan change it at once. Apply and
 * MiniMap keep no state and work on what they are given.
 */
#include "client/liveview/pane_digital_zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kMinSize = 0.01f;
constexpr float kWheelStep = 0.01f;
// Keeps a step from being zero, as Toward reads the direction from its sign.
constexpr float kMinStep = 0.0001f;

// Keeps at least 10 pixels between two margins of a side of `size` pixels.
void KeepTen(int size, int* a, int* b) {
    // With size 100 and margins 70 and 50, -20 remains, so both change by -15 to 55 and 35,
    // leaving 10.
    const int remaining = size - *a - *b;
    if (remaining < 0) {
        *a += remaining / 2 - 5;
        *b += remaining / 2 - 5;
    } else if (remaining < 10) {
        *a -= (10 - remaining) / 2;
        *b -= (10 - remaining) / 2;
    }
}

// Stops exactly on the target value, which lets Step detect the end with a plain float comparison.
float Toward(float now, float target, float step) {
    if (step > 0) return std::min(now + step, target);
    return std::max(now + step, target);
}

// Moves the span from `lo` to `hi` back by `by`, held inside 0 to 1 at its length.
void ShiftInside(float* lo, float* hi, float by) {
    // Taken before the move, so a stop at an edge keeps the zoom: 0.2 to 0.6 moved back by 0.3
    // becomes 0 to 0.4.
    const float len = *hi - *lo;
    *lo -= by;
    *hi -= by;
    if (*lo < 0) {
        *lo = 0;
        *hi = len;
    } else if (*hi >= 1) {
        *hi = 1;
        *lo = 1 - len;
    }
}

}  // namespace

TShowMargins CPaneDigitalZoom::Apply(const TShowMargins& nvr, const TZoomWindow& z, int vw, int vh) {
    TShowMargins m;
    // A window from 0.25 to 0.75 on a 1920 pixel wide video adds 480 to both side margins.
    m.left = nvr.left + (int)(vw * z.l);
    m.top = nvr.top + (int)(vh * z.t);
    m.right = nvr.right + (int)(vw * (1 - z.r));
    m.bottom = nvr.bottom + (int)(vh * (1 - z.b));
    KeepTen(vw, &m.left, &m.right);
    KeepTen(vh, &m.top, &m.bottom);
    return m;
}

void CPaneDigitalZoom::MiniMap(const RECT& c, RECT* frame, RECT* inner) {
    const int W = c.right - c.left, H = c.bottom - c.top;
    if (W < 120 || H < 80) {
        *frame = *inner = RECT{};
        return;
    }
    *frame = RECT{c.right - 5 - W / 5, c.bottom - 5 - H / 5, c.right - 5, c.bottom - 5};
    *inner = RECT{frame->left + 1, frame->top + 1, frame->right - 1, frame->bottom - 1};
}

bool CPaneDigitalZoom::ZoomToRect(POINT a, POINT c, int W, int H) {
    if (W <= 0 || H <= 0) return false;
    if (c.x < a.x || c.y < a.y) {
        Reset();  // drawn backwards: the whole picture again
        return true;
    }
    // Less than 5 pixels either way is taken as no rectangle.
    if (c.x - a.x < 5 || c.y - a.y < 5) return false;
    const TZoomWindow& z = m_tZoom;
    TZoomWindow n;
    // The rectangle is relative to what is shown now, so zooms add up: in a window from 0 to 0.5,
    // pixel 200 of 800 is 0.125 of the whole picture.
    n.l = z.l + (z.r - z.l) * a.x / W;
    n.r = z.l + (z.r - z.l) * c.x / W;
    n.t = z.t + (z.b - z.t) * a.y / H;
    n.b = z.t + (z.b - z.t) * c.y / H;
    float w = n.r - n.l, h = n.b - n.t;
    if (w < kMinSize || h < kMinSize) return false;
    if (w != h) {
        // A square (in normalised units) of the larger size around the rectangle's centre.
        const float s = std::min(1.0f, std::max(w, h));
        // Moves the centre inwards where the square would cross an edge: a side of 0.2 centred at
        // 0.05 is centred at 0.1.
        const float cx = std::clamp((n.l + n.r) / 2, s / 2, 1 - s / 2);
        const float cy = std::clamp((n.t + n.b) / 2, s / 2, 1 - s / 2);
        n = TZoomWindow{cx - s / 2, cx + s / 2, cy - s / 2, cy + s / 2};
    }
    m_tTarget = n;
    m_tStep.l = std::max((n.l - z.l) / 10, kMinStep);
    m_tStep.t = std::max((n.t - z.t) / 10, kMinStep);
    m_tStep.r = std::min((n.r - z.r) / 10, -kMinStep);
    m_tStep.b = std::min((n.b - z.b) / 10, -kMinStep);
    m_bAnimating = true;
    Step();
    return true;
}

// Also returns false for the step that arrives, so the window may have moved even then.
bool CPaneDigitalZoom::Step() {
    if (!m_bAnimating) return false;
    m_tZoom.l = Toward(m_tZoom.l, m_tTarget.l, m_tStep.l);
    m_tZoom.r = Toward(m_tZoom.r, m_tTarget.r, m_tStep.r);
    m_tZoom.t = Toward(m_tZoom.t, m_tTarget.t, m_tStep.t);
    m_tZoom.b = Toward(m_tZoom.b, m_tTarget.b, m_tStep.b);
    if (m_tZoom == m_tTarget) m_bAnimating = false;
    return m_bAnimating;
}

void CPaneDigitalZoom::Wheel(int delta) {
    TZoomWindow& z = m_tZoom;
    if (delta > 0) {
        // Both directions are tested before either changes, so they shrink together or not at all.
        if ((z.r - kWheelStep) - (z.l + kWheelStep) > kMinSize && (z.b - kWheelStep) - (z.t + kWheelStep) > kMinSize) {
            z.l += kWheelStep;
            z.t += kWheelStep;
            z.r -= kWheelStep;
            z.b -= kWheelStep;
        }
        return;
    }
    // Each edge stops by itself, so a window touching one edge grows only on the other side.
    z.l = std::max(0.0f, z.l - kWheelStep);
    z.t = std::max(0.0f, z.t - kWheelStep);
    z.r = std::min(1.0f, z.r + kWheelStep);
    z.b = std::min(1.0f, z.b + kWheelStep);
}

void CPaneDigitalZoom::Pan(int dx, int dy, int W, int H) {
    if (W <= 0 || H <= 0) return;
    TZoomWindow& z = m_tZoom;
    // The cast avoids integer division; 80 pixels of 800 shift the window by 0.1 of the whole
    // picture, against the drag.
    ShiftInside(&z.l, &z.r, (float)dx / W);
    ShiftInside(&z.t, &z.b, (float)dy / H);
}
