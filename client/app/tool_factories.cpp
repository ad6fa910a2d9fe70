#include "client/app/tool_factories.h"

#include "client/app/main_frame.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/app/alarm_rec_play_hooks.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_tab.h"
#include "client/app/tool_factory_add_dev.h"
#include "client/liveview/ptz_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "client/core/nc_nvr_data.h"
#include "client/intelligent/plan/plan_trainning_wnd.h"
#include "client/nvrmgmt/alarm/nvr_alarm_env.h"
#include "client/devicecfg/dvs_cfg_dlg.h"
#include "client/devicecfg/dvs_cfg_nvr_env.h"
#include "client/devicecfg/dvs_upgrade_nvr_env.h"
#include "nvrlink/core/data/nclib_data.h"

#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/nvr_connect_item.h"
#include "client/monitor/nvr_tree_items.h"
#include "client/monitor/tool_launchers.h"
#include "client/nvrmgmt/admin/con_onvif_dev_info.h"
#include "client/nvrmgmt/admin/dlg_chn_alias.h"
#include "client/nvrmgmt/admin/nc_about_dlg.h"
#include "client/nvrmgmt/admin/nc_chn_status.h"
#include "client/nvrmgmt/admin/nc_local_user_mgr.h"
#include "client/nvrmgmt/admin/nc_system_admin.h"
#include "client/nvrmgmt/admin/nvr_restore_fac.h"
#include "client/nvrmgmt/admin/nvr_add_area.h"
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/nvrmgmt/output/mpu_style_setting_wnd.h"
#include "client/nvrmgmt/power/nvr_device_reboot.h"
#include "client/nvrmgmt/connect/nvr_connect_property_wnd.h"
#include "client/monitor/connect_property_param.h"
#include "client/core/nc_connect_property.h"
#include "client/app/http_request.h"
#include "client/nvrmgmt/channels/rec_status_set.h"
#include "client/nvrmgmt/channels/nvr_sort_enc_custom.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/nvrmgmt/picture/nvr_pic_query_wnd.h"
#include "client/nvrmgmt/picture/nvr_pic_snapshot_wnd.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/nvrmgmt/sysmgr/sys_mgr.h"
#include "client/app/desk_startup.h"
#include "client/core/nc_data_profile.h"
#include "client/uikit/lang_str.h"
#include "compat/win32/win32_shell.h"
#include "client/nvrmgmt/dbbackup/dlg_nvr_db_import_export.h"
#include "client/nvrmgmt/log/nc_log_manager.h"
#include "client/nvrmgmt/nettest/nc_sys_network_test.h"
#include "client/nvrmgmt/power/nc_sys_shutdown.h"
#include "client/nvrmgmt/status/nc_sys_status.h"
#include "client/nvrmgmt/upgrade/nvr_upgrade_env.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_env.h"
#include "client/settings/virtual/pip_setting.h"
#include "client/settings/virtual/virtual_chn_env.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// A tool window leaves the slot of its kind in every monitor window and in its owner's.
void ForgetTool(CMonitorWndBase* owner, EMonitorTool kind, CWindowWnd* wnd) {
    MonitorWndsClearTool(owner->m_pRegistry, kind, wnd);
    CWindowWnd*& slot = MonitorToolSlot(owner, kind);
    if (slot == wnd) slot = nullptr;
}

// The native window of a tool, owned by the monitor window; the object goes when the window
// cannot be made.
template <class W>
W* CreateOrDrop(W* wnd, CMonitorWndBase* owner, const TToolTarget& target, const char* name) {
    if (CreateToolWindow(wnd, owner, target, name)) return wnd;
    delete wnd;
    return nullptr;
}

// The system management dialog as a tool of a monitor window: as its native window ends it
// leaves every window's member (a save of it may still be waiting, and the monitor window
// may go meanwhile), and once no handler of it runs it deletes itself.
class CDeskSysMgr : public CNcSysMgr {
public:
    CDeskSysMgr(uint8_t nvrIndex, CMonitorWndBase* owner, TSysMgrEnv env)
        : CNcSysMgr(nvrIndex, std::move(env)), m_pOwner(owner) {}
    void OnWindowEnded(HWND) override {
        if (m_pOwner) ForgetTool(m_pOwner, EMonitorTool::NvrSysMgr, this);
        m_pOwner = nullptr;
    }
    void OnDialogGone(HWND) override { delete this; }

private:
    CMonitorWndBase* m_pOwner;
};

CWindowWnd* MakeSysMgr(CMonitorWndBase* owner, const TToolTarget& target) {
    // The standby login and the SSL mail providers are settings of the client's cfg.ini.
    const std::string cfgIni = std::string(CPaintManagerUI::GetInstancePath().GetData()) + "cfg.ini";
    auto* dlg = new CDeskSysMgr(uint8_t(target.insId), owner, SysMgrEnvFromIni(cfgIni));
    return CreateOrDrop(dlg, owner, target, "SysMgrDialog");
}

// The device configuration dialog as a tool of a monitor window: forgotten as its window
// ends, deleted once no request of its pages waits any more.
class CDeskDvsCfg : public CDvsCfgDlg {
public:
    CDeskDvsCfg(TDvsCfgEnv env, CMonitorWndBase* owner) : CDvsCfgDlg(std::move(env)), m_pOwner(owner) {}
    void OnWindowEnded(HWND) override {
        if (m_pOwner) ForgetTool(m_pOwner, EMonitorTool::DvsCfg, this);
        m_pOwner = nullptr;
    }
    void OnDialogGone(HWND) override { delete this; }

private:
    CMonitorWndBase* m_pOwner;
};

CWindowWnd* MakeDvsCfg(CMonitorWndBase* owner, const TToolTarget& target) {
    CNCLibData* lib = target.nvr ? target.nvr->GetLibData() : nullptr;
    TDevInfo dev;
    if (lib && target.devId && lib->GetDvsBaseInfo(target.devId, &dev) == 1 && IsDvsCfgRefusedType(dev.achTypeName))
        return nullptr;
    TDvsCfgEnv env = DvsCfgEnvOf(target.nvr);
    // The main video page's image values reach the PTZ panel while the focus pane plays the
    // device.
    env.focusImage = [owner](uint8_t ins, uint8_t dev, const uint8_t* block) {
        uint16_t focusIns = 0;
        uint8_t focusDev = 0, focusChn = 0;
        int playing = 0;
        if (!owner->GetFocusPanePlayInfo(&focusIns, &focusDev, &focusChn, &playing) || !playing || focusIns != ins ||
            focusDev != dev)
            return;
        auto* frame = dynamic_cast<CMainFrame*>(owner);
        if (CMonitorPtz* ptz = frame ? frame->PtzPanel() : nullptr) ptz->ApplyImageParams(block);
    };
    auto* dlg = new CDeskDvsCfg(std::move(env), owner);
    dlg->SetTarget(uint8_t(target.insId), target.devId ? target.devId : 1);
    return CreateOrDrop(dlg, owner, target, "dvscfgdlg");
}

// The front-end firmware upgrade as a tool of a monitor window, deleted with its window; the
// monitor window keeps one and shows it again while it exists.
class CDeskDvsUpgrade : public CDvsUpgrade {
public:
    CDeskDvsUpgrade(CNcNvrData* nvr, const TToolTarget& target, CMonitorWndBase* owner)
        : CDvsUpgrade(DvsUpgradeEnvOf(nvr), uint8_t(target.insId), target.devId), m_pOwner(owner) {}
    // A closed dialog that still waits for the NVR is not shown again: the menu makes a new one.
    void OnClosing() override { ForgetTool(m_pOwner, EMonitorTool::DvsUpgrade, this); }
    void OnFinalMessage(HWND hWnd) override {
        CDvsUpgrade::OnFinalMessage(hWnd);
        ForgetTool(m_pOwner, EMonitorTool::DvsUpgrade, this);
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

CWindowWnd* MakeDvsUpgrade(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* dlg = new CDeskDvsUpgrade(target.nvr, target, owner);
    return CreateOrDrop(dlg, owner, target, "DvsUpgrade");
}

// The NVR's manager dispatcher as the administration dialogs reach it, looked up each time
// (the NVR object outlives its windows, its dispatchers may not).
std::function<IManagerDisp*()> ManagerOf(CNcNvrData* nvr) {
    return [nvr]() -> IManagerDisp* { return nvr ? nvr->GetManagerDisp() : nullptr; };
}

// The channel rename as a tool of a monitor window, deleted with its window.
class CDeskChnAlias : public CDlgChnAlias {
public:
    CDeskChnAlias(CNcNvrData* nvr, CMonitorWndBase* owner) : CDlgChnAlias(ManagerOf(nvr)), m_pOwner(owner) {}
    void OnFinalMessage(HWND hWnd) override {
        CDlgChnAlias::OnFinalMessage(hWnd);
        ForgetTool(m_pOwner, EMonitorTool::ChnRename, this);
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

// The name a channel record holds (33 bytes from offset 26).
constexpr size_t kChnNameAt = 26, kChnNameLen = 33;

CWindowWnd* MakeChnRename(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* dlg = new CDeskChnAlias(target.nvr, owner);
    CNCLibData* lib = target.nvr ? target.nvr->GetLibData() : nullptr;
    uint8_t record[NCLIB_ENCCHN_ITEM] = {};
    if (lib && lib->GetEncChnInfo(target.chn, target.devId, record) == 1) {
        const char* name = reinterpret_cast<const char*>(record + kChnNameAt);
        dlg->m_strOrgAlias.assign(name, strnlen(name, kChnNameLen - 1));
    }
    dlg->m_byChnIdx = target.chn;
    dlg->m_byDevId = target.devId;
    dlg->m_byInsId = uint8_t(target.insId);
    return CreateOrDrop(dlg, owner, target, "");
}

// The ONVIF device information runs modally over the monitor window; OK sends the login it
// took, user name then password in 33 bytes each, with the device's base record. Nothing is
// kept once it closes.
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

// The virtual channel settings as a tool of a monitor window: it deletes itself with its
// native window and leaves every window's member first.
CWindowWnd* MakeVirtualChannel(CMonitorWndBase* owner, const TToolTarget& target) {
    CNcLocalDataCenter* center = owner->m_pServices ? owner->m_pServices->center : nullptr;
    auto* dlg = new CVirtualChannelSetting(VirtualChnEnvOf(target.nvr, uint8_t(target.insId), center));
    dlg->SetClosed([owner, dlg] { ForgetTool(owner, EMonitorTool::VirtualChannel, dlg); });
    return CreateOrDrop(dlg, owner, target, "virtualChannelSetting");
}

// The picture-in-picture settings, the same way.
CWindowWnd* MakePipSetting(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* dlg = new CPIPSetting(VirtualChnEnvOf(target.nvr, uint8_t(target.insId)));
    dlg->SetClosed([owner, dlg] { ForgetTool(owner, EMonitorTool::PipSetting, dlg); });
    return CreateOrDrop(dlg, owner, target, "pipsetting");
}

// The NVR of a monitor window's data centre by instance number, looked up at every use.
CNcNvrData* NvrOf(CMonitorWndBase* owner, uint8_t insId) {
    CNcLocalDataCenter* center = owner->m_pServices ? owner->m_pServices->center : nullptr;
    return center && insId >= 1 && insId <= 128 ? center->GetNvrData(insId) : nullptr;
}

// The cache, manager and request dispatcher of an NVR of the owner's data centre, null while
// it is not there.
CNCLibData* NvrLibOf(CMonitorWndBase* owner, uint8_t insId) {
    CNcNvrData* nvr = NvrOf(owner, insId);
    return nvr ? nvr->GetLibData() : nullptr;
}
IManagerDisp* NvrManagerOf(CMonitorWndBase* owner, uint8_t insId) {
    CNcNvrData* nvr = NvrOf(owner, insId);
    return nvr ? nvr->GetManagerDisp() : nullptr;
}
INVRDisp* NvrDispatcherOf(CMonitorWndBase* owner, uint8_t insId) {
    IManagerDisp* manager = NvrManagerOf(owner, insId);
    return manager ? manager->GetNVRDisp() : nullptr;
}

// The alarm window: one for the program, kept by the main monitor window; it forgets its
// slot when its window goes.
CWindowWnd* MakeAlarmMgr(CMonitorWndBase* owner, const TToolTarget& target) {
    TNvrAlarmEnv env;
    auto libOf = [owner](uint8_t insId) -> CNCLibData* { return NvrLibOf(owner, insId); };
    env.model = [libOf](uint8_t insId) { return AlarmModelOf(libOf(insId)); };
    env.channels = [libOf](uint8_t insId) { return AlarmChannelsOf(libOf(insId)); };
    env.decoders = [libOf](uint8_t insId) { return AlarmDecodersOf(libOf(insId)); };
    env.decoderChannels = [libOf](uint8_t insId) { return AlarmDecoderChannelsOf(libOf(insId)); };
    env.decoderChannelName = [libOf](uint8_t insId, uint8_t dev, uint8_t chn) {
        return AlarmDecoderChannelNameOf(libOf(insId), dev, chn);
    };
    env.timeZone = [libOf](uint8_t insId) { return AlarmTimeZoneOf(libOf(insId)); };
    env.deviceName = [libOf](uint8_t insId, uint8_t devId) { return AlarmDeviceNameOf(libOf(insId), devId); };
    env.alarmInputs = [libOf](uint8_t insId, uint8_t devId) { return AlarmInputCountOf(libOf(insId), devId); };
    env.nvrDisp = [owner](uint8_t insId) -> INVRDisp* { return NvrDispatcherOf(owner, insId); };
    env.enableMain = [owner](bool enable) { ::EnableWindow(owner->GetHWND(), enable); };
    // The record play window plays in the playback tab's alarm pane, which reports back to
    // the alarm window while it is open.
    auto* frame = dynamic_cast<CMainFrame*>(owner);
    auto tabOf = [frame]() -> CPlaybackTab* {
        return frame && frame->PlaybackPage() ? frame->PlaybackPage()->Tab() : nullptr;
    };
    if (frame) env.recPlay = [tabOf] { return AlarmRecPlayHooks(tabOf); };
    env.closed = [owner, tabOf](CNVRAlarmManagerWnd* wnd) {
        if (CPlaybackTab* tab = tabOf(); tab && tab->AlarmWnd() == wnd) tab->SetAlarmWnd(nullptr);
        ForgetTool(owner, EMonitorTool::AlarmMgr, wnd);
    };
    auto* wnd = new CNVRAlarmManagerWnd(std::move(env));
    wnd->m_byNvrInsId = uint8_t(target.insId);
    if (!CreateOrDrop(wnd, owner, target, "NVRAlarmManagerWnd")) return nullptr;
    if (CPlaybackTab* tab = tabOf()) tab->SetAlarmWnd(wnd);
    return wnd;
}

// The disk manager: one for the program, kept by the main monitor window, for the NVR the
// operator chose; the NVR's cache gives its disk and partition tables.
CWindowWnd* MakeDiskMgr(CMonitorWndBase* owner, const TToolTarget& target) {
    auto libOf = [owner](uint8_t insId) -> CNCLibData* { return NvrLibOf(owner, insId); };
    TNvrDiskEnv env;
    env.nvrDisp = [owner](uint8_t insId) -> INVRDisp* { return NvrDispatcherOf(owner, insId); };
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
        CNcLocalDataCenter* center = owner->m_pServices ? owner->m_pServices->center : nullptr;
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
    env.closed = [owner](CNVRDiskManagerWnd* wnd) { ForgetTool(owner, EMonitorTool::DiskMgr, wnd); };
    auto* wnd = new CNVRDiskManagerWnd(std::move(env));
    wnd->m_byNvrInsId = uint8_t(target.insId);
    return CreateOrDrop(wnd, owner, target, "NVRDiskManagerWnd");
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
    env.nvrDisp = [owner](uint8_t insId) -> INVRDisp* { return NvrDispatcherOf(owner, insId); };
    env.nvrName = [owner](uint8_t insId) {
        CNcNvrData* nvr = NvrOf(owner, insId);
        return nvr ? std::string(nvr->NvrName, strnlen(nvr->NvrName, sizeof nvr->NvrName)) : std::string();
    };
    env.dropped = [owner](uint32_t tag, int x, int y) { MonitorWndsDropOnMpuStyle(owner->m_pRegistry, tag, x, y); };
    env.closed = [owner](CNVRMpuStyleSettingWnd* wnd) { ForgetTool(owner, EMonitorTool::MpuStyle, wnd); };
    auto* wnd = new CNVRMpuStyleSettingWnd(std::move(env));
    wnd->m_byNvrInsId = uint8_t(target.insId);
    if (!CreateOrDrop(wnd, owner, target, "NVRMpuStyleSettingWnd")) return nullptr;
    CenterWindowOnOwner(wnd, owner->GetHWND());
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
    return wnd;
}

// The password confirmation before a front-end device reboots, one per monitor window.
CWindowWnd* MakeDeviceReboot(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TDeviceRebootEnv env;
    env.lib = [owner, insId]() { return NvrLibOf(owner, insId); };
    env.manager = [owner, insId]() { return NvrManagerOf(owner, insId); };
    env.pu = [owner, insId]() -> IPUDisp* {
        IManagerDisp* manager = NvrManagerOf(owner, insId);
        return manager ? manager->GetPUDisp() : nullptr;
    };
    env.closed = [owner](CNvrDeviceReboot* wnd) { ForgetTool(owner, EMonitorTool::DeviceReboot, wnd); };
    auto* wnd = new CNvrDeviceReboot(insId, target.devId, std::move(env));
    if (!CreateOrDrop(wnd, owner, target, "NVRDeviceRebootWnd")) return nullptr;
    CenterWindowOnOwner(wnd, owner->GetHWND());
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
    return wnd;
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

CWindowWnd* MakeConnectProperty(CMonitorWndBase* owner, const TToolTarget& target) {
    const bool adding =
        target.mode == CNvrConnectPropertyWnd::kModeAdd || target.mode == CNvrConnectPropertyWnd::kModeAddToArea;
    uint16_t insId = 0;
    const TNvrInfo record = adding ? CNvrConnectPropertyWnd::NewNvrRecord() : GetConnectPropertyParam(&insId);
    TConnectPropertyEnv env;
    env.apply = [owner, insId](const TNvrInfo& edited) {
        return SaveConnectPropertyNvr(owner->TreeEnv(), NvrOf(owner, uint8_t(insId)), edited, false, {});
    };
    env.rename = [owner, insId](const std::string& from, const std::string& to) {
        MonitorWndsRenameNvrItem(owner->m_pRegistry, from, to);
        // The TV-wall page's tree and the playback page's lists name the NVR as well.
        if (auto* frame = dynamic_cast<CMainFrame*>(owner)) {
            if (CTvWallPage* wall = frame->TvWallPage()) wall->RenameTvWallNvr(from, to);
            if (CPlaybackPage* playback = frame->PlaybackPage()) playback->RenamePlaybackNvr(insId, to);
        }
    };
    const std::string area = target.area;
    if (target.mode == CNvrConnectPropertyWnd::kModeAddToArea) {
        env.add = [owner, area](const TNvrInfo& r) { return AddNvrToAreaFromProperty(owner->TreeEnv(), r, area); };
        env.added = [owner, area](int ins) {
            MonitorWndsAddNvrItemToArea(owner->m_pRegistry, owner->TreeEnv().center, uint16_t(ins), area, false, {});
        };
    } else {
        env.add = [owner](const TNvrInfo& r) { return AddNvrFromProperty(owner->TreeEnv(), r); };
        env.added = [owner](int ins) {
            MonitorWndsAddTopNvrItem(owner->m_pRegistry, owner->TreeEnv().center, uint16_t(ins), false, {});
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
    if (const char* service = GetDynPointHost()) env.serviceHost = service;
    const EMonitorTool kind = ConnectPropertyKind(target.mode);
    env.closed = [owner, kind](CNvrConnectPropertyWnd* wnd) { ForgetTool(owner, kind, wnd); };
    auto* wnd = new CNvrConnectPropertyWnd(target.mode, record, std::move(env));
    if (!CreateOrDrop(wnd, owner, target, "NVRConnectPropertyWnd")) return nullptr;
    CenterWindowOnOwner(wnd, owner->GetHWND());
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
    return wnd;
}

// The record modes of an NVR's channels, one window per monitor window, opened on the
// camera the operator chose.
CWindowWnd* MakeRecStatus(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TRecStatusEnv env;
    env.lib = [owner, insId]() { return NvrLibOf(owner, insId); };
    env.record = [owner, insId]() -> INVRRecord* {
        IManagerDisp* manager = NvrManagerOf(owner, insId);
        return manager ? manager->GetNVRRecord() : nullptr;
    };
    env.errorText = [](uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); };
    env.closed = [owner](CRecStatusSet* wnd) { ForgetTool(owner, EMonitorTool::RecStatus, wnd); };
    auto* wnd = new CRecStatusSet(std::move(env));
    wnd->m_byNvrInsId = insId;
    wnd->m_byDevId = target.devId;
    if (!CreateOrDrop(wnd, owner, target, "NVRRecStatusWnd")) return nullptr;
    CenterWindowOnOwner(wnd, owner->GetHWND());
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
    return wnd;
}

// The operator's own channel order of an NVR; OK sorts every connected NVR of the trees by
// channel number.
CWindowWnd* MakeSortEncCustom(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TSortEncEnv env;
    env.lib = [owner, insId]() { return NvrLibOf(owner, insId); };
    env.pu = [owner, insId]() -> IPUDisp* {
        IManagerDisp* manager = NvrManagerOf(owner, insId);
        return manager ? manager->GetPUDisp() : nullptr;
    };
    env.sortTrees = [owner] {
        constexpr int kCustomOrder = 3;
        constexpr uint16_t kReady = 4;
        if (g_pNcGlobal) g_pNcGlobal->SetDevSortType(kCustomOrder);
        CNcLocalDataCenter* center = owner->m_pServices ? owner->m_pServices->center : nullptr;
        for (uint16_t i = 1; center && i <= 128; ++i)
            if (CNCLibData* lib = NvrLibOf(owner, uint8_t(i)); lib && lib->GetConnState() == kReady)
                MonitorWndsSortEncById(owner->m_pRegistry, center, i);
    };
    env.closed = [owner](CNvrSortEncCustom* wnd) { ForgetTool(owner, EMonitorTool::CustomSort, wnd); };
    auto* wnd = new CNvrSortEncCustom(insId, std::move(env));
    if (!CreateOrDrop(wnd, owner, target, "NvrSortEncCustomWnd")) return nullptr;
    CenterWindowOnOwner(wnd, owner->GetHWND());
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
    return wnd;
}

// The factory restore of one NVR: its password confirmation, kept by the monitor window that
// asked, opens the restore window, of which the main monitor window keeps the program's one.
constexpr DWORD kAdminDlgStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
constexpr DWORD kAdminDlgExStyle = 0;  // left-aligned, reading left to right

CMonitorWndBase* MainMonitorOf(CMonitorWndBase* wnd) {
    if (wnd->m_pRegistry && !wnd->m_pRegistry->monitorWnds.empty()) return wnd->m_pRegistry->monitorWnds.front();
    return wnd;
}

void OpenRestoreFactory(CMonitorWndBase* owner, uint8_t insId, CNcSystemAdmin* admin) {
    CMonitorWndBase* main = MainMonitorOf(owner);
    CWindowWnd*& slot = main->m_apTools[static_cast<int>(EMonitorTool::RestoreFactory)];
    if (!slot) {
        TRestoreFacEnv env;
        env.manager = [owner, insId] { return NvrManagerOf(owner, insId); };
        env.nvrDisp = [owner, insId] { return NvrDispatcherOf(owner, insId); };
        env.nvrType = [owner, insId] {
            CNCLibData* lib = NvrLibOf(owner, insId);
            return lib ? lib->GetNvrType() : 0;
        };
        const HWND adminWnd = admin->GetHWND();
        env.closeAdmin = [adminWnd](WPARAM result) {
            if (::IsWindow(adminWnd)) ::PostMessageA(adminWnd, WM_CLOSE, result, 0);
        };
        env.closed = [main](CNvrRestoreFac* wnd) { ForgetTool(main, EMonitorTool::RestoreFactory, wnd); };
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
    env.manager = [owner, insId] { return NvrManagerOf(owner, insId); };
    env.login = [owner, insId](TSysAdminLogin* out) {
        CNCLibData* lib = NvrLibOf(owner, insId);
        return lib && SysAdminLoginOf(*lib, out);
    };
    env.openRestore = [owner, insId](CNcSystemAdmin* admin) { OpenRestoreFactory(owner, insId, admin); };
    env.closed = [owner](CNcSystemAdmin* wnd) { ForgetTool(owner, EMonitorTool::SysAdmin, wnd); };
    return CreateOrDrop(new CNcSystemAdmin(insId, std::move(env)), owner, target, "NVRSysAdminWnd");
}

// The manual snapshot window: one for the program, kept by the main monitor window, for the
// camera of the row the operator chose; it forgets its slot when its window goes.
CWindowWnd* MakePicSnapShot(CMonitorWndBase* owner, const TToolTarget& target) {
    auto managerOf = [owner](uint8_t insId) -> IManagerDisp* { return NvrManagerOf(owner, insId); };
    TNvrPicSnapEnv env;
    env.lib = [owner](uint8_t insId) -> CNCLibData* { return NvrLibOf(owner, insId); };
    env.nvrDisp = [managerOf](uint8_t insId) -> INVRDisp* {
        IManagerDisp* m = managerOf(insId);
        return m ? m->GetNVRDisp() : nullptr;
    };
    env.picDisp = [managerOf](uint8_t insId) -> IPicDisp* {
        IManagerDisp* m = managerOf(insId);
        return m ? m->GetPicDisp() : nullptr;
    };
    env.closed = [owner](CNVRPicSnapShotWnd* wnd) { ForgetTool(owner, EMonitorTool::PicSnapShot, wnd); };
    auto* wnd = new CNVRPicSnapShotWnd(std::move(env));
    wnd->m_byNvrInsId = uint8_t(target.insId);
    wnd->m_byDevId = target.devId;
    wnd->m_byChnId = target.chn;
    if (!CreateToolWindow(wnd, owner, target, "NVRPicSnapShotWnd")) {
        delete wnd;
        return nullptr;
    }
    CenterWindowOnOwner(wnd, owner->GetHWND());
    return wnd;
}

// The local user manager: one for the program, kept by the main monitor window and owned by
// the monitor window that asked; it forgets its slot when its window goes.
CWindowWnd* MakeLocalUserMgr(CMonitorWndBase* owner, const TToolTarget& target) {
    TNcLocalUserEnv env;
    if (TMonitorConnectEnv* services = owner->m_pServices) {
        env.center = services->center;
        env.profile = services->global ? services->global->Profile() : nullptr;
    }
    auto* wnd = new CNcLocalUserMgr(env);
    wnd->SetClosed([owner, wnd] { ForgetTool(owner, EMonitorTool::LocalUserMgr, wnd); });
    return CreateOrDrop(wnd, owner, target, "NVRLocalUserMgrWnd");
}

// The area-plan window of an NVR: its plan read and sent through the NVR's dispatcher, its
// camera list the channels the NVR's cache holds below the model's capacity.
CWindowWnd* MakePlanWnd(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    auto disp = [owner, insId]() -> INVRDisp* { return NvrDispatcherOf(owner, insId); };
    auto lib = [owner, insId]() -> CNCLibData* { return NvrLibOf(owner, insId); };
    TPlanEnv env;
    env.read = [disp](uint8_t* block, size_t size) {
        INVRDisp* d = disp();
        if (!d || size < kPlanBlockSize) return 0;
        return d->GetCustomCycCfg(block) == 0 ? int(kPlanBlockSize) : 0;
    };
    env.save = [disp](const uint8_t* block, size_t size) {
        INVRDisp* d = disp();
        return d && size == kPlanBlockSize ? d->SetCustomCycCfg(block) : -1;
    };
    env.deviceName = [lib](uint8_t device) { return AlarmDeviceNameOf(lib(), device); };
    env.channels = [lib] {
        std::vector<TPlanEnv::TChannel> rows;
        CNCLibData* l = lib();
        for (const TAlarmChannel& c : AlarmChannelsOf(l)) {
            std::string name = AlarmDeviceNameOf(l, c.byDevId);
            rows.push_back({c.byDevId, name.empty() ? c.name : name});
        }
        return rows;
    };
    env.attach = [disp](HWND hwnd, bool on) {
        if (INVRDisp* d = disp())
            on ? d->SetWnd(reinterpret_cast<uintptr_t>(hwnd)) : d->UnSetWnd(reinterpret_cast<uintptr_t>(hwnd));
    };
    auto* wnd = new CPlanTrainningWnd(TPlanEnv{});
    env.closed = [owner, wnd] { ForgetTool(owner, EMonitorTool::PlanWnd, wnd); };
    wnd->SetEnv(std::move(env));
    wnd->m_byInsId = insId;
    return CreateOrDrop(wnd, owner, target, "plantraining");
}

// The area add window of the monitor window that asked; the new area's node goes into every
// monitor window's device tree.
CWindowWnd* MakeAddArea(CMonitorWndBase* owner, const TToolTarget& target) {
    TNvrAddAreaEnv env;
    env.center = owner->m_pServices ? owner->m_pServices->center : nullptr;
    TMonitorWndRegistry* reg = owner->m_pRegistry;
    env.addAreaNode = [reg](const std::string& area) { MonitorWndsAddAreaItem(reg, area); };
    auto* wnd = new CNvrAddArea(env);
    wnd->SetClosed([owner, wnd] { ForgetTool(owner, EMonitorTool::AddArea, wnd); });
    return CreateOrDrop(wnd, owner, target, "NVRLocalUserMgrWnd");
}

// The about box of the monitor window that asked.
CWindowWnd* MakeAbout(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* wnd = new CNcAboutDlg;
    wnd->SetClosed([owner, wnd] { ForgetTool(owner, EMonitorTool::About, wnd); });
    return CreateOrDrop(wnd, owner, target, "NcAboutDlgWnd");
}

// The state of the channel of the device-tree item that asked.
CWindowWnd* MakeChnStatus(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* wnd = new CNcChnstatus(target.nvr, target.nvr ? NcGetLibData(target.insId) : nullptr);
    wnd->m_byNvrId = uint8_t(target.insId);
    wnd->m_byDevId = target.devId;
    wnd->m_byChnId = target.chn;
    wnd->SetClosed([owner, wnd] { ForgetTool(owner, EMonitorTool::ChnStatus, wnd); });
    return CreateOrDrop(wnd, owner, target, "NVRChnStatusWnd");
}

// The picture query window: one for the program, kept by the main monitor window, for the
// NVR the operator chose; the picture folder is the client's, read at every download.
CWindowWnd* MakePicQuery(CMonitorWndBase* owner, const TToolTarget& target) {
    auto managerOf = [owner](uint8_t insId) -> IManagerDisp* { return NvrManagerOf(owner, insId); };
    auto libOf = [owner](uint8_t insId) -> CNCLibData* { return NvrLibOf(owner, insId); };
    TNvrPicQueryEnv env;
    env.lib = libOf;
    env.nvrDisp = [managerOf](uint8_t insId) -> INVRDisp* {
        IManagerDisp* m = managerOf(insId);
        return m ? m->GetNVRDisp() : nullptr;
    };
    env.picDisp = [managerOf](uint8_t insId) -> IPicDisp* {
        IManagerDisp* m = managerOf(insId);
        return m ? m->GetPicDisp() : nullptr;
    };
    env.timeZone = [libOf](uint8_t insId) { return AlarmTimeZoneOf(libOf(insId)); };
    env.picPath = [owner]() -> std::string {
        CNcLocalDataCenter* center = owner->m_pServices ? owner->m_pServices->center : nullptr;
        if (!center) return {};
        std::string path(center->m_szPicPath, strnlen(center->m_szPicPath, sizeof center->m_szPicPath));
        if (!path.empty() && path.back() != '/') path += '/';
        return path;
    };
    // Reached by its remote address through a SOCKS5 proxy: downloads warn that they may be slow.
    env.throughProxy = [owner](uint8_t insId) {
        constexpr uint8_t kLoginRemote = 1;
        const CNcNvrData* nvr = NvrOf(owner, insId);
        return nvr && nvr->DefaultLoginMode == kLoginRemote && nvr->IsUseSocks5 != 0;
    };
    env.closed = [owner](CNVRPicSnapShotQueryWnd* wnd) { ForgetTool(owner, EMonitorTool::PicSnapShotQuery, wnd); };
    auto* wnd = new CNVRPicSnapShotQueryWnd(std::move(env));
    wnd->m_byNvrInsId = uint8_t(target.insId);
    if (!CreateToolWindow(wnd, owner, target, "NVRPicSnapShotQueryWnd")) {
        delete wnd;
        return nullptr;
    }
    CenterWindowOnOwner(wnd, owner->GetHWND());
    return wnd;
}

// The NVR firmware upgrade: one per monitor window, made again once its window is gone. The
// opener disables the main window; the upgrade window enables it again when it closes, and
// disconnects the NVR once the NVR accepted the package.
class CDeskNvrUpgrade : public CNcNvrUpgrade {
public:
    CDeskNvrUpgrade(TNvrUpgradeEnv env, uint8_t insId, CMonitorWndBase* owner)
        : CNcNvrUpgrade(std::move(env), insId), m_pOwner(owner) {}
    void OnFinalMessage(HWND hWnd) override {
        CNcNvrUpgrade::OnFinalMessage(hWnd);
        ForgetTool(m_pOwner, EMonitorTool::NvrUpgrade, this);
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

CWindowWnd* MakeNvrUpgrade(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TNvrUpgradeEnv env = NvrUpgradeEnvOf(target.nvr);
    CMonitorWndBase* main = owner->m_pRegistry && !owner->m_pRegistry->monitorWnds.empty()
                                ? owner->m_pRegistry->monitorWnds.front()
                                : owner;
    env.enableMain = [main](bool enable) { ::EnableWindow(main->GetHWND(), enable); };
    env.disconnect = [owner, insId] {
        CNcLocalDataCenter* center = owner->m_pServices ? owner->m_pServices->center : nullptr;
        if (CNcNvrData* nvr = NvrOf(owner, insId)) center->NVRFuncDisconnectNvr(nvr);
    };
    auto* wnd = new CDeskNvrUpgrade(std::move(env), insId, owner);
    if (!CreateToolWindow(wnd, owner, target, "NcNvrUpgrade")) {
        delete wnd;
        return nullptr;
    }
    CenterWindowOnOwner(wnd, owner->GetHWND());
    return wnd;
}

// The NVR's operation log: one per monitor window, deleted with its window. NVR times are
// local times moved by the NVR's time-zone bias.
class CDeskLogManager : public CNcLogManager {
public:
    CDeskLogManager(TNcLogManagerEnv env, uint8_t insId, CMonitorWndBase* owner)
        : CNcLogManager(std::move(env), insId), m_pOwner(owner) {}
    void OnFinalMessage(HWND hWnd) override {
        CNcLogManager::OnFinalMessage(hWnd);
        ForgetTool(m_pOwner, EMonitorTool::LogMgr, this);
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

CWindowWnd* MakeLogMgr(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    auto bias = [owner, insId]() -> int64_t {
        CNCLibData* lib = NvrLibOf(owner, insId);
        return lib ? 3600LL * lib->GetTimeZoneBias() : 0;
    };
    TNcLogManagerEnv env;
    env.manager = [owner, insId]() { return NvrManagerOf(owner, insId); };
    env.lib = [owner, insId]() { return NvrLibOf(owner, insId); };
    env.nvrTime = [bias](const std::tm& day, const std::tm& tod) {
        std::tm t{};
        t.tm_year = day.tm_year, t.tm_mon = day.tm_mon, t.tm_mday = day.tm_mday;
        t.tm_hour = tod.tm_hour, t.tm_min = tod.tm_min, t.tm_sec = tod.tm_sec;
        t.tm_isdst = -1;
        return uint32_t(int64_t(std::mktime(&t)) + bias());
    };
    env.splitNvrTime = [bias](uint32_t v) {
        const std::time_t t = std::time_t(int64_t(v) - bias());
        std::tm out{};
        localtime_r(&t, &out);
        return out;
    };
    env.nvrNow = [bias]() { return uint32_t(int64_t(std::time(nullptr)) + bias()); };
    env.localNow = [] {
        const std::time_t t = std::time(nullptr);
        std::tm out{};
        localtime_r(&t, &out);
        return out;
    };
    auto* wnd = new CDeskLogManager(std::move(env), insId, owner);
    if (!CreateToolWindow(wnd, owner, target, "NVRLogManagerWnd")) {
        delete wnd;
        return nullptr;
    }
    CenterWindowOnOwner(wnd, owner->GetHWND());
    return wnd;
}

// The NVR's status window: one per monitor window, deleted with its window.
class CDeskSysStatus : public CNcSysStatus {
public:
    CDeskSysStatus(TNcSysStatusEnv env, uint8_t insId, CMonitorWndBase* owner)
        : CNcSysStatus(std::move(env), insId), m_pOwner(owner) {}
    void OnFinalMessage(HWND hWnd) override {
        CNcSysStatus::OnFinalMessage(hWnd);
        ForgetTool(m_pOwner, EMonitorTool::SysStatus, this);
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

CWindowWnd* MakeSysStatus(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TNcSysStatusEnv env;
    env.manager = [owner, insId]() { return NvrManagerOf(owner, insId); };
    env.lib = [owner, insId]() { return NvrLibOf(owner, insId); };
    env.modelName = [](uint32_t code) { return CNcGlobal::GetNvrModelName(int(code)); };
    env.errorText = [](uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); };
    auto* wnd = new CDeskSysStatus(std::move(env), insId, owner);
    if (!CreateToolWindow(wnd, owner, target, "NVRSysStatusWnd")) {
        delete wnd;
        return nullptr;
    }
    CenterWindowOnOwner(wnd, owner->GetHWND());
    return wnd;
}

// The NVR's network test: one per monitor window, deleted with its window.
class CDeskNetworkTest : public CNcSysNetWorkTest {
public:
    CDeskNetworkTest(TNcNetTestEnv env, uint8_t insId, CMonitorWndBase* owner)
        : CNcSysNetWorkTest(std::move(env), insId), m_pOwner(owner) {}
    void OnFinalMessage(HWND hWnd) override {
        CNcSysNetWorkTest::OnFinalMessage(hWnd);
        ForgetTool(m_pOwner, EMonitorTool::NetworkTest, this);
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

CWindowWnd* MakeNetworkTest(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TNcNetTestEnv env;
    env.manager = [owner, insId]() { return NvrManagerOf(owner, insId); };
    env.lib = [owner, insId]() { return NvrLibOf(owner, insId); };
    env.errorText = [](uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); };
    auto* wnd = new CDeskNetworkTest(std::move(env), insId, owner);
    if (!CreateToolWindow(wnd, owner, target, "NVRNetWorkTestWnd")) {
        delete wnd;
        return nullptr;
    }
    CenterWindowOnOwner(wnd, owner->GetHWND());
    return wnd;
}

// Shutting the NVR down or restarting it: one per monitor window, deleted with its window.
class CDeskSysShutdown : public CNcSysShutdown {
public:
    CDeskSysShutdown(TNcShutdownEnv env, uint8_t insId, CMonitorWndBase* owner)
        : CNcSysShutdown(std::move(env), insId), m_pOwner(owner) {}
    void OnFinalMessage(HWND hWnd) override {
        CNcSysShutdown::OnFinalMessage(hWnd);
        ForgetTool(m_pOwner, EMonitorTool::RebootShutdown, this);
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

CWindowWnd* MakeSysShutdown(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TNcShutdownEnv env;
    env.manager = [owner, insId]() { return NvrManagerOf(owner, insId); };
    env.lib = [owner, insId]() { return NvrLibOf(owner, insId); };
    auto* wnd = new CDeskSysShutdown(std::move(env), insId, owner);
    if (!CreateToolWindow(wnd, owner, target, "NcSysShutdownWnd")) {
        delete wnd;
        return nullptr;
    }
    CenterWindowOnOwner(wnd, owner->GetHWND());
    return wnd;
}

// The NVR's database backup and restore: one per monitor window, deleted with its window.
class CDeskDbImportExport : public CDlgNVRDBImportExport {
public:
    CDeskDbImportExport(TDbImportExportEnv env, uint8_t insId, CMonitorWndBase* owner)
        : CDlgNVRDBImportExport(std::move(env), insId), m_pOwner(owner) {}
    void OnFinalMessage(HWND hWnd) override {
        CDlgNVRDBImportExport::OnFinalMessage(hWnd);
        ForgetTool(m_pOwner, EMonitorTool::DbImportExport, this);
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

std::string ChooseDbFolder(HWND owner, bool newStyle) {
    BROWSEINFOA bi{};
    bi.hwndOwner = owner;
    const std::string title = LangStr(10206);
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | (newStyle ? BIF_NEWDIALOGSTYLE : 0);
    LPITEMIDLIST item = SHBrowseForFolderA(&bi);
    if (!item) return "";
    char path[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListA(item, path);
    CoTaskMemFree(item);
    return ok ? path : "";
}

CWindowWnd* MakeDbImportExport(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TDbImportExportEnv env;
    env.manager = [owner, insId]() { return NvrManagerOf(owner, insId); };
    env.lib = [owner, insId]() { return NvrLibOf(owner, insId); };
    env.chooseFolder = ChooseDbFolder;
    env.profileGet = [](const char* key) {
        CNcDataProfile* p = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
        return p ? p->GetString("Set", key, "") : std::string();
    };
    env.profileSet = [](const char* key, const std::string& value) {
        if (CNcDataProfile* p = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr) p->SetString(key, "Set", value.c_str());
    };
    env.nvrName = [owner, insId]() {
        CNcNvrData* nvr = NvrOf(owner, insId);
        return nvr ? std::string(nvr->NvrName, strnlen(nvr->NvrName, sizeof nvr->NvrName)) : std::string();
    };
    env.errorText = [](uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); };
    env.languageNumber = [] {
        CNcDataProfile* p = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
        return p ? LanguageNumberOfName(p->GetLanguage()) : 0;
    };
    auto* wnd = new CDeskDbImportExport(std::move(env), insId, owner);
    if (!CreateToolWindow(wnd, owner, target, "DlgNvrDBImportExport")) {
        delete wnd;
        return nullptr;
    }
    CenterWindowOnOwner(wnd, owner->GetHWND());
    return wnd;
}

}  // namespace

// Each tool window registers its factory here with SetMonitorToolFactory (kind, factory):
// the factory creates the window's object and its native window owned by the monitor
// window and returns it. Kinds without one open nothing.
void InstallToolFactories() {
    SetMonitorToolFactory(EMonitorTool::NvrSysMgr, MakeSysMgr);
    SetMonitorToolFactory(EMonitorTool::DvsCfg, MakeDvsCfg);
    SetMonitorToolFactory(EMonitorTool::DvsUpgrade, MakeDvsUpgrade);
    SetMonitorToolFactory(EMonitorTool::ChnRename, MakeChnRename);
    SetMonitorToolFactory(EMonitorTool::OnvifDevInfo, MakeOnvifDevInfo);
    SetMonitorToolFactory(EMonitorTool::VirtualChannel, MakeVirtualChannel);
    SetMonitorToolFactory(EMonitorTool::AlarmMgr, MakeAlarmMgr);
    SetMonitorToolFactory(EMonitorTool::DiskMgr, MakeDiskMgr);
    SetMonitorToolFactory(EMonitorTool::MpuStyle, MakeMpuStyle);
    SetMonitorToolFactory(EMonitorTool::DeviceReboot, MakeDeviceReboot);
    SetMonitorToolFactory(EMonitorTool::ConnectProperty, MakeConnectProperty);
    SetMonitorToolFactory(EMonitorTool::AddNvr, MakeConnectProperty);
    SetMonitorToolFactory(EMonitorTool::AreaAddNvr, MakeConnectProperty);
    SetMonitorToolFactory(EMonitorTool::RecStatus, MakeRecStatus);
    SetMonitorToolFactory(EMonitorTool::CustomSort, MakeSortEncCustom);
    SetMonitorToolFactory(EMonitorTool::SysAdmin, MakeSysAdmin);
    SetMonitorToolFactory(EMonitorTool::PipSetting, MakePipSetting);
    SetMonitorToolFactory(EMonitorTool::PicSnapShot, MakePicSnapShot);
    SetMonitorToolFactory(EMonitorTool::LocalUserMgr, MakeLocalUserMgr);
    SetMonitorToolFactory(EMonitorTool::AddArea, MakeAddArea);
    SetMonitorToolFactory(EMonitorTool::About, MakeAbout);
    SetMonitorToolFactory(EMonitorTool::ChnStatus, MakeChnStatus);
    SetMonitorToolFactory(EMonitorTool::PicSnapShotQuery, MakePicQuery);
    SetMonitorToolFactory(EMonitorTool::PlanWnd, MakePlanWnd);
    SetMonitorToolFactory(EMonitorTool::NvrUpgrade, MakeNvrUpgrade);
    SetMonitorToolFactory(EMonitorTool::LogMgr, MakeLogMgr);
    SetMonitorToolFactory(EMonitorTool::SysStatus, MakeSysStatus);
    SetMonitorToolFactory(EMonitorTool::NetworkTest, MakeNetworkTest);
    SetMonitorToolFactory(EMonitorTool::RebootShutdown, MakeSysShutdown);
    SetMonitorToolFactory(EMonitorTool::DbImportExport, MakeDbImportExport);
    SetMonitorToolFactory(EMonitorTool::AddDevice, [](CMonitorWndBase* owner, const TToolTarget& target) {
        return MakeAddDevice(owner, target,
                             [owner](CWindowWnd* wnd) { ForgetTool(owner, EMonitorTool::AddDevice, wnd); });
    });
    SetMonitorToolFactory(EMonitorTool::NvrUserMgr, [](CMonitorWndBase* owner, const TToolTarget& target) {
        return MakeNvrUserMgr(owner, target,
                              [owner](CWindowWnd* wnd) { ForgetTool(owner, EMonitorTool::NvrUserMgr, wnd); });
    });
}
