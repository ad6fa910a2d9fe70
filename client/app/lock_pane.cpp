/*
 * Covers a locked window with a translucent pane that goes away only once the logged-in user's
 * password is confirmed. A click on the pane opens the password check as a nested modal window,
 * whose result comes back to the pane's own Notify. Result 1 runs the owner's callback and then
 * closes the pane with 1; with another result the pane stays up and a further click asks again.
 * Wrong passwords keep the check open and are counted by a throttle.
 */
#include "client/app/lock_pane.h"

#include "client/core/nc_data.h"
#include "client/core/nc_global.h"
#include "client/core/nc_pwd_throttle.h"
#include "compat/uitk/notify_types.h"

namespace {
constexpr UINT TIMER_ERROR_TIP = 1200;
constexpr UINT TIMER_FOCUS = 1201;
}  // namespace

void CNcLockPane::OnFinalMessage(HWND hWnd) { CDialogBase::OnFinalMessage(hWnd); }

// Without an owner, or when its rectangle can't be read, position and opacity stay as they are.
void CNcLockPane::FitToOwner() {
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    RECT rc{};
    if (!owner || !GetWindowRect(owner, &rc)) return;
    SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The layered style has to be set first, or SetLayeredWindowAttributes fails. Alpha 100 of 255
    // is about 39 % opaque, so the locked window still shows through.
    SetWindowLongA(m_hWnd, GWL_EXSTYLE, GetWindowLongA(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(m_hWnd, 0, 100, LWA_ALPHA);
}

LRESULT CNcLockPane::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The base goes first so that the fit to the owner has the last word.
    LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    FitToOwner();
    return r;
}

void CNcLockPane::Notify(TNotifyUI& msg) {
    std::string type = msg.sType.GetData();
    if (type == uinotify::kPnWindowinit) {
        FitToOwner();
    } else if (type == uinotify::kBnClick) {
        // The sender isn't looked at: a click from any control of the pane opens the check.
        auto* check = new CNcAdminVerify;
        if (!check->Create(m_hWnd, "NcAdminVerify", WS_POPUP | WS_VISIBLE, 0)) {
            delete check;
            return;
        }
        SIZE size = check->m_PaintManager.GetInitSize();
        if (size.cx > 0 && size.cy > 0) check->ResizeClient(size.cx, size.cy);
        CenterWindowOnOwner(check, this);
        UINT result = check->ShowModal();
        delete check;
        if (result != 1) return;
        // Once per lock: the owner sets it again for the next one.
        if (std::function<void()> unlocked = std::move(m_fnUnlocked)) unlocked();
        CloseWith(1);
    }
}

void CNcAdminVerify::OnFinalMessage(HWND hWnd) { CDialogBase::OnFinalMessage(hWnd); }

LRESULT CNcAdminVerify::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        CloseWith(2);
        return TRUE;
    }
    return FALSE;
}

LRESULT CNcAdminVerify::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    if (wParam == TIMER_ERROR_TIP) {
        CControlUI* icon = m_PaintManager.FindControl("ErrorTagIcon");
        if (icon && icon->IsVisible()) {
            icon->SetVisible(false);
            if (CControlUI* tip = m_PaintManager.FindControl("ErrorForInput")) tip->SetVisible(false);
        }
        // Windows timers repeat, so each is killed after its first tick.
        KillTimer(m_hWnd, TIMER_ERROR_TIP);
    } else if (wParam == TIMER_FOCUS) {
        if (CControlUI* pwd = m_PaintManager.FindControl("Password")) pwd->SetFocus();
        KillTimer(m_hWnd, TIMER_FOCUS);
    }
    return 0;
}

void CNcAdminVerify::Notify(TNotifyUI& msg) {
    std::string type = msg.sType.GetData();
    std::string name = msg.pSender ? msg.pSender->GetName().GetData() : "";
    if (type == uinotify::kPnWindowinit) {
        // The user is the one logged in; the field is a label, so no other user can unlock.
        m_strUser = g_pNcGlobal && g_pNcGlobal->Profile()
                        ? g_pNcGlobal->Profile()->GetString("LoginUsers", "defuser", "admin")
                        : "admin";
        if (CControlUI* u = m_PaintManager.FindControl("UserName")) u->SetText(m_strUser.c_str());
        for (const char* n : {"ErrorTagIcon", "ErrorForInput"})
            if (CControlUI* c = m_PaintManager.FindControl(n)) c->SetVisible(false);
        SetTimer(m_hWnd, TIMER_FOCUS, 200, nullptr);
    } else if (type == uinotify::kBnClick && name == "OKBtn") {
        CControlUI* pwd = m_PaintManager.FindControl("Password");
        m_strPwd = pwd ? pwd->GetText().GetData() : "";
        uint8_t id = 0;
        // After repeated failures a check asked for too soon is refused as a wrong password.
        CNcPwdThrottle& throttle = LocalPwdThrottle();
        const uint64_t now = GetTickCount64();
        if (!throttle.Waiting(now)) {
            if (NcDataGetUserByName(m_strPwd.c_str(), m_strUser.c_str(), &id) == NCDATA_OK) {
                throttle.Succeeded();
                CloseWith(1);
                return;
            }
            // Only a password that was really checked counts as a failure; a refusal while waiting
            // does not.
            throttle.Failed(now);
        }
        for (const char* n : {"ErrorTagIcon", "ErrorForInput"})
            if (CControlUI* c = m_PaintManager.FindControl(n)) c->SetVisible(true);
        // A second failure within the two seconds restarts this timer, so the tip stays for two
        // seconds after the latest one.
        SetTimer(m_hWnd, TIMER_ERROR_TIP, 2000, nullptr);
        if (pwd) {
            pwd->SetText("");
            pwd->SetFocus();
        }
    } else if (type == uinotify::kBnClick && (name == "CancelBtn" || name == "CloseBtn")) {
        CloseWith(2);
    }
}
