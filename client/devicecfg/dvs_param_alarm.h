// The alarm input page of the device configuration ("alarm_setting"): for each alarm input
// of the device its name and whether the picture shows it, the linked video channel, the
// alarm output it drives, its state, the detection mode and the detection schedule.
#pragma once

#include <cstdint>
#include <vector>

#include "client/devicecfg/dvs_cfg_page.h"
#include "client/devicecfg/dvs_osd_bitmap.h"

constexpr int kDvsAlarmLen = 178;

class CCMonthUI;
class CDuiTimeCtrl;

class CDvsParamAlarm : public CDvsCfgPage {
public:
    CDvsParamAlarm(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool) override;
    bool CheckData(CControlUI*) override;
    bool InitPage() override;
    void SetContext(CControlUI* ctrl, int context) override;
    bool Notify(TNotifyUI& msg) override;
    void UpdateLanguage(CControlUI*) override;

    void ShowAlarmParam();
    void EnableSchedule(bool enable);
    void OnInputModeChanged();
    void ShowWeekdaySlot();
    void ShowScheduleSlot();
    void SelectAlarmInput();
    void UploadAlarmTitle(const std::string& name);

private:
    // Says a one-date start lies outside the years the device takes.
    void RefuseYear();
    int SelectedMode() const;
    uint8_t* Current() { return m_tBlocks.Edited(m_nCurrent); }
    void EnableNameEdit();

    CEditUI* m_pName = nullptr;
    CEditUI* m_apDuration[3] = {};
    CCheckButtonUI* m_pShowName = nullptr;
    CCheckButtonUI* m_pNetAlarm = nullptr;
    CComboUI* m_pLinkedChn = nullptr;
    CComboUI* m_pOutput = nullptr;
    CComboUI* m_pInputState = nullptr;
    CComboUI* m_pMode = nullptr;
    CComboUI* m_pWeekday = nullptr;
    CCMonthUI* m_pStartDate = nullptr;
    CDuiTimeCtrl* m_pStartTime = nullptr;
    std::vector<COptionUI*> m_vecTabs;
    CDvsChnBlocks m_tBlocks{DVS_CONFIG_ALARM, kDvsAlarmLen};
    size_t m_nCurrent = 0;
    int m_nSlot = 0;
    int64_t m_tSlotStart = 0;
    bool m_bReload = false;
    bool m_bBalloon = true;
    OSDGen m_tOsdGen;
};
