// The playback tab of the main window: the sixteen panes with their cameras, records,
// decoders and time scales, the month lists and day queries that fill them, and the
// playback of a pane (start, pause, resume, seek, drag, speed, reverse, sound) and of the
// synchronous group. The client core's record handler drives the start and stop
// notifications and the progress through the INcPlaybackTab operations; the month-list and
// day-record results come in through OnRecordQueryMsg.
//
// A pane's play state and pending request are the client core's view fields (`byState`,
// `byPending`); its records are the pane record of TPlaybackContext.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_data_profile.h"
#include "client/core/nclib_msg_record.h"
#include "client/playback/playback_records.h"
#include "client/playback/playback_scale.h"
#include "client/playback/rec_download_tool.h"
#include "client/playback/rec_media_zoom.h"
#include "client/playback/rec_playback_decoder.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/msg/user_records.h"

// A day query asks for at most this many items a page.
constexpr uint16_t kDayRecordPageItems = 512;

// Whether a page of a day's records (u32 count, then the 19-byte page head) that holds
// `count` items is the day's last.
bool IsLastDayRecordPage(const uint8_t* rec, uint32_t count);

class INVRRecord;

// What the task tip line is given with a text: its resting text back, or a message.
enum TTaskTipShow { kTaskTipRest = 0, kTaskTipNotice = 1 };

// What the tab needs of the NVRs and of the main window.
class IPlaybackTabEnv {
public:
    virtual ~IPlaybackTabEnv() = default;
    // The record dispatcher of an NVR that has a data object, else null.
    virtual INVRRecord* Record(uint8_t nvr) = 0;
    virtual uint16_t NvrVersion(uint8_t nvr) = 0;
    // The NVR's device type (0 when unknown).
    virtual int NvrDeviceType(uint8_t) { return 0; }
    // Hours the NVR's clock is ahead of the PC's local time.
    virtual int TimeZoneBias(uint8_t) { return 0; }
    // The channel's playback right (right 4); false after the refusal was shown.
    virtual bool CheckChnRight(uint8_t, uint8_t, uint8_t) { return true; }
    // The same right asked without showing anything.
    virtual bool HasChnRight(uint8_t, uint8_t, uint8_t) { return true; }
    // The 16-byte record of a play channel (receive address at byte 8, port at 12); false
    // when the NVR has no such channel.
    virtual bool PlayChnRecord(uint8_t nvr, int playChn, uint8_t out[16]) = 0;
    virtual void ShowMessage(const std::string&) {}
    // A message box over the main window with its own caption.
    virtual void ShowMessageBox(const std::string& text, const std::string&) { ShowMessage(text); }
    // The text of an NVR or library result code.
    virtual std::string ResultText(uint32_t code) { return std::to_string(code); }
    // A yes/no question to the operator; true for yes.
    virtual bool AskQuestion(const std::string&, const std::string&) { return true; }
    // Downloads: the NVR's addresses and names for a camera, the connection's account, the
    // record folder (ending in "/"), its free megabytes, and the low-space question.
    virtual bool DownloadNvr(uint8_t, uint8_t, uint8_t, TDownloadNvr*) { return false; }
    // True when DownloadNvr can answer for the NVR without asking it (an environment that never
    // asks answers true). Otherwise the NVR is asked off the window thread and `whenKnown` runs
    // (on another thread) once the answer is in.
    virtual bool DownloadNvrKnown(uint8_t, std::function<void()> whenKnown) {
        (void)whenKnown;
        return true;
    }
    virtual bool NvrAccount(uint8_t, std::string*, std::string*) { return false; }
    virtual std::string RecPath() { return std::string(); }
    virtual bool FreeSpaceMb(const std::string& folder, uint32_t* mb);
    virtual bool AskLowSpace() { return false; }
    // The automatic download's switch (the local database is open) and its finished ranges.
    virtual bool AutoDownloadOn() { return false; }
    virtual void AddRecAutoDownload(uint8_t, uint8_t, uint32_t, uint32_t, uint32_t) {}
    virtual std::string CameraName(uint8_t, uint8_t, uint8_t) { return std::string(); }
    virtual std::string NvrName(uint8_t) { return std::string(); }
    // The snapshot folder (ending in "/"), made when missing; empty when it cannot be.
    virtual std::string PicPath() { return std::string(); }
    // An NVR right of the login user (16: synopsis work); false after the refusal was shown.
    virtual bool CheckNvrRight(uint8_t, uint16_t) { return true; }
    // An error box over the main window (caption 10732, error icon).
    virtual void ShowErrorBox(const std::string& text) { ShowMessage(text); }
    // The NVR's own crop margins {top, bottom, left, right} in picture pixels; false when the
    // NVR has no data (a zoomed picture then gets no margins at all).
    virtual bool CropMargins(uint8_t, int out[4]) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return false;
    }
    // Seconds since 1970 now (tests set the day).
    virtual uint32_t Now();
};

// A visible top-level window whose title names the snapshot folder (the last name of the
// path; "Desktop" for the desktop folder, "(X:)" for a drive's root), or null.
HWND FindPicFolderWnd(const std::string& folder);

// Speed step (10..90) to decoder mode and rate.
struct TSpeedStep {
    uint8_t step;
    int mode;
    float rate;
};
TSpeedStep SpeedOfStep(uint8_t step);
uint8_t FasterStep(uint8_t step, bool cycleRange);
uint8_t SlowerStep(uint8_t step);

// The scroll position that brings a pane's 28-pixel scale row into the four rows shown, or
// -1 when it shows already.
int ScaleScrollTarget(int pane, int scrollPos);

// The lock or unlock request of a range (15 bytes): device, channel, the earlier and the
// later of the two bar times.
void BuildRecLockRequest(uint8_t out[15], uint8_t dev, uint8_t chn, uint32_t a, uint32_t b);

// The intelligent record query of a pane (1624 bytes): pane number, the earlier and the
// later bar time (at least 5 seconds apart), the cell marks row by row, the grid size, the
// byte 2 and the camera.
constexpr uint32_t kIntelligentQuerySize = 1624;
void BuildIntelligentQuery(uint8_t out[kIntelligentQuerySize], int paneNo, uint32_t a, uint32_t b,
                           const CRecPlaybackDecoder& dec, uint8_t chnType, uint8_t chn);

// Where the badge of new downloads goes: in the top right corner of the download manager
// button that opens the list of downloads (clear of the page tabs and of the button's text).
RECT RecDownloadCountRect(const RECT& button);

// The play fields of a single start request (the 59 bytes after its kind byte): camera,
// window, speed and start position; the play channel record at byte 21 is the caller's.
void FillSingleStart(uint8_t info[59], uint8_t chnType, uint8_t chn, uint32_t from, uint32_t to, uint32_t pos);

// Whether an NVR of a version and device type locks records: from version 12818, except the
// families that need a later version (12829 for some of them) and the types that never do.
bool LockOfferedFor(uint16_t version, int deviceType);
// The floating pane toolbar's rule: from version 12818 also for the late-locking families
// that lock at all; and the types that never lock.
bool FloatLockOfferedFor(uint16_t version, int deviceType);
bool LocklessType(int deviceType);

// Reverse play is offered on the first pane only, by NVRs of version 12823 outside the
// families that lock late.
bool BackPlayOfferedFor(int index, uint16_t version, int deviceType);

// The language text that names a pane's state in its camera label: connecting, no records,
// paused, or the speed of a playing pane (no text for an empty pane).
CTextNo PaneStateTextNumber(uint8_t state, uint8_t playType, uint8_t speedStep);

// What one control of a pane shows: its name pattern, shown or hidden, and lit (1), unlit (0)
// or left as it is (-1).
struct TPaneCtrlState {
    const char* pattern;
    bool show;
    int lit;
};

// Whether an NVR of a device type makes video synopses (the models 115 to 117).
bool SynopsisOfferedFor(int deviceType);

// The size text of a download range: "Size:0MB", "Size:512MB", "Size:1.00GB" (the word is
// text 50068).
std::string RangeSizeText(uint64_t mb);

// The synopsis create request of a pane's range (725 + 8n bytes): the task record with its
// parameter block (camera, range, resolution 0 CIF / 1 D1 / 2 720P, at most ten areas as
// x, y, width, height), then the count and the record segments.
std::vector<uint8_t> BuildSummaryCreateRequest(uint8_t chnType, uint8_t chn, uint32_t start, uint32_t end,
                                               int resolution, const std::vector<TAreaRect>& areas,
                                               const TSegmentList& segments);

// The tracking view's record controls: the time text of a position over the records
// [first, last] ("%.2d:%.2d:%.2d", with " / " and the length while the position lies within
// it; durations of a day or more wrap), and what its state asks of the slider, the play
// button (images normal, hot, pushed; null to leave them) and the other buttons (-1 leaves a
// value as it is).
std::string ITRecTimeText(uint32_t position, uint32_t first, uint32_t last);
struct TITRecButtons {
    int sliderValue = -1, sliderEnabled = -1;
    const char* const* playImages = nullptr;
    int playEnabled = -1, downloadEnabled = -1, stopEnabled = -1;
    bool clearTimeText = false;
};
TITRecButtons ITRecPlayButtons(int trackState);

// The info panel's synopsis setting area as the tab keeps it; the page shows it and hands
// back what the operator typed and chose before its buttons run.
struct TSummarySettingArea {
    bool shown = false;          // in place of the tips area
    int tag = 0;                 // 1 record download, anything else a synopsis task
    int pane = 1;                // the chosen pane (number)
    uint8_t nvr = 0;             // the NVR of the range
    int64_t start = 0, end = 0;  // local times of the two date and time controls
    int resolution = 0;          // 0 CIF, 1 D1, 2 720P
    std::string sizeText;        // the download sub-mode's size estimate
    std::string errTip;          // the error tip's text while errShown
    bool errShown = false;
};

// The VCR command of a play task (11 bytes).
void BuildVcrCmd(uint8_t out[11], uint32_t taskId, uint8_t code, uint8_t speed, uint32_t param);

// A playback place outside the sixteen panes: its view of the client core, its record, its
// decoder, the user data of its requests and its play channel.
struct TPlaybackPlace {
    TNcRecPlayView* view;
    TPlaybackPlayerInfo* rec;
    CRecPlaybackDecoder* dec;
    uint16_t owner;
    int playChn;
};

// The alarm's record window: 33 seconds before its start (the time at byte 13) to the sum of
// the values at bytes 17 and 793.
void AlarmRecordWindow(const TNvrAlarmInfo& alarm, uint32_t* start, uint32_t* end);
// Over the records of a place: the earliest start and the latest end cut to [lo, hi] (false
// when none lies inside), the recorded seconds of [lo, hi] up to and including `until` (0
// outside), and the second at which `count` recorded seconds have passed (hi when never).
bool RecordRangeIn(const TRecDayOwner& place, uint32_t lo, uint32_t hi, uint32_t* start, uint32_t* end);
uint32_t RecordedSecondsUntil(const TRecDayOwner& place, uint32_t lo, uint32_t hi, uint32_t until);
uint32_t TimeAtRecordedSeconds(const TRecDayOwner& place, uint32_t lo, uint32_t hi, uint32_t count);

// The batch download window as the replies to its tasks' record queries reach it.
class IPlaybackBatchWnd : public INcRecDownloadMgrWnd {
public:
    // Seconds that 20 pixels of the window's time scale cover (0 without a scale).
    virtual uint32_t GetScaleBarMargin() = 0;
    // Puts a row for the task into the batch list in place of the row of its id (appended
    // when none), selects it and shows the task.
    virtual void ShowBatchTaskRow(uint32_t taskId) = 0;
};

class CPlaybackTab : public INcPlaybackTab {
public:
    static constexpr int kPanes = 16;
    static constexpr int kPlayChnBase = 68;
    static constexpr uint32_t kFirstDownloadId = 10000;
    static constexpr uint16_t kAutoDownloadOwner = 1300;
    // The report, among the record receivers' events, that the addresses of a waiting task's
    // NVR are known (a number no receiver reports).
    static constexpr uint32_t kRecDownloadAddressKnown = 0x10000;

    explicit CPlaybackTab(IPlaybackTabEnv* env);
    ~CPlaybackTab() override;

    TPlaybackContext& Records() { return m_tCtx; }
    IPlaybackTabEnv* Env() const { return m_pEnv; }
    TNcRecPlayView& View(int index) { return m_tCore.aPanes[index]; }
    CRecPlaybackDecoder& Decoder(int index) { return *m_apDecoder[index]; }
    CPlaybackScaleUI& Scale(int index) { return *m_apScale[index]; }
    void SetMediaWnd(int index, INcRecMediaWnd* wnd, HWND hwnd);
    // How often a pane's controls were refreshed.
    int RefreshCount(int index) const { return m_anRefresh[index]; }
    // The page that shows the panes: repaints a pane's scale (pane number) and refreshes a
    // pane's controls (pane index).
    std::function<void(int pane)> m_fnRedrawScale;
    std::function<void(int index)> m_fnRefreshPane;
    // The play marks of the device list (UpdatePlaybackListPlayMarks with PanePlaysCamera),
    // run by every pane refresh.
    std::function<void()> m_fnUpdateListPlayMarks;
    // Set by the full-screen window while it exists: its pane and toolbar for a refreshed
    // pane, a mouse move over a pane's media window (screen point) and Escape there.
    std::function<void(int index)> m_fnFullScreenRefresh;
    std::function<void(POINT screen)> m_fnFullScreenMouseMove;
    std::function<void()> m_fnFullScreenEscape;
    // The page: the percentage of a synopsis download, its wait animation running below 100.
    std::function<void(int percent)> m_fnSummaryWait;
    // The page: the scale's synopsis start button of a pane counts three seconds, then the
    // pane is marked ready (SetPaneSummaryReady).
    std::function<void(int index)> m_fnArmScaleSummaryStart;
    // The page: the task tip line shows a message or its resting text (show a TTaskTipShow).
    std::function<void(const std::string& text, int show)> m_fnTaskInfoTip;
    // The page: the floating pane toolbars bound to a refreshed pane, and the play time of a
    // pane's progress on the top one.
    std::function<void(int index)> m_fnPaneCtrlsRefreshed;
    std::function<void(int index)> m_fnPaneProgress;
    bool PanePlaysCamera(uint8_t nvr, uint8_t dev, uint8_t chn) const;
    // The download manager: a task's row changed (task id).
    std::function<void(uint32_t taskId)> m_fnDownloadProgress;

    // Time values of an NVR: local time of the PC plus the NVR's bias.
    uint32_t MakeNvrTime(int y, int mo, int d, int h, int mi, int s, uint8_t nvr);
    int SplitNvrTime(uint32_t t, uint8_t nvr, int* y, int* mo, int* d, int* h, int* mi, int* s);

    // Camera placement and the day's records.
    void PlaceCamera(int index, uint16_t nvr, uint8_t chnType, uint8_t chn);
    // A camera dropped on a pane (packed id: NVR << 16 | device << 8 | channel), and a camera
    // put into a pane by the client (1 when its month list was asked for). In synchronous
    // mode a camera of another NVR or another channel of a device already shown is refused,
    // and so is every camera while the group plays.
    void DropCameraToPlaybackPane(int index, uint32_t packed);
    int PlacePaneCamera(int index, uint16_t nvr, uint8_t dev, uint8_t chn);
    // An NVR went away: its list nodes, panes, group and downloads.
    void OnPlaybackNvrDisconnect(uint8_t nvr);
    // The page: the panes its body shows and a new count, and the removal of an NVR from the
    // device lists.
    std::function<int()> m_fnPaneCount;
    std::function<void(int count)> m_fnSetPaneCount;
    std::function<void(uint8_t nvr)> m_fnRemoveListNvr;
    // Stops and clears a pane (a playing pane is cleared when the NVR confirms the stop).
    void ClosePlaybackPane(int index);
    void SetPaneDate(int index, int year, int month, int day);
    int OnRecordQueryMsg(uint16_t msg, uint16_t result, const uint8_t* rec, uint32_t len);

    // Playback of a pane.
    void PlaybackStartPlaybyIndex(int index) override;
    void PausePanePlayback(int index);
    // Pauses (1) or resumes (0) the drawing of a pane that plays in reverse.
    void PauseReverseDraw(int index, int pause);
    void StopPanePlayback(int index);
    // A start that the NVR left unanswered for kStartTimeoutSec frees the pane for another
    // start (run from the tab's one-second timer).
    static constexpr uint32_t kStartTimeoutSec = 30;
    void CheckStartTimeouts();
    void StopPanePlaybackThen(int index, uint8_t reqState);
    void SeekPane(int index, uint32_t t);
    // The time a seek of the pane to `t` plays from: the next record's start when `t` lies
    // before or between records, the pane's play time when no record follows (it plays on
    // there, and `playsOn` is set), `t` itself when the NVR decides (a day whose records are
    // not held). 0 when the pane would not seek at all.
    uint32_t SeekStartTime(int index, uint32_t t, bool* playsOn = nullptr) const;
    void BeginPaneScaleDrag(int index);
    void OnPaneDragTimer(int index, uint32_t t);
    void EndPaneScaleDrag(int index);
    void FastPlayPane(int index);
    void SlowPlayPane(int index);
    void LimitCyclePaneSpeed(int index);
    void BackPlayPane(int index);
    void TogglePaneMute(int index);
    // Saves the pane's picture as "<channel>_<local time>.jpg" in the snapshot folder; the
    // path, or "" when the pane does not play or the picture could not be saved.
    std::string SnapshotPane(int index);
    // The same for the alarm-record and synopsis panes (play types 11 to 14 and 24).
    std::string SnapshotAlarmPane();
    std::string SnapshotSummaryPane();
    // After a snapshot the folder is opened when no top-level window shows it yet (the page
    // opens it in the desktop's file manager).
    std::function<void(const std::string& folder)> m_fnOpenPicFolder;
    // One frame forward of a pane paused on the NVR (play type 12 or 24); the button asks
    // for the pause first, so its first click on a playing pane only pauses.
    void StepPaneOneFrame(int index);
    void OnPaneOneFrame(int index);
    // Pauses and stops a play task that no pane owns (its stop names no pane).
    static constexpr uint16_t kOrphanStopOwner = 24464;
    void StopOrphanPlayTask(uint8_t nvr, uint32_t taskId, const TPlayStatus& status);
    // A record tag (39 bytes) sent to the NVR of a pane or of a given number, with the pane
    // number as the request's user data.
    void SetRecTagOnNvr(int index, uint8_t nvr, const TRecTagInfo& tag);
    void SetPaneRecTag(int index, const TRecTagInfo& tag);
    void SeekPanePrevEvent(int index) { SeekPaneEvent(index, true); }
    void SeekPaneNextEvent(int index) { SeekPaneEvent(index, false); }
    void SetPaneVolume(int index, uint8_t volume);
    void TogglePaneSharpen(int index);
    void TogglePaneIntelligentInfo(int index);
    void TogglePaneDigitalZoom(int index);
    void SetPaneZoomToolRect(int index);
    void SetPaneZoomToolDrag(int index);
    void ClearPaneSearchResults(int index);
    // Search mode of a playing or paused pane: the grid over the picture and the bars A and
    // B on its scale; the start sends the marked cells and the bars' range to the NVR, whose
    // hits come back through SetSearchResults.
    void ToggleAutoSearchBars(int index);
    void StartPaneAutoSearch(int index);
    // The page: the fly-in of a pane's controls that a mode has just shown (name patterns
    // with "%d" for the pane number), and the flash of a snapshot (pane index).
    std::function<void(int pane, const std::vector<std::string>& patterns)> m_fnFlyIn;
    std::function<void(int index)> m_fnSnapshotFlash;
    // The pane's commands as its state offers them; a playing pane is restricted in
    // synchronous mode and in reverse play; the lock command needs an NVR of version 12818.
    std::vector<TPaneCtrlState> PaneCtrlStates(int index) const;
    bool PaneRestricted(int index) const;
    bool PaneLockOffered(int index) const;
    // The reverse-play button: offered, and not while synchronous mode plays.
    bool PaneBackPlayShown(int index) const;
    // The camera label "name(state)" of a pane, empty for an empty pane; false when the NVR
    // is not connected (the label is left as it is).
    bool PaneCameraLabel(int index, std::string* label);
    // The play type of the last progress, 0 before any.
    uint8_t PlayType(int index) const;
    uint8_t SpeedStep(int index) const;
    uint32_t PlayTime(int index) const;
    bool IsDragging(int index) const { return m_abDragging[index]; }

    // The time scales' notifications (pane numbers 1..16): the calendar day follows the day
    // the scale shows; records of a neighbouring day are asked for; a drag begins and ends
    // in a seek; a double click seeks. Synchronous mode applies a day change to every pane
    // and seeks the group.
    void ApplyScaleDay(uint32_t t, int pane);
    void QueryScaleDayRecords(uint32_t t, int pane);
    void PrefetchPaneDayRecords(uint32_t t, int pane);
    void OnScaleTimeChanged(uint32_t t, int pane);
    void OnScaleTimeChangedQuery(uint32_t t, int pane);
    void OnScaleTimeChangedFinish(int pane);
    void OnScaleTimeChangedMove(int pane);
    void OnScaleDblClickSeek(uint32_t t, int pane);
    // A wheel step changed a scale's level: in synchronous mode every scale follows.
    void OnScaleZoom(int pane);
    // The synopsis selection rectangle of the pane's scale changed: the setting area follows
    // the side that moved (kSummaryRect... below); other values change nothing.
    enum { kSummaryRectMoved = 0, kSummaryRectLeftEdge = 1, kSummaryRectRightEdge = 2 };
    void OnScaleSummaryRectChanged(int pane, uint32_t which);
    // A range bar of the pane's scale moved: the download range follows its two bars.
    void OnScaleProgressBarMove(int bar, int pane);
    // The tips line for the mouse at t with the pick range [start, end]: the first tag in a
    // record and the range, else the kind of the first event at t; empty beside the records.
    std::string BuildScaleTimeTipText(int pane, uint32_t t, uint32_t start, uint32_t end) const;

    // The calendar: a day of the shown month clicked (the current pane, or every pane in
    // synchronous mode), and the step to the previous or next month.
    void OnPaneDayClick(int day);
    void OnPlaybackStepMonth(int delta);
    void OnPlaybackCalendarDatePicked(int year, int month, int day);
    // The calendar's source: the shown date, the playing date and the month's day mask.
    void CalendarOf(int index, TNcRecDate* shown, TNcRecDate* playing, uint32_t* mask);
    std::function<void(int index)> m_fnUpdateCalendar;

    // The ranges of a pane's scale: the cycle range (chosen in the cycle-time window, kept
    // only when it holds records), the download bars with their provisional task (removed
    // again while not committed), the lock mode, and the lock or unlock of the bars' records
    // (the result code; the mode ends on success and the records are asked for again).
    void ToggleCycleBars(int index);
    // The cycle range playback stays in (0 while the pane has none).
    uint32_t LoopBarA(int pane) override;
    uint32_t LoopBarB(int pane) override;
    // The newest record of a pane's day, which a record still being written stretches, and
    // the growing record added after it.
    uint8_t* LastDayRecItem(int pane, uint32_t t) override;
    void AddDayRecItem(int pane, uint32_t t, const uint8_t* item) override;
    void ToggleRecDownloadBars(int index);
    void ToggleRecFileLockBars(int index);
    int LockPaneRecords(int index, bool lock);
    // The page: runs the cycle-time window for a pane with a proposed range (true for OK).
    std::function<bool(int index, uint32_t from, uint32_t to)> m_fnCycleTimeWnd;
    // The size text of the range between a pane's download bars ("" without its task); the
    // range is stored into the task when asked. Shown, it is the scale's text (the box over
    // the scale), hidden the scale's text is empty.
    std::string GetPaneRangeSizeText(int pane, int store);
    void ShowPaneRangeSize(int pane, bool show);

    // The tab's shape: the current pane routes the sound to itself; the mode switches ask
    // first while something plays; synchronous mode shows at most four panes.
    void SetPlaybackAudioPane(int pane) override;
    void SwitchToPlaybackMultiMode();
    void SwitchToPlaybackSyncMode();
    void CloseAllPlaybackPanes();
    void SetPlaybackScreenMode(int mode);
    int ScreenMode() const { return m_nScreenLayout; }
    void TogglePlaybackToolbarFloat(const CNcDataProfile& profile);
    // The page: a pane's border (current or not), the scale list scrolled to a pane, the
    // mode buttons, the display mode and the toolbar pin.
    std::function<void(int index, bool current)> m_fnPaneBorder;
    std::function<void(int pane)> m_fnScrollScaleIntoView;
    std::function<void(int mode)> m_fnModeButtons;
    std::function<void(int mode)> m_fnScreenMode;
    std::function<void(int pinned)> m_fnToolbarFloat;

    // Synchronous group.
    void SetPlayMode(int mode) override {
        m_tCore.byMode = static_cast<uint8_t>(mode);
        m_tCtx.m_nPlayMode = mode;
    }
    void PlaybackStartSyncPlay();
    void SeekSyncPlayback(uint32_t t);
    void StopSyncPlayback();
    uint8_t SyncState() const { return m_tCore.tSync.byState; }
    void SetSyncDate(int year, int month, int day);
    // The playback settings of the client profile: event marks shown, automatic play, the
    // fast-play rule at 2x and 4x; and the pinned toolbar (read when the tab is first shown).
    void ReadPlaybackSettings(const CNcDataProfile& profile);
    int ReadToolbarFloat(const CNcDataProfile& profile);
    int m_b4KPlay = 0;
    int m_bToolbarPinned = 0;
    bool m_bProcessorI7 = false;

    // Record downloads, one task at a time.
    CRecPlaybackDownloadTool& DownloadTool() { return m_cDownloadTool; }
    // Queues the range [start, end] of a pane's camera with the pane's records; the task id.
    uint32_t QueuePaneRangeDownload(int index, uint32_t start, uint32_t end);
    void StartNextRecDownload(int confirmed) override;
    // The automatic downloads the client core queued join the tab's queue of tasks.
    void AdoptAutoDownloads();
    bool AutoDownloadSwitch() override { return m_pEnv->AutoDownloadOn(); }
    uint32_t RecDownloadFreeSpace() override;
    uint32_t DownloadTaskTotalSize(const TNcRecDownloadTask& task) override;
    void OnDownloadStartRes(uint16_t result, const uint8_t* rec, uint32_t len);
    void OnRecDownloadEvent(uint32_t event, uint32_t ssid);
    // The pane's provisional download (its download bars) committed: 1 when done or
    // refused, 0 while the sizes of some records in the range are asked of the NVR first
    // (ContinuePaneRecDownload goes on when they have arrived).
    int StartPaneRecDownload(int index, int hideBars);
    void ContinuePaneRecDownload(int index);
    // The provisional task marked for a synopsis, committed with its records unsorted.
    void StartPaneSummaryDownload(int index);
    // The download-time window over the pane's provisional task; an edited range is kept
    // only when it touches the scale's view, and is cut to it.
    void ShowDownloadTimeSetting(int index);
    std::function<bool(int index, uint32_t from, uint32_t to)> m_fnDownloadTimeWnd;
    // The badge of new downloads: shown with the count (animated or not), or hidden.
    void ShowRecDownloadCount(bool animate);
    void HideRecDownloadCount();
    std::function<void(int count, bool animate)> m_fnShowDownloadCount;
    std::function<void()> m_fnHideDownloadCount;
    // The download manager's count of tasks.
    std::function<void()> m_fnDownloadMgrCount;
    // The batch download window while it is open; the month and day queries of a batch
    // task carry its id, and their replies go on with the task as the batch needs.
    void SetBatchWnd(IPlaybackBatchWnd* wnd) { m_pBatchWnd = wnd; }
    IPlaybackBatchWnd* BatchWnd() const { return m_pBatchWnd; }
    void SendTaskMonthQuery(const TRecDownloadTask& task);
    void SendTaskDayQuery(const TRecDownloadTask& task);
    // A batch task shown with its query day: the whole day less the scale's margin as its
    // range, unless the task keeps its own.
    void ShowBatchTask(TRecDownloadTask& task);
    // The tracking group's cameras to the batch download window (the hook opens or shows
    // it and hands it the NVR, the four channel types and the time).
    void DownloadITRecord();
    std::function<void(uint8_t nvr, const uint8_t types[4], uint32_t t)> m_fnDownloadITRecord;
    // The details of one synopsis motion object an NVR sent (a 531-byte object record with
    // its snapshot's folder and name): to the main window's time tip, which shows that
    // object's snapshot.
    void ShowObjectSnapshot(uint16_t nvr, const uint8_t* entry) override {
        if (m_fnObjectSnapshot && entry) m_fnObjectSnapshot(nvr, entry);
    }
    std::function<void(uint16_t nvr, const uint8_t* entry)> m_fnObjectSnapshot;

    // The synopsis selection of a pane's scale, one pane at a time: entered for a synopsis
    // task or, with the setting area in its record-download sub-mode, for a download of the
    // range; the NVR makes the task from the pane's record segments of the range.
    void ToggleSummarySelection(int index);
    // The client core, once the sizes a download range waited for have come (pane number):
    // the selection that led there ends.
    void TogglePaneSummaryMode(int pane) override {
        if (pane < 1 || pane > kPanes) return;
        m_tCtx.m_atPane[pane - 1].SetSummaryMode(1, 1);
        ToggleSummarySelection(pane - 1);
    }
    void OnScaleSummaryBtn();
    void OnSummarySettingBack();
    void OnSummarySettingStart();
    // A synopsis task mark on a pane's scale (the NVR and key of the task it covers).
    void OnSummaryTaskBtn(int index, uint8_t nvr, uint32_t key);
    void OnDisplaySummaryInfoBtn(bool checked);
    // The synopsis marks of the scales: a camera's stretches and objects over a time range
    // asked of its NVR, and each stretch the client core passes on.
    void QueryNvrExtEvents(uint8_t nvr, uint8_t chnType, uint8_t chn, uint32_t start, uint32_t end);
    void AddSummarySpan(uint16_t nvr, const uint8_t* item) override;
    // A motion object (531-byte entry) of an NVR, and the details of one (the NVR at byte 0,
    // the object's record from byte 4) with its snapshot's folder and name.
    void AddSummaryObject(uint16_t nvr, const uint8_t* entry) override;
    void SetSummaryObject(uint16_t nvr, const uint8_t* entry) override;
    // While the marks show, a pane whose day or camera changed (a new day, a month list
    // asked) asks again for its camera's marks, over the shown days of every pane of that
    // camera (asking drops what the scales held of the camera); the display and refresh
    // buttons ask for every pane's camera.
    void QueryPaneSummaryInfo(int index);
    void AskAllSummaryInfo();
    void OnRefreshSummaryInfoBtn(bool checked);
    void OnScaleDownloadBtn();
    void OnSummarySettingStartRecDownload();
    // Queues the range of the synopsis the synopsis view shows (SetSummaryRange).
    void StartSummaryPaneRecDownload();
    void SetSummaryRange(uint32_t start, uint32_t end) { m_dwSummaryStart = start, m_dwSummaryEnd = end; }

    // The info panel: the setting area in place of the tips area, its range and chosen
    // pane, the size estimate, the error tip, and the two synopsis information buttons.
    TSummarySettingArea& SummarySetting() { return m_tSetting; }
    void ShowPlaybackSummarySetting(bool show);
    void SetSummarySetting(int paneNo, uint32_t start, uint32_t end, uint8_t nvr);
    void SetSummarySettingRange(uint32_t start, uint32_t end);
    void UpdateSummarySettingSize();
    void ShowSummarySettingErrTip(const std::string& text, bool show);
    void ShowPaneSummarySelRect(int index, int state);
    void ArmScaleSummaryStart(int index) {
        if (index >= 0 && index < kPanes && m_fnArmScaleSummaryStart) m_fnArmScaleSummaryStart(index);
    }
    void SetPaneSummaryReady(int paneNo) {
        if (paneNo >= 1 && paneNo <= kPanes) m_tCtx.m_atPane[paneNo - 1].m_bSummaryReady = 1;
    }
    // The setting area's range as NVR times of its NVR.
    uint32_t SettingNvrTime(int64_t local) const;
    // The set range's pane index and NVR times; false (with the order tip when the range is
    // reversed or empty) when there is nothing to start.
    bool SettingRange(int* index, uint32_t* start, uint32_t* end);
    // The page: shows the info panel as the tab keeps it; the synopsis areas of a pane's
    // picture and their removal; the main window: opens the synopsis view.
    std::function<void()> m_fnInfoPanel;
    std::function<std::vector<TAreaRect>(int index)> m_fnSummaryAreas;
    std::function<void(int index)> m_fnClearSummaryAreas;
    std::function<void()> m_fnOpenSummaryView;

    // The alarm-record pane of the alarm window: start (or pause and resume), pause, stop,
    // seek, speed, sharpen and sound, and the record helpers of its record bar.
    static constexpr int kTrackPanes = 4;
    void SetAlarmWnd(INcRecAlarmWnd* wnd) { m_pAlarmWnd = wnd; }
    CRecPlaybackDecoder& AlarmDecoder() { return *m_pAlarmDecoder; }
    void PlaybackStartAlarmPlay() override;
    void PauseAlarmRecPlayback();
    void StopAlarmRecPlayback();
    void SeekAlarmRecPlayback(uint32_t t);
    void FastAlarmRecPlayback();
    void SlowAlarmRecPlayback();
    void ToggleAlarmRecSharpen();
    void ToggleAlarmRecMute();
    bool GetAlarmPaneRecordRange(const TNvrAlarmInfo& alarm, uint32_t* start, uint32_t* end) const;
    uint32_t CountAlarmPaneRecordSeconds(const TNvrAlarmInfo& alarm) const;
    uint32_t CountAlarmPaneSecondsUntil(const TNvrAlarmInfo& alarm, uint32_t t) const;
    uint32_t AlarmPaneTimeAtSeconds(const TNvrAlarmInfo& alarm, uint32_t count) const;
    // A camera of an alarm in the alarm pane: the pane shows the day of the alarm's window,
    // a playing camera is stopped first (the pane goes on after the stop), then the month
    // list is asked; its reply leads to the day's records and the play. Nothing while a
    // request of the pane is out. `alarm` holds `len` bytes of the alarm record.
    void AlarmPaneSwitchCamera(uint8_t nvr, uint8_t dev, uint8_t chn, const uint8_t* alarm, size_t len);
    const TNvrAlarmInfo& AlarmPaneAlarm() const { return m_tAlarmPaneAlarm; }
    // The picture window of the alarm pane (null to let it go).
    void AttachAlarmMediaWnd(INcRecMediaWnd* wnd, HWND hwnd);
    // The synopsis pane of the synopsis view, over the play range the view chose.
    CRecPlaybackDecoder& SummaryDecoder() { return *m_pSummaryDecoder; }
    void SetSummaryPlayRange(uint32_t start, uint32_t end) { m_dwSummaryPlayStart = start, m_dwSummaryPlayEnd = end; }
    void PlaybackStartSummaryPlay() override;
    void PauseSummaryPlayback();
    void StopSummaryPlayback();
    void SeekSummaryPlayback(uint32_t t) override;
    void FastSummaryPlayback();
    void SlowSummaryPlayback();
    void LimitSummarySpeed();
    void ToggleSummaryMute();
    std::function<void()> m_fnRefreshSummaryView;
    std::function<int(int show)> m_fnPlaybackWaitWnd;
    // The synopsis page's record area, which owns the synopsis pane's range: a new camera
    // and range, the query after a stop for a new range, the end of the playback, the play
    // position, a record error over the picture, the scale's band and the marked span.
    std::function<void(uint16_t nvr, uint8_t dev, uint8_t chn, uint32_t start, uint32_t end)> m_fnSummaryRecStart;
    std::function<void()> m_fnSummaryRecQuery, m_fnSummaryRecEnd, m_fnSummaryScaleCache;
    std::function<void(uint32_t now)> m_fnSummaryPlayTime;
    std::function<void(const std::string& text, int error)> m_fnSummaryScreenTip;
    std::function<bool(uint32_t* start, uint32_t* end)> m_fnSummarySpan;
    void SetSummaryScale(uint16_t nvr, uint8_t dev, uint8_t chn, uint32_t start, uint32_t end) override {
        if (m_fnSummaryRecStart) m_fnSummaryRecStart(nvr, dev, chn, start, end);
    }
    void ResetSummaryPane() override {
        if (m_fnSummaryRecQuery) m_fnSummaryRecQuery();
    }
    void UpdateSummaryRecPlayView() override {
        if (m_fnSummaryRecEnd) m_fnSummaryRecEnd();
    }
    void SummaryShowPlayTime(uint32_t now) override {
        if (m_fnSummaryPlayTime) m_fnSummaryPlayTime(now);
    }
    void ShowSummaryScreenTip(const std::string& text, int error) override {
        if (m_fnSummaryScreenTip) m_fnSummaryScreenTip(text, error);
    }
    void ResetSummaryScaleCache() override {
        if (m_fnSummaryScaleCache) m_fnSummaryScaleCache();
    }
    bool SummarySpan(uint32_t* start, uint32_t* end) override { return m_fnSummarySpan && m_fnSummarySpan(start, end); }
    // The tracking group: the records around a hit (the channel type of each of the four
    // panes, 0 for none) played together, replayed, paused, resumed, sought (seconds from
    // the start), stopped, and reset when their NVR goes away.
    CRecPlaybackDecoder& TrackDecoder(int i) { return *m_apTrackDecoder[i]; }
    using INcPlaybackTab::PlaybackStartITPlay;
    void PlaybackStartITPlay(uint32_t hit, uint8_t nvr, const uint8_t chnTypes[kTrackPanes], int layout);
    void ReplayITPlayback();
    void PauseITPlayback();
    void ResumeITPlayback();
    void SeekITPlayback(uint32_t seconds);
    void StopITPlayback();
    void ResetITPanesForNvr(uint16_t nvr);
    // The tracking view's media window of tracking pane i.
    void SetTrackMediaWnd(int i, INcRecMediaWnd* wnd, HWND hwnd);
    TNcRecPlayView& TrackView(int i) { return m_tCore.aTracking[i]; }
    // A sighting to play (its cameras' device numbers, 0 for none, and its time): a running
    // group is stopped first and the sighting played when the stop has completed; a second
    // sighting while that stop is out is not taken.
    void StartITRecordPlay(uint8_t nvr, const uint8_t devices[kTrackPanes], uint32_t time, bool modelFlag);
    void PlaybackStartITPlay(int last) override;
    void SetPlayProgressSlider(uint32_t range, uint32_t position) override {
        if (m_fnTrackSlider) m_fnTrackSlider(range, position);
    }
    void MoveITProgress(uint32_t now) override;
    // The tracking view's progress at play time t: the position over the records of the
    // first tracking pane with a camera and its time text; false without such a pane.
    bool ITRecProgress(uint32_t t, uint32_t* position, std::string* text) const;
    // The tracking view: live monitoring shown (the hit's window is 5 s each way, else
    // 120 s), its pane layout, and its buttons.
    std::function<bool()> m_fnTrackLiveMonitor;
    std::function<void(int layout)> m_fnTrackLayout;
    std::function<void()> m_fnTrackButtons;
    // The record controls' slider (range and position) and time text.
    std::function<void(uint32_t range, uint32_t position)> m_fnTrackSlider;
    std::function<void(uint32_t position, const std::string& text)> m_fnTrackProgress;

    // INcPlaybackTab.
    TNcPlaybackContext& Context() override { return m_tCore; }
    INcRecAlarmWnd* AlarmWnd() override { return m_pAlarmWnd; }
    void RefreshSummaryView() override {
        if (m_fnRefreshSummaryView) m_fnRefreshSummaryView();
    }
    // The synopsis pane's records have come: the page's scale draws them anew.
    void SummaryRefreshForPage() override {
        if (m_fnSummaryScaleCache) m_fnSummaryScaleCache();
    }
    // The synopsis page of the main window, which the client core's task answers reach.
    INcSummaryView* SummaryView() override { return m_pSummaryView; }
    void SummaryUpdateTaskProgress(uint32_t taskId, uint8_t percent) override {
        if (m_pSummaryView) m_pSummaryView->UpdateTaskProgress(taskId, percent);
    }
    INcSummaryView* m_pSummaryView = nullptr;
    int ShowPlaybackWaitWnd(int show) override { return m_fnPlaybackWaitWnd ? m_fnPlaybackWaitWnd(show) : 0; }
    void UpdateITRecPlayButtons() override {
        if (m_fnTrackButtons) m_fnTrackButtons();
    }
    void UpdatePlaybackPaneCtrls(int index) override;
    void UpdatePlaybackDateIndex(int index) override;
    void QueryPaneDayRecords(int index, uint32_t t) override;
    // The day of t asked for again although the pane holds it (owner 1000 + pane), and the
    // day that holds the start of a range (owner 1100 + pane): both only for a pane with a
    // camera that holds the month's list.
    void RequeryPaneDayRecords(int index, uint32_t t);
    void QueryPaneRangeDayRecords(int index, uint32_t start, uint32_t end);
    void RedrawPlaybackScale(int pane) override;
    void UpdatePaneProgress(int pane, uint32_t now, bool end) override;
    // The client core names panes by number (1..16) in these.
    void SetPlaybackPaneCamera(int pane, uint16_t nvr, uint8_t chnType, uint8_t chn) override;
    void SelectPlaybackPane(int pane) override;
    void ClearPaneRecLists(int pane) override;
    void ResetPlaybackPane(int pane) override;
    void RestartPaneOnDay(int pane) override;
    void SeekPaneToTime(int pane, uint32_t t) override;
    bool PaneHasDayInfo(int pane, uint32_t t) override;
    bool PaneHasRecordAt(int pane, uint32_t t) override;
    uint32_t MakeNvrTime(const TNcRecDate& d) override;
    uint32_t ScaleHalfSpan(int pane) override;
    void MoveScaleTo(int pane, uint32_t viewStart) override;
    // The scale of a pane (1..16) takes a view start and zoom level (the TV wall's scale).
    void SetPlaybackScaleView(int pane, uint32_t viewStart, int level);
    void GetMonthList(const TNcRecPlayView& view, uint16_t owner) override;
    uint32_t PaneRecordsStart(int pane) override;
    uint32_t PaneRecordsEnd(int pane) override;
    void ShowPlaybackTaskInfoTips(const std::string& text, int) override;
    void LoadPaneDayAt(int pane, uint32_t t) override { PrefetchPaneDayRecords(t, pane); }
    void SetSearchResults(int pane, const uint8_t* hits, uint32_t count) override;
    void UpdateRecDownloadCount() override { ShowRecDownloadCount(false); }
    // The day records a download range waited for (pages of the client core) and the
    // commit that follows them.
    void AddDayItems(int view, int kind, const TNcRecDate& date, const uint8_t* items, uint32_t count,
                     bool clear) override;
    TNcRecDate SplitNvrTime(uint32_t t, uint32_t* secondsOfDay) override;
    static constexpr int kAlarmView = 2003, kSummaryView = 2022;
    void QueuePaneRecDownload(int pane) override {
        if (pane >= 1 && pane <= kPanes) ContinuePaneRecDownload(pane - 1);
    }
    // A pane's display applied again (its picture placed in the full-screen window, the
    // detached window or the page), by pane index; the page binds it.
    void RelayoutPlaybackPane(int index) override {
        if (index >= 0 && index < kPanes && m_fnRelayoutPane) m_fnRelayoutPane(index);
    }
    std::function<void(int index)> m_fnRelayoutPane;
    // The day of t asked for again in the background (owner 1000 + pane).
    void RefreshPaneDayRecords(int pane, uint32_t t) override;
    // The detached playback window while it shows: the pane it shows as current (0 while it
    // is not shown), and a refresh of one pane's controls there (0: every pane's).
    int ExpandedPaneShown() override { return m_fnExpandedPane ? m_fnExpandedPane() : 0; }
    void RefreshExpandedPane(int pane) override {
        if (m_fnRefreshExpanded) m_fnRefreshExpanded(pane);
    }
    std::function<int()> m_fnExpandedPane;
    std::function<void(int pane)> m_fnRefreshExpanded;
    // Downloads the client core goes on with: the open download manager, the download tool
    // taking a transfer, and the transfer of the task whose start the NVR accepted.
    INcRecDownloadMgrWnd* DownloadMgrWnd() override { return m_pBatchWnd; }
    bool DownloadToolIdle() override { return m_cDownloadTool.IsIdle(); }
    void StartFtpUdpDownload(TNcRecDownloadTask& task) override;
    // The motion objects of a camera on the scales: whether one holds t, the start of the
    // next one after t (0 when none), and a pane's scale drawn anew with its marks.
    bool FindCameraSegment(uint32_t t, uint16_t nvr, uint8_t chnType, uint8_t chn) override;
    uint32_t NextCameraSegmentStart(uint32_t t, uint16_t nvr, uint8_t chnType, uint8_t chn) override;
    void RefreshScaleSummaryMarks(int pane) override;

private:
    bool ValidNvr(uint8_t nvr) const { return nvr >= 1 && nvr <= 128; }
    // What a stop of the synchronous group waits to do (the group's pending action): load the
    // chosen day again, ask each camera for the chosen month, close every pane, leave
    // synchronous mode, or close pane 100 + index.
    static constexpr uint8_t kGroupReloadDay = 1, kGroupAskMonth = 2, kGroupCloseAll = 3, kGroupLeaveSync = 4,
                             kGroupClosePane = 100;
    void FinishLostGroupAction(uint8_t action);
    void AskSummaryInfo(const TNcRecPlayView* camera, bool force);
    struct TMarksAsked {
        uint8_t nvr, chnType, chn;
        uint32_t day, dayEnd, at;
        bool SameAs(const TMarksAsked& o) const {
            return nvr == o.nvr && chnType == o.chnType && chn == o.chn && day == o.day;
        }
    };
    std::vector<TMarksAsked> m_vecMarksAsked;
    INVRRecord* RecordOf(int index);
    void SendVcr(int index, uint8_t code, uint8_t speed, uint32_t param, uint32_t fastFlag);
    void SendDayQuery(int index, uint32_t dayStart, uint16_t owner);
    // The day of t for a pane with a camera that holds the month's list (and, with
    // `unlessHeld`, not yet the day's records), with owner `ownerBase` + pane.
    bool QueryHeldMonthDay(int index, uint32_t t, bool unlessHeld, uint16_t ownerBase);
    void OnMonthList(int owner, uint16_t result, const uint8_t* rec, uint32_t len);
    void OnDayRecords(const uint8_t* rec, uint32_t len);
    void OnDayEventsOrTags(int kind, const uint8_t* rec, uint32_t len);
    void OnDayKindDone(int index, int kind);
    void OnDayQueryDone(int index);
    void OnTaskMonthList(uint32_t taskId, uint16_t result, const uint8_t* rec, uint32_t len);
    void OnTaskDayRecords(uint32_t taskId, const uint8_t* rec, uint32_t len);
    uint32_t StartPosition(int index, uint32_t dayStart);
    bool FillPlayChn(uint8_t nvr, int index, uint8_t* out16);
    int ReversePane() const;
    void LeaveReversePlay(int index);
    void FollowReverseEnd(int index);
    void DayClickOfPane(int index, int day);
    void SeekPaneEvent(int index, bool prev);
    void SpreadScaleView(int pane);
    void FollowSummarySelection(int pane);
    void FollowPlayDate(int index, uint32_t now);
    void ApplyRefreshResets(int index);
    bool AnyScaleDragging() const;
    // Copies the play state and position the searches read into the pane record.
    void SyncPaneRecord(int index);
    void ClearPane(int index, bool select);
    void ResetPane(int index, bool close);
    void ResetPaneKeepDate(int index);
    void StorePaneCamera(int index, uint16_t nvr, uint8_t dev, uint8_t chn, bool keepRecords = false);
    int SyncPlacementRefusal(int index, uint16_t nvr, uint8_t dev) const;
    void RefusePlacement(int index, int refusal, uint16_t nvr, uint8_t dev, uint8_t chn);
    void CheckPlacementRight(int index, uint16_t nvr, uint8_t dev, uint8_t chn);
    bool AskPaneMonthList(int index);
    bool AskSwitch(const char* question);
    bool PaneRangeRight(int index);

    std::string SnapshotView(const TNcRecPlayView& v, CRecPlaybackDecoder& dec, bool extraType);
    TPlaybackPlace AlarmPlace();
    TPlaybackPlace SummaryPlace();
    void RefreshPlace(const TPlaybackPlace& p);
    INVRRecord* PlaceRecord(const TNcRecPlayView& v);
    void SendPlaceVcr(const TNcRecPlayView& v, uint32_t taskId, uint8_t code, uint8_t step, uint32_t t);
    // The checks and the play channel of a place's start (null when it cannot start), and
    // the start request over a window from its start.
    INVRRecord* PreparePlaceStart(const TPlaybackPlace& p, uint8_t req[60]);
    void SendPlaceStart(const TPlaybackPlace& p, INVRRecord* rec, uint8_t req[60], uint32_t from, uint32_t to);
    void ResumePlace(const TPlaybackPlace& p);
    void PausePlace(const TPlaybackPlace& p);
    void StopPlace(const TPlaybackPlace& p);
    void SeekPlace(const TPlaybackPlace& p, uint32_t t);
    void StepPlaceSpeed(const TPlaybackPlace& p, bool faster);
    void TogglePlaceMute(const TPlaybackPlace& p);
    uint32_t TrackHalfWidth() const;
    void StartTrackGroup(uint32_t from, uint32_t to);
    int FirstTrackPaneIn(uint8_t a, uint8_t b) const;
    void SwitchTrackPause(bool pause);

    void HandleRecDownloadEvent(uint32_t event, uint32_t ssid);
    // The running task's progress once `done` seconds of it are received.
    void SetDownloadProgress(TRecDownloadTask* task, uint32_t done);
    void HandleDownloadStartRes(uint16_t result, const uint8_t* rec, uint32_t len);
    // The transfer of a task the NVR has started sending (a failed start fails the task).
    void StartTaskTransfer(TRecDownloadTask* task);
    // The transfer of the task that waits for its NVR's addresses (a report of the environment).
    void ResumeTaskTransfer();
    // A stopped pane leaves its synopsis selection and what it drew over the picture.
    void EndPaneSummarySelection(int index);
    void FailDownload(TRecDownloadTask* task, const std::string& text, uint32_t ssid);
    void StopNvrDownloadSession(const TRecDownloadTask& task, bool start);
    // Short of space for `sizeMb` on the download drive (less than 300 MB would be left, or
    // the free space is unknown).
    bool SpaceShort(uint64_t sizeMb);
    // Commits a provisional task: 1 when queued, 0 when it holds no recorded data.
    int CommitDownloadTask(TRecDownloadTask* task, const TPlaybackPlayerInfo& pane, bool sorted);
    // A committed task joins the queue: counted, the badge (when asked), the manager's count
    // and the next download.
    void QueueCommittedTask(TRecDownloadTask* task, bool badge, int spaceConfirmed);
    TRecDownloadTask& NewPaneTask(const TNcRecPlayView& v, uint32_t start, uint32_t end);
    // The tab's task of an automatic download the client core has just made (taken over on
    // its first records), or null.
    TRecDownloadTask* AutoDownloadTask(uint32_t coreTaskId);
    void NotifyInfoPanel() {
        if (m_fnInfoPanel) m_fnInfoPanel();
    }

    IPlaybackTabEnv* m_pEnv;
    CRecPlaybackDownloadTool m_cDownloadTool;
    uint32_t m_dwStartPending = 0;
    // The task whose transfer waits until the environment knows its NVR's addresses.
    uint32_t m_dwAddressPending = 0;
    TPlaybackContext m_tCtx;
    TNcPlaybackContext m_tCore;
    std::array<std::unique_ptr<CRecPlaybackDecoder>, kPanes> m_apDecoder;
    std::array<std::unique_ptr<CPlaybackScaleUI>, kPanes> m_apScale;
    std::unique_ptr<CRecPlaybackDecoder> m_pAlarmDecoder, m_pSummaryDecoder;
    std::array<std::unique_ptr<CRecPlaybackDecoder>, kTrackPanes> m_apTrackDecoder;
    // The sighting that waits for the running group's stop.
    struct TITPendingPlay {
        uint8_t nvr = 0;
        uint8_t devices[kTrackPanes] = {};
        uint32_t time = 0;
    } m_tITPending;
    INcRecAlarmWnd* m_pAlarmWnd = nullptr;
    TNvrAlarmInfo m_tAlarmPaneAlarm{};
    IPlaybackBatchWnd* m_pBatchWnd = nullptr;
    uint32_t m_dwSummaryPlayStart = 0, m_dwSummaryPlayEnd = 0;
    uint32_t m_dwSummaryStart = 0, m_dwSummaryEnd = 0;
    TSummarySettingArea m_tSetting;
    std::array<int, kPanes> m_anRefresh{};
    std::array<bool, kPanes> m_abDragging{};
    std::array<int, kPanes> m_anReplyFlags{};
    std::array<uint32_t, kPanes> m_adwStartSent{};
    int m_nSyncYear = 0, m_nSyncMonth = 0, m_nSyncDay = 0;
    // The day whose records a pane's download range waits for.
    std::array<TNcRecDate, kPanes> m_atDownloadDay{};
    int m_nScreenLayout = 0;
};
