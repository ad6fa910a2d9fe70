#include "client/app/local_login_wnd.h"

#include "client/app/main_frame.h"
#include "client/core/nc_data.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_pwd_throttle.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"

namespace {
constexpr UINT TIMER_CARTOON = 2019;
constexpr UINT TIMER_PWD_TIP = 3000;

CNcDataProfile* Profile() { return g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr; }
}  // namespace

void CLocalUserLogInOut::OnFinalMessage(HWND hWnd) {
    KillTimer(hWnd, TIMER_CARTOON);
    CDialogBase::OnFinalMessage(hWnd);
}

bool CLocalUserLogInOut::Checked(const char* name) {
    auto* c = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(name));
    return c && c->GetCheck();
}

void CLocalUserLogInOut::SetChecked(const char* name, bool on) {
    if (auto* c = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(name))) c->SetCheck(on);
}

void CLocalUserLogInOut::Notify(TNotifyUI& msg) {
    std::string type = msg.sType.GetData();
    std::string name = msg.pSender ? msg.pSender->GetName().GetData() : "";
    if (type == uinotify::kPnWindowinit)
        OnWindowInit();
    else if (type == uinotify::kBnClick && name == "ExitBtn")
        OnExitClick();
    else if (type == uinotify::kBnClick && name == "AutoConnect")
        ApplyAutoConnect();
    else if (type == uinotify::kBnClick && name == "LoginBtn") {
        if (CheckLogin()) CloseWith(1);
    } else if (type == uinotify::kCbnItemselect && name == "UserName")
        OnUserSelect();
}

LRESULT CLocalUserLogInOut::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        OnExitClick();
        return TRUE;
    }
    return FALSE;  // Return is ignored
}

LRESULT CLocalUserLogInOut::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    if (wParam == TIMER_CARTOON) {
        if (CControlUI* c = m_PaintManager.FindControl("nvruserlogin_waitting_cartoon")) {
            int frame = int(c->GetTag()) + 1;
            if (frame > 14) frame = 1;
            c->SetTag(UINT_PTR(frame));
            char img[64];
            snprintf(img, sizeof img, "file='nvr_usr_login_cartoon%d.png'", frame);
            c->SetBkImage(img);
        }
    } else if (wParam == TIMER_PWD_TIP) {
        CControlUI* icon = m_PaintManager.FindControl("ErrorTagIcon");
        if (icon && icon->IsVisible()) {
            icon->SetVisible(false);
            if (CControlUI* tip = m_PaintManager.FindControl("ErrorforPsd")) tip->SetVisible(false);
        }
        KillTimer(m_hWnd, TIMER_PWD_TIP);
    }
    return 0;
}

void CLocalUserLogInOut::FillFromProfile() {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("UserName"));
    CControlUI* pwd = m_PaintManager.FindControl("Password");
    if (!combo || combo->GetCurSel() < 0) return;
    m_strUser = combo->GetText().GetData();
    bool keep = false;
    std::string stored;
    if (Profile() && Profile()->GetLoginUser(m_strUser.c_str(), &keep, &stored) && keep) {
        m_strPwd = stored;
        if (pwd) pwd->SetText(stored.c_str());
        SetChecked("RememberPsd", true);
    } else {
        // A user without a kept password has none to offer: the one of the user shown before
        // must not be saved for this one.
        m_strPwd.clear();
        if (pwd) pwd->SetText("");
        SetChecked("RememberPsd", false);
    }
}

void CLocalUserLogInOut::OnWindowInit() {
    SetTimer(m_hWnd, TIMER_CARTOON, 180, nullptr);
    CNcDataProfile* profile = Profile();
    if (profile && profile->GetStartFullScreen() != 0) SetChecked("ShowAllScreen", true);
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("UserName"));
    if (combo) combo->RemoveAll();
    CMainFrame* frame = NcMainFrame();
    TNcUserInfo users[16]{};
    uint8_t count = 16;
    int r = frame && frame->DataCenter() ? frame->DataCenter()->UDFuncGetAllNcUser(users, &count) : NCDATA_NO_TABLE;
    if (r != NCDATA_OK || count == 0) {
        NcLogInfo("SetAllUserInfo UDFuncGetAllNcUser failed, ErrCode=%d\n", r);
        ShowNvrMessageBox(m_hWnd, 255, LangStr(290), LangStr(168), MB_TASKMODAL);
        if (frame) frame->RequestQuit();
        CloseWith(2);
        return;
    }
    std::string def = profile ? profile->GetString("LoginUsers", "defuser", "admin") : "admin";
    int select = 0;
    for (int i = 0; i < count && combo; ++i) {
        auto* row = new CListLabelElementUI;
        char name[33];
        snprintf(name, sizeof name, "%s", users[i].NcUserName);
        row->SetText(name);
        row->SetFixedHeight(21);
        row->SetTag(UINT_PTR(i));
        combo->Add(row);
        if (select == 0 && def == name) select = i;
    }
    if (combo) combo->SelectItem(select, false);
    SetChecked("AutoConnect", profile && profile->GetAutoLogin() != 0);
    FillFromProfile();
    // What the user types first is the password.
    if (CControlUI* pwd = m_PaintManager.FindControl("Password")) pwd->SetFocus();
    ApplyAutoConnect();
}

void CLocalUserLogInOut::ApplyAutoConnect() {
    CControlUI* remember = m_PaintManager.FindControl("RememberPsd");
    if (Checked("AutoConnect")) {
        SetChecked("RememberPsd", true);
        if (remember) remember->SetEnabled(false);
    } else if (remember) {
        remember->SetEnabled(true);
    }
    if (m_byMode == 1) {
        SetChecked("AutoConnect", false);
        OnExitClick();
    }
}

bool CLocalUserLogInOut::UsersListed() {
    CMainFrame* frame = NcMainFrame();
    TNcUserInfo users[16]{};
    uint8_t count = 16;
    return frame && frame->DataCenter() && frame->DataCenter()->UDFuncGetAllNcUser(users, &count) == NCDATA_OK &&
           count > 0;
}

void CLocalUserLogInOut::OnUserSelect() {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("UserName"));
    if (combo && combo->GetCurSel() >= 0) combo->SetToolTip(combo->GetText().GetData());
    if (!UsersListed()) {
        // Without the user list nobody's remembered login is offered.
        m_strUser = "admin";
        m_strPwd.clear();
        SetChecked("AutoConnect", false);
        SetChecked("RememberPsd", false);
        return;
    }
    CNcDataProfile* profile = Profile();
    SetChecked("AutoConnect", profile && profile->GetAutoLogin() != 0);
    FillFromProfile();
    CControlUI* remember = m_PaintManager.FindControl("RememberPsd");
    if (!remember) return;
    if (Checked("AutoConnect") && Checked("RememberPsd"))
        remember->SetEnabled(false);
    else if (Checked("AutoConnect")) {
        SetChecked("AutoConnect", false);
        remember->SetEnabled(true);
    } else
        remember->SetEnabled(true);
}

bool CLocalUserLogInOut::CheckLogin() {
    CNcDataProfile* profile = Profile();
    if (profile) profile->SetInt("IsStartFullScreen", "Set", Checked("ShowAllScreen") ? 1 : 0);
    m_bRemember = Checked("RememberPsd");
    m_bAutoConnect = Checked("AutoConnect");
    CControlUI* user = m_PaintManager.FindControl("UserName");
    CControlUI* pwd = m_PaintManager.FindControl("Password");
    m_strUser = user ? user->GetText().GetData() : "";
    m_strPwd = pwd ? pwd->GetText().GetData() : "";
    const char* caption = LangStr(37999);
    if (m_strUser.empty()) {
        ShowNvrMessageBox(m_hWnd, 255, LangStr(38221), caption, MB_TASKMODAL);
        return false;
    }
    if (profile) profile->SetString("defuser", "LoginUsers", m_strUser.c_str());
    uint8_t userId = 0;
    // After repeated failures a check asked for too soon is refused as a wrong password.
    CNcPwdThrottle& throttle = LocalPwdThrottle();
    const uint64_t now = GetTickCount64();
    const bool paused = throttle.Waiting(now);
    int r = paused ? int(NCDATA_WRONG_PWD) : NcDataGetUserByName(m_strPwd.c_str(), m_strUser.c_str(), &userId);
    if (r == NCDATA_OK) throttle.Succeeded();
    if (!paused && (r == NCDATA_WRONG_PWD || r == NCDATA_NO_USER_NAME)) throttle.Failed(now);
    switch (r) {
        case NCDATA_OK:
            if (profile) profile->SaveLoginUser(m_strUser.c_str(), m_strPwd.c_str(), m_bRemember, m_bAutoConnect);
            return true;
        case NCDATA_EXCEPTION:
            if (pwd) {
                pwd->SetText("");
                pwd->SetFocus();
            }
            ShowNvrMessageBox(m_hWnd, 255, LangStr(38222), caption, MB_TASKMODAL);
            return false;
        case NCDATA_NO_USER_NAME:
            ShowNvrMessageBox(m_hWnd, 255, LangStr(38223), caption, MB_TASKMODAL);
            if (user) user->SetFocus();
            return false;
        case NCDATA_WRONG_PWD:
            m_strPwd.clear();
            if (CControlUI* c = m_PaintManager.FindControl("ErrorTagIcon")) c->SetVisible(true);
            if (CControlUI* c = m_PaintManager.FindControl("ErrorforPsd")) c->SetVisible(true);
            SetTimer(m_hWnd, TIMER_PWD_TIP, 2000, nullptr);
            if (pwd) {
                pwd->SetText("");
                pwd->SetFocus();
            }
            return false;
        default: NcLogError("VerifyUser failed, ret: %d, %s:%d.\n", r, __FILE__, __LINE__); return false;
    }
}

void CLocalUserLogInOut::OnExitClick() {
    CNcDataProfile* profile = Profile();
    if (profile) {
        profile->SetInt("IsStartFullScreen", "Set", Checked("ShowAllScreen") ? 1 : 0);
        m_bRemember = Checked("RememberPsd");
        m_bAutoConnect = Checked("AutoConnect");
        profile->SaveLoginUser(m_strUser.c_str(), m_strPwd.c_str(), m_bRemember, m_bAutoConnect);
    }
    CloseWith(2);
}
