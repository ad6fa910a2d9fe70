// The client settings window of the main window: what its pages ask of the client.
#include <cstring>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/settings/nvr_system_setting.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"

namespace {

constexpr BYTE kNoNvrBinding = 255;

std::string ProgramPath() {
    char path[1024] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path - 1);
    return n && n < sizeof path - 1 ? std::string(path, n) : std::string();
}

}  // namespace

void CMainFrame::OpenSystemSetting() {
    CNcLocalDataCenter* dc = m_pDataCenter;
    TSysSettingEnv env;
    env.profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
    if (!env.profile) return;
    env.hosted = m_tWebTarget.bWebMode;
    env.getPicPath = [dc] {
        char path[MAX_PATH] = {};
        return dc && dc->GetPicPath(path) ? std::string(path) : std::string();
    };
    env.setPicPath = [dc](const std::string& p) { return dc && dc->SetPicPath(p.c_str()); };
    env.getRecPath = [dc] {
        char path[MAX_PATH] = {};
        return dc && dc->GetRecPath(path) ? std::string(path) : std::string();
    };
    env.setRecPath = [dc](const std::string& p) { return dc && dc->SetRecPath(p.c_str()); };
    env.getRcvPort = [dc](uint32_t* port) { return dc && dc->GetRcvPort(port); };
    env.setRcvPort = [dc](uint32_t port) { return dc && dc->SetRcvPort(port); };
    env.rcvPortInUse = [dc] { return dc ? dc->RcvPort() : uint16_t(21000); };
    env.programPath = ProgramPath;
    env.programFolder = [] {
        std::string p = ProgramPath();
        return p.substr(0, p.find_last_of('/'));
    };
    env.restartLockTimer = [this] { RestartLockTimer(); };
    env.killLockTimer = [this] { KillTimer(m_hWnd, TIMER_SCREEN_LOCK); };
    env.stopAllBrowse = [this] {
        if (TMonitorWndRegistry* reg = Registry()) MonitorWndsStopAllBrowse(reg);
    };
    env.applyBrowsePage = [](bool on) {
        if (g_pNcGlobal) g_pNcGlobal->ApplyBrowsePage(on);
    };
    env.alarmAudioFile = [] { return g_pNcGlobal ? g_pNcGlobal->GetAlarmAudioFile() : std::string(); };
    env.exportDeviceList = [this](const char* p) { return ExportDeviceList(p); };
    env.importDeviceList = [this](const char* p) { ImportDeviceList(p); };
    env.exportAssetList = [this](const char* p) { return ExportAssetList(p); };
    env.userName = [dc] {
        TNcUserInfo user{};
        if (dc) dc->GetCurUserInfo(&user);
        return std::string(user.NcUserName, strnlen(user.NcUserName, sizeof user.NcUserName));
    };
    env.keyOwner = MonitorKeyOwner();
    env.messageBox = [](HWND owner, const char* text, UINT flags) {
        return ShowNvrMessageBox(owner, kNoNvrBinding, text, LangStr(37999), flags);
    };
    env.closed = [this] { m_pSystemSetting = nullptr; };
    OpenNvrSystemSetting(m_pSystemSetting, m_hWnd, std::move(env));
}
