#include "client/nvrmgmt/admin/users/nc_local_user_add.h"

#include <cstdio>

#include "client/nvrmgmt/admin/users/local_user_pwd.h"
#include "client/nvrmgmt/admin/users/nc_local_user_mgr.h"
#include "compat/uitk/edit.h"

namespace {

constexpr UINT kErrorMs = 3000;
constexpr UINT kFocusDelayMs = 200;
constexpr const char* kFields[] = {"username", "AddUser_Password", "AddUser_ConfigurePsd"};

void WipeText(CControlUI* field) {
    if (field) field->SetText("");
}

}  // namespace

CNcLocalUserAdd::CNcLocalUserAdd(CNcLocalUserMgr* mgr) : CLocalUserDialog(mgr, "NcLocalUserAddClose", kFields) {}

void CNcLocalUserAdd::SetTooltips() {
    for (const char* name : {"AddUser_Password", "AddUser_ConfigurePsd"})
        if (CControlUI* c = Ctl(name)) c->SetToolTip("StrNum='38184'");
}

void CNcLocalUserAdd::OnWindowInit() {
    SetTooltips();
    if (auto* name = Ctl<CEditUI>("username")) name->SetMaxChar(kLocalUserNameMax);
    for (const char* pwd : {"AddUser_Password", "AddUser_ConfigurePsd"})
        if (auto* edit = Ctl<CEditUI>(pwd)) edit->SetMaxChar(kLocalPwdMax);
    ::SetTimer(m_hWnd, TIMER_FOCUS, kFocusDelayMs, nullptr);
}

LRESULT CNcLocalUserAdd::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    SetTooltips();
    return r;
}

void CNcLocalUserAdd::ShowError(const char* icon, const char* label, UINT timer) {
    SetShown(icon, true);
    SetShown(label, true);
    ::SetTimer(m_hWnd, timer, kErrorMs, nullptr);
}

void CNcLocalUserAdd::OnOk() {
    CControlUI* name = Ctl("username");
    CControlUI* pwd = Ctl("AddUser_Password");
    CControlUI* conf = Ctl("AddUser_ConfigurePsd");
    const std::string typedName = TextOf("username");
    const std::string typedPwd = TextOf("AddUser_Password");
    const std::string typedConf = TextOf("AddUser_ConfigurePsd");
    switch (CheckLocalUserAdd(typedName, typedPwd, typedConf)) {
        case ELocalAddCheck::EmptyName:
            WipeText(name);
            if (name) name->SetFocus();
            WipeText(pwd);
            WipeText(conf);
            return;
        case ELocalAddCheck::PwdLength:
            ShowError("ErrorTagIcon", "ErrorForNVR", TIMER_HIDE_LENGTH);
            if (pwd) pwd->SetFocus();
            WipeText(pwd);
            WipeText(conf);
            return;
        case ELocalAddCheck::PwdMix:
            ShowError("ErrorTagIcon2", "ErrorForNVR2", TIMER_HIDE_MIX);
            if (pwd) pwd->SetFocus();
            WipeText(pwd);
            WipeText(conf);
            return;
        case ELocalAddCheck::PwdMismatch:
            ShowError("ErrorTagIcon", "ErrorForPsd", TIMER_HIDE_MISMATCH);
            if (auto* edit = dynamic_cast<CEditUI*>(conf)) {
                edit->SetFocus();
                edit->SetSel(0, -1);
            }
            return;
        case ELocalAddCheck::Ok: break;
    }
    if (!m_pMgr) return;
    std::snprintf(m_pMgr->m_szPendingName, sizeof m_pMgr->m_szPendingName, "%.*s", int(kLocalUserNameMax),
                  typedName.c_str());
    std::snprintf(m_pMgr->m_szPendingPwd, sizeof m_pMgr->m_szPendingPwd, "%.*s", int(kLocalPwdMax), typedPwd.c_str());
    if (m_pMgr->AddUser()) {
        WipeText(pwd);
        WipeText(conf);
        CloseWith(1);
    }
}

LRESULT CNcLocalUserAdd::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    static const struct {
        UINT timer;
        const char* hide[2];
        const char* focus;
    } kTimers[] = {{TIMER_HIDE_LENGTH, {"ErrorForNVR", "ErrorTagIcon"}, "AddUser_Password"},
                   {TIMER_HIDE_MIX, {"ErrorTagIcon2", "ErrorForNVR2"}, "AddUser_Password"},
                   {TIMER_HIDE_MISMATCH, {"ErrorTagIcon", "ErrorForPsd"}, nullptr},
                   {TIMER_FOCUS, {nullptr, nullptr}, "username"}};
    bHandled = FALSE;
    for (const auto& t : kTimers) {
        if (t.timer != wParam) continue;
        bHandled = TRUE;
        ::KillTimer(m_hWnd, wParam);
        for (const char* name : t.hide)
            if (name) SetShown(name, false);
        if (t.focus)
            if (CControlUI* c = Ctl(t.focus)) c->SetFocus();
    }
    return 0;
}

void CNcLocalUserAdd::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_pMgr && m_pMgr->m_pAddWnd == this) m_pMgr->m_pAddWnd = nullptr;
    delete this;
}
