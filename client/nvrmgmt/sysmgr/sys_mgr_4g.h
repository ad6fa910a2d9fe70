// CNcSysMgr4g: the 4G page of an NVR's system management, container "hor4gparam". Three tabs:
// the module's state as read, its flow monitoring and its APN settings. A save sends only
// the block of the tab in view, and only when it differs from what was read or last saved.
#pragma once

#include <cstdint>

#include "client/nvrmgmt/sysmgr/sys_mgr_4g_data.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

class CNcSysMgr4g : public INvrDataPage {
public:
    CNcSysMgr4g(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    bool UpdateData(CControlUI* pageCtrl, bool save) override;
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool CheckData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI*) override { ShowState(); }
    bool Notify(TNotifyUI& msg) override;
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    enum ETab { kStateTab, kFlowTab, kConfigTab };
    struct TBlocks {
        sysmgr_4g::TWwanFlowMonitorCfg flow{};
        sysmgr_4g::TWwanApnCfg apn{};
        uint32_t ext[sysmgr_4g::kExtValues] = {};
    };
    // What one load read of the NVR, away from the window thread: the records up to the first
    // that failed (`reads` of them were read; none asked without a dispatcher).
    struct TRead {
        bool asked = false;
        int reads = 0;
        uint8_t status[sizeof(sysmgr_4g::TWwanStatus)] = {};
        sysmgr_4g::TWwanFlowMonitorCfg flow{};
        uint8_t apn[sizeof(sysmgr_4g::TWwanApnCfg) + 4 * sysmgr_4g::kExtValues] = {};
        uint32_t apnLen = 0;
    };
    void TakeRead(const TRead& r);

    bool Extended() const;
    ETab TabInView() const;
    void ShowTab(ETab tab);
    void ShowState();
    void ShowFlowMonitor();
    void ShowApn();
    void EnableFlowInputs(bool on);
    void EnableApnInputs(bool on);
    void CollectParams(TBlocks& out) const;
    // The tab's block of `b` differs from the loaded copies.
    bool Differs(const TBlocks& b, ETab tab) const;

    const TSysMgrTips* m_pTips;
    sysmgr_4g::TWwanStatus m_tStatus{};
    TBlocks m_tWork, m_tLoaded;
    bool m_bFilling = false;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
