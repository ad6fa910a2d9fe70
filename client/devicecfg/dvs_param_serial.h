// The serial port page of the device configuration ("Serial_port_parameter"): the device's
// serial ports, one tab each, and the baud rate of each.
#pragma once

#include <cstdint>
#include <vector>

#include "client/devicecfg/dvs_cfg_page.h"

// The last field read is the single byte at offset 22, so 23 bytes just hold the block.
constexpr int kDvsSerialLen = 23;

class CDvsParamSerial : public CDvsCfgPage {
public:
    CDvsParamSerial(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool) override;
    bool InitPage() override;
    void SetContext(CControlUI* ctrl, int context) override;
    bool Notify(TNotifyUI& msg) override;

private:
    void ShowRecord();
    void FillBaudRates();
    void OnBaudRateSelected();
    void OnPortSelected();

    CComboUI* m_pSerialType = nullptr;
    CComboUI* m_pBaudRate = nullptr;
    CComboUI* m_pConnType = nullptr;
    CComboUI* m_pProtocol = nullptr;
    CEditUI* m_pSerialId = nullptr;
    CEditUI* m_pDestPort = nullptr;
    CEditUI* m_pLocalPort = nullptr;
    // Kept as a plain control: ShowRecord gives an address control four numbers and any other kind
    // the dotted text.
    CControlUI* m_pDestIp = nullptr;
    CCheckButtonUI* m_pInitState = nullptr;
    std::vector<COptionUI*> m_vecTabs;
    // Baud rate choices go into the edited copy of a block, and SaveData works from these blocks,
    // not from the controls.
    CDvsChnBlocks m_tBlocks{DVS_CONFIG_SERIAL, kDvsSerialLen};
    // Index of the port whose block fills the controls; baud rate changes are written to the same
    // one.
    size_t m_nShown = 0;
    bool m_bLoaded = false;
};
