#include "client/app/tool_factories.h"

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

}  // namespace

// Each tool window registers its factory here with SetMonitorToolFactory (kind, factory):
// the factory creates the window's object and its native window owned by the monitor
// window and returns it. Kinds without one open nothing.
void InstallToolFactories() { SetMonitorToolFactory(EMonitorTool::NvrSysMgr, MakeSysMgr); }
