// The live page of the main window: the skin's "MonitorBody" is the live view's pane
// container over the 64 global panes, each with its native play window from the monitor
// windows' pool and its browse record. This object owns the play windows and the records,
// answers what the container asks of its window, and hands the live-view replies to the
// panes.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "client/core/nclib_msg_handle.h"
#include "client/liveview/monitor_body.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/nc_pane_env.h"
#include "client/monitor/monitor_call_env.h"

class CMainFrame;

// A pool play window as the audio result handler sees it: the call replies reach the
// window's voice call.
class CPlayCallWnd : public INcCallWnd {
public:
    explicit CPlayCallWnd(CMonitorWndPanePlay* play) : m_pPlay(play) {}
    void OnStartCallRes(WPARAM wParam, LPARAM lParam) override;
    void OnStopCallRes(WPARAM wParam, LPARAM lParam, int endedByNvr) override;
    uint8_t ChannelNo() override;

private:
    CMonitorWndPanePlay* m_pPlay;
};

// A pane as the live-view result handler sees it.
class CLivePaneLink : public INcLivePane {
public:
    CLivePaneLink(CMonitorBodyPaneUI* pane, HWND host) : m_pPane(pane), m_hHost(host) {}
    int OnBeginViewRes(WPARAM wParam, LPARAM lParam) override;
    int OnBeginViewNty(WPARAM wParam, const uint8_t* record) override;
    int OnSwitchViewRes(LPARAM lParam, WPARAM wParam) override;
    int OnSwitchViewNty(const uint8_t* record, WPARAM wParam) override;
    // The panes show no sensor data.
    int OnSensorDataNty(const uint8_t*) override { return 0; }
    bool HasViewEntry() override;
    HWND HostWnd() override { return m_hHost; }

private:
    CMonitorBodyPaneUI* m_pPane;
    HWND m_hHost;
};

class CMainLivePage : public IMonitorBodyOwner, public INcLiveSink {
public:
    static constexpr int kPanes = MONITOR_BODY_PANES;

    explicit CMainLivePage(CMainFrame* frame);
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
    // The camera and browse state of the focus pane; false when it shows none.
    bool GetFocusPanePlayInfo(uint16_t* ins, uint8_t* dev, uint8_t* chn, int* state);
    // A local recorder's state (message 6064) for the pane it names; frees the record.
    void OnRecorderState(struct TPaneRecorderState* state);

    // What the result handlers hand to the page: the pane of a global pane index, the pool
    // play window of a call's reply (by its cookie, the play window's number; a call the NVR
    // ended by the NVR's call owner), the broadcast replies over the monitor windows, and the
    // display margins of message 5221.
    INcLivePane* MonitorWndsFindPane(int index) override { return Link(index); }
    INcCallWnd* MonitorWndsFindPlayWnd(uint16_t insId, uint8_t dev, uint8_t chn, bool inCall) override;
    void OnStartBroadcastRes(WPARAM wParam, LPARAM lParam) override;
    void OnStopBroadcastRes(LPARAM lParam, int result) override;
    void MonitorWndsOnBroadcastEnd(uint16_t insId) override;
    void MonitorWndsOnCutLineNty(WPARAM wParam) override;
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
    void StartDelayBrowseTimer() override {}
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
    bool IsDevInAlarm(uint16_t ins, uint8_t dev) override;
    // The desktop-scheme roll: the same as in every monitor window (the data centre's flag,
    // the marked schemes in use, each step selected as the current view).
    bool SchemeRollFlag() override { return m_roll.SchemeRollFlag(); }
    void SetSchemeRollFlag(bool on) override { m_roll.SetSchemeRollFlag(on); }
    bool IsRollScheme(int slot) override { return m_roll.IsRollScheme(slot); }
    void SelectScheme(int slot) override { m_roll.SelectScheme(slot); }
    void ShowMessage(const std::string& text) override;
    std::string LangText(uint32_t number) override { return m_env.LangText(number); }
    void SetBodyTimer(UINT id, UINT ms) override;
    void KillBodyTimer(UINT id) override;

private:
    void SetEnvHooks();

    CMainFrame* m_pFrame;
    CNcPaneEnv m_env;
    CMonitorWndBodyOwner m_roll;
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
};
