// The base page of the device configuration ("base_config"): what the device reports about
// itself, its name, alarm restore time and video show mode, and for ONVIF devices the model
// and the channel name, which is changed through the NVR.
#pragma once

#include <cstdint>

#include "client/devicecfg/dvs_cfg_page.h"
#include "client/devicecfg/dvs_video_rec.h"

constexpr int kDvsBaseLen = 119, kDvsBaseExtLen = 903, kDvsChnRecordLen = 68;

class CDvsParamBase : public CDvsCfgPage {
public:
    CDvsParamBase(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool bSave) override;
    bool CheckData(CControlUI*) override;
    bool InitPage() override;
    bool IsModified(CControlUI*) override;
    void UpdateLanguage(CControlUI*) override;

    const uint8_t* Block() const { return m_abyBase; }

private:
    bool Refuse(const char* text, const char* control);
    void Show(const char* name, bool shown);
    void FillShowModes();
    // ONVIF devices keep their settings behind the NVR from version 12811 on.
    bool OnvifBehindNvr() const;
    // The video show mode of the camera extension, read and written from version 12813 on
    // for devices that are not ONVIF; offered when the device says it has one.
    bool ShowModeOffered() const;
    // The channel name typed, sent to the NVR when changed: 1 renamed, 0 unchanged, -1 refused.
    int RenameChannel();

    uint8_t m_abyBase[kDvsBaseLen] = {};
    uint8_t m_abyLoaded[kDvsBaseLen] = {};
    uint8_t m_abyExt[kDvsBaseExtLen] = {};
    uint8_t m_abyExtLoaded[kDvsBaseExtLen] = {};
    uint8_t m_abyCamExt[kDvsCameraExtLen] = {};
    uint8_t m_abyCamExtLoaded[kDvsCameraExtLen] = {};
    uint8_t m_abyChn[kDvsChnRecordLen] = {};
    uint8_t m_abyChnLoaded[kDvsChnRecordLen] = {};
    char m_szName[33] = {};
    uint16_t m_wRestore = 0;
    TDvsCfgDevice m_tDev;
    bool m_bOnvif = false;
};
