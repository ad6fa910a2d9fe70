#include "client/nvrmgmt/sysmgr/dlg_resolution_restore.h"

#include <string>

#include "compat/uitk/notify_types.h"

namespace {

constexpr UINT kTickTimer = 1, kTickMs = 1000;
constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
constexpr int kWidth = 400, kHeight = 200;

}  // namespace

CDlgResolutionRestore::CDlgResolutionRestore(bool minorTip) : m_bMinorTip(minorTip) {
    // Only a click decides: hovering or focusing a button must not end the countdown.
    SetDefaultButton("idok");
    On(uinotify::kBnClick, "idok", [this](TNotifyUI&) { CloseWith(kKeep); });
    On(uinotify::kBnClick, "idcancel", [this](TNotifyUI&) { CloseWith(kRestore); });
    On(uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { CloseWith(kRestore); });
    On(uinotify::kCtrlnTimer, "labeltimer", [this](TNotifyUI& msg) { OnCountdownTimer(UINT(msg.wParam)); });
}

UINT CDlgResolutionRestore::Run(HWND owner) {
    if (!Create(owner, "DlgResolutionRestore", kWindowStyle, 0, 0, 0, kWidth, kHeight)) return kRestore;
    CenterWindowOnOwner(this, owner);
    return ShowModal();
}

void CDlgResolutionRestore::End() {
    if (!::IsWindow(m_hWnd)) return;
    CloseWith(kRestore);
}

void CDlgResolutionRestore::InitWindow() {
    SetShown("horminortip", false);
    m_nRemaining = kSeconds;
    if (CControlUI* label = Ctl("labeltimer")) m_PaintManager.SetTimer(label, kTickTimer, kTickMs);
}

void CDlgResolutionRestore::OnCountdownTimer(UINT timer) {
    if (timer != kTickTimer) return;
    SetShown("horminortip", m_bMinorTip);
    if (--m_nRemaining < 0) {
        if (CControlUI* label = Ctl("labeltimer")) m_PaintManager.KillTimer(label, kTickTimer);
        CloseWith(kRestore);
        return;
    }
    SetTextOf("labeltimer", std::to_string(m_nRemaining).c_str());
}

// Escape restores, as the window's close button does.
LRESULT CDlgResolutionRestore::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        CloseWith(kRestore);
        return 1;
    }
    return CDialogBase::ResponseDefaultKeyEvent(wParam);
}
