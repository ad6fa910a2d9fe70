// Voice calls and broadcasts of the main window's live page: the audio replies find their
// pool play window by the call's cookie (the play window's number), the broadcast replies
// change the NVR rows of every monitor window, and the NVRs' display margins (message 5221)
// reach the panes of every monitor window.
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/pane_voice_call.h"
#include "client/monitor/main_live_page.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/monitor/nvr_broadcast.h"

INcCallWnd* CMainLivePage::MonitorWndsFindPlayWnd(uint16_t insId, uint8_t dev, uint8_t chn, bool inCall) {
    if (!inCall) return CallWnd(chn);
    // A call the NVR ended: the play window that owns the NVR's call with that device.
    CNcLocalDataCenter* dc = m_host.dataCenter();
    CNcNvrData* nvr = dc && insId >= 1 && insId <= 254 ? dc->GetNvrData(insId) : nullptr;
    if (!nvr || nvr->m_byCallState != 1 || nvr->m_byCallDvsId != dev || !nvr->m_pVoiceCallPane) return nullptr;
    for (CMonitorWndPanePlay* play : m_pWnd->m_pRegistry->panePlays)
        if (play && &play->Call() == nvr->m_pVoiceCallPane && play->IsCalling()) return CallWnd(play->Index());
    return nullptr;
}

void CMainLivePage::OnStartBroadcastRes(WPARAM wParam, LPARAM lParam) {
    if (TMonitorConnectEnv* env = m_host.broadcastServices())
        ::OnStartBroadcastRes(*env, uint32_t(wParam), uintptr_t(lParam));
}

void CMainLivePage::OnStopBroadcastRes(LPARAM lParam, int result) {
    if (TMonitorConnectEnv* env = m_host.broadcastServices()) ::OnStopBroadcastRes(*env, uintptr_t(lParam), result);
}

void CMainLivePage::MonitorWndsOnBroadcastEnd(uint16_t insId) {
    if (TMonitorConnectEnv* env = m_host.broadcastServices()) MonitorWndsEndNvrCall(*env, insId);
}

void CMainLivePage::MonitorWndsOnCutLineNty(WPARAM wParam) {
    MonitorWndsRefreshPaneMargins(m_pWnd->m_pRegistry, uint32_t(wParam));
}

void CMainLivePage::MonitorWndsOnUserRightsChanged(WPARAM wParam) {
    ::MonitorWndsOnUserRightsChanged(m_pWnd->m_pRegistry, uint32_t(wParam));
}

// The broadcast's stop was answered: the first waiting play-window call starts (volume 255)
// when the stop was confirmed, and leaves the list either way.
void CMainLivePage::PopCallPane(bool reset) {
    if (m_lstCallPanes.empty()) return;
    auto* call = static_cast<CPaneVoiceCall*>(m_lstCallPanes.front());
    m_lstCallPanes.pop_front();
    if (reset && call) call->StartVoiceCall(255);
}

// A voice call's stop was answered: the first waiting broadcast starts when the stop was
// confirmed and both its window and NVR are known, and leaves the list either way.
void CMainLivePage::PopBroadcastEntry(bool end) {
    if (m_lstBroadcastEntries.empty()) return;
    const auto [wnd, nvr] = m_lstBroadcastEntries.front();
    m_lstBroadcastEntries.pop_front();
    TMonitorConnectEnv* env = m_pWnd->m_pServices;
    if (!end || !wnd || !nvr || !env) return;
    if (nvr->m_byCallState == 0) StartBroadcastReq(*env, nvr->m_byInsId, wnd);
}

// A pane of the body by its number there (0..63), or null.
CMonitorBodyPaneUI* CMainLivePage::FindBroadcastPane(int key) { return m_pBody ? m_pBody->Pane(key) : nullptr; }
