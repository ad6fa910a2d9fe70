/*
 * Draws the record time scale and its floating play marker, and turns mouse input into view
 * changes and notifications. The coloured record band is rendered once into an off-screen pixel
 * buffer and copied at each paint; whatever changes the view or the source drops that buffer, and
 * the next paint rebuilds it. The scale holds the zoom and left time, while the marker is a
 * sibling control found through the parent layout, its time derived from its pixel position.
 * Dragging or zooming therefore changes the time under the marker, and listeners read it back
 * through GetBarTime.
 */
#include "client/summary/summary_rec_scale_ui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "client/playback/scale_ticks.h"
#include "client/uikit/client_notify.h"
#include "compat/uitk/paint_manager.h"

namespace {

constexpr int kBarRise = 20;  // the marker stands from 20 pixels above the bottom to 1 above it
constexpr uint32_t kDaySeconds = 86400;

// An event is drawn up to its end time plus its extra time, so both the overlap test and the drawn
// width use this sum.
uint32_t EventEnd(const TNvrRecEvent& e) { return e.m_dwEndTime + e.m_dwExtra; }

}  // namespace

uint64_t LocalSystemTimeToTime(const SYSTEMTIME& local) {
    std::tm tm{};
    tm.tm_year = local.wYear - 1900;
    tm.tm_mon = local.wMonth - 1;
    tm.tm_mday = local.wDay;
    tm.tm_hour = local.wHour;
    tm.tm_min = local.wMinute;
    tm.tm_sec = local.wSecond;
    // A negative value lets mktime decide whether daylight saving applies on that date; a fixed 0
    // would shift summer times by an hour.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // mktime reports failure as -1, which becomes 0 here, as do times before 1970.
    return t < 0 ? 0 : uint64_t(uint32_t(t));
}

CSummaryRecPlayScaleUI::CSummaryRecPlayScaleUI() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The hour, minute and second stay zero, so the scale first opens at today's local midnight.
    SYSTEMTIME today{};
    today.wYear = WORD(tm.tm_year + 1900);
    today.wMonth = WORD(tm.tm_mon + 1);
    today.wDay = WORD(tm.tm_mday);
    m_tView.left = uint32_t(LocalSystemTimeToTime(today));
}

CSummaryRecPlayScaleUI::~CSummaryRecPlayScaleUI() = default;

LPVOID CSummaryRecPlayScaleUI::GetInterface(const char* name) {
    if (std::strcmp(name, kTag) == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CSummaryRecPlayScaleUI::SetPos(RECT rc, bool needInvalidate) {
    // The comparison needs the old rectangle, so it comes before the base call that replaces it.
    // The band is drawn in its own coordinates from 0,0, so a mere move keeps it and only a new
    // width or height drops it.
    if (m_pBand &&
        (rc.right - rc.left != m_rcItem.right - m_rcItem.left || rc.bottom - rc.top != m_rcItem.bottom - m_rcItem.top))
        m_pBand.reset();
    CContainerUI::SetPos(rc, needInvalidate);
}

void CSummaryRecPlayScaleUI::SetSource(TSummaryRecScaleSource source) {
    m_tSource = std::move(source);
    ResetPaintCache();
}

void CSummaryRecPlayScaleUI::SetSynopsisRange(std::function<std::pair<uint32_t, uint32_t>()> range) {
    // Replaces just the range callback; the pane and the date callbacks of the source stay as they
    // were.
    m_tSource.range = std::move(range);
    ResetPaintCache();
}

void CSummaryRecPlayScaleUI::SetTimeRange(uint32_t end, uint32_t start) {
    // The level depends on the width at this moment, and a later resize does not choose it again.
    // Note the argument order: the end comes first here, while ZoomForRange takes the start first.
    m_tView.zoom = synscale::ZoomForRange(start, end, synscale::DrawWidth(m_rcItem));
    m_tView.left = start;
    ResetPaintCache();
}

void CSummaryRecPlayScaleUI::SetSummaryScaleStart(uint32_t time) {
    // An unchanged start keeps the cached band, so repeated calls with the same time cost no
    // redraw.
    if (m_tView.left == time) return;
    m_tView.left = time;
    ResetPaintCache();
}

void CSummaryRecPlayScaleUI::ResetPaintCache() {
    // Nothing is drawn here: the empty pointer tells DoPaint to build the band anew, so several
    // changes before one paint cost a single rebuild.
    m_pBand.reset();
    Invalidate();
}

// Looked up at each call instead of being stored, so no pointer outlives a removed marker. The
// result is null without a parent container or a marker in it, and callers must check it.
CPlaybackSummaryBarUI* CSummaryRecPlayScaleUI::Bar() const {
    // The marker floats beside the scale in the layout that holds both.
    if (auto* layout = dynamic_cast<CContainerUI*>(GetParent()))
        for (int i = 0; i < layout->GetCount(); ++i)
            if (auto* bar = dynamic_cast<CPlaybackSummaryBarUI*>(layout->GetItemAt(i))) return bar;
    return nullptr;
}

uint32_t CSummaryRecPlayScaleUI::GetBarTime() const {
    const CPlaybackSummaryBarUI* bar = Bar();
    return bar ? synscale::BarTime(m_tView, bar->GetPos().left, m_rcItem) : 0;
}

void CSummaryRecPlayScaleUI::SetPlayTime(uint32_t time, bool atLeftWhenOutside) {
    // The pane's time is updated first, so it stays current even when the marker is missing or is
    // held in place by a drag.
    if (m_tSource.pane) m_tSource.pane->m_tPlayStatus.m_dwPlayTime = time;
    CPlaybackSummaryBarUI* bar = Bar();
    if (!bar) return;
    // A drag of either control counts: moving the marker then would pull it from under the mouse
    // or upset the scale being dragged.
    const bool dragging = m_bDragging || bar->IsDragging();
    const std::optional<int> left = synscale::MarkerForTime(m_tView, time, m_rcItem, atLeftWhenOutside, dragging);
    if (!left) return;
    bar->Place(RECT{*left, m_rcItem.bottom - kBarRise, *left + synscale::kBarWidth, m_rcItem.bottom - 1});
}

void CSummaryRecPlayScaleUI::Changed(const char* notification) {
    if (m_pManager) m_pManager->SendNotify(this, notification, 0, 0, true);
}

void CSummaryRecPlayScaleUI::OnButtonDown(const POINT& pt) {
    const RECT& r = m_rcItem;
    // The left margin carries no time, so a press there starts no drag.
    if (pt.x < r.left + synscale::kLeftMargin || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) return;
    // The press point stays fixed to tell a click from a drag at release, while the last point
    // advances with each move.
    m_ptDown = m_ptLast = pt;
    m_bDragging = true;
}

// A click places the marker under the mouse; after a drag the marker keeps its place. Either
// way the view seeks to the marker's time.
void CSummaryRecPlayScaleUI::OnButtonUp(const POINT& pt) {
    if (!m_bDragging) return;
    m_bDragging = false;
    // Only the end points are compared, so a drag released exactly where it began also counts as a
    // click.
    if (pt.x == m_ptDown.x && pt.y == m_ptDown.y)
        if (CPlaybackSummaryBarUI* bar = Bar())
            bar->Place(RECT{pt.x - synscale::kBarHalf, m_rcItem.bottom - kBarRise, pt.x + synscale::kBarHalf,
                            m_rcItem.bottom - 1});
    Changed(uinotify::kRecscaleRecSummaryscaleTimechangedfinish);
}

void CSummaryRecPlayScaleUI::OnMouseMove(const POINT& pt) {
    if (!m_bDragging) return;
    synscale::Drag(&m_tView, m_ptLast.x, pt.x, m_rcItem);
    // Drag takes the step since the previous move, so the last point must advance here; otherwise
    // the whole distance would be added again at each event.
    m_ptLast = pt;
    ResetPaintCache();
    Changed(uinotify::kRecscaleRecSummaryscalemove);
}

// False when the zoom centre lies outside the drawable part (the container takes the turn).
bool CSummaryRecPlayScaleUI::OnWheel(const POINT& pt, int delta) {
    const CPlaybackSummaryBarUI* bar = Bar();
    // Zooming is centred on the play marker, so the play time stays in place; the mouse's x serves
    // only when there is no marker. The mouse's height is still checked below.
    const int centre = bar ? bar->GetPos().left + synscale::kBarHalf : pt.x;
    const RECT& r = m_rcItem;
    // The right bound is one pixel wider because MarkerForTime may put the marker's centre exactly
    // on r.right.
    if (centre < r.left + synscale::kLeftMargin || centre >= r.right + 1 || pt.y < r.top || pt.y >= r.bottom)
        return false;
    // A turn past the last level is still consumed, so the container does not act on it, but no
    // notification goes out.
    if (!synscale::Wheel(&m_tView, delta, centre, r)) return true;
    if (delta != 0) ResetPaintCache();
    Changed(uinotify::kRecscaleRecSummaryscalewheel);
    return true;
}

void CSummaryRecPlayScaleUI::DoEvent(TEventUI& e) {
    switch (e.Type) {
        case UIEVENT_BUTTONDOWN: OnButtonDown(e.ptMouse); break;
        case UIEVENT_MOUSEMOVE: OnMouseMove(e.ptMouse); break;
        case UIEVENT_BUTTONUP: OnButtonUp(e.ptMouse); break;
        case UIEVENT_SCROLLWHEEL:
            // The wheel distance is a signed value in the high word: 0xFF88 must become -120, not
            // 65416, or a backward turn would zoom in. A turn taken here skips the container; the
            // other mouse events still reach it below.
            if (OnWheel(e.ptMouse, static_cast<short>(HIWORD(e.wParam)))) return;
            break;
        default: break;
    }
    CContainerUI::DoEvent(e);
}

void CSummaryRecPlayScaleUI::FillBand(int x0, int y0, int x1, int y1, uint32_t colour) {
    UiFillRect(&m_pBand->canvas, RECT{x0, y0, x1, y1}, colour);
}

// One day group into the band: its records cut to the day, the synopsis range and the view,
// the events over the records they meet, and a "T" mark for each tag inside a record.
void CSummaryRecPlayScaleUI::DrawDay(const TRecDayInfo& day) {
    const int W = m_pBand->width, H = m_pBand->height;
    const uint32_t S = synscale::SpanOf(m_tView.zoom, W), L = m_tView.left;
    const uint64_t E = uint64_t(L) + S;
    // The subtraction is unsigned, so t must not lie before L; the callers clip to the view first.
    // With W = 720 and S = 3600, a time 100 seconds after L gives x = 20.
    auto xOf = [&](uint64_t t) { return int(std::trunc(double(W) * double(t - L) / double(S))); };
    // Every segment keeps at least one pixel, a record of no length (or one shorter than a
    // pixel's worth of time) too.
    auto place = [&](uint64_t s, uint64_t e, int* x0, int* x1) {
        *x0 = xOf(s);
        *x1 = std::max(xOf(e), *x0 + 1);
    };
    const uint64_t dayStart = m_tSource.dayStart ? m_tSource.dayStart(day.m_nYear, day.m_nMonth, day.m_nDay)
                                                 : MakeLocalDate(day.m_nYear, day.m_nMonth, day.m_nDay);
    const uint64_t dayEnd = dayStart + kDaySeconds;
    // Without a synopsis range these limits leave the records uncut.
    uint64_t lo = 0, hi = UINT64_MAX;
    if (m_tSource.range) {
        const auto [start, end] = m_tSource.range();
        lo = start, hi = end;
    }
    for (const TNvrRecItem& rec : day.m_vecRec) {
        uint64_t s = std::max<uint64_t>({rec.dwStart, dayStart, lo});
        // The tail is added in 64 bits, so an end near the 32-bit limit cannot wrap to a small
        // time.
        uint64_t e = std::min<uint64_t>({uint64_t(rec.dwEnd) + kRecordTail, dayEnd, hi});
        // Equal start and end pass on purpose: place then gives them one pixel.
        if (s > e || s > E || e < L) continue;
        s = std::max<uint64_t>(s, L), e = std::min(e, E);
        int x0, x1;
        place(s, e, &x0, &x1);
        FillBand(x0, 1, x1, H - 1, kRecordColour);
        for (const TNvrRecEvent& ev : day.m_vecEvent) {
            // An event that misses the record's shown part leaves no mark at its edge.
            const uint64_t evStart = ev.m_dwStartTime, evEnd = EventEnd(ev);
            if (evEnd < s || evStart > e) continue;
            // The clamp to the view keeps xOf's precondition; the cut to the record's own pixels
            // follows in the fill, so an event spanning two records colours both but not the gap
            // between them.
            const uint64_t es = std::clamp<uint64_t>(evStart, L, E), ee = std::clamp<uint64_t>(evEnd, L, E);
            int ex0, ex1;
            place(es, ee, &ex0, &ex1);
            FillBand(std::max(ex0, x0), 1, std::min(ex1, x1), H - 1, kEventColour);
        }
    }
    for (const TRecTagInfo& tag : day.m_vecTag) {
        const uint32_t t = TagTime(tag);
        if (t < L || t > E) continue;
        // The record's own start and end are used, both included, without the tail that the drawn
        // segment gets.
        const bool inRecord = std::any_of(day.m_vecRec.begin(), day.m_vecRec.end(),
                                          [t](const TNvrRecItem& r) { return r.dwStart <= t && t <= r.dwEnd; });
        if (!inRecord) continue;
        const int x = xOf(t);
        FillBand(x - 4, 1, x + 4, 10, kTagColour);
        CRenderEngine::DrawRect(&m_pBand->canvas, RECT{x - 5, 1, x + 5, 10}, 1, kBlack);
        // The "T" drawn to the pixel: the body font's letter is taller than the mark.
        FillBand(x - 3, 3, x + 3, 4, kBlack);
        FillBand(x - 1, 4, x + 1, 8, kBlack);
    }
}

void CSummaryRecPlayScaleUI::DrawBand() {
    m_pBand = std::make_unique<TBand>();
    TBand& b = *m_pBand;
    b.width = synscale::DrawWidth(m_rcItem);
    b.height = std::max(0, int(m_rcItem.bottom - m_rcItem.top));
    b.pixels.assign(size_t(b.width) * size_t(b.height), kBandColour);
    // The canvas points into the vector's storage, so the vector must not be resized after this.
    b.canvas.pixels = b.pixels.data();
    b.canvas.width = b.canvas.pitch = b.width;
    b.canvas.height = b.height;
    b.canvas.clip = RECT{0, 0, b.width, b.height};
    const TPlaybackPlayerInfo* pane = m_tSource.pane;
    // The band still exists in its plain background colour, so DoPaint does not try to rebuild it
    // at each paint.
    if (!pane || b.width <= 0) return;
    const uint32_t L = m_tView.left, R = L + synscale::SpanOf(m_tView.zoom, b.width);
    struct TDate {
        int y = 0, m = 0, d = 0;
    };
    auto dateOf = [this](uint32_t t) {
        TDate out;
        if (m_tSource.dateOf) {
            m_tSource.dateOf(t, &out.y, &out.m, &out.d);
        } else {
            const std::tm tm = ScaleLocalTime(t);
            out = TDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
        }
        return out;
    };
    const TDate first = dateOf(L), last = dateOf(R);
    if (const TRecDayInfo* day = pane->FindDayInfo(first.y, first.m, first.d)) DrawDay(*day);
    // The view's ends lie so close together that different dates have different day numbers, so
    // comparing the day alone avoids drawing one group twice. Near a month's end, 31 and 1 still
    // differ.
    if (last.d != first.d)
        if (const TRecDayInfo* day = pane->FindDayInfo(last.y, last.m, last.d)) DrawDay(*day);
}

void CSummaryRecPlayScaleUI::CopyBand(CUiCanvas* dc) const {
    const TBand& b = *m_pBand;
    const int left = m_rcItem.left + synscale::kLeftMargin, top = m_rcItem.top;
    const RECT band{left, top, left + b.width, top + b.height};
    RECT r{};
    // The intersection bounds the raw row copies below, which do no checks of their own. The
    // source column is r.left - left, so a partial repaint starts at the matching place in the
    // band.
    if (!IntersectRect(&r, &dc->clip, &band)) return;
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(dc->pixels + size_t(y) * size_t(dc->pitch) + r.left,
                    b.pixels.data() + size_t(y - top) * size_t(b.width) + (r.left - left),
                    size_t(r.right - r.left) * sizeof(uint32_t));
}

void CSummaryRecPlayScaleUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    RECT meet{};
    if (!IntersectRect(&meet, &rcPaint, &m_rcItem)) return;
    CRenderClip clip(dc, meet);
    CControlUI::DoPaint(dc, rcPaint);
    const RECT& r = m_rcItem;
    CRenderEngine::DrawColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, kBlack);
    // CopyBand dereferences the band, so it must exist by then. The ticks are drawn last, on top
    // of the copied pixels, and are not cached.
    if (!m_pBand) DrawBand();
    CopyBand(dc);
    TScaleTicks ticks;
    ticks.rc = r;
    ticks.margin = synscale::kLeftMargin;
    ticks.level = m_tView.zoom;
    ticks.viewStart = m_tView.left;
    ticks.span = synscale::SpanOf(m_tView.zoom, synscale::DrawWidth(r));
    ticks.tickColour = kTickColour;
    ticks.labelColour = kLabelColour;
    ticks.dateColour = kDateColour;
    ticks.hourOnlyDayLabels = true;
    // The ticks are placed by the same TimeToX as the marker, so both agree at every zoom level.
    DrawScaleTicks(dc, m_pManager, ticks, [this](uint32_t t) { return synscale::TimeToX(m_tView, t, m_rcItem); });
}

CPlaybackSummaryBarUI::CPlaybackSummaryBarUI()
    : CRecDragBarUI(uinotify::kRecscaleRecSummarybarmove, uinotify::kRecscaleRecSummarybarchanged) {}

CPlaybackSummaryBarUI::~CPlaybackSummaryBarUI() = default;

LPVOID CPlaybackSummaryBarUI::GetInterface(const char* name) {
    if (std::strcmp(name, kTag) == 0) return this;
    return CButtonUI::GetInterface(name);
}

// One step of a drag: the marker follows the mouse along x, its centre kept on the scale;
// the remembered x moves by what the marker really moved.
void CPlaybackSummaryBarUI::DragTo(int x) {
    const CControlUI* parent = GetParent();
    if (!parent) return;
    RECT r = m_rcItem;
    const int left = synscale::DragMarker(r.left, x - m_ptLast.x, parent->GetPos());
    // If the mouse moves 50 pixels but the marker can go only 10, the remembered x advances by 10.
    // The mouse must then come back over the marker before it moves again, instead of dragging it
    // from a distance.
    m_ptLast.x += left - r.left;
    OffsetRect(&r, left - r.left, 0);
    Place(r);
}

void CPlaybackSummaryBarUI::Place(RECT rc) {
    // A new layout of the parent puts a floating control back at its offset.
    if (const CControlUI* parent = GetParent()) {
        const RECT p = parent->GetPos();
        // The offset is relative to the parent: with the parent at 100 and the marker at 340, 240
        // is stored.
        m_cXY = SIZE{rc.left - p.left, rc.top - p.top};
    }
    SetPos(rc);
}

// Returns a new control for the caller to take over, or null for a class name that is not one of
// these two.
CControlUI* CreateSummaryRecScaleControl(const char* cls) {
    if (std::strcmp(cls, CSummaryRecPlayScaleUI::kTag) == 0) return new CSummaryRecPlayScaleUI;
    if (std::strcmp(cls, CPlaybackSummaryBarUI::kTag) == 0) return new CPlaybackSummaryBarUI;
    return nullptr;
}
