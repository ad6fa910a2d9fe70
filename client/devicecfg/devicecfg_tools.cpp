#include "client/devicecfg/devicecfg_tools.h"

#include <arpa/inet.h>

#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_cfg_dlg.h"
#include "client/devicecfg/dvs_cfg_nvr_env.h"
#include "client/devicecfg/dvs_modify_ip_dlg.h"
#include "client/devicecfg/dvs_upgrade_dlg.h"
#include "client/devicecfg/dvs_upgrade_nvr_env.h"
#include "client/liveview/ptz_panel.h"
#include "client/monitor/tool_factory.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

// Deleted with its window.
CWindowWnd* MakeDvsCfg(const std::function<CMonitorPtz*(CMonitorWndBase*)>& ptzOf, CMonitorWndBase* owner,
                       const TToolTarget& target) {
    CNCLibData* lib = target.nvr ? target.nvr->GetLibData() : nullptr;
    TDevInfo dev;
    if (lib && target.devId && lib->GetDvsBaseInfo(target.devId, &dev) == 1 && IsDvsCfgRefusedType(dev.achTypeName))
        return nullptr;
    TDvsCfgEnv env = DvsCfgEnvOf(target.nvr);
    // The main video page's image values reach the PTZ panel while the focus pane plays the
    // device.
    env.focusImage = [owner, ptzOf](uint8_t ins, uint8_t dev, const uint8_t* block) {
        uint16_t focusIns = 0;
        uint8_t focusDev = 0, focusChn = 0;
        int playing = 0;
        if (!owner->GetFocusPanePlayInfo(&focusIns, &focusDev, &focusChn, &playing) || !playing || focusIns != ins ||
            focusDev != dev)
            return;
        if (CMonitorPtz* ptz = ptzOf ? ptzOf(owner) : nullptr) ptz->ApplyImageParams(block);
    };
    auto* dlg = NewSelfOwnedTool<CDvsCfgDlg>(owner, EMonitorTool::DvsCfg, std::move(env));
    dlg->SetTarget(uint8_t(target.insId), target.devId ? target.devId : 1);
    return OpenTool(dlg, owner, target, "dvscfgdlg");
}

// Deleted with its window; the monitor window keeps one and shows it again while it exists.
CWindowWnd* MakeDvsUpgrade(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* dlg = NewSelfOwnedTool<CDvsUpgrade>(owner, EMonitorTool::DvsUpgrade, DvsUpgradeEnvOf(target.nvr),
                                              uint8_t(target.insId), target.devId);
    return OpenTool(dlg, owner, target, "DvsUpgrade");
}

}  // namespace

void RegisterDeviceCfgTools(std::function<CMonitorPtz*(CMonitorWndBase* owner)> ptzOf) {
    SetMonitorToolFactories({
        {EMonitorTool::DvsCfg,
         [ptzOf](CMonitorWndBase* owner, const TToolTarget& target) { return MakeDvsCfg(ptzOf, owner, target); }},
        {EMonitorTool::DvsUpgrade, MakeDvsUpgrade},
    });
}

void RunDvsModifyIp(HWND parent, CNcNvrData* nvr, uint8_t insId, uint32_t ip) {
    CDvsModifyIpDlg dlg(DvsModifyIpEnvOf(nvr));
    dlg.m_byInsId = insId;
    dlg.m_dwDvsIp = ntohl(ip);
    if (!dlg.Create(parent, "dvsmodifyipdlg", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0)) return;
    CenterWindowOnOwner(&dlg, parent);
    dlg.ShowModal();
}
