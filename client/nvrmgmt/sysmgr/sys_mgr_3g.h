// CNcSysMgr3G: the 3G page of an NVR's system management, container "3gparam". It switches
// the NVR's 3G dial-up on or off and sets its access point and dial-up account; the block
// (configuration type 39) also carries the NVR's white list, sent back as it was read.
#pragma once

#include <cstdint>

#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

namespace sysmgr_3g {
constexpr uint32_t kBlockType = 39, kBlockLen = 644;
constexpr int kWhiteListEntries = 32, kWhiteListEntryLen = 17;

#pragma pack(push, 1)
struct TNvr3GParam {
    char szApn[33];
    char szUser[33];
    char szPassword[33];
    uint8_t byEnable;
    uint8_t abyWhiteList[kWhiteListEntries][kWhiteListEntryLen];
};
#pragma pack(pop)
static_assert(sizeof(TNvr3GParam) == kBlockLen, "the 3G block is 644 bytes");
}  // namespace sysmgr_3g

class CNcSysMgr3G : public INvrDataPage {
public:
    CNcSysMgr3G(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI*, bool) override { return Find("3gmgrcheck") != nullptr; }
    bool CheckData(CControlUI*) override { return true; }
    bool Notify(TNotifyUI& msg) override;
    // The working block differs from what was loaded or last saved.
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI*) override {}

    const sysmgr_3g::TNvr3GParam& Block() const { return m_tParam; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    // What one load read of the NVR, away from the window thread.
    struct TRead {
        sysmgr_3g::TNvr3GParam block{};
        bool read = false;
    };
    void TakeRead(const TRead& r);
    void ShowParam();
    void EnableEdits(bool on);

    const TSysMgrTips* m_pTips;
    sysmgr_3g::TNvr3GParam m_tParam{}, m_tLoaded{};
    bool m_bFilling = false;
    bool m_bKnown = false;  // the block was read once: a later failed read keeps that copy
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
