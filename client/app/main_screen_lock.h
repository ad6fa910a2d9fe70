// The screen lock of the main window and its lock pane.
#pragma once

#include "compat/win32/win32_types.h"

class CMainFrame;
class CNcLockPane;

class CMainScreenLock {
public:
    explicit CMainScreenLock(CMainFrame* frame) : m_pFrame(frame) {}
    ~CMainScreenLock();
    CMainScreenLock(const CMainScreenLock&) = delete;
    CMainScreenLock& operator=(const CMainScreenLock&) = delete;

    // The operator's input starts the lock time again (not in web mode, only while the
    // profile locks the screen).
    void RestartScreenLock();
    // Kills timer 1026 and sets it with the profile's LockTime minutes.
    void RestartLockTimer();
    void OnScreenLockTick();
    // A lock that came while the window was minimised waits for its restore.
    bool LockPending() const { return m_bLockPending; }
    // The close question was answered: the lock pane goes.
    void CloseLockPane();
    // The lock pane over another monitor window, modal: 1 when the user unlocked it.
    int RunLockPaneOver(HWND owner);

private:
    CMainFrame* m_pFrame;
    bool m_bLockPending = false;
    CNcLockPane* m_pLockPane = nullptr;
};
