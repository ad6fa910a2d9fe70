/*
 * Registers a factory for each of the two settings windows, which builds the dialog over an
 * environment bound to the target's NVR and then opens it.
 */
#include "client/settings/virtual/virtual_tools.h"

#include "client/monitor/tool_factory.h"
#include "client/settings/virtual/pip_setting.h"
#include "client/settings/virtual/virtual_channel_setting.h"
#include "client/settings/virtual/virtual_chn_env.h"

namespace {

// Each deletes itself with its native window and leaves every window's member first.
CWindowWnd* MakeVirtualChannel(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* dlg = new CVirtualChannelSetting(VirtualChnEnvOf(target.nvr, uint8_t(target.insId), CenterOf(owner)));
    // The hook is set before the window opens, because the dialog deletes itself once its native
    // window is gone.
    SetForgetHook(dlg, owner, EMonitorTool::VirtualChannel);
    return OpenTool(dlg, owner, target, "virtualChannelSetting");
}

CWindowWnd* MakePipSetting(CMonitorWndBase* owner, const TToolTarget& target) {
    // No data centre is passed, so the environment's center stays null here.
    auto* dlg = new CPIPSetting(VirtualChnEnvOf(target.nvr, uint8_t(target.insId)));
    SetForgetHook(dlg, owner, EMonitorTool::PipSetting);
    return OpenTool(dlg, owner, target, "pipsetting");
}

}  // namespace

void RegisterVirtualChannelTools() {
    SetMonitorToolFactories({
        {EMonitorTool::VirtualChannel, MakeVirtualChannel},
        {EMonitorTool::PipSetting, MakePipSetting},
    });
}
