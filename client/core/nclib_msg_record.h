// The record result handler of the main window (messages 5500-5599): record playback start
// and stop, play progress and growing records, synopsis task progress and record-mode changes.
// The playback state it changes lives in the main window's playback tab; the handler reaches
// the tab, its windows and the NVR only through the interfaces below.
#pragma once

#include <cstdint>
#include <string>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/core/nclib_msg_handle.h"

class INVRRecord;

// The receive record of a playback decoder: the six receive and send-back addresses with the
// forwarding values, a word 0 and the stream kind (0 to 3).
struct TNcRecRcvParam {
    TMediaRcvAddr tAddr{};
    uint32_t dwReserved = 0;
    uint32_t dwStreamKind = 0;
};

// The playback decoder of a view.
class INcRecDecoder {
public:
    virtual ~INcRecDecoder() = default;
    virtual void SetRecvParam(const TNcRecRcvParam& param, int flag1, int flag2) = 0;
    virtual void ApplyRecvParam() = 0;
    virtual bool HasCodec() = 0;
    virtual void CreateDecoder(int flag1, int flag2) = 0;
    virtual void SetDecParam(const uint32_t param[4]) = 0;
    virtual void StartDecode() = 0;
    virtual void StopDecode() = 0;
    virtual void SetPicSize(int width, int height) = 0;
    virtual void SetAudioFlag(int on) = 0;
    virtual void SetMute(bool mute) = 0;
    virtual void SetVolume(int volume) = 0;
    virtual void PlayAudio() = 0;
    virtual void PauseAudio() = 0;
    virtual void SetNormalSpeed() {}
    virtual void ResetSummaryDisplay() {}
};

// The media window of a view: its text tip and play button.
class INcRecMediaWnd {
public:
    virtual ~INcRecMediaWnd() = default;
    virtual void ShowTextTip(const std::string& text) = 0;
    virtual void StartPlayBtnAnimation() = 0;
    virtual void StopPlayBtnAnimation() = 0;
    virtual void HideErrorTag() {}
};

struct TNcRecDate {
    uint16_t wYear = 0;
    uint8_t byMonth = 0;
    uint8_t byDay = 0;
    bool operator==(const TNcRecDate&) const = default;
};

// One playing view: a pane of the playback tab, a TV-wall output, the alarm-record pane, the
// synopsis pane or a tracking pane. A TV-wall output has no decoder and no media window.
struct TNcRecPlayView {
    static constexpr int kStartInfoSize = 59;
    uint16_t wInsId = 0;
    uint8_t byChnType = 0;
    uint8_t byChn = 0;
    TNcRecDate tShownDate;
    TNcRecDate tPlayDate;
    uint8_t byState = 0;    // 0 empty, 1 ready, 2 no records on the shown day, 3 playing, 4 paused
    uint8_t byPending = 0;  // 0 none, 1 loading, 2 start requested, 3 close, 4 switch camera, 5 restart on a day, 6 new camera
    uint8_t byKinds = 0;
    uint32_t dwMonthDayMask = 0;  // bit d-1: the shown month has records on day d
    uint32_t adwProgress[3] = {};
    uint8_t byMissCount = 0;
    bool bSummaryMode = false;
    bool bLoop = false;
    bool bJump = false;
    uint8_t abyStartInfo[kStartInfoSize] = {};
    INcRecDecoder* pDecoder = nullptr;
    INcRecMediaWnd* pMedia = nullptr;

    bool HasCamera() const { return wInsId >= 1 && wInsId <= 254 && byChnType != 0; }
    uint32_t TaskId() const;
    void Reset();
};

// A group playback: the synchronous group of the playback tab or the tracking group.
struct TNcRecGroup {
    static constexpr int kSize = 161;
    uint8_t abyGroup[kSize] = {};
    uint8_t byState = 0;
    uint8_t byPending = 0;
    TNcRecDate tShownDate;
    TNcRecDate tPlayDate;
    uint32_t adwProgress[3] = {};
    uint32_t TaskId() const;
};

struct TNcPlaybackContext {
    int nSelPane = 1;  // 1-based
    uint8_t byMode = 0;  // 0 independent, 1 synchronous
    bool bMerge = false;
    bool bSegMerge = false;
    bool bAutoPlay = false;
    TNcRecPlayView aPanes[16];
    TNcRecPlayView aTvWall[16];
    TNcRecPlayView tAlarm;
    TNcRecPlayView tSummary;
    TNcRecPlayView aTracking[4];
    TNcRecGroup tSync;
    TNcRecGroup tTrack;
    uint8_t byTrackState = 0;    // 0 idle, 1 ready, 3 playing, 4 paused, 5 stopping
    uint8_t byTrackWaiting = 0;  // 1 or 2: a tracking request waits for the stop
};

// The alarm window's record-play part and the TV-wall playback window.
class INcRecAlarmWnd {
public:
    virtual ~INcRecAlarmWnd() = default;
    virtual void UpdateRecPlayWnd() = 0;
    virtual void UpdateRecPlayProgress() {}
    virtual void ShowRecPlayTip(const std::string&, int) {}
    // The query range of the alarm's record: 33 s before its start to its end plus the tail.
    virtual uint32_t AlarmStart() { return 0; }
    virtual uint32_t AlarmEndWithTail() { return 0; }
};

class INcTvWallPlaybackWnd {
public:
    virtual ~INcTvWallPlaybackWnd() = default;
    virtual HWND Hwnd() = 0;
    virtual int CurrentOutput() = 0;
    virtual void UpdateDateIndex() {}
    virtual void UpdatePlayState(int) {}
    virtual void ShowErrorTip(int, const std::string&, int) {}
    virtual void ResetScale() {}
    virtual void ShowPlayTime(uint32_t) {}
};

// What the record handler asks of the playback tab and its neighbours. Panes are numbered
// from 1 where the name says "pane", indexed from 0 where it says "index".
class INcPlaybackTab {
public:
    virtual ~INcPlaybackTab() = default;
    virtual TNcPlaybackContext& Context() = 0;
    virtual INcRecAlarmWnd* AlarmWnd() { return nullptr; }
    virtual INcTvWallPlaybackWnd* TvWallPlaybackWnd() { return nullptr; }
    virtual void UpdatePlaybackDateIndex(int) {}
    virtual void UpdatePlaybackPaneCtrls(int) {}
    virtual void QueryPaneDayRecords(int, uint32_t) {}
    virtual void RelayoutPlaybackPane(int) {}
    virtual void SelectPlaybackPane(int) {}
    virtual void RedrawPlaybackScale(int) {}
    virtual void SetPlaybackPaneCamera(int, uint16_t, uint8_t, uint8_t) {}
    virtual void RestartPaneOnDay(int) {}
    virtual void ResetPlaybackPane(int) {}
    virtual void ClearPaneRecLists(int) {}
    virtual void UpdateRecDownloadCount() {}
    virtual void SetPlaybackAudioPane(int) {}
    virtual void UpdateITRecPlayButtons() {}
    virtual void SetPlayProgressSlider(uint32_t, uint32_t) {}
    virtual void MoveITProgress(uint32_t) {}
    virtual void PlaybackStartITPlay(int) {}
    virtual void ShowPlaybackTaskInfoTips(const std::string&, int) {}
    virtual void ShowSummaryScreenTip(const std::string&, int) {}
    virtual int ShowPlaybackWaitWnd(int) { return 0; }
    virtual void RefreshSummaryView() {}
    virtual void UpdateSummaryRecPlayView() {}
    virtual void ResetSummaryPane() {}
    virtual void SummaryUpdateTaskProgress(uint32_t, uint8_t) {}
    virtual void SummaryShowPlayTime(uint32_t) {}
    virtual void UpdateTvWallPlayTitle(int) {}
    virtual void UpdatePaneProgress(int, uint32_t, bool) {}
    virtual void LoadPaneDayAt(int, uint32_t) {}
    virtual void RefreshPaneDayRecords(int, uint32_t) {}
    virtual void SeekPaneToTime(int, uint32_t) {}
    virtual bool PaneHasDayInfo(int, uint32_t) { return false; }
    virtual bool PaneHasRecordAt(int, uint32_t) { return false; }
    virtual void RefreshExpandedPane(int) {}
    // 00:00:00 of a date in NVR time; half the visible span of the pane's time scale (0 when
    // the pane has no scale) and moving it.
    virtual uint32_t MakeNvrTime(const TNcRecDate&) { return 0; }
    virtual uint32_t ScaleHalfSpan(int) { return 0; }
    virtual void MoveScaleTo(int, uint32_t) {}
    // Month list of the view's camera for its shown month, with an owner value.
    virtual void GetMonthList(const TNcRecPlayView&, uint16_t) {}
    // The A-B loop bars of a pane (0 when unset) and the end of its last record.
    virtual uint32_t LoopBarA(int) { return 0; }
    virtual uint32_t LoopBarB(int) { return 0; }
    virtual uint32_t PaneRecordsStart(int) { return 0; }
    virtual uint32_t PaneRecordsEnd(int) { return 0xFFFFFFFFu; }
    // The record items (42 bytes each) of a view's day: the last item of the day of a time
    // (null when none) and adding an item to that day. The view is a pane number (1-16) or
    // 5000 + a TV-wall output.
    virtual uint8_t* LastDayRecItem(int, uint32_t) { return nullptr; }
    virtual void AddDayRecItem(int, uint32_t, const uint8_t*) {}
};

// The NVR side of record playback: by default the NVR's library instance and record
// dispatcher; tests put a fake in its place.
class INcRecLink {
public:
    virtual ~INcRecLink() = default;
    virtual bool HasNvr(uint16_t ins) = 0;
    virtual uint16_t NvrVersion(uint16_t ins) = 0;
    virtual uint32_t NvrAddress(uint16_t ins) = 0;
    // Forwarding proxy: use flag and address; the video and audio forwarding ports of a channel.
    virtual bool ProxyInfo(uint16_t ins, uint32_t* addr) = 0;
    virtual void ProxyChnPort(uint16_t ins, uint8_t chn, uint16_t* video, uint16_t* audio) = 0;
    virtual void DecParam(uint16_t ins, uint32_t out[4]) = 0;
    virtual void TryNat(uint16_t ins, uint16_t port) = 0;
    virtual INVRRecord* Record(uint16_t ins) = 0;
};

// Record messages (5500-5599).
class CNclibMsgNVRRecordHandle : public CNclibMsgHandleBase {
public:
    CNclibMsgNVRRecordHandle(INcMainFrame* frame, INcRecLink* link = nullptr);
    ~CNclibMsgNVRRecordHandle() override;
    int Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    int OnStartPlayRecRes(WPARAM wParam, const uint8_t* rec);
    int OnStartPlayRecNty(WPARAM wParam, const uint8_t* rec);
    int OnStopPlayRecRes(WPARAM wParam, const uint8_t* rec);
    int OnStopPlayRecNty(WPARAM wParam, const uint8_t* rec);
    int OnPlayProgressNty(WPARAM wParam, const uint8_t* rec);
    int OnRpRecProgressNty(WPARAM wParam, const uint8_t* rec);

    // The view of an owner value; null for group and download owners.
    static TNcRecPlayView* ViewOf(TNcPlaybackContext& ctx, uint16_t owner);
    // Stops a view's decoder and media window and makes it ready again.
    void StopPane(TNcRecPlayView& view);

private:
    INcPlaybackTab* Tab();
    std::string ErrorText(uint16_t code);
    void ShowError(uint16_t owner, uint16_t code);
    void SetUpStream(uint16_t ins, const uint8_t* startInfoLike, uint8_t streamKind, uint16_t rtcpBase, uint8_t chn,
                     uint16_t rtpPort, TNcRecPlayView& view, int flag1, int flag2, int create1);
    void SendResume(uint16_t ins, uint32_t taskId, uint32_t position);
    void SendDayQuery(TNcRecPlayView& view, uint16_t owner, uint32_t start, uint32_t end);
    void StartGroup(uint16_t ins, const uint8_t* group, TNcRecGroup& into, TNcRecPlayView* views, int count);
    void StopViewNty(TNcRecPlayView& view, int pane, uint32_t taskId);
    void StopGroupNty(uint32_t taskId);
    void ProgressOfPane(int pane, const uint32_t words[3]);
    void StopOrphanPlayback(uint16_t ins, uint32_t taskId, uint32_t word0, uint32_t now);

    INcRecLink* m_pLink;
    INcRecLink* m_pOwnLink = nullptr;
};
