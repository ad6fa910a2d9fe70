#include "client/devicecfg/devicecfg_tools.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_cfg_body.h"
#include "client/devicecfg/dvs_cfg_dlg.h"
#include "client/devicecfg/dvs_cfg_nvr_env.h"
#include "client/devicecfg/dvs_modify_ip_dlg.h"
#include "client/devicecfg/dvs_upgrade_dlg.h"
#include "client/devicecfg/dvs_upgrade_nvr_env.h"
#include "client/liveview/ptz_panel.h"
#include "client/monitor/tool_factory.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/manager_disp.h"

namespace {

// The dialog's end comes in two steps: as its native window ends it leaves the monitor
// window's member (a request of its pages may still be waiting), and once no request waits
// any more it deletes itself.
class CDvsCfgTool final : public CDvsCfgDlg {
public:
    CDvsCfgTool(TDvsCfgEnv env, CMonitorWndBase* owner) : CDvsCfgDlg(std::move(env)), m_pOwner(owner) {}
    void OnWindowEnded(HWND) override {
        if (m_pOwner) ForgetTool(m_pOwner, EMonitorTool::DvsCfg, this);
        m_pOwner = nullptr;
    }
    void OnDialogGone(HWND) override { delete this; }

private:
    CMonitorWndBase* m_pOwner;
};

// Forgotten as its close starts (it may wait out of sight for the NVR to switch its upgrade
// FTP service off, and the menu then makes a new one), deleted with its window.
class CDvsUpgradeTool final : public CDvsUpgrade {
public:
    CDvsUpgradeTool(TDvsUpgradeEnv env, uint8_t insId, uint8_t preselect, CMonitorWndBase* owner)
        : CDvsUpgrade(std::move(env), insId, preselect), m_pOwner(owner) {}
    void OnClosing() override { ForgetTool(m_pOwner, EMonitorTool::DvsUpgrade, this); }
    void OnFinalMessage(HWND hWnd) override {
        CDvsUpgrade::OnFinalMessage(hWnd);
        ForgetTool(m_pOwner, EMonitorTool::DvsUpgrade, this);
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

// The focus pane's device reports, in the version text of its base settings, firmware of
// build 100811 or later (the part after the last dot); false without a focus pane or an
// answer.
bool FocusFirmwareNew(CMonitorWndBase* owner, CNcNvrData* nvr, uint16_t nvrIns) {
    constexpr unsigned long kFirstRestoringBuild = 100811;
    constexpr size_t kBaseLen = 119, kVersionAt = 46, kVersionLen = 65;
    uint16_t ins = 0;
    uint8_t dev = 0, chn = 0;
    int playing = 0;
    // The dialog's NVR is the one asked: a focus pane of another NVR counts as no answer.
    if (!owner || !owner->GetFocusPanePlayInfo(&ins, &dev, &chn, &playing) || ins != nvrIns) return false;
    IPUDisp* pu = DvsPuDispOf(nvr);
    if (!pu) return false;
    TDvsPageContext at;
    at.insId = uint8_t(ins);
    at.dvsId = dev;
    at.chnId = 0;
    uint8_t addr[kDvsChnAddrLen];
    BuildDvsChnAddr(at, DVS_CONFIG_BASE, addr);
    uint8_t base[kBaseLen] = {};
    if (pu->GetDvsConfiguration(addr, DVS_CONFIG_BASE, base, kBaseLen) != 0) return false;
    const std::string version(reinterpret_cast<const char*>(base + kVersionAt),
                              strnlen(reinterpret_cast<const char*>(base + kVersionAt), kVersionLen));
    const size_t dot = version.rfind('.');
    if (dot == std::string::npos || dot + 1 >= version.size()) return false;
    return std::strtoul(version.c_str() + dot + 1, nullptr, 10) >= kFirstRestoringBuild;
}

// Forgotten as its window ends, deleted once its requests are done.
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
    env.focusFirmwareNew = [owner, nvr = target.nvr, ins = uint16_t(target.insId)]() {
        return FocusFirmwareNew(owner, nvr, ins);
    };
    auto* dlg = new CDvsCfgTool(std::move(env), owner);
    dlg->SetTarget(uint8_t(target.insId), target.devId ? target.devId : 1);
    return OpenTool(dlg, owner, target, "dvscfgdlg");
}

// The monitor window keeps one and shows it again while it is open.
CWindowWnd* MakeDvsUpgrade(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* dlg = new CDvsUpgradeTool(DvsUpgradeEnvOf(target.nvr), uint8_t(target.insId), target.devId, owner);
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
