// The native window of a pane's picture: the pane decoder draws the played stream into it.
// Over the picture it shows a large play button while its pane is ready, a hint asking for a
// camera while the pane is empty, and the NVR's refusals and errors as an error icon with a
// red text for five seconds. A press
// makes its pane the current one; a double click maximises the pane or gives it back
// (not while digital zoom or the motion-search grid takes the mouse). While digital zoom is
// on the mouse zooms the picture (a band, a drag, the wheel, a double click re-centres);
// while the search grid is on it marks cells; while the synopsis selection is on it draws
// up to ten areas, a right click removing those under it.
#pragma once

#include <functional>
#include <string>

#include "client/core/nclib_msg_record.h"
#include "client/playback/playback_records.h"
#include "client/playback/rec_media_zoom.h"
#include "client/playback/rec_playback_decoder.h"
#include "client/uikit/wnd_base.h"
#include "compat/uitk/drop_target.h"

// The drop target of a pane's picture: a device-list row dropped on it (its node id as
// decimal text) goes to the pane.
class CPlaybackDropTarget : public CDropTarget {
public:
    CPlaybackDropTarget(int paneNo, std::function<void(int paneNo, uint32_t nodeId)> drop)
        : m_nPaneNo(paneNo), m_fnDrop(std::move(drop)) {}

protected:
    HRESULT OnDrop(const char* text, IDataObject* data, POINTL pt) override;

private:
    int m_nPaneNo;
    std::function<void(int, uint32_t)> m_fnDrop;
};

class CRecMediaWnd : public CWndBase, public INcRecMediaWnd {
public:
    explicit CRecMediaWnd(int paneNo) : m_nPaneNo(paneNo) {}
    const char* GetWindowClassName() const override { return "RecMediaWnd"; }
    LPCSTR GetSkinFile() override { return "RecMediaWnd.xml"; }
    void Notify(TNotifyUI& msg) override;

    int PaneNo() const { return m_nPaneNo; }
    // The sixteen panes of the tab have every feature; the alarm-record pane (0), the
    // synopsis pane (20) and the tracking panes (100..103) only show the picture.
    bool FullPane() const { return m_nPaneNo != 0 && m_nPaneNo != 20 && m_nPaneNo < 100; }
    // INcRecMediaWnd.
    void ShowTextTip(const std::string& text) override;
    void StartPlayBtnAnimation() override { m_bPlayBtnAnimation = true; }
    void StopPlayBtnAnimation() override { m_bPlayBtnAnimation = false; }
    void HideErrorTag() override;
    // The play button of a ready pane and the camera hint of an empty one.
    void ShowPlayButton(bool show);
    void ShowDragHint(bool show);
    bool PlayBtnAnimation() const { return m_bPlayBtnAnimation; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The page: select the pane, maximise it; and whether the pane's mouse tools are on.
    std::function<void(int paneNo)> m_fnSelectPane;
    std::function<void(int paneNo)> m_fnToggleMaximize;
    std::function<bool(int paneNo)> m_fnMouseToolOn;
    // The page: start the pane (its play button), whether the full-screen window is this
    // window's parent, the pane's play control and error text over the page's own screen,
    // and the refresh of the pane's controls once an error tip goes.
    std::function<void(int paneNo)> m_fnStartPlay;
    std::function<bool()> m_fnInFullScreen;
    std::function<void(int paneNo, bool show)> m_fnScreenPlayCtrl;
    std::function<void(int paneNo, const std::string& text)> m_fnScreenAlarmText;
    std::function<void(int paneNo)> m_fnUpdatePaneCtrls;
    // The pane the window shows: its decoder (zoom view, grid, picture size), its record
    // (the synopsis selection) and its view (the NVR the zoom margins need).
    void Bind(CRecPlaybackDecoder* dec, TPlaybackPlayerInfo* pane, const TNcRecPlayView* view) {
        m_pDecoder = dec, m_pPane = pane, m_pView = view;
    }
    // The page: the picture's size changed (lay the window out again), and an eleventh
    // synopsis area was refused.
    std::function<void(int paneNo)> m_fnRelayout;
    std::function<void()> m_fnAreasFull;
    // The NVR's crop margins {top, bottom, left, right} the zoom margins start from; false
    // when the NVR has no data, and then no margins reach the decoder.
    std::function<bool(uint8_t nvr, int crop[4])> m_fnCropMargins;
    // A device-list row dropped on the picture (pane number, node id); the target is made
    // by InitWindow for the sixteen tab panes.
    std::function<void(int paneNo, uint32_t nodeId)> m_fnDropCamera;
    // The page: a mouse move over the picture (client point) and Escape, which the page
    // passes on to the full-screen window and the floating toolbars.
    std::function<void(int x, int y)> m_fnMouseMoved;
    std::function<void()> m_fnEscape;
    // The tracking view's panes (100..103) redraw a paused picture while their group is
    // paused: the group's play state (4 paused).
    void BindGroupState(const uint8_t* state) { m_pGroupState = state; }
    void InitWindow() override;
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    CPlaybackDropTarget* DropTarget() const { return m_pDropTarget; }
    const CSummaryAreas& SummaryAreas() const { return m_cAreas; }
    void ClearOverlayList() {
        m_cAreas.Clear();
        PushOverlay();
    }
    // The refresh timer of a playing pane (every 100 ms: a paused picture is drawn again and
    // the decoder's statistics are copied once a minute), and the error tip's 5 seconds.
    void StartRefreshTimer();
    void StopRefreshTimer();
    bool RefreshTimerOn() const { return m_bRefreshTimer; }
    void OnRefreshTimer();
    static constexpr UINT kZoomTimer = 1, kRefreshTimer = 2, kErrorTipTimer = 111, kAlarmCtrlTimer = 10;
    static constexpr UINT kRefreshMs = 100, kErrorTipMs = 5000;
    static constexpr UINT kResolutionChanged = 7001;

private:
    bool ZoomOn() const { return m_pDecoder && m_pDecoder->m_bZoomMode; }
    bool RectTool() const { return m_pDecoder && m_pDecoder->m_nZoomTool == 1; }
    void LoadZoomView();
    void ApplyZoom();
    void ClientSize(int* cw, int* ch) const;
    void OnPress(int x, int y);
    void OnMove(WPARAM keys, int x, int y);
    void OnRelease(int x, int y);
    bool OnDoubleClick(int x, int y);
    void OnWheel(int delta);
    void OnRightRelease(int x, int y);
    void OnZoomTimer();
    bool PressInFullScreen(int x, int y);
    void SetShown(const char* name, bool show);
    // Hands the rubber band and the synopsis areas to the decoder, which draws them.
    void PushOverlay();

    CPlaybackDropTarget* m_pDropTarget = nullptr;
    CRecPlaybackDecoder* m_pDecoder = nullptr;
    TPlaybackPlayerInfo* m_pPane = nullptr;
    const TNcRecPlayView* m_pView = nullptr;
    CPaneZoomTool m_cZoom;
    CSummaryAreas m_cAreas;
    bool m_bZoomDrag = false, m_bAreaDrag = false, m_bSummaryDrag = false;
    int m_anSummaryDrag[4] = {};
    int m_nPaneNo;
    bool m_bPlayBtnAnimation = false;
    bool m_bRefreshTimer = false;
    const uint8_t* m_pGroupState = nullptr;
};
