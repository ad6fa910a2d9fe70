// CDlgNetDesignRules: the ten traffic class rules of one network interface
// ("DlgDesignRules.xml"): per rule an on switch, a rate and a ceiling rate, and the source
// and destination address and port it matches. It edits a copy of the interface's record;
// the network page takes the record back on OK when it changed.
//
// CDlgNatPortEdit: one row of the NVR's NAT port table ("EditNatPort.xml"): the NVR's own
// port (when the row lets it change) and the external port mapped to it. A port above 65535
// is refused in the balloon beside its field, and the window stays.
#pragma once

#include <cstdint>

#include "client/uikit/dialog_base.h"

class CAnimateHorUI;

namespace net_rules {
constexpr size_t kRecordLen = 492, kRulesAt = 52, kRuleLen = 44, kRules = 10;
constexpr size_t kOnAt = 0, kRateAt = 4, kCeilAt = 8, kDstPortAt = 12, kDstIpAt = 16, kSrcPortAt = 20, kSrcIpAt = 24;
}  // namespace net_rules

class CDlgNetDesignRules : public CDialogBase {
public:
    CDlgNetDesignRules();
    const char* GetWindowClassName() const override { return "DlgNetDesignRules"; }
    LPCSTR GetSkinFile() override { return "DlgDesignRules.xml"; }
    void InitWindow() override;

    // Opens the window over `owner` with the record copied in and runs it; its result.
    UINT Run(HWND owner);
    void CollectRules();

    uint8_t m_tNetClassCfg[net_rules::kRecordLen] = {};
    uint8_t m_tNetClassCfgOrg[net_rules::kRecordLen] = {};
    bool m_bModified = false;

private:
    void EnableRule(int n, bool on);
};

class CDlgNatPortEdit : public CDialogBase {
public:
    CDlgNatPortEdit();
    const char* GetWindowClassName() const override { return "EditNatPort"; }
    LPCSTR GetSkinFile() override { return "EditNatPort.xml"; }
    CControlUI* CreateControl(const char* pstrClass) override;
    void InitWindow() override;

    UINT Run(HWND owner);

    int32_t m_nPort = 0, m_nMapPort = 0;
    int32_t m_nNewPort = 0, m_nNewMapPort = 0;
    bool m_bPortEditable = false;

private:
    void OnSave();
    // False, with the refusal beside the field and the field focused, past the highest port.
    bool PortFits(const char* field, int32_t port);

    CAnimateHorUI* m_pTip = nullptr;
};
