/*
 * Supplies the factories that open an NVR's log, status, network test, shutdown and database
 * windows from a monitor window. Each one builds an environment of hooks bound to the owner and
 * the NVR's id, adds what its window needs, and passes it to OpenSystemTool, which creates the
 * window and opens it centred. The windows thus reach the NVR, the profile and the language text
 * through hooks alone. RegisterNvrSystemTools installs the whole set in one call.
 */
#include "client/nvrmgmt/system_tools.h"

#include <ctime>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/monitor/tool_factory.h"
#include "client/nvrmgmt/dbbackup/dlg_nvr_db_import_export.h"
#include "client/nvrmgmt/log/nc_log_manager.h"
#include "client/nvrmgmt/nettest/nc_sys_network_test.h"
#include "client/nvrmgmt/power/nc_sys_shutdown.h"
#include "client/nvrmgmt/status/nc_sys_status.h"
#include "client/uikit/lang_str.h"
#include "compat/win32/win32_shell.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

// The system windows reach their NVR's manager and cache, looked up at every use; each is one
// per monitor window and goes with its native window.
template <class Env>
Env NvrSystemEnv(CMonitorWndBase* owner, uint8_t insId) {
    // Env can be any environment type with manager and lib members; the caller adds the other
    // hooks to the returned value.
    Env env;
    env.manager = NvrManagerHook(owner, insId);
    env.lib = NvrLibHook(owner, insId);
    return env;
}

template <class W, class Env>
CWindowWnd* OpenSystemTool(CMonitorWndBase* owner, const TToolTarget& target, EMonitorTool kind, const char* name,
                           Env env) {
    // The environment is moved into the window, and its hooks keep the plain owner pointer, so the
    // owner must outlive the tool.
    auto* wnd = NewSelfOwnedTool<W>(owner, kind, std::move(env), uint8_t(target.insId));
    return OpenTool(wnd, owner, target, name, EToolPlace::Centred);
}

// NVR times are local times moved by the NVR's time-zone bias.
CWindowWnd* MakeLogMgr(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    // The bias is in hours and is read anew at each conversion: 8 gives 28800 s and -5 gives
    // -18000 s. Without a library it is 0, so times are then taken as plain local ones.
    auto bias = [owner, insId]() -> int64_t {
        CNCLibData* lib = NvrLibOf(owner, insId);
        return lib ? 3600LL * lib->GetTimeZoneBias() : 0;
    };
    auto env = NvrSystemEnv<TNcLogManagerEnv>(owner, insId);
    // The date comes from one value and the time of day from the other. tm_isdst is -1 so that
    // mktime itself finds whether daylight saving applies on that date; 0 would move summer times
    // by an hour where it does.
    env.nvrTime = [bias](const std::tm& day, const std::tm& tod) {
        std::tm t{};
        t.tm_year = day.tm_year, t.tm_mon = day.tm_mon, t.tm_mday = day.tm_mday;
        t.tm_hour = tod.tm_hour, t.tm_min = tod.tm_min, t.tm_sec = tod.tm_sec;
        t.tm_isdst = -1;
        return uint32_t(int64_t(std::mktime(&t)) + bias());
    };
    // This undoes nvrTime: with a bias of 8, mktime's 1000000 became 1028800, and subtracting
    // 28800 gives 1000000 back before the split. Both must use the same bias, or times shown would
    // differ from times asked for.
    env.splitNvrTime = [bias](uint32_t v) {
        const std::time_t t = std::time_t(int64_t(v) - bias());
        std::tm out{};
        localtime_r(&t, &out);
        return out;
    };
    // The bias is added here too, so the result can be compared directly with values from nvrTime.
    env.nvrNow = [bias]() { return uint32_t(int64_t(std::time(nullptr)) + bias()); };
    env.localNow = [] {
        const std::time_t t = std::time(nullptr);
        std::tm out{};
        localtime_r(&t, &out);
        return out;
    };
    return OpenSystemTool<CNcLogManager>(owner, target, EMonitorTool::LogMgr, "NVRLogManagerWnd", std::move(env));
}

CWindowWnd* MakeSysStatus(CMonitorWndBase* owner, const TToolTarget& target) {
    auto env = NvrSystemEnv<TNcSysStatusEnv>(owner, uint8_t(target.insId));
    env.modelName = [](uint32_t code) { return CNcGlobal::GetNvrModelName(int(code)); };
    env.errorText = NcCodeText;
    return OpenSystemTool<CNcSysStatus>(owner, target, EMonitorTool::SysStatus, "NVRSysStatusWnd", std::move(env));
}

CWindowWnd* MakeNetworkTest(CMonitorWndBase* owner, const TToolTarget& target) {
    auto env = NvrSystemEnv<TNcNetTestEnv>(owner, uint8_t(target.insId));
    env.errorText = NcCodeText;
    return OpenSystemTool<CNcSysNetWorkTest>(owner, target, EMonitorTool::NetworkTest, "NVRNetWorkTestWnd",
                                             std::move(env));
}

CWindowWnd* MakeSysShutdown(CMonitorWndBase* owner, const TToolTarget& target) {
    return OpenSystemTool<CNcSysShutdown>(owner, target, EMonitorTool::RebootShutdown, "NcSysShutdownWnd",
                                          NvrSystemEnv<TNcShutdownEnv>(owner, uint8_t(target.insId)));
}

// The result is empty both when the operator cancels and when the chosen item has no file system
// path.
std::string ChooseDbFolder(HWND owner, bool newStyle) {
    BROWSEINFOA bi{};
    bi.hwndOwner = owner;
    // The dialog's structure holds only a pointer to the title, so the string has to live until
    // the call returns.
    const std::string title = LangStr(10206);
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | (newStyle ? BIF_NEWDIALOGSTYLE : 0);
    LPITEMIDLIST item = SHBrowseForFolderA(&bi);
    if (!item) return "";
    char path[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListA(item, path);
    // The shell allocates the item list and the caller frees it, whether or not a path was found.
    CoTaskMemFree(item);
    return ok ? path : "";
}

// The profile is looked up at each use and may be null; reads then give an empty string and writes
// are dropped.
CNcDataProfile* Profile() { return g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr; }

TToolWindowFactory DbImportExportFactory(std::function<int(const std::string&)> languageNumber) {
    // The function is copied into the factory and again into each window's environment, because
    // the factory can be run more than once.
    return [languageNumber](CMonitorWndBase* owner, const TToolTarget& target) -> CWindowWnd* {
        const uint8_t insId = uint8_t(target.insId);
        auto env = NvrSystemEnv<TDbImportExportEnv>(owner, insId);
        env.chooseFolder = ChooseDbFolder;
        env.profileGet = [](const char* key) {
            CNcDataProfile* p = Profile();
            return p ? p->GetString("Set", key, "") : std::string();
        };
        env.profileSet = [](const char* key, const std::string& value) {
            if (CNcDataProfile* p = Profile()) p->SetString(key, "Set", value.c_str());
        };
        env.nvrName = [owner, insId]() { return NvrNameOf(owner, insId); };
        env.errorText = NcCodeText;
        env.languageNumber = [languageNumber] {
            CNcDataProfile* p = Profile();
            // An empty std::function throws when called, so it is tested first; without it or a
            // profile the language number is 0.
            return p && languageNumber ? languageNumber(p->GetLanguage()) : 0;
        };
        return OpenSystemTool<CDlgNVRDBImportExport>(owner, target, EMonitorTool::DbImportExport,
                                                     "DlgNvrDBImportExport", std::move(env));
    };
}

}  // namespace

// languageNumber is only stored here. It is first called when a database window asks for its
// language, so whatever it captures must still be valid then.
void RegisterNvrSystemTools(std::function<int(const std::string& name)> languageNumber) {
    SetMonitorToolFactories({
        {EMonitorTool::LogMgr, MakeLogMgr},
        {EMonitorTool::SysStatus, MakeSysStatus},
        {EMonitorTool::NetworkTest, MakeNetworkTest},
        {EMonitorTool::RebootShutdown, MakeSysShutdown},
        {EMonitorTool::DbImportExport, DbImportExportFactory(std::move(languageNumber))},
    });
}
