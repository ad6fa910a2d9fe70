// CNcSysTimeDst: the daylight-saving rule of one NVR ("NcSysTimeDst.xml"): on or off, and its
// start and end as month, week, weekday and hour. It reads the rule when it opens and writes
// it back on OK when it changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/uikit/dialog_base.h"

namespace sysmgr_dst {
constexpr size_t kRuleLen = 12;
constexpr size_t kEnableAt = 0, kStartAt = 4, kEndAt = 8;  // then month, week, weekday, hour
}  // namespace sysmgr_dst

class CNcSysTimeDst : public CDialogBase {
public:
    explicit CNcSysTimeDst(uint8_t nvrIndex) : m_byNvrIndex(nvrIndex) {}
    const char* GetWindowClassName() const override { return "NcSysTimeDst"; }
    LPCSTR GetSkinFile() override { return "NcSysTimeDst.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

    const uint8_t* Rule() const { return m_abyRule; }
    // Opens the dialog over `owner`, modal, and returns when it closed.
    static void Run(HWND owner, uint8_t nvrIndex);

private:
    enum { kMonth, kWeek, kWeekday, kHour, kFields };
    void Load();
    void Save();
    void EnableCombos();
    bool TakeChoice(uint8_t* rule);
    void Select(CComboUI* combo, int field, uint8_t value);
    class INVRDisp* Disp() const;

    uint8_t m_byNvrIndex;
    uint8_t m_abyRule[sysmgr_dst::kRuleLen] = {};
    CCheckButtonUI* m_pRun = nullptr;
    CComboUI* m_pStart[kFields] = {};
    CComboUI* m_pEnd[kFields] = {};
    bool m_bReady = false;
};
