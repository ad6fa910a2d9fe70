/*
 * Links a row of buttons and sliders to one camera play window and shows that window's state.
 * InitWindow binds the controls, and until this has succeeded Notify drops its events;
 * AttachMediaWindow supplies the play window, without which clicks and slider moves are ignored. A
 * handler first makes its pane the active one, then changes the play window. The click handlers
 * finish in UpdateButtons, which reads the state back, so the cached flags follow the play window
 * and not the click.
 */
#include "client/emap/emap_view_toolbar.h"

#include <strings.h>

#include "client/emap/emap_find_control.h"
#include "client/emap/emap_media_ctrl.h"
#include "client/emap/emap_pane_mode.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/progress.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr char kStretch[] = "emapex_tool_click_stretch", kCall[] = "emapex_tool_call", kSound[] = "emapex_tool_volumn",
               kTalkSlider[] = "emapex_tool_volumn_slider1", kPlaySlider[] = "emapex_tool_volumn_slider2";
constexpr int kTipStretchOn = 41148, kTipStretchOff = 41149, kTipCallOn = 41150, kTipCallOff = 41151, kTipSound = 41154;

// The name is compared without regard to case, and a null control matches nothing.
bool Named(CControlUI* c, const char* name) { return c && strcasecmp(c->GetName().GetData(), name) == 0; }

void SetSliderValue(CSliderUI* slider, int value) {
    if (slider && slider->GetValue() != value) slider->SetValue(value);
}

}  // namespace

void CEMapViewToolbarUI::InitWindow() {
    if (BindControls()) InitButtons();
}

// Fills the control slots by name and returns 0 at the first one not found. Slots filled earlier
// are skipped, so a call after a partial failure goes on from there. m_bBound is set only when all
// the slots are filled, which lets the methods that check it use the pointers without null tests.
int CEMapViewToolbarUI::BindControls() {
    if (!m_pOwner) return 0;
    struct {
        const char* name;
        CControlUI** slot;
    } const parts[] = {{kStretch, reinterpret_cast<CControlUI**>(&m_pStretch)},
                       {kCall, reinterpret_cast<CControlUI**>(&m_pCall)},
                       {kSound, reinterpret_cast<CControlUI**>(&m_pSound)},
                       {kTalkSlider, reinterpret_cast<CControlUI**>(&m_pTalkSlider)},
                       {kPlaySlider, reinterpret_cast<CControlUI**>(&m_pPlaySlider)}};
    for (const auto& p : parts) {
        if (*p.slot) continue;
        FindSubControlByNameStr(&m_PaintManager, p.name, nullptr, p.slot);
        if (!*p.slot) return 0;
    }
    m_bBound = 1;
    return 1;
}

void CEMapViewToolbarUI::InitButtons() {
    if (!m_bBound) return;
    m_pStretch->SetToolTip(LangStr(kTipStretchOff));
    m_pCall->SetToolTip(LangStr(kTipCallOff));
    m_pSound->SetToolTip(LangStr(kTipSound));
    UpdateButtons();
}

void CEMapViewToolbarUI::AttachMediaWindow(CEMapMediaCtrlUI* play) {
    if (!play) return;
    m_pPlay = play;
    // The variable starts with the present volume, so that value stays if the read writes nothing.
    uint8_t talk = uint8_t(m_nTalkVolume);
    play->ReadTalkVolume(&talk);
    m_nTalkVolume = talk;
    // SetSliderValue accepts a null slider, so a play window can be attached before the controls
    // are bound.
    SetSliderValue(m_pTalkSlider, m_nTalkVolume);
    m_nPlayVolume = play->GetAudioVolume();
    SetSliderValue(m_pPlaySlider, m_nPlayVolume);
    UpdateButtons();
}

void CEMapViewToolbarUI::UpdateButtons() {
    if (!m_bBound || !m_pPlay) return;
    // The tooltip and highlight change only when the play window's mode differs from the cached
    // flag.
    if (m_pPlay->PtzMode() != (m_bClickZoom != 0)) {
        m_bClickZoom = m_pPlay->PtzMode() ? 1 : 0;
        m_pStretch->SetToolTip(m_bClickZoom ? LangStr(kTipStretchOn) : LangStr(kTipStretchOff));
        SetButtonHighlight(m_pStretch, m_bClickZoom != 0);
    }
    const bool calling = m_pPlay->Calling();
    if (calling != (m_bCalling != 0)) {
        NcLogDebug("InsId:%d, DvsID:%d, PaneID:%d\n", m_pPlay->Nvr(), m_pPlay->Dev(), m_pPlay->ViewNumber());
        m_bCalling = calling ? 1 : 0;
        m_pCall->SetToolTip(calling ? LangStr(kTipCallOn) : LangStr(kTipCallOff));
        SetButtonHighlight(m_pCall, calling);
    }
    // While the NVR broadcasts only the window that calls may end its call.
    const bool canCall = m_pPlay->CanCall() && (calling || !m_pPlay->NvrBroadcasts());
    // With a broadcast on and no call from this window, the button and the talk slider are both
    // disabled; during this window's own call they stay enabled as long as CanCall() holds.
    m_pCall->SetEnabled(canCall);
    m_pTalkSlider->SetEnabled(canCall);
    const uint32_t mute = m_pPlay->GetAudioMute() ? 1 : 0;
    if (mute != m_bMute) m_bMute = mute;
    SetButtonHighlight(m_pSound, m_bMute != 0);
    // Muting both disables and hides the playing slider; unmuting brings it back.
    m_pPlaySlider->SetEnabled(!m_bMute);
    m_pPlaySlider->SetVisible(!m_bMute);
    m_pPlaySlider->Invalidate();
}

void CEMapViewToolbarUI::MakeActive() {
    if (!m_pManager || !m_pPlay) return;
    if (m_pManager->m_nActivePlayWnd != int32_t(m_pPlay->ViewNumber()))
        m_pManager->SetActivePlayWindow(m_pOwner, m_pPlay->ViewNumber());
}

void CEMapViewToolbarUI::OnSlider(CControlUI* sender) {
    MakeActive();
    if (sender == m_pTalkSlider) {
        m_nTalkVolume = m_pTalkSlider->GetValue();
        m_pPlay->SetTalkVolume(uint8_t(m_nTalkVolume));
    } else {
        // Notify passes on just the two sliders, so any sender but the talk slider is the playing
        // slider.
        m_nPlayVolume = m_pPlaySlider->GetValue();
        if (m_pPlay->GetAudioVolume() != m_nPlayVolume) m_pPlay->SetAudioVolume(uint8_t(m_nPlayVolume));
    }
}

void CEMapViewToolbarUI::OnStretchClick() {
    MakeActive();
    if (m_bClickZoom) {
        m_pPlay->SetPtzMode(false);
        // Both directions reset the zoom state, but only switching off puts the arrow cursor back.
        m_pPlay->SetZoomState(EMAP_ZOOM_NONE);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    } else {
        m_pPlay->SetPtzMode(true);
        m_pPlay->SetZoomState(EMAP_ZOOM_NONE);
    }
    UpdateButtons();
}

void CEMapViewToolbarUI::OnCallClick() {
    MakeActive();
    if (m_bCalling)
        m_pPlay->StopCall();
    else
        m_pPlay->StartCall(uint8_t(m_nTalkVolume));
    UpdateButtons();
}

void CEMapViewToolbarUI::OnSoundClick() {
    MakeActive();
    // If the play window reports that the mute did not change, the buttons are left as they are.
    if (m_pPlay->SetAudioMute(m_bMute ? 0 : 1)) UpdateButtons();
}

void CEMapViewToolbarUI::Notify(TNotifyUI& msg) {
    if (!m_bBound) return;
    const CDuiString& type = msg.sType;
    // Handled before the test for a play window, because the tooltips need only the bound
    // controls.
    if (type == uinotify::kPnWindowinit) return InitButtons();
    if (!m_pPlay) return;
    if (type == uinotify::kSnValuechanged) {
        // A value is taken when the drag ends.
        if (GetKeyState(VK_LBUTTON) & 0x8000) return;
        if (Named(msg.pSender, kTalkSlider) || Named(msg.pSender, kPlaySlider)) OnSlider(msg.pSender);
    } else if (type == uinotify::kBnClick) {
        if (Named(msg.pSender, kStretch))
            OnStretchClick();
        else if (Named(msg.pSender, kCall))
            OnCallClick();
        else if (Named(msg.pSender, kSound))
            OnSoundClick();
    }
}
