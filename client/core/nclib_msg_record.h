// The record result handler of the main window (messages 5500-5599): record playback start
// and stop, play progress and growing records, synopsis task progress and record-mode changes.
// The playback state it changes lives in the main window's playback tab; the handler reaches
// the tab, its windows and the NVR only through the interfaces below. The replies of the TV
// wall's play tasks (owners 5000 to 5015, or their play task ids) are the TV-wall page's: it
// takes them before this handler (INcTvWallSink::OnTvWallRecordMsg), with the task table and
// the playback window they change.
#pragma once

#include <cstdint>
#include <list>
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

// One playing view: a pane of the playback tab, the alarm-record pane, the synopsis pane or a
// tracking pane.
struct TNcRecPlayView {
    static constexpr int kStartInfoSize = 59;
    uint16_t wInsId = 0;
    uint8_t byChnType = 0;
    uint8_t byChn = 0;
    TNcRecDate tShownDate;
    TNcRecDate tPlayDate;
    uint8_t byState = 0;  // 0 empty, 1 ready, 2 no records on the shown day, 3 playing, 4 paused
    uint8_t byPending =
        0;  // 0 none, 1 loading, 2 start requested, 3 close, 4 switch camera, 5 restart on a day, 6 new camera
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
    // The views the start request named, entry by entry, with the camera each held then: the
    // start notice gives entry k to that view only while it still holds that camera.
    struct TEntryView {
        uint8_t byView = 0;  // view index + 1; 0 for an entry not taken
        uint16_t wInsId = 0;
        uint8_t byChnType = 0;
        uint8_t byChn = 0;
    };
    TEntryView atEntry[4];
    uint32_t TaskId() const;
};

// A record download task of the playback tab; its task id (10000 and above) is the owner
// value of its NVR requests. Its day data lives with the tab (view number = task id).
struct TNcRecDownloadTask {
    uint32_t dwTaskId = 0;
    uint16_t wInsId = 0;
    uint8_t byChnType = 0;
    uint8_t byChn = 0;
    TNcRecDate tDate;
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    uint32_t dwMonthDayMask = 0;
    bool bPending = false;
    uint8_t byKinds = 0;
    uint8_t byState = 0;  // 0 provisional, 1 waiting, 2 running, 5 failed
    bool bAuto = false;
    std::string strStatus;
    std::string strDate;     // "%.4d-%.2d-%.2d"
    std::string strHour;     // "%.2d"
    std::string strCamName;  // the camera's name, safe to use as a file or folder name
    void SetStatusText(const std::string& text) { strStatus = text; }
};

struct TNcPlaybackContext {
    int nSelPane = 1;    // 1-based
    uint8_t byMode = 0;  // 0 independent, 1 synchronous
    bool bMerge = false;
    bool bSegMerge = false;
    bool bAutoPlay = false;
    TNcRecPlayView aPanes[16];
    TNcRecPlayView tAlarm;
    TNcRecPlayView tSummary;
    TNcRecPlayView aTracking[4];
    TNcRecGroup tSync;
    TNcRecGroup tTrack;
    uint8_t byTrackState = 0;    // 0 idle, 1 ready, 3 playing, 4 paused, 5 stopping
    uint8_t byTrackWaiting = 0;  // 1 or 2: a tracking request waits for the stop
    std::list<TNcRecDownloadTask> lstDownload;
    uint32_t dwNextDownloadId = 10000;
    uint32_t dwDownloadingTask = 0;  // the task the download tool transfers
    TNcRecDownloadTask* FindDownloadTask(uint32_t taskId);
};

// The alarm window's record-play part.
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

// The download manager window: its task rows in "playbackbatchdownloadlist" and its time
// scale "playbackdownloadtimescale".
class INcRecDownloadMgrWnd {
public:
    virtual ~INcRecDownloadMgrWnd() = default;
    virtual void OnTaskRemoved(uint32_t) {}
    virtual void RedrawTimeScale(uint32_t) {}
    virtual void ClearUnifiedTime() {}
    virtual void RefreshTaskTimeBars(const TNcRecDownloadTask&) {}
    // Replaces the row tagged with the task id by a new row (appends one when no row carries
    // the id) and selects it.
    virtual void ShowTaskRow(const TNcRecDownloadTask&) {}
    // The seconds one pixel of the time scale spans.
    virtual uint32_t SecondsPerPixel() { return 0; }
};

// The video-synopsis view. Lists: 0 the task list, 1 the list of tasks in progress.
class INcSummaryView {
public:
    virtual ~INcSummaryView() = default;
    // True when the view shows that NVR in that list.
    virtual bool SelectCurrentNvr(uint16_t ins, int list) = 0;
    virtual void SetMorePages(int, bool) {}
    virtual void ShowListEnd(bool) {}
    virtual void ClearTaskList(int) {}
    virtual void AppendTask(int, const uint8_t* /*721-byte task*/) {}
    virtual void FillTaskList(int) {}
    virtual void SaveCheckedTasks() {}
    virtual void SortTasks() {}
    virtual void RemoveTask(uint32_t, int) {}
    virtual void UpdateTask(const uint8_t*) {}
    virtual void ShowSpaceInfo(uint32_t, uint32_t, uint32_t) {}
    virtual bool PlugOutVisible() { return false; }
    virtual void BeginPlugOut() {}
    virtual void HidePlugOut() {}
    // The task's path on the NVR and the full path of the synopsis file.
    virtual void SetTaskPaths(const std::string&, const std::string&) {}
    virtual void SetCurrentNvr(uint16_t) {}
    // The task's stretch and its camera (device and channel).
    virtual void ShowSnapshotInfo(uint32_t /*start*/, uint32_t /*end*/, uint8_t /*device*/, uint8_t /*channel*/) {}
    virtual void OpenSynopsisFile(const std::string&) {}
    // A running task's progress in percent.
    virtual void UpdateTaskProgress(uint32_t /*taskId*/, uint8_t /*percent*/) {}
};

// What the record handler asks of the playback tab and its neighbours. Panes are numbered
// from 1 where the name says "pane", indexed from 0 where it says "index".
class INcPlaybackTab {
public:
    virtual ~INcPlaybackTab() = default;
    virtual TNcPlaybackContext& Context() = 0;
    virtual INcRecAlarmWnd* AlarmWnd() { return nullptr; }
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
    // The group's stop left synchronous mode: the tab's own copy of the mode follows.
    virtual void SetPlayMode(int) {}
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
    // (null when none) and adding an item to that day. The view is a pane number (1-16).
    virtual uint8_t* LastDayRecItem(int, uint32_t) { return nullptr; }
    virtual void AddDayRecItem(int, uint32_t, const uint8_t*) {}

    // Searches. A view number is a pane (1-16), 2003 the alarm pane, 2022 the synopsis
    // pane, or a download task id. Kinds: 0 records (42-byte items),
    // 1 alarm events (18 bytes), 2 tags (39 bytes).
    virtual TNcRecDate SplitNvrTime(uint32_t, uint32_t* /*secondsOfDay*/ = nullptr) { return {}; }
    virtual void AddDayItems(int /*view*/, int /*kind*/, const TNcRecDate&, const uint8_t*, uint32_t /*count*/,
                             bool /*clear*/) {}
    virtual void PlaybackStartPlaybyIndex(int) {}
    virtual void PlaybackStartAlarmPlay() {}
    virtual void PlaybackStartSummaryPlay() {}
    virtual void QueuePaneRecDownload(int) {}
    virtual void TogglePaneSummaryMode(int) {}
    virtual void SummaryRefreshForPage() {}
    virtual void ResetSummaryScaleCache() {}
    // 12-byte hits of the intelligent search of a pane; null clears them.
    virtual void SetSearchResults(int, const uint8_t*, uint32_t) {}
    // Synopsis spans (14 bytes) and objects (531-byte entries) of an NVR for the scale; the
    // details of one object come as one such entry.
    virtual void AddSummarySpan(uint16_t, const uint8_t*) {}
    virtual void AddSummaryObject(uint16_t, const uint8_t*) {}
    virtual void SetSummaryObject(uint16_t, const uint8_t*) {}
    virtual void ShowObjectSnapshot(uint16_t, const uint8_t*) {}

    // Downloads: the manager window, the download tool, the queue and the download drive.
    virtual INcRecDownloadMgrWnd* DownloadMgrWnd() { return nullptr; }
    virtual bool DownloadToolIdle() { return false; }
    virtual void StartFtpUdpDownload(TNcRecDownloadTask&) {}
    virtual void StartNextRecDownload(int) {}
    virtual uint32_t RecDownloadFreeSpace() { return 0; }                            // MB
    virtual uint32_t DownloadTaskTotalSize(const TNcRecDownloadTask&) { return 0; }  // MB
    // The automatic-download switch of the schedule that searches with owner 1300.
    virtual bool AutoDownloadSwitch() { return false; }

    // The synopsis view and its scale: the selected span (0 when none), seeking the synopsis
    // playback, and the camera and range of the scale.
    virtual INcSummaryView* SummaryView() { return nullptr; }
    virtual bool SummarySpan(uint32_t*, uint32_t*) { return false; }
    virtual void SeekSummaryPlayback(uint32_t) {}
    virtual void SetSummaryScale(uint16_t, uint8_t, uint8_t, uint32_t, uint32_t) {}

    // The expanded pane window: the pane it shows while visible, else 0.
    virtual int ExpandedPaneShown() { return 0; }
    // Merged segments of a camera: the segment holding a time, or the start of the next one
    // (false / 0 when none), and the synopsis marks of a pane's scale.
    virtual bool FindCameraSegment(uint32_t, uint16_t, uint8_t, uint8_t) { return false; }
    virtual uint32_t NextCameraSegmentStart(uint32_t, uint16_t, uint8_t, uint8_t) { return 0; }
    virtual void RefreshScaleSummaryMarks(int) {}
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
    // The NVR's address text and name as the data centre holds them, and the name of a
    // camera from the NVR's device list.
    virtual std::string NvrAddrText(uint16_t) { return {}; }
    virtual std::string NvrName(uint16_t) { return {}; }
    virtual std::string CameraName(uint16_t, uint8_t, uint8_t) { return {}; }
    // Records a searched range of the automatic download in the local database.
    virtual void AddRecAutoDownload(uint16_t, uint8_t, uint32_t, uint32_t, uint32_t) {}
};

// A name from the NVR made safe as one local file or folder name: separators become "_",
// and a name of only dots becomes "_".
std::string NcSafeFileName(const std::string& name);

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
    int OnGetRecMonthListRes(WPARAM wParam, const uint8_t* rec);
    int OnQueryDvsEventRes(WPARAM wParam, const uint8_t* rec);
    int OnQueryDvsRecNty(WPARAM wParam, const uint8_t* rec);
    int OnQueryAlarmNty(WPARAM wParam, const uint8_t* rec);
    int OnQueryTagNty(WPARAM wParam, const uint8_t* rec);
    int OnSetRecTagContentRes(WPARAM wParam, const uint8_t* rec);
    int OnIntelligentQueryRes(WPARAM wParam, LPARAM code);
    int OnIntelligentQueryNty(WPARAM wParam, const uint8_t* rec);
    int OnRecSummaryExtInfoNty(WPARAM wParam, const uint8_t* rec);
    int OnRecSummaryMotionObjNty(WPARAM wParam, const uint8_t* rec);
    int OnSingleMotionObjNty(WPARAM wParam, const uint8_t* rec);
    int OnBeginLoadRecRes(WPARAM wParam, const uint8_t* rec);
    int OnQueryExtractTaskNty(WPARAM wParam, const uint8_t* rec);
    int OnTaskFinishedNty(WPARAM wParam, LPARAM taskId);
    int OnTaskFinishFailedNty(WPARAM wParam, const uint8_t* rec);
    int OnGetExtractTask(WPARAM wParam, const uint8_t* rec);
    int OnObtainExt4Size(WPARAM wParam, const uint8_t* rec, UINT msg);
    int OnUnmountExt4DiskNty(WPARAM wParam, LPARAM value);

    // The view of an owner value; null for group and download owners.
    static TNcRecPlayView* ViewOf(TNcPlaybackContext& ctx, uint16_t owner);
    // Stops a view's decoder and media window and makes it ready again.
    void StopPane(TNcRecPlayView& view);
    // Stops every playing pane (laid out and dated again) and clears the synchronised group's
    // play state.
    void StopSyncGroup(INcPlaybackTab* tab, TNcPlaybackContext& ctx);

private:
    INcPlaybackTab* Tab();
    std::string ErrorText(uint16_t code);
    void ShowError(uint16_t owner, uint16_t code);
    void SetUpStream(uint16_t ins, const uint8_t* startInfoLike, uint8_t streamKind, uint16_t rtcpBase, uint8_t chn,
                     uint16_t rtpPort, TNcRecPlayView& view, int flag1, int flag2, int create1);
    void SendResume(uint16_t ins, uint32_t taskId, uint32_t position);
    void SendDayQuery(TNcRecPlayView& view, uint16_t owner, uint32_t start, uint32_t end);
    uint32_t StartGroup(uint16_t ins, const uint8_t* group, TNcRecGroup& into, TNcRecPlayView* views, int count);
    void StopViewNty(TNcRecPlayView& view, int pane, uint32_t taskId);
    void StopGroupNty(uint32_t taskId);
    void ProgressOfPane(int pane, const uint32_t words[3]);
    void StopOrphanPlayback(uint16_t ins, uint32_t taskId, uint32_t word0, uint32_t now);
    void SendQuery(uint16_t ins, const uint8_t query[15], uint16_t owner);
    int OnBatch(WPARAM wParam, const uint8_t* rec, int kind);
    void BatchOfView(TNcRecPlayView& v, uint16_t owner, int kind, uint32_t count);
    void AutoDownload(uint16_t ins, const uint8_t* query, const uint8_t* items, uint32_t count);
    void ShowTaskRow(TNcRecDownloadTask& task);
    void SummaryKeepInSpan(const uint32_t words[3]);

    INcRecLink* m_pLink;
    INcRecLink* m_pOwnLink = nullptr;
};
