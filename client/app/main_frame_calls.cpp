// Voice calls and broadcasts of the main window: each pool play window talks through its
// call environment, the audio replies find their play window by the call's cookie (the play
// window's number), the broadcast replies change the NVR rows of every monitor window, and
// the NVRs' display margins (message 5221) reach the panes of every monitor window.
#include "client/app/main_frame.h"
#include "client/app/main_live_page.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/monitor/nvr_broadcast.h"
#include "nvrlink/core/msg/disp_records.h"

void CPlayCallWnd::OnStartCallRes(WPARAM wParam, LPARAM lParam) {
    // On success lParam is the reply's call identifier; on refusal it carries the cookie and
    // the NVR's error code.
    const bool ok = (wParam & 0xFFFF) == 0;
    m_pPlay->OnStartCallRes(uint32_t(wParam), uint32_t(lParam),
                            ok ? reinterpret_cast<const TNcCallRec*>(lParam) : nullptr);
}

void CPlayCallWnd::OnStopCallRes(WPARAM wParam, LPARAM lParam, int endedByNvr) {
    const bool ok = (wParam & 0xFFFF) == 0;
    m_pPlay->OnStopCallRes(uint32_t(wParam), uint32_t(lParam),
                           ok ? reinterpret_cast<const TNcCallRec*>(lParam) : nullptr, endedByNvr != 0);
}

uint8_t CPlayCallWnd::ChannelNo() { return uint8_t(m_pPlay->Index()); }

INcCallWnd* CMainFrame::MonitorWndsFindPlayWnd(uint16_t insId, uint8_t dev, uint8_t chn, bool inCall) {
    if (!m_pLivePage) return nullptr;
    if (!inCall) return m_pLivePage->CallWnd(chn);
    // A call the NVR ended: the play window that owns the NVR's call with that device.
    CNcNvrData* nvr = m_pDataCenter && insId >= 1 && insId <= 254 ? m_pDataCenter->GetNvrData(insId) : nullptr;
    if (!nvr || nvr->m_byCallState != 1 || nvr->m_byCallDvsId != dev || !nvr->m_pVoiceCallPane) return nullptr;
    for (CMonitorWndPanePlay* play : m_pRegistry->panePlays)
        if (play && &play->Call() == nvr->m_pVoiceCallPane && play->IsCalling())
            return m_pLivePage->CallWnd(play->Index());
    return nullptr;
}

// The broadcast replies and ends change the NVR row's picture in the trees of every open
// monitor window, so the services take the current list of trees first.
TMonitorConnectEnv* CMainFrame::BroadcastServices() {
    if (m_pServicesEnv) m_pServicesEnv->trees = MonitorTrees();
    return m_pServicesEnv.get();
}

void CMainFrame::OnStartBroadcastRes(WPARAM wParam, LPARAM lParam) {
    if (TMonitorConnectEnv* env = BroadcastServices()) ::OnStartBroadcastRes(*env, uint32_t(wParam), uintptr_t(lParam));
}

void CMainFrame::OnStopBroadcastRes(LPARAM lParam, int result) {
    if (TMonitorConnectEnv* env = BroadcastServices()) ::OnStopBroadcastRes(*env, uintptr_t(lParam), result);
}

void CMainFrame::MonitorWndsOnBroadcastEnd(uint16_t insId) {
    if (TMonitorConnectEnv* env = BroadcastServices()) MonitorWndsEndNvrCall(*env, insId);
}

void CMainFrame::MonitorWndsOnCutLineNty(WPARAM wParam) {
    MonitorWndsRefreshPaneMargins(m_pRegistry, uint32_t(wParam));
}
