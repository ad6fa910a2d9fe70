#include "client/monitor/nvr_item_cmds.h"

#include <cstdio>
#include <cstring>

#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/nvr_broadcast.h"
#include "compat/camplugin/camplugin.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/data/nclib_data_if.h"

namespace {

TDevTreeEnv BoxEnv(const TMonitorConnectEnv& env) {
    TDevTreeEnv b;
    b.center = env.center;
    b.global = env.global;
    b.owner = env.mainWnd;
    b.box = env.box;
    return b;
}

// Data the camera plug-in sends to a camera; this client's plug-in library has none to send.
int IpcProxyDataCallback(const char*, int, uint32_t, uint32_t) { return 0; }

}  // namespace

bool DeleteNvr(TMonitorWndRegistry* reg, const TMonitorConnectEnv& env, CNcNvrData* nvr) {
    if (!nvr || !env.center) return false;
    // The main window's connection property window may show this NVR.
    if (reg && !reg->monitorWnds.empty()) MonitorToolDestroy(reg->monitorWnds.front(), EMonitorTool::ConnectProperty);
    const TDevTreeEnv box = BoxEnv(env);
    if (MonitorBox(box, TextNo(38243), TextNo(37999), MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) != IDYES) return false;
    const std::string name = std::string(nvr->NvrName, strnlen(nvr->NvrName, 249));
    if (NvrConnState(nvr) != 0) {
        MonitorBox(box, TextNo(38241), TextNo(37999), MB_OK | MB_TASKMODAL);
        return false;
    }
    if (env.main && env.main->DefaultPwdWatchFlag(nvr) == 1) env.main->RemoveDefaultPwdCheck(nvr);
    if (!env.center->NVRFuncRemoveNvr(nvr->m_byInsId, true)) {
        MonitorBox(box, TextNo(38242), TextNo(37999), MB_OK | MB_TASKMODAL);
        return false;
    }
    if (reg && !reg->monitorWnds.empty())
        MonitorWndsRemoveNvrItem(reg, name);
    else
        for (CMonitorListUI* tree : env.trees) RemoveNvrItemByName(tree, name);
    return true;
}

void StartNvrBroadcast(const TMonitorConnectEnv& env, CNcNvrData* nvr, void* owner, const TBroadcastQueue& waiting,
                       const TBroadcastDefer& defer) {
    if (!nvr || (waiting && waiting())) return;
    if (nvr->m_byCallState == 1) {
        if (MonitorBox(BoxEnv(env), TextNo(319), TextNo(168), MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) != IDYES)
            return;
        nvr->StopPaneCall();
        if (defer) defer(nvr);
        return;
    }
    if (nvr->m_byCallState == 0) StartBroadcastReq(env, nvr->m_byInsId, owner);
}

int StartIpcProxy(const TDevTreeEnv& env, uint16_t insId, uint8_t devId) {
    if (!env.center || insId < 1 || insId > 128 || !env.center->GetNvrData(insId)) return CAMPLUGIN_NO_PLUGIN;
    if (!env.center->CheckNvrPri(true, insId, 2)) return CAMPLUGIN_NO_PLUGIN;
    INCLibData* cache = NcGetLibData(insId);
    TDevFullInfo dev{};
    if (!cache || cache->GetDvsInfo(devId, &dev) != 1 || !dev.bOnline) return CAMPLUGIN_NO_PLUGIN;
    TCamPluginParam param{};
    std::snprintf(param.insText, sizeof param.insText, "%d", int(insId));
    param.devId = devId;
    param.callbackHandle = CamPluginSetDataCallback(IpcProxyDataCallback);
    QueryCamPluginInfo(&param);
    const int rc = StartIpcCtrl(param.insText, devId, 5);
    // The plug-in library shows its own control; when none knows the camera, the log says so.
    if (rc != CAMPLUGIN_OK)
        NcLogError("StartIpcProxy: no camera plug-in for device %d of NVR %d (%d)\n", int(devId), int(insId), rc);
    return rc;
}
