/*
 * Draws a download task's recordings on a zoomable time strip and lets the mouse move the view and
 * two range bars. Everything rests on the view start, the zoom level and the strip's rectangle,
 * from which pixels and seconds are converted both ways. A bar's time is not stored but read back
 * from its position, so changing the view or the rectangle changes that time unless it is read
 * first and restored with PlaceBars. Mouse input arrives through DoEvent, moves the view or a bar
 * and posts a notification; a changed view also drops the cached record layer, which DoPaint
 * rebuilds before painting ticks and bars above it.
 */
#include "client/playback/playback_download_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "client/uikit/client_notify.h"
#include "client/playback/scale_ticks.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr uint32_t kLayerColour = 0xFFFBFBFB, kRecordColour = 0xFF569E08, kEventColour = 0xFFAD0303,
                   kTagColour = 0xFFF58300, kBlack = 0xFF000000;
constexpr int kLabelText = 51202;

// The rectangle is half-open: 3 to 5 covers two columns. Clipping to the image lets callers pass
// coordinates beyond it, such as a tag box around x = 0, and a rectangle whose x2 is not above x1
// paints nothing.
void Fill(corvane::win32::Image* img, int x1, int y1, int x2, int y2, uint32_t colour) {
    x1 = std::max(x1, 0), y1 = std::max(y1, 0), x2 = std::min(x2, img->width), y2 = std::min(y2, img->height);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) img->pixels[static_cast<size_t>(y) * img->width + x] = colour;
}

// The right and bottom lines lie at x2 - 1 and y2 - 1, so the frame stays inside the half-open
// rectangle that Fill would cover.
void Frame(corvane::win32::Image* img, int x1, int y1, int x2, int y2, uint32_t colour) {
    Fill(img, x1, y1, x2, y1 + 1, colour);
    Fill(img, x1, y2 - 1, x2, y2, colour);
    Fill(img, x1, y1, x1 + 1, y2, colour);
    Fill(img, x2 - 1, y1, x2, y2, colour);
}

}  // namespace

CPlaybackDownloadScaleUI::CPlaybackDownloadScaleUI() : m_dwViewStart(ScaleTodayMidnight()) {}

LPVOID CPlaybackDownloadScaleUI::GetInterface(const char* name) {
    if (std::strcmp(name, "PlaybackDownloadScale") == 0) return this;
    return CContainerUI::GetInterface(name);
}

// The bars keep their times across a new size.
void CPlaybackDownloadScaleUI::SetPos(RECT rc, bool needInvalidate) {
    // The bar times depend on the old rectangle, so they must be read before the base class stores
    // the new one. At the first layout there is no width to convert with, and 0 stands for "no
    // time".
    const bool placed = Width() > 0;
    const uint32_t a = placed ? GetBarATime() : 0, b = placed ? GetBarBTime() : 0;
    m_bLayerValid = false;
    CControlUI::SetPos(rc, needInvalidate);
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* bar = GetItemAt(i);
        RECT r = bar->GetPos();
        // A bar without a width has not been laid out yet and starts centred on the left end of
        // the drawable area. Every bar gets a row 16 pixels high at the top.
        if (r.right <= r.left)
            r = RECT{rc.left + kMargin - kBarHalf, rc.top, rc.left + kMargin + kBarHalf, rc.top + 16};
        r.top = rc.top, r.bottom = rc.top + 16;
        bar->SetPos(r, needInvalidate);
    }
    // A missing bar reads as time 0, and then neither bar is moved.
    if (placed && a && b) PlaceBars(b, a);
}

uint32_t CPlaybackDownloadScaleUI::Span() const { return ScaleLevelSpan(m_nLevel, Width()); }

// The offset is signed, so an x left of the margin gives a time before the view start. With a span
// of 86400 s and a width of 864, a point 100 pixels past the margin is 10000 s after the start. At
// level 4 one pixel is one second and no scaling is needed.
uint32_t CPlaybackDownloadScaleUI::TimeAtX(int x) const {
    const int dx = x - m_rcItem.left - kMargin;
    if (m_nLevel == 4) return m_dwViewStart + static_cast<uint32_t>(dx);
    const int64_t off = static_cast<int64_t>(dx) * Span() / std::max(Width(), 1);
    return m_dwViewStart + static_cast<uint32_t>(static_cast<int32_t>(off));
}

// Rounds down to a whole pixel, so a time turned into x and back can come out slightly earlier.
// The product is taken in 64 bits because seconds times width can exceed 32.
int CPlaybackDownloadScaleUI::XOfTime(uint32_t t) const {
    const uint32_t d = t - m_dwViewStart;
    if (m_nLevel == 4) return m_rcItem.left + kMargin + static_cast<int>(d);
    return m_rcItem.left + kMargin + static_cast<int>(static_cast<uint64_t>(d) * std::max(Width(), 0) / Span());
}

// The level is held within 1 to 4, the end stops OnWheel tests for. The bars keep their pixels
// here, so their times change with the view.
void CPlaybackDownloadScaleUI::SetView(uint32_t start, int level) {
    m_dwViewStart = start;
    m_nLevel = std::clamp(level, 1, 4);
    Redraw();
}

// A start of 0 keeps the current view and a resetLevel of 0 keeps the zoom.
void CPlaybackDownloadScaleUI::ShowTask(uint32_t start, uint32_t taskId, int resetLevel) {
    if (start) m_dwViewStart = start;
    if (resetLevel) m_nLevel = 1;
    m_dwShownTask = taskId;
    Redraw();
}

void CPlaybackDownloadScaleUI::Redraw() {
    m_bLayerValid = false;
    Invalidate();
}

// Looked up by name on each call; null without a manager or without such a control, so callers
// test the result.
CControlUI* CPlaybackDownloadScaleUI::Bar(const char* name) const {
    return m_pManager ? m_pManager->FindControl(name) : nullptr;
}

void CPlaybackDownloadScaleUI::MoveBarTo(CControlUI* bar, int x, const RECT& like) {
    bar->SetPos(RECT{x - kBarHalf, like.top, x + kBarHalf, like.bottom});
}

// The end comes first in the parameters: bar A takes the start, bar B the end.
void CPlaybackDownloadScaleUI::PlaceBars(uint32_t end, uint32_t start) {
    if (CControlUI* a = Bar("playbackdownloada")) MoveBarTo(a, XOfTime(start), a->GetPos());
    if (CControlUI* b = Bar("playbackdownloadb")) MoveBarTo(b, XOfTime(end), b->GetPos());
}

// The bar's centre marks its time. Taking 74 (80 - 6) from the left edge gives the centre's offset
// in the drawable area: in a strip starting at 0, a bar whose left edge is 174 has its centre at
// 180, offset 100.
uint32_t CPlaybackDownloadScaleUI::BarTimeOf(const CControlUI* bar) const {
    if (!bar) return 0;
    const int dx = bar->GetPos().left - m_rcItem.left - (kMargin - kBarHalf);
    if (m_nLevel == 4) return m_dwViewStart + static_cast<uint32_t>(dx);
    return m_dwViewStart + static_cast<uint32_t>(static_cast<int64_t>(dx) * Span() / std::max(Width(), 1));
}

uint32_t CPlaybackDownloadScaleUI::GetBarATime() const { return BarTimeOf(Bar("playbackdownloada")); }
uint32_t CPlaybackDownloadScaleUI::GetBarBTime() const { return BarTimeOf(Bar("playbackdownloadb")); }

void CPlaybackDownloadScaleUI::GetViewRange(uint32_t* start, uint32_t* end) const {
    *start = m_dwViewStart;
    *end = m_dwViewStart + Span();
}

// A span of 86400 s on 864 pixels gives 2000 s; a strip without a width gives 0 instead of
// dividing by it.
uint32_t CPlaybackDownloadScaleUI::GetSecondsPer20Px() const {
    if (m_nLevel == 4) return 20;
    return Width() > 0 ? Span() * 20 / static_cast<uint32_t>(Width()) : 0;
}

void CPlaybackDownloadScaleUI::Post(const char* name) {
    if (m_pManager) m_pManager->SendNotify(this, name, 0, 0, true);
}

void CPlaybackDownloadScaleUI::OnButtonDown(int x, int y) {
    const RECT& r = m_rcItem;
    // A press on the label column or off the strip starts no drag, so the move and release that
    // follow are ignored too.
    if (x < r.left + kMargin || x >= r.right || y < r.top || y >= r.bottom) return;
    m_ptPress = m_ptLast = POINT{x, y};
    m_bDragging = true;
}

void CPlaybackDownloadScaleUI::OnMouseMove(int x, int y) {
    if (!m_bDragging) return;
    if (x != m_ptLast.x) {
        // Old x minus new x, so pulling the strip to the right shows earlier times: 10 pixels at
        // 86400 s over 864 pixels move the start back by 1000 s.
        const int dx = m_ptLast.x - x;
        const int64_t shift = m_nLevel == 4 ? dx : static_cast<int64_t>(dx) * Span() / std::max(Width(), 1);
        m_dwViewStart += static_cast<uint32_t>(static_cast<int32_t>(shift));
    }
    m_ptLast = POINT{x, y};
    if (m_pManager) Redraw();
    Post(uinotify::kRecscaleRecdownloadscalemove);
}

// A click moves the bar on the click's side of the range, or, inside the range, the
// farther bar (the left one on a tie); a drag asks for the records of the new view.
void CPlaybackDownloadScaleUI::OnButtonUp(int x, int y) {
    if (!m_bDragging) return;
    m_bDragging = false;
    // Press and release are compared, not the path between them: a drag that returns to its first
    // pixel counts as a click.
    if (x != m_ptPress.x || y != m_ptPress.y) return Post(uinotify::kRecscaleRecdownloadscaleTimechangedquery);
    CControlUI* barA = Bar("playbackdownloada");
    CControlUI* barB = Bar("playbackdownloadb");
    if (!barA || !barB) return;
    const int a = (barA->GetPos().left + barA->GetPos().right) / 2,
              b = (barB->GetPos().left + barB->GetPos().right) / 2;
    // The bars may have crossed, so the left one is determined first. With A at 100 and B at 200,
    // a click at 140 moves B (40 away from A, 60 from B) and a click at 150 moves A.
    CControlUI* moved;
    if (a <= b)
        moved = x < a ? barA : x > b ? barB : (x - a < b - x ? barB : barA);
    else
        moved = x < b ? barB : x > a ? barA : (x - b < a - x ? barA : barB);
    MoveBarTo(moved, x, barA->GetPos());
    Post(uinotify::kRecscaleRecdownloadscalemove);
}

bool CPlaybackDownloadScaleUI::OnWheel(int x, int y, int delta) {
    const RECT& r = m_rcItem;
    if (x < r.left + kMargin || x >= r.right || y < r.top || y >= r.bottom) return false;
    // At either end of the zoom range the wheel is consumed without a notification.
    if ((delta > 0 && m_nLevel == 4) || (delta < 0 && m_nLevel == 1)) return true;
    if (delta != 0) {
        const int h = x - r.left - kMargin;
        // The time under the pointer must be taken before the level changes. The new start is set
        // back from it by the pointer's offset in the new scale, so that moment stays in place:
        // 216 of 864 pixels with a new span of 43200 s put the start 10800 s before it.
        const uint32_t f = TimeAtX(x);
        m_nLevel += delta > 0 ? 1 : -1;
        m_dwViewStart = m_nLevel == 4
                            ? f - static_cast<uint32_t>(h)
                            : f - static_cast<uint32_t>(static_cast<int64_t>(h) * Span() / std::max(Width(), 1));
        Redraw();
    }
    if (m_pManager) Post(uinotify::kRecscaleRecdownloadscalewheel);
    return true;
}

void CPlaybackDownloadScaleUI::DoEvent(TEventUI& e) {
    switch (e.Type) {
        case UIEVENT_BUTTONDOWN: OnButtonDown(e.ptMouse.x, e.ptMouse.y); break;
        case UIEVENT_MOUSEMOVE: OnMouseMove(e.ptMouse.x, e.ptMouse.y); break;
        case UIEVENT_BUTTONUP: OnButtonUp(e.ptMouse.x, e.ptMouse.y); break;
        // The wheel step is signed, hence the cast to short. A step the strip has used is not
        // passed on to the container.
        case UIEVENT_SCROLLWHEEL:
            if (OnWheel(e.ptMouse.x, e.ptMouse.y, static_cast<short>(HIWORD(e.wParam)))) return;
            break;
        default: break;
    }
    CContainerUI::DoEvent(e);
}

void CPlaybackDownloadScaleUI::DrawTaskDay(const TRecDayInfo& day, corvane::win32::Image* layer,
                                           std::vector<int>* tags) const {
    const uint32_t V = m_dwViewStart, S = Span(), E = V + S;
    const double W = layer->width;
    const int H = layer->height;
    auto xOf = [&](uint32_t t) { return static_cast<int>(std::trunc(static_cast<double>(t - V) * W / S)); };
    const uint32_t dayStart = MakeLocalDate(day.m_nYear, day.m_nMonth, day.m_nDay), dayEnd = dayStart + 86400;
    for (const TNvrRecItem& rec : day.m_vecRec) {
        // The end is taken three seconds later than recorded, then the record is cut to its day
        // and to the view.
        uint32_t s = rec.dwStart, e = rec.dwEnd + 3;
        if ((s < V && e < V) || (s > E && e > E)) continue;
        s = std::max(s, dayStart), e = std::min(e, dayEnd);
        s = std::min(std::max(s, V), E), e = std::max(std::min(e, E), V);
        const int x1 = xOf(s), x2 = s == e ? x1 + 1 : xOf(e);
        Fill(layer, x1, 1, x2, H - 1, kRecordColour);
        // Events are painted over each record and cut to its pixels, so an event part without a
        // record below it stays invisible: its right end falls left of its start and Fill paints
        // nothing.
        for (const TNvrRecEvent& ev : day.m_vecEvent) {
            // Packed fields: copied before they meet std::clamp's references.
            const uint32_t evStart = ev.m_dwStartTime, evEnd = ev.m_dwEndTime + ev.m_dwExtra;
            const uint32_t es = std::clamp(evStart, V, E), ee = std::clamp(evEnd, V, E);
            const int ex1 = xOf(es), ex2 = es == ee ? ex1 + 1 : xOf(ee);
            Fill(layer, std::max(ex1, x1), 1, std::min(ex2, x2), H - 1, kEventColour);
        }
    }
    // Tags come after all records of the day, or a later record would cover their boxes.
    for (const TRecTagInfo& tag : day.m_vecTag) {
        const uint32_t T = TagTime(tag);
        if (T < V || T > E) continue;
        // Here the recorded end counts, without the three added seconds.
        const bool inRecord = std::any_of(day.m_vecRec.begin(), day.m_vecRec.end(),
                                          [&](const TNvrRecItem& r) { return r.dwStart <= T && T <= r.dwEnd; });
        if (!inRecord) continue;
        const int x = xOf(T);
        Fill(layer, x - 4, 1, x + 4, 10, kTagColour);
        Frame(layer, x - 5, 1, x + 5, 10, kBlack);
        if (tags) tags->push_back(x);
    }
}

void CPlaybackDownloadScaleUI::DrawRecordLayer(corvane::win32::Image* layer, std::vector<int>* tags) const {
    layer->width = std::max(Width(), 0);
    layer->height = std::max(static_cast<int>(m_rcItem.bottom - m_rcItem.top), 0);
    layer->pixels.assign(static_cast<size_t>(layer->width) * layer->height, 0);
    // The last row stays transparent so that the black base line drawn earlier in DoPaint shows
    // through.
    Fill(layer, 0, 0, layer->width, layer->height - 1, kLayerColour);
    TRecDownloadTask* task = m_pCtx && m_dwShownTask >= 10000 ? m_pCtx->FindDownloadTask(m_dwShownTask) : nullptr;
    if (!task) return;
    const std::tm d1 = ScaleLocalTime(m_dwViewStart), d2 = ScaleLocalTime(m_dwViewStart + Span());
    if (const TRecDayInfo* g = task->FindDayInfo(d1.tm_year + 1900, d1.tm_mon + 1, d1.tm_mday))
        DrawTaskDay(*g, layer, tags);
    // The second lookup is for a view that ends on another day; on the same day it would draw
    // everything, tags included, twice.
    if (d2.tm_mday != d1.tm_mday)
        if (const TRecDayInfo* g = task->FindDayInfo(d2.tm_year + 1900, d2.tm_mon + 1, d2.tm_mday))
            DrawTaskDay(*g, layer, tags);
}

void CPlaybackDownloadScaleUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    RECT meet;
    if (!IntersectRect(&meet, &rcPaint, &m_rcItem)) return;
    // The plain control's painting is used because the child bars must come last, above the strip.
    CControlUI::DoPaint(dc, rcPaint);
    const RECT& r = m_rcItem;
    CRenderEngine::DrawColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, kBlack);
    if (const char* label = LangStr(kLabelText); *label) {
        RECT lr{r.left + 2, r.top, r.left + kMargin, r.bottom};
        CRenderEngine::DrawText(dc, m_pManager, lr, label, kBlack, 0, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    if (!m_bLayerValid) {
        m_vecTags.clear();
        DrawRecordLayer(&m_tLayer, &m_vecTags);
        m_bLayerValid = true;
    }
    for (int y = 0; y < m_tLayer.height; ++y)
        for (int x = 0; x < m_tLayer.width; ++x)
            UiBlendPixel(dc, r.left + kMargin + x, r.top + y,
                         m_tLayer.pixels[static_cast<size_t>(y) * m_tLayer.width + x]);
    // The stored x values are relative to the layer, so the margin is added again.
    for (int x : m_vecTags) {
        RECT tr{r.left + kMargin + x - 4, r.top + 1, r.left + kMargin + x + 4, r.top + 10};
        CRenderEngine::DrawText(dc, m_pManager, tr, "T", kBlack, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Ticks along the bottom; labels over the long ones, the red date at local midnight.
    TScaleTicks ticks;
    ticks.rc = r;
    ticks.margin = kMargin;
    ticks.level = m_nLevel;
    ticks.viewStart = m_dwViewStart;
    ticks.span = Span();
    ticks.keepDateInside = true;
    // Ticks go through XOfTime, the conversion that also places the bars, so both share one scale.
    DrawScaleTicks(dc, m_pManager, ticks, [this](uint32_t t) { return XOfTime(t); });
    // The bars over the strip.
    for (int i = 0; i < GetCount(); ++i)
        if (CControlUI* bar = GetItemAt(i); bar->IsVisible()) bar->DoPaint(dc, rcPaint);
}

CPlaybackDownloadBarUI::CPlaybackDownloadBarUI()
    : CRecDragBarUI(uinotify::kRecscaleRecdownloadbarmove, uinotify::kRecscaleRecdownloadbarchanged) {}

LPVOID CPlaybackDownloadBarUI::GetInterface(const char* name) {
    if (std::strcmp(name, "PlaybackDownloadBar") == 0) return this;
    return CButtonUI::GetInterface(name);
}

// One drag step: the bar stays within its parent's row (left edge at least L + 74, right
// edge at most R + 6); the remembered x moves by what the bar really moved.
void CPlaybackDownloadBarUI::DragTo(int x) {
    RECT r = m_rcItem;
    const RECT p = GetParent() ? GetParent()->GetPos() : r;
    int dx = x - m_ptLast.x;
    // These limits keep the bar's centre between the 80-pixel margin and the parent's right edge.
    if (dx > 0 && r.right + dx > p.right + 6) dx = p.right + 6 - r.right;
    if (dx < 0 && r.left + dx < p.left + 74) dx = p.left + 74 - r.left;
    const bool cut = dx != x - m_ptLast.x;
    r.left += dx, r.right += dx;
    SetPos(r);
    // With the right edge at 945, a limit of 950 and a pointer going from 940 to 960, the bar
    // moves 5 and 945 is remembered. The bar then turns back once the pointer is left of 945, not
    // at the first move back.
    m_ptLast.x = cut ? m_ptLast.x + dx : x;
}
