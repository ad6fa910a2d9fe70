#include "client/intelligent/intelligent_tools.h"

#include <string>
#include <vector>

#include "client/intelligent/plan/plan_trainning_wnd.h"
#include "client/monitor/tool_factory.h"
#include "client/nvrmgmt/alarm/nvr_alarm_env.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// The area plan of an NVR: its plan read and sent through the NVR's dispatcher, its camera
// list the channels the NVR's cache holds below the model's capacity.
CWindowWnd* MakePlanWnd(CMonitorWndBase* owner, const TToolTarget& target) {
    const uint8_t insId = uint8_t(target.insId);
    auto disp = [owner, insId]() -> INVRDisp* { return NvrDispatcherOf(owner, insId); };
    auto lib = NvrLibHook(owner, insId);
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
    // The window listens where the NVR's loss is told: its manager dispatcher.
    env.attach = [manager = NvrManagerHook(owner, insId)](HWND hwnd, bool on) {
        if (IManagerDisp* m = manager())
            on ? m->SetWnd(reinterpret_cast<uintptr_t>(hwnd)) : m->UnSetWnd(reinterpret_cast<uintptr_t>(hwnd));
    };
    auto* wnd = new CPlanTrainningWnd(TPlanEnv{});
    env.closed = [owner, wnd] { ForgetTool(owner, EMonitorTool::PlanWnd, wnd); };
    wnd->SetEnv(std::move(env));
    wnd->m_byInsId = insId;
    return OpenTool(wnd, owner, target, "plantraining");
}

}  // namespace

void RegisterIntelligentTools() { SetMonitorToolFactories({{EMonitorTool::PlanWnd, MakePlanWnd}}); }
