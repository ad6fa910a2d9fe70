/*
 * Turns mouse input on a pane into a view and the margins that display it. Drag and wheel change
 * the view at once, while a released band or a re-centre hands StartFlight a target and four
 * steps, after which the caller repeats Step until it returns false. Band and drag share one start
 * point, so they cannot overlap. The synopsis areas are a separate list, converted from window to
 * picture pixels when added.
 */
#include "client/playback/rec_media_zoom.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinView = 0.01f;
constexpr float kNudge = 0.0001f;
constexpr float kWheelStep = 0.01f;

// A rectangle that is not square grows its smaller side to the larger one about its centre,
// kept inside the picture.
void SquareUp(TZoomView* v) {
    // Expects sides of at most 1, or the clamp range would be reversed. A view 0.2 wide and 0.1
    // high at top 0 has its centre moved from 0.05 to 0.1, giving 0..0.2 instead of reaching above
    // the picture.
    const float w = v->right - v->left, h = v->bottom - v->top;
    if (w == h) return;
    const float side = std::max(w, h);
    auto grow = [side](float* lo, float* hi) {
        const float c = std::clamp((*lo + *hi) / 2, side / 2, 1 - side / 2);
        *lo = c - side / 2;
        *hi = c + side / 2;
    };
    if (w < h)
        grow(&v->left, &v->right);
    else
        grow(&v->top, &v->bottom);
}

// A view moved outside the picture goes back against the edge it crossed, keeping its size.
void KeepInside(TZoomView* v) {
    const float w = v->right - v->left, h = v->bottom - v->top;
    if (v->left < 0) v->left = 0, v->right = w;
    if (v->right >= 1) v->left = 1 - w, v->right = 1;
    if (v->top < 0) v->top = 0, v->bottom = h;
    if (v->bottom >= 1) v->top = 1 - h, v->bottom = 1;
}

// One edge of the flight: it stops on its target once it passes it. An edge whose step points
// away from its target (the square-up can put a target outside the current view while the
// step keeps its forced direction) goes straight to the target, so the flight ends.
void StepEdge(float* edge, float step, float target) {
    // Landing assigns the target itself, which lets Step compare floats for exact equality.
    if ((target - *edge) * step < 0) {
        *edge = target;
        return;
    }
    *edge += step;
    if ((step > 0 && *edge > target) || (step < 0 && *edge < target)) *edge = target;
}

}  // namespace

void CPaneZoomTool::BeginBand(int x, int y) {
    m_nStartX = x, m_nStartY = y;
    m_nBand[0] = m_nBand[1] = m_nBand[2] = m_nBand[3] = 0;
}

void CPaneZoomTool::MoveBand(int x, int y) {
    m_nBand[0] = std::min(m_nStartX, x), m_nBand[2] = std::max(m_nStartX, x);
    m_nBand[1] = std::min(m_nStartY, y), m_nBand[3] = std::max(m_nStartY, y);
}

void CPaneZoomTool::GetBand(int* x1, int* y1, int* x2, int* y2) const {
    *x1 = m_nBand[0], *y1 = m_nBand[1], *x2 = m_nBand[2], *y2 = m_nBand[3];
}

bool CPaneZoomTool::EndBand(int x, int y, int cw, int ch) {
    MoveBand(x, y);
    const int x1 = m_nBand[0], y1 = m_nBand[1], x2 = m_nBand[2], y2 = m_nBand[3];
    // Clears the band but passes the same start point back, because the direction test below still
    // needs it.
    BeginBand(m_nStartX, m_nStartY);
    if (x2 - x1 < kMinBand || y2 - y1 < kMinBand || cw <= 0 || ch <= 0) return false;
    if (!(x > m_nStartX && y > m_nStartY)) {
        m_tView = TZoomView{};
        return true;
    }
    const TZoomView& v = m_tView;
    const float w = v.right - v.left, h = v.bottom - v.top;
    // Band pixels are relative to the current view: in a 400 pixel window showing 0.5..1, a band
    // from 100 to 200 becomes 0.625..0.75.
    TZoomView t{v.left + float(x1) / cw * w, v.left + float(x2) / cw * w, v.top + float(y1) / ch * h,
                v.top + float(y2) / ch * h};
    if (t.right - t.left < kMinView || t.bottom - t.top < kMinView) return true;
    SquareUp(&t);
    float sl = (t.left - v.left) / 10, sr = (t.right - v.right) / 10;
    float st = (t.top - v.top) / 10, sb = (t.bottom - v.bottom) / 10;
    // Zooming in raises left and top and lowers right and bottom. A step that is zero or of the
    // opposite sign is forced to a tiny one in that direction, and StepEdge then puts the edge on
    // its target at once.
    if (sl <= 0) sl = kNudge;
    if (st <= 0) st = kNudge;
    if (sr >= 0) sr = -kNudge;
    if (sb >= 0) sb = -kNudge;
    StartFlight(t, sl, sr, st, sb);
    return true;
}

void CPaneZoomTool::BeginDrag(int x, int y) { m_nStartX = x, m_nStartY = y; }

void CPaneZoomTool::DragTo(int x, int y, int cw, int ch) {
    if (cw <= 0 || ch <= 0) return;
    TZoomView& v = m_tView;
    // The view moves against the mouse so that the picture follows it: 40 pixels right in a 400
    // pixel window showing half the width takes 0.05 off both edges. The start point moves along
    // because each call handles only the distance since the previous one.
    const float dx = float(x - m_nStartX) / cw * (v.right - v.left);
    const float dy = float(y - m_nStartY) / ch * (v.bottom - v.top);
    v.left -= dx, v.right -= dx, v.top -= dy, v.bottom -= dy;
    KeepInside(&v);
    m_nStartX = x, m_nStartY = y;
}

bool CPaneZoomTool::Wheel(int delta) {
    // Works on a copy, so a refused zoom in leaves the view as it was.
    TZoomView v = m_tView;
    if (delta > 0) {
        v.left += kWheelStep, v.top += kWheelStep, v.right -= kWheelStep, v.bottom -= kWheelStep;
        if (v.right - v.left <= kMinView || v.bottom - v.top <= kMinView) return false;
    } else {
        v.left = std::max(v.left - kWheelStep, 0.0f), v.top = std::max(v.top - kWheelStep, 0.0f);
        v.right = std::min(v.right + kWheelStep, 1.0f), v.bottom = std::min(v.bottom + kWheelStep, 1.0f);
    }
    m_tView = v;
    return true;
}

void CPaneZoomTool::RecentreAt(int x, int y, int cl, int ct, int cr, int cb) {
    const int cw = cr - cl, ch = cb - ct;
    if (cw <= 0 || ch <= 0) return;
    const TZoomView& v = m_tView;
    const float sx = float(x - (cl + cr) / 2) / cw * (v.right - v.left);
    const float sy = float(y - (ct + cb) / 2) / ch * (v.bottom - v.top);
    TZoomView t{v.left + sx, v.right + sx, v.top + sy, v.bottom + sy};
    KeepInside(&t);
    SquareUp(&t);
    // A zero step would never arrive, so a tiny shift gets a fixed one.
    auto nudge = [](float s) { return std::fabs(s) <= kNudge ? kNudge : s; };
    StartFlight(t, nudge(sx / 10), nudge(sx / 10), nudge(sy / 10), nudge(sy / 10));
}

void CPaneZoomTool::StartFlight(const TZoomView& target, float sl, float sr, float st, float sb) {
    m_tTarget = target;
    m_fStepLeft = sl, m_fStepRight = sr, m_fStepTop = st, m_fStepBottom = sb;
    m_bAnimating = true;
    Step();
}

bool CPaneZoomTool::Step() {
    if (!m_bAnimating) return false;
    StepEdge(&m_tView.left, m_fStepLeft, m_tTarget.left);
    StepEdge(&m_tView.right, m_fStepRight, m_tTarget.right);
    StepEdge(&m_tView.top, m_fStepTop, m_tTarget.top);
    StepEdge(&m_tView.bottom, m_fStepBottom, m_tTarget.bottom);
    if (m_tView == m_tTarget) m_bAnimating = false;
    return m_bAnimating;
}

TPaneMargins ZoomMargins(const TZoomView& view, int w, int h, const TPaneMargins& crop) {
    TPaneMargins m = crop;
    m.left += static_cast<int>(w * view.left);
    m.top += static_cast<int>(h * view.top);
    m.right += static_cast<int>(w * (1 - view.right));
    m.bottom += static_cast<int>(h * (1 - view.bottom));
    // Splits the correction over both margins: 4 visible pixels take 3 off each, and -6 takes 8
    // off each. Both give 10, while an odd count ends at 9 through the integer halves.
    auto widen = [](int visible, int* a, int* b) {
        if (visible < 0) {
            *a += visible / 2 - 5, *b += visible / 2 - 5;
        } else if (visible < 10) {
            *a -= (10 - visible) / 2, *b -= (10 - visible) / 2;
        }
    };
    widen(w - m.left - m.right, &m.left, &m.right);
    widen(h - m.top - m.bottom, &m.top, &m.bottom);
    return m;
}

CSummaryAreas::TAddResult CSummaryAreas::Add(int x1, int y1, int x2, int y2, int cw, int ch, int pw, int ph) {
    const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    if (r - l < kMinSide || b - t < kMinSide) return kTooSmall;
    if (static_cast<int>(m_vecAreas.size()) >= kMaxAreas) return kFull;
    if (cw <= 0 || ch <= 0 || pw <= 0 || ph <= 0) return kNoSize;
    // Multiplied in 64 bits before dividing, so the product does not overflow: x 100 in a 400
    // pixel window over a 1920 pixel picture is stored as 480.
    auto px = [&](int v) { return static_cast<int>(static_cast<int64_t>(v) * pw / cw); };
    auto py = [&](int v) { return static_cast<int>(static_cast<int64_t>(v) * ph / ch); };
    m_vecAreas.push_back({px(l), py(t), px(r), py(b)});
    return kAdded;
}

void CSummaryAreas::RemoveAt(int x, int y, int cw, int ch, int pw, int ph) {
    if (pw <= 0 || ph <= 0) return;
    // Maps the stored areas to the window, so the test follows its present size.
    auto cx = [&](int v) { return static_cast<int>(static_cast<int64_t>(v) * cw / pw); };
    auto cy = [&](int v) { return static_cast<int>(static_cast<int64_t>(v) * ch / ph); };
    std::erase_if(m_vecAreas, [&](const TAreaRect& a) {
        return cx(a.left) <= x && x <= cx(a.right) && cy(a.top) <= y && y <= cy(a.bottom);
    });
}
