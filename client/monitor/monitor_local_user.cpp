/*
 * Switches the monitor windows over to a local user. ApplyLocalUserLogin takes the user name from
 * the profile, has the data centre load that user and then relies on ApplyLoadedLocalUser, which
 * rebuilds trees, panes and picture style through the registry before it turns to the main window
 * alone. ChangeLocalUser runs the login window first: answer 1 applies the new user and arms two
 * timers, a negative answer changes nothing, and the remaining answers close the client.
 */
#include "client/monitor/monitor_local_user.h"

#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/uikit/lang_str.h"

namespace {

std::string DefaultUser(const TMonitorConnectEnv& env) {
    CNcDataProfile* profile = env.global ? env.global->Profile() : nullptr;
    return profile ? profile->GetString("LoginUsers", "defuser", "") : std::string();
}

// The first registered window counts as the main one. The result is null without a registry or
// with an empty list, so callers test it.
CMonitorWndBase* MainWnd(const TMonitorWndRegistry* reg) {
    return reg && !reg->monitorWnds.empty() ? reg->monitorWnds.front() : nullptr;
}

}  // namespace

bool ApplyLocalUserLogin(TMonitorWndRegistry* reg, const TMonitorConnectEnv& env) {
    const std::string user = DefaultUser(env);
    if (!env.center || user.empty()) return false;
    if (!env.center->UDFuncLoadCurUserData(user.c_str())) return false;
    ApplyLoadedLocalUser(reg, env);
    return true;
}

void ApplyLoadedLocalUser(TMonitorWndRegistry* reg, const TMonitorConnectEnv& env) {
    MonitorWndsBuildDevTrees(reg);
    MonitorWndsSplitPanes(reg, 0, 0);
    MonitorWndsSetPaneLayoutStyle(reg, PANE_PICTURE_FILL);
    if (env.main) env.main->OnLocalUserApplied();
    CMonitorWndBase* main = MainWnd(reg);
    // The registry-wide steps above have run even when there is no main window to finish.
    if (!main) return;
    main->BuildGroupTree();
    if (!env.webMode) main->LoadTreeExpandStatus();
    CNcDataProfile* profile = env.global ? env.global->Profile() : nullptr;
    if (profile && profile->GetStartFullScreen()) main->ShowMulMonitorFullScr();
}

void ChangeLocalUser(TMonitorWndRegistry* reg, const TMonitorConnectEnv& env) {
    CMonitorWndBase* main = MainWnd(reg);
    const int result = env.main ? env.main->RunLocalLogin() : 0;
    if (result < 0) return;
    if (result == 1) {
        ApplyLocalUserLogin(reg, env);
        if (!main) return;
        if (CControlUI* btn = main->m_PaintManager.FindControl("nvrloginoutbtn")) {
            const char* text = LangStr(30271);
            btn->SetText(text ? text : "");
            btn->SetEnabled(false);
        }
        CNcDataProfile* profile = env.global ? env.global->Profile() : nullptr;
        const std::string user = profile ? profile->GetString("LoginUsers", "defuser", "admin") : "admin";
        if (CControlUI* label = main->m_PaintManager.FindControl("NVRuser")) {
            label->SetText(user.c_str());
            label->SetToolTip(user.c_str());
        }
        SetTimer(main->GetHWND(), TIMER_ID_LOGIN_ENABLE, 5000, nullptr);
        // The lock time is in minutes: 10 gives 10 * 60000 = 600000 ms.
        if (!env.webMode && profile && profile->GetLockScreen())
            SetTimer(main->GetHWND(), TIMER_ID_LOCK_SCREEN, UINT(profile->GetLockTime()) * 60000u, nullptr);
        return;
    }
    // No user: the client ends.
    if (!main) return;
    MonitorToolDestroy(main, EMonitorTool::DiskMgr);
    if (env.main) env.main->PrepareQuit();
    // Posted, not sent, so this function returns before the window handles its close.
    PostMessageA(main->GetHWND(), WM_CLOSE, 1, 0);
}
