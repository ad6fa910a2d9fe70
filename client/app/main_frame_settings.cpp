// The client settings window of the main window: what its pages ask of the client.
#include <cstring>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/settings/nvr_system_setting.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/core/shared_records.h"

namespace {

constexpr BYTE kNoNvrBinding = 255;

// The call returns the length it copied. A length of 1023 fills the size passed in and may mean a
// cut path, so it yields an empty string just as a failure (0) does; the longest path returned has
// 1022 characters.
std::string ProgramPath() {
    char path[1024] = {};
    DWORD n = GetModuleFileNameA(GetOwnModuleHandle(), path, sizeof path - 1);
    return n && n < sizeof path - 1 ? std::string(path, n) : std::string();
}

}  // namespace

void CMainFrame::OpenSystemSetting() {
    TSysSettingEnv env = SystemSettingEnv();
    if (!env.profile) return;
    OpenNvrSystemSetting(m_pSystemSetting, m_hWnd, std::move(env));
}

// The callbacks run later, from the settings window, so this window and the data centre must
// outlive them. The data centre pointer is captured once here, while the registry and the global
// object are looked up again at each call.
TSysSettingEnv CMainFrame::SystemSettingEnv() {
    CNcLocalDataCenter* dc = m_pDataCenter;
    TSysSettingEnv env;
    env.profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
    // Without a profile the callbacks stay unset; OpenSystemSetting tests the profile before it
    // uses the rest.
    if (!env.profile) return env;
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
        // "/opt/nc/client" gives "/opt/nc". Without a slash the search returns npos and the whole
        // string is kept, so an empty path stays empty.
        return p.substr(0, p.find_last_of('/'));
    };
    env.restartLockTimer = [this] { m_pScreenLock->RestartLockTimer(); };
    env.killLockTimer = [this] { KillTimer(m_hWnd, TIMER_SCREEN_LOCK); };
    env.stopAllBrowse = [this] {
        if (TMonitorWndRegistry* reg = Registry()) MonitorWndsStopAllBrowse(reg);
    };
    env.applyStreamSelect = [this] {
        if (TMonitorWndRegistry* reg = Registry()) MonitorWndsApplyStreamSelect(reg);
    };
    env.applyBrowsePage = [](bool on) {
        if (g_pNcGlobal) g_pNcGlobal->ApplyBrowsePage(on);
    };
    env.alarmAudioFile = [] { return g_pNcGlobal ? g_pNcGlobal->GetAlarmAudioFile() : std::string(); };
    env.exportDeviceList = [this](const char* p) { return m_pDeviceFiles->ExportDeviceList(p); };
    env.importDeviceList = [this](const char* p) { m_pDeviceFiles->ImportDeviceList(p); };
    env.exportAssetList = [this](const char* p) { return m_pDeviceFiles->ExportAssetList(p); };
    env.userName = [dc] {
        TNcUserInfo user{};
        if (dc) dc->GetCurUserInfo(&user);
        // The record starts zeroed, so without a data centre the name is empty. The bounded length
        // keeps the read inside the field even if it has no terminator.
        return std::string(user.NcUserName, strnlen(user.NcUserName, sizeof user.NcUserName));
    };
    env.readUserData = [dc](TNcStoredUser* out) { return dc ? dc->UDFuncReadStoredUser(out) : NCDATA_NO_TABLE; };
    env.replaceUserData = [this, dc](const TNcStoredUser& in) {
        // The tool windows made for an NVR keep its object, which the replacement deletes:
        // they close first, while their NVR is still there for their last calls.
        if (TMonitorWndRegistry* reg = Registry())
            for (CMonitorWndBase* w : reg->monitorWnds) CloseNvrToolWnds(w);
        else
            CloseNvrToolWnds(this);
        int rc = dc ? dc->UDFuncReplaceStoredUser(in) : NCDATA_NO_TABLE;
        // The NVR objects are gone: so are the trees' items that showed them.
        if (rc == NCDATA_OK) {
            // Only a successful replacement empties the trees; after a failure they keep their
            // items.
            for (CMonitorListUI* tree : MonitorTrees()) tree->RemoveAll();
            if (CMonitorListUI* groups = m_pGroups ? m_pGroups->GroupTree() : nullptr) groups->RemoveAll();
        }
        return rc;
    };
    env.disconnectAllNvrs = [this, dc] {
        // The auto-connect would connect the NVRs again behind the import.
        m_pAutoConnect->StopAutoConnect();
        std::vector<uint16_t> dropped;
        CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
        int count = NC_NVR_TABLE_SIZE;
        if (dc) dc->GetAllNvrData(nvrs, &count);
        // Without a data centre the count still holds the table size, so the loop tests the
        // pointer too.
        for (int i = 0; dc && i < count; ++i) {
            CNCLibData* lib = nvrs[i] && nvrs[i]->m_byInsId != NC_INVALID_INS ? nvrs[i]->GetLibData() : nullptr;
            // An NVR that is already offline is left out of the returned list, so reconnectNvrs
            // does not bring it up.
            if (!lib || lib->GetConnState() == 0) continue;
            // The id is read before the disconnect and is what the list carries: replaceUserData
            // deletes the NVR objects, so a kept pointer would not survive it.
            uint16_t ins = nvrs[i]->m_byInsId;
            if (dc->NVRFuncDisconnectNvr(nvrs[i])) {
                OnNvrDisconnect(ins);
                dropped.push_back(ins);
            }
        }
        return dropped;
    };
    env.reconnectNvrs = [this, dc](const std::vector<uint16_t>& insIds) {
        // Each id is looked up afresh, and one that no longer has an NVR is skipped.
        for (uint16_t ins : insIds)
            if (CNcNvrData* nvr = dc ? dc->GetNvrData(ins) : nullptr) dc->NVRFuncConnectNvr(nvr, nvr->DefaultLoginMode);
        // Ends the pause that disconnectAllNvrs began, even when the list is empty.
        m_pAutoConnect->StartAutoConnect();
    };
    env.enableMainWnd = [this](bool on) { ::EnableWindow(m_hWnd, on ? TRUE : FALSE); };
    env.exitClient = [this] { RequestExit(false); };
    // This value and the e-map manager are read once, when the environment is built, unlike the
    // callbacks.
    env.keyOwner = MonitorKeyOwner();
    env.emap = m_pEMap->EMapManager();
    env.messageBox = [](HWND owner, const char* text, UINT flags) {
        return ShowNvrMessageBox(owner, kNoNvrBinding, text, LangStr(37999), flags);
    };
    // Drops the pointer to the closed window, so the next OpenSystemSetting does not pass on a
    // stale one.
    env.closed = [this] { m_pSystemSetting = nullptr; };
    return env;
}
