// CNvrSystemSetting: the client settings window: a column of page buttons, one page shown
// at a time in "syssetswitch", and Save, Reset, Return and Close. Its pages hold the
// settings of the client on this PC; Save writes the page shown, Reset reads it again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/settings/sys_setting_env.h"
#include "client/uikit/data_page.h"
#include "client/uikit/dialog_base.h"

// The result of the import and export worker, relayed to the pages as a notification whose
// time stamp is this number.
constexpr UINT UIMSG_SYSSET_RESULT = 2048;

class CNvrSystemSetting : public CDialogBase {
public:
    explicit CNvrSystemSetting(TSysSettingEnv env);
    ~CNvrSystemSetting() override;

    const char* GetWindowClassName() const override { return "NvrSystemSetting"; }
    LPCSTR GetSkinFile() override { return "NvrSystemSetting.xml"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;

    int CurrentPage() const { return m_nCurPage; }

private:
    void OnWindowInit();
    void OnClick(TNotifyUI& msg);
    void OnSelectChanged(TNotifyUI& msg);
    void PassToPages(TNotifyUI& msg);
    CControlUI* Container(int index);

    TSysSettingEnv m_env;
    int m_nCurPage = -1;
    std::unique_ptr<CDataCtrl> m_pCtrl;
    std::vector<std::unique_ptr<IDataPage>> m_pages;
};

// Opens the settings window over the main window, or shows the one that is open; `slot`
// holds the window while it exists (its closed hook must clear it).
void OpenNvrSystemSetting(CNvrSystemSetting*& slot, HWND mainWnd, TSysSettingEnv env);
