/*
 * Draws a horizontal time axis for one play task and turns mouse input on it into view changes and
 * notifications. The view start and the zoom step define the visible span, and the conversions
 * between time and pixel derive from these two and the control's width. Recorded stretches,
 * events, search hits and tags are converted to pixels once and cached, so a change of view or
 * data must go through ResetPaintCache before the next paint shows it. Dragging pans, the wheel
 * zooms and a click moves the progress handle, whose position is read back as the chosen time.
 */
#include "client/tvwall/tv_wall_rec_scale.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "client/playback/playback_progress_bar.h"
#include "client/tvwall/tv_wall_play_task.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"

namespace {

// Colours of the bars (ARGB) and of the axis.
constexpr DWORD kRecordColour = 0xFF569E08, kEventColour = 0xFFAD0303, kSearchColour = 0xFFFFFF00;
constexpr DWORD kBackColour = 0xFFFBFBFB, kBlack = 0xFF000000, kRed = 0xFFFF0000;

// A row is picked with m_nZoom - 1, so the zoom step runs from 1 to 4. Spans and ticks are in
// seconds, and a tick of 0 is not drawn.
struct TZoom {
    uint32_t span;  // 0: one second per pixel
    uint32_t longTick, shortTick;
};
constexpr TZoom kZoom[4] = {{86400, 3600, 0}, {14400, 1800, 300}, {3600, 600, 60}, {0, 60, 10}};

std::tm LocalTm(uint32_t t) {
    const std::time_t tt = t;
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
}

}  // namespace

// Goes through the calendar date rather than a modulo of 86400, because local midnight depends on
// the time zone.
uint32_t LocalDayStart(uint32_t t) {
    int y, m, d;
    LocalDate(t, &y, &m, &d);
    return MakeLocalDate(y, m, d);
}

void LocalDate(uint32_t t, int* y, int* m, int* d) {
    const std::tm tm = LocalTm(t);
    *y = tm.tm_year + 1900;
    *m = tm.tm_mon + 1;
    *d = tm.tm_mday;
}

CTvWallRecScaleUI::CTvWallRecScaleUI() { m_dwViewStart = LocalDayStart(uint32_t(std::time(nullptr))); }

LPVOID CTvWallRecScaleUI::GetInterface(const char* name) {
    if (std::strcmp(name, "TvWallRecScale") == 0) return this;
    return CContainerUI::GetInterface(name);
}

int CTvWallRecScaleUI::AxisWidth() const { return std::max(0, GetWidth() - kLabelMargin); }

// In the last zoom step the span equals the axis width, so it is 0 until the control has been laid
// out with room for an axis.
uint32_t CTvWallRecScaleUI::Span() const {
    const uint32_t s = kZoom[m_nZoom - 1].span;
    return s ? s : uint32_t(AxisWidth());
}

// Signed 64-bit arithmetic lets a time before the view start give an x left of the axis instead of
// wrapping. With a 960 pixel axis at the day zoom, one hour is 3600 * 960 / 86400 = 40 pixels.
int CTvWallRecScaleUI::XOfTime(uint32_t t) const {
    const int64_t w = AxisWidth(), span = Span();
    if (span == 0) return m_rcItem.left + kLabelMargin;
    return int(m_rcItem.left + kLabelMargin + (int64_t(t) - int64_t(m_dwViewStart)) * w / span);
}

// Inverse of XOfTime, with the resolution of a pixel: on a 960 pixel axis at the day zoom,
// neighbouring pixels are 90 seconds apart. Without an axis it falls back to the view start, which
// avoids dividing by zero.
uint32_t CTvWallRecScaleUI::TimeOfX(int x) const {
    const int64_t w = AxisWidth();
    if (w == 0) return m_dwViewStart;
    return uint32_t(int64_t(x - m_rcItem.left - kLabelMargin) * int64_t(Span()) / w + m_dwViewStart);
}

bool CTvWallRecScaleUI::InAxis(POINT pt) const {
    return pt.x >= m_rcItem.left + kLabelMargin && pt.x < m_rcItem.right && pt.y >= m_rcItem.top &&
           pt.y < m_rcItem.bottom;
}

// Task numbers here count from 1 while the callback counts from 0. A number outside the range
// means no task, and callers must cope with null.
TRecPlayTaskInfo* CTvWallRecScaleUI::Task() const {
    if (!m_fnTask || m_nTask < 1 || m_nTask > kTvWallPlayTasks) return nullptr;
    return m_fnTask(m_nTask - 1);
}

CControlUI* CTvWallRecScaleUI::Handle() const {
    return m_pManager ? m_pManager->FindControl("tvwall_progress") : nullptr;
}

void CTvWallRecScaleUI::PlaceHandle(int left) {
    if (CControlUI* h = Handle()) h->SetPos(RECT{left, m_rcItem.bottom - 20, left + kHandleWidth, m_rcItem.bottom - 1});
}

// The centre of the handle marks the time, which is why the placements by time subtract half its
// width. Returns 0 when there is no handle.
uint32_t CTvWallRecScaleUI::GetProgressTime() const {
    const CControlUI* h = Handle();
    if (!h) return 0;
    return TimeOfX(h->GetPos().left + kHandleWidth / 2);
}

// The task's time is stored even when the handle stays put. For a time outside the view, force
// parks the handle at the left end, even during a drag; otherwise it waits at the end nearer to
// the time. Inside the view force makes no difference, and a drag in progress keeps the handle
// where the user has it.
void CTvWallRecScaleUI::SetCurTime(uint32_t t, bool force) {
    if (TRecPlayTaskInfo* task = Task()) task->m_dwCurTime = t;
    const int axis = m_rcItem.left + kLabelMargin;
    if (t < m_dwViewStart || t > m_dwViewStart + Span()) {
        if (force)
            PlaceHandle(axis - kHandleWidth / 2);
        else if (!m_bDragging && !HandleDragged())
            PlaceHandle(t < m_dwViewStart ? axis - kHandleWidth / 2 : m_rcItem.right - kHandleWidth / 2);
        return;
    }
    if (!m_bDragging && !HandleDragged()) PlaceHandle(XOfTime(t) - kHandleWidth / 2);
}

void CTvWallRecScaleUI::SetTaskNumber(int n) {
    m_nTask = n;
    CControlUI* h = Handle();
    if (auto* bar = h ? static_cast<CPlaybackProgressBarUI*>(h->GetInterface("PlaybackProgressBar")) : nullptr)
        bar->SetOwnerPane(n);
}

bool CTvWallRecScaleUI::HandleDragged() const {
    CControlUI* h = Handle();
    auto* bar = h ? static_cast<CPlaybackProgressBarUI*>(h->GetInterface("PlaybackProgressBar")) : nullptr;
    return bar && bar->IsDragging();
}

// Needed after a change of view start, zoom, task or day data, since the bars are rebuilt only
// when the cache flag is down.
void CTvWallRecScaleUI::ResetPaintCache() {
    m_bCached = false;
    m_vecBars.clear();
    m_vecTagX.clear();
    Invalidate();
}

void CTvWallRecScaleUI::SetPos(RECT rc, bool needInvalidate) {
    m_bCached = false;
    // Bars are stored as offsets from the axis, but tag positions are absolute x values, so moving
    // the control invalidates the cache just as resizing does.
    m_vecBars.clear();
    m_vecTagX.clear();
    Invalidate();
    CContainerUI::SetPos(rc, needInvalidate);
}

void CTvWallRecScaleUI::Post(const char* type, WPARAM wParam, LPARAM lParam) {
    if (m_pManager) m_pManager->SendNotify(this, type, wParam, lParam, true);
}

// ---- bars ---------------------------------------------------------------------------------

const std::vector<TScaleBar>& CTvWallRecScaleUI::Bars() {
    if (!m_bCached) BuildBars();
    return m_vecBars;
}

void CTvWallRecScaleUI::BuildBars() {
    m_vecBars.clear();
    m_vecTagX.clear();
    // Set before the early return, so a missing task or a zero width leaves an empty list cached
    // until the next reset.
    m_bCached = true;
    const TRecPlayTaskInfo* task = Task();
    if (!task || AxisWidth() == 0) return;
    // Without a callback, 15 sets all four display bits: 1, 2 and 4 for event kinds and 8 for
    // tags.
    const uint32_t show = m_fnEventShow ? m_fnEventShow() : 15;
    const uint32_t a = m_dwViewStart, b = m_dwViewStart + Span();
    int y, m, d, y2, m2, d2;
    LocalDate(a, &y, &m, &d);
    DrawDayGroup(*task, y, m, d, a, b, show);
    LocalDate(b, &y2, &m2, &d2);
    // The view can reach into a second day. At the day zoom, a view starting at 18:00 takes its
    // bars from that day and from the next.
    if (y2 != y || m2 != m || d2 != d) DrawDayGroup(*task, y2, m2, d2, a, b, show);
}

// Appends the bars of one day. The order matters because later bars are painted over earlier ones:
// each record comes first, then its events, then its search hits.
void CTvWallRecScaleUI::DrawDayGroup(const TRecPlayTaskInfo& task, int y, int m, int d, uint32_t a, uint32_t b,
                                     uint32_t show) {
    const TRecDayInfo* day = task.FindDayInfo(y, m, d);
    if (!day) return;
    // Search hits are kept under a reserved date rather than the day they belong to, and are shown
    // at the day zoom alone.
    const TRecDayInfo* hits = m_nZoom == 1 ? task.FindDayInfo(kSearchYear, kSearchMonth, kSearchDay) : nullptr;
    const uint32_t dayLo = MakeLocalDate(y, m, d), dayHi = dayLo + 86400;
    const int axis = m_rcItem.left + kLabelMargin, height = GetHeight();
    // Offsets are relative to the axis and the control's top. A bar is at least one pixel wide, so
    // a record of a few seconds stays visible at the day zoom.
    auto rect = [&](uint32_t lo, uint32_t hi) {
        const int x1 = XOfTime(lo) - axis;
        const int x2 = std::max(XOfTime(hi) - axis, x1 + 1);
        return RECT{x1, 1, x2, height - 1};
    };
    // The bits do not follow the kind numbers: kind 1 uses bit 4 and kind 3 uses bit 2. Kinds
    // without a bit are shown regardless of the mask.
    auto eventShown = [show](uint32_t kind) {
        if (kind == 0) return (show & 1) != 0;
        if (kind == 1) return (show & 4) != 0;
        if (kind == 3) return (show & 2) != 0;
        return true;
    };
    for (const TNvrRecItem& r : day->m_vecRec) {
        // Packed record fields are read by value.
        const uint32_t start = r.dwStart, end = r.dwEnd;
        // The end is drawn three seconds late, so a record ending at 100 touches one starting at
        // 103. Clipping to the day keeps a record that crosses midnight from spilling into the
        // other day's group.
        uint32_t lo = std::max(start, dayLo), hi = std::min(end + 3, dayHi);
        if (hi < a || lo > b || lo > hi) continue;
        lo = std::max(lo, a);
        hi = std::min(hi, b);
        m_vecBars.push_back({rect(lo, hi), kRecordColour});
        for (const TNvrRecEvent& e : day->m_vecEvent) {
            if (!eventShown(e.m_dwKind)) continue;
            // Events are clipped to the record's bar as well as to the view, so an event outside
            // recorded time leaves no mark.
            const uint32_t elo = std::max({uint32_t(e.m_dwStartTime), a, lo});
            const uint32_t ehi = std::min({uint32_t(e.m_dwEndTime + e.m_dwExtra), b, hi});
            if (elo <= ehi) m_vecBars.push_back({rect(elo, ehi), kEventColour});
        }
        if (hits)
            for (const TRecSearchResult& h : hits->m_vecSearch) {
                const uint32_t hlo = std::max({h.m_dwTime, a, lo});
                const uint32_t hhi = std::min({h.m_dwValue1 + h.m_dwValue2, b, hi});
                if (hlo <= hhi) m_vecBars.push_back({rect(hlo, hhi), kSearchColour});
            }
    }
    if (show & 8)
        for (const TRecTagInfo& g : day->m_vecTag) {
            const uint32_t t = TagTime(g);
            // A tag appears only where a record covers its time. Subtracting 4 centres the 8 pixel
            // icon on it.
            if (t >= a && t <= b && task.IsInRecord(t)) m_vecTagX.push_back(XOfTime(t) - 4);
        }
}

// ---- painting -----------------------------------------------------------------------------

void CTvWallRecScaleUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    RECT tmp;
    if (!::IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
    CContainerUI::DoPaint(dc, rcPaint);
    const RECT& r = m_rcItem;
    const int axis = r.left + kLabelMargin;
    CRenderEngine::DrawColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, kBlack);
    RECT label{r.left + 2, r.top, axis, r.bottom};
    const char* caption = LangStr(51202);
    CRenderEngine::DrawText(dc, m_pManager, label, caption ? caption : "", kBlack, 0, DT_VCENTER | DT_SINGLELINE);
    if (m_pManager) {
        // Must come before m_vecTagX is read below, because building the bars also fills the tag
        // positions.
        const std::vector<TScaleBar>& bars = Bars();
        CRenderEngine::DrawColor(dc, RECT{axis, r.top, r.right, r.bottom}, kBackColour);
        for (const TScaleBar& b : bars)
            CRenderEngine::DrawColor(
                dc, RECT{axis + b.rc.left, r.top + b.rc.top, axis + b.rc.right, r.top + b.rc.bottom}, b.colour);
        for (int x : m_vecTagX)
            CRenderEngine::DrawImageString(dc, m_pManager, RECT{x, r.top + 1, x + 8, r.top + 10}, rcPaint,
                                           "playback_taginfo.png");
    }
    const TZoom& z = kZoom[m_nZoom - 1];
    const uint32_t a = m_dwViewStart, b = m_dwViewStart + Span();
    auto ticks = [&](uint32_t step, int height, bool labels) {
        if (!step) return;
        // Starts at the first multiple of the step at or after the view start: 1000 with a step of
        // 600 gives 1200. The 64-bit counter cannot wrap near the end of the 32-bit time range.
        for (uint64_t t = (uint64_t(a) + step - 1) / step * step; t <= b; t += step) {
            const int x = XOfTime(uint32_t(t));
            CRenderEngine::DrawColor(dc, RECT{x, r.bottom - height, x + 1, r.bottom}, kBlack);
            if (!labels) continue;
            const std::tm tm = LocalTm(uint32_t(t));
            // At the day zoom, odd hours keep their tick but get no label, which leaves room for
            // the text.
            if (m_nZoom == 1 && tm.tm_hour % 2) continue;
            char text[16];
            const bool midnight = tm.tm_hour == 0 && tm.tm_min == 0 && tm.tm_sec == 0;
            // Midnight shows month and day in red instead of 00:00, so the change of day stands
            // out. Its box is wider, 34 pixels to each side instead of 16.
            std::snprintf(text, sizeof text, midnight ? "%.2d-%.2d" : "%.2d:%.2d",
                          midnight ? tm.tm_mon + 1 : tm.tm_hour, midnight ? tm.tm_mday : tm.tm_min);
            const int half = 16 + (midnight ? 18 : 0);
            RECT box{x - half, r.bottom - 16, x + half, r.bottom - 6};
            CRenderEngine::DrawText(dc, m_pManager, box, text, midnight ? kRed : kBlack, 0, DT_CENTER | DT_SINGLELINE);
        }
    };
    ticks(z.shortTick, 2, false);
    ticks(z.longTick, 5, true);
    // The progress handle stands over the bars.
    if (CControlUI* h = Handle(); h && h->IsVisible() && h->GetParent() == this) h->DoPaint(dc, rcPaint);
}

// ---- mouse --------------------------------------------------------------------------------

void CTvWallRecScaleUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (InAxis(event.ptMouse)) {
                // The press point stays fixed to tell a click from a drag on release, while the
                // last point follows the mouse.
                m_ptPress = m_ptLast = event.ptMouse;
                m_bDragging = true;
            }
            break;
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging) {
                const int64_t w = std::max(1, AxisWidth());
                // Moving the mouse left gives a positive dx and a later view. On a 960 pixel axis
                // at the day zoom, 10 pixels to the left shift the view 900 seconds forward.
                const int64_t dx = m_ptLast.x - event.ptMouse.x;
                m_dwViewStart = uint32_t(int64_t(m_dwViewStart) + dx * int64_t(Span()) / w);
                m_ptLast = event.ptMouse;
                ResetPaintCache();
                Post(uinotify::kRecscaleTimechangedmove, 0, m_nTask);
            }
            if (InAxis(event.ptMouse)) Post(uinotify::kRecscaleTimetipshow, TimeOfX(event.ptMouse.x), m_rcItem.top);
            break;
        case UIEVENT_MOUSELEAVE: Post(uinotify::kRecscaleTimetiphide, 0, 0); break;
        case UIEVENT_BUTTONUP:
            // Tests the drag flag rather than the position, so a release outside the axis still
            // ends the drag.
            if (m_bDragging) OnButtonUp(event.ptMouse);
            break;
        case UIEVENT_SCROLLWHEEL:
            // The cast to short keeps the sign of the wheel delta, which decides between zooming
            // in and out.
            if (InAxis(event.ptMouse)) OnWheel(event.ptMouse, short(HIWORD(event.wParam)));
            break;
        default: break;
    }
    CContainerUI::DoEvent(event);
}

void CTvWallRecScaleUI::OnButtonUp(POINT pt) {
    m_bDragging = false;
    // Released exactly where it was pressed, it counts as a click: the handle's centre jumps to
    // the pointer and the view stays.
    if (pt.x == m_ptPress.x && pt.y == m_ptPress.y) {
        PlaceHandle(pt.x - kHandleWidth / 2);
        Post(uinotify::kRecscaleTimechangedfinish, 0, m_nTask);
        return;
    }
    const TRecPlayTaskInfo* task = Task();
    // A year of 0 means the task has no day chosen, so there is no day the view could have left.
    if (task && task->m_nYear) {
        const int64_t d0 = MakeLocalDate(task->m_nYear, task->m_nMonth, task->m_nDay), n = d0 + 86400;
        const int64_t s = m_dwViewStart, e = s + Span(), h = Span() / 2;
        const bool day = m_nZoom == 1;
        // The view now starts before the task's day. The day zoom reports one second into the
        // previous day (d0 - 86400 + 1), the finer zooms the view start itself. Which notice is
        // sent depends on whether the overshoot exceeds half the span.
        if (s < d0) {
            Post(d0 - s > h ? uinotify::kRecscaleTimechanged : uinotify::kRecscaleTimechangedquery,
                 WPARAM(day ? d0 - 86399 : s), m_nTask);
        } else if (s > d0 && day) {
            // Counterpart for the following day: d0 + 86401 lies one second into it, and 43201 is
            // the first second beyond half a day.
            Post(s - d0 >= 43201 ? uinotify::kRecscaleTimechanged : uinotify::kRecscaleTimechangedquery,
                 WPARAM(d0 + 86401), m_nTask);
        } else if (s > d0 && e > n) {
            Post(s - d0 > h ? uinotify::kRecscaleTimechanged : uinotify::kRecscaleTimechangedquery, WPARAM(e), m_nTask);
        }
    }
    // Sent after every drag, following the day change notice if there was one.
    Post(uinotify::kRecscaleTimechangedfinish, 0, m_nTask);
}

void CTvWallRecScaleUI::OnWheel(POINT pt, int delta) {
    const int next = m_nZoom + (delta > 0 ? 1 : delta < 0 ? -1 : 0);
    if (delta == 0 || next < 1 || next > 4) return;
    // Must be read before the zoom changes, because TimeOfX depends on the current span.
    const uint32_t at = TimeOfX(pt.x);
    m_nZoom = next;
    const int64_t w = std::max(1, AxisWidth());
    // Keeps the time under the pointer in place. With the pointer at 12:00, 480 pixels into a 960
    // pixel axis, going from the day zoom to four hours puts the start 480 * 14400 / 960 = 7200
    // seconds earlier, at 10:00.
    m_dwViewStart = uint32_t(int64_t(at) - int64_t(pt.x - m_rcItem.left - kLabelMargin) * int64_t(Span()) / w);
    // Zooming in also brings the handle next to the pointer, held inside the right edge, and
    // reports the finish below. Zooming out leaves the handle alone and sends no finish notice.
    if (delta > 0) {
        int left = pt.x + 6;
        if (left + kHandleWidth > m_rcItem.right) left = m_rcItem.right - kHandleWidth;
        PlaceHandle(left);
    }
    ResetPaintCache();
    if (m_fnView) m_fnView(m_nTask, m_nZoom, m_dwViewStart);
    if (delta > 0) Post(uinotify::kRecscaleTimechangedfinish, 0, m_nTask);
}
