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

#include "client/uikit/dialog_base.h"

class CNCLibData;
class CNcSystemAdmin;
class IManagerDisp;

// The user name and scrambled password cached for the logged-in user of an NVR.
struct TSysAdminLogin {
    std::string userName;
    uint8_t scrambledPwd[33] = {};
};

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

// The record the NVR's version selects: the base record below version 5120, the full one
// from it on.
bool SysAdminLoginOf(const CNCLibData& lib, TSysAdminLogin* out);

// Scrambles the typed text (its first 32 characters) and compares all 33 bytes with the
// stored scrambled password in constant time; the typed text is wiped either way.
bool SysAdminPasswordMatches(std::string& typed, const uint8_t stored[33]);

// Wipes the cached scrambled password once the window that held it goes.
void SysAdminForget(TSysAdminLogin* login);

class CNcSystemAdmin : public CDialogBase {
public:
    static constexpr UINT kTimerErrorTip = 1200, kTimerFirstFocus = 1201, kTimerWaitEnd = 1202, kTimerSpinner = 1203;
    static constexpr UINT kErrorTipMs = 2000, kFirstFocusMs = 200, kWaitMs = 10000, kSpinnerMs = 200;
    static constexpr int kFailuresBeforeWait = 3;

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

    // The failure count shared by every confirmation window (1 after a match or a creation).
    static int s_nFailures;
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
