#include "client/app/tool_factories.h"

#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_cfg_dlg.h"
#include "client/devicecfg/dvs_cfg_nvr_env.h"
#include "nvrlink/core/data/nclib_data.h"

#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/tool_launchers.h"
#include "client/nvrmgmt/sysmgr/sys_mgr.h"

namespace {

// The system management dialog as a tool of a monitor window: when its native window is
// gone it leaves every window's member and deletes itself, as the other tools do.
class CDeskSysMgr : public CNcSysMgr {
public:
    CDeskSysMgr(uint8_t nvrIndex, CMonitorWndBase* owner) : CNcSysMgr(nvrIndex), m_pOwner(owner) {}
    void OnFinalMessage(HWND hWnd) override {
        CNcSysMgr::OnFinalMessage(hWnd);
        MonitorWndsClearTool(m_pOwner->m_pRegistry, EMonitorTool::NvrSysMgr, this);
        CWindowWnd*& slot = MonitorToolSlot(m_pOwner, EMonitorTool::NvrSysMgr);
        if (slot == this) slot = nullptr;
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

CWindowWnd* MakeSysMgr(CMonitorWndBase* owner, const TToolTarget& target) {
    auto* dlg = new CDeskSysMgr(uint8_t(target.insId), owner);
    if (!CreateToolWindow(dlg, owner, target, "SysMgrDialog")) {
        delete dlg;
        return nullptr;
    }
    return dlg;
}

// The device configuration dialog as a tool of a monitor window, deleted with its window.
class CDeskDvsCfg : public CDvsCfgDlg {
public:
    CDeskDvsCfg(CNcNvrData* nvr, CMonitorWndBase* owner) : CDvsCfgDlg(DvsCfgEnvOf(nvr)), m_pOwner(owner) {}
    void OnFinalMessage(HWND hWnd) override {
        CDvsCfgDlg::OnFinalMessage(hWnd);
        MonitorWndsClearTool(m_pOwner->m_pRegistry, EMonitorTool::DvsCfg, this);
        CWindowWnd*& slot = MonitorToolSlot(m_pOwner, EMonitorTool::DvsCfg);
        if (slot == this) slot = nullptr;
        delete this;
    }

private:
    CMonitorWndBase* m_pOwner;
};

CWindowWnd* MakeDvsCfg(CMonitorWndBase* owner, const TToolTarget& target) {
    CNCLibData* lib = target.nvr ? target.nvr->GetLibData() : nullptr;
    TDevInfo dev;
    if (lib && target.devId && lib->GetDvsBaseInfo(target.devId, &dev) == 1 && IsDvsCfgRefusedType(dev.achTypeName))
        return nullptr;
    auto* dlg = new CDeskDvsCfg(target.nvr, owner);
    dlg->SetTarget(uint8_t(target.insId), target.devId ? target.devId : 1);
    if (!CreateToolWindow(dlg, owner, target, "dvscfgdlg")) {
        delete dlg;
        return nullptr;
    }
    return dlg;
}

}  // namespace

// Each tool window registers its factory here with SetMonitorToolFactory (kind, factory):
// the factory creates the window's object and its native window owned by the monitor
// window and returns it. Kinds without one open nothing.
void InstallToolFactories() {
    SetMonitorToolFactory(EMonitorTool::NvrSysMgr, MakeSysMgr);
    SetMonitorToolFactory(EMonitorTool::DvsCfg, MakeDvsCfg);
}
