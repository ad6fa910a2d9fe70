#include "client/nvrmgmt/sysmgr/sysmgr_tools.h"

#include <string>

#include "client/monitor/tool_factory.h"
#include "client/nvrmgmt/sysmgr/sys_mgr.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_env.h"

namespace {

// The dialog's end comes in two steps, so it does not go the kit's one way: as its native
// window ends it leaves every window's member (a save of it may still be waiting, and the
// monitor window may go meanwhile), and once no handler of it runs it deletes itself.
class CSysMgrTool final : public CNcSysMgr {
public:
    CSysMgrTool(uint8_t nvrIndex, CMonitorWndBase* owner, TSysMgrEnv env)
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
    return OpenTool(new CSysMgrTool(uint8_t(target.insId), owner, SysMgrEnvFromIni(cfgIni)), owner, target,
                    "SysMgrDialog");
}

}  // namespace

void RegisterSysMgrTools() { SetMonitorToolFactories({{EMonitorTool::NvrSysMgr, MakeSysMgr}}); }
