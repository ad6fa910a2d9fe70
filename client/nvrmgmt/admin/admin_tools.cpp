#include "client/nvrmgmt/admin/admin_tools.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/tool_factory.h"
#include "client/nvrmgmt/admin/about/nc_about_dlg.h"
#include "client/nvrmgmt/admin/devices/con_onvif_dev_info.h"
#include "client/nvrmgmt/admin/devices/dlg_chn_alias.h"
#include "client/nvrmgmt/admin/devices/nc_chn_status.h"
#include "client/nvrmgmt/admin/devices/nvr_add_area.h"
#include "client/nvrmgmt/admin/restore/nc_system_admin.h"
#include "client/nvrmgmt/admin/restore/nvr_restore_fac.h"
#include "client/nvrmgmt/admin/users/nc_local_user_mgr.h"
#include "client/nvrmgmt/name_wnds.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// The NVR's manager dispatcher as the administration dialogs reach it, looked up each time
// (the NVR object outlives its windows, its dispatchers may not).
std::function<IManagerDisp*()> ManagerOf(CNcNvrData* nvr) {
    return [nvr]() -> IManagerDisp* { return nvr ? nvr->GetManagerDisp() : nullptr; };
}

// The name a channel record holds (33 bytes from offset 26).
constexpr size_t kChnNameAt = 26, kChnNameLen = 33;

// Deleted with its window.
CWindowWnd* MakeChnRename(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* dlg = NewSelfOwnedTool<CDlgChnAlias>(owner, EMonitorTool::ChnRename, ManagerOf(target.nvr));
    CNCLibData* lib = target.nvr ? target.nvr->GetLibData() : nullptr;
    uint8_t record[NCLIB_ENCCHN_ITEM] = {};
    if (lib && lib->GetEncChnInfo(target.chn, target.devId, record) == 1) {
        const char* name = reinterpret_cast<const char*>(record + kChnNameAt);
        dlg->m_strOrgAlias.assign(name, strnlen(name, kChnNameLen - 1));
    }
    dlg->m_byChnIdx = target.chn;
    dlg->m_byDevId = target.devId;
    dlg->m_byInsId = uint8_t(target.insId);
    return OpenTool(dlg, owner, target, "");
}

// Runs modally over the monitor window; OK sends the login it took, user name then password
// in 33 bytes each, with the device's base record. Nothing is kept once it closes.
constexpr size_t kLoginField = 33;

CWindowWnd* MakeOnvifDevInfo(CMonitorWndBase* owner, const TToolTarget& target) {
    CNCLibData* lib = target.nvr ? target.nvr->GetLibData() : nullptr;
    TDevInfo dev;
    if (!lib || lib->GetDvsBaseInfo(target.devId, &dev) != 1) return nullptr;
    CConOnvifDevInfo dlg(ManagerOf(target.nvr));
    dlg.m_byInsId = uint8_t(target.insId);
    dlg.SetDevInfo(&dev);
    if (!CreateToolWindow(&dlg, owner, target, "")) return nullptr;
    if (CControlUI* same = dlg.m_PaintManager.FindControl("IDC_CHECK_SAME_PSW")) same->SetVisible(false);
    CenterWindowOnOwner(&dlg, owner->GetHWND());
    if (dlg.ShowModal() != CConOnvifDevInfo::RESULT_OK) return nullptr;
    uint8_t login[2 * kLoginField] = {};
    std::memcpy(login, dlg.m_strUser.data(), std::min(dlg.m_strUser.size(), kLoginField - 1));
    std::memcpy(login + kLoginField, dlg.m_strPwd.data(), std::min(dlg.m_strPwd.size(), kLoginField - 1));
    IManagerDisp* manager = target.nvr->GetManagerDisp();
    if (IPUDisp* pu = manager ? manager->GetPUDisp() : nullptr) pu->AddDevNoAuth(dev, login);
    return nullptr;
}

// The factory restore of one NVR: its password confirmation, kept by the monitor window that
// asked, opens the restore window, of which the main monitor window keeps the program's one.
constexpr DWORD kAdminDlgStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
constexpr DWORD kAdminDlgExStyle = 0;  // left-aligned, reading left to right

void OpenRestoreFactory(CMonitorWndBase* owner, uint8_t insId, CNcSystemAdmin* admin) {
    CMonitorWndBase* main = MainMonitorOf(owner);
    CWindowWnd*& slot = main->m_apTools[static_cast<int>(EMonitorTool::RestoreFactory)];
    if (!slot) {
        TRestoreFacEnv env;
        env.manager = NvrManagerHook(owner, insId);
        env.nvrDisp = [owner, insId] { return NvrDispatcherOf(owner, insId); };
        env.nvrType = [owner, insId] {
            CNCLibData* lib = NvrLibOf(owner, insId);
            return lib ? lib->GetNvrType() : 0;
        };
        const HWND adminWnd = admin->GetHWND();
        env.closeAdmin = [adminWnd](WPARAM result) {
            if (::IsWindow(adminWnd)) ::PostMessageA(adminWnd, WM_CLOSE, result, 0);
        };
        env.closed = ForgetHook(main, EMonitorTool::RestoreFactory);
        auto* wnd = new CNvrRestoreFac(insId, std::move(env));
        if (!wnd->Create(admin->GetHWND(), "NvrRestoreFacWnd", kAdminDlgStyle, kAdminDlgExStyle, 0, 0, 0, 0)) {
            delete wnd;
            return;
        }
        slot = wnd;
    } else if (!::IsWindow(slot->GetHWND()) || ::IsWindowVisible(slot->GetHWND())) {
        return;
    }
    if (auto* skinned = dynamic_cast<CWndBase*>(slot)) CenterWindowOnOwner(skinned, admin->GetHWND());
    ::ShowWindow(slot->GetHWND(), SW_SHOW);
}

CWindowWnd* MakeSysAdmin(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TSysAdminEnv env;
    env.manager = NvrManagerHook(owner, insId);
    env.login = [owner, insId](TSysAdminLogin* out) {
        CNCLibData* lib = NvrLibOf(owner, insId);
        return lib && SysAdminLoginOf(*lib, out);
    };
    env.openRestore = [owner, insId](CNcSystemAdmin* admin) { OpenRestoreFactory(owner, insId, admin); };
    env.closed = ForgetHook(owner, EMonitorTool::SysAdmin);
    return OpenTool(new CNcSystemAdmin(insId, std::move(env)), owner, target, "NVRSysAdminWnd");
}

// One for the program, kept by the main monitor window and owned by the monitor window that
// asked; it forgets its slot when its window goes.
CWindowWnd* MakeLocalUserMgr(CMonitorWndBase* owner, const TToolTarget& target) {
    TNcLocalUserEnv env;
    if (TMonitorConnectEnv* services = owner->m_pServices) {
        env.center = services->center;
        env.profile = services->global ? services->global->Profile() : nullptr;
    }
    auto* wnd = new CNcLocalUserMgr(env);
    SetForgetHook(wnd, owner, EMonitorTool::LocalUserMgr);
    return OpenTool(wnd, owner, target, "NVRLocalUserMgrWnd");
}

// The area add window of the monitor window that asked; the new area's node goes into every
// monitor window's device tree.
CWindowWnd* MakeAddArea(CMonitorWndBase* owner, const TToolTarget& target) {
    TNvrAddAreaEnv env;
    env.center = CenterOf(owner);
    TMonitorWndRegistry* reg = owner->m_pRegistry;
    env.addAreaNode = [reg](const std::string& area) { MonitorWndsAddAreaItem(reg, area); };
    auto* wnd = new CNvrAddArea(env);
    SetForgetHook(wnd, owner, EMonitorTool::AddArea);
    return OpenTool(wnd, owner, target, "NVRLocalUserMgrWnd");
}

// The rename of an area row of the monitor window that asked: every monitor window's tree
// takes the new name and the area's NVRs move to the area the user's record now holds (the
// window's own pass then finds none left under the old name).
CWindowWnd* MakeAreaRename(CMonitorWndBase* owner, const TToolTarget& target) {
    TNcAreaRenameEnv env;
    env.center = CenterOf(owner);
    env.profile = owner->m_pServices && owner->m_pServices->global ? owner->m_pServices->global->Profile() : nullptr;
    TMonitorWndRegistry* reg = owner->m_pRegistry;
    env.renameTreeNodes = [reg, owner](const std::string& from, const std::string& to) {
        const TDevTreeEnv treeEnv = owner->TreeEnv();
        MonitorWndsRenameAreaItem(reg, treeEnv, from, CurUserAreaRecord(treeEnv.center, to));
    };
    auto self = std::make_shared<CWindowWnd*>(nullptr);
    env.closed = [owner, self] { ForgetTool(owner, EMonitorTool::AreaRename, *self); };
    auto* wnd = new CNcAreaRename(target.area, std::move(env));
    *self = wnd;
    return OpenTool(wnd, owner, target, "NVRAreaRenameWnd", EToolPlace::CentredShown);
}

// The about box of the monitor window that asked.
CWindowWnd* MakeAbout(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* wnd = new CNcAboutDlg;
    SetForgetHook(wnd, owner, EMonitorTool::About);
    return OpenTool(wnd, owner, target, "NcAboutDlgWnd");
}

// The state of the channel of the device-tree item that asked.
CWindowWnd* MakeChnStatus(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* wnd = new CNcChnstatus(target.nvr, target.nvr ? NcGetLibData(target.insId) : nullptr);
    wnd->m_byNvrId = uint8_t(target.insId);
    wnd->m_byDevId = target.devId;
    wnd->m_byChnId = target.chn;
    SetForgetHook(wnd, owner, EMonitorTool::ChnStatus);
    return OpenTool(wnd, owner, target, "NVRChnStatusWnd");
}

}  // namespace

void RegisterAdminTools(TAdminToolHooks hooks) {
    SetMonitorToolFactories({
        // A device's and a channel's windows.
        {EMonitorTool::ChnRename, MakeChnRename},
        {EMonitorTool::OnvifDevInfo, MakeOnvifDevInfo},
        {EMonitorTool::ChnStatus, MakeChnStatus},
        {EMonitorTool::AddDevice,
         [modifyIp = hooks.modifyIp](CMonitorWndBase* owner, const TToolTarget& target) {
             return MakeAddDevice(owner, target, modifyIp);
         }},
        // An NVR's windows.
        {EMonitorTool::SysAdmin, MakeSysAdmin},
        {EMonitorTool::NvrUserMgr,
         [factoryPwd = hooks.factoryPwd](CMonitorWndBase* owner, const TToolTarget& target) {
             return MakeNvrUserMgr(owner, target, factoryPwd);
         }},
        // The client's own.
        {EMonitorTool::LocalUserMgr, MakeLocalUserMgr},
        {EMonitorTool::AddArea, MakeAddArea},
        {EMonitorTool::AreaRename, MakeAreaRename},
        {EMonitorTool::About, MakeAbout},
    });
}
