// CNcSysMgrTimerReboot: the timed-maintenance page of an NVR's system management, container
// "maintenanceparam". The NVR restarts itself at a set time: never, every day, on one weekday
// each week or on one day each month. The setting is configuration block 23: the NVR's date
// and time record, whose day carries the weekday or the day of the month, then the type.
#pragma once

#include <cstdint>

#include "base/nvr_time.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

namespace sysmgr_reboot {
constexpr uint32_t kBlockType = 23, kBlockLen = 8;
// The type byte, the index of the "maintenancetype" item.
enum ERebootType : uint8_t { kNever = 0, kDaily = 1, kWeekly = 2, kMonthly = 3 };
constexpr uint8_t kTypeCount = 4;

#pragma pack(push, 1)
struct TNvrTimerReboot {
    TNvrTime time;
    uint8_t type = kNever;
};
#pragma pack(pop)
static_assert(sizeof(TNvrTimerReboot) == kBlockLen, "the timed maintenance block is 8 bytes");

// The record written for a type, a day index (weekday 0 = Monday to 6 = Sunday, or day of
// the month 0 to 30; negative when none is selected, which keeps the day of `held`) and the
// time of day. The date is in January 2001, whose first day is a Monday.
TNvrTimerReboot ComposeTimerReboot(const TNvrTimerReboot& held, uint8_t type, int dayIndex, int64_t timeOfDay);
// The time a record shows: 1970-01-02 00:00:00 for an empty or unreadable date.
int64_t TimerRebootShownTime(const TNvrTimerReboot& rec);
// The item of "maintenanceweek" for a shown time: Monday 0 to Sunday 6.
int WeekItemOf(int64_t shown);
}  // namespace sysmgr_reboot

class CNcSysMgrTimerReboot : public INvrDataPage {
public:
    CNcSysMgrTimerReboot(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI*) override { return true; }
    bool Notify(TNotifyUI& msg) override;
    // Edited and different from what was loaded or last saved.
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI*) override {}

    const sysmgr_reboot::TNvrTimerReboot& Record() const { return m_tRec; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    // What one load read of the NVR, away from the window thread.
    struct TRead {
        sysmgr_reboot::TNvrTimerReboot rec{};
        bool read = false;
    };
    void TakeRead(const TRead& r);
    CComboUI* Combo(const char* name) const;
    int Selected(const char* combo) const;
    void SelectItem(const char* combo, int item);
    void ApplyLayout(int type);
    // The record the controls stand for.
    sysmgr_reboot::TNvrTimerReboot FromControls();

    const TSysMgrTips* m_pTips;
    sysmgr_reboot::TNvrTimerReboot m_tRec, m_tLoaded;
    int64_t m_tShown = 0;
    bool m_bFilling = false;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
