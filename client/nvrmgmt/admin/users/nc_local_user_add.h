// CNcLocalUserAdd: the local user manager's window for a new user's name and password. It
// checks the input under the local password rule and hands it to the manager, which stores
// it; a refused input stays with its error for three seconds.
#pragma once

#include "client/nvrmgmt/admin/users/local_user_dialog.h"

class CNcLocalUserAdd : public CLocalUserDialog {
public:
    explicit CNcLocalUserAdd(CNcLocalUserMgr* mgr);
    const char* GetWindowClassName() const override { return "NcLocalUserAdd"; }
    UINT GetClassStyle() const override { return 0x80B; }
    LPCSTR GetSkinFile() override { return "NcLocalUserAdd.xml"; }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;

    enum : UINT {
        TIMER_HIDE_LENGTH = 1101,
        TIMER_HIDE_MIX = 1103,
        TIMER_HIDE_MISMATCH = 1105,
        TIMER_FOCUS = 1106,
    };

private:
    void OnWindowInit() override;
    void SetTooltips();
    void OnOk() override;
    void ShowError(const char* icon, const char* label, UINT timer);
};
