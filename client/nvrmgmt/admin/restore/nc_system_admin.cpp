#include "client/nvrmgmt/admin/restore/nc_system_admin.h"

#include <cstdio>
#include <cstring>

#include "compat/uitk/notify_types.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr size_t kPwdLen = 33;
constexpr size_t kTypedMax = 32;
constexpr WPARAM kClosedByButton = 2, kClosedByDisconnect = 1;
constexpr int kSpinnerFrames = 8;
constexpr char kSpinnerImage[] = "corvanedesk_wait%d.png";
constexpr uint16_t kFullUserRecordVersion = 5120;

void Wipe(void* p, size_t n) {
    volatile auto* b = static_cast<volatile uint8_t*>(p);
    while (n--) *b++ = 0;
}

}  // namespace

int CNcSystemAdmin::s_nFailures = 1;
int CNcSystemAdmin::s_nSpinnerFrame = 1;

bool SysAdminLoginOf(const CNCLibData& lib, TSysAdminLogin* out) {
    if (lib.GetNvrVersion() < kFullUserRecordVersion) {
        const TNcUserBase* base = lib.GetLoginUserBase();
        if (!base) return false;
        out->userName.assign(base->szUserName, strnlen(base->szUserName, sizeof base->szUserName));
        std::memcpy(out->scrambledPwd, base->szUserPwd, sizeof out->scrambledPwd);
    } else {
        TNvrUserInfo user = lib.GetLoginUserInfo();
        out->userName.assign(user.szUserName, strnlen(user.szUserName, sizeof user.szUserName));
        std::memcpy(out->scrambledPwd, user.szPwd, sizeof out->scrambledPwd);
        Wipe(user.szPwd, sizeof user.szPwd);
    }
    return true;
}

bool SysAdminPasswordMatches(std::string& typed, const uint8_t stored[33]) {
    uint8_t buf[kPwdLen] = {};
    std::memcpy(buf, typed.data(), typed.size() < kTypedMax ? typed.size() : kTypedMax);
    Wipe(typed.data(), typed.size());
    typed.clear();
    ScramblePwd33(buf);
    uint8_t diff = 0;
    for (size_t i = 0; i < kPwdLen; ++i) diff |= uint8_t(buf[i] ^ stored[i]);
    Wipe(buf, sizeof buf);
    return diff == 0;
}

void SysAdminForget(TSysAdminLogin* login) { Wipe(login->scrambledPwd, sizeof login->scrambledPwd); }

CNcSystemAdmin::CNcSystemAdmin(uint8_t insId, TSysAdminEnv env) : m_byNvrInsId(insId), m_env(std::move(env)) {
    s_nFailures = 1;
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
        s_nFailures = 1;
        ::ShowWindow(m_hWnd, SW_HIDE);
        if (m_env.openRestore) m_env.openRestore(this);
        return;
    }
    if (s_nFailures == kFailuresBeforeWait) {
        s_nFailures = 1;
        SetShown("IDC_Wait_STATE", true);
        ShowError(false);
        ::SetTimer(m_hWnd, kTimerWaitEnd, kWaitMs, nullptr);
        ::SetTimer(m_hWnd, kTimerSpinner, kSpinnerMs, nullptr);
        return;
    }
    ShowError(true);
    ::SetTimer(m_hWnd, kTimerErrorTip, kErrorTipMs, nullptr);
    ClearPassword();
    ++s_nFailures;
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
