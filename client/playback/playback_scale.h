// The time scale under a playback pane: an 80-pixel label margin, then the drawable strip
// that shows one camera's records between the view start V and V + span. The operator drags
// it, zooms it with the wheel around the centre line, points at a time and double-clicks to
// seek. Notifications go to the owner through a callback (name, wParam, pane number).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/playback/playback_records.h"
#include "compat/win32/win32_automation.h"

// A letter the record layer leaves to the painter (it has no font): "T" on a tag, "A" and
// "B" on the ends of the cycle range, centred in its box (layer pixels).
struct TScaleLetter {
    int x1, y1, x2, y2;
    char letter;
};

class CPlaybackScaleUI {
public:
    using Notify = std::function<void(const std::string& name, uint32_t wParam, int paneNo)>;
    static constexpr int kMargin = 80;

    CPlaybackScaleUI(TPlaybackContext* ctx, int paneNo);

    // Lays the scale out; at a second a pixel a strip of another width keeps the time under
    // the centre line. The rectangle and the bars keep their times (within the strip).
    void SetPos(int left, int top, int right, int bottom);
    void SetNotify(Notify notify) { m_notify = std::move(notify); }
    // The window whose client coordinates the scale is laid out in (the detached window while
    // it shows the scale): the pointer is looked for there.
    void SetHost(HWND host) { m_hHost = host; }
    int Width() const { return m_right - m_left - kMargin; }
    int Level() const { return m_nLevel; }
    uint32_t ViewStart() const { return m_dwViewStart; }
    void SetView(uint32_t viewStart, int level);
    uint32_t Span() const;
    uint32_t TimeAtX(int x) const;
    int XOfTime(uint32_t t) const;
    // The time under the centre line as it is: what a seek, a start or a range is taken from.
    uint32_t GetCentreTime() const { return TimeAtX(m_left + kMargin + Width() / 2); }
    // The centre time as the scale shows it: at level 1 a time within a minute is the next
    // whole minute.
    uint32_t GetCurTime() const;
    // Keeps the play time under the centre line unless the scale is dragged or keepView is set;
    // played on its own, a scale the operator points at stays where it is while being read.
    void SetCurTime(uint32_t t, int keepView);
    // Puts t under the centre line wherever the pointer is (not while the axis is dragged): the
    // time a seek plays from.
    void CentreView(uint32_t t);

    // Mouse input in the host's client coordinates.
    void OnButtonDown(int x, int y, bool reversePlay = false);
    void OnMouseMove(int x, int y);
    void OnButtonUp(int x, int y);
    // Returns true when the wheel was handled (inside the drawable strip).
    bool OnWheel(int x, int y, int delta);
    void OnDoubleClick(int x, int y);
    // The mouse left the scale: the task button collapses and the tip goes.
    void OnMouseLeave();
    bool IsDragging() const { return m_bDragging; }
    // A press holds the axis, a range bar or the synopsis selection until the button is let go.
    bool IsHeld() const { return m_bDragging || m_nDragBar >= 0 || m_nSelMode != kSelNone; }

    // The download (and lock) bars A and B, 12 pixels wide, by their left edges: placed at
    // their first positions, moved, and read back as times; the pick range (five pixels
    // either side of t) and the proposed cycle range (fifty pixels either side of the centre).
    static constexpr int kBarWidth = 12;
    void PlaceRangeBars();
    void SetDownloadBarLefts(int a, int b) { m_nBarALeft = a, m_nBarBLeft = b, KeepPlaces(); }
    int DownloadBarALeft() const { return m_nBarALeft; }
    int DownloadBarBLeft() const { return m_nBarBLeft; }
    // Puts each download bar at its time; a time outside the view leaves its bar in place.
    void SetDownloadBars(uint32_t a, uint32_t b);
    uint32_t GetDownloadBarATime() const { return BarTime(m_nBarALeft); }
    uint32_t GetDownloadBarBTime() const { return BarTime(m_nBarBLeft); }
    void GetPickRange(uint32_t t, uint32_t* from, uint32_t* to) const;
    void GetDefaultCycleRange(uint32_t* from, uint32_t* to) const;
    uint32_t GetViewEndTime() const { return m_dwViewStart + Span(); }
    // The event-search bars A and B: placed at a quarter and three quarters of the row, and
    // read back as times like the download bars.
    void PlaceSearchBars();
    void SetSearchBarLefts(int a, int b) { m_nSearchALeft = a, m_nSearchBLeft = b, KeepPlaces(); }
    uint32_t GetSearchBarATime() const { return BarTime(m_nSearchALeft); }
    uint32_t GetSearchBarBTime() const { return BarTime(m_nSearchBLeft); }

    // The synopsis selection rectangle over the strip: put at its first place (the middle
    // quarter of the row), shown while the pane's selection is on, and read back as the
    // times of its left and right edges. Like the range bars it keeps its place on the strip
    // when the scale moves or changes width (the pane relaid, or the scale shown by the
    // other playback window), so that it stays over the same times.
    void ResetSummaryRect();
    void SetSummaryRect(int left, int right) { m_nSelLeft = left, m_nSelRight = right, KeepPlaces(); }
    void SetSummaryRectShown(bool shown) { m_bSelShown = shown; }
    bool SummaryRectShown() const { return m_bSelShown; }
    int SummaryRectLeft() const { return m_nSelLeft; }
    int SummaryRectRight() const { return m_nSelRight; }
    uint32_t GetSummarySelStart() const { return EdgeTime(m_nSelLeft); }
    uint32_t GetSummarySelEnd() const { return EdgeTime(m_nSelRight); }
    // The operator moves the rectangle by its inside and resizes it by a 3-pixel strip at
    // either edge; each step posts "recscale_videosummary_rectchanged" (0 moved, 1 left
    // edge, 2 right edge). It stays over the strip and at least 8 pixels wide.
    enum TSelMode { kSelNone, kSelMove, kSelLeft, kSelRight };
    int SummaryRectMode() const { return m_nSelMode; }

    // The synopsis task button: while the synopsis marks show, a hover on the bottom 12
    // rows over a synopsis task segment of the pane's camera (inside a record) places it
    // over that segment and keeps a copy of it; elsewhere it is collapsed. A press on it
    // posts "recscale_summarytaskclick".
    bool TaskButtonPlaced() const { return m_bTaskPlaced; }
    // After a redraw (the view moved under a still mouse, or the marks went off): the placed
    // button follows its segment's x range, and collapses when the cursor is no longer on it.
    void UpdateSummaryTaskBtn(int cursorX, int cursorY);
    const RECT& TaskButtonRect() const { return m_rcTask; }
    const TSummaryExtInfo& TaskButtonSegment() const { return m_tTaskSeg; }

    // The size text of the pane's download range, drawn in a box over the scale while it
    // is not empty.
    void SetSizeText(std::string text) { m_strSizeText = std::move(text); }
    const std::string& SizeText() const { return m_strSizeText; }

    // The range bars beside the scale, 12 x 16 pixels from 8 pixels below the top: the
    // search pair while search mode is on, the download pair while the download or lock
    // bars are. A bar is dragged within the row (its centre between left + 80 and right).
    enum TRangeBar { kSearchBarA, kSearchBarB, kDownloadBarA, kDownloadBarB, kRangeBarCount };
    void SetSearchBarsShown(bool shown) { m_bSearchBarsShown = shown; }
    bool BarShown(int bar) const;
    int BarLeft(int bar) const;
    bool IsBarDragging() const { return m_nDragBar >= 0; }

    // The record layer of the current view: W x H pixels, 0xAARRGGBB; and the letters to
    // draw over it.
    void DrawRecordLayer(corvane::win32::Image* layer, std::vector<TScaleLetter>* letters = nullptr) const;

private:
    // The rectangle's edges and the bars' left edges, with the strip they were put over.
    struct TPlaces {
        int stripLeft = 0, width = 0;
        int selLeft = 0, selRight = 0, barA = 0, barB = 0, searchA = 0, searchB = 0;
    };
    // Remembers the current places over the current strip; a strip without width keeps none.
    void KeepPlaces();
    // Puts the remembered places over the current strip.
    void FollowPlaces();
    int MapPlace(int x, int fromLeft, int fromWidth) const;
    bool InStrip(int x, int y) const;
    bool PointerOnStrip() const;
    uint32_t BarTime(int barLeft) const;
    uint32_t EdgeTime(int x) const;
    bool PressSummaryRect(int x, int y);
    bool PlaceTaskButton(int x, int y);
    RECT TaskRect(uint32_t start, uint32_t end) const;
    void StepSummaryRect(int x);
    void ApplyReleaseRule();
    void Post(const char* name, uint32_t wParam) const;
    void DrawDayRecords(const TRecDayInfo& day, const TRecDayInfo* search, corvane::win32::Image* layer,
                        std::vector<TScaleLetter>* letters) const;
    void DrawRangeMarks(corvane::win32::Image* layer, std::vector<TScaleLetter>* letters) const;
    int BarAt(int x, int y) const;
    void StepBarDrag(int x);
    int* BarLeftRef(int bar);

    TPlaybackContext* m_pCtx;
    int m_nPaneNo;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_nLevel = 1;
    uint32_t m_dwViewStart = 0;
    bool m_bDragging = false;
    int m_nPressX = 0, m_nPressY = 0, m_nLastX = 0;
    int m_nBarALeft = 0, m_nBarBLeft = 0;
    int m_nSearchALeft = 0, m_nSearchBLeft = 0;
    bool m_bSearchBarsShown = false;
    int m_nSelLeft = 0, m_nSelRight = 0;
    bool m_bSelShown = false;
    TPlaces m_tPlaces;
    int m_nSelMode = kSelNone, m_nSelGrab = 0;
    std::string m_strSizeText;
    bool m_bTaskPlaced = false;
    RECT m_rcTask{};
    TSummaryExtInfo m_tTaskSeg;
    int m_nDragBar = -1, m_nBarLastX = 0;
    Notify m_notify;
    HWND m_hHost = nullptr;
};
