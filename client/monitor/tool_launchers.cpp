#include "client/monitor/tool_launchers.h"

#include <array>

#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_wnd_base.h"

namespace {

using C = EToolCheck;
using K = EMonitorTool;
using P = EToolLaunch;

constexpr int kTextTableFull = 203;
constexpr int kCaptionClient = 168;
constexpr uint8_t kStateReady = 4;

const std::vector<TToolCommand> kCommands = {
    // NVR menu entries.
    {"monitor_list_nvr_alarm_mgr", K::AlarmMgr, P::CreateOnce, {{C::RightOnCreate, 4}, {}}},
    {"monitor_list_nvr_user_mgr", K::NvrUserMgr, P::Fresh, {{C::Ready}, {}}},
    {"monitor_list_nvr_log_mgr", K::LogMgr, P::CreateOnce, {{C::RightOnCreate, 64}, {}}},
    {"monitor_list_nvr_disk_mgr", K::DiskMgr, P::CreateOnce, {{C::Right, 16}, {}}},
    {"monitor_list_nvr_import_export", K::DbImportExport, P::Recreate, {{C::Admin}, {}}},
    {"monitor_list_nvr_net_test", K::NetworkTest, P::CreateOnce, {{}, {}}},
    {"monitor_list_nvr_layout_style", K::MpuStyle, P::CreateOnce, {{C::Admin}, {}}},
    {"monitor_list_nvr_sys_upgrade", K::NvrUpgrade, P::Keep, {{C::Right, 16}, {}}},
    {"monitor_list_nvr_reboot_shutdown", K::RebootShutdown, P::CreateOnce, {{C::AdminOnCreate}, {}}},
    {"monitor_list_nvr_sys_recover", K::SysAdmin, P::CreateOnce, {{C::AdminOnCreate}, {}}},
    {"monitor_list_nvr_sys_status", K::SysStatus, P::CreateOnce, {{}, {}}},
    {"monitor_list_nvr_device_mgr", K::AddDevice, P::Fresh, {{C::Ready}, {C::Right, 2}}},
    {"monitor_list_nvr_sys_mgr", K::NvrSysMgr, P::Keep, {{C::Right, 16}, {C::Ready}}},
    {"moitor_list_nvr_plantranining", K::PlanWnd, P::Recreate, {{}, {}}},
    // Buttons of an NVR row and of an area row.
    {"nvr_item_connect_property", K::ConnectProperty, P::CreateOnce, {{}, {}}},
    {"nvr_item_add_and_del_dev", K::AddDevice, P::Fresh, {{C::Ready}, {C::Right, 2}}},
    {"nvr_item_sys_mgr", K::NvrSysMgr, P::Keep, {{C::Right, 16}, {C::Ready}}},
    {"area_add_nvr", K::AreaAddNvr, P::CreateOnce, {{C::TableFull}, {}}},
    {"area_rename", K::AreaRename, P::CreateOnce, {{}, {}}},
    // Encoder menu entries.
    {"monitor_list_enc_status", K::ChnStatus, P::CreateOnce, {{}, {}}},
    {"monitor_list_enc_record_setting", K::RecStatus, P::CreateOnce, {{C::Right, 1}, {}}},
    {"monitor_list_enc_pic_snap", K::PicSnapShot, P::CreateOnce, {{C::Right, 1}, {}}},
    {"monitor_list_enc_pic_query", K::PicSnapShotQuery, P::CreateOnce, {{C::Right, 1}, {}}},
    {"monitor_list_enc_reboot", K::DeviceReboot, P::CreateOnce, {{C::Right, 2}, {}}},
    {"monitor_list_enc_upgrade", K::DvsUpgrade, P::Keep, {{}, {}}},
    {"monitor_list_enc_param_setting", K::DvsCfg, P::Fresh, {{C::Right, 2}, {}}},
};

std::array<TToolWindowFactory, kMonitorToolCount>& Factories() {
    static std::array<TToolWindowFactory, kMonitorToolCount> factories;
    return factories;
}

// One check; false when it refuses (its text already shown).
bool Passes(CMonitorWndBase* wnd, const TToolCheck& check, const TToolTarget& target, bool open) {
    CNcLocalDataCenter* center = wnd->m_pServices ? wnd->m_pServices->center : nullptr;
    switch (check.kind) {
        case C::None: return true;
        case C::Ready: return NvrConnState(target.nvr) == kStateReady;
        case C::RightOnCreate:
            if (open) return true;
            [[fallthrough]];
        case C::Right: return center && center->CheckNvrPri(true, target.insId, check.right);
        case C::RightQuiet: return center && center->CheckNvrPri(false, target.insId, check.right);
        case C::AdminOnCreate:
            if (open) return true;
            [[fallthrough]];
        case C::Admin: return center && center->CheckNvrAdmin(target.insId, true);
        case C::TableFull:
            if (!center) return false;
            if (!center->IsNvrTableFull()) return true;
            MonitorBox(wnd->TreeEnv(), kTextTableFull, kCaptionClient, MB_OK);
            return false;
    }
    return false;
}

}  // namespace

const std::vector<TToolCommand>& ToolCommands() { return kCommands; }

const TToolCommand* FindToolCommand(const std::string& command) {
    for (const TToolCommand& c : kCommands)
        if (command == c.command) return &c;
    return nullptr;
}

void SetMonitorToolFactory(EMonitorTool kind, TToolWindowFactory factory) {
    Factories()[static_cast<size_t>(kind)] = std::move(factory);
}

bool RunToolCommand(CMonitorWndBase* wnd, const std::string& command, const TToolTarget& target) {
    const TToolCommand* row = FindToolCommand(command);
    if (!row) return false;
    const TToolWindowFactory& factory = Factories()[static_cast<size_t>(row->kind)];
    if (!factory) return true;  // a window this program does not have
    const bool open = MonitorToolSlot(wnd, row->kind) != nullptr;
    for (const TToolCheck& check : row->checks)
        if (!Passes(wnd, check, target, open)) return true;
    MonitorWndsShowTool(wnd->m_pRegistry, wnd, row->kind, row->pattern,
                        [&factory, target](CMonitorWndBase* owner) { return factory(owner, target); });
    return true;
}
