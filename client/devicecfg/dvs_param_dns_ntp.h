// The DNS and NTP pages of the device configuration ("HOR_DNS", "HOR_NTP"): the device's two
// name servers, and its time synchronisation with a server given by address or by name.
#pragma once

#include <cstdint>

#include "client/devicecfg/dvs_cfg_page.h"

constexpr int kDvsDnsLen = 26;
constexpr int kDvsNtpLen = 152;

class CDvsParamDNS : public CDvsCfgPage {
public:
    CDvsParamDNS(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
        : CDvsCfgPage("HOR_DNS", owner, env, tips) {}
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool CheckData(CControlUI*) override;

private:
    bool Refuse(const char* text, const char* beside, const char* focus);

    uint8_t m_abyDns[kDvsDnsLen] = {};
    uint8_t m_abyLoaded[kDvsDnsLen] = {};
};

class CDvsParamNTP : public CDvsCfgPage {
public:
    CDvsParamNTP(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool CheckData(CControlUI*) override;
    bool InitPage() override;
    bool Notify(TNotifyUI& msg) override;

private:
    void OnSourceChanged();
    bool Refuse(const char* text);

    uint8_t m_abyNtp[kDvsNtpLen] = {};
    uint8_t m_abyLoaded[kDvsNtpLen] = {};
};
