// The time strip of the batch download window: the records, events and tags of one
// download task between the view start V and V + span, with the two bars A and B that mark
// the task's range. Dragging the strip moves the view, the wheel zooms around the mouse, a
// click moves one bar to it; each step is posted to the window as a notification.
#pragma once

#include <cstdint>

#include "client/playback/playback_records.h"
#include "client/playback/rec_drag_bar.h"
#include "compat/uitk/button.h"
#include "compat/uitk/container.h"
#include "compat/win32/win32_automation.h"

class CPlaybackDownloadScaleUI : public CContainerUI {
public:
    static constexpr int kMargin = 80, kBarHalf = 6;

    CPlaybackDownloadScaleUI();
    const char* GetClass() const override { return "PlaybackDownloadScaleUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;

    // The download list the shown task is looked up in.
    void SetContext(TPlaybackContext* ctx) { m_pCtx = ctx; }
    void ShowTask(uint32_t start, uint32_t taskId, int resetLevel);
    void Redraw();
    void PlaceBars(uint32_t end, uint32_t start);
    uint32_t GetBarATime() const;
    uint32_t GetBarBTime() const;
    void GetViewRange(uint32_t* start, uint32_t* end) const;
    uint32_t GetViewEndTime() const { return m_dwViewStart + Span(); }
    uint32_t GetSecondsPer20Px() const;
    uint32_t ShownTask() const { return m_dwShownTask; }
    int Level() const { return m_nLevel; }
    uint32_t ViewStart() const { return m_dwViewStart; }
    void SetView(uint32_t start, int level);

    int Width() const { return m_rcItem.right - m_rcItem.left - kMargin; }
    uint32_t Span() const;
    uint32_t TimeAtX(int x) const;
    int XOfTime(uint32_t t) const;

    // Mouse input in the window's client coordinates.
    void OnButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnButtonUp(int x, int y);
    // False when the point lies outside the drawable strip (the container takes it).
    bool OnWheel(int x, int y, int delta);

    // The records of the shown task drawn for the view, strip-sized; the "T" letters of
    // the tags go to `tags` as their centre x.
    void DrawRecordLayer(corvane::win32::Image* layer, std::vector<int>* tags = nullptr) const;

private:
    CControlUI* Bar(const char* name) const;
    uint32_t BarTimeOf(const CControlUI* bar) const;
    void MoveBarTo(CControlUI* bar, int x, const RECT& like);
    void DrawTaskDay(const TRecDayInfo& day, corvane::win32::Image* layer, std::vector<int>* tags) const;
    void Post(const char* name);

    TPlaybackContext* m_pCtx = nullptr;
    int m_nLevel = 1;
    uint32_t m_dwViewStart = 0;
    bool m_bDragging = false;
    POINT m_ptLast{}, m_ptPress{};
    uint32_t m_dwShownTask = 0;
    mutable bool m_bLayerValid = false;
    mutable corvane::win32::Image m_tLayer;
    mutable std::vector<int> m_vecTags;
};

// A range bar of the strip: dragged within its parent's row, 74 pixels from its left edge
// to 6 pixels beyond its right edge.
class CPlaybackDownloadBarUI : public CRecDragBarUI {
public:
    CPlaybackDownloadBarUI();
    const char* GetClass() const override { return "PlaybackDownloadBarUI"; }
    LPVOID GetInterface(const char* name) override;
    void DragTo(int x) override;
};
