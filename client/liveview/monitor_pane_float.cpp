/*
 * Keeps two child windows, a title strip and a tool bar, on one pane of a monitor window at a time
 * and makes their controls show that pane's state. The base class runs the shared sequence of
 * placing, detaching, adopting, refreshing and showing, while the derived classes supply the
 * place, the contents and the link from the pane back to the window. That link and m_pPane form a
 * pair that attaching sets and detaching clears. Clicks go to the pane's own OnToolbarNotify, and
 * Refresh then reads the result back from the pane. Create has to come first, as a pane is refused
 * while there is no window handle.
 */
#include "client/liveview/monitor_pane_float.h"

#include <cstdio>

#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/my_button.h"
#include "client/liveview/pane_controls.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/progress.h"
#include "compat/uitk/notify_types.h"

namespace {

// Null when the pane, its body or the body's owner is missing, so callers need one test for the
// whole chain.
IMonitorBodyOwner* OwnerOf(const CMonitorBodyPaneUI* pane) {
    return pane && pane->Body() ? pane->Body()->Owner() : nullptr;
}

// The pane's monitor window is a visible full-screen window.
bool FullScreen(const CMonitorBodyPaneUI* pane) {
    IMonitorBodyOwner* owner = OwnerOf(pane);
    return owner && owner->IsVisibleFullScreen();
}

// Both faces are drawn into the same rectangle, 16 by 16 pixels from (3,3), so changing them does
// not move the icon.
const char kVoiceImage[] = "file='playback_toolbar_voiceex.png' dest='3,3,19,19'";
const char kMuteImage[] = "file='playback_toolbar_voiceex_mute.png' dest='3,3,19,19'";

}  // namespace

// Does not call Detach: Forget is pure virtual here and the derived part is already gone, so each
// derived destructor detaches first. IsWindow covers a child that was destroyed together with its
// parent.
CWndMonitorPaneFloatBase::~CWndMonitorPaneFloatBase() {
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

// The size stays zero until Put gives the window its place over a pane.
HWND CWndMonitorPaneFloatBase::Create(HWND monitor) {
    return CWindowWnd::Create(monitor, GetWindowClassName(), WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, 0);
}

CControlUI* CWndMonitorPaneFloatBase::CreateControl(const char* cls) { return CreatePaneControl(cls); }

// Refusing the current pane makes a repeated AttachToPane cost nothing; a pane that has moved goes
// through Reposition instead.
bool CWndMonitorPaneFloatBase::CanAttach(CMonitorBodyPaneUI* pane) const {
    return pane && pane != m_pPane && OwnerOf(pane) && pane->IsVisible() && m_hWnd;
}

// The rectangle is in the monitor window's client coordinates, as for any child window.
// SWP_NOZORDER makes the null second argument ignored.
void CWndMonitorPaneFloatBase::Put(const RECT& rc) {
    SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
}

// A window already visible keeps its place in the z-order, so raising it depends on its having
// been hidden before. UpdateWindow paints at once instead of waiting for the message queue.
void CWndMonitorPaneFloatBase::ShowOnTop() {
    if (IsWindowVisible(m_hWnd)) return;
    SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    UpdateWindow(m_hWnd);
}

// m_pPane is cleared before Forget, so a call that comes back into this window meanwhile finds it
// free. A second Detach has no pane left to release.
void CWndMonitorPaneFloatBase::Detach() {
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
    if (CMonitorBodyPaneUI* pane = m_pPane) {
        m_pPane = nullptr;
        Forget(pane);
    }
}

// The order matters. Detach hides the window, without which ShowOnTop would return early and not
// raise it; Refresh needs m_pPane set, and runs before the window shows so that the old pane's
// state is not painted over the new one.
void CWndMonitorPaneFloatBase::AttachToPane(CMonitorBodyPaneUI* pane) {
    if (!CanAttach(pane)) return;
    Put(PlaceOn(pane, true));
    Detach();
    m_pPane = pane;
    Adopt(pane);
    Refresh();
    ShowOnTop();
}

// Calls for a pane other than the attached one are ignored, so the bar cannot be pulled away from
// its pane here.
void CWndMonitorPaneFloatBase::Reposition(CMonitorBodyPaneUI* pane) {
    if (!pane || pane != m_pPane || !OwnerOf(pane) || !pane->IsVisible()) return;
    Put(PlaceOn(pane, false));
    ShowOnTop();
    Refresh();
}

// The key is posted rather than sent, so a monitor window that closes on it, taking this child
// along, does so after this handler has returned.
LRESULT CWndMonitorPaneFloatBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    const HWND monitor = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (monitor && IsWindow(monitor)) {
        ::SetFocus(monitor);
        ::PostMessageA(monitor, WM_KEYDOWN, wParam, 0);
    }
    return 1;
}

// A name the skin lacks is skipped, and text that already stands there is not set again.
void CWndMonitorPaneFloatBase::SetText(const char* name, const std::string& text) {
    if (CControlUI* c = m_PaintManager.FindControl(name))
        if (text != c->GetText().GetData()) c->SetText(text.c_str());
}

// ---- float title ----

CWndMonitorPaneFloatTitle::~CWndMonitorPaneFloatTitle() { Detach(); }

void CWndMonitorPaneFloatTitle::Adopt(CMonitorBodyPaneUI* pane) { pane->SetFloatTitle(this); }

// One pixel inside the pane's edges, and 28 high on attaching but 24 when following. A pane at
// (100,50,500,350) gives (101,51,499,79), then (101,51,499,75).
RECT CWndMonitorPaneFloatTitle::PlaceOn(CMonitorBodyPaneUI* pane, bool attaching) const {
    const RECT p = pane->GetPos();
    return RECT{p.left + 1, p.top + 1, p.right - 1, p.top + 1 + (attaching ? 28 : 24)};
}

// The link is cleared only while it still points here, so a window that took over the pane in the
// meantime keeps it.
void CWndMonitorPaneFloatTitle::Forget(CMonitorBodyPaneUI* pane) {
    if (pane->FloatTitle() == this) pane->SetFloatTitle(nullptr);
}

void CWndMonitorPaneFloatTitle::Refresh() {
    CMonitorBodyPaneUI* pane = m_pPane;
    if (!pane) return;
    char num[16];
    // Pane indexes start at 0 and are shown from 1, so index 0 reads "1".
    snprintf(num, sizeof num, "%d", pane->PaneIndex() + 1);
    SetText("PaneIndex", num);
    SetText("PaneTitle", pane->TitleText());
    IPanePlayWnd* play = pane->PlayWnd();
    // The two buttons appear in mouse mode 1 only. The choice in force is highlighted and
    // disabled, leaving the other one to click: with drag off, stretch is lit and drag can be
    // pressed.
    const bool zoom = play && play->MouseMode() == 1;
    const bool drag = play && play->ZoomDragOn();
    if (CControlUI* s = m_PaintManager.FindControl("monitor_pane_eptz_stretch")) {
        s->SetVisible(zoom);
        s->SetEnabled(drag);
        SetPaneButtonActive(s, zoom && !drag);
    }
    if (CControlUI* d = m_PaintManager.FindControl("monitor_pane_eptz_drag")) {
        d->SetVisible(zoom);
        d->SetEnabled(!drag);
        SetPaneButtonActive(d, zoom && drag);
    }
    const TPaneBrowseInfo* info = pane->BrowseInfo();
    // State 1 shows stop and suspend, state 2 stop and resume, and other states none. A
    // full-screen window hides all three.
    const int roll = info ? info->nRollState : 0;
    const bool full = FullScreen(pane);
    const struct {
        const char* name;
        bool visible;
    } rolls[] = {
        {"monitor_pane_chn_roll_stop", roll == 1 || roll == 2},
        {"monitor_pane_chn_roll_suspend", roll == 1},
        {"monitor_pane_chn_roll_resume", roll == 2},
    };
    for (const auto& r : rolls)
        if (CControlUI* c = m_PaintManager.FindControl(r.name)) c->SetVisible(r.visible && !full);
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CWndMonitorPaneFloatTitle::Notify(TNotifyUI& msg) {
    if (msg.sType != uinotify::kBnClick || !m_pPane) return;
    m_pPane->OnToolbarNotify(msg);
    Refresh();
}

// VK_LEFT, VK_UP, VK_RIGHT and VK_DOWN are consecutive codes, so one range test covers the arrows.
// FullScreen being true also proves that the owner is not null. The key stays unhandled, so normal
// processing goes on.
LRESULT CWndMonitorPaneFloatTitle::ForwardKey(UINT uMsg, WPARAM wParam, BOOL& bHandled) {
    if (wParam >= VK_LEFT && wParam <= VK_DOWN && FullScreen(m_pPane)) OwnerOf(m_pPane)->OnPaneKey(uMsg, wParam);
    bHandled = FALSE;
    return 0;
}

LRESULT CWndMonitorPaneFloatTitle::OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    return ForwardKey(uMsg, wParam, bHandled);
}

LRESULT CWndMonitorPaneFloatTitle::OnKeyUp(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    return ForwardKey(uMsg, wParam, bHandled);
}

// ---- float tool bar ----

CWndMonitorPaneFloatToolbar::~CWndMonitorPaneFloatToolbar() { Detach(); }

void CWndMonitorPaneFloatToolbar::Adopt(CMonitorBodyPaneUI* pane) { pane->SetFloatToolbar(this); }

// A client rectangle starts at 0, so client.right is the monitor window's width.
RECT CWndMonitorPaneFloatToolbar::PlaceOn(CMonitorBodyPaneUI* pane, bool attaching) const {
    RECT client{};
    GetClientRect(GetParent(m_hWnd), &client);
    return FloatToolbarRect(pane->GetPos(), client.right, attaching);
}

void CWndMonitorPaneFloatToolbar::Forget(CMonitorBodyPaneUI* pane) {
    if (pane->FloatToolbar() == this) pane->SetFloatToolbar(nullptr);
}

// Without browse info the controls keep their last state. Without a play window the mode counts as
// 0 and the play-dependent highlights are off.
void CWndMonitorPaneFloatToolbar::Refresh() {
    CMonitorBodyPaneUI* pane = m_pPane;
    const TPaneBrowseInfo* info = pane ? pane->BrowseInfo() : nullptr;
    if (!info) return;
    IPanePlayWnd* play = pane->PlayWnd();
    const bool playing = info->nState == PANE_VIEWING;
    const bool full = FullScreen(pane);
    const int mode = play ? play->MouseMode() : 0;
    const bool recording = pane->IsLocalRecording();
    const bool calling = play && play->IsCalling();
    const bool muted = play && play->IsMuted();
    // Full screen drops setting, grab, info, roll and call. Roll does not depend on playing, so it
    // also shows on an idle pane.
    const struct {
        const char* name;
        bool visible, active;
    } rows[] = {
        {"monitor_pane_tool_setting", playing && !full, false},
        {"monitor_pane_tool_intelligent_alarm", playing, play && play->IntelligentCallBackOn()},
        {"monitor_pane_tool_sharpness", playing, play && play->IsSharpened()},
        {"monitor_pane_tool_click_stretch", playing, mode == 2},
        {"monitor_pane_tool_eptz", playing, mode == 1},
        {"monitor_pane_tool_local_grab", playing && !full, false},
        {"monitor_pane_tool_info", playing && !full, false},
        {"monitor_pane_tool_roll", !full, info->nRollState != 0},
        {"monitor_pane_tool_local_record", playing, recording},
        {"monitor_pane_tool_call", !full && playing && !pane->AudioClosed(), calling},
        {"monitor_pane_tool_volumn", playing, false},
        {"monitor_pane_tool_volumn_slider", playing && !muted, false},
        {"monitor_pane_tool_Chart", false, false},
    };
    // The 24 characters compared are the whole of the volume button's name, which also begins the
    // slider's name, so one test excludes both.
    for (const auto& r : rows)
        if (CControlUI* c = m_PaintManager.FindControl(r.name)) {
            c->SetVisible(r.visible);
            // The volume button and its slider are never highlighted (the button keeps its face).
            if (strncmp(r.name, "monitor_pane_tool_volumn", 24) != 0) SetPaneButtonActive(c, r.active);
        }
    if (CControlUI* c = m_PaintManager.FindControl("monitor_pane_tool_local_record"))
        c->SetToolTip(recording ? LangStr(288) : LangStr(287));
    if (CControlUI* c = m_PaintManager.FindControl("monitor_pane_tool_call"))
        c->SetToolTip(calling ? LangStr(314) : LangStr(313));
    // The casts here and below are unchecked: the skin must give these names to a button and a
    // slider. Setting the hot image too keeps the face the same under the mouse.
    if (auto* b = static_cast<CButtonUI*>(m_PaintManager.FindControl("monitor_pane_tool_volumn"))) {
        b->SetNormalImage(muted ? kMuteImage : kVoiceImage);
        b->SetHotImage(muted ? kMuteImage : kVoiceImage);
    }
    if (auto* s = static_cast<CSliderUI*>(m_PaintManager.FindControl("monitor_pane_tool_volumn_slider")))
        if (play) s->SetValue(play->AudioVolume());
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

// A slider change returns without Refresh, which would otherwise set the slider's value again
// during the drag.
void CWndMonitorPaneFloatToolbar::Notify(TNotifyUI& msg) {
    if (!m_pPane || !msg.pSender) return;
    if (msg.sType == uinotify::kSnValuechanged && msg.pSender->GetName() == "monitor_pane_tool_volumn_slider") {
        m_pPane->OnToolbarNotify(msg);
        // The pane's own slider follows.
        auto* mine = static_cast<CSliderUI*>(msg.pSender->GetInterface("Slider"));
        auto* own = static_cast<CSliderUI*>(m_pPane->FindPaneControl("monitor_pane_tool_volumn_slider"));
        if (mine && own) own->SetValue(mine->GetValue());
        return;
    }
    if (msg.sType != uinotify::kBnClick) return;
    m_pPane->OnToolbarNotify(msg);
    // Handling the click may have made the pane let go of this window.
    if (m_pPane) Refresh();
}
