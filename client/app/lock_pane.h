// The screen lock: the semi-transparent pane over the locked window, and the check of the
// logged-in local user's password that unlocks it.
#pragma once

#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"

// Result 1 of the modal pane: unlocked. Its owner keeps it and deletes it once its window
// is gone (the modal run must return first).
class CNcLockPane : public CDialogBase {
public:
    // Runs the moment the password is confirmed, before the pane closes: the locked window
    // takes its own state back then, even while another window's lock, shown later, still
    // holds the modal run this one returns through.
    void SetOnUnlocked(std::function<void()> unlocked) { m_fnUnlocked = std::move(unlocked); }
    const char* GetWindowClassName() const override { return "NcLockPane"; }
    LPCSTR GetSkinFile() override { return "DlgLockPane.xml"; }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return TRUE; }  // Escape does nothing

private:
    void FitToOwner();

    std::function<void()> m_fnUnlocked;
};

// Result 1: the password was confirmed; 2: cancelled.
class CNcAdminVerify : public CDialogBase {
public:
    const char* GetWindowClassName() const override { return "CNcAdminVerify"; }
    LPCSTR GetSkinFile() override { return "NcAdminVerify.xml"; }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    std::string m_strUser, m_strPwd;
};
