// CMonitorCallEnv: the world of one pane play window's voice call. The call state lives in
// the NVR object of the data centre (one call or broadcast per NVR), requests go through the
// NVR's audio dispatcher, and the talk-back encoder sends the microphone to the NVR's
// address. Questions and boxes appear over the monitor window that shows the pane.
#pragma once

#include <memory>
#include <vector>

#include "client/liveview/pane_voice_call.h"

class CMonitorWndBase;
class CMonitorWndPanePlay;
class CNcAudioEncAdapter;
class CNcNvrData;
struct TMonitorConnectEnv;
struct TMonitorWndRegistry;
struct TDevTreeEnv;

class CMonitorCallEnv : public ICallEnv {
public:
    CMonitorCallEnv(const TMonitorConnectEnv* services, TMonitorWndRegistry* reg, CMonitorWndPanePlay* play);
    ~CMonitorCallEnv() override;
    CMonitorCallEnv(const CMonitorCallEnv&) = delete;
    CMonitorCallEnv& operator=(const CMonitorCallEnv&) = delete;

    TNvrCallState* CallState(uint16_t ins) override;
    void CallStateChanged(uint16_t ins) override;
    bool DeviceTalks(uint16_t ins, uint8_t dev) override;
    bool CheckTalkRight(uint16_t ins, uint8_t dev, uint8_t chn) override;
    int StartSend(uint16_t ins, const TNcCallRec& call) override;
    int StopSend(uint16_t ins, const TNcCallRec& call) override;
    bool StartEncoder(uint16_t ins, uint8_t dev, uint8_t volume) override;
    void StopEncoder() override;
    void SetEncoderVolume(uint8_t volume) override;
    void StopMapCall(uint16_t ins) override;
    bool BroadcastWaiting() override;
    void AddBroadcastWaiter(void* call) override;
    bool Ask(CTextNo text) override;
    void ShowText(const std::string& text) override;
    void ShowTip(const std::string& text) override;
    std::string LangText(CTextNo text) override;
    std::string ErrorText(uint32_t code) override;
    void CallButtonLook(bool calling) override;
    void NoteCallWindow(int pane) override;
    void RefocusFloatToolbar() override;

    // The talk-back encoder while the call sends (null otherwise).
    const CNcAudioEncAdapter* Encoder() const { return m_pEncoder.get(); }

private:
    CNcNvrData* Nvr(uint16_t ins) const;
    TDevTreeEnv BoxEnv() const;

    const TMonitorConnectEnv* m_pServices;
    TMonitorWndRegistry* m_pRegistry;
    CMonitorWndPanePlay* m_pPlay;
    TNvrCallState m_tState;
    std::unique_ptr<CNcAudioEncAdapter> m_pEncoder;
};

// Gives every play window of the pool its call environment (kept in `envs`).
void MonitorWndsSetCallEnvs(const TMonitorConnectEnv* services, TMonitorWndRegistry* reg,
                            std::vector<std::unique_ptr<CMonitorCallEnv>>* envs);
