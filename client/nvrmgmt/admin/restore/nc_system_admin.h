// CNcSystemAdmin: before an NVR's factory settings are restored, the operator types the
// password of the NVR user the client is logged in as. The typed text is scrambled and
// compared with the scrambled password cached at login; a match hides this window and opens
// the factory-restore window, a mismatch shows an error tip, every third one after a wait.
// The NVR checks the operator's rights again when the restore is asked; this is a guard
// against a stranger at an unlocked desk, not the real gate.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/nvrmgmt/confirm/sys_admin_login.h"
#include "client/uikit/dialog_base.h"

class CNcSystemAdmin;
class IManagerDisp;

// What the window asks of its opener.
struct TSysAdminEnv {
    // The NVR's manager dispatcher, null while it is not connected.
    std::function<IManagerDisp*()> manager;
    // The logged-in user's record as the NVR's version selects it; false without one.
    std::function<bool(TSysAdminLogin*)> login;
    // The password matched: open (or show) the factory-restore window over this one.
    std::function<void(CNcSystemAdmin*)> openRestore;
    // The window is going; the opener forgets its pointer.
    std::function<void(CNcSystemAdmin*)> closed;
};

class CNcSystemAdmin : public CDialogBase {
public:
    static constexpr UINT kTimerErrorTip = 1200, kTimerFirstFocus = 1201, kTimerWaitEnd = 1202, kTimerSpinner = 1203;
    static constexpr UINT kErrorTipMs = 2000, kFirstFocusMs = 200, kWaitMs = 10000, kSpinnerMs = 200;

    CNcSystemAdmin(uint8_t insId, TSysAdminEnv env);

    const char* GetWindowClassName() const override { return "CNcSystemAdmin"; }
    LPCSTR GetSkinFile() override { return "NcSysAdmin.xml"; }
    void InitWindow() override;
    bool OnPreClose() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override;

    // The monitor window's handling of an NVR that went away.
    void OnNvrDisconnected(uint8_t insId);
    uint8_t InsId() const { return m_byNvrInsId; }

    static int s_nSpinnerFrame;

private:
    void OnOk();
    void ShowError(bool shown);
    void ClearPassword();

    uint8_t m_byNvrInsId;
    TSysAdminEnv m_env;
    TSysAdminLogin m_tLogin;
    bool m_bHasLogin = false;
    uintptr_t m_hRegistered = 0;
};
