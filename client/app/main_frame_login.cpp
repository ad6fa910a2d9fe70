// The start-up tick of the main window and the local login at start.
#include <fstream>

#include "client/app/cpu_assembly.h"
#include "client/app/local_login_wnd.h"
#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/edit.h"

namespace {

// The controls a hosting page does without: the local user's login, the caption buttons and
// the tree's administration buttons.
const char* const kWebModeHidden[] = {"nvrloginoutbtn",
                                      "NVRuser",
                                      "UserIcon",
                                      "closebtn",
                                      "minbtn",
                                      "maxbtn",
                                      "restorebtn",
                                      "monitor_list_user_mgr",
                                      "monitor_list_add_area",
                                      "monitor_list_add_nvr",
                                      "monitor_list_user_mgr_hide",
                                      "monitor_list_add_area_hide",
                                      "monitor_list_add_nvr_hide"};

// The start-up tip while the local database opens, and while its file stays busy or read-only.
constexpr int kTextPleaseWait = 29100;
constexpr int kTextDbBusy = 29101;

// The start dates of the tracking page's two search forms: a search looks back over the day
// before by default.
const char* const kTrackStartDates[] = {"TF_IntelligentTrackStartDate", "NM_IntelligentTrackStartDate"};
constexpr int64_t kSecondsPerDay = 86400;

// The customer-logo edition: cfg.ini's key of section "version" and the caption's control.
constexpr const char* kCustomerLogoKey = "CustomerLogo";
constexpr const char* kCustomerLogo = "customer_logo";

}  // namespace

void CMainFrame::SetControlText(const char* name, const char* text) {
    if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetText(text ? text : "");
}

void CMainFrame::ShowControl(const char* name, bool show) {
    if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(show);
}

void CMainFrame::EnableControl(const char* name, bool enable) {
    if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(enable);
}

void CMainFrame::PrepareQuit() {
    m_bQuitting = true;
    OnPreClose();
}

void CMainFrame::RequestQuit() {
    m_bQuitting = true;
    if (!OnPreClose()) return;
    if (IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
}

void CMainFrame::DetectCpuKind() {
    CPUAssembly cpu;
    cpu.Identify();
    // The processor's name as the system reports it (the first "model name" line).
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind("model name", 0) != 0) continue;
        std::string name = line.substr(line.find(':') == std::string::npos ? line.size() : line.find(':') + 1);
        name = name.substr(0, 256);
        if (name.find("i7") != std::string::npos || name.find("I7") != std::string::npos) m_bCpuCoreI7 = true;
        break;
    }
}

void CMainFrame::QuitWithBox() {
    ShowNvrMessageBox(m_hWnd, 255, LangStr(290), LangStr(168), MB_TASKMODAL);
    RequestQuit();
}

void CMainFrame::OnStartupTick() {
    if (!m_bStartupDone) {
        m_bStartupDone = true;
        DetectCpuKind();
        m_pAlarmSign->TakeIcon(dynamic_cast<COptionUI*>(m_PaintManager.FindControl("AlarmInfo")));
        ShowControl("loading_tip", true);
        for (const char* name : kTrackStartDates)
            if (auto* date = dynamic_cast<CCMonthUI*>(m_PaintManager.FindControl(name)))
                date->SetTime(GetCurrentTime64() - kSecondsPerDay);
        // The search box's word is a hint: typing goes into an empty box.
        if (auto* edit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl("monitor_search_edit")))
            edit->SetTipValue(LangStr(90));
        ShowControl("MissionRunning", false);
        ShowControl("MissionDone", true);
    }
    if (!m_pDataCenter) {
        QuitWithBox();
        return;
    }
    m_pDataCenter->SetMainWnd(m_hWnd);
    if (m_tWebTarget.bWebMode)
        m_pDataCenter->SetWebMode(true, m_tWebTarget.dwNvrIp, m_tWebTarget.strHost.c_str(), m_tWebTarget.wNvrPort);
    TNcUserInfo users[16]{};
    uint8_t count = 16;
    bool ready = m_pDataCenter->InitDB(m_tWebTarget.bWebMode) && m_pDataCenter->Database() &&
                 m_pDataCenter->UDFuncGetAllNcUser(users, &count) == NCDATA_OK && count > 0;
    if (!ready) {
        // The database is not ready yet: the tick runs again in 200 ms. While its file is held
        // by another program or cannot be written the tip says so.
        const bool held = !m_pDataCenter->Database() && !m_pDataCenter->DbOpenFailure().empty();
        SetControlText("loading_tip", held ? LangStr(kTextDbBusy) : LangStr(kTextPleaseWait));
        ShowControl("loading_tip", true);
        if (!PostInitWindow()) QuitWithBox();
        return;
    }
    SetControlText("loading_tip", LangStr(kTextPleaseWait));
    ShowEditionIcons();
    if (m_tWebTarget.bWebMode) {
        // The hosting page runs the client as the local user "admin", for its one NVR.
        for (const char* name : kWebModeHidden) ShowControl(name, false);
        if (m_pDataCenter->UDFuncLoadCurUserData("admin")) {
            PostLoginSteps();
            LoginDone();
            SetTimer(m_hWnd, TIMER_KEYBOARDS, 100, nullptr);
            ConnectWebModeNvr();
        }
        return;
    }
    CNcDataProfile* profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
    if (profile && profile->GetAutoLogin()) {
        if (TryAutoLogin()) return;
        LoginDone();
        SetControlText("nvrloginoutbtn", LangStr(30269));
        profile->SetInt("AutoLogin", "LoginUsers", 0);
        InitLogin();
        return;
    }
    LoginDone();
    InitLogin();
}

void CMainFrame::LoginDone() {
    ShowControl("loading_tip", false);
    if (CControlUI* body = m_PaintManager.FindControl("MonitorBody")) body->SetBkImage("");
}

void CMainFrame::ShowEditionIcons() {
    const std::string cfg = DeskCfgIniPath();
    const bool productIcon = GetPrivateProfileIntA("stream", "ProductIcon", 0, cfg.c_str()) == 1;
    const bool customerLogo = GetPrivateProfileIntA("version", kCustomerLogoKey, 0, cfg.c_str()) != 0;
    CControlUI* icon = m_PaintManager.FindControl("Corvane_desk_Icon");
    if (customerLogo) ShowControl(kCustomerLogo, true);
    if (m_tWebTarget.bWebMode) {
        if (icon) {
            icon->SetVisible(true);
            icon->SetFixedWidth(30);
            icon->SetBkImage(productIcon ? "res='691' restype='png'" : "res='624' restype='png'");
        }
        ShowControl(kCustomerLogo, false);
        if (CControlUI* down = m_PaintManager.FindControl("Corvane_desk_down")) {
            down->SetVisible(false);
            down->SetFixedWidth(16);
        }
    } else {
        // The customer's logo takes the product icon's place.
        if (icon) icon->SetVisible(!customerLogo);
        if (icon && productIcon) {
            icon->SetVisible(true);
            icon->SetBkImage("res='690' restype='png'");
        }
        ShowControl("Corvane_desk_down", false);
    }
    ShowControl("Android_down", false);
}

bool CMainFrame::TryAutoLogin() {
    CNcDataProfile* profile = g_pNcGlobal->Profile();
    std::string user = profile->GetString("LoginUsers", "defuser", "");
    if (user.empty()) {
        NcLogInfo("User name is empty\n");
        return false;
    }
    if (!m_pDataCenter->Database()) {
        NcLogInfo("pNcData pointer is Null\n");
        return false;
    }
    bool keep = false;
    std::string pwd;
    if (!profile->GetLoginUser(user.c_str(), &keep, &pwd)) {
        NcLogInfo("Get User info failed\n");
        return false;
    }
    uint8_t id = 0;
    int r = NcDataGetUserByName(pwd.c_str(), user.c_str(), &id);
    if (r != NCDATA_OK) {
        const char* caption = LangStr(37999);
        if (r == NCDATA_EXCEPTION)
            ShowNvrMessageBox(m_hWnd, 255, LangStr(38222), caption, MB_TASKMODAL);
        else if (r == NCDATA_NO_USER_NAME)
            ShowNvrMessageBox(m_hWnd, 255, LangStr(38223), caption, MB_TASKMODAL);
        NcLogInfo("VerifyUser failed return value = %d\n", r);
        return false;
    }
    if (!ApplyLocalUserLogin()) return false;
    LoggedIn(user);
    SetTimer(m_hWnd, TIMER_KEYBOARDS, 100, nullptr);
    LoginDone();
    return true;
}

void CMainFrame::LoggedIn(const std::string& user) {
    SetControlText("nvrloginoutbtn", LangStr(30271));
    EnableControl("nvrloginoutbtn", false);
    SetTimer(m_hWnd, TIMER_LOGIN_ENABLE, 5000, nullptr);
    if (CControlUI* c = m_PaintManager.FindControl("NVRuser")) {
        c->SetToolTip(user.c_str());
        c->SetText(user.c_str());
    }
}

void CMainFrame::InitLogin() {
    CNcDataProfile* profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
    if (profile && profile->GetAutoLogin()) return;
    RunLocalLogin(0);
}

int CMainFrame::ShowLocalLoginWnd(BYTE mode) {
    auto* login = new CLocalUserLogInOut(mode);
    if (!login->Create(m_hWnd, "LocalUserLogInOut",
                       WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0)) {
        delete login;
        return -1;
    }
    SIZE size = login->m_PaintManager.GetInitSize();
    if (size.cx > 0 && size.cy > 0) login->ResizeClient(size.cx, size.cy);
    CenterWindowOnOwner(login, this);
    // A close request that arrives while the login window waits (a stop signal, the loss of
    // the display) closes the main window, and its object with it, inside the login's loop.
    const HWND main = m_hWnd;
    const UINT result = login->ShowModal();
    delete login;
    return IsWindow(main) ? int(result) : -1;
}

void CMainFrame::RunLocalLogin(BYTE mode) {
    CNcDataProfile* profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
    if (!m_PaintManager.FindControl("nvrloginoutbtn")) return;
    SetControlText("nvrloginoutbtn", LangStr(30269));
    SetControlText("NVRuser", "");
    const HWND main = m_hWnd;
    const int result = ShowLocalLoginWnd(mode);
    if (!IsWindow(main) || result < 0) return;
    if (result != 1) {
        RequestQuit();
        return;
    }
    std::string user = profile ? profile->GetString("LoginUsers", "defuser", "") : "";
    if (user.empty()) {
        NcLogInfo("InitLogin()  not auto user is empty\n");
        return;
    }
    ApplyLocalUserLogin();
    LoggedIn(user);
}

void CMainFrame::PostLoginSteps() {
    // The loaded user's trees, panes, reconnect list and page browsing (OnLocalUserApplied).
    ApplyLoggedInUser();
    m_pAlarmSign->StartAlarmWatch();
}
