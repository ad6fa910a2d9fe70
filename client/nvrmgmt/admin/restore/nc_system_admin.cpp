#include "client/nvrmgmt/admin/restore/nc_system_admin.h"

#include <cstdio>
#include <cstring>

#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr WPARAM kClosedByButton = 2, kClosedByDisconnect = 1;
constexpr int kSpinnerFrames = 8;
constexpr char kSpinnerImage[] = "corvanedesk_wait%d.png";

}  // namespace

int CNcSystemAdmin::s_nSpinnerFrame = 1;

CNcSystemAdmin::CNcSystemAdmin(uint8_t insId, TSysAdminEnv env) : m_byNvrInsId(insId), m_env(std::move(env)) {
    TSysAdminFailures::s_nCount = 1;
}

void CNcSystemAdmin::InitWindow() {
    if (IManagerDisp* manager = m_env.manager ? m_env.manager() : nullptr) {
        m_hRegistered = reinterpret_cast<uintptr_t>(m_hWnd);
        manager->SetWnd(m_hRegistered);
    }
    m_bHasLogin = m_env.login && m_env.login(&m_tLogin);
    SetTextOf("UserName", m_tLogin.userName.c_str());
    ShowError(false);
    SetShown("IDC_Wait_STATE", false);
    ::SetTimer(m_hWnd, kTimerFirstFocus, kFirstFocusMs, nullptr);
    On(uinotify::kBnClick, "OKBtn", [this](TNotifyUI&) { OnOk(); });
    On(uinotify::kBnClick, "CloseBtn", [this](TNotifyUI&) { CloseWith(kClosedByButton); });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) { CloseWith(kClosedByButton); });
}

bool CNcSystemAdmin::OnPreClose() {
    if (m_hRegistered)
        if (IManagerDisp* manager = m_env.manager ? m_env.manager() : nullptr) manager->UnSetWnd(m_hRegistered);
    m_hRegistered = 0;
    return true;
}

void CNcSystemAdmin::OnFinalMessage(HWND hWnd) {
    OnPreClose();
    SysAdminForget(&m_tLogin);
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

void CNcSystemAdmin::OnNvrDisconnected(uint8_t insId) {
    if (insId == m_byNvrInsId) CloseWith(kClosedByDisconnect);
}

LRESULT CNcSystemAdmin::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == WM_NCLIB_DISC_OSP_NTY) OnNvrDisconnected(uint8_t(wParam >> 16 & 0xFF));
    return 0;
}

void CNcSystemAdmin::ShowError(bool shown) {
    SetShown("ErrorTagIcon", shown);
    SetShown("ErrorForInput", shown);
}

void CNcSystemAdmin::ClearPassword() {
    if (CControlUI* edit = m_PaintManager.FindControl("Password")) {
        edit->SetText("");
        edit->SetFocus();
    }
}

void CNcSystemAdmin::OnOk() {
    std::string typed = TextOf("Password");
    // The edit's own copy goes too: the text is not kept once it has been checked.
    if (CControlUI* edit = m_PaintManager.FindControl("Password")) edit->SetText("");
    const bool match = m_bHasLogin && SysAdminPasswordMatches(typed, m_tLogin.scrambledPwd);
    if (match) {
        TSysAdminFailures::s_nCount = 1;
        ::ShowWindow(m_hWnd, SW_HIDE);
        if (m_env.openRestore) m_env.openRestore(this);
        return;
    }
    if (TSysAdminFailures::s_nCount == TSysAdminFailures::kBeforeWait) {
        TSysAdminFailures::s_nCount = 1;
        SetShown("IDC_Wait_STATE", true);
        ShowError(false);
        ::SetTimer(m_hWnd, kTimerWaitEnd, kWaitMs, nullptr);
        ::SetTimer(m_hWnd, kTimerSpinner, kSpinnerMs, nullptr);
        return;
    }
    ShowError(true);
    ::SetTimer(m_hWnd, kTimerErrorTip, kErrorTipMs, nullptr);
    ClearPassword();
    ++TSysAdminFailures::s_nCount;
}

LRESULT CNcSystemAdmin::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    switch (UINT(wParam)) {
        case kTimerErrorTip:
            ShowError(false);
            ::KillTimer(m_hWnd, kTimerErrorTip);
            break;
        case kTimerFirstFocus:
            if (CControlUI* edit = m_PaintManager.FindControl("Password")) edit->SetFocus();
            ::KillTimer(m_hWnd, kTimerFirstFocus);
            break;
        case kTimerWaitEnd:
            ::KillTimer(m_hWnd, kTimerWaitEnd);
            ::KillTimer(m_hWnd, kTimerSpinner);
            SetShown("IDC_Wait_STATE", false);
            ShowError(true);
            ::SetTimer(m_hWnd, kTimerErrorTip, kErrorTipMs, nullptr);
            ClearPassword();
            break;
        case kTimerSpinner: {
            if (s_nSpinnerFrame > kSpinnerFrames) s_nSpinnerFrame = 1;
            char image[64];
            std::snprintf(image, sizeof image, kSpinnerImage, s_nSpinnerFrame);
            if (CControlUI* prog = m_PaintManager.FindControl("Prog"))
                if (std::strcmp(prog->GetBkImage(), image) != 0) {
                    prog->SetBkImage(image);
                    prog->Invalidate();
                }
            ++s_nSpinnerFrame;
            break;
        }
        default: bHandled = FALSE; break;
    }
    return 0;
}
