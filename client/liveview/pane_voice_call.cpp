/*
 * Runs one pane's voice call as posted requests whose replies arrive later. StartVoiceCall posts a
 * request built by Identifier, and OnStartCallRes then starts the encoder and marks the NVR's
 * shared TNvrCallState as owned by this object. Owns tests that record before a stop, so a pane
 * can't end a call that another pane holds. After StopVoiceCall the state is cleared when
 * OnStopCallRes arrives, while EndVoiceCall and DropVoiceCall clear it at once.
 */
#include "client/liveview/pane_voice_call.h"

#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr uint16_t kTimeout = 1;
constexpr uint16_t kRefused = 51;

bool ValidIns(uint16_t ins) { return ins >= 1 && ins <= 128; }

}  // namespace

TNcCallRec CPaneVoiceCall::Identifier() const {
    TNcCallRec r;
    r.byDvsId = m_byDev;
    r.byChnId = (uint8_t)m_nPane;
    r.byInsId = (uint8_t)m_wIns;
    return r;
}

void CPaneVoiceCall::Clear(uint16_t ins, TNvrCallState* st) {
    if (st) {
        *st = TNvrCallState{};
        // Announced after the reset, so an environment that stores the record back stores the
        // empty one.
        m_pEnv->CallStateChanged(ins);
    }
    m_pEnv->CallButtonLook(false);
}

void CPaneVoiceCall::RequestVoiceCall() {
    if (!m_pEnv || m_pEnv->BroadcastWaiting()) return;
    TNvrCallState* st = m_pEnv->CallState(m_wIns);
    if (!st) return;
    if (st->byState == 1 && st->pOwner != this) {
        if (!m_pEnv->Ask(TextNo(196))) return;
        // The map flag is tested before the cast, which relies on pOwner having been stored by
        // OnStartCallRes as a CPaneVoiceCall.
        if (st->bMapOwner)
            m_pEnv->StopMapCall(m_wIns);
        else if (st->pOwner)
            static_cast<CPaneVoiceCall*>(st->pOwner)->StopVoiceCall(m_wIns);
    }
    if (st->byState == 2) {
        if (m_pEnv->Ask(TextNo(312))) {
            TNcCallRec b;
            b.byDvsId = 0;
            b.byChnId = (uint8_t)m_wIns;
            b.byInsId = (uint8_t)m_wIns;
            m_pEnv->StopSend(m_wIns, b);
            // The call isn't started here: the pane registers as a waiter, and further requests
            // return early while BroadcastWaiting holds.
            m_pEnv->AddBroadcastWaiter(this);
        }
        return;
    }
    StartVoiceCall(255);
}

int CPaneVoiceCall::StartVoiceCall(uint8_t volume) {
    if (!m_pEnv || !ValidIns(m_wIns) || !m_pEnv->CallState(m_wIns)) return 0;
    if (!m_pEnv->DeviceTalks(m_wIns, m_byDev)) {
        m_pEnv->ShowText(m_pEnv->LangText(TextNo(187)));
        return 0;
    }
    if (!m_pEnv->CheckTalkRight(m_wIns, m_byDev, m_byChn)) return 0;
    // Stored before the request goes out, because OnStartCallRes hands m_byVolume to the encoder.
    SetVolume(volume);
    if (m_pEnv->StartSend(m_wIns, Identifier()) != 0) return 0;
    m_pEnv->NoteCallWindow(m_nPane);
    return 1;
}

// Splits wParam for both reply handlers: 0x00030033 gives result 51 and NVR 3. A timeout or
// another NVR's reply ends the handling with the call state untouched.
bool CPaneVoiceCall::TakesReply(uint32_t wParam, const char* timeoutLog, uint16_t* result, uint16_t* ins) const {
    if (!m_pEnv) return false;
    *result = (uint16_t)(wParam & 0xFFFF);
    *ins = (uint16_t)((wParam >> 16) & 0xFF);
    if (*result == kTimeout) {
        NcLogInfo("%s", timeoutLog);
        return false;
    }
    return *ins == m_wIns;
}

void CPaneVoiceCall::OnStartCallRes(uint32_t wParam, uint32_t lParam, const TNcCallRec* reply) {
    uint16_t result = 0, ins = 0;
    if (!TakesReply(wParam, "CMonitorWndPanePlay OnStartCallRes NCLIB_TIMEOUT!! \n", &result, &ins)) return;
    TNvrCallState* st = m_pEnv->CallState(ins);
    if (result == kRefused) {
        // A refused start names its pane in bits 8 to 15 of lParam and the error above them:
        // 0x00070200 is pane 2, error 7. A refused stop has the pane in the low byte instead.
        if (((lParam >> 8) & 0xFF) != (uint32_t)m_nPane) return;
        Clear(ins, st);
        m_pEnv->ShowTip(m_pEnv->ErrorText(lParam >> 16));
        return;
    }
    if (result != 0 || !reply || reply->byChnId != (uint8_t)m_nPane || !st) return;
    // The encoder's result decides the whole record: if it fails, state 0 and a null owner are
    // written, so Owns is false afterwards.
    m_bSending = m_pEnv->StartEncoder(ins, m_byDev, m_byVolume);
    st->byState = m_bSending ? 1 : 0;
    st->byDev = m_bSending ? reply->byDvsId : 0;
    st->byIns = m_bSending ? (uint8_t)ins : 0;
    st->pOwner = m_bSending ? this : nullptr;
    st->bMapOwner = false;
    m_pEnv->CallStateChanged(ins);
    m_pEnv->CallButtonLook(m_bSending);
    if (m_pHost) m_pHost->ShowCallVolume();
}

int CPaneVoiceCall::StopVoiceCall(uint16_t ins) {
    if (!m_pEnv || !ValidIns(ins) || !Owns(m_pEnv->CallState(ins))) return 0;
    if (m_pHost && m_pHost->CallVolumeVisible()) m_pHost->HideCallVolume();
    return m_pEnv->StopSend(ins, Identifier()) == 0 ? 1 : 0;
}

void CPaneVoiceCall::OnStopCallRes(uint32_t wParam, uint32_t lParam, const TNcCallRec* reply, bool anyCookie) {
    uint16_t result = 0, ins = 0;
    if (!TakesReply(wParam, "CMonitorWndPanePlay::OnStopCallRes timeout \n", &result, &ins)) return;
    if (result == kRefused) {
        if ((lParam & 0xFF) != (uint32_t)m_nPane) return;
        if (m_pHost) m_pHost->HideCallVolume();
        m_pEnv->ShowText(m_pEnv->ErrorText(lParam >> 16));
        m_pEnv->RefocusFloatToolbar();
        return;
    }
    if (result != 0 || !reply || reply->byInsId != (uint8_t)m_wIns || reply->byDvsId != m_byDev ||
        (!anyCookie && reply->byChnId != (uint8_t)m_nPane))
        return;
    // After EndVoiceCall or DropVoiceCall the flag is already false, so a late reply leaves the
    // shared record alone.
    if (!m_bSending) return;
    m_pEnv->StopEncoder();
    m_bSending = false;
    Clear(ins, m_pEnv->CallState(ins));
    if (m_pHost) m_pHost->HideCallVolume();
}

int CPaneVoiceCall::EndVoiceCall(uint16_t ins) {
    if (!m_pEnv) return 0;
    TNvrCallState* st = m_pEnv->CallState(ins);
    // The stop request must go out before Clear, since StopVoiceCall checks ownership in the same
    // record.
    if (!Owns(st) || !StopVoiceCall(ins)) return 0;
    m_pEnv->StopEncoder();
    m_bSending = false;
    Clear(ins, st);
    return 1;
}

// Clears the local side like EndVoiceCall but sends no stop request to the NVR.
int CPaneVoiceCall::DropVoiceCall(uint16_t ins) {
    if (!m_pEnv) return 0;
    TNvrCallState* st = m_pEnv->CallState(ins);
    if (!Owns(st)) return 0;
    // As at a stop: the volume window of a call that is gone goes with it.
    if (m_pHost && m_pHost->CallVolumeVisible()) m_pHost->HideCallVolume();
    m_pEnv->StopEncoder();
    m_bSending = false;
    Clear(ins, st);
    return 1;
}

void CPaneVoiceCall::SetVolume(uint8_t volume) {
    m_byVolume = volume;
    if (m_bSending && m_pEnv) m_pEnv->SetEncoderVolume(volume);
}
