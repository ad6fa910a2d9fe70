// CDlgNvrCfgSysTime: the system time page of an NVR's system management, container
// "systimeparam". It shows the NVR's clock and keeps it running once a second until the
// operator edits the date or time, shows the NVR's running time, chooses the source the NVR
// takes its time from, and sets the NVR to the PC's time.
#pragma once

#include <cstdint>

#include "base/nvr_time.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

class CCMonthUI;
class CDuiTimeCtrl;

namespace sysmgr_time {
constexpr uint32_t kTimeType = 5, kTimeLen = 7;
constexpr uint32_t kSyncType = 54, kSyncLen = 1042;
constexpr uint16_t kSyncVersion = 12833;  // the NVRs from here on have a sync source
constexpr UINT kClockTimer = 1, kClockMs = 1000;
constexpr uint8_t kSourcePc = 5;
}  // namespace sysmgr_time

// What one load of the page reads of the NVR, away from the window thread: the sync source
// record, the NVR's time, and which were read.
struct TSysMgrTimeRead {
    uint8_t sync[sysmgr_time::kSyncLen] = {};
    TNvrTime time{};
    bool syncRead = false, timeRead = false;
};

class CDlgNvrCfgSysTime : public INvrDataPage {
public:
    CDlgNvrCfgSysTime(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    ~CDlgNvrCfgSysTime() override;
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI*) override { return true; }
    bool Notify(TNotifyUI& msg) override;
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI*) override {}
    // The channel byte holds whether the date or time was edited since the last load or save.
    void SetChannel(uint8_t edited) override { m_byChannel = edited; }
    uint8_t GetChannel() override { return m_byChannel; }

    const TNvrTime& NvrTime() const { return m_tTime; }
    uint32_t RunTime() const { return m_dwRunTime; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    bool HasSyncSource() const;
    void ShowTime(const TNvrTime& t);
    void StartClock();
    void StopClock();
    void OnClockTimer(UINT id);
    void ShowRunTime();
    void OnSourceSelect();
    void OnSyncLevelClick(CControlUI* button);
    void OnSyncWithPc();
    bool ChosenSource(uint8_t* tag);
    void SetEdited(bool edited) { m_byChannel = edited ? 1 : 0; }
    void TakeRead(const TSysMgrTimeRead& r);

    const TSysMgrTips* m_pTips;
    TNvrTime m_tTime;
    uint8_t m_abySync[sysmgr_time::kSyncLen] = {};
    uint8_t m_abySyncLoaded[sysmgr_time::kSyncLen] = {};
    uint32_t m_dwRunTime = 0;
    CControlUI* m_pLevelPending = nullptr;
    uintptr_t m_nLevelTag = 0;
    CCMonthUI* m_pDate = nullptr;
    CDuiTimeCtrl* m_pClock = nullptr;
    CLabelUI* m_pRunTime = nullptr;
    CComboUI* m_pSource = nullptr;
    CButtonUI* m_pSyncPc = nullptr;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
