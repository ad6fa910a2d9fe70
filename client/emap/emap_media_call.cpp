// The voice call of a map camera's play window: the checks and questions before the request,
// and the NVR's replies, on the live view's call of a pane with the window's number as its
// identifier's cookie.
#include "client/emap/emap_media_ctrl.h"

#include "client/emap/emap_video_player.h"
#include "client/emap/emap_view_toolbar.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr uint8_t kCalling = 1, kBroadcasting = 2;
constexpr int kCaptionEMap = 41106, kTextNoNvr = 41137, kTextCallElsewhere = 41138;

bool ValidIns(uint16_t ins) { return ins >= 1 && ins <= 128; }
// The window numbers whose tool bars show an NVR's call: the pane window 3 and the map's.
bool ShowsCalls(int number) { return number == 3 || (number >= 84 && number <= 99); }

}  // namespace

bool CEMapMediaCtrlUI::CanCall() {
    return m_pCallEnv && ValidIns(m_byNvr) && m_pCallEnv->CallState(m_byNvr) != nullptr;
}

bool CEMapMediaCtrlUI::Calling() {
    TNvrCallState* st = m_pCallEnv && ValidIns(m_byNvr) ? m_pCallEnv->CallState(m_byNvr) : nullptr;
    return st && st->byState == kCalling && st->pOwner == m_pCall.get();
}

bool CEMapMediaCtrlUI::NvrBroadcasts() {
    TNvrCallState* st = m_pCallEnv && ValidIns(m_byNvr) ? m_pCallEnv->CallState(m_byNvr) : nullptr;
    return st && st->byState == kBroadcasting;
}

void CEMapMediaCtrlUI::NotifyCallHolder() {
    const int holder = m_env.callWindow ? m_env.callWindow(m_byNvr) : 0;
    if (m_pManager && ShowsCalls(holder)) m_pManager->NotifyCallState(holder);
}

int CEMapMediaCtrlUI::StartCall(uint8_t volume) {
    if (!m_pCall || !m_pCallEnv || !ValidIns(m_byNvr)) return 0;
    TNvrCallState* st = m_pCallEnv->CallState(m_byNvr);
    if (!st) {
        if (m_env.message) m_env.message(LangStr(kTextNoNvr), LangStr(kCaptionEMap));
        return 0;
    }
    // One call per NVR: the one held by another window ends first when the operator agrees.
    if (st->byState == kCalling && st->pOwner != m_pCall.get()) {
        if (!m_env.confirm || !m_env.confirm(LangStr(kTextCallElsewhere), LangStr(kCaptionEMap))) return 0;
        if (st->bMapOwner)
            m_pCallEnv->StopMapCall(m_byNvr);
        else if (st->pOwner)
            static_cast<CPaneVoiceCall*>(st->pOwner)->StopVoiceCall(m_byNvr);
    }
    // The window that holds the call shows the change on its tool bar.
    if (st->byState != 0) NotifyCallHolder();
    return m_pCall->StartVoiceCall(volume);
}

int CEMapMediaCtrlUI::StopCall() {
    if (!m_pCall || !m_pCallEnv || !ValidIns(m_byNvr)) return 0;
    if (TNvrCallState* st = m_pCallEnv->CallState(m_byNvr); st && st->byState != 0) NotifyCallHolder();
    return m_pCall->StopVoiceCall(m_byNvr);
}

void CEMapMediaCtrlUI::EndCall() {
    if (!m_pCall || !m_pCall->IsCalling() || !ValidIns(m_byNvr)) return;
    // Ended at the NVR when it can be asked, else here alone: the NVR's call state keeps no
    // pointer to a window that is gone.
    if (!m_pCall->EndVoiceCall(m_byNvr)) m_pCall->DropVoiceCall(m_byNvr);
}

bool CEMapMediaCtrlUI::StartTalk(const TEMapTalkParam& to, uint8_t volume) {
    SetAudioSendParam(to);
    if (!CreateAudioSender() || !StartSendAudio()) return false;
    SetCallVolume(volume);
    return true;
}

void CEMapMediaCtrlUI::StopTalk() { StopSendAudio(); }

int CEMapMediaCtrlUI::SetCallVolume(uint8_t volume) {
    m_byTalkVolume = volume;
    if (m_pTalk && m_pTalk->m_bCreated) {
        m_pTalk->SetVolume(volume);
        m_pTalk->SetMute(false);
    }
    return 1;
}

void CEMapMediaCtrlUI::UpdateCallLook() {
    if (CEMapViewToolbarUI* bar = m_pOwner ? m_pOwner->Toolbar() : nullptr) bar->UpdateButtons();
}

void CEMapMediaCtrlUI::OnStartCallRes(WPARAM wParam, LPARAM lParam) {
    if (!m_pCall) return;
    // On success lParam is the reply's call identifier; on refusal the cookie and the error.
    const bool ok = (wParam & 0xFFFF) == 0;
    const auto* reply = ok ? reinterpret_cast<const TNcCallRec*>(lParam) : nullptr;
    m_pCall->OnStartCallRes(uint32_t(wParam), uint32_t(lParam), reply);
    // The NVR agreed but the talk-back could not start (no microphone): the NVR is asked to
    // end the call it holds for this window, which would otherwise stay busy.
    const uint16_t ins = uint16_t((wParam >> 16) & 0xFF);
    if (reply && ins == m_byNvr && reply->byChnId == uint8_t(m_wView) && !m_pCall->IsCalling() && m_pCallEnv)
        m_pCallEnv->StopSend(ins, *reply);
}

void CEMapMediaCtrlUI::OnStopCallRes(WPARAM wParam, LPARAM lParam, int endedByNvr) {
    if (!m_pCall) return;
    const bool ok = (wParam & 0xFFFF) == 0;
    m_pCall->OnStopCallRes(uint32_t(wParam), uint32_t(lParam),
                           ok ? reinterpret_cast<const TNcCallRec*>(lParam) : nullptr, endedByNvr != 0);
}
