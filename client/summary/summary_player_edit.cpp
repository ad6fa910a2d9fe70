// The synopsis player's overlays and mouse: regions and crossing lines drawn on the video
// and applied as filter terms, the boxes and begin times of the objects shown, the title,
// and pointing at an object to hold play on it.
#include <algorithm>

#include "client/summary/summary_overlay.h"
#include "client/summary/summary_player.h"
#include "compat/uitk/text_engine.h"
#include "compat/win32/win32.h"

using namespace synoverlay;

namespace {

// For a rectangle the limit holds for both sides, for a line it holds for its length. It keeps a
// plain click from leaving a shape.
constexpr int kMinShape = 5;  // pixels a rectangle's side or a line needs at least
const char* const kRoiLabels[] = {"ROI", "ROE"};

// The borders count as inside: a rectangle from x 10 to 20 contains both 10 and 20. HitTestObject
// leaves its borders out.
bool Contains(const RECT& r, POINT p) { return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom; }

}  // namespace

// Without a window the size is 0 by 0, and InsideClient then refuses every point.
SIZE CWndVideoSummaryShow::ClientSize() const {
    RECT rc{};
    if (!m_hWnd || !::GetClientRect(m_hWnd, &rc)) return SIZE{0, 0};
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

bool CWndVideoSummaryShow::InsideClient(POINT pt) const {
    const SIZE c = ClientSize();
    // The first row and column do not count as inside: in a client area 640 wide, x may run from 1
    // to 639.
    return pt.x > 0 && pt.y > 0 && pt.x < c.cx && pt.y < c.cy;
}

void CWndVideoSummaryShow::OnVideoDraw(uintptr_t value) {
    auto* dc = reinterpret_cast<corvane::draw::DrawContext*>(value);
    if (dc && dc->pixels) {
        // One lock spans the three draws, so the lines, regions and boxes come from one state of
        // the overlay. The draw helpers get that state as a parameter and must not take
        // m_muOverlay themselves.
        std::lock_guard<std::mutex> g(m_muOverlay);
        DrawCrossLines(dc, m_tOverlay);
        DrawRegions(dc, m_tOverlay);
        DrawObjects(dc, m_tOverlay);
    }
    // Counts the call even when there were no pixels to draw on.
    m_nDraws.fetch_add(1);
}

void CWndVideoSummaryShow::DrawCrossLines(corvane::draw::DrawContext* dc, const TOverlayState& s) {
    // Shapes being edited are held in window pixels and drawn as they are. Applied ones are held
    // in picture pixels and scaled to the drawing surface below. During an edit the applied lines
    // are not shown.
    if (s.bLineEdit) {
        for (const RECT& l : s.lines) DrawLineWithArrow(dc, l.left, l.top, l.right, l.bottom, kRegionColour);
        if (s.bDragging)
            DrawLineWithArrow(dc, s.ptDragStart.x, s.ptDragStart.y, s.ptDragEnd.x, s.ptDragEnd.y, kRegionColour);
        return;
    }
    // Applied lines are shown while the pass has objects; a pass that found none leaves the
    // picture bare.
    if (s.applied.l32CrossLineNum <= 0 || s.nPassObjects <= 0) return;
    // The count is capped at the array's size, so a larger number in the terms cannot lead past
    // its end.
    const int n = std::min<int>(s.applied.l32CrossLineNum, std::size(s.applied.atCrossLine));
    for (int i = 0; i < n; ++i) {
        const TOACrossLine& l = s.applied.atCrossLine[i];
        const POINT a = PictureToClient(l.tStart.l32X, l.tStart.l32Y, s.nPicW, s.nPicH, dc->width, dc->height);
        const POINT b = PictureToClient(l.tEnd.l32X, l.tEnd.l32Y, s.nPicW, s.nPicH, dc->width, dc->height);
        DrawLineWithArrow(dc, a.x, a.y, b.x, b.y, kRegionColour);
    }
}

void CWndVideoSummaryShow::DrawRegions(corvane::draw::DrawContext* dc, const TOverlayState& s) {
    if (s.bRectEdit) {
        for (const RECT& r : s.rects) DrawOutline(dc, r.left, r.top, r.right, r.bottom, kRegionColour);
        if (s.bDragging) DrawOutline(dc, s.ptDragStart.x, s.ptDragStart.y, s.ptDragEnd.x, s.ptDragEnd.y, kRegionColour);
        return;
    }
    const int type = s.applied.atOAROI[0].eRoiType;
    // The type indexes the two entries of kRoiLabels, so any value but 0 and 1 has to stop here.
    // The first region's type labels the whole set.
    if (s.applied.l32ROIFilterNum <= 0 || s.nPassObjects <= 0 || (type != 0 && type != 1)) return;
    m_tStamps.Draw(dc, 5, 5, kRoiLabels[type], kRegionColour);
    const int n = std::min<int>(s.applied.l32ROIFilterNum, std::size(s.applied.atOAROI));
    for (int i = 0; i < n; ++i) {
        const TOAROI& roi = s.applied.atOAROI[i];
        const int points = std::min<int>(roi.l32PointNum, std::size(roi.atPoint));
        for (int k = 0; k < points; ++k) {
            const TOAPoint& p = roi.atPoint[k];
            // The last point joins back to the first. A region from ApplyRoi has 5 points with the
            // first repeated at the end, so its fifth stroke, from index 4 to index 0, has no
            // length. With no points the loop body, and with it the modulo by zero, is not
            // reached.
            const TOAPoint& q = roi.atPoint[(k + 1) % points];
            const POINT a = PictureToClient(p.l32X, p.l32Y, s.nPicW, s.nPicH, dc->width, dc->height);
            const POINT b = PictureToClient(q.l32X, q.l32Y, s.nPicW, s.nPicH, dc->width, dc->height);
            DrawLine(dc, a.x, a.y, b.x, b.y, kRegionColour);
        }
    }
}

void CWndVideoSummaryShow::DrawObjects(corvane::draw::DrawContext* dc, const TOverlayState& s) {
    // Turning the boxes off hides the title as well.
    if (!s.bShowBoxes) return;
    DrawMask(dc, s.title, 5, 5, kTitleColour);
    for (const TObjBox& o : s.objects) {
        const POINT at = PictureToClient(o.x, o.y, s.nPicW, s.nPicH, dc->width, dc->height);
        // Width and height go through the same mapping as a position, which is right as long as
        // that mapping scales from the origin without an offset.
        const POINT size = PictureToClient(o.w, o.h, s.nPicW, s.nPicH, dc->width, dc->height);
        DrawOutline(dc, at.x, at.y, at.x + size.x, at.y + size.y, kObjectColour);
        // The begin time is in milliseconds and the text wants seconds.
        DrawObjectTime(dc, m_tStamps, RECT{at.x, at.y, at.x + size.x, at.y + size.y}, LocalTimeText(o.begin / 1000),
                       kObjectColour, &m_tSmallStamps);
    }
}

void CWndVideoSummaryShow::RedrawFrame() {
    // While the window is blank it shows the skin, and feeding the decoder would bring the old
    // frame back over it.
    if (m_bBlank.load() || !m_pDecoder || !m_pDecoder->m_pVxvDecoder) return;
    // Keeps the feed thread from rewriting the buffer while the decoder reads it. Drawing ends in
    // OnVideoDraw, which locks m_muOverlay, so the mouse handlers release that lock before they
    // call this.
    std::lock_guard<std::mutex> g(m_muDisplay);
    if (m_nDisplayBytes == 0 || m_vecDisplay.size() < m_nDisplayBytes) return;
    m_pDecoder->m_pVxvDecoder->InputPicture(m_vecDisplay.data(), int32_t(m_nDisplayBytes));
}

void CWndVideoSummaryShow::SetShowObjectBoxes(bool on) {
    std::lock_guard<std::mutex> g(m_muOverlay);
    m_tOverlay.bShowBoxes = on;
}

bool CWndVideoSummaryShow::ShowsObjectBoxes() const {
    std::lock_guard<std::mutex> g(m_muOverlay);
    return m_tOverlay.bShowBoxes;
}

void CWndVideoSummaryShow::SetTitle(const std::string& utf8) {
    // Rendered before the lock is taken, so that drawing on the feed thread does not wait for the
    // text.
    TTextMask title = RenderText(m_pFont.get(), utf8);
    std::lock_guard<std::mutex> g(m_muOverlay);
    m_tOverlay.title = std::move(title);
}

void CWndVideoSummaryShow::SetUserPaused(bool on) { m_bUserPaused = on; }

bool CWndVideoSummaryShow::EditingRegions() const {
    std::lock_guard<std::mutex> g(m_muOverlay);
    return m_tOverlay.bRectEdit;
}

bool CWndVideoSummaryShow::EditingLines() const {
    std::lock_guard<std::mutex> g(m_muOverlay);
    return m_tOverlay.bLineEdit;
}

std::vector<RECT> CWndVideoSummaryShow::EditRects() const {
    std::lock_guard<std::mutex> g(m_muOverlay);
    return m_tOverlay.rects;
}

std::vector<RECT> CWndVideoSummaryShow::EditLines() const {
    std::lock_guard<std::mutex> g(m_muOverlay);
    return m_tOverlay.lines;
}

void CWndVideoSummaryShow::LeaveEditModes() {
    std::lock_guard<std::mutex> g(m_muOverlay);
    m_tOverlay.bRectEdit = m_tOverlay.bLineEdit = m_tOverlay.bDragging = false;
    m_tOverlay.rects.clear();
    m_tOverlay.lines.clear();
    // With -1 the toggle of the region mode finds nothing to apply.
    m_tOverlay.nRoiType = -1;
}

bool CWndVideoSummaryShow::HaltForEdit() {
    // False also tells ToggleEdit that there is no running play to edit on, and no edit begins.
    if (!Feeding()) return false;
    // This waits for the frame loop to end, so it has to come before m_mu is taken: the loop's
    // state is under the same lock.
    StopFeeding();
    std::lock_guard<std::mutex> g(m_mu);
    // ResumeAfterEdit looks for this flag; without it play would stay halted after a cancelled
    // edit.
    m_bPaused = true;
    // The run after the edit starts at frame 0.
    m_bRestart = true;
    return true;
}

void CWndVideoSummaryShow::ResumeAfterEdit() {
    if (!m_bUserPaused && Paused()) Resume();
}

bool CWndVideoSummaryShow::ToggleEdit(bool TOverlayState::*mode, bool TOverlayState::*other,
                                      bool (CWndVideoSummaryShow::*apply)(),
                                      const std::function<bool(const TOverlayState&)>& drawn,
                                      const std::function<void(TOverlayState&)>& start) {
    // The state is copied out under the lock and the lock released, because LeaveEditModes and the
    // apply methods lock m_muOverlay again and the mutex is not recursive.
    bool on, otherOn, applicable;
    {
        std::lock_guard<std::mutex> g(m_muOverlay);
        on = m_tOverlay.*mode, otherOn = m_tOverlay.*other;
        applicable = drawn(m_tOverlay);
    }
    if (otherOn) {
        // Only one edit mode at a time: the other mode's shapes are given up and play goes on.
        LeaveEditModes();
        ResumeAfterEdit();
    } else if (on) {
        // A second press with shapes drawn applies them, and the result is that of the new start.
        // With none drawn it cancels the edit and reports success.
        if (applicable) return (this->*apply)();
        ResumeAfterEdit();
        LeaveEditModes();
        return true;
    }
    // Reached from no edit, or from the other mode after its shapes were dropped. The mode flag is
    // set after the loop has stopped; when nothing is feeding, no flag is set and the result is
    // false.
    if (!HaltForEdit()) return false;
    std::lock_guard<std::mutex> g(m_muOverlay);
    m_tOverlay.*mode = true;
    start(m_tOverlay);
    return true;
}

bool CWndVideoSummaryShow::ToggleRoiEdit() {
    return ToggleEdit(
        &TOverlayState::bRectEdit, &TOverlayState::bLineEdit, &CWndVideoSummaryShow::ApplyRoi,
        [](const TOverlayState& s) { return s.nRoiType == 0 && !s.rects.empty(); },
        [](TOverlayState& s) {
            s.rects.clear();
            // This value goes into eRoiType when the shapes are applied, and 0 selects the label
            // "ROI".
            s.nRoiType = 0;
        });
}

bool CWndVideoSummaryShow::ToggleCrossLineEdit() {
    return ToggleEdit(
        &TOverlayState::bLineEdit, &TOverlayState::bRectEdit, &CWndVideoSummaryShow::ApplyCrossLines,
        [](const TOverlayState& s) { return !s.lines.empty(); }, [](TOverlayState& s) { s.lines.clear(); });
}

bool CWndVideoSummaryShow::PlayWithOverlay(
    const std::function<void(TOAFilterTerms&, const TOverlayState&, SIZE)>& fill) {
    const SIZE c = ClientSize();
    // Starts from a copy of the terms in use, so filters that `fill` does not touch stay in force:
    // applying regions keeps the crossing lines, and the other way round.
    TOAFilterTerms terms = m_tFilterIn.tFilterTerms;
    {
        std::lock_guard<std::mutex> g(m_muOverlay);
        // `fill` runs with m_muOverlay held and must not call a method that locks it. The lock is
        // released before PlaySummary.
        fill(terms, m_tOverlay, c);
    }
    return PlaySummary(terms);
}

std::pair<POINT, POINT> CWndVideoSummaryShow::PictureCorners(const RECT& r, const TOverlayState& s, SIZE c) {
    return {ClientToPicture(r.left, r.top, s.nPicW, s.nPicH, c.cx, c.cy),
            ClientToPicture(r.right, r.bottom, s.nPicW, s.nPicH, c.cx, c.cy)};
}

bool CWndVideoSummaryShow::ApplyRoi() {
    return PlayWithOverlay([](TOAFilterTerms& terms, const TOverlayState& s, SIZE c) {
        // The smaller of the shapes drawn and the room in the terms; surplus shapes are dropped.
        terms.l32ROIFilterNum = int32_t(std::min(s.rects.size(), std::size(terms.atOAROI)));
        for (int32_t i = 0; i < terms.l32ROIFilterNum; ++i) {
            const auto [lt, rb] = PictureCorners(s.rects[size_t(i)], s, c);
            TOAROI& roi = terms.atOAROI[i];
            roi.eRoiType = s.nRoiType;
            roi.l32PointNum = 5;
            // Once round from the top left and back to it: corners (10,20) and (110,70) give
            // (10,20), (110,20), (110,70), (10,70), (10,20).
            const POINT corners[5] = {lt, {rb.x, lt.y}, rb, {lt.x, rb.y}, lt};
            for (int k = 0; k < 5; ++k) roi.atPoint[k] = TOAPoint{corners[k].x, corners[k].y};
        }
    });
}

bool CWndVideoSummaryShow::ApplyCrossLines() {
    return PlayWithOverlay([](TOAFilterTerms& terms, const TOverlayState& s, SIZE c) {
        terms.l32CrossLineNum = int32_t(std::min(s.lines.size(), std::size(terms.atCrossLine)));
        for (int32_t i = 0; i < terms.l32CrossLineNum; ++i) {
            // The RECT of a line holds its start and end as drawn, not sorted, so the direction
            // shown by the arrow is kept.
            const auto [a, b] = PictureCorners(s.lines[size_t(i)], s, c);
            terms.atCrossLine[i] = TOACrossLine{{a.x, a.y}, {b.x, b.y}};
        }
    });
}

bool CWndVideoSummaryShow::ClearFilter() {
    TOAFilterTerms terms = m_tFilterIn.tFilterTerms;
    // Terms not named here keep their values.
    terms.l32ObjSizeFilter = terms.l32ObjDirectionFilter = terms.l32ObjColorFilter = terms.l32ObjTypeFilter = 0;
    terms.l32ROIFilterNum = terms.l32CrossLineNum = 0;
    LeaveEditModes();
    return PlaySummary(terms);
}

// Uses the same mapping as DrawObjects, so a hit matches the box on screen. Where boxes overlap,
// the first in the list wins. The index refers to the objects of the moment; once the lock is gone
// the list may change, so callers check it again. `index` and `box` may be null.
bool CWndVideoSummaryShow::HitTestObject(POINT pt, int* index, RECT* box) const {
    if (!m_pSession) return false;
    const SIZE c = ClientSize();
    std::lock_guard<std::mutex> g(m_muOverlay);
    const TOverlayState& s = m_tOverlay;
    for (size_t k = 0; k < s.objects.size(); ++k) {
        const TObjBox& o = s.objects[k];
        const POINT at = PictureToClient(o.x, o.y, s.nPicW, s.nPicH, c.cx, c.cy);
        const POINT size = PictureToClient(o.w, o.h, s.nPicW, s.nPicH, c.cx, c.cy);
        const RECT r{at.x, at.y, at.x + size.x, at.y + size.y};
        if (r.left < pt.x && pt.x < r.right && r.top < pt.y && pt.y < r.bottom) {
            if (index) *index = int(k);
            if (box) *box = r;
            return true;
        }
    }
    return false;
}

void CWndVideoSummaryShow::OnMouseMove(WPARAM keys, POINT pt) {
    if (m_nShowMode == 1) return;
    // While the page loads a synopsis the pointer neither edits nor holds play.
    uint32_t ts = 0, te = 0;
    if (m_fnTaskSpan && !m_fnTaskSpan(&ts, &te)) return;
    bool editing, dragging;
    {
        std::lock_guard<std::mutex> g(m_muOverlay);
        editing = m_tOverlay.bRectEdit || m_tOverlay.bLineEdit;
        dragging = m_tOverlay.bDragging;
    }
    if (editing) {
        // The comparison is exact: with Ctrl or another button also held, the end point stays
        // where it was.
        if (dragging && keys == MK_LBUTTON && InsideClient(pt)) {
            std::lock_guard<std::mutex> g(m_muOverlay);
            m_tOverlay.ptDragEnd = pt;
        }
        RedrawFrame();
        return;
    }
    // Pointing at an object holds play on it; play goes on once the pointer leaves the
    // objects, unless the operator paused.
    const bool over = HitTestObject(pt, nullptr, nullptr);
    if (Feeding()) {
        if (over) Pause();
    } else if (!over && !m_bUserPaused) {
        Resume();
    }
}

void CWndVideoSummaryShow::OnLButtonDown(POINT pt) {
    {
        std::lock_guard<std::mutex> g(m_muOverlay);
        if (!m_tOverlay.bRectEdit && !m_tOverlay.bLineEdit) return;
        // A further press during a drag does not move its start. Capture lets the release reach
        // this window even when it happens outside.
        if (!m_tOverlay.bDragging) {
            m_tOverlay.bDragging = true;
            m_tOverlay.ptDragStart = m_tOverlay.ptDragEnd = pt;
            ::SetCapture(m_hWnd);
        }
    }
    RedrawFrame();
}

void CWndVideoSummaryShow::OnLButtonUp(POINT pt) {
    {
        const bool inside = InsideClient(pt);
        std::lock_guard<std::mutex> g(m_muOverlay);
        TOverlayState& s = m_tOverlay;
        if (!s.bRectEdit && !s.bLineEdit) return;
        if (s.bDragging) {
            // A release outside the client area drops the shape, but the drag still ends and the
            // capture is given back.
            if (inside) {
                s.ptDragEnd = pt;
                const POINT a = s.ptDragStart;
                if (s.bRectEdit) {
                    // Sorted, so a drag in any direction gives a proper rectangle: from (50,40) to
                    // (20,10) it is {20,10,50,40}.
                    const RECT r{std::min(a.x, pt.x), std::min(a.y, pt.y), std::max(a.x, pt.x), std::max(a.y, pt.y)};
                    if (r.right - r.left >= kMinShape && r.bottom - r.top >= kMinShape &&
                        s.rects.size() < size_t(kMaxEditShapes))
                        s.rects.push_back(r);
                } else {
                    const long dx = pt.x - a.x, dy = pt.y - a.y;
                    // Compares squares to avoid a root: dx 3 and dy 4 give 25 and are kept, dx 4
                    // and dy 2 give 20 and are dropped.
                    if (dx * dx + dy * dy >= kMinShape * kMinShape && s.lines.size() < size_t(kMaxEditShapes))
                        s.lines.push_back(RECT{a.x, a.y, pt.x, pt.y});
                }
            }
            s.bDragging = false;
            ::ReleaseCapture();
        }
    }
    RedrawFrame();
}

void CWndVideoSummaryShow::OnRButtonUp(POINT pt) {
    {
        std::lock_guard<std::mutex> g(m_muOverlay);
        std::vector<RECT>& rects = m_tOverlay.rects;
        if (m_tOverlay.bRectEdit) {
            if (rects.empty()) return;
            // Removes every rectangle under the point, overlapping ones included.
            rects.erase(std::remove_if(rects.begin(), rects.end(), [&](const RECT& r) { return Contains(r, pt); }),
                        rects.end());
        }
    }
    if (EditingRegions()) return RedrawFrame();
    // The tag window at the object's time, nothing while a task loads.
    uint32_t ts = 0, te = 0;
    if (!m_fnTaskSpan || !m_fnTaskSpan(&ts, &te) || !m_fnOpenTagWindow) return;
    if (m_nShowMode == 1) {
        uint32_t t = 0;
        if (PictureTimeAt(pt, &t)) m_fnOpenTagWindow(t, 0);
        return;
    }
    int index = -1;
    if (!HitTestObject(pt, &index, nullptr)) return;
    int64_t begin;
    {
        // The feed thread may have shown another frame since.
        std::lock_guard<std::mutex> o(m_muOverlay);
        if (size_t(index) >= m_tOverlay.objects.size()) return;
        begin = m_tOverlay.objects[size_t(index)].begin;
    }
    // Reported before the tag window opens, and only for an object of the video, not for a
    // picture.
    if (m_fnUserPaused) m_fnUserPaused(true);
    m_fnOpenTagWindow(uint32_t(begin / 1000), 1);
}

// A double click on an object (or a picture) marks its stretch for the record playback and
// plays it from the start of the stretch, kept inside the opened task.
void CWndVideoSummaryShow::OnLButtonDblClk(POINT pt) {
    uint32_t ts = 0, te = 0;
    if (!m_fnTaskSpan || !m_fnTaskSpan(&ts, &te) || !m_fnPlayRecordSpan) return;
    int64_t start, end;
    if (m_nShowMode == 1) {
        uint32_t t = 0;
        if (!PictureTimeAt(pt, &t)) return;
        // From 4 seconds before the picture, for 20 seconds, cut to the task. With t 100 and a
        // task from 98 to 110, start is 98 rather than 96, and end is 110 rather than 118.
        start = std::max<int64_t>(int64_t(t) - 4, ts);
        end = std::min<int64_t>(start + 20, te);
    } else {
        int index = -1;
        if (!HitTestObject(pt, &index, nullptr)) return;
        int64_t b, e;
        {
            std::lock_guard<std::mutex> o(m_muOverlay);
            if (size_t(index) >= m_tOverlay.objects.size()) return;
            b = m_tOverlay.objects[size_t(index)].begin / 1000;
            e = m_tOverlay.objects[size_t(index)].end / 1000;
        }
        // From 4 seconds before the object appears to 10 after it ends: 100 to 130 becomes 96 to
        // 140 when the task is long enough. The signed 64-bit type keeps the subtraction from
        // wrapping for small times.
        start = std::max<int64_t>(b - 4, ts);
        end = std::min<int64_t>(e + 10, te);
    }
    m_fnPlayRecordSpan(uint32_t(start), uint32_t(end));
}
