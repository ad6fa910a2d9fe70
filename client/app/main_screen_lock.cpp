// The screen lock of the main window: timer 1026 runs the profile's LockTime minutes from the
// operator's last input while the profile's LockScreen is on, and then the lock pane asks for
// the password; a minimised window locks when it is restored.
#include "client/app/main_screen_lock.h"

#include <algorithm>
#include <memory>

#include "client/app/lock_pane.h"
#include "client/app/main_frame.h"
#include "client/core/nc_global.h"

namespace {

constexpr DWORD kLockPaneStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

}  // namespace

CMainScreenLock::~CMainScreenLock() {
    if (!m_pLockPane) return;
    if (IsWindow(m_pLockPane->GetHWND())) DestroyWindow(m_pLockPane->GetHWND());
    delete m_pLockPane;
}

void CMainScreenLock::CloseLockPane() {
    if (m_pLockPane && IsWindow(m_pLockPane->GetHWND())) m_pLockPane->Close(2);
}

void CMainScreenLock::RestartScreenLock() {
    if (m_pFrame->m_tWebTarget.bWebMode || !g_pNcGlobal || !g_pNcGlobal->Profile()) return;
    if (!g_pNcGlobal->Profile()->GetLockScreen()) return;
    KillTimer(m_pFrame->GetHWND(), TIMER_SCREEN_LOCK);
    SetTimer(m_pFrame->GetHWND(), TIMER_SCREEN_LOCK, UINT(g_pNcGlobal->Profile()->GetLockTime()) * 60000u, nullptr);
}

void CMainScreenLock::RestartLockTimer() {
    KillTimer(m_pFrame->GetHWND(), TIMER_SCREEN_LOCK);
    int minutes = g_pNcGlobal && g_pNcGlobal->Profile() ? g_pNcGlobal->Profile()->GetLockTime() : 10;
    SetTimer(m_pFrame->GetHWND(), TIMER_SCREEN_LOCK, UINT(minutes) * 60000u, nullptr);
}

void CMainScreenLock::OnScreenLockTick() {
    KillTimer(m_pFrame->GetHWND(), TIMER_SCREEN_LOCK);
    m_bLockPending = false;
    if (IsIconic(m_pFrame->GetHWND())) {
        m_bLockPending = true;
        return;
    }
    if (m_pLockPane && !IsWindow(m_pLockPane->GetHWND())) DropLockPane();
    if (!m_pLockPane) {
        m_pLockPane = new CNcLockPane;
        if (!m_pLockPane->Create(m_pFrame->GetHWND(), "LockPaneWnd", kLockPaneStyle, WS_EX_WINDOWEDGE)) {
            delete m_pLockPane;
            m_pLockPane = nullptr;
            return;
        }
    }
    CNcLockPane* pane = m_pLockPane;
    pane->SetOnUnlocked([this] { OnUnlocked(); });
    m_vRunning.push_back(pane);
    pane->ShowModal();
    m_vRunning.erase(std::find(m_vRunning.begin(), m_vRunning.end(), pane));
    // A later lock found this pane's window gone before its run returned and took a new one.
    if (pane != m_pLockPane) {
        delete pane;
        return;
    }
    if (!IsWindow(pane->GetHWND())) {
        delete pane;
        m_pLockPane = nullptr;
    }
}

void CMainScreenLock::OnUnlocked() {
    EnableWindow(m_pFrame->GetHWND(), TRUE);
    if (g_pNcGlobal && g_pNcGlobal->Profile() && g_pNcGlobal->Profile()->GetLockScreen())
        SetTimer(m_pFrame->GetHWND(), TIMER_SCREEN_LOCK, UINT(g_pNcGlobal->Profile()->GetLockTime()) * 60000u, nullptr);
    m_bLockPending = false;
}

void CMainScreenLock::DropLockPane() {
    if (std::find(m_vRunning.begin(), m_vRunning.end(), m_pLockPane) == m_vRunning.end()) delete m_pLockPane;
    m_pLockPane = nullptr;
}

int CMainScreenLock::RunLockPaneOver(HWND owner, std::function<void()> unlocked) {
    if (!IsWindow(owner)) return -1;
    // The pane is deleted once its window is gone, after the modal run returned.
    auto pane = std::make_unique<CNcLockPane>();
    if (!pane->Create(owner, "LockPaneWnd", kLockPaneStyle, WS_EX_WINDOWEDGE)) return -1;
    pane->SetOnUnlocked(std::move(unlocked));
    const UINT result = pane->ShowModal();
    if (IsWindow(pane->GetHWND())) DestroyWindow(pane->GetHWND());
    return int(result);
}
