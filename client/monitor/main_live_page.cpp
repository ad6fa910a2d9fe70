#include "client/monitor/main_live_page.h"

#include <atomic>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/liveview/live_pane_link.h"
#include "client/liveview/monitor_local_recorder.h"
#include "client/liveview/monitor_wnd_desktop_scheme.h"
#include "client/monitor/monitor_chart.h"
#include "client/monitor/pane_split.h"
#include "client/monitor/tool_launchers.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/uikit/nvr_message_box.h"

namespace {

// The main window that the recorders' pane states go to. A recorder reports on its own
// thread: the state travels as a posted record, and a window that has gone takes none.
std::atomic<HWND> g_hRecorderStateWnd{nullptr};

void PostRecorderStateToMainWindow(const TPaneRecorderState& state) {
    const HWND wnd = g_hRecorderStateWnd.load();
    if (!wnd) return;
    // The record goes with the message; the main window's handler frees it.
    auto* record = new TPaneRecorderState(state);
    if (!::PostMessageA(wnd, WM_NC_RECORDER_STATE, 0, reinterpret_cast<LPARAM>(record))) delete record;
}

}  // namespace

CMainLivePage::CMainLivePage(CMonitorWndBase* wnd, TMainLivePageHost host)
    : m_pWnd(wnd),
      m_host(std::move(host)),
      m_env(g_pNcGlobal, m_host.dataCenter()),
      m_roll(wnd),
      m_ptz(wnd),
      m_msgReg({{WM_NC_RECORDER_STATE,
                 [this](UINT, WPARAM, LPARAM l) { OnRecorderState(reinterpret_cast<TPaneRecorderState*>(l)); }}}) {
    SetEnvHooks();
}

// What the panes' world asks of the main window: its texts, boxes and device tree, its
// layout rule, and its message queue for the deferred refresh and the recorder states.
void CMainLivePage::SetEnvHooks() {
    CNcPaneEnv::THooks& h = m_env.m_tHooks;
    h.langText = [](CTextNo text) { return std::string(LangStrOf(text)); };
    h.messageBox = [this](CTextNo text, bool question) {
        const char* body = LangStrOf(text);
        if (question) {
            const int rc =
                ShowNvrMessageBox(m_pWnd->GetHWND(), 255, body, "NVR", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL);
            return rc == IDYES ? 1 : 0;
        }
        ShowNvrMessageBox(m_pWnd->GetHWND(), 255, body, LangStr(168), MB_TASKMODAL);
        return 1;
    };
    h.nvrTreeChannels = [this](int, uintptr_t nvr) { return m_host.nvrTreeChannels(nvr); };
    h.fitPaneCount = [](int, int count, int* variant) {
        int fitted = count;
        ::FitPaneCountToLayout(variant, count, &fitted);
        return fitted;
    };
    h.postPaneRefresh = [this](int) { PostPtzRefresh(); };
    h.postRecorderState = [](const TPaneRecorderState& state) { PostRecorderStateToMainWindow(state); };
    h.replyWnd = [this] { return reinterpret_cast<uintptr_t>(m_pWnd->GetHWND()); };
    // A pane drop's browses wait in the queue of the window that shows the pane.
    m_pWnd->HookDelayedBrowse(m_env);
}

CMainLivePage::~CMainLivePage() {
    m_sinkReg.Clear();
    CMonitorLoaclRecoder::PostPaneStatesTo(nullptr);
    g_hRecorderStateWnd.store(nullptr);
    if (m_pBody) {
        for (int i = 0; i < kPanes; ++i)
            if (CMonitorBodyPaneUI* pane = m_pBody->Pane(i)) {
                pane->StopRendering();
                pane->DetachPlayWnd();
            }
        // The container asks its owner while it is destroyed: it goes before this object
        // (the window's controls would go only after it).
        if (auto* parent = dynamic_cast<CContainerUI*>(m_pBody->GetParent())) {
            const bool autoDestroy = parent->IsAutoDestroy();
            parent->SetAutoDestroy(false);
            parent->Remove(m_pBody);
            parent->SetAutoDestroy(autoDestroy);
        }
        delete m_pBody;
        m_pBody = nullptr;
    }
    for (CMonitorWndPanePlay* play : m_apPlay)
        if (play) play->SetPtzEnv(nullptr);
    m_apPlay.fill(nullptr);
    if (TMonitorWndRegistry* reg = m_pWnd->m_pRegistry) MonitorWndsDestroyPanePlayWnds(reg);
    // The play windows are gone: their call worlds may go.
    m_vecCallWnds.clear();
    m_vecCallEnvs.clear();
}

CMonitorBodyUI* CMainLivePage::CreateBody() {
    m_pBody = new CMonitorBodyUI(this, &m_env);
    return m_pBody;
}

void CMainLivePage::Attach() {
    TMonitorWndRegistry* reg = m_pWnd->m_pRegistry;
    if (reg && reg->panePlayWnds.empty()) MonitorWndsCreatePanePlayWnds(reg, m_pWnd->GetHWND());
    if (reg && m_vecCallEnvs.empty()) {
        MonitorWndsSetCallEnvs(m_pWnd->m_pServices, reg, &m_vecCallEnvs);
        for (CMonitorWndPanePlay* play : reg->panePlays) m_vecCallWnds.push_back(std::make_unique<CPlayCallWnd>(play));
    }
    // The recorders' states (a write error above all) reach the panes through this window.
    g_hRecorderStateWnd.store(m_pWnd->GetHWND());
    CMonitorLoaclRecoder::PostPaneStatesTo(&PostRecorderStateToMainWindow);
    m_pWnd->ResetPaneRange(0, kPanes - 1, 0, 0);
    for (int i = 0; i < kPanes; ++i) {
        m_apPlay[i] = reg && i < int(reg->panePlays.size()) ? reg->panePlays[i] : nullptr;
        if (!m_apPlay[i]) continue;
        if (m_apPlay[i]->Hwnd()) ShowWindow(m_apPlay[i]->Hwnd(), SW_HIDE);
        // Mouse PTZ and the arrow keys steer the camera each play window shows.
        if (!m_apPlay[i]->PtzSender()) m_apPlay[i]->SetPtzEnv(&m_ptz);
    }
    if (!m_pBody) return;
    // ResetPaneRange bound the pool's play windows and records to the panes.
    for (int i = 0; i < kPanes; ++i) m_apLink[i] = std::make_unique<CLivePaneLink>(m_pBody->Pane(i), m_pWnd->GetHWND());
    m_pBody->SetLayout(1, 4, false, true);
    m_pBody->SetFocusPane(0);
}

void CMainLivePage::PlacePaneFloats(CMonitorBodyPaneUI* pane) {
    if (!m_bHidden) m_roll.PlacePaneFloats(pane);
}

void CMainLivePage::HidePlayWnds() {
    m_bHidden = true;
    m_pWnd->HideFloatTitle();
    m_pWnd->HideFloatToolbar();
    // Only the play windows of this window's panes: other monitor windows may show the rest.
    for (int i = 0; m_pBody && i < kPanes; ++i)
        if (CMonitorBodyPaneUI* pane = m_pBody->Pane(i); pane && pane->PlayWnd()) pane->PlayWnd()->Place(nullptr);
}

void CMainLivePage::ShowPlayWnds() {
    m_bHidden = false;
    if (m_pBody) m_pBody->SetPos(m_pBody->GetPos(), true);
}

void CMainLivePage::SetPaneCount(int count) {
    if (!m_pBody || (count != 1 && count != 4 && count != 9 && count != 16)) return;
    // The window's own layout change: it also keeps the layout as this screen's style, which
    // dividing the panes among the windows reads again.
    m_pWnd->ChangeLayout(count, 1);
    if (m_bHidden) HidePlayWnds();
}

int CMainLivePage::PaneCount() const { return m_pBody ? m_pBody->Count() : 0; }
int CMainLivePage::Page() const { return m_pBody ? m_pBody->Page() : 0; }
int CMainLivePage::LastPage() const { return m_pBody ? m_pBody->PageCount() - 1 : 0; }

bool CMainLivePage::PriorPage() { return m_pBody && m_pBody->PrevPage(); }
bool CMainLivePage::NextPage() { return m_pBody && m_pBody->NextPage(); }

int CMainLivePage::FocusPane() const { return m_pBody ? m_pBody->FocusIndex() : -1; }

void CMainLivePage::SetFocusPane(int index) {
    if (m_pBody) m_pBody->SetFocusPane(index);
}

CMonitorBodyPaneUI* CMainLivePage::Pane(int index) { return m_pBody ? m_pBody->Pane(index) : nullptr; }

CMonitorWndPanePlay* CMainLivePage::PlayWnd(int index) {
    return index >= 0 && index < kPanes ? m_apPlay[index] : nullptr;
}

INcLivePane* CMainLivePage::Link(int index) {
    CLivePaneLink* link = index >= 0 && index < kPanes ? m_apLink[index].get() : nullptr;
    if (!link) return nullptr;
    // The replies of a pane that a split or full-screen window shows reach that window's pane.
    const TMonitorWndRegistry* reg = m_pWnd->m_pRegistry;
    CMonitorWndBase* shows = reg ? MonitorWndsFindByPaneIndex(index, reg) : m_pWnd;
    CMonitorBodyPaneUI* pane = shows ? shows->GetPaneByIndex(index) : nullptr;
    if (!pane) return nullptr;
    link->Bind(pane, shows->GetHWND());
    return link;
}

INcCallWnd* CMainLivePage::CallWnd(int number) {
    return number >= 0 && number < int(m_vecCallWnds.size()) ? m_vecCallWnds[number].get() : nullptr;
}

CMonitorCallEnv* CMainLivePage::CallEnv(int number) {
    return number >= 0 && number < int(m_vecCallEnvs.size()) ? m_vecCallEnvs[number].get() : nullptr;
}

void CMainLivePage::StopOnNvrDisconnect(uint16_t ins) {
    for (int i = 0; m_pBody && i < kPanes; ++i)
        if (CMonitorBodyPaneUI* pane = m_pBody->Pane(i)) pane->StopOnNvrDisconnect(ins);
    m_pWnd->KeepQueuedBrowsesOf(ins);
}

void CMainLivePage::StopAll() {
    // The browses still queued would start the panes again after the stop.
    m_pWnd->m_vecDelayBrowse.clear();
    if (m_pBody) m_pBody->StopAllBrowse(false, false);
}

void CMainLivePage::ChangeLayout(int count, int variant) {
    if (m_pBody) m_pWnd->ChangeLayout(count, variant);
}

void CMainLivePage::UpdatePageLabel() {
    CControlUI* label = m_pWnd->m_PaintManager.FindControl("CurPageLabel");
    if (label && m_pBody)
        label->SetText((std::to_string(m_pBody->Page() + 1) + "/" + std::to_string(m_pBody->PageCount())).c_str());
}

void CMainLivePage::ShowPaneTitleBars() {
    for (int i = 0; m_pBody && i < m_pBody->RangeSize(); ++i)
        if (CMonitorBodyPaneUI* pane = m_pBody->Pane(i)) pane->ShowTitleBars(m_pWnd->m_bFloatingBars);
}

void CMainLivePage::ShowStreamInfo(CMonitorBodyPaneUI* pane) { MonitorWndsShowStreamInfo(m_pWnd, pane); }

void CMainLivePage::ShowChart(CMonitorBodyPaneUI* pane) { MonitorWndsShowChart(m_pWnd, pane); }

void CMainLivePage::StartDelayBrowseTimer() {
    if (!m_pWnd->m_vecDelayBrowse.empty()) m_roll.StartDelayBrowseTimer();
}

void CMainLivePage::PostPtzRefresh() { ::PostMessageA(m_pWnd->GetHWND(), WM_NC_PTZ_REFRESH, 0, 0); }

bool CMainLivePage::IsDevInAlarm(uint16_t ins, uint8_t dev) {
    CNcLocalDataCenter* dc = m_host.dataCenter();
    return dc && dc->GetAlarmItem(ins, dev, nullptr);
}

void CMainLivePage::ShowMessage(const std::string& text) {
    ShowNvrMessageBox(m_pWnd->GetHWND(), 255, text.c_str(), LangStr(168), MB_TASKMODAL);
}

void CMainLivePage::SetBodyTimer(UINT id, UINT ms) { m_pWnd->m_PaintManager.SetTimer(m_pBody, id, ms); }
void CMainLivePage::KillBodyTimer(UINT id) { m_pWnd->m_PaintManager.KillTimer(m_pBody, id); }

void CMainLivePage::ShowDvsCfgForChannel(CMonitorBodyPaneUI* pane) { MonitorWndShowDvsCfgForChannel(m_pWnd, pane); }
