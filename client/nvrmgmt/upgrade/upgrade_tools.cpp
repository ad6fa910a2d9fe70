#include "client/nvrmgmt/upgrade/upgrade_tools.h"

#include "client/core/nc_local_data_center.h"
#include "client/monitor/tool_factory.h"
#include "client/nvrmgmt/upgrade/nc_nvr_upgrade.h"
#include "client/nvrmgmt/upgrade/nvr_upgrade_env.h"

namespace {

// One per monitor window, made again once its window is gone. The opener disables the main
// window; the upgrade window enables it again when it closes, and disconnects the NVR once
// the NVR accepted the package.
CWindowWnd* MakeNvrUpgrade(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    TNvrUpgradeEnv env = NvrUpgradeEnvOf(target.nvr);
    CMonitorWndBase* main = MainMonitorOf(owner);
    env.enableMain = [main](bool enable) { ::EnableWindow(main->GetHWND(), enable); };
    env.disconnect = [owner, insId] {
        if (CNcNvrData* nvr = NvrOf(owner, insId)) CenterOf(owner)->NVRFuncDisconnectNvr(nvr);
    };
    auto* wnd = NewSelfOwnedTool<CNcNvrUpgrade>(owner, EMonitorTool::NvrUpgrade, std::move(env), insId);
    return OpenTool(wnd, owner, target, "NcNvrUpgrade", EToolPlace::Centred);
}

}  // namespace

void RegisterNvrUpgradeTools() { SetMonitorToolFactories({{EMonitorTool::NvrUpgrade, MakeNvrUpgrade}}); }
