// CNcSysMgrNetDdnsCfg: the NVR's dynamic-DNS client ("sysmgrnetddnscfg.xml"): on or off, the
// provider, its account, the domain and the address the NVR publishes. It works on copies of
// the network record and of the generic-provider and DynPoint blocks, which the network page
// takes back on OK when something changed; it asks the NVR only for its DDNS state and NAT
// address and listens for state and DynPoint notices. Passwords are shown masked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/uikit/dialog_base.h"
#include "client/uikit/lang_str.h"

class CAnimateHorUI;

namespace sysmgr_ddns {
// Network record (block 2).
constexpr size_t kNetLen = 971, kDomainAt = 138, kUserAt = 266, kPasswordAt = 394, kTextLen = 128;
constexpr size_t kTypeAt = 522, kFreeAt = 523, kIpSelectAt = 524, kPppoeIpAt = 525, kSwitchAt = 966;
constexpr size_t kIpEntryLen = 20;
// Generic providers (block 41).
constexpr size_t kCfgLen = 456, kServerAddrAt = 0, kServerDomainAt = 4, kCfgUserAt = 132, kCfgPasswordAt = 260;
constexpr size_t kCfgSwitchAt = 391;
// DynPoint (block 44).
constexpr uint8_t kDynPointBlock = 44;
constexpr size_t kDynPointLen = 713, kDpServerAt = 0, kDpDeviceAt = 128, kDpTextAt = 256, kDpSwitchAt = 644;
constexpr size_t kDpStateAt = 645;
// The NVR's DDNS state as it reports it.
constexpr size_t kStateLen = 4355, kAccountLen = 4096, kStatusAt = 4096, kStatusLen = 255, kAccountFlagAt = 4351;
// NAT block (12), read for the NAT address.
constexpr uint32_t kNatBlock = 12, kNatLen = 2701, kNatReadLen = 3000;

enum : uint8_t { kOray = 2, kDynDns = 3, kNoIp = 4, kDynPoint = 5, kSixth = 6, kChangeIp = 7 };

// The providers an NVR offers, as (text, tag), by its type and version.
std::vector<std::pair<std::string, uint8_t>> ProviderList(int type, uint16_t version, const std::string& sixthName);
// NVRs of the families that offer the Oray provider alone.
bool OrayOnly(int type);
// The input check of OK with the switch on: 0 when the input passes, otherwise the text's
// number, with `besideDevice` telling whether it goes beside the device-name edit and
// `besidePassword` beside the password edit (else beside the user-name edit).
CTextNo CheckInputValues(uint8_t provider, bool atThreshold, const std::string& user, const std::string& password,
                         const std::string& device, bool* besideDevice, bool* besidePassword);

// The last DDNS state each NVR reported, by instance number (all zero until one arrives).
uint8_t* StoredState(uint8_t nvrIndex);
}  // namespace sysmgr_ddns

class CNcSysMgrNetDdnsCfg : public CDialogBase {
public:
    explicit CNcSysMgrNetDdnsCfg(uint8_t nvrIndex);
    const char* GetWindowClassName() const override { return "SysMgrNetDdnsCfg"; }
    LPCSTR GetSkinFile() override { return "sysmgrnetddnscfg.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    CControlUI* CreateControl(const char* pstrClass) override;

    // Opens the window over `owner` with the records copied in and runs it; its result.
    UINT Run(HWND owner);

    void FillProviderList();
    void ShowProvider();
    void ShowDynPointState();
    void FillOrayInfo(const std::string& text);
    void SetDdnsEnabled(bool on);
    bool CheckInput();
    void OnDdnsStateNotify(WPARAM wParam, LPARAM lParam);
    void OnParamChangeNotify(WPARAM wParam, LPARAM lParam);
    void OpenOrayApplyPage();

    uint8_t m_byNvrIndex;
    uint8_t m_tNetParam[sysmgr_ddns::kNetLen] = {};
    uint8_t m_tDdnsCfg[sysmgr_ddns::kCfgLen] = {};
    uint8_t m_tDynPointCfg[sysmgr_ddns::kDynPointLen] = {};
    bool m_bChanged = false;
    bool m_bProviderChanged = false;
    char m_achOrayInfo[sysmgr_ddns::kAccountLen] = {};

    // Settings: the sixth provider's name in the list and the Oray service's sign-up page.
    std::string m_strSixthProvider;
    std::string m_strOrayApplyPage;
    // Opens a web page; by default the desktop's opener, started with an argument vector.
    std::function<bool(const std::string&)> m_fnOpenPage;

    // The NVR's DDNS state request and its NAT address are being read: the window takes no
    // input until the answer.
    bool Busy() const { return m_pAsker && m_pAsker->Busy(); }

private:
    // The addresses to publish; the NAT address (0: none) once the NVR has given it.
    void FillAddressList(uint32_t natAddr);
    void ReadNvrState();
    void TakeNatAddress(uint32_t natAddr);
    void SelectTag(const char* combo, uint8_t tag);
    void OnText(const char* edit);
    void ShowError(const char* text, const char* beside);
    void ShowRows(std::initializer_list<const char*> names, bool shown);
    bool NvrVersionAndType(uint16_t* version, int* type) const;
    CAnimateHorUI* m_pTip = nullptr;
    HWND m_hRegistered = nullptr;
    // Declared last, so that it ends first and no answer reaches a window being taken apart.
    std::unique_ptr<CNvrAsker> m_pAsker;
};
