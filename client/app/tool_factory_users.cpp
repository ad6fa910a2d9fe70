// The NVR user manager as a tool of a monitor window, over the NVR's user dispatcher and
// data cache.
#include "client/app/tool_factory_add_dev.h"

#include <memory>

#include "client/core/nc_nvr_data.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/nvrmgmt/admin/dlg_user_info_mgr.h"
#include "client/app/auto_connect_settings.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

CWindowWnd* MakeNvrUserMgr(CMonitorWndBase* owner, const TToolTarget& target, std::function<void(CWindowWnd*)> forget) {
    CNcNvrData* nvr = target.nvr;
    auto manager = [nvr]() -> IManagerDisp* { return nvr ? nvr->GetManagerDisp() : nullptr; };
    TUserMgrEnv env;
    env.userDisp = [manager]() -> IUserDisp* {
        IManagerDisp* m = manager();
        return m ? m->GetUserDisp() : nullptr;
    };
    env.lib = [nvr]() -> CNCLibData* { return nvr ? nvr->GetLibData() : nullptr; };
    env.attach = [manager](HWND hwnd, bool on) {
        IManagerDisp* m = manager();
        if (!m) return;
        const auto w = reinterpret_cast<uintptr_t>(hwnd);
        for (IDispEvent* ev : {dynamic_cast<IDispEvent*>(m->GetUserDisp()), dynamic_cast<IDispEvent*>(m)})
            if (ev) on ? ev->SetWnd(w) : ev->UnSetWnd(w);
    };
    env.events = [manager]() -> IDispEvent* { return dynamic_cast<IDispEvent*>(manager()); };
    env.factoryPwd = [] { return std::string(NcFactoryDefaultPassword()); };
    auto made = std::make_shared<CWindowWnd*>(nullptr);
    env.closed = [made, forget = std::move(forget)] {
        if (forget && *made) forget(*made);
    };
    auto* wnd = new CDlgUserInfoMgr(env);
    *made = wnd;
    wnd->m_byInsId = uint8_t(target.insId);
    if (CreateToolWindow(wnd, owner, target, "DlgUserInfoMgr")) return wnd;
    delete wnd;
    return nullptr;
}
