// One cell of the live-view grid: the road from a camera chosen for the pane to decoded
// video. BrowseEncoder checks and books the request in the view table, StartPlayReq
// readies ports and decoder and asks the NVR for the stream, OnBeginViewNty binds the
// decoder to the ports and asks for a key frame; StopView, StopBrowse and ClearBrowse end
// a view. UI thread only.
#pragma once

#include <cstdint>
#include <set>
#include <vector>
#include <string>

#include "client/liveview/pane_browse_info.h"
#include "client/liveview/pane_env.h"
#include "compat/uitk/container.h"

class CMonitorBodyUI;
class CMonitorLoaclRecoder;
struct TPaneRecorderState;

class CMonitorBodyPaneUI : public CContainerUI {
public:
    explicit CMonitorBodyPaneUI(IPaneEnv* env) : m_pEnv(env) {}
    ~CMonitorBodyPaneUI() override;
    const char* GetClass() const override { return "MonitorBodyPaneUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoEvent(TEventUI& event) override;
    // After a language change the title is built again in the new language.
    void ReloadLangText() override;
    // Laying the pane out again moves its float bars with it.
    void SetPos(RECT rc, bool needInvalidate = true) override;

    void SetBody(CMonitorBodyUI* body) { m_pBody = body; }
    CMonitorBodyUI* Body() const { return m_pBody; }
    // Where the play window stands: the pane inside its border.
    RECT PlayRegion() const;

    // Takes the play window and the browse record of its index (null when the registry
    // has none); window id = index + 4.
    void AttachPlayWnd(IPanePlayWnd* wnd, TPaneBrowseInfo* info);
    void DetachPlayWnd();

    uint16_t BrowseEncoder(uint16_t ins, uint16_t dev, uint16_t chn, bool major, bool changeAlways, bool delayActive,
                           bool keepDecoder, bool keepWantedStream);
    bool StartPlayReq(uint16_t ins, uint8_t dev, uint8_t chn, bool minor);
    int OnBeginViewNty(uint32_t wParam, const TBrowseParam* reply);
    bool StartPlay(const TBrowseParam& reply);
    // The NVR's begin-view result (message 5301): result in the low word of wParam; for
    // result 51 the NVR's error code is the high word of lParam.
    void OnBeginViewRes(uint32_t wParam, uint32_t lParam);
    void StopBrowse(bool pauseOnly, bool keepDecoder);
    void StopView(bool keepDecoder);
    void ClearBrowse(bool keepWantMajor = false);
    void SetBrowseTarget(uint16_t ins, uint8_t minor, uint8_t dev, uint8_t chn);
    void PauseBrowse();
    // Plays again after the pane became visible: re-binds a viewing pane (re-creating its
    // decoder when paused) or re-browses a pane that still has a target.
    void ResumeBrowse();
    void StopRendering();
    void StopOnNvrDisconnect(uint16_t ins);
    // The focus pane is heard: its audio plays, the others are muted.
    void StartAudioDec();
    void StopAudioDec();
    // After a start or a resume: heard when it is its container's focus pane, else muted.
    void AudioByFocus();
    // The NVR local id of the record from the data centre's NVR table.
    void RefreshLocalId();
    void RefreshTitle();
    // The pane number, the title text and the tool buttons that fit the pane's state; `text`
    // is the stored text of a device over its view limit (result 28).
    void UpdateTitle(const char* text);
    // The record button's look and tooltip follow the pane's local recording; the float tool
    // bar is refreshed with it.
    void RefreshLocalRecordButton();
    const std::string& TitleText() const { return m_strTitle; }
    // A text in place of the title (why the NVR would not start the view) until the next
    // refresh.
    void ShowTitleText(const std::string& text);
    CControlUI* FindPaneControl(const char* name);
    // Hides or shows the title bar and the tool bar.
    void ShowTitleBars(bool hide);
    // The pane's title, play region and tool bar from its skin (once; the body does it for
    // its 64 panes).
    bool BuildChildren();
    // A button, slider or selection notification of the title or tool bar.
    void OnToolbarNotify(TNotifyUI& msg);
    // The display name of the viewed channel; empty while not viewing.
    std::string GetViewChannelName() const;
    // Mouse input over the pane's play window, at `pt` in the monitor window's client area:
    // a press makes the pane the focus pane and may start a pane drag, every move brings the
    // float bars; a double click closes the single full-screen window, or in mouse mode 0
    // enlarges or restores the pane.
    // True when the message ends here (a double click closed the full-screen window).
    bool OnPlayWndMouse(UINT msg, WPARAM keys, POINT pt);
    // The play window over the play region, by the body's display rules.
    void PlacePlayWnd();
    // When the pane is hidden, maximised away or cleared: mouse modes off (the zoom reset),
    // and the intelligent-analysis callback off until it is restored.
    void LeaveMouseModes();
    // The float title and tool bar standing over the pane, or null.
    void SetFloatTitle(class CWndMonitorPaneFloatTitle* wnd) { m_pFloatTitle = wnd; }
    // Remembers the float tool bar; while the pane's call sends, its volume window shows.
    void SetFloatToolbar(class CWndMonitorPaneFloatToolbar* wnd);
    // The call button: stops the play window's running call, else requests one.
    void ToggleVoiceCall();
    CWndMonitorPaneFloatTitle* FloatTitle() const { return m_pFloatTitle; }
    CWndMonitorPaneFloatToolbar* FloatToolbar() const { return m_pFloatToolbar; }
    void DetachFloatTitle();
    void DetachFloatToolbar();
    bool AudioClosed() const { return m_pEnv->AudioClosed(); }
    // The pane's volume slider back at full volume, where a new view starts.
    void ResetVolumeSlider();
    void SuspendIntelligentAlarm();
    void RestoreIntelligentAlarm();
    // Arrow keys of the focus pane: WM_KEYDOWN moves, WM_KEYUP stops (through `sender`).
    void KeyboardPtzCtrl(UINT msg, WPARAM key, class CPanePtzSender* sender);
    // What the play window's lost-frame watch decided for this pane's stream (`dLost`: frames
    // lost in the last second): the notice makes the reduction pending (message 6067 while
    // playing) and clears the device's view flag; the reduction asks the NVR for it.
    void OnLossVerdict(int verdict, uint32_t dLost);
    // Environment-sensor values of the viewed channel (message 5346 reply record).
    void OnSensorData(const uint8_t* reply, size_t len);
    struct TSensorSample {
        int64_t time;
        float value;
    };
    // Series 0 temperature, 1 humidity, 2 PM2.5, 3 CO, 4 HCHO; at most 720 samples each.
    const std::vector<TSensorSample>& SensorSeries(int k) const { return m_aSensor[k]; }
    // The overlay lines of the newest values the viewed device shows ("label" + value).
    std::vector<std::string> SensorLines() const;

    // Stream choice and switching of a running view.
    void SelectStreamMode(bool* major);
    void SwitchStreamType(bool major, bool restoreSaved, bool saveView);
    void OnSwitchViewRes(uint32_t wParam, uint32_t lParam);
    void OnSwitchViewNty(const TBrowseParam& reply, uint16_t result);
    // Re-browsing after changes of the NVR, its data or the user's rights.
    void OnSyncDataSucceed(uint16_t ins, const TPaneViewInfo* views, int count);
    // A queued browse of this pane that its NVR's lost connection cancels: the view it
    // would have booked goes back into the view table (unless the pane holds one), so that
    // the NVR's next synchronisation browses the pane again.
    void KeepQueuedView(uint16_t ins, uint8_t dev, uint8_t chn, bool major);
    void UpdatePanePlayStatus(const TPaneViewInfo* views, int count);
    void UpdateBrowser(uint16_t ins);
    void OnUserBaseInfoChangedNotify(uint32_t wParam);
    void OnNtyDvsReplaced(uint32_t wParam, uint8_t dev);
    // The NVR (bits 16..23 of wParam) changed its display margins: a viewing pane of it hands
    // them to its play window.
    void RefreshShowMargins(uint32_t wParam);

    // Channel roll through a poll cycle (pane timer 3000 + index).
    bool StartChnRoll(uint8_t cycle, int pos, bool save);
    void StopChnRollSaved(bool save);
    void StopChnRoll() { StopChnRollSaved(true); }
    void SuspendChnRoll();
    void ResumeChnRoll();
    bool IsChnRolling() const { return m_pInfo && m_pInfo->nRollState == 1; }
    void RollChn();
    // The title's roll buttons (stop while rolling or suspended, suspend while rolling,
    // resume while suspended), the roll tool's active look and the float bars follow the
    // roll state.
    void ShowChnRollButtons();

    // Drop of a device-tree item ("MDLDragDataObject" text, item type and payload).
    bool OnMDLDropTargetDrop(const char* tag, uint32_t type, uintptr_t payload);

    // Local recording of the pane's stream.
    void OnStartLocalRec();
    int StartLocalRec(const std::string& name, const std::string& folder, uint16_t port);
    void StopLocalRec();
    void ReBuildLocalRecordDownload();
    bool IsLocalRecording() const;
    // Called on the recorder's thread: posts the states that matter to the UI thread.
    void OnRecorderState(uint32_t state, uint16_t reason, uint32_t recorderId);
    void RecorderStateCallBack(const TPaneRecorderState& state);
    CMonitorLoaclRecoder* Recorder() const { return m_pPlayWnd ? m_pPlayWnd->Recorder() : nullptr; }

    // Pane timers: 3000 + index channel roll, 5005 + index new record file.
    bool HasTimer(uint32_t id) const { return m_setTimers.count(id) != 0; }

    int PaneIndex() const { return m_nPaneIndex; }
    TPaneBrowseInfo* BrowseInfo() const { return m_pInfo; }
    IPanePlayWnd* PlayWnd() const { return m_pPlayWnd; }
    bool IsFocusPane() const { return m_bFocus; }
    void SetFocusPane(bool focus) { m_bFocus = focus; }

    // Time of the last start request of any pane (the 2-second rule of some NVR types).
    static uint32_t s_dwLastStartTick;

private:
    // The two halves of the record button and of a new file: starting, then the button.
    void StartLocalRecByButton();
    void StartNewLocalRecordFile();

    bool CreatePlayDecoder();
    bool StopNvrStream();
    bool SendKeyFrame(const char* who);
    bool RecordFileName(std::string* name);
    void ReBrowse(const char* who, uint16_t ins, uint8_t dev, uint8_t chn, bool major, bool changeAlways,
                  bool delayActive, bool keepWantedStream);
    int NvrInsOfLocalId(uint16_t localId) const;
    // The looks of the fixed bars' toggles from the play window's state (the float bars may
    // have changed it while the fixed bars were hidden).
    void RefreshFixedBarLooks();

    IPaneEnv* m_pEnv;
    CMonitorBodyUI* m_pBody = nullptr;
    std::string m_strTitle;
    std::set<uint32_t> m_setTimers;
    std::vector<TSensorSample> m_aSensor[5];
    void SetPaneTimer(uint32_t id, uint32_t ms);
    void KillPaneTimer(uint32_t id);
    IPanePlayWnd* m_pPlayWnd = nullptr;
    TPaneBrowseInfo* m_pInfo = nullptr;
    int m_nPaneIndex = -1;
    bool m_bFocus = false;
    bool m_bIntelligentSuspended = false;
    CWndMonitorPaneFloatTitle* m_pFloatTitle = nullptr;
    CWndMonitorPaneFloatToolbar* m_pFloatToolbar = nullptr;
};
