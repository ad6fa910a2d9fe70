// The live page of the main window: the skin's "MonitorBody" is the live view's pane
// container over the 64 global panes, each with its native play window from the monitor
// windows' pool and its browse record. This object owns the play windows and the records,
// answers what the container asks of its window, and hands the live-view replies to the
// panes.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "client/core/nc_page_msgs.h"
#include "client/core/nclib_msg_handle.h"
#include "client/liveview/live_pane_link.h"
#include "client/liveview/monitor_body.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/nc_pane_env.h"
#include "client/monitor/monitor_call_env.h"
#include "client/monitor/monitor_ptz_owner.h"

struct TMonitorConnectEnv;

// What the main window's messages carry to the page: a local recorder's pane state (the
// record, freed by the page) and the deferred PTZ panel refresh.
constexpr UINT WM_NC_RECORDER_STATE = 6064;
constexpr UINT WM_NC_PTZ_REFRESH = 6127;

// What the page asks of the main window beyond its monitor window base.
struct TMainLivePageHost {
    std::function<CNcLocalDataCenter*()> dataCenter;
    // The cameras (instance, device and channel bytes) under an NVR row of the window's
    // device tree, in tree order.
    std::function<std::vector<uint32_t>(uintptr_t nvrKey)> nvrTreeChannels;
    // The monitor services with the current list of trees, for the broadcast replies.
    std::function<TMonitorConnectEnv*()> broadcastServices;
};

class CMainLivePage : public IMonitorBodyOwner, public INcLiveSink {
public:
    static constexpr int kPanes = MONITOR_BODY_PANES;

    CMainLivePage(CMonitorWndBase* wnd, TMainLivePageHost host);
    ~CMainLivePage() override;
    CMainLivePage(const CMainLivePage&) = delete;
    CMainLivePage& operator=(const CMainLivePage&) = delete;

    // The container for the skin's "MonitorBody"; the toolkit owns it.
    CMonitorBodyUI* CreateBody();
    // After the skin is built: the play windows and records go to the container, which
    // starts with four panes.
    void Attach();
    CMonitorBodyUI* Body() const { return m_pBody; }

    // The play windows are native windows: they are hidden with the page that holds them
    // and placed again when it shows.
    void HidePlayWnds();
    void ShowPlayWnds();
    // 1, 4, 9 or 16 panes in the standard style.
    void SetPaneCount(int count);
    int PaneCount() const;
    int Page() const;
    int LastPage() const;
    bool PriorPage();
    bool NextPage();

    int FocusPane() const;
    void SetFocusPane(int index);

    CMonitorBodyPaneUI* Pane(int index);
    CMonitorWndPanePlay* PlayWnd(int index);
    CNcPaneEnv& Env() { return m_env; }
    // The link of global pane `index`, bound to the pane of the monitor window that shows it
    // now; null when no window shows it.
    INcLivePane* Link(int index);
    // The call window of pool play window `number` (0-63), or null.
    INcCallWnd* CallWnd(int number);
    // The call environment of a pool play window (null before the window has one).
    CMonitorCallEnv* CallEnv(int number);
    void StopOnNvrDisconnect(uint16_t ins);
    void StopAll();
    // Live panes shown page by page: the previous and the next page of panes, each waiting
    // for the views the page starts.
    void OnPriorPage();
    void OnNextPage();
    void WaitForPageViews(int mode);
    // The pane count saved for the main window's live page.
    void RestoreSavedLayout();
    // Page browsing of the panes (on only while the profile's page browsing is on): the
    // window's page buttons and label instead of its scheme, output layout and split buttons.
    void SetBrowsePageMode(bool on);
    // True, after the box that says so, while page browsing is on (which refuses the full
    // screen of a pane and more monitor windows).
    bool RefusedWhilePageBrowsing();
    // The window's full-screen button of the focus pane and its floating-bars switch.
    void OnSingleFullScreenBtn();
    void ToggleToolbarFloat();
    // The camera and browse state of the focus pane; false when it shows none.
    bool GetFocusPanePlayInfo(uint16_t* ins, uint8_t* dev, uint8_t* chn, int* state);
    // A local recorder's state (message 6064) for the pane it names; frees the record.
    void OnRecorderState(struct TPaneRecorderState* state);
    // The desktop scheme manager over the main window, made again at each opening; the
    // scheme roll's loaded scheme is applied to the panes and selected in the manager.
    void ShowDesktopSchemeWnd();
    void OnDesktopSchemeRolled(uint8_t id);
    // A loaded scheme's screens: the panes divided among the monitor windows again.
    void SplitPanesForScheme();
    void OnDesktopSchemeWndGone(class CMonitorWndDesktopScheme* wnd);
    class CMonitorWndDesktopScheme* DesktopSchemeWnd() const {
        return m_pDesktopSchemeWnd;
    }

    // What the result handlers hand to the page: the pane of a global pane index (in whichever
    // monitor window shows it), the pool
    // play window of a call's reply (by its cookie, the play window's number; a call the NVR
    // ended by the NVR's call owner), the broadcast replies over the monitor windows, and the
    // display margins of message 5221.
    INcLivePane* MonitorWndsFindPane(int index) override { return Link(index); }
    INcCallWnd* MonitorWndsFindPlayWnd(uint16_t insId, uint8_t dev, uint8_t chn, bool inCall) override;
    void OnStartBroadcastRes(WPARAM wParam, LPARAM lParam) override;
    void OnStopBroadcastRes(LPARAM lParam, int result) override;
    void MonitorWndsOnBroadcastEnd(uint16_t insId) override;
    void MonitorWndsOnCutLineNty(WPARAM wParam) override;
    void MonitorWndsOnUserRightsChanged(WPARAM wParam) override;
    // The decoder-output notices and replies, for the output layout windows.
    void MonitorWndsOnViewSchemeRes(WPARAM wParam, LPARAM lParam) override;
    void MonitorWndsRefreshMpuStyle(WPARAM wParam) override;
    void MonitorWndsOnViewUpdateState(WPARAM wParam, LPARAM lParam) override;
    void PopPendingCall(bool start) override { PopBroadcastEntry(start); }
    // Talk and broadcast waits, each consumed from the front: play-window calls waiting for a
    // broadcast of their NVR to end, and broadcasts (window, NVR) waiting for a call to end.
    void AddCallPane(void* call) { m_lstCallPanes.push_back(call); }
    bool HasCallPanes() const { return !m_lstCallPanes.empty(); }
    void PopCallPane(bool reset);
    void AddBroadcastEntry(void* wnd, CNcNvrData* nvr) { m_lstBroadcastEntries.emplace_back(wnd, nvr); }
    bool HasBroadcastEntries() const { return !m_lstBroadcastEntries.empty(); }
    void PopBroadcastEntry(bool end);
    // An NVR object about to be deleted: its waiting broadcasts keep their place but start none.
    void ForgetBroadcastNvr(const CNcNvrData* nvr) {
        for (auto& e : m_lstBroadcastEntries)
            if (e.second == nvr) e.second = nullptr;
    }
    // The pane of a talk or broadcast entry (its number in the body), or null.
    CMonitorBodyPaneUI* FindBroadcastPane(int key);

    // What the container asks of its window.
    int ProfileSetInt(const char* key) override { return m_env.ProfileSetInt(key); }
    bool IsSingleFullScreen() const override { return false; }
    void ChangeLayout(int count, int variant) override;
    void UpdatePageLabel() override;
    void PostPtzRefresh() override;
    // The main window's timer of the queued browses, when the queue holds any.
    void StartDelayBrowseTimer() override;
    // The main window's float title and tool bar: they follow the pointer over the panes
    // while the page shows and the floating-bars switch is on.
    void PlacePaneFloats(CMonitorBodyPaneUI* pane) override;
    void DetachPaneFloats(CMonitorBodyPaneUI* pane) override { m_roll.DetachPaneFloats(pane); }
    bool FloatingBarsOn() const override { return m_roll.FloatingBarsOn(); }
    CWndMonitorPaneFloatToolbar* FloatToolbarWnd() override { return m_roll.FloatToolbarWnd(); }
    CWndMonitorCallVolume* CallVolumeWnd() override { return m_roll.CallVolumeWnd(); }
    void ShowPaneTitleBars() override;
    // A pane's stream information opens over the main window.
    void ShowStreamInfo(CMonitorBodyPaneUI* pane) override;
    // A pane's environment charts open over the main window.
    void ShowChart(CMonitorBodyPaneUI* pane) override;
    // A pane's "Parameter Settings" opens the camera's settings, the roll button the
    // channel-roll window, and a pane dragged 10 pixels starts the pane drag, as in every
    // monitor window.
    void ShowDvsCfgForChannel(CMonitorBodyPaneUI* pane) override;
    void ShowChnRollVisit(CMonitorBodyPaneUI* pane) override { m_roll.ShowChnRollVisit(pane); }
    void BeginPaneDrag(CMonitorBodyPaneUI* pane) override { m_roll.BeginPaneDrag(pane); }
    // As in every monitor window: the main window is no full-screen window, so it closes
    // none and its panes' arrow keys go to its own key handling.
    void CloseSingleFullScreen() override { m_roll.CloseSingleFullScreen(); }
    bool IsVisibleFullScreen() const override { return m_roll.IsVisibleFullScreen(); }
    void OnPaneKey(UINT msg, WPARAM key) override { m_roll.OnPaneKey(msg, key); }
    bool IsDevInAlarm(uint16_t ins, uint8_t dev) override;
    // The desktop-scheme roll: the same as in every monitor window (the data centre's flag,
    // the marked schemes in use, each step selected as the current view).
    bool SchemeRollFlag() override { return m_roll.SchemeRollFlag(); }
    void SetSchemeRollFlag(bool on) override { m_roll.SetSchemeRollFlag(on); }
    bool IsRollScheme(int slot) override { return m_roll.IsRollScheme(slot); }
    void SelectScheme(int slot) override { m_roll.SelectScheme(slot); }
    void ShowMessage(const std::string& text) override;
    std::string LangText(CTextNo text) override { return m_env.LangText(text); }
    void SetBodyTimer(UINT id, UINT ms) override;
    void KillBodyTimer(UINT id) override;

private:
    void SetEnvHooks();

    CMonitorWndBase* m_pWnd;
    TMainLivePageHost m_host;
    CNcPaneEnv m_env;
    CMonitorWndBodyOwner m_roll;
    // The PTZ world the play windows' mouse and arrow-key PTZ send through; it outlives
    // the pool's play windows, which the destructor frees.
    CMonitorPtzOwner m_ptz;
    // The monitor windows' pool owns the play windows and the browse records.
    std::array<CMonitorWndPanePlay*, kPanes> m_apPlay{};
    std::array<std::unique_ptr<CLivePaneLink>, kPanes> m_apLink;
    // The voice-call worlds and reply targets of the pool's play windows, kept as long as
    // the play windows.
    std::vector<std::unique_ptr<CMonitorCallEnv>> m_vecCallEnvs;
    std::vector<std::unique_ptr<CPlayCallWnd>> m_vecCallWnds;
    CMonitorBodyUI* m_pBody = nullptr;
    bool m_bHidden = false;
    std::deque<void*> m_lstCallPanes;
    std::deque<std::pair<void*, CNcNvrData*>> m_lstBroadcastEntries;
    class CMonitorWndDesktopScheme* m_pDesktopSchemeWnd = nullptr;
    std::unique_ptr<class IDesktopSchemeHost> m_pDesktopSchemeHost;
    // The handlers find the page here while it lives.
    NcLiveSinkSlot::Registration m_sinkReg{this};
    // The main window hands the page its recorder states.
    CNcPageMsgs::Registration m_msgReg;
};
