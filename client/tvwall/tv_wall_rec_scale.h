// The time scale of the TV-wall playback window: the recordings of one record-play task as
// bars on a time axis with four zoom levels, alarm events, search hits and tags over them, and
// hour labels below. Dragging, clicking and the wheel move the view and the play position;
// everything the user does is posted as a notification that the window handles.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "compat/uitk/container.h"

class TRecPlayTaskInfo;

struct TScaleBar {
    RECT rc;       // relative to the axis start and the control's top
    DWORD colour;  // ARGB
};

class CTvWallRecScaleUI : public CContainerUI {
public:
    static constexpr int kLabelMargin = 80;
    static constexpr int kHandleWidth = 12;

    CTvWallRecScaleUI();
    const char* GetClass() const override { return "TvWallRecScaleUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;

    // Where the scale reads its task (1 + index of the task table), the event-display switches,
    // and the main window's playback scale that follows a zoom (task number, zoom, view start).
    void SetTaskSource(std::function<TRecPlayTaskInfo*(int index)> fn) { m_fnTask = std::move(fn); }
    void SetEventShow(std::function<uint32_t()> fn) { m_fnEventShow = std::move(fn); }
    void SetScaleViewHook(std::function<void(int task, int zoom, uint32_t start)> fn) { m_fnView = std::move(fn); }

    int Zoom() const { return m_nZoom; }
    uint32_t ViewStart() const { return m_dwViewStart; }
    void SetViewStart(uint32_t t) { m_dwViewStart = t; }
    int TaskNumber() const { return m_nTask; }
    // The task shown; the progress handle reports it with its moves.
    void SetTaskNumber(int n);
    int AxisWidth() const;
    uint32_t Span() const;
    int XOfTime(uint32_t t) const;
    uint32_t TimeOfX(int x) const;

    void SetCurTime(uint32_t t, bool force);
    // The time under the centre of the progress handle; 0 without a handle.
    uint32_t GetProgressTime() const;
    void ResetPaintCache();
    // The bars of the visible range (built once after every cache reset).
    const std::vector<TScaleBar>& Bars();
    bool HasPaintCache() const { return m_bCached; }

private:
    CControlUI* Handle() const;
    // The progress handle is being dragged by the user: the play time does not move it.
    bool HandleDragged() const;
    void PlaceHandle(int left);
    TRecPlayTaskInfo* Task() const;
    void BuildBars();
    void DrawDayGroup(const TRecPlayTaskInfo& task, int y, int m, int d, uint32_t a, uint32_t b, uint32_t show);
    void Post(const char* type, WPARAM wParam, LPARAM lParam);
    void OnButtonUp(POINT pt);
    void OnWheel(POINT pt, int delta);
    bool InAxis(POINT pt) const;

    int m_nZoom = 1;
    uint32_t m_dwViewStart = 0;
    bool m_bDragging = false;
    POINT m_ptLast{}, m_ptPress{};
    bool m_bCached = false;
    std::vector<TScaleBar> m_vecBars;
    std::vector<int> m_vecTagX;
    int m_nTask = 1;
    std::function<TRecPlayTaskInfo*(int)> m_fnTask;
    std::function<uint32_t()> m_fnEventShow;
    std::function<void(int, int, uint32_t)> m_fnView;
};

// Local midnight of a time's date, and the date of a time (local).
uint32_t LocalDayStart(uint32_t t);
void LocalDate(uint32_t t, int* y, int* m, int* d);
