/*
 * Maps between seconds and pixels from the view's start, the span of the zoom level and the width
 * right of the margin; painting, zooming, dragging and the bar all go through this mapping. The
 * scale stores no play time: the bar's rectangle holds it, and reading the time converts the bar's
 * centre back. Mouse events on the scale move the view or the bar and then notify, while the bar
 * handles its own drag and keeps itself within the parent's rectangle.
 */
#include "recplayer/app/backup_rec_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "client/playback/scale_ticks.h"
#include "client/uikit/client_notify.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"

namespace {

constexpr DWORD kBlack = 0xFF000000, kLayer = 0xFFFBFBFB, kRecord = 0xFF569E08;
constexpr int kBarHeight = 20;

}  // namespace

CBakcupRecScaleUI::CBakcupRecScaleUI() : m_dwViewStart(ScaleTodayMidnight()) {}

LPVOID CBakcupRecScaleUI::GetInterface(const char* name) {
    if (strcmp(name, "BackupRecScale") == 0) return this;
    return CContainerUI::GetInterface(name);
}

uint32_t CBakcupRecScaleUI::Span() const { return ScaleLevelSpan(m_nLevel, Width()); }

// With a width of 600 and a span of 3600 seconds, a time 1800 seconds into the view lies 300
// pixels right of the margin. The signed 64-bit difference lets a time before the view come out
// left of the margin instead of wrapping.
int CBakcupRecScaleUI::XOfTime(uint32_t t) const {
    const int64_t d = int64_t(t) - int64_t(m_dwViewStart);
    return int(m_rcItem.left + kMargin + d * std::max(Width(), 1) / int64_t(Span()));
}

// The inverse of XOfTime, rounded to whole seconds, so a round trip can be off by up to about a
// pixel's worth of time. The width is held at 1 or more to avoid dividing by zero before the
// control has a size.
uint32_t CBakcupRecScaleUI::TimeOfX(int x) const {
    const int64_t d = int64_t(x - m_rcItem.left - kMargin) * int64_t(Span()) / std::max(Width(), 1);
    return uint32_t(int64_t(m_dwViewStart) + d);
}

void CBakcupRecScaleUI::SetViewStart(uint32_t time) {
    // Zero leaves the current view start in place and only repaints.
    if (time != 0) m_dwViewStart = time;
    ResetPaintCache();
}

void CBakcupRecScaleUI::SetLevel(int level) {
    m_nLevel = std::clamp(level, 1, 4);
    ResetPaintCache();
}

// Finds the bar by its interface name among the direct children; BarDragging relies on that match
// for its cast.
CControlUI* CBakcupRecScaleUI::Bar() const {
    for (int i = 0; i < GetCount(); ++i)
        if (CControlUI* c = GetItemAt(i); c->GetInterface("PlaybackProgressBar")) return c;
    return nullptr;
}

bool CBakcupRecScaleUI::BarDragging() const {
    auto* bar = static_cast<localplayer::CPlaybackProgressBarUI*>(Bar());
    return bar && bar->IsDragging();
}

bool CBakcupRecScaleUI::Inside(POINT pt) const {
    return pt.x >= m_rcItem.left + kMargin && pt.x < m_rcItem.right && pt.y >= m_rcItem.top && pt.y < m_rcItem.bottom;
}

void CBakcupRecScaleUI::Send(const char* type, WPARAM wParam, LPARAM lParam) {
    if (m_pManager) m_pManager->SendNotify(this, type, wParam, lParam, true);
}

uint32_t CBakcupRecScaleUI::GetProgressTime() const {
    CControlUI* bar = Bar();
    return bar ? TimeOfX(bar->GetPos().left + localplayer::CPlaybackProgressBarUI::kHalfWidth) : 0;
}

void CBakcupRecScaleUI::MoveBarTo(int left) {
    if (CControlUI* bar = Bar())
        bar->SetPos(RECT{left, m_rcItem.bottom - kBarHeight, left + 2 * localplayer::CPlaybackProgressBarUI::kHalfWidth,
                         m_rcItem.bottom - 1});
}

void CBakcupRecScaleUI::SetProgressTime(uint32_t t) {
    // While the user drags the bar or the scale, a time set from outside is dropped, so it cannot
    // pull the bar away from the mouse. A time outside the view parks the bar's centre at the
    // nearer edge.
    if (!Bar() || BarDragging() || m_bDragging) return;
    const int half = localplayer::CPlaybackProgressBarUI::kHalfWidth;
    if (t < m_dwViewStart)
        MoveBarTo(m_rcItem.left + kMargin - half);
    else if (t > m_dwViewStart + Span())
        MoveBarTo(m_rcItem.right - half);
    else
        MoveBarTo(XOfTime(t) - half);
}

void CBakcupRecScaleUI::SetPos(RECT rc, bool needInvalidate) {
    // The time must be read before the base class changes the rectangle: afterwards the bar's old
    // pixel would stand for another time. Zero means there is no bar to put back.
    const uint32_t shown = GetProgressTime();
    CContainerUI::SetPos(rc, needInvalidate);
    if (shown) SetProgressTime(shown);
    ResetPaintCache();
}

void CBakcupRecScaleUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    RECT meet;
    if (!IntersectRect(&meet, &rcPaint, &m_rcItem)) return;
    CControlUI::DoPaint(dc, rcPaint);
    const RECT& r = m_rcItem;
    CRenderEngine::DrawColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, kBlack);
    // The record layer: the scale area in light grey and the records in green.
    const RECT area{r.left + kMargin, r.top, r.right, r.bottom - 1};
    CRenderEngine::DrawColor(dc, area, kLayer);
    const uint32_t V = m_dwViewStart, S = Span(), E = V + S;
    const double W = std::max(Width(), 1);
    for (const TRPDRecordInfo& rec : m_pRecords ? *m_pRecords : std::vector<TRPDRecordInfo>{}) {
        const uint32_t start = rec.dwStartTime, len = rec.recordLen;
        uint32_t s = start, e = start + len;
        if (e < V || s > E) continue;
        s = std::clamp(s, V, E), e = std::clamp(e, V, E);
        // With W 600 and S 3600, a record from 600 to 1200 seconds into the view fills pixels 100
        // to 200. One that only touches the view, say by ending exactly at V, is clamped to an
        // empty span and still gets one pixel.
        const int x0 = int(std::trunc(W * (s - V) / S));
        const int x1 = s == e ? x0 + 1 : int(std::trunc(W * (e - V) / S));
        CRenderEngine::DrawColor(dc, RECT{area.left + x0, r.top + 1, area.left + x1, r.bottom - 1}, kRecord);
    }
    // Ticks along the bottom; labels over the long ones, the red date at local midnight.
    TScaleTicks ticks;
    ticks.rc = r;
    ticks.margin = kMargin;
    ticks.level = m_nLevel;
    ticks.viewStart = V;
    ticks.span = S;
    DrawScaleTicks(dc, m_pManager, ticks, [this](uint32_t t) { return XOfTime(t); });
    // The children are painted last, so the bar lies over the records and ticks.
    for (int i = 0; i < GetCount(); ++i)
        if (CControlUI* bar = GetItemAt(i); bar->IsVisible()) bar->DoPaint(dc, rcPaint);
}

// Zooms one level in (+1) or out (-1) keeping the time under the mouse where it is.
void CBakcupRecScaleUI::Zoom(POINT pt, int step) {
    // The time under the mouse is taken at the old level, before m_nLevel changes the span. If the
    // mouse is 200 pixels into a width of 600 and the new span is 3600, the view then starts 1200
    // seconds before that time. At level 4 a pixel is a second, so the offset needs no scaling.
    // The caller keeps the level within 1 to 4.
    const uint32_t t = TimeOfX(pt.x);
    m_nLevel += step;
    const int64_t off = pt.x - m_rcItem.left - kMargin;
    m_dwViewStart = uint32_t(int64_t(t) - (m_nLevel == 4 ? off : off * int64_t(Span()) / std::max(Width(), 1)));
    ResetPaintCache();
}

void CBakcupRecScaleUI::DoEvent(TEventUI& event) {
    const POINT pt = event.ptMouse;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (Inside(pt)) {
                m_ptPress = m_ptLast = pt;
                m_bDragging = true;
            }
            break;
        case UIEVENT_BUTTONUP:
            if (!m_bDragging) break;
            m_bDragging = false;
            // A release at the very point of the press is a click and moves the bar there;
            // otherwise the moves have already shifted the view. Both end with the same
            // notification, except that a click without a bar sends none.
            if (pt.x == m_ptPress.x && pt.y == m_ptPress.y) {
                if (!Bar()) break;
                MoveBarTo(pt.x - localplayer::CPlaybackProgressBarUI::kHalfWidth);
            }
            Send(uinotify::kRecscaleTimechangedfinish);
            break;
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging && pt.x != m_ptLast.x) {
                // Moving the mouse left gives a positive difference and shows later times, as if
                // the scale were pulled along. m_ptPress stays as it was, for the click test on
                // release.
                const int64_t d = m_ptLast.x - pt.x;
                m_dwViewStart =
                    uint32_t(int64_t(m_dwViewStart) + (m_nLevel == 4 ? d : d * int64_t(Span()) / std::max(Width(), 1)));
                m_ptLast = pt;
                ResetPaintCache();
            }
            if (Inside(pt))
                Send(uinotify::kRecscaleTimetipshow, WPARAM(TimeOfX(pt.x)), LPARAM(m_rcItem.top));
            else
                Send(uinotify::kRecscaleTimetiphide);
            break;
        case UIEVENT_MOUSELEAVE: Send(uinotify::kRecscaleTimetiphide); break;
        case UIEVENT_SCROLLWHEEL: {
            if (!Inside(pt)) break;
            const bool forward = short(HIWORD(event.wParam)) > 0;
            if (forward && m_nLevel < 4) {
                Zoom(pt, 1);
                Send(uinotify::kRecscaleTimechangedfinish);
            } else if (!forward && m_nLevel > 1) {
                Zoom(pt, -1);
            }
            return;
        }
        default: break;
    }
    CContainerUI::DoEvent(event);
}

namespace localplayer {

LPVOID CPlaybackProgressBarUI::GetInterface(const char* name) {
    if (strcmp(name, "PlaybackProgressBar") == 0) return this;
    return CButtonUI::GetInterface(name);
}

// One step of a drag: the bar stays within the scale's area; the remembered x moves by what
// the bar really moved.
void CPlaybackProgressBarUI::DragStep(POINT pt) {
    RECT r = m_rcItem;
    const RECT s = GetParent() ? GetParent()->GetPos() : r;
    const int d = pt.x - m_ptLast.x;
    OffsetRect(&r, d, 0);
    if (d > 0 && r.right > s.right + kHalfWidth) {
        // The remembered x shifts by new left minus old left, so the grab point on the bar is
        // kept: grabbed at 103 with the left at 100 and stopped at 394, it becomes 397. This has
        // to happen before SetPos replaces m_rcItem.
        m_ptLast.x = m_ptLast.x - m_rcItem.left + (s.right - kHalfWidth);
        r.left = s.right - kHalfWidth, r.right = s.right + kHalfWidth;
    } else if (d <= 0 && r.left < s.left + CBakcupRecScaleUI::kMargin - kHalfWidth) {
        m_ptLast.x = m_ptLast.x - m_rcItem.left + (s.left + CBakcupRecScaleUI::kMargin - kHalfWidth);
        r.left = s.left + CBakcupRecScaleUI::kMargin - kHalfWidth, r.right = r.left + 2 * kHalfWidth;
    } else {
        m_ptLast.x = pt.x;
    }
    m_ptLast.y = pt.y;
    SetPos(r);
}

void CPlaybackProgressBarUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            m_bDragging = true;
            m_ptLast = event.ptMouse;
            break;
        case UIEVENT_MOUSEMOVE:
            if (!m_bDragging) break;
            DragStep(event.ptMouse);
            if (m_pManager) {
                // The notification carries the scale's top in the high 16 bits and the bar's
                // centre x in the low ones: top 2 and x 40 give 131112.
                const RECT s = GetParent() ? GetParent()->GetPos() : m_rcItem;
                m_pManager->SendNotify(this, uinotify::kRecscaleProgressbarmove, 0,
                                       LPARAM((s.top << 16) | (m_rcItem.left + kHalfWidth)), true);
            }
            return;
        case UIEVENT_BUTTONUP:
            if (!m_bDragging) break;
            // The release point counts as a last step. The drag flag is cleared before the
            // notification, so IsDragging is already false for whoever handles it.
            DragStep(event.ptMouse);
            m_bDragging = false;
            if (m_pManager) m_pManager->SendNotify(this, uinotify::kRecscaleProgressbarchanged, 0, 0, true);
            break;
        case UIEVENT_SCROLLWHEEL: return;
        default: break;
    }
    CButtonUI::DoEvent(event);
}

}  // namespace localplayer
