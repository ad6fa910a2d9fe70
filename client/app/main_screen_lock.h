// The screen lock of the main window and its lock pane.
#pragma once

#include <functional>
#include <vector>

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
    // `unlocked` runs as the password is confirmed, before the modal run returns.
    int RunLockPaneOver(HWND owner, std::function<void()> unlocked);

private:
    // The password was confirmed: the window is enabled and counts down again.
    void OnUnlocked();
    // The pane whose window is gone is deleted, or left to its modal run still returning.
    void DropLockPane();

    CMainFrame* m_pFrame;
    bool m_bLockPending = false;
    CNcLockPane* m_pLockPane = nullptr;
    // The panes whose modal runs are on the stack, the innermost last: a lock shown over
    // another window later holds the earlier run until it is unlocked itself.
    std::vector<CNcLockPane*> m_vRunning;
};
