// The pane's title and tool-bar buttons: what each does, and the active look of the toggles.
#include <cstring>

#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_pane_float.h"
#include "client/liveview/pane_controls.h"
#include "compat/uitk/button.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "compat/uitk/progress.h"
#include "compat/uitk/notify_types.h"

namespace {

// SetBkColor takes a number while the second colour goes through SetAttribute as text, hence the
// two notations.
constexpr DWORD kActiveColor = 0xFF1DB2E3;
constexpr char kActiveColor2[] = "#FF308DFF";  // the second background colour
const char kVoiceImage[] = "file='playback_toolbar_voiceex.png' dest='3,3,19,19'";
constexpr int kFullVolume = 255;
const char kMuteImage[] = "file='playback_toolbar_voiceex_mute.png' dest='3,3,19,19'";

}  // namespace

// Gives a toggle its active or plain look. Null is accepted, so callers can pass the result of
// FindPaneControl directly even if the layout lacks the button.
void SetPaneButtonActive(CControlUI* c, bool active) {
    if (!c) return;
    if (active) {
        c->SetBkColor(kActiveColor);
        c->SetAttribute("bkcolor2", kActiveColor2);
        c->SetAttribute("borderround", "2,2");
    } else {
        // All three properties set for the active look are reset here, so nothing of it remains.
        c->SetBkColor(0);
        c->SetAttribute("bkcolor2", "#00000000");
        c->SetAttribute("borderround", "0,0");
    }
}

// Can be called repeatedly: the play region serves as the mark that the children are already
// built, and a second call adds nothing.
bool CMonitorBodyPaneUI::BuildChildren() {
    if (FindPaneControl("MonitorBodyPanePlayRgn")) return true;
    if (!BuildPaneChildren(this)) return false;
    if (auto* rgn = static_cast<CMonitorBodyPanePlayRgnUI*>(FindPaneControl("MonitorBodyPanePlayRgn")))
        rgn->SetPlayWnd(m_pPlayWnd);
    return true;
}

// The base runs first, so the float windows are repositioned when the pane already has its new
// rectangle.
void CMonitorBodyPaneUI::SetPos(RECT rc, bool needInvalidate) {
    CContainerUI::SetPos(rc, needInvalidate);
    if (m_pFloatTitle) m_pFloatTitle->Reposition(this);
    if (m_pFloatToolbar) m_pFloatToolbar->Reposition(this);
}

// Links or, with null, unlinks the float toolbar; the pane does not delete it. A toolbar that
// appears during a call has the call volume shown at once.
void CMonitorBodyPaneUI::SetFloatToolbar(CWndMonitorPaneFloatToolbar* wnd) {
    m_pFloatToolbar = wnd;
    if (wnd && m_pPlayWnd && m_pPlayWnd->IsCalling()) m_pPlayWnd->ShowCallVolume();
}

// Starts or ends the call according to the window's own state, so no flag is kept in the pane.
// Without browse info the stop is sent with instance 0.
void CMonitorBodyPaneUI::ToggleVoiceCall() {
    if (!m_pPlayWnd) return;
    if (m_pPlayWnd->IsCalling())
        m_pPlayWnd->StopVoiceCall(m_pInfo ? m_pInfo->wNvrInsId : 0);
    else
        m_pPlayWnd->RequestVoiceCall();
}

// Cuts the link from both sides. The pane's pointer is cleared first, so a call that comes back
// into the pane during Detach finds no float window.
void CMonitorBodyPaneUI::DetachFloatTitle() {
    if (CWndMonitorPaneFloatTitle* w = m_pFloatTitle) {
        m_pFloatTitle = nullptr;
        // The window may serve another pane by now, and then it must keep that link.
        if (w->Pane() == this) w->Detach();
    }
}

void CMonitorBodyPaneUI::DetachFloatToolbar() {
    if (CWndMonitorPaneFloatToolbar* w = m_pFloatToolbar) {
        m_pFloatToolbar = nullptr;
        if (w->Pane() == this) w->Detach();
    }
}

// Empty unless the pane is viewing, even if a channel is still stored in its info.
std::string CMonitorBodyPaneUI::GetViewChannelName() const {
    if (!m_pInfo || m_pInfo->nState != PANE_VIEWING) return std::string();
    return m_pEnv->ChnDisplayName(m_pInfo->wNvrInsId, m_pInfo->byDevId, m_pInfo->byChnId);
}

// Handles mouse messages of the play window. It returns true only when a double click has closed
// the single full screen; in the other cases the result is false, even if the message was used.
bool CMonitorBodyPaneUI::OnPlayWndMouse(UINT msg, WPARAM keys, POINT pt) {
    if (!m_pBody) return false;
    const int index = m_pBody->IndexOf(this);
    IMonitorBodyOwner* owner = m_pBody->Owner();
    if (msg == WM_LBUTTONDBLCLK) {
        // Checked first, so in single full screen a double click leaves it, whatever mouse mode is
        // on.
        if (owner && owner->IsSingleFullScreen()) {
            owner->CloseSingleFullScreen();
            return true;
        }
        // While a mouse mode is on, a double click does not enlarge the pane.
        if (m_pPlayWnd && m_pPlayWnd->MouseMode() != 0) return false;
        NcLogInfo("DBClick tick = %ld", (long)GetTickCount());
        m_pBody->ToggleMaxPane(index);
        m_pBody->SetFocusPane(index);
        return false;
    }
    // The focus moves before the press is passed on, so the play region handles it with this pane
    // already focused.
    if (msg == WM_LBUTTONDOWN) m_pBody->SetFocusPane(index);
    // Press, release and drag are the play region's (the window lies over it).
    CControlUI* rgn = FindPaneControl("MonitorBodyPanePlayRgn");
    if (!rgn) return false;
    TEventUI e;
    // A message other than left press or left release is passed on as a mouse move.
    e.Type = msg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : msg == WM_LBUTTONUP ? UIEVENT_BUTTONUP : UIEVENT_MOUSEMOVE;
    e.pSender = rgn;
    e.ptMouse = pt;
    e.wKeyState = (WORD)keys;
    e.dwTimestamp = GetTickCount();
    rgn->DoEvent(e);
    return false;
}

// Fits the video window to the current play region; it has to be called again after the layout has
// changed.
void CMonitorBodyPaneUI::PlacePlayWnd() {
    if (!m_pPlayWnd) return;
    const RECT rc = PlayRegion();
    m_pPlayWnd->Place(&rc, m_pBody && m_pBody->FourPaneLayout());
}

// Returns the pane to mouse mode 0. The buttons are reset even without a play window, so they
// can't stay active after the window has gone.
void CMonitorBodyPaneUI::LeaveMouseModes() {
    if (m_pPlayWnd && m_pPlayWnd->MouseMode() != 0) {
        // Called while the old mode is still set, as in the toolbar handler, and only then is the
        // mode put to 0.
        m_pPlayWnd->LeavePtzAndZoom();
        m_pPlayWnd->SetMouseMode(0);
    }
    for (const char* b : {"monitor_pane_tool_click_stretch", "monitor_pane_tool_eptz", "monitor_pane_eptz_stretch",
                          "monitor_pane_eptz_drag"})
        SetPaneButtonActive(FindPaneControl(b), false);
    for (const char* b : {"monitor_pane_eptz_stretch", "monitor_pane_eptz_drag"})
        if (CControlUI* c = FindPaneControl(b)) c->SetVisible(false);
}

// Moves only the slider to 255; the volume of the play window is not set here. A missing slider is
// passed over.
void CMonitorBodyPaneUI::ResetVolumeSlider() {
    CControlUI* c = FindPaneControl("monitor_pane_tool_volumn_slider");
    if (auto* slider = c ? static_cast<CSliderUI*>(c->GetInterface("Slider")) : nullptr) slider->SetValue(kFullVolume);
}

// Turns the alarm callback off for a while and remembers that it was on. If it is already off, the
// flag stays as it is, so two calls in a row still lead to one restore.
void CMonitorBodyPaneUI::SuspendIntelligentAlarm() {
    if (m_pPlayWnd && m_pPlayWnd->IntelligentCallBackOn()) {
        m_pPlayWnd->SetIntelligentCallBack(false);
        m_bIntelligentSuspended = true;
    }
}

// Turns the callback on again only if SuspendIntelligentAlarm turned it off; a callback the user
// had off stays off. The flag is cleared even without a play window.
void CMonitorBodyPaneUI::RestoreIntelligentAlarm() {
    if (m_bIntelligentSuspended && m_pPlayWnd) m_pPlayWnd->SetIntelligentCallBack(true);
    m_bIntelligentSuspended = false;
}

// Sets the looks of the fixed bars from the real state of the play window and the pane, not from
// earlier clicks. That is why ShowTitleBars calls it when the bars come back. Without a play
// window the toggles that depend on it turn inactive.
void CMonitorBodyPaneUI::RefreshFixedBarLooks() {
    IPanePlayWnd* play = m_pPlayWnd;
    const int mode = play ? play->MouseMode() : 0;
    const bool drag = play && play->ZoomDragOn();
    const bool muted = play && play->IsMuted();
    const bool viewing = m_pInfo && m_pInfo->nState == PANE_VIEWING;
    // Mouse mode 1 belongs to the eptz button and 2 to click stretch, so at most one of them is
    // active. Within mode 1 exactly one of stretch and drag is active, depending on ZoomDragOn.
    const struct {
        const char* name;
        bool active;
    } looks[] = {
        {"monitor_pane_tool_intelligent_alarm", play && play->IntelligentCallBackOn()},
        {"monitor_pane_tool_sharpness", play && play->IsSharpened()},
        {"monitor_pane_tool_eptz", mode == 1},
        {"monitor_pane_tool_click_stretch", mode == 2},
        {"monitor_pane_eptz_stretch", mode == 1 && !drag},
        {"monitor_pane_eptz_drag", mode == 1 && drag},
        {"monitor_pane_tool_roll", m_pInfo && m_pInfo->nRollState != 0},
        {"monitor_pane_tool_call", play && play->IsCalling()},
    };
    for (const auto& l : looks) SetPaneButtonActive(FindPaneControl(l.name), l.active);
    // The two sub-mode buttons mean something only in mode 1 and are hidden otherwise.
    for (const char* b : {"monitor_pane_eptz_stretch", "monitor_pane_eptz_drag"})
        if (CControlUI* c = FindPaneControl(b)) c->SetVisible(mode == 1);
    if (CControlUI* call = FindPaneControl("monitor_pane_tool_call"))
        call->SetToolTip(m_pEnv->LangText(play && play->IsCalling() ? TextNo(314) : TextNo(313)).c_str());
    if (auto* b = static_cast<CButtonUI*>(FindPaneControl("monitor_pane_tool_volumn"))) {
        b->SetNormalImage(muted ? kMuteImage : kVoiceImage);
        b->SetHotImage(muted ? kMuteImage : kVoiceImage);
    }
    if (CControlUI* c = FindPaneControl("monitor_pane_tool_volumn_slider")) {
        // Same rule as in UpdateTitle: the slider needs a running view with sound on.
        c->SetVisible(viewing && !muted);
        if (auto* s = static_cast<CSliderUI*>(c->GetInterface("Slider")); s && play) s->SetValue(play->AudioVolume());
    }
    RefreshLocalRecordButton();
}

// Handles the pane's own buttons by name. Some act directly on the pane or its play window; those
// that open something, and the voice call, go to the owner of the body. Unknown names are ignored.
void CMonitorBodyPaneUI::OnToolbarNotify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    IMonitorBodyOwner* owner = m_pBody ? m_pBody->Owner() : nullptr;
    IPanePlayWnd* play = m_pPlayWnd;
    if (msg.sType == uinotify::kSnValuechanged) {
        if (name == "monitor_pane_tool_volumn_slider" && play)
            if (auto* slider = static_cast<CSliderUI*>(msg.pSender->GetInterface("Slider")))
                play->SetAudioVolume(slider->GetValue());
        // Value changes end here whoever sent them, so only clicks reach the code below.
        return;
    }
    if (msg.sType != uinotify::kBnClick) return;

    auto showZoomSubModes = [this](bool show) {
        for (const char* b : {"monitor_pane_eptz_stretch", "monitor_pane_eptz_drag"})
            if (CControlUI* c = FindPaneControl(b)) c->SetVisible(show);
    };
    auto modeLooks = [this](int mode) {
        SetPaneButtonActive(FindPaneControl("monitor_pane_tool_eptz"), mode == 1);
        SetPaneButtonActive(FindPaneControl("monitor_pane_tool_click_stretch"), mode == 2);
    };

    // The two sub-modes exclude each other, so one click sets both looks and the zoom behaviour
    // together.
    if (name == "monitor_pane_eptz_stretch" || name == "monitor_pane_eptz_drag") {
        const bool drag = name == "monitor_pane_eptz_drag";
        SetPaneButtonActive(FindPaneControl("monitor_pane_eptz_stretch"), !drag);
        SetPaneButtonActive(FindPaneControl("monitor_pane_eptz_drag"), drag);
        if (play) play->SetZoomDrag(drag);
    } else if (name == "monitor_pane_stop_browser") {
        StopBrowse(false, false);
    } else if (name == "monitor_pane_chn_roll_stop") {
        StopChnRoll();
    } else if (name == "monitor_pane_chn_roll_suspend") {
        SuspendChnRoll();
    } else if (name == "monitor_pane_chn_roll_resume") {
        ResumeChnRoll();
    } else if (name == "monitor_pane_tool_setting") {
        if (owner) owner->ShowDvsCfgForChannel(this);
    } else if (name == "monitor_pane_tool_sharpness") {
        if (play) {
            const bool on = !play->IsSharpened();
            // The look follows only if the play window accepts the change, so a refused toggle
            // leaves the button as it was.
            if (play->SetSharpen(on)) SetPaneButtonActive(msg.pSender, on);
        }
    } else if (name == "monitor_pane_tool_click_stretch" || name == "monitor_pane_tool_eptz") {
        if (!play) return;
        const int wanted = name == "monitor_pane_tool_eptz" ? 1 : 2;
        // Pressing the button of the active mode turns it off; pressing the other one changes
        // over. In mode 1, eptz gives 0 and click stretch gives 2.
        const int mode = play->MouseMode() == wanted ? 0 : wanted;
        // Must run before the new mode is set, since it is mode 1 that is being left, whether for
        // 0 or for 2.
        if (play->MouseMode() == 1) play->LeavePtzAndZoom();
        play->SetMouseMode(mode);
        modeLooks(mode);
        showZoomSubModes(mode == 1);
        if (mode == 1) {
            // Mode 1 starts with stretch selected and drag off, whatever was chosen the last time.
            SetPaneButtonActive(FindPaneControl("monitor_pane_eptz_stretch"), true);
            SetPaneButtonActive(FindPaneControl("monitor_pane_eptz_drag"), false);
            play->SetZoomDrag(false);
        }
    } else if (name == "monitor_pane_tool_local_grab") {
        // The picture is named after the channel, so the NVR must still exist to supply the name.
        if (play && m_pInfo && m_pEnv->NvrExists(m_pInfo->wNvrInsId))
            play->Snapshot(m_pEnv->PictureFolder(),
                           m_pEnv->ChnName(m_pInfo->wNvrInsId, m_pInfo->byDevId, m_pInfo->byChnId));
    } else if (name == "monitor_pane_tool_info") {
        if (owner) owner->ShowStreamInfo(this);
    } else if (name == "monitor_pane_tool_roll") {
        if (owner) owner->ShowChnRollVisit(this);
    } else if (name == "monitor_pane_tool_call") {
        if (owner) owner->ToggleVoiceCall(this);
    } else if (name == "monitor_pane_tool_local_record") {
        OnStartLocalRec();
    } else if (name == "monitor_pane_tool_intelligent_alarm") {
        if (play) {
            const bool on = !play->IntelligentCallBackOn();
            if (play->SetIntelligentCallBack(on)) SetPaneButtonActive(msg.pSender, on);
        }
    } else if (name == "monitor_pane_tool_volumn") {
        if (!play) return;
        // The new state is worked out once and then used for window, icon and slider, so the three
        // agree.
        const bool mute = !play->IsMuted();
        play->SetAudioMute(mute);
        if (auto* b = static_cast<CButtonUI*>(msg.pSender->GetInterface("Button"))) {
            b->SetNormalImage(mute ? kMuteImage : kVoiceImage);
            b->SetHotImage(mute ? kMuteImage : kVoiceImage);
        }
        // Unmuting alone does not bring the slider back; the pane must be viewing too.
        if (CControlUI* slider = FindPaneControl("monitor_pane_tool_volumn_slider"))
            slider->SetVisible(!mute && m_pInfo && m_pInfo->nState == PANE_VIEWING);
    } else if (name == "monitor_pane_tool_Chart") {
        if (owner) owner->ShowChart(this);
    }
}
