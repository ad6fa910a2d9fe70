// CWndAlarmInfo: the pop-up list of the alarms the client holds for all connected NVRs,
// with buttons to clear the checked ones at their NVRs and to run their linkage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/uikit/uikit_host.h"
#include "client/uikit/skin_files.h"
#include "client/uikit/dialog_base.h"

// Offsets in the NVR's alarm record.
enum : size_t {
    kAlarmState = 0,
    kAlarmClass = 1,
    kAlarmType = 2,
    kAlarmOrigin = 10,
    kAlarmInput = 11,
    kAlarmTime = 17
};

// The cell texts of one alarm.
std::string FormatAlarmTime(int64_t nvrTime, int offsetHours);
std::string AlarmSourceText(const uint8_t* record, size_t len, const IUikitNvr* nvr);
std::string AlarmTypeText(const uint8_t* record, size_t len);

class CWndAlarmInfo : public CDialogBase, public IListCallbackUI {
public:
    // pOwnerPointer, when given, is the main window's pointer to this window, cleared when
    // the window is gone.
    explicit CWndAlarmInfo(CWndAlarmInfo** pOwnerPointer = nullptr) : m_ppOwner(pOwnerPointer) {}
    const char* GetWindowClassName() const override { return "WndAlarmInfo"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinAlarmInfo>(); }
    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;
    const char* GetItemText(CControlUI* list, int item, int subItem) override;
    void RefreshList();
    void UpdateButtons();
    void ClearAlarm();
    void ShowLinkage();

    CListUI* m_pDetailList = nullptr;
    CControlUI* m_pClearAlarm = nullptr;
    CControlUI* m_pLinkageView = nullptr;
    std::vector<uint32_t> m_aAlarmKeys;

private:
    bool CheckedKeys(std::vector<uint32_t>* keys);
    CWndAlarmInfo** m_ppOwner;
    std::string m_sCell;
};
