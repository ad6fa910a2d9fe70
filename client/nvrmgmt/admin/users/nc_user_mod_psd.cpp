#include "client/nvrmgmt/admin/users/nc_user_mod_psd.h"

#include <cstdio>

#include "client/nvrmgmt/admin/users/local_user_pwd.h"
#include "client/nvrmgmt/admin/users/nc_local_user_mgr.h"
#include "client/nvrmgmt/name_wnds.h"
#include "compat/uitk/edit.h"

namespace {

constexpr UINT kErrorMs = 2000;
constexpr UINT kFocusDelayMs = 200;
constexpr const char* kFields[] = {"OldPassword", "NewPassword", "ConfigureNewPsd"};

void WipeString(std::string& s) {
    for (char& c : s) reinterpret_cast<volatile char&>(c) = 0;
    s.clear();
}

// How each refusal shows: its label, the field it empties and the field it focuses.
struct TModError {
    ELocalModCheck check;
    const char* label;
    UINT timer;
    const char* empty;
    const char* focus;
};
constexpr TModError kErrors[] = {
    {ELocalModCheck::EmptyOld, "ErrorForPsdOld", CNcUserModPsd::TIMER_HIDE_OLD, "OldPassword", "OldPassword"},
    {ELocalModCheck::EmptyNew, "ErrorForPsdNew", CNcUserModPsd::TIMER_HIDE_NEW, nullptr, "NewPassword"},
    {ELocalModCheck::EmptyConfirm, "ErrorForPsdConfigure", CNcUserModPsd::TIMER_HIDE_CONFIRM, nullptr,
     "ConfigureNewPsd"},
    {ELocalModCheck::NewLength, "ErrorForPsdLen", CNcUserModPsd::TIMER_HIDE_LENGTH, "NewPassword", nullptr},
    {ELocalModCheck::NewMix, "ErrorForPsdContain", CNcUserModPsd::TIMER_HIDE_MIX, "NewPassword", nullptr},
    {ELocalModCheck::Mismatch, "ErrorForPsd", CNcUserModPsd::TIMER_HIDE_MISMATCH, "ConfigureNewPsd", "ConfigureNewPsd"},
};

}  // namespace

CNcUserModPsd::CNcUserModPsd(CNcLocalUserMgr* mgr, std::string userName, uint8_t userId)
    : CLocalUserDialog(mgr, "NcLocalUserModPsdClose", kFields),
      m_strUserName(std::move(userName)),
      m_byUserId(userId) {}

CNcUserModPsd::~CNcUserModPsd() { WipeTexts(); }

void CNcUserModPsd::WipeTexts() {
    WipeString(m_strConfirm);
    WipeString(m_strNew);
    WipeString(m_strOld);
}

void CNcUserModPsd::OnWindowInit() {
    SetTextOf("UserName", m_strUserName.c_str());
    for (const char* pwd : kFields)
        if (auto* edit = Ctl<CEditUI>(pwd)) edit->SetMaxChar(kLocalPwdMax);
    ::SetTimer(m_hWnd, TIMER_FOCUS, kFocusDelayMs, nullptr);
}

void CNcUserModPsd::ShowError(const char* label, UINT timer) {
    SetShown("ErrorTagIcon", true);
    SetShown(label, true);
    ::SetTimer(m_hWnd, TIMER_HIDE_ICON, kErrorMs, nullptr);
    ::SetTimer(m_hWnd, timer, kErrorMs, nullptr);
}

void CNcUserModPsd::OnOk() {
    m_strOld = TextOf("OldPassword");
    m_strNew = TextOf("NewPassword");
    m_strConfirm = TextOf("ConfigureNewPsd");
    ELocalModCheck check = ELocalModCheck::Ok;
    if (NameWithoutSpaces(m_strOld).empty() || !m_pMgr || !m_pMgr->CheckOldPassword(m_strUserName, m_strOld))
        check = ELocalModCheck::EmptyOld;
    else
        check = CheckLocalUserModNew(m_strNew, m_strConfirm);
    for (const TModError& e : kErrors) {
        if (e.check != check) continue;
        ShowError(e.label, e.timer);
        if (e.empty) SetTextOf(e.empty, "");
        if (e.focus)
            if (CControlUI* c = Ctl(e.focus)) c->SetFocus();
        WipeTexts();
        return;
    }
    const bool stored = m_pMgr->ApplyNewPassword(m_byUserId, m_strNew.substr(0, kLocalPwdMax));
    WipeTexts();
    // A refused change is said and leaves the window open with what was typed.
    if (!stored) return;
    for (const char* field : kFields) SetTextOf(field, "");
    CloseWith(1);
}

LRESULT CNcUserModPsd::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    static const struct {
        UINT timer;
        const char* hide;
    } kHides[] = {{TIMER_HIDE_ICON, "ErrorTagIcon"},     {TIMER_HIDE_LENGTH, "ErrorForPsdLen"},
                  {TIMER_HIDE_MISMATCH, "ErrorForPsd"},  {TIMER_HIDE_OLD, "ErrorForPsdOld"},
                  {TIMER_HIDE_NEW, "ErrorForPsdNew"},    {TIMER_HIDE_CONFIRM, "ErrorForPsdConfigure"},
                  {TIMER_HIDE_MIX, "ErrorForPsdContain"}};
    if (wParam == TIMER_FOCUS) {
        bHandled = TRUE;
        ::KillTimer(m_hWnd, wParam);
        if (CControlUI* c = Ctl("OldPassword")) c->SetFocus();
        return 0;
    }
    bHandled = FALSE;
    for (const auto& h : kHides) {
        if (h.timer != wParam) continue;
        bHandled = TRUE;
        ::KillTimer(m_hWnd, wParam);
        SetShown(h.hide, false);
    }
    return 0;
}

void CNcUserModPsd::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_pMgr && m_pMgr->m_pModPsdWnd == this) m_pMgr->m_pModPsdWnd = nullptr;
    delete this;
}
