// Voice calls and broadcasts of the main window: each pool play window talks through its
// call environment, the audio replies find their play window by the call's cookie (the play
// window's number), the broadcast replies change the NVR rows of every monitor window, and
// the NVRs' display margins (message 5221) reach the panes of every monitor window.
#include "client/app/main_frame.h"
#include "client/app/main_live_page.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/pane_voice_call.h"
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

INcCallWnd* CMainLivePage::MonitorWndsFindPlayWnd(uint16_t insId, uint8_t dev, uint8_t chn, bool inCall) {
    if (!inCall) return CallWnd(chn);
    // A call the NVR ended: the play window that owns the NVR's call with that device.
    CNcLocalDataCenter* dc = m_pFrame->DataCenter();
    CNcNvrData* nvr = dc && insId >= 1 && insId <= 254 ? dc->GetNvrData(insId) : nullptr;
    if (!nvr || nvr->m_byCallState != 1 || nvr->m_byCallDvsId != dev || !nvr->m_pVoiceCallPane) return nullptr;
    for (CMonitorWndPanePlay* play : m_pFrame->Registry()->panePlays)
        if (play && &play->Call() == nvr->m_pVoiceCallPane && play->IsCalling()) return CallWnd(play->Index());
    return nullptr;
}

// The broadcast replies and ends change the NVR row's picture in the trees of every open
// monitor window, so the services take the current list of trees first.
TMonitorConnectEnv* CMainFrame::BroadcastServices() {
    if (m_pServicesEnv) m_pServicesEnv->trees = MonitorTrees();
    return m_pServicesEnv.get();
}

void CMainLivePage::OnStartBroadcastRes(WPARAM wParam, LPARAM lParam) {
    if (TMonitorConnectEnv* env = m_pFrame->BroadcastServices())
        ::OnStartBroadcastRes(*env, uint32_t(wParam), uintptr_t(lParam));
}

void CMainLivePage::OnStopBroadcastRes(LPARAM lParam, int result) {
    if (TMonitorConnectEnv* env = m_pFrame->BroadcastServices()) ::OnStopBroadcastRes(*env, uintptr_t(lParam), result);
}

void CMainLivePage::MonitorWndsOnBroadcastEnd(uint16_t insId) {
    if (TMonitorConnectEnv* env = m_pFrame->BroadcastServices()) MonitorWndsEndNvrCall(*env, insId);
}

void CMainLivePage::MonitorWndsOnCutLineNty(WPARAM wParam) {
    MonitorWndsRefreshPaneMargins(m_pFrame->Registry(), uint32_t(wParam));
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
    TMonitorConnectEnv* env = m_pFrame->ServicesEnv();
    if (!end || !wnd || !nvr || !env) return;
    if (nvr->m_byCallState == 0) StartBroadcastReq(*env, nvr->m_byInsId, wnd);
}

// A pane of the body by its number there (0..63), or null.
CMonitorBodyPaneUI* CMainLivePage::FindBroadcastPane(int key) { return m_pBody ? m_pBody->Pane(key) : nullptr; }
