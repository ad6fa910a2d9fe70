#include "client/monitor/nvr_connect_item.h"

#include <cstring>

#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/monitor/nvr_tree_items.h"
#include "client/uikit/wait_windows.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/debug/nclib_log.h"

TMonitorConnectEnv MonitorWndsConnectEnv(CMonitorWndBase* wnd) {
    TMonitorConnectEnv env;
    if (!wnd) return env;
    if (wnd->m_pServices) env = *wnd->m_pServices;
    // The setting as it stands now.
    if (env.global) env.ddnsDomain = env.global->GetDdnsDomain();
    env.trees.clear();
    if (wnd->m_pRegistry && !wnd->m_pRegistry->monitorWnds.empty()) {
        for (CMonitorWndBase* w : wnd->m_pRegistry->monitorWnds)
            if (CMonitorListUI* tree = w->GetDevTree()) env.trees.push_back(tree);
    } else if (CMonitorListUI* tree = wnd->GetDevTree()) {
        env.trees.push_back(tree);
    }
    return env;
}

void ConnectOrDisconnectNvr(CMonitorWndBase* wnd, const TNotifyUI& msg) {
    CMonitorListUI* tree = wnd ? wnd->GetDevTree() : nullptr;
    CControlUI* sender = msg.pSender;
    CControlUI* row = sender && sender->GetParent() ? sender->GetParent()->GetParent() : nullptr;
    if (!tree || !row || tree->GetItemIndex(row) < 0) return;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    if (!node || node->type != DEVTREE_NODE_NVR || !node->key) return;
    auto* nvr = reinterpret_cast<CNcNvrData*>(node->key);
    const TMonitorConnectEnv env = MonitorWndsConnectEnv(wnd);
    const bool ddns = !env.ddnsDomain.empty() && std::strstr(nvr->NvrAddrRemote, env.ddnsDomain.c_str()) != nullptr;
    if ((env.webMode || ddns) && NvrConnState(nvr) == 0) {
        // Give the name service a moment; the window stays disabled until the connect starts.
        EnableWindow(wnd->GetHWND(), FALSE);
        SetTimer(wnd->GetHWND(), TIMER_ID_CONNECT_DELAY_BASE + nvr->m_byInsId, CONNECT_DELAY_MS, ConnectDelayTimerProc);
        if (env.showWait)
            env.showWait();
        else
            ShowWaitInfo();
        return;
    }
    MonitorWndsToggleNvrConnection(env, tree, nvr->m_byInsId);
}

void CALLBACK ConnectDelayTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hwnd, id);
    EnableWindow(hwnd, FALSE);
    const auto insId = static_cast<uint16_t>(id - TIMER_ID_CONNECT_DELAY_BASE);
    NcLogInfo("Connect InsId = %d \n", int(insId));
    auto* base = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (auto* wnd = dynamic_cast<CMonitorWndBase*>(base))
        MonitorWndsToggleNvrConnection(MonitorWndsConnectEnv(wnd), wnd->GetDevTree(), insId);
    if (CWaitInfoWnd* wait = CurrentWaitInfo()) {
        KillTimer(wait->GetHWND(), CWaitInfoWnd::kCloseTimer);
        PostMessageA(wait->GetHWND(), WM_CLOSE, 0, 0);
    }
    EnableWindow(hwnd, TRUE);
}

void MonitorWndsConnectNvr(const TMonitorConnectEnv& env, CNcNvrData* nvr) {
    if (!nvr) return;
    if (!ConnectNvrFromTree(env.center, nvr, env.mainWnd, env.trees)) return;
    // The check follows an NVR it watches whose user and password are kept.
    if (env.main && env.main->DefaultPwdWatchFlag(nvr) == 1 && nvr->IsSavNvrUserName == 1 && nvr->IsSavNvrPwd == 1)
        env.main->SetDefaultPwdCheckState(nvr, 1);
}

void CloseAllNvrs(const TMonitorWndRegistry* reg, const TMonitorConnectEnv& env) {
    CNcLocalDataCenter* center = env.center;
    if (!center) return;
    // No pane goes on rolling through the channels of an NVR about to go.
    MonitorWndsStopAllChnRolls(reg);
    CNcNvrData* all[NC_NVR_TABLE_SIZE] = {};
    int count = 0;
    center->GetAllNvrData(all, &count);
    for (int i = 0; i < count; ++i) {
        if (all[i]->m_byInsId == NC_INVALID_INS) continue;
        CNCInsCfg* cfg = NcLibGetInsCfg(all[i]->m_byInsId);
        if (cfg && !cfg->IsClosing()) cfg->KillNatTimer();
    }
    for (int i = 0; i < count; ++i) {
        if (NvrConnState(all[i]) == 0) continue;
        const uint16_t insId = all[i]->m_byInsId;
        center->NVRFuncDisconnectNvr(all[i]);
        if (env.main) env.main->OnNvrDisconnect(insId);
    }
    if (center->UDFuncSaveCurUserData()) center->RemoveAllNvr();
    for (CMonitorListUI* tree : env.trees) tree->RemoveAll();
    if (env.main) env.main->OnAllNvrsClosed();
}
