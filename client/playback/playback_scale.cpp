#include "client/playback/playback_scale.h"

#include "compat/win32/win32_window.h"
#include "client/uikit/client_notify.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

constexpr uint32_t kMinute = 60;
constexpr uint32_t kRecordColour = 0xFF519ECA;    // RGB(81, 158, 202)
constexpr uint32_t kOwnColour = 0xFF4E0091;       // RGB(78, 0, 145)
constexpr uint32_t kEventColour = 0xFFF04A3E;     // RGB(240, 74, 62)
constexpr uint32_t kSearchColour = 0xFFFFFF00;    // RGB(255, 255, 0)
constexpr uint32_t kTagColour = 0xFFF58300;       // RGB(245, 131, 0)
constexpr uint32_t kSynopsisColour = 0xFF3DFF01;  // RGB(61, 255, 1)
// The synopsis rows of the band: task stretches take its bottom eight rows, motion objects
// the rows above them.
constexpr int kSynopsisRows = 8;
constexpr uint32_t kLayerColour = 0xFF131419;  // RGB(19, 20, 25)
constexpr uint32_t kBlack = 0xFF000000;

struct Box {
    int x1, y1, x2, y2;
};

void Fill(corvane::win32::Image* img, Box b, uint32_t colour) {
    int x1 = std::max(b.x1, 0), x2 = std::min(b.x2, img->width);
    int y1 = std::max(b.y1, 0), y2 = std::min(b.y2, img->height);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) img->pixels[static_cast<size_t>(y) * img->width + x] = colour;
}

void Frame(corvane::win32::Image* img, Box b, uint32_t colour) {
    Fill(img, {b.x1, b.y1, b.x2, b.y1 + 1}, colour);
    Fill(img, {b.x1, b.y2 - 1, b.x2, b.y2}, colour);
    Fill(img, {b.x1, b.y1, b.x1 + 1, b.y2}, colour);
    Fill(img, {b.x2 - 1, b.y1, b.x2, b.y2}, colour);
}

uint32_t Clip(uint32_t t, uint32_t lo, uint32_t hi) { return std::min(std::max(t, lo), hi); }

void LocalDate(uint32_t t, int* y, int* m, int* d) {
    std::time_t tt = t;
    std::tm tm{};
    localtime_r(&tt, &tm);
    *y = tm.tm_year + 1900;
    *m = tm.tm_mon + 1;
    *d = tm.tm_mday;
}

}  // namespace

CPlaybackScaleUI::CPlaybackScaleUI(TPlaybackContext* ctx, int paneNo) : m_pCtx(ctx), m_nPaneNo(paneNo) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    m_dwViewStart = MakeLocalDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) - 43200;
}

void CPlaybackScaleUI::SetPos(int left, int top, int right, int bottom) {
    const int was = std::max(Width(), 0);
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    // At a second a pixel the span is the strip's width: a strip of another width keeps the
    // time under its centre line, as the fixed spans of the other levels do, so that a view
    // centred on the play time stays centred on it.
    if (m_nLevel == 4) m_dwViewStart += static_cast<uint32_t>(was / 2 - std::max(Width(), 0) / 2);
    FollowPlaces();
}

void CPlaybackScaleUI::KeepPlaces() {
    m_tPlaces.stripLeft = m_left + kMargin;
    m_tPlaces.width = std::max(Width(), 0);
    m_tPlaces.selLeft = m_nSelLeft, m_tPlaces.selRight = m_nSelRight;
    m_tPlaces.barA = m_nBarALeft, m_tPlaces.barB = m_nBarBLeft;
    m_tPlaces.searchA = m_nSearchALeft, m_tPlaces.searchB = m_nSearchBLeft;
}

// An x of the strip the places were kept over, on the current strip, at the same time: at
// levels 1 to 3 the same share of the width, at level 4 (a second a pixel, the view keeping
// its centre time) the same distance from the centre line; kept within the strip.
int CPlaybackScaleUI::MapPlace(int x, int fromLeft, int fromWidth) const {
    const int64_t off = static_cast<int64_t>(x) - fromLeft;
    const int64_t to = m_nLevel == 4 ? off - fromWidth / 2 + Width() / 2
                                     : std::llround(static_cast<double>(off) * Width() / fromWidth);
    return m_left + kMargin + static_cast<int>(std::clamp<int64_t>(to, 0, Width()));
}

// The rectangle and the bars keep the place they were put at on the strip, however the
// scale moves or changes width on the way (also through an unplaced, empty strip). Mapped
// from where they were put, so a scale that comes back to its old place has them exactly
// where they were.
void CPlaybackScaleUI::FollowPlaces() {
    const TPlaces& k = m_tPlaces;
    if (Width() <= 0 || k.width <= 0) return;
    if (k.stripLeft == m_left + kMargin && k.width == Width()) {
        m_nSelLeft = k.selLeft, m_nSelRight = k.selRight;
        m_nBarALeft = k.barA, m_nBarBLeft = k.barB;
        m_nSearchALeft = k.searchA, m_nSearchBLeft = k.searchB;
        return;
    }
    const int half = kBarWidth / 2;
    auto bar = [&](int left) { return MapPlace(left + half, k.stripLeft, k.width) - half; };
    m_nBarALeft = bar(k.barA), m_nBarBLeft = bar(k.barB);
    m_nSearchALeft = bar(k.searchA), m_nSearchBLeft = bar(k.searchB);
    constexpr int kMinSel = 8;
    int selLeft = MapPlace(k.selLeft, k.stripLeft, k.width);
    int selRight = MapPlace(k.selRight, k.stripLeft, k.width);
    if (selRight - selLeft < kMinSel)
        selLeft = std::max(m_left + kMargin, selRight - kMinSel), selRight = selLeft + kMinSel;
    m_nSelLeft = selLeft, m_nSelRight = selRight;
}

void CPlaybackScaleUI::SetView(uint32_t viewStart, int level) {
    m_dwViewStart = viewStart;
    const int was = m_nLevel;
    m_nLevel = std::clamp(level, 1, 4);
    // Another level gives the places other times: they count from this strip from now on.
    if (m_nLevel != was && Width() > 0) KeepPlaces();
}

uint32_t CPlaybackScaleUI::Span() const {
    static constexpr uint32_t kSpan[] = {86400, 14400, 3600};
    return m_nLevel == 4 ? static_cast<uint32_t>(std::max(Width(), 1)) : kSpan[m_nLevel - 1];
}

uint32_t CPlaybackScaleUI::TimeAtX(int x) const {
    int dx = x - m_left - kMargin;
    if (m_nLevel == 4) return m_dwViewStart + static_cast<uint32_t>(dx);
    int64_t off = static_cast<int64_t>(dx) * Span() / std::max(Width(), 1);
    return m_dwViewStart + static_cast<uint32_t>(off);
}

int CPlaybackScaleUI::XOfTime(uint32_t t) const {
    return m_left + kMargin + static_cast<int>(static_cast<uint64_t>(t - m_dwViewStart) * Width() / Span());
}

uint32_t CPlaybackScaleUI::GetCurTime() const {
    const uint32_t t = GetCentreTime();
    return m_nLevel == 1 && t % kMinute != 0 ? t + (kMinute - t % kMinute) : t;
}

void CPlaybackScaleUI::SetCurTime(uint32_t t, int keepView) {
    TPlaybackPlayerInfo& pane = m_pCtx->m_atPane[m_nPaneNo - 1];
    pane.m_dwDayStart = t;
    if (m_bDragging || keepView) return;
    if (m_pCtx->m_nPlayMode != 1 && PointerOnStrip()) return;
    m_dwViewStart = t - Span() / 2;
}

void CPlaybackScaleUI::CentreView(uint32_t t) {
    if (!m_bDragging) m_dwViewStart = t - Span() / 2;
}

bool CPlaybackScaleUI::PointerOnStrip() const {
    if (!m_hHost || !::IsWindow(m_hHost) || !::IsWindowVisible(m_hHost)) return false;
    POINT pt{};
    if (!::GetCursorPos(&pt) || !::ScreenToClient(m_hHost, &pt)) return false;
    return InStrip(pt.x, pt.y);
}

bool CPlaybackScaleUI::InStrip(int x, int y) const {
    return x >= m_left + kMargin && x < m_right && y >= m_top && y < m_bottom;
}

void CPlaybackScaleUI::Post(const char* name, uint32_t wParam) const {
    if (m_notify) m_notify(name, wParam, m_nPaneNo);
}

int CPlaybackScaleUI::BarAt(int x, int y) const {
    for (int bar = 0; bar < kRangeBarCount; ++bar) {
        const int l = BarLeft(bar);
        if (BarShown(bar) && x >= l && x < l + kBarWidth && y >= m_top + 8 && y < m_top + 24) return bar;
    }
    return -1;
}

bool CPlaybackScaleUI::BarShown(int bar) const {
    const TPlaybackPlayerInfo& pane = m_pCtx->m_atPane[m_nPaneNo - 1];
    if (bar == kSearchBarA || bar == kSearchBarB) return m_bSearchBarsShown;
    return pane.m_bRangeActive || pane.m_bRangeBarShown;
}

int CPlaybackScaleUI::BarLeft(int bar) const { return *const_cast<CPlaybackScaleUI*>(this)->BarLeftRef(bar); }

int* CPlaybackScaleUI::BarLeftRef(int bar) {
    switch (bar) {
        case kSearchBarA: return &m_nSearchALeft;
        case kSearchBarB: return &m_nSearchBLeft;
        case kDownloadBarA: return &m_nBarALeft;
        default: return &m_nBarBLeft;
    }
}

// One step of a bar drag: the bar follows the mouse and stops at the row's ends (left edge
// at left + 74, right edge at right + 6), keeping the grip under the same spot of the bar.
void CPlaybackScaleUI::StepBarDrag(int x) {
    int& left = *BarLeftRef(m_nDragBar);
    int next = left + (x - m_nBarLastX);
    const int lo = m_left + kMargin - kBarWidth / 2, hi = m_right + kBarWidth / 2 - kBarWidth;
    if (next > hi || next < lo) {
        next = std::clamp(next, lo, hi);
        m_nBarLastX += next - left;
    } else {
        m_nBarLastX = x;
    }
    left = next;
    KeepPlaces();
}

bool CPlaybackScaleUI::PressSummaryRect(int x, int y) {
    if (!m_bSelShown || y < m_top || y >= m_bottom || x < m_nSelLeft || x >= m_nSelRight) return false;
    m_nSelGrab = x - m_nSelLeft;
    if (x >= m_nSelLeft + 3 && x < m_nSelRight - 3)
        m_nSelMode = kSelMove;
    else
        m_nSelMode = x < m_nSelLeft + 3 ? kSelLeft : kSelRight;
    return true;
}

void CPlaybackScaleUI::StepSummaryRect(int x) {
    const int lo = m_left + kMargin, hi = m_right, minWidth = 8;
    if (m_nSelMode == kSelMove) {
        const int width = m_nSelRight - m_nSelLeft;
        const int left = std::clamp(x - m_nSelGrab, lo, hi - width);
        m_nSelLeft = left;
        m_nSelRight = left + width;
    } else if (m_nSelMode == kSelLeft) {
        m_nSelLeft = std::clamp(x, lo, m_nSelRight - minWidth);
    } else {
        m_nSelRight = std::clamp(x, m_nSelLeft + minWidth, hi);
    }
    KeepPlaces();
    Post(uinotify::kRecscaleVideosummaryRectchanged, static_cast<uint32_t>(m_nSelMode - kSelMove));
}

bool CPlaybackScaleUI::PlaceTaskButton(int x, int y) {
    m_bTaskPlaced = false;
    m_rcTask = RECT{};
    if (!m_pCtx->m_bMotionObjMode || !InStrip(x, y)) return false;
    const TPlaybackPlayerInfo& pane = m_pCtx->m_atPane[m_nPaneNo - 1];
    const uint32_t t = TimeAtX(x);
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm d{};
    localtime_r(&tt, &d);
    if (!pane.IsTimeInRecord(d.tm_year + 1900, d.tm_mon + 1, d.tm_mday, t)) return false;
    const TSummaryExtInfo* seg = m_pCtx->FindSummaryExtInfo(t, pane.m_byNvrId, pane.m_byChnType, pane.m_byChnId);
    if (!seg) return false;
    const RECT rc = TaskRect(seg->m_dwStartTime, seg->m_dwEndTime);
    if (x <= rc.left || x >= rc.right || y <= rc.top || y >= rc.bottom) return false;
    m_rcTask = rc;
    m_tTaskSeg = *seg;
    m_bTaskPlaced = true;
    return true;
}

// The task button's place over a segment: its x range cut to the view, the bottom 12 rows.
RECT CPlaybackScaleUI::TaskRect(uint32_t start, uint32_t end) const {
    const uint32_t viewEnd = m_dwViewStart + Span();
    return RECT{XOfTime(std::clamp(start, m_dwViewStart, viewEnd)), m_bottom - 12,
                XOfTime(std::clamp(end, m_dwViewStart, viewEnd)), m_bottom};
}

void CPlaybackScaleUI::UpdateSummaryTaskBtn(int cursorX, int cursorY) {
    if (!m_bTaskPlaced) return;
    const RECT rc = TaskRect(m_tTaskSeg.m_dwStartTime, m_tTaskSeg.m_dwEndTime);
    if (m_pCtx->m_bMotionObjMode && cursorX > rc.left && cursorX < rc.right && cursorY > rc.top &&
        cursorY < rc.bottom) {
        m_rcTask = rc;
        return;
    }
    m_bTaskPlaced = false;
    m_rcTask = RECT{};
}

void CPlaybackScaleUI::OnButtonDown(int x, int y, bool reversePlay) {
    if (m_bTaskPlaced && x >= m_rcTask.left && x < m_rcTask.right && y >= m_rcTask.top && y < m_rcTask.bottom) {
        Post(uinotify::kRecscaleSummarytaskclick, 0);
        return;
    }
    if (const int bar = BarAt(x, y); bar >= 0) {
        m_nDragBar = bar;
        m_nBarLastX = x;
        return;
    }
    if (PressSummaryRect(x, y)) return;
    if (reversePlay || !InStrip(x, y)) return;
    m_nPressX = m_nLastX = x;
    m_nPressY = y;
    m_bDragging = true;
}

void CPlaybackScaleUI::OnMouseMove(int x, int y) {
    if (m_nDragBar >= 0) {
        StepBarDrag(x);
        Post(uinotify::kRecscaleProgressbarmove, static_cast<uint32_t>(m_nDragBar));
        return;
    }
    if (m_nSelMode != kSelNone) {
        StepSummaryRect(x);
        return;
    }
    if (!m_bDragging) {
        // Over a synopsis task segment the task button takes the hover: no tip.
        if (PlaceTaskButton(x, y)) return;
        Post(InStrip(x, y) ? uinotify::kRecscaleTimetipshow : uinotify::kRecscaleTimetiphide,
             InStrip(x, y) ? TimeAtX(x) : 0);
        return;
    }
    if (x == m_nPressX && y == m_nPressY) return;
    int dx = m_nLastX - x;
    if (m_nLevel == 4)
        m_dwViewStart += static_cast<uint32_t>(dx);
    else
        m_dwViewStart += static_cast<uint32_t>(static_cast<int64_t>(dx) * Span() / std::max(Width(), 1));
    m_nLastX = x;
    Post(uinotify::kRecscaleTimechangedmove, 0);
    // The tip goes with the pointer and tells where the pane will play from.
    if (InStrip(x, y)) Post(uinotify::kRecscaleTimetipshow, GetCentreTime());
}

void CPlaybackScaleUI::OnButtonUp(int x, int y) {
    if (m_nDragBar >= 0) {
        StepBarDrag(x);
        const int bar = m_nDragBar;
        m_nDragBar = -1;
        Post(uinotify::kRecscaleProgressbarchanged, static_cast<uint32_t>(bar));
        return;
    }
    if (m_nSelMode != kSelNone) {
        m_nSelMode = kSelNone;
        return;
    }
    if (!m_bDragging) return;
    m_bDragging = false;
    if (!(x == m_nPressX && y == m_nPressY)) ApplyReleaseRule();
    Post(uinotify::kRecscaleTimechangedfinish, 0);
}

void CPlaybackScaleUI::ApplyReleaseRule() {
    const TPlaybackPlayerInfo& pane = m_pCtx->m_atPane[m_nPaneNo - 1];
    uint32_t D = MakeLocalDate(pane.m_nYear, pane.m_nMonth, pane.m_nDay);
    uint32_t V = m_dwViewStart, S = Span();
    uint32_t H = m_nLevel == 4 ? static_cast<uint32_t>(Width() / 2) : S / 2;
    if (V == D) return;
    if (m_nLevel == 1) {
        uint32_t dist = V > D ? V - D : D - V;
        uint32_t w = V > D ? D + 86401 : D - 86399;
        Post(dist > 43200 ? uinotify::kRecscaleTimechanged : uinotify::kRecscaleTimechangedquery, w);
        return;
    }
    if (V > D) {
        if (static_cast<uint64_t>(V) + S <= static_cast<uint64_t>(D) + 86400) return;
        Post(V - D > H ? uinotify::kRecscaleTimechanged : uinotify::kRecscaleTimechangedquery, V + S);
    } else {
        Post(D - V > H ? uinotify::kRecscaleTimechanged : uinotify::kRecscaleTimechangedquery, V);
    }
}

bool CPlaybackScaleUI::OnWheel(int x, int y, int delta) {
    if (!InStrip(x, y)) return false;
    int next = m_nLevel + (delta > 0 ? 1 : delta < 0 ? -1 : 0);
    if (delta == 0 || next < 1 || next > 4) return true;
    int ax = m_left + kMargin + Width() / 2;
    uint32_t at = TimeAtX(ax);
    m_nLevel = next;
    int64_t back = static_cast<int64_t>(ax - m_left - kMargin);
    if (m_nLevel == 4)
        m_dwViewStart = at - static_cast<uint32_t>(back);
    else
        m_dwViewStart = at - static_cast<uint32_t>(back * Span() / std::max(Width(), 1));
    // The rectangle and the bars stay where they stand and now name the zoomed times: those
    // are what a move of the scale keeps.
    KeepPlaces();
    Post(uinotify::kRecscaleScalezoom, 0);
    // The tip under the pointer names the zoomed time, as a move there would.
    if (!m_bDragging && m_nDragBar < 0 && m_nSelMode == kSelNone && !PlaceTaskButton(x, y))
        Post(uinotify::kRecscaleTimetipshow, TimeAtX(x));
    return true;
}

void CPlaybackScaleUI::OnMouseLeave() {
    m_bTaskPlaced = false;
    m_rcTask = RECT{};
    Post(uinotify::kRecscaleTimetiphide, 0);
}

void CPlaybackScaleUI::OnDoubleClick(int x, int y) {
    if (InStrip(x, y)) Post(uinotify::kRecscaleDbclickSeek, TimeAtX(x));
}

void CPlaybackScaleUI::DrawRecordLayer(corvane::win32::Image* layer, std::vector<TScaleLetter>* letters) const {
    layer->width = std::max(Width(), 0);
    layer->height = std::max(m_bottom - m_top, 0);
    layer->pixels.assign(static_cast<size_t>(layer->width) * layer->height, kLayerColour);
    // A strip without width (a pane narrower than the scale's margin) has nothing to draw.
    if (layer->width == 0 || layer->height == 0) return;
    const TPlaybackPlayerInfo& pane = m_pCtx->m_atPane[m_nPaneNo - 1];
    int y1, m1, d1, y2, m2, d2;
    LocalDate(m_dwViewStart, &y1, &m1, &d1);
    LocalDate(m_dwViewStart + Span(), &y2, &m2, &d2);
    const TRecDayInfo* search = pane.FindDayInfo(kSearchYear, kSearchMonth, kSearchDay);
    bool drawn = false;
    if (const TRecDayInfo* g = pane.FindDayInfo(y1, m1, d1)) DrawDayRecords(*g, search, layer, letters), drawn = true;
    if ((y2 != y1 || m2 != m1 || d2 != d1))
        if (const TRecDayInfo* g = pane.FindDayInfo(y2, m2, d2))
            DrawDayRecords(*g, search, layer, letters), drawn = true;
    // The cycle range's ends go over the records of the view's days, once.
    if (drawn) DrawRangeMarks(layer, letters);
}

void CPlaybackScaleUI::DrawRangeMarks(corvane::win32::Image* layer, std::vector<TScaleLetter>* letters) const {
    const TPlaybackPlayerInfo& pane = m_pCtx->m_atPane[m_nPaneNo - 1];
    if (!pane.m_bRangeSet || layer->width <= 0) return;
    const uint32_t V = m_dwViewStart, S = Span(), E = V + S;
    const uint32_t W = static_cast<uint32_t>(layer->width);
    auto mark = [&](uint32_t t, bool start) {
        if (t < V || t > E) return;
        const int x = static_cast<int>(std::trunc(static_cast<double>(t - V) * W / S));
        const Box b = start ? Box{x - 12, 1, x, 13} : Box{x, 1, x + 12, 13};
        Fill(layer, b, kTagColour);
        Frame(layer, b, kBlack);
        if (letters) letters->push_back({b.x1, b.y1, b.x2, b.y2, start ? 'A' : 'B'});
    };
    mark(pane.m_dwRangeStart, true);
    mark(pane.m_dwRangeEnd, false);
}

void CPlaybackScaleUI::DrawDayRecords(const TRecDayInfo& day, const TRecDayInfo* search, corvane::win32::Image* layer,
                                      std::vector<TScaleLetter>* letters) const {
    const uint32_t V = m_dwViewStart, S = Span(), E = V + S;
    const uint32_t W = static_cast<uint32_t>(layer->width);
    const int H = layer->height;
    const uint32_t dayStart = MakeLocalDate(day.m_nYear, day.m_nMonth, day.m_nDay);
    const uint32_t dayEnd = dayStart + 86400;
    auto xAt = [&](uint32_t t) { return static_cast<int>(std::trunc(static_cast<double>(t - V) * W / S)); };
    auto span = [&](uint32_t s, uint32_t e, bool event) {
        Box b{0, 1, 0, H - 1};
        if (s == e) {
            b.x1 = xAt(s);
            b.x2 = b.x1 + 1;
        } else if (m_nLevel == 4) {
            b.x1 = xAt(s);
            b.x2 = xAt(e) + (event ? 0 : 2);
        } else {
            uint32_t u = std::max<uint32_t>(S / W, 1), base = (V / u) * u;
            b.x1 = static_cast<int>(static_cast<uint64_t>(s - base) * W / S);
            b.x2 = event ? b.x1 + static_cast<int>(std::ceil(static_cast<double>(e - s) * W / S))
                         : b.x1 + static_cast<int>(static_cast<uint64_t>(e - s) * W / S) + 1;
            if (b.x2 == b.x1) b.x2 = b.x1 + 1;
        }
        return b;
    };
    auto markSpan = [&](uint32_t s, uint32_t e) {
        s = Clip(s, V, E);
        e = Clip(e, V, E);
        int x1 = xAt(s);
        return Box{x1, 1, s == e ? x1 + 1 : xAt(e), H - 1};
    };
    const uint32_t show = m_pCtx->m_dwEventShow;
    // Every box spans the same rows, so the layer is worked out column by column: the last
    // record over a column decides it; over it a search mark wins over an event mark (never
    // on a record in its own colour), which wins over the record colour; the synopsis marks
    // of the pane's camera cover their rows of the column last. This gives the pixels of
    // drawing each record with its events and marks in turn, in time linear in the counts.
    const int w = static_cast<int>(W);
    std::vector<int8_t> last(static_cast<size_t>(w), -1);  // -1 none, 0 record, 1 own colour
    auto diff = [w] { return std::vector<int>(static_cast<size_t>(w) + 1, 0); };
    std::vector<int> events = diff(), marks = diff(), spans = diff(), objects = diff();
    auto cover = [w](std::vector<int>& d, Box b) {
        const int x1 = std::max(b.x1, 0), x2 = std::min(b.x2, w);
        if (x2 <= x1) return;
        ++d[static_cast<size_t>(x1)];
        --d[static_cast<size_t>(x2)];
    };
    bool anyPlain = false, any = false;
    for (const auto& r : day.m_vecRec) {
        uint32_t s = r.dwStart, e = r.dwEnd + (m_nLevel < 4 ? 3 : 0);
        if ((s < V && e < V) || (s > E && e > E)) continue;
        s = std::max(s, dayStart);
        e = std::min(e, dayEnd);
        s = Clip(s, V, E);
        e = std::max(std::min(e, E), V);
        const Box rec = span(s, e, false);
        const bool own = (RecSize(r) & 0x80000000u) != 0;
        anyPlain = anyPlain || !own;
        any = true;
        for (int x = std::max(rec.x1, 0); x < std::min(rec.x2, w); ++x) last[static_cast<size_t>(x)] = own ? 1 : 0;
    }
    if (anyPlain)
        for (const auto& ev : day.m_vecEvent) {
            bool shown = (ev.m_dwKind == 0 && (show & 1)) || (ev.m_dwKind == 1 && (show & 4)) ||
                         (ev.m_dwKind == 3 && (show & 2));
            if (!shown) continue;
            uint32_t es = Clip(ev.m_dwStartTime, V, E), ee = Clip(ev.m_dwEndTime + ev.m_dwExtra, V, E);
            cover(events, span(es, ee, true));
        }
    if (any && search)
        for (const auto& hit : search->m_vecSearch) cover(marks, markSpan(hit.m_dwTime, hit.m_dwValue1));
    if (any && m_pCtx->m_bMotionObjMode) {
        const TPlaybackPlayerInfo& pane = m_pCtx->m_atPane[m_nPaneNo - 1];
        // A stretch wholly outside the view marks nothing (cut to the view it would shrink to
        // a one-pixel mark at an end of the strip).
        auto ofPane = [&](const auto& item) {
            return item.m_byNvrId == pane.m_byNvrId && item.m_byChnType == pane.m_byChnType &&
                   item.m_byChnId == pane.m_byChnId && item.m_dwEndTime >= V && item.m_dwStartTime <= E;
        };
        // A stretch shorter than a pixel of the view still gets its pixel, as a moment does.
        auto mark = [&](uint32_t s, uint32_t e) {
            Box b = markSpan(s, e);
            b.x2 = std::max(b.x2, b.x1 + 1);
            return b;
        };
        for (const TSummaryExtInfo& seg : m_pCtx->m_vecSummaryExtInfo)
            if (ofPane(seg)) cover(spans, mark(seg.m_dwStartTime, seg.m_dwEndTime));
        for (const TSummaryMotionObj& obj : m_pCtx->m_vecMotionObj)
            if (ofPane(obj)) cover(objects, mark(obj.m_dwStartTime, obj.m_dwEndTime));
    }
    const int split = std::max(H - 1 - kSynopsisRows, 1);
    int inEvent = 0, inMark = 0, inSpan = 0, inObject = 0;
    for (int x = 0; x < w; ++x) {
        const size_t at = static_cast<size_t>(x);
        inEvent += events[at];
        inMark += marks[at];
        inSpan += spans[at];
        inObject += objects[at];
        const int8_t k = last[at];
        if (k < 0) continue;
        const uint32_t colour = inMark > 0    ? kSearchColour
                                : k == 1      ? kOwnColour
                                : inEvent > 0 ? kEventColour
                                              : kRecordColour;
        Fill(layer, {x, 1, x + 1, split}, inObject > 0 ? kSynopsisColour : colour);
        Fill(layer, {x, split, x + 1, H - 1}, inSpan > 0 ? kSynopsisColour : colour);
    }
    if (show & 8) {
        for (const auto& tag : day.m_vecTag) {
            uint32_t T = TagTime(tag);
            if (T < V || T > E || !std::any_of(day.m_vecRec.begin(), day.m_vecRec.end(), [&](const TNvrRecItem& r) {
                    return r.dwStart <= T && T <= r.dwEnd;
                }))
                continue;
            int x = xAt(T);
            Fill(layer, {x - 4, 1, x + 4, 10}, kTagColour);
            Frame(layer, {x - 5, 1, x + 5, 10}, kBlack);
            if (letters) letters->push_back({x - 4, 1, x + 4, 10, 'T'});
        }
    }
}

void CPlaybackScaleUI::PlaceRangeBars() {
    const int w = m_right - m_left;
    m_nBarALeft = m_left + 3 * (w / 8 + 2) - kBarWidth;
    m_nBarBLeft = m_left + 5 * (w / 8) + 6 - kBarWidth;
    KeepPlaces();
}

void CPlaybackScaleUI::SetDownloadBars(uint32_t a, uint32_t b) {
    const uint32_t span = Span();
    auto place = [&](uint32_t t, int* left) {
        if (t < m_dwViewStart || t > m_dwViewStart + span || span == 0) return;
        const uint64_t off = static_cast<uint64_t>(Width()) * (t - m_dwViewStart) / span;
        *left = m_left + kMargin - kBarWidth / 2 + static_cast<int>(off);
    };
    place(a, &m_nBarALeft);
    place(b, &m_nBarBLeft);
    KeepPlaces();
}

void CPlaybackScaleUI::PlaceSearchBars() {
    const int w = m_right - m_left;
    m_nSearchALeft = m_left + w / 4 + 6 - kBarWidth;
    m_nSearchBLeft = m_left + 3 * (w / 4 + 2) - kBarWidth;
    KeepPlaces();
}

void CPlaybackScaleUI::ResetSummaryRect() {
    const int d = (m_right - m_left - kMargin) / 8;
    m_nSelLeft = m_left + 3 * d + 86;
    m_nSelRight = m_left + 5 * d + 86;
    KeepPlaces();
}

uint32_t CPlaybackScaleUI::EdgeTime(int x) const {
    const int w = Width();
    if (w <= 0) return m_dwViewStart;
    const int64_t dx = static_cast<int64_t>(x) - m_left - kMargin;
    return static_cast<uint32_t>(m_dwViewStart + dx * static_cast<int64_t>(Span()) / w);
}

uint32_t CPlaybackScaleUI::BarTime(int barLeft) const {
    const int w = Width();
    if (w <= 0) return m_dwViewStart;
    // The bar's centre stands for its time (left + 6 against the strip's left edge).
    const int64_t dx = static_cast<int64_t>(barLeft) - m_left - (kMargin - kBarWidth / 2);
    return static_cast<uint32_t>(m_dwViewStart + (dx < 0 ? 0 : dx) * Span() / w);
}

void CPlaybackScaleUI::GetPickRange(uint32_t t, uint32_t* from, uint32_t* to) const {
    const uint32_t d = Width() > 0 ? Span() * 5u / static_cast<uint32_t>(Width()) : 0;
    *from = t - d;
    *to = t + d;
}

void CPlaybackScaleUI::GetDefaultCycleRange(uint32_t* from, uint32_t* to) const {
    const uint32_t c = GetCentreTime();
    const uint32_t d = Width() > 0 ? Span() * 50u / static_cast<uint32_t>(Width()) : 0;
    *from = c - d;
    *to = c + d;
}
