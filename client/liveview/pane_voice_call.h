// The voice call of a pane's play window: the start request to the NVR's audio dispatcher,
// the talk-back encoder once the NVR agrees, the call state kept in the NVR object (one call
// or broadcast per NVR), and the stop. The window's cookie in the call identifier is its
// global pane number.
#pragma once

#include <cstdint>
#include <string>

#include "client/uikit/lang_str.h"
#include "nvrlink/core/msg/disp_records.h"

// The NVR's call state as the data centre's NVR object keeps it.
struct TNvrCallState {
    uint8_t byState = 0;  // 0 none, 1 voice call, 2 broadcast
    uint8_t byIns = 0;
    uint8_t byDev = 0;
    void* pOwner = nullptr;  // the owning play window's call, or null
    bool bMapOwner = false;  // owned by an e-map play window
};

class ICallEnv {
public:
    virtual ~ICallEnv() = default;
    // Null without data centre, NVR object or data cache.
    virtual TNvrCallState* CallState(uint16_t ins) = 0;
    // The call changed the record CallState handed out: an environment that keeps the state
    // elsewhere stores it back.
    virtual void CallStateChanged(uint16_t ins) { (void)ins; }
    virtual bool DeviceTalks(uint16_t ins, uint8_t dev) = 0;
    // Right 2 of the NVR user, the check showing its own message.
    virtual bool CheckTalkRight(uint16_t ins, uint8_t dev, uint8_t chn) = 0;
    virtual int StartSend(uint16_t ins, const TNcCallRec& call) = 0;  // 0 posted
    virtual int StopSend(uint16_t ins, const TNcCallRec& call) = 0;
    // The talk-back encoder: started towards the NVR with the capture volume; stopped.
    virtual bool StartEncoder(uint16_t ins, uint8_t dev, uint8_t volume) = 0;
    virtual void StopEncoder() = 0;
    // The capture volume of the running encoder (unmuted).
    virtual void SetEncoderVolume(uint8_t volume) { (void)volume; }
    virtual void StopMapCall(uint16_t ins) = 0;
    virtual bool BroadcastWaiting() = 0;  // play windows wait for a broadcast to end
    virtual void AddBroadcastWaiter(void* call) = 0;
    // Yes/No question (caption 168, text number), message box, information tip.
    virtual bool Ask(CTextNo text) = 0;
    virtual void ShowText(const std::string& text) = 0;
    virtual void ShowTip(const std::string& text) = 0;
    virtual std::string LangText(CTextNo text) = 0;
    virtual std::string ErrorText(uint32_t code) = 0;
    virtual void CallButtonLook(bool calling) = 0;
    // A start request was posted: the monitor window showing `pane` becomes the window of the
    // last call.
    virtual void NoteCallWindow(int pane) { (void)pane; }
    // After a refused stop: the float tool bar of the window of the last call is enabled again
    // and takes the keyboard focus.
    virtual void RefocusFloatToolbar() {}
};

// Where a call shows its volume window: the play window that owns the call.
class ICallVolumeHost {
public:
    virtual ~ICallVolumeHost() = default;
    virtual void ShowCallVolume() = 0;
    // Takes the volume window away from the call (hidden, owner cleared).
    virtual void HideCallVolume() = 0;
    // The volume window of the call is shown.
    virtual bool CallVolumeVisible() const = 0;
    // The volume window is being destroyed: only the pointer to it is dropped.
    virtual void ForgetCallVolume() = 0;
};

class CPaneVoiceCall {
public:
    CPaneVoiceCall(ICallEnv* env, int pane) : m_pEnv(env), m_nPane(pane) {}
    // Without an environment every request does nothing.
    void SetEnv(ICallEnv* env) { m_pEnv = env; }
    ICallEnv* Env() const { return m_pEnv; }
    void SetHost(ICallVolumeHost* host) { m_pHost = host; }
    ICallVolumeHost* Host() const { return m_pHost; }

    void SetTarget(uint16_t ins, uint8_t dev, uint8_t chn) {
        m_wIns = ins;
        m_byDev = dev;
        m_byChn = chn;
    }
    // The call button of a pane that does not call.
    void RequestVoiceCall();
    int StartVoiceCall(uint8_t volume);
    int StopVoiceCall(uint16_t ins);
    // Results 5355 and 5356: low 16 bits of wParam the result, bits 16..23 the instance; on
    // success `reply` is the reply's call identifier, on refusal lParam carries the cookie
    // and the NVR's error code.
    void OnStartCallRes(uint32_t wParam, uint32_t lParam, const TNcCallRec* reply);
    void OnStopCallRes(uint32_t wParam, uint32_t lParam, const TNcCallRec* reply, bool anyCookie);
    int EndVoiceCall(uint16_t ins);
    int DropVoiceCall(uint16_t ins);
    bool IsCalling() const { return m_bSending; }
    uint8_t Volume() const { return m_byVolume; }
    // The call-volume window's slider: the call volume, applied at once to a running call.
    void SetVolume(uint8_t volume);

private:
    // A call reply of `wParam`: its result and NVR, false on a timeout (logged) or another
    // NVR's reply.
    bool TakesReply(uint32_t wParam, const char* timeoutLog, uint16_t* result, uint16_t* ins) const;
    TNcCallRec Identifier() const;
    bool Owns(TNvrCallState* st) const { return st && st->byState == 1 && st->pOwner == this; }
    void Clear(uint16_t ins, TNvrCallState* st);

    ICallEnv* m_pEnv;
    ICallVolumeHost* m_pHost = nullptr;
    int m_nPane;
    uint16_t m_wIns = 0;
    uint8_t m_byDev = 0;
    uint8_t m_byChn = 0;
    uint8_t m_byVolume = 0;
    bool m_bSending = false;
};
