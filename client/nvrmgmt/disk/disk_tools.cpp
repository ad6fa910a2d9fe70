#include "client/nvrmgmt/disk/disk_tools.h"

#include <cstdio>

#include "client/core/nc_connect_property.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/connect_property_param.h"
#include "client/monitor/dev_tree_nvr_items.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/monitor_wnds_mpu_style.h"
#include "client/monitor/nvr_connect_item.h"
#include "client/monitor/nvr_tree_items.h"
#include "client/monitor/tool_factory.h"
#include "client/nvrmgmt/disk/disk_panes.h"
#include "client/nvrmgmt/output/mpu_style_setting_wnd.h"
#include "client/nvrmgmt/connect/nvr_connect_property_wnd.h"
#include "client/nvrmgmt/power/nvr_device_reboot.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/nvrmgmt/channels/nvr_sort_enc_custom.h"
#include "client/nvrmgmt/channels/rec_status_set.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

IPUDisp* PuDispOf(CMonitorWndBase* owner, uint8_t insId) {
    IManagerDisp* manager = NvrManagerOf(owner, insId);
    return manager ? manager->GetPUDisp() : nullptr;
}

// One for the program, kept by the main monitor window, for the NVR the operator chose; the
// NVR's cache gives its disk and partition tables.
CWindowWnd* MakeDiskMgr(CMonitorWndBase* owner, const TToolTarget& target) {
    auto libOf = [owner](uint8_t insId) -> CNCLibData* { return NvrLibOf(owner, insId); };
    TNvrDiskEnv env;
    env.nvrDisp = [owner](uint8_t insId) { return NvrDispatcherOf(owner, insId); };
    env.diskTable = [libOf](uint8_t insId) {
        CNCLibData* lib = libOf(insId);
        return lib ? lib->GetDiskTable() : std::vector<uint8_t>();
    };
    env.partitionTable = [libOf](uint8_t insId) {
        CNCLibData* lib = libOf(insId);
        return lib ? lib->GetPartitionTable() : std::vector<uint8_t>();
    };
    env.largeChassis = [libOf](uint8_t insId) {
        CNCLibData* lib = libOf(insId);
        return lib && IsLargeDiskChassis(lib->GetNvrType(), lib->GetNvrVersion());
    };
    env.lib = libOf;
    env.nvrAdmin = [owner](uint8_t insId) {
        CNcLocalDataCenter* center = CenterOf(owner);
        return center && center->CheckNvrAdmin(insId, false);
    };
    env.picDisp = [owner](uint8_t insId) -> IPicDisp* {
        IManagerDisp* m = NvrManagerOf(owner, insId);
        return m ? m->GetPicDisp() : nullptr;
    };
    env.typeCode = [libOf](uint8_t insId) {
        CNCLibData* lib = libOf(insId);
        return lib ? int32_t(lib->GetNvrType()) : -1;
    };
    env.recordDisp = [owner](uint8_t insId) -> INVRRecord* {
        IManagerDisp* m = NvrManagerOf(owner, insId);
        return m ? m->GetNVRRecord() : nullptr;
    };
    env.closed = ForgetHook(owner, EMonitorTool::DiskMgr);
    auto* wnd = new CNVRDiskManagerWnd(std::move(env));
    wnd->m_byNvrInsId = uint8_t(target.insId);
    return OpenTool(wnd, owner, target, "NVRDiskManagerWnd");
}

// The output layout window of one NVR, one per monitor window; a camera dropped on it goes
// to the layout window of every monitor window.
CWindowWnd* MakeMpuStyle(CMonitorWndBase* owner, const TToolTarget& target) {
    TMpuStyleEnv env;
    env.lib = [owner](uint8_t insId) { return NvrLibOf(owner, insId); };
    env.videoDisp = [owner](uint8_t insId) -> IVideoDisp* {
        IManagerDisp* manager = NvrManagerOf(owner, insId);
        return manager ? manager->GetVideoDisp() : nullptr;
    };
    env.nvrDisp = [owner](uint8_t insId) { return NvrDispatcherOf(owner, insId); };
    env.nvrName = [owner](uint8_t insId) { return NvrNameOf(owner, insId); };
    env.dropped = [owner](uint32_t tag, int x, int y) { MonitorWndsDropOnMpuStyle(owner->m_pRegistry, tag, x, y); };
    env.closed = ForgetHook(owner, EMonitorTool::MpuStyle);
    auto* wnd = new CNVRMpuStyleSettingWnd(std::move(env));
    wnd->m_byNvrInsId = uint8_t(target.insId);
    return OpenTool(wnd, owner, target, "NVRMpuStyleSettingWnd", EToolPlace::CentredShown);
}

// The password confirmation before a front-end device reboots, one per monitor window.
CWindowWnd* MakeDeviceReboot(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TDeviceRebootEnv env;
    env.lib = NvrLibHook(owner, insId);
    env.manager = NvrManagerHook(owner, insId);
    env.pu = [owner, insId]() { return PuDispOf(owner, insId); };
    env.closed = ForgetHook(owner, EMonitorTool::DeviceReboot);
    return OpenTool(new CNvrDeviceReboot(insId, target.devId, std::move(env)), owner, target, "NVRDeviceRebootWnd",
                    EToolPlace::CentredShown);
}

// How the client reaches an NVR: the window edits its own copy of the record the row's button
// (or the connect of an NVR without its login) handed over, or a new NVR's record. OK stores
// it for that NVR and renames its rows in every tree, adds the new NVR with its rows, or
// connects the NVR with the login typed.
EMonitorTool ConnectPropertyKind(int mode) {
    switch (mode) {
        case CNvrConnectPropertyWnd::kModeAdd: return EMonitorTool::AddNvr;
        case CNvrConnectPropertyWnd::kModeAddToArea: return EMonitorTool::AreaAddNvr;
        default: return EMonitorTool::ConnectProperty;
    }
}

static_assert(CNvrConnectPropertyWnd::kAddRefused == NVR_ADD_REFUSED, "the window knows the tree's refusal");

// The default-password check step of a new NVR row: an NVR watched for its default password
// joins the main window's check, any other leaves it, as at the tree's build.
TPwdCheckHook PwdCheckStep(CMonitorWndBase* owner) {
    return [owner](CNcNvrData* nvr) {
        IMonitorMainHooks* main = MonitorWndsConnectEnv(owner).main;
        if (!main || !nvr) return;
        if (main->DefaultPwdWatchFlag(nvr) == 1)
            main->AddDefaultPwdCheck(nvr);
        else
            main->RemoveDefaultPwdCheck(nvr);
    };
}

// The added NVR shows on the main window's live page, its panes divided again.
void ShowLiveWithNewNvr(CMonitorWndBase* owner, int ins) {
    if (IMonitorMainHooks* main = MonitorWndsConnectEnv(owner).main) main->ShowLiveAndRebuildTrees({uint16_t(ins)});
}

CWindowWnd* MakeConnectProperty(const TConnectPropertyHooks& hooks, CMonitorWndBase* owner, const TToolTarget& target) {
    const bool adding =
        target.mode == CNvrConnectPropertyWnd::kModeAdd || target.mode == CNvrConnectPropertyWnd::kModeAddToArea;
    uint16_t insId = 0;
    const TNvrInfo record = adding ? CNvrConnectPropertyWnd::NewNvrRecord() : GetConnectPropertyParam(&insId);
    TConnectPropertyEnv env;
    env.apply = [owner, insId](const TNvrInfo& edited) {
        return SaveConnectPropertyNvr(owner->TreeEnv(), NvrOf(owner, uint8_t(insId)), edited, false, {});
    };
    env.rename = [owner, insId, renamed = hooks.renamed](const std::string& from, const std::string& to) {
        MonitorWndsRenameNvrItem(owner->m_pRegistry, from, to);
        if (renamed) renamed(owner, insId, from, to);
    };
    const std::string area = target.area;
    if (target.mode == CNvrConnectPropertyWnd::kModeAddToArea) {
        env.add = [owner, area](const TNvrInfo& r) { return AddNvrToAreaFromProperty(owner->TreeEnv(), r, area); };
        env.added = [owner, area](int ins) {
            MonitorWndsAddNvrItemToArea(owner->m_pRegistry, owner->TreeEnv().center, uint16_t(ins), area, false,
                                        PwdCheckStep(owner));
            ShowLiveWithNewNvr(owner, ins);
        };
    } else {
        env.add = [owner](const TNvrInfo& r) { return AddNvrFromProperty(owner->TreeEnv(), r); };
        env.added = [owner](int ins) {
            MonitorWndsAddTopNvrItem(owner->m_pRegistry, owner->TreeEnv().center, uint16_t(ins), false,
                                     PwdCheckStep(owner));
            ShowLiveWithNewNvr(owner, ins);
        };
    }
    env.login = [owner, insId](const std::string& user, const std::string& pwd) {
        CNcNvrData* nvr = NvrOf(owner, uint8_t(insId));
        if (!nvr) return;
        std::snprintf(nvr->NvrUserName, sizeof nvr->NvrUserName, "%s", user.c_str());
        std::snprintf(nvr->NvrPwd, sizeof nvr->NvrPwd, "%s", pwd.c_str());
        const TMonitorConnectEnv connect = MonitorWndsConnectEnv(owner);
        ConnectNvrFromTree(connect.center, nvr, connect.mainWnd, connect.trees);
    };
    env.resolve = [](const std::string& host) {
        uint16_t port = 0;
        return CNvrConnectProperty::ResolveDdnsUrl(host.c_str(), &port);
    };
    if (const char* service = hooks.serviceHost ? hooks.serviceHost() : nullptr) env.serviceHost = service;
    env.closed = ForgetHook(owner, ConnectPropertyKind(target.mode));
    return OpenTool(new CNvrConnectPropertyWnd(target.mode, record, std::move(env)), owner, target,
                    "NVRConnectPropertyWnd", EToolPlace::CentredShown);
}

// The record modes of an NVR's channels, one window per monitor window, opened on the
// camera the operator chose.
CWindowWnd* MakeRecStatus(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TRecStatusEnv env;
    env.lib = NvrLibHook(owner, insId);
    env.record = [owner, insId]() -> INVRRecord* {
        IManagerDisp* manager = NvrManagerOf(owner, insId);
        return manager ? manager->GetNVRRecord() : nullptr;
    };
    env.errorText = NcCodeText;
    env.closed = ForgetHook(owner, EMonitorTool::RecStatus);
    auto* wnd = new CRecStatusSet(std::move(env));
    wnd->m_byNvrInsId = insId;
    wnd->m_byDevId = target.devId;
    return OpenTool(wnd, owner, target, "NVRRecStatusWnd", EToolPlace::CentredShown);
}

// The operator's own channel order of an NVR; OK sorts every connected NVR of the trees by
// channel number.
CWindowWnd* MakeSortEncCustom(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TSortEncEnv env;
    env.lib = NvrLibHook(owner, insId);
    env.pu = [owner, insId]() { return PuDispOf(owner, insId); };
    env.sortTrees = [owner] {
        constexpr int kCustomOrder = 3;
        constexpr uint16_t kReady = 4;
        if (g_pNcGlobal) g_pNcGlobal->SetDevSortType(kCustomOrder);
        CNcLocalDataCenter* center = CenterOf(owner);
        for (uint16_t i = 1; center && i <= 128; ++i)
            if (CNCLibData* lib = NvrLibOf(owner, uint8_t(i)); lib && lib->GetConnState() == kReady)
                MonitorWndsSortEncById(owner->m_pRegistry, center, i, /*refresh=*/false);
    };
    env.closed = ForgetHook(owner, EMonitorTool::CustomSort);
    return OpenTool(new CNvrSortEncCustom(insId, std::move(env)), owner, target, "NvrSortEncCustomWnd",
                    EToolPlace::CentredShown);
}

}  // namespace

void RegisterDiskTools(TConnectPropertyHooks hooks) {
    const TToolWindowFactory connectProperty = [hooks](CMonitorWndBase* owner, const TToolTarget& target) {
        return MakeConnectProperty(hooks, owner, target);
    };
    SetMonitorToolFactories({
        {EMonitorTool::DiskMgr, MakeDiskMgr},
        {EMonitorTool::MpuStyle, MakeMpuStyle},
        {EMonitorTool::DeviceReboot, MakeDeviceReboot},
        {EMonitorTool::ConnectProperty, connectProperty},
        {EMonitorTool::AddNvr, connectProperty},
        {EMonitorTool::AreaAddNvr, connectProperty},
        {EMonitorTool::RecStatus, MakeRecStatus},
        {EMonitorTool::CustomSort, MakeSortEncCustom},
    });
}
