// The base page of the device configuration ("base_config"): what the device reports about
// itself, and its name and alarm restore time.
#pragma once

#include <cstdint>

#include "client/devicecfg/dvs_cfg_page.h"

constexpr int kDvsBaseLen = 119;

class CDvsParamBase : public CDvsCfgPage {
public:
    CDvsParamBase(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool bSave) override;
    bool CheckData(CControlUI*) override;
    bool InitPage() override;
    bool IsModified(CControlUI*) override;

    const uint8_t* Block() const { return m_abyBase; }

private:
    bool Refuse(int text, const char* control);

    uint8_t m_abyBase[kDvsBaseLen] = {};
    uint8_t m_abyLoaded[kDvsBaseLen] = {};
    char m_szName[33] = {};
    uint16_t m_wRestore = 0;
};
