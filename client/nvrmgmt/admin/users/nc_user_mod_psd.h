// CNcUserModPsd: the local user manager's window for a new password of one local user. The
// current password is checked against its stored hash before the new one is taken under the
// local password rule; a refused input stays with its error for two seconds. The window keeps
// the name and number of its user: the manager's other dialogs cannot change whose password
// it checks and changes.
#pragma once

#include <cstdint>
#include <string>

#include "client/nvrmgmt/admin/users/local_user_dialog.h"

class CNcUserModPsd : public CLocalUserDialog {
public:
    CNcUserModPsd(CNcLocalUserMgr* mgr, std::string userName, uint8_t userId);
    ~CNcUserModPsd() override;
    const char* GetWindowClassName() const override { return "NcUserModPsd"; }
    LPCSTR GetSkinFile() override { return "NcLocalUserModPsd.xml"; }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;

    enum : UINT {
        TIMER_HIDE_ICON = 1301,
        TIMER_HIDE_LENGTH = 1302,
        TIMER_HIDE_MISMATCH = 1303,
        TIMER_HIDE_OLD = 1304,
        TIMER_HIDE_NEW = 1305,
        TIMER_HIDE_CONFIRM = 1306,
        TIMER_HIDE_MIX = 1307,
        TIMER_FOCUS = 1308,
    };

private:
    void OnWindowInit() override;
    void OnOk() override;
    void ShowError(const char* label, UINT timer);
    void WipeTexts();
    std::string m_strUserName;
    uint8_t m_byUserId;
    std::string m_strConfirm, m_strNew, m_strOld;
};
