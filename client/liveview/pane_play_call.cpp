// The call-volume window of a play window's voice call: placed over the pane's call button
// while the call sends, and kept or taken away as the mouse moves over the call buttons.
#include "client/liveview/monitor_body.h"
#include "client/core/nc_global.h"
#include "client/liveview/monitor_call_volume.h"
#include "client/liveview/monitor_pane_float.h"
#include "client/liveview/monitor_wnd_pane_play.h"

#include <cstring>

#include "compat/uitk/button.h"
#include "compat/win32/win32_window.h"

namespace {

constexpr char kCallButton[] = "monitor_pane_tool_call";

IMonitorBodyOwner* OwnerOf(void* pane) {
    auto* p = static_cast<CMonitorBodyPaneUI*>(pane);
    return p && p->Body() ? p->Body()->Owner() : nullptr;
}

CButtonUI* AsButton(CControlUI* c) { return c ? static_cast<CButtonUI*>(c->GetInterface("Button")) : nullptr; }

}  // namespace

bool CMonitorWndPanePlay::CallVolumeVisible() const {
    return m_pCallVolume && m_pCallVolume->GetHWND() && IsWindowVisible(m_pCallVolume->GetHWND());
}

void CMonitorWndPanePlay::SetCallButtonReceiver(IBtnMouseEvent* receiver) {
    auto* pane = static_cast<CMonitorBodyPaneUI*>(m_pPane);
    if (!pane) return;
    if (CButtonUI* b = AsButton(pane->FindPaneControl(kCallButton))) b->SetMouseEventReceiver(receiver);
    IMonitorBodyOwner* owner = OwnerOf(m_pPane);
    CWndMonitorPaneFloatToolbar* bar = owner ? owner->FloatToolbarWnd() : nullptr;
    if (bar && bar->Pane() == pane)
        if (CButtonUI* b = AsButton(bar->m_PaintManager.FindControl(kCallButton))) b->SetMouseEventReceiver(receiver);
}

void CMonitorWndPanePlay::ShowCallVolume() {
    auto* pane = static_cast<CMonitorBodyPaneUI*>(m_pPane);
    IMonitorBodyOwner* owner = OwnerOf(m_pPane);
    CWndMonitorCallVolume* vol = owner ? owner->CallVolumeWnd() : nullptr;
    if (!vol || !vol->GetHWND()) return;
    // The window belongs to one call at a time: a previous owner lets it go first.
    if (vol->Owner() && vol->Owner() != &m_call && vol->Owner()->Host()) vol->Owner()->Host()->HideCallVolume();
    vol->SetOwner(&m_call);
    m_pCallVolume = vol;
    if (g_pNcGlobal) g_pNcGlobal->m_pCallPanePlay = this;
    vol->PlaceOverPane(pane->GetPos());
    CWndMonitorPaneFloatToolbar* bar = owner->FloatToolbarWnd();
    const bool barShowsPane = bar && bar->Pane() == pane && bar->GetHWND() && IsWindowVisible(bar->GetHWND());
    if (!IsWindowVisible(vol->GetHWND()) && (!owner->FloatingBarsOn() || barShowsPane)) {
        SetWindowPos(vol->GetHWND(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(vol->GetHWND(), nullptr, TRUE);
    }
    vol->SetVolume(m_call.Volume());
    SetCallButtonReceiver(this);
}

void CMonitorWndPanePlay::HideCallVolume() {
    if (!m_pCallVolume) return;
    SetCallButtonReceiver(nullptr);
    if (m_pCallVolume->GetHWND()) ::ShowWindow(m_pCallVolume->GetHWND(), SW_HIDE);
    if (m_pCallVolume->Owner() == &m_call) m_pCallVolume->SetOwner(nullptr);
    m_pCallVolume = nullptr;
}

void CMonitorWndPanePlay::DecideCallVolume() {
    IMonitorBodyOwner* owner = OwnerOf(m_pPane);
    if (!owner) return;
    if (owner->FloatingBarsOn()) {
        // The float tool bar acts for the pane it shows: its play window decides.
        CWndMonitorPaneFloatToolbar* bar = owner->FloatToolbarWnd();
        IPanePlayWnd* shown = bar && bar->Pane() ? bar->Pane()->PlayWnd() : nullptr;
        if (shown == this && IsCalling())
            ShowCallVolume();
        else
            HideCallVolume();
        return;
    }
    if (IsCalling())
        ShowCallVolume();
    else
        HideCallVolume();
}

void CMonitorWndPanePlay::OnBtnMouseEvent(TEventUI& event) {
    if (!event.pSender || strcmp(event.pSender->GetName(), kCallButton) != 0) return;
    IMonitorBodyOwner* owner = OwnerOf(m_pPane);
    switch (event.Type) {
        case UIEVENT_MOUSEENTER: DecideCallVolume(); break;
        case UIEVENT_MOUSEMOVE:
            if (!CallVolumeVisible() && owner && owner->FloatingBarsOn()) DecideCallVolume();
            break;
        case UIEVENT_MOUSELEAVE: {
            if (!IsCalling()) {
                HideCallVolume();
                break;
            }
            if (!m_pCallVolume || !m_pCallVolume->GetHWND()) break;
            // The mouse may go from the button onto the slider: only a cursor outside the
            // volume window (its bottom edge 2 pixels lower) hides it.
            RECT rc{};
            GetWindowRect(m_pCallVolume->GetHWND(), &rc);
            rc.bottom += 2;
            POINT pt{};
            GetCursorPos(&pt);
            if (!PtInRect(&rc, pt)) ::ShowWindow(m_pCallVolume->GetHWND(), SW_HIDE);
            break;
        }
        default: break;
    }
}
