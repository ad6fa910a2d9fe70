// The float windows of a monitor window: the float title and float tool bar that stand over
// the pane under the mouse while the floating-bars flag is on, the call-volume slider and the
// wait animation. Each lives in the window's tool slot and clears it when it ends.
#include "client/liveview/monitor_call_volume.h"
#include "client/liveview/monitor_pane_float.h"
#include "client/monitor/monitor_full_scr.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/uikit/wait_windows.h"

namespace {

// A float window of a monitor window: it clears the window's slot and deletes itself when
// its native window ends.
template <class TFloat, EMonitorTool kKind>
class CMonitorOwnedFloat : public CMonitorSlotWnd<TFloat, kKind> {
public:
    using CMonitorSlotWnd<TFloat, kKind>::CMonitorSlotWnd;
    void OnFinalMessage(HWND hWnd) override {
        CMonitorSlotWnd<TFloat, kKind>::OnFinalMessage(hWnd);
        delete this;
    }
};

// The wait animation deletes itself already; it only clears the slot first.
using CMonitorWaitWnd = CMonitorSlotWnd<CWndFloatWait, EMonitorTool::WaitWnd>;

using CFloatTitle = CMonitorOwnedFloat<CWndMonitorPaneFloatTitle, EMonitorTool::FloatTitle>;
using CFloatToolbar = CMonitorOwnedFloat<CWndMonitorPaneFloatToolbar, EMonitorTool::FloatToolbar>;
using CCallVolume = CMonitorOwnedFloat<CWndMonitorCallVolume, EMonitorTool::CallVolume>;

// A child float window made hidden over `parent`; null when its native window fails.
template <class TWnd>
CWindowWnd* MakeChildFloat(TWnd* wnd, HWND parent) {
    if (!wnd->Create(parent)) {
        delete wnd;
        return nullptr;
    }
    ::ShowWindow(wnd->GetHWND(), SW_HIDE);
    return wnd;
}

CWndMonitorPaneFloatTitle* TitleOf(CMonitorWndBase* wnd) {
    return static_cast<CWndMonitorPaneFloatTitle*>(MonitorToolSlot(wnd, EMonitorTool::FloatTitle));
}

CWndMonitorPaneFloatToolbar* ToolbarOf(CMonitorWndBase* wnd) {
    return static_cast<CWndMonitorPaneFloatToolbar*>(MonitorToolSlot(wnd, EMonitorTool::FloatToolbar));
}

}  // namespace

LRESULT CMonitorWndBase::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CWndBase::OnCreate(uMsg, wParam, lParam, bHandled);
    CWindowWnd*& title = MonitorToolSlot(this, EMonitorTool::FloatTitle);
    if (!title) title = MakeChildFloat(new CFloatTitle(this), m_hWnd);
    CWindowWnd*& toolbar = MonitorToolSlot(this, EMonitorTool::FloatToolbar);
    if (!toolbar) toolbar = MakeChildFloat(new CFloatToolbar(this), m_hWnd);
    CWindowWnd*& volume = MonitorToolSlot(this, EMonitorTool::CallVolume);
    if (!volume) volume = MakeChildFloat(new CCallVolume(this), m_hWnd);
    auto* wait = new CMonitorWaitWnd(this);
    if (wait->Create(m_hWnd, "WndFloatWait",
                     WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0)) {
        ::ShowWindow(wait->GetHWND(), SW_HIDE);
        MonitorToolSlot(this, EMonitorTool::WaitWnd) = wait;
    } else {
        delete wait;
    }
    return 0;
}

void CMonitorWndBase::ShowFloatTitle(CMonitorBodyPaneUI* pane) {
    CWndMonitorPaneFloatTitle* title = TitleOf(this);
    if (pane && title && m_bFloatingBars) title->AttachToPane(pane);
}

void CMonitorWndBase::PlaceFloatTitle(CMonitorBodyPaneUI* pane) {
    if (CWndMonitorPaneFloatTitle* title = TitleOf(this); title && pane) title->Reposition(pane);
}

void CMonitorWndBase::HideFloatTitle() {
    if (CWndMonitorPaneFloatTitle* title = TitleOf(this)) title->Detach();
}

void CMonitorWndBase::ShowFloatToolbar(CMonitorBodyPaneUI* pane) {
    CWndMonitorPaneFloatToolbar* toolbar = ToolbarOf(this);
    if (!pane || !toolbar || !m_bFloatingBars) return;
    if (CWindowWnd* volume = MonitorToolSlot(this, EMonitorTool::CallVolume); volume && IsWindow(volume->GetHWND()))
        ::ShowWindow(volume->GetHWND(), SW_HIDE);
    toolbar->AttachToPane(pane);
}

void CMonitorWndBase::PlaceFloatToolbar(CMonitorBodyPaneUI* pane) {
    if (CWndMonitorPaneFloatToolbar* toolbar = ToolbarOf(this); toolbar && pane) toolbar->Reposition(pane);
}

void CMonitorWndBase::HideFloatToolbar() {
    if (CWndMonitorPaneFloatToolbar* toolbar = ToolbarOf(this)) toolbar->Detach();
}

void CMonitorWndBase::HideWaitWnd() {
    if (auto* wait = static_cast<CWndFloatWait*>(MonitorToolSlot(this, EMonitorTool::WaitWnd))) wait->Hide();
}

bool CMonitorWndBase::StopFocusPaneAudio() {
    CMonitorBodyUI* body = GetMonitorBody();
    CMonitorBodyPaneUI* focus = body ? body->GetFocusPane() : nullptr;
    if (!focus) return false;
    focus->StopAudioDec();
    return true;
}

// ---- what the panes ask ----

// The pane asks both when it is laid out and when the mouse moves over it: floats already on
// the pane follow it; the pane under the cursor takes them over.
void CMonitorWndBodyOwner::PlacePaneFloats(CMonitorBodyPaneUI* pane) {
    if (!pane || !pane->IsVisible()) return;
    const RECT rc = pane->GetPos();
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    POINT pt{0, 0};
    GetCursorPos(&pt);
    ScreenToClient(m_pWnd->GetHWND(), &pt);
    const bool underCursor = pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
    if (pane->FloatTitle())
        m_pWnd->PlaceFloatTitle(pane);
    else if (underCursor)
        m_pWnd->ShowFloatTitle(pane);
    if (pane->FloatToolbar())
        m_pWnd->PlaceFloatToolbar(pane);
    else if (underCursor)
        m_pWnd->ShowFloatToolbar(pane);
}

void CMonitorWndBodyOwner::DetachPaneFloats(CMonitorBodyPaneUI* pane) {
    if (!pane) return;
    if (pane->FloatTitle() && pane->FloatTitle() == TitleOf(m_pWnd)) m_pWnd->HideFloatTitle();
    if (pane->FloatToolbar() && pane->FloatToolbar() == ToolbarOf(m_pWnd)) m_pWnd->HideFloatToolbar();
}

void CMonitorWndBodyOwner::BeginPaneDrag(CMonitorBodyPaneUI* pane) { m_pWnd->BeginPaneDrag(pane, 0, 0); }

void CMonitorWndBodyOwner::CloseSingleFullScreen() {
    if (auto* single = dynamic_cast<CWndSingleMonitorFullScr*>(m_pWnd)) {
        single->GivePaneBack();
        single->Close(1);
    }
}

bool CMonitorWndBodyOwner::IsVisibleFullScreen() const {
    return m_pWnd->m_nKind == MONITOR_WND_FULLSCREEN && IsWindowVisible(m_pWnd->GetHWND());
}

void CMonitorWndBodyOwner::OnPaneKey(UINT msg, WPARAM key) {
    BOOL handled = TRUE;
    if (msg == WM_KEYDOWN)
        m_pWnd->OnKeyDown(msg, key, 0, handled);
    else if (msg == WM_KEYUP)
        m_pWnd->OnKeyUp(msg, key, 0, handled);
}

bool CMonitorWndBodyOwner::FloatingBarsOn() const { return m_pWnd->m_bFloatingBars; }

CWndMonitorPaneFloatToolbar* CMonitorWndBodyOwner::FloatToolbarWnd() { return ToolbarOf(m_pWnd); }

CWndMonitorCallVolume* CMonitorWndBodyOwner::CallVolumeWnd() {
    return static_cast<CWndMonitorCallVolume*>(MonitorToolSlot(m_pWnd, EMonitorTool::CallVolume));
}
