// CLocalUserLogInOut: the modal window in which a local user of the client's database logs
// in at start (result 1), or leaves and so ends the program (result 2). The caller deletes
// it after its modal run.
#pragma once

#include <string>

#include "client/uikit/dialog_base.h"

class CLocalUserLogInOut : public CDialogBase {
public:
    explicit CLocalUserLogInOut(BYTE mode) : m_byMode(mode) {}
    const char* GetWindowClassName() const override { return "LocalUserLogInOut"; }
    LPCSTR GetSkinFile() override { return "NvrLoginInOut.xml"; }
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;

    // Checks the entered name and password against the local database; true on a match.
    bool CheckLogin();

    std::string m_strUser, m_strPwd;
    bool m_bRemember = false, m_bAutoConnect = false;
    BYTE m_byMode;

private:
    void OnWindowInit();
    void ApplyAutoConnect();
    void OnUserSelect();
    // The local database lists its users (at least one).
    bool UsersListed();
    void OnExitClick();
    void FillFromProfile();
    bool Checked(const char* name);
    void SetChecked(const char* name, bool on);
};
