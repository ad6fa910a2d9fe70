// The network page of the device configuration ("net_config"): the device's address, mask,
// gateway and registration address, DHCP, and the PPPoE dial-up settings.
#pragma once

#include <cstdint>

#include "client/devicecfg/dvs_cfg_page.h"

constexpr int kDvsNetLen = 971;

class CDvsParamNet : public CDvsCfgPage {
public:
    CDvsParamNet(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool bSave) override;
    bool CheckData(CControlUI*) override;
    bool Notify(TNotifyUI& msg) override;

    const uint8_t* Block() const { return m_abyNet; }

private:
    void ApplyDhcpRule();
    void ApplyPppoeRule();
    void ApplyAutoDialRule();
    bool Checked(const char* name);
    void Enable(const char* name, bool enabled);
    bool Refuse(const char* text, const char* control, bool focus = true);
    // The address in the control is valid of its kind; stored into the block at `at`.
    bool CheckAddress(const char* control, int kind, size_t at);

    uint8_t m_abyNet[kDvsNetLen] = {};
    uint8_t m_abyLoaded[kDvsNetLen] = {};
    bool m_bOnvif = false;
};
