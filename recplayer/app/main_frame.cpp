/*
 * Drives the player's main window: clicks, sliders, timers and posted messages are turned into
 * calls on m_tContext, and its state is shown in the controls. The constructor binds control names
 * to handlers, and InitWindow creates the media window and connects its callbacks. Handlers change
 * m_nPlayState only after the context reports success, then call RefreshPlayControls, which
 * derives the look of the controls from that state. Played time comes back as posted messages or,
 * for a PlayCtrl file, from a polling timer. Closing saves the window's place and the play list
 * while the window still exists; the object deletes itself on the final message.
 */
#include "recplayer/app/main_frame.h"

#include <cstdio>

#include "client/uikit/client_notify.h"
#include "compat/playctrl/playctrl.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32.h"
#include "client/uikit/instance_handoff.h"
#include "platform/osp/osp.h"

namespace {

constexpr char kProgressBar[] = "recbackup_progressbar";
// The play timers belong to the time-show button: the redraw of a paused file's last
// picture, and the played time of a PlayCtrl file.
constexpr char kTimeShowBtn[] = "player_time_show_btn";
constexpr UINT kRedrawTimer = 1, kRedrawMs = 100;
// A PlayCtrl file's clock is polled twice a second, so the shown second lags by about half a
// second at most. Id 3 shares its control with the redraw timer, and OnTimeShowTimer tells them
// apart by id.
constexpr UINT kPlayedTimeTimer = 3, kPlayedTimeMs = 500;
constexpr char kListArea[] = "localplayer_list_areactrl";
constexpr UINT kStartPathTimer = 2, kStartPathMs = 500;
constexpr char kTimeBoth[] = "00:00:00 / 00:00:00";
constexpr int kStrPlay = 27, kStrHideList = 34, kStrShowList = 35, kStrPause = 36, kStrNormalSpeed = 38;

struct TSysButton {
    const char* name;
    WPARAM command;
};
constexpr TSysButton kSysButtons[] = {{"minbtn", SC_MINIMIZE}, {"maxbtn", SC_MAXIMIZE}, {"restorebtn", SC_RESTORE}};

// A speed code, its label and the codes a press of fast and of slow lead to.
struct TSpeedStep {
    int code, label, faster, slower;
};
// Codes are sixteenths of normal speed, so 4 is a quarter and 64 four times. Neighbours differ by
// a factor of two, and both ends lead back to normal: faster than 256 is 16, and so is slower than
// 1. The labels are string ids for LangStr.
constexpr TSpeedStep kSpeedSteps[] = {
    {1, 46, 2, 16},   {2, 45, 4, 1},     {4, 44, 8, 2},      {8, 43, 16, 4},     {16, 38, 32, 8},
    {32, 42, 64, 16}, {64, 41, 128, 32}, {128, 40, 256, 64}, {256, 39, 16, 128},
};
// Null for a code outside the table; the three lookups below then fall back to normal speed or its
// label.
const TSpeedStep* SpeedStep(int code) {
    for (const TSpeedStep& s : kSpeedSteps)
        if (s.code == code) return &s;
    return nullptr;
}

// A button's look: its images by state, from one art name ("<name>_nor.png" and so on).
void SetLook(CControlUI* button, const char* art) {
    if (!button) return;
    static constexpr struct {
        const char* attribute;
        const char* suffix;
    } kStates[] = {
        {"normalimage", "_nor"}, {"hotimage", "_highlight"}, {"pushedimage", "_down"}, {"disabledimage", "_dis"}};
    for (const auto& st : kStates)
        button->SetAttribute(st.attribute, (std::string("file='") + art + st.suffix + ".png'").c_str());
}
constexpr char kLookPlay[] = "localplayer_ctrl_play", kLookPause[] = "localplayer_ctrl_pause";
constexpr char kLookSoundOn[] = "voice_open", kLookSoundOff[] = "voice_close";
constexpr char kLookListShown[] = "play_list_close", kLookListHidden[] = "play_list_open";

// The buttons that only work while a file plays.
constexpr const char* kSpeedButtons[] = {"player_fast_btn", "player_slow_btn", "backup_player_fast_btn",
                                         "backup_player_slow_btn"};

std::string DisplayName(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// 3725 seconds give "01:02:05". Hours are not wrapped at a day: 90000 seconds give "25:00:00".
std::string FormatPlayedTime(unsigned seconds) {
    char text[32];
    snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

int FasterSpeed(int code) {
    const TSpeedStep* s = SpeedStep(code);
    return s ? s->faster : kNormalSpeed;
}
int SlowerSpeed(int code) {
    const TSpeedStep* s = SpeedStep(code);
    return s ? s->slower : kNormalSpeed;
}
int SpeedLabel(int code) {
    const TSpeedStep* s = SpeedStep(code);
    return s ? s->label : kStrNormalSpeed;
}

CMainFrame::CMainFrame(const CNcDataProfile* profile) : m_pProfile(profile) {
    m_fnShowFolder = &ShowSnapFolder;
    struct TClick {
        const char* name;
        void (CMainFrame::*handler)();
    };
    static constexpr TClick kClicks[] = {
        {"player_openfile_btn", &CMainFrame::OpenLocalFile},
        {"player_play_btn", &CMainFrame::OnPlayButton},
        {"player_stop_btn", &CMainFrame::OnStop},
        {"player_last_file_btn", &CMainFrame::OnPrevFile},
        {"player_next_file_btn", &CMainFrame::OnNextFile},
        {"player_fast_btn", &CMainFrame::OnFaster},
        {"player_slow_btn", &CMainFrame::OnSlower},
        {"backup_player_fast_btn", &CMainFrame::OnFaster},
        {"backup_player_slow_btn", &CMainFrame::OnSlower},
        {"player_voice_btn", &CMainFrame::OnVoice},
        {"player_snap_btn", &CMainFrame::TakeSnapshot},
        {"player_list_expand_btn", &CMainFrame::ToggleFileList},
        {"player_fullscreen_btn", &CMainFrame::EnterFullScreen},
        {"file_sub_btn", &CMainFrame::OnRemoveFile},
        {"file_clear_btn", &CMainFrame::OnClearFiles},
        {"file_backup_add_btn", &CMainFrame::AddBackupFolder},
        {"player_open_backupfile_btn", &CMainFrame::OpenBackupFolder},
    };
    // The pop-ups open where the click was.
    struct TPopup {
        const char* name;
        void (CMainFrame::*handler)(TNotifyUI&);
    };
    static constexpr TPopup kPopups[] = {
        {"file_add_btn", &CMainFrame::ShowAddFileMenu},
        {"nvrskinbtn", &CMainFrame::ShowSkinPopup},
        {"nvrlanguagebtn", &CMainFrame::ShowLanguageMenu},
    };
    On(
        uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { Close(); }, true);
    // The buttons send WM_SYSCOMMAND instead of changing the window themselves, so the maximise
    // and restore buttons are swapped in OnSysCommand, as for a change that comes from elsewhere.
    for (const TSysButton& b : kSysButtons)
        On(
            uinotify::kBnClick, b.name, [this, b](TNotifyUI&) { ::SendMessageA(m_hWnd, WM_SYSCOMMAND, b.command, 0); },
            true);
    for (const TClick& c : kClicks)
        On(
            uinotify::kBnClick, c.name, [this, c](TNotifyUI&) { (this->*c.handler)(); }, true);
    for (const TPopup& p : kPopups)
        On(
            uinotify::kBnClick, p.name, [this, p](TNotifyUI& m) { (this->*p.handler)(m); }, true);
    On(uinotify::kCtrlnTimer, kTimeShowBtn, [this](TNotifyUI& m) { OnTimeShowTimer(UINT(m.wParam)); });
    On(uinotify::kCtrlnTimer, kListArea, [this](TNotifyUI& m) { OnStartPathTimer(UINT(m.wParam)); });
    On(uinotify::kSnValuechanged, "playprogressslider", [this](TNotifyUI& m) { OnSliderChanged(m); });
    On(uinotify::kSnValuechanged, "voiceprogressslider", [this](TNotifyUI& m) { OnSliderChanged(m); });
    // Set while the user drags, so that OnPlayTime does not pull the thumb back to the played
    // second. The final value-changed notice clears it in OnSliderChanged.
    On(uinotify::kSnValuechanging, "playprogressslider", [this](TNotifyUI&) { m_bProgressDragging = true; });
    On(uinotify::kLenItemactivate, nullptr, [this](TNotifyUI& m) { OnListItemActivate(m); });
    On(uinotify::kRecscaleTimechangedfinish, nullptr, [this](TNotifyUI&) { OnScaleTimeChanged(); });
    On(uinotify::kRecscaleProgressbarchanged, kProgressBar, [this](TNotifyUI&) { OnProgressBarChanged(); });
    On(uinotify::kRecscaleProgressbarmove, kProgressBar, [this](TNotifyUI& m) { OnProgressBarMove(m); });
    On(uinotify::kRecscaleTimetipshow, nullptr, [this](TNotifyUI& m) { OnTimeTipShow(m); });
    On(uinotify::kRecscaleTimetiphide, nullptr, [this](TNotifyUI&) { OnTimeTipHide(); });
}

// The open file is stopped while the context and the rest of the members still exist; the quit
// message then ends the message loop.
CMainFrame::~CMainFrame() {
    m_tContext.Stop();
    PostQuitMessage(0);
}

// The names are matched exactly, letter case and spelling included, so "BakcupRecScale" must stay
// the same here and in the layout that asks for it. Other names go to the base class.
CControlUI* CMainFrame::CreateControl(const char* pstrClass) {
    if (strcmp(pstrClass, "PlaybackList") == 0) return new CPlaybackListUI;
    if (strcmp(pstrClass, "PlayerPane") == 0) return new CPlayerPaneUI;
    if (strcmp(pstrClass, "BakcupRecScale") == 0) return new CBakcupRecScaleUI;
    if (strcmp(pstrClass, "PlaybackProgressBar") == 0) return new localplayer::CPlaybackProgressBarUI;
    return CDialogBase::CreateControl(pstrClass);
}

void CMainFrame::InitWindow() {
    DragAcceptFiles(m_hWnd, TRUE);
    // Taken before the first move or resize, so SaveWindowRect has a normal rectangle even if the
    // window is never moved.
    GetWindowRect(m_hWnd, &m_rcNormal);
    m_pMediaWnd = new localplayer::CRecMediaWnd;
    m_pMediaWnd->m_fnPictureSize = [this](int width, int height) {
        m_tContext.m_nPicWidth = width;
        m_tContext.m_nPicHeight = height;
        RelayoutMedia();
    };
    // The PlayCtrl library posts the size change, so the message can be handled after the file has
    // closed. StopPlayCtrl sets the port to -1, and such a late message then changes nothing.
    m_pMediaWnd->m_fnEncChange = [this] {
        LONG w = 0, h = 0;
        if (m_tContext.PlayCtrlPort() < 0 || !PlayM4_GetPictureSize(m_tContext.PlayCtrlPort(), &w, &h)) return;
        m_tContext.m_nPicWidth = int(w);
        m_tContext.m_nPicHeight = int(h);
        RelayoutMedia();
    };
    // A paint of the media window (the frame's labels repaint their children too) shows the
    // last picture again, also while playing: in fast play only key frames are drawn, seconds
    // apart, and the window would stay empty until the next one.
    m_pMediaWnd->m_fnPainted = [this] {
        const int state = m_tContext.m_nPlayState;
        if ((state == kPlayStatePaused || state == kPlayStatePlaying) && m_tContext.Decoder())
            m_tContext.Decoder()->RedrawLastFrame();
    };
    m_pMediaWnd->m_fnDoubleClick = [this] { IsFullScreen() ? LeaveFullScreen() : EnterFullScreen(); };
    m_pMediaWnd->m_fnEscape = [this] { LeaveFullScreen(); };
    m_hMedia =
        m_pMediaWnd->Create(m_hWnd, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0);
    if (!m_hMedia) m_pMediaWnd = nullptr;  // it deleted itself
    // The pane places the media window from PaneView, which reads the play state and picture size
    // at the time of the call. Whoever changes those values has to ask for a new layout through
    // RelayoutMedia.
    if (CPlayerPaneUI* pane = MediaPane()) {
        pane->SetMediaWnd(m_hMedia);
        pane->m_fnView = [this] { return PaneView(); };
        pane->m_fnDoubleClick = [this] { EnterFullScreen(); };
    }
    m_pTimeTip = new localplayer::CRecScaleTimeTipWnd;
    if (!m_pTimeTip->Create(m_hWnd, "RecScaleTipWnd", WS_CHILD, 0, 0, 0, localplayer::CRecScaleTimeTipWnd::kWidth,
                            localplayer::CRecScaleTimeTipWnd::kHeight))
        m_pTimeTip = nullptr;  // it deleted itself
    if (CBakcupRecScaleUI* scale = BackupScale()) scale->SetRecords(&m_tContext.Records());
    FillFileList();
    if (m_pMediaWnd) m_pMediaWnd->ResetTips();
    // Comes after the pane, the tip window and the scale are connected, because it uses all three
    // and lays the media window out.
    RefreshPlayControls();
    // The path of the command line opens once the window has been placed and shown.
    m_strStartPath = TrimSpaces(m_strStartPath);
    // The path has been trimmed by now, so one made up of spaces alone starts no timer.
    if (CControlUI* area = m_PaintManager.FindControl(kListArea); area && !m_strStartPath.empty())
        m_PaintManager.SetTimer(area, kStartPathTimer, kStartPathMs);
}

void CMainFrame::OnStartPathTimer(UINT id) {
    if (id != kStartPathTimer) return;
    // A timer keeps firing until it is killed. Killing it before the open makes sure that the path
    // is opened only once, however long the open takes.
    if (CControlUI* area = m_PaintManager.FindControl(kListArea)) m_PaintManager.KillTimer(area);
    const std::string path = m_strStartPath;
    if (!path.empty()) OpenPath(path);
}

void CMainFrame::OnFinalMessage(HWND hWnd) {
    // The full-screen window's callbacks are cleared first, so that it cannot call into this
    // object once it is deleted below. The delete has to stay last, since no member may be used
    // after it.
    if (m_pFullScreen) m_pFullScreen->m_fnExit = nullptr, m_pFullScreen->m_fnClosed = nullptr;
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

LRESULT CMainFrame::ResponseDefaultKeyEvent(WPARAM wParam) { return wParam == VK_ESCAPE; }

// The restored rectangle and the maximised state are kept apart, as the desktop keeps a
// window's normal placement: a window closed maximised comes back maximised, and restore
// then gives the size it had before.
void CMainFrame::SaveWindowRect() {
    RECT rc{};
    if (!GetWindowRect(m_hWnd, &rc)) return;
    const bool zoomed = IsZoomed(m_hWnd);
    // For a maximised or minimised window the last normal rectangle is saved in place of the
    // present one, unless none was recorded. A normal rectangle from (100, 50) to (900, 650) is
    // stored as left 100, top 50, width 800 and height 600.
    if ((zoomed || IsIconic(m_hWnd)) && !IsRectEmpty(&m_rcNormal)) rc = m_rcNormal;
    m_pProfile->SetWindowPos("localplayermaximized", zoomed ? 1 : 0);
    m_pProfile->SetWindowPos("localplayerleft", rc.left);
    m_pProfile->SetWindowPos("localplayertop", rc.top);
    m_pProfile->SetWindowPos("localplayerwidth", rc.right - rc.left);
    m_pProfile->SetWindowPos("localplayerheight", rc.bottom - rc.top);
}

// The caption's maximise and restore buttons follow the window's state, whichever way it
// changed (the buttons, a double click on the caption, the desktop).
LRESULT CMainFrame::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const bool wasZoomed = IsZoomed(m_hWnd);
    CDialogBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    // The low four bits of a system command are reserved for the system, so 0xF063 still counts as
    // SC_CLOSE (0xF060). After a close the window, and with it this object, may be gone, so the
    // test for SC_CLOSE comes before any use of a member.
    if ((wParam & 0xFFF0) == SC_CLOSE || !IsWindow(m_hWnd)) return 0;
    const bool zoomed = IsZoomed(m_hWnd);
    if (zoomed != wasZoomed) {
        SetShown("maxbtn", !zoomed);
        SetShown("restorebtn", zoomed);
    }
    return 0;
}

// A later start's path: the player comes to the front and plays it.
void CMainFrame::TakeHandoff() {
    const std::string path = m_fnTakeHandoff();
    if (path.empty()) return;
    SetForegroundWindow(m_hWnd);
    BringWindowToTop(m_hWnd);
    OpenPath(path);
}

LRESULT CMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_PLAYER_PLAYTIME: OnPlayTime(unsigned(wParam)); return 0;
        case WM_PLAYER_FILEEND: OnFileEnd(); return 0;
        case WM_PLAYER_RECTIME: OnRecTime(lParam); return 0;
        case WM_PLAYER_OPENFILE:
            // TakeHandoff calls the function without a test of its own, so an unset one has to be
            // caught here.
            if (m_fnTakeHandoff) TakeHandoff();
            return 0;
        case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
        case WM_MOVE:
        case WM_SIZE:
            // Recorded only in the normal state, so maximising or minimising leaves the last
            // normal rectangle in place for SaveWindowRect. The message then goes on to the base
            // class.
            if (!IsZoomed(m_hWnd) && !IsIconic(m_hWnd)) GetWindowRect(m_hWnd, &m_rcNormal);
            break;
        case WM_CLOSE:
            // These three steps run before the base class handles the close, while the window can
            // still be measured and the list is still filled.
            LeaveFullScreen();
            SaveWindowRect();
            m_tContext.SaveFileList(*m_pProfile);
            break;
        default: break;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

CPlayerPaneUI* CMainFrame::MediaPane() {
    CControlUI* c = m_PaintManager.FindControl("localplayer_media_ctrl");
    return c ? static_cast<CPlayerPaneUI*>(c->GetInterface("PlayerPane")) : nullptr;
}

TPaneView CMainFrame::PaneView() const {
    return TPaneView{m_tContext.m_nPlayState, m_tContext.m_nPicWidth, m_tContext.m_nPicHeight};
}

// The picture may be shown in this window or in the full-screen one, so both panes are laid out.
// The second exists only while m_pFullScreen is set.
void CMainFrame::RelayoutMedia() {
    if (CPlayerPaneUI* pane = MediaPane()) pane->LayoutMediaWnd();
    if (m_pFullScreen)
        if (CPlayerPaneUI* pane = m_pFullScreen->Pane()) pane->LayoutMediaWnd();
}

void CMainFrame::OnPlayButton() {
    switch (m_tContext.m_nPlayState) {
        case kPlayStateReady: PlayFileItem(m_tContext.GetCurrentFile()); break;
        case kPlayStatePlaying:
            // Pause and Resume do not touch m_nPlayState. It moves on only when they return 0, so
            // after a refusal the button still shows the true state.
            if (m_tContext.Pause() == 0) m_tContext.m_nPlayState = kPlayStatePaused;
            RefreshPlayControls();
            break;
        case kPlayStatePaused:
            if (m_tContext.Resume() == 0) m_tContext.m_nPlayState = kPlayStatePlaying;
            RefreshPlayControls();
            break;
        default: break;
    }
}

void CMainFrame::OnStop() {
    if (m_pMediaWnd) m_pMediaWnd->ResetTips();
    if (m_tContext.m_nPlayState == kPlayStatePlaying || m_tContext.m_nPlayState == kPlayStatePaused) {
        // A nonzero result comes from a PlayCtrl port that did not close; state and controls then
        // stay as they were. On success Stop has already reset speed, length, volume and mute, but
        // not the play state, which is set here.
        if (m_tContext.Stop() != 0) return;
        m_tContext.m_nPlayState = kPlayStateReady;
    }
    RefreshPlayControls();
}

void CMainFrame::OnFaster() {
    if (m_tContext.m_nPlayState != kPlayStatePlaying) return;
    // From 16 this asks for 32, and from 256 for 16 again. SetPlaySpeed stores the code only on
    // success, so on failure the speed and its label both keep their old value.
    const int code = FasterSpeed(m_tContext.m_nSpeed);
    if (m_tContext.SetPlaySpeed(code) == 0) SetSpeedText(code);
}

void CMainFrame::OnSlower() {
    if (m_tContext.m_nPlayState != kPlayStatePlaying) return;
    const int code = SlowerSpeed(m_tContext.m_nSpeed);
    if (m_tContext.SetPlaySpeed(code) == 0) SetSpeedText(code);
}

void CMainFrame::SetSpeedText(int code) { SetTextOf("player_play_speed", LangStr(SpeedLabel(code))); }

void CMainFrame::ShowSpeedText() {
    if (m_tContext.m_nPlayState == kPlayStatePlaying) SetSpeedText(m_tContext.m_nSpeed);
}

void CMainFrame::OnVoice() {
    const int state = m_tContext.m_nPlayState;
    if (state != kPlayStatePlaying && state != kPlayStatePaused) return;
    // SetMute stores the new flag itself, and the refresh then picks the button's look from it.
    m_tContext.SetMute(!m_tContext.m_bMute);
    RefreshPlayControls();
}

void CMainFrame::OnSliderChanged(TNotifyUI& msg) {
    auto* slider = static_cast<CSliderUI*>(msg.pSender->GetInterface("Slider"));
    if (!slider) return;
    const int value = slider->GetValue();
    const int state = m_tContext.m_nPlayState;
    if (msg.pSender->GetName() == "voiceprogressslider") {
        // The slider moves the volume only while a file is open; Stop puts the stored volume back
        // to 255.
        if (state == kPlayStatePlaying || state == kPlayStatePaused) m_tContext.SetVolume(std::min(value, 255));
        return;
    }
    // Cleared before the checks below, so that a refused position cannot leave the slider cut off
    // from the played time.
    m_bProgressDragging = false;
    const unsigned total = m_tContext.m_dwTotalSeconds;
    // A total of 0 means that the length is not known, so there is no position to seek to. Seeking
    // is refused during a pause, which matches the slider being disabled then.
    if (total == 0 || value < 0 || unsigned(value) > total || state != kPlayStatePlaying) return;
    // The new time is shown at once instead of with the next report.
    if (m_tContext.SetPlayPos(unsigned(value)) == 0) return OnPlayTime(unsigned(value));
    // A record file's reader that finds no frame at the position has stopped at the end of
    // its data (a file cut short, whose header promises more).
    if (m_tContext.m_nPlayMode == kPlayModeRecordFile) EndAtDataEnd();
}

// The title band names the file while it plays or is paused, and nothing otherwise.
void CMainFrame::ShowPlayingFileName() {
    const int state = m_tContext.m_nPlayState;
    const TLocalPlayFile* cur = m_tContext.GetCurrentFile();
    const bool running = state == kPlayStatePlaying || state == kPlayStatePaused;
    SetTextOf("localplayer_playing_file", running && cur ? DisplayName(cur->m_szPath).c_str() : "");
}

void CMainFrame::OnPlayTime(unsigned seconds) {
    const int state = m_tContext.m_nPlayState;
    // A report posted before a stop can still arrive after it; it is dropped here, so the cleared
    // time text stays empty.
    if (state != kPlayStatePlaying && state != kPlayStatePaused) return;
    const unsigned total = m_tContext.m_dwTotalSeconds;
    std::string text = FormatPlayedTime(seconds);
    // With a total of 3600, second 75 reads "00:01:15 / 01:00:00" and moves the slider. Without a
    // length, or past it, only the played time is shown and the slider stays put.
    if (total > 0 && seconds <= total) {
        if (!m_bProgressDragging)
            if (auto* slider = static_cast<CSliderUI*>(m_PaintManager.FindControl("playprogressslider")))
                slider->SetValue(int(seconds));
        text += " / " + FormatPlayedTime(total);
    }
    SetTextOf("player_time_info", text.c_str());
}

void CMainFrame::StartPlayedTimeTimer() {
    // Only PlayCtrl files need polling: the other modes post their time as WM_PLAYER_PLAYTIME or
    // WM_PLAYER_RECTIME.
    if (m_tContext.m_nPlayMode != kPlayModePlayCtrl) return;
    if (CControlUI* owner = m_PaintManager.FindControl(kTimeShowBtn))
        m_PaintManager.SetTimer(owner, kPlayedTimeTimer, kPlayedTimeMs);
}

void CMainFrame::StartRedrawTimer() {
    if (m_tContext.m_nPlayMode == kPlayModePlayCtrl) return;
    if (CControlUI* owner = m_PaintManager.FindControl(kTimeShowBtn))
        m_PaintManager.SetTimer(owner, kRedrawTimer, kRedrawMs);
}

void CMainFrame::KillTimeShowTimers() {
    // No timer id is given: the redraw and played-time timers both belong to this control and are
    // dropped together.
    if (CControlUI* owner = m_PaintManager.FindControl(kTimeShowBtn)) m_PaintManager.KillTimer(owner);
}

void CMainFrame::OnTimeShowTimer(UINT id) {
    if (id == kRedrawTimer) RedrawLastFrame();
    if (id == kPlayedTimeTimer) OnPlayedTimeTimer();
}

// A paused file's last picture is drawn again (the media window may have been covered).
void CMainFrame::RedrawLastFrame() {
    if (m_tContext.m_nPlayState != kPlayStatePaused || m_tContext.m_nPlayMode == kPlayModePlayCtrl) return;
    if (!m_hMedia || !IsWindowVisible(m_hMedia) || !m_tContext.Decoder()) return;
    m_tContext.Decoder()->RedrawLastFrame();
}

void CMainFrame::OnPlayedTimeTimer() {
    // A tick that comes after the file has closed finds another mode or a port of -1.
    if (m_tContext.m_nPlayMode != kPlayModePlayCtrl || m_tContext.PlayCtrlPort() < 0) return;
    OnPlayTime(PlayM4_GetPlayedTime(m_tContext.PlayCtrlPort()));
}

void CMainFrame::ToggleFileList() {
    m_bListExpanded = !m_bListExpanded;
    if (CControlUI* area = m_PaintManager.FindControl("localplayer_list_areactrl")) area->SetVisible(m_bListExpanded);
    if (CControlUI* btn = m_PaintManager.FindControl("player_list_expand_btn")) {
        btn->SetToolTip(LangStr(m_bListExpanded ? kStrHideList : kStrShowList));
        // Tip and art name what a press will do, not the present state: a shown list gets the
        // "close" art and the hide text.
        SetLook(btn, m_bListExpanded ? kLookListShown : kLookListHidden);
    }
}

CBakcupRecScaleUI* CMainFrame::BackupScale() {
    CControlUI* c = m_PaintManager.FindControl("rec_backup_scale");
    return c ? static_cast<CBakcupRecScaleUI*>(c->GetInterface("BackupRecScale")) : nullptr;
}

// A click on the backup scale or the release of its bar seeks to the time chosen.
void CMainFrame::OnScaleTimeChanged() {
    const int state = m_tContext.m_nPlayState;
    CBakcupRecScaleUI* scale = BackupScale();
    if (!scale || m_tContext.m_nPlayMode != kPlayModeBackup ||
        (state != kPlayStatePlaying && state != kPlayStatePaused))
        return;
    // A time of 0 is not sought. In backup mode SetPlayPos hands the value to the record player as
    // it is, with no preroll added.
    if (const uint32_t t = scale->GetProgressTime()) m_tContext.SetPlayPos(t);
}

void CMainFrame::OnProgressBarChanged() {
    OnScaleTimeChanged();
    OnTimeTipHide();
}

void CMainFrame::OnTimeTipShow(TNotifyUI& msg) {
    if (m_pTimeTip) m_pTimeTip->ShowTime(uint32_t(msg.wParam), msg.ptMouse.x, int(msg.lParam));
}

void CMainFrame::OnTimeTipHide() {
    if (m_pTimeTip) m_pTimeTip->Hide();
}

// While the bar is dragged the tip follows it: lParam holds the scale's top over the bar's
// centre.
void CMainFrame::OnProgressBarMove(TNotifyUI& msg) {
    CBakcupRecScaleUI* scale = BackupScale();
    if (!m_pTimeTip || !scale) return;
    // The vertical part goes through short to keep its sign: 0xFFF6 has to become -10, not 65526,
    // when the scale's top lies above the origin.
    const int x = LOWORD(msg.lParam), y = short(HIWORD(msg.lParam));
    m_pTimeTip->ShowTime(scale->GetProgressTime(), x, y);
}

// Has to be called after each change of play state or mode, since nothing here watches the
// context. It may be repeated freely: a running file's slider is reset only when the length
// differs.
void CMainFrame::RefreshPlayControls() {
    const int state = m_tContext.m_nPlayState;
    const bool running = state == kPlayStatePlaying || state == kPlayStatePaused;
    const bool backup = m_tContext.m_nPlayMode == kPlayModeBackup;
    SetShown("localplayer_asf_pro_ctrl", !backup);
    SetShown("localplayer_backup_pro_ctrl", backup);
    // The tip belongs to the scale: it goes when the scale does.
    if (!backup) OnTimeTipHide();
    SetShown("recbackup_progressbar", state == kPlayStatePlaying && backup);
    if (CBakcupRecScaleUI* scale = BackupScale(); scale && !running) scale->SetLevel(2);
    if (CControlUI* play = m_PaintManager.FindControl("player_play_btn")) {
        SetLook(play, state == kPlayStatePlaying ? kLookPause : kLookPlay);
        play->SetToolTip(state == kPlayStatePlaying ? LangStr(kStrPause) : LangStr(kStrPlay));
        // Enabled in the ready state too, where a press starts the current file.
        play->SetEnabled(state != kPlayStateNone);
    }
    for (const char* name : kSpeedButtons)
        if (CControlUI* b = m_PaintManager.FindControl(name)) b->SetEnabled(state == kPlayStatePlaying);
    if (CControlUI* voice = m_PaintManager.FindControl("player_voice_btn")) {
        voice->SetEnabled(running);
        // Stop sets m_bMute, so the muted look also depends on a running file; otherwise an idle
        // player would look muted.
        SetLook(voice, running && m_tContext.m_bMute ? kLookSoundOff : kLookSoundOn);
    }
    if (auto* volume = static_cast<CSliderUI*>(m_PaintManager.FindControl("voiceprogressslider"))) {
        volume->SetEnabled(running);
        volume->SetValue(running ? m_tContext.m_nVolume : 0);
    }
    if (auto* progress = static_cast<CSliderUI*>(m_PaintManager.FindControl("playprogressslider"))) {
        // The range changes only when the length does. A 600-second file paused at 200 finds its
        // maximum already at 600 and keeps the thumb where it is; a new length sets the range and
        // starts from 0.
        if (!running) {
            m_bProgressDragging = false;
            progress->SetValue(0);
        } else if (m_tContext.m_dwTotalSeconds != 0 && int(m_tContext.m_dwTotalSeconds) != progress->GetMaxValue()) {
            progress->SetMaxValue(int(m_tContext.m_dwTotalSeconds));
            progress->SetValue(0);
        }
        progress->SetEnabled(state == kPlayStatePlaying);
    }
    RefreshTimeShow(state);
    ShowPlayingFileName();
    RefreshFileIcons();
    // Has to follow RefreshTimeShow, which writes the normal-speed label whenever a file plays. At
    // code 64 this replaces it with label 41; during a pause the pause text stays.
    ShowSpeedText();
    RelayoutMedia();
}

// The time display and its timers by play state: nothing shows before play; playing runs
// the played-time timer, a pause the redraw timer too.
void CMainFrame::RefreshTimeShow(int state) {
    if (state == kPlayStateNone || state == kPlayStateReady) {
        KillTimeShowTimers();
        SetShown(kTimeShowBtn, false);
        SetShown("player_time_info", false);
        SetShown("player_play_speed", false);
        SetTextOf("player_time_info", "");
        SetTextOf("player_play_speed", "");
        if (m_pMediaWnd) {
            // With no file the tips are cleared as well. In the ready state a tip that is already
            // shown is kept, and the background gives way to it.
            if (state == kPlayStateNone) {
                m_pMediaWnd->ResetTips();
                m_pMediaWnd->ShowBackground(true);
            } else if (m_pMediaWnd->IsTipShown()) {
                m_pMediaWnd->ShowBackground(false);
            } else {
                m_pMediaWnd->ShowBackground(true);
            }
        }
        return;
    }
    if (state == kPlayStatePlaying) {
        // Ends the redraw timer that a pause left running; only a PlayCtrl file then gets its
        // polling timer back.
        KillTimeShowTimers();
        StartPlayedTimeTimer();
        // The zeros stand until the decoder's next time report. A PlayCtrl file keeps its text,
        // which the timer renews within half a second.
        if (m_tContext.m_nPlayMode != kPlayModePlayCtrl) SetTextOf("player_time_info", kTimeBoth);
    } else {
        StartRedrawTimer();
        StartPlayedTimeTimer();
    }
    SetShown(kTimeShowBtn, true);
    SetShown("player_time_info", true);
    SetShown("player_play_speed", true);
    SetTextOf("player_play_speed", LangStr(state == kPlayStatePlaying ? kStrNormalSpeed : kStrPause));
    if (m_pMediaWnd) m_pMediaWnd->ShowBackground(false);
}
