// The audio page of the device configuration ("audio_coding"): the device's audio coding,
// its input, input volume, mute and echo cancelling.
#pragma once

#include <cstdint>

#include "client/devicecfg/dvs_cfg_page.h"

constexpr int kDvsAudioLen = 39;
// NVRs below this version keep the short record of the first audio devices.
constexpr uint32_t kDvsAudioOldFormVersion = 10243;
constexpr int kDvsAudioOldLen = 11;

class CDvsParamAudioEnc : public CDvsCfgPage {
public:
    CDvsParamAudioEnc(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool) override;
    bool InitPage() override;
    bool Notify(TNotifyUI& msg) override;

private:
    void OnVolumeKillFocus();
    void SetCheckOf(CCheckButtonUI* box, uint8_t& field);

    CComboUI* m_pAudioType = nullptr;
    CComboUI* m_pInputType = nullptr;
    CEditUI* m_pVolume = nullptr;
    CCheckButtonUI* m_pMute = nullptr;
    CCheckButtonUI* m_pAce = nullptr;
    uint8_t m_abyAudio[kDvsAudioLen] = {};
    uint8_t m_abyLoaded[kDvsAudioLen] = {};
};
