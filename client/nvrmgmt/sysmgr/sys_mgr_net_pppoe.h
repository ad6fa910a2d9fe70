// CNcSysMgrNetPppoeCfg: the NVR's PPPoE dial-up ("sysmgrnetpppoecfg.xml"): on or off, the
// account, automatic reconnection and the interface it dials on, with the connection state.
// It works on a copy of the PPPoE block of the network record; the network page takes the
// block back on OK when something changed. The password is shown masked.
#pragma once

#include <cstdint>

#include "client/uikit/dialog_base.h"

namespace sysmgr_pppoe {
constexpr size_t kBlockAt = 804, kBlockLen = 88, kModeAt = 967, kPppoeIpAt = 525;
constexpr size_t kOnAt = 0, kUserAt = 1, kPasswordAt = 33, kTextLen = 32, kAutoAt = 65, kTimeAt = 77;
constexpr size_t kTriesAt = 81, kPortAt = 87;
}  // namespace sysmgr_pppoe

class CNcSysMgrNetPppoeCfg : public CDialogBase {
public:
    explicit CNcSysMgrNetPppoeCfg(uint8_t nvrIndex);
    const char* GetWindowClassName() const override { return "SysMgrNetPppoeCfg"; }
    LPCSTR GetSkinFile() override { return "sysmgrnetpppoecfg.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;

    // Opens the window over `owner` with the NVR's current PPPoE address and runs it.
    UINT Run(HWND owner, uint32_t pppoeIp);

    void FillPortList();
    void UpdateControls(bool on, bool reconnect);

    uint8_t m_byNvrIndex;
    uint8_t m_tPppoe[sysmgr_pppoe::kBlockLen] = {};
    uint8_t m_byPppoeMode = 0;
    uint32_t m_dwPppoeIp = 0;  // network order
    bool m_bChanged = false;
    bool m_bInitDone = false;

private:
    void SelectPort();
    void OnSwitch(size_t at, const char* box);
    void OnText(size_t at, const char* edit);
    void OnNumber(const char* edit, uint32_t max);
    HWND m_hRegistered = nullptr;
};
