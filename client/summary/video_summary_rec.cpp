// The record area of the synopsis page: its buttons and texts for the record pane's play
// state, the play position, the screen tip over the picture, the task's labels, the
// operator's pause of the synopsis player and the record tag window.
#include <strings.h>

#include <cstdio>
#include <ctime>

#include "client/playback/playback_tab.h"
#include "client/summary/summary_player.h"
#include "client/summary/summary_rec_play.h"
#include "client/summary/summary_rec_tag_wnd.h"
#include "client/summary/video_summary_ui.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/label.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/progress.h"

namespace {

// Drives the record pane from the play state that m_pRecPlay reports. RefreshRecPlayCtrls turns
// that state into a row of kRecStates and sets the controls from it, while UpdateRecPlayTime moves
// the texts and the scale marker during play. Clicks go the other way: OnRecControlClick maps a
// control name to a CSummaryRecPlay method. BindPlayerMouse hands the synopsis player callbacks
// that lead back into the page, so a span picked there can start the recording. Controls are
// looked up by name on each use, and one the skin lacks is passed over.
constexpr int kPlayText = 50027, kPauseText = 51413, kNormalText = 51406;
constexpr UINT kScreenTipMs = 5000;
constexpr DWORD kErrorColour = 0xFFFF0000;
constexpr int kPausePlayType = 12;

// Normal, hot, pushed and disabled images of the record buttons.
const char* const kPlayImages[4] = {"file='summary_play_btn_nor.png'", "summary_play_btn_hover.png",
                                    "summary_play_btn_push.png", "summary_play_btn_nor.png"};
const char* const kPauseImages[4] = {"file='summary_pause_btn_nor.png'", "summary_pause_btn_hover.png",
                                     "summary_pause_btn_push.png", "summary_pause_btn_nor.png"};
const char* const kVolumeImages[4] = {"file='summary_volume_btn_nor.png'", "summary_volume_btn_hover.png",
                                      "summary_volume_btn_push.png", "summary_volume_btn_nor.png"};
const char* const kMuteImages[4] = {"file='summary_mute_btn_nor.png'", "summary_mute_btn_hover.png",
                                    "summary_mute_btn_push.png", "summary_mute_btn_nor.png"};

// Speed steps of the play types that play at a speed, and their texts.
struct TSpeedText {
    // Matched exactly against the step byte of the progress word; a step between two entries, such
    // as 55, falls back to the normal text.
    int step;
    CTextNo text;
};
constexpr TSpeedText kSpeedTexts[] = {{10, TextNo(51411)}, {20, TextNo(51409)}, {30, TextNo(51404)},
                                      {40, TextNo(51405)}, {50, TextNo(51406)}, {60, TextNo(51407)},
                                      {70, TextNo(51408)}, {80, TextNo(51410)}, {90, TextNo(51412)}};

// What the record controls show in a play state.
struct TRecCtrlState {
    // The play state itself is the index into kRecStates, so the order of the rows is fixed. A
    // further state needs a row there and a wider range check in RefreshRecPlayCtrls.
    bool media, screenPlay, keepCycle, pauseImages, voiceOn, speedOn, textsOn;
};
// 0 and 2 stopped, 1 ready, 3 playing, 4 paused.
constexpr TRecCtrlState kRecStates[] = {
    {false, false, false, false, false, false, false}, {false, true, false, false, false, false, false},
    {false, false, false, false, false, false, false}, {true, false, true, true, true, true, true},
    {true, false, true, false, true, false, true},
};

// The first progress word carries the play type in its low byte and the speed step in bits 16 to
// 23. For example 0x0032000B gives type 11 and step 50, which RecSpeedText turns into text 51406.
uint8_t PlayTypeOf(const uint32_t words[3]) { return uint8_t(words[0] & 0xFF); }
uint8_t StepOf(const uint32_t words[3]) { return uint8_t(words[0] >> 16); }

// Pads with zeros, so month 3 reads 03 and the texts keep their width while the time runs.
std::string TimeText(int y, int mo, int d, int h, int mi, int s) {
    char text[80];
    std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", y, mo, d, h, mi, s);
    return text;
}

}  // namespace

CTextNo CVideoSummaryUI::RecSpeedText(int playType, int step) {
    // Pause is tested first because it has a text of its own whatever the step says. Of the other
    // types only 11, 13 and 14 look at the step; the rest read as normal speed.
    if (playType == kPausePlayType) return TextNo(kPauseText);
    if (playType != 11 && playType != 13 && playType != 14) return TextNo(kNormalText);
    for (const TSpeedText& t : kSpeedTexts)
        if (t.step == step) return t.text;
    return TextNo(kNormalText);
}

// The array bound in the parameter is not checked by the compiler, as the array arrives as a
// pointer: each caller must pass four strings in the order normal, hot, pushed, disabled.
void CVideoSummaryUI::SetRecButtonImages(const char* name, const char* const images[4]) {
    auto* b = SubCtl<CButtonUI>(this, name);
    if (!b) return;
    b->SetNormalImage(images[0]);
    b->SetHotImage(images[1]);
    b->SetPushedImage(images[2]);
    b->SetDisabledImage(images[3]);
}

void CVideoSummaryUI::RefreshRecPlayCtrls() {
    // Without a record playback the page shows state 0, so the controls can be refreshed before
    // one exists. A state outside the table leaves them all as they are.
    const int state = m_pRecPlay ? m_pRecPlay->PlayState() : 0;
    if (state < 0 || state > 4) return;
    const TRecCtrlState& s = kRecStates[state];
    if (m_pRecPlay) m_pRecPlay->ShowSummaryRecMediaWnd(s.media);
    if (CControlUI* c = SubCtl(this, "video_summary_screenplayctrl")) c->SetVisible(s.screenPlay);
    if (CControlUI* c = SubCtl(this, "video_summary_screen_alarmctrl")) c->SetVisible(false);
    // Stopped and ready drop the span; playing and paused keep it. This comes before the cycle
    // button is set below, which asks Cycling().
    if (!s.keepCycle && m_pRecPlay) m_pRecPlay->ResetSpan();
    // The button shows what a click will do, not what is going on: pause images and tip while
    // playing, play images and tip otherwise.
    SetRecButtonImages("video_summary_rec_play_btn", s.pauseImages ? kPauseImages : kPlayImages);
    if (CControlUI* c = SubCtl(this, "video_summary_rec_play_btn"))
        c->SetToolTip(s.pauseImages ? LangStr(kPauseText) : LangStr(kPlayText));
    // The mute images need a state with sound. When stopped or ready the button shows the plain
    // volume images, disabled, even if the sound is muted.
    const bool muted = s.voiceOn && m_pRecPlay && m_pRecPlay->Muted();
    SetRecButtonImages("video_summary_rec_voice_btn", muted ? kMuteImages : kVolumeImages);
    if (CControlUI* c = SubCtl(this, "video_summary_rec_voice_btn")) c->SetEnabled(s.voiceOn);
    // Speed can be changed only while playing, so a pause disables both buttons although the sound
    // control stays enabled.
    for (const char* name : {"video_summary_rec_fast_btn", "video_summary_rec_slow_btn"})
        if (CControlUI* c = SubCtl(this, name)) c->SetEnabled(state == 3);
    for (const char* name : {"video_summary_rec_timespan", "video_summary_rec_time_info"})
        if (CControlUI* c = SubCtl(this, name)) c->SetVisible(s.textsOn);
    // textsOn is set only for states 3 and 4, and those can only come from an existing m_pRecPlay,
    // so the pointer is not null here. The same holds for voiceOn and the volume below.
    if (s.textsOn) ShowRecTimes(m_pRecPlay->Pane()->adwProgress[1]);
    if (CControlUI* c = SubCtl(this, "video_summary_rec_play_speed")) {
        c->SetVisible(s.textsOn);
        // Must follow ShowRecTimes, which writes the speed of the last progress into this control;
        // a paused playback replaces it with the pause text.
        if (state == 4) c->SetText(LangStr(kPauseText));
    }
    if (CControlUI* c = SubCtl(this, "video_summary_rec_cycle_btn"))
        c->SetVisible(s.keepCycle && m_pRecPlay && m_pRecPlay->Cycling());
    if (auto* slider = SubCtl<CSliderUI>(this, "video_summary_rec_voice_slider")) {
        slider->SetValue(s.voiceOn ? m_pRecPlay->Volume() : 0);
        slider->SetEnabled(s.voiceOn);
    }
}

// The time texts of the record area (NVR time) and the speed of the last progress.
void CVideoSummaryUI::ShowRecTimes(uint32_t now) {
    // Without a tab there is nothing to split the time with, so the texts keep their last content.
    CPlaybackTab* tab = m_pRecPlay ? m_pRecPlay->Tab() : nullptr;
    if (!tab) return;
    const TSummaryRecRange& r = m_pRecPlay->Range();
    const uint8_t nvr = r.byNvr;
    // Splits a time by way of the tab for the NVR of the current range, so the position and both
    // ends of the range are shown on the same clock.
    auto text = [&](uint32_t t) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        tab->SplitNvrTime(t, nvr, &y, &mo, &d, &h, &mi, &s);
        return TimeText(y, mo, d, h, mi, s);
    };
    if (CControlUI* c = SubCtl(this, "video_summary_rec_time_info")) {
        c->SetText(text(now).c_str());
        c->SetVisible(true);
    }
    if (CControlUI* c = SubCtl(this, "video_summary_rec_timespan")) {
        c->SetText((text(r.dwStart) + " - " + text(r.dwEnd)).c_str());
        c->SetVisible(true);
    }
    if (CControlUI* c = SubCtl(this, "video_summary_rec_time_show_btn")) c->SetVisible(true);
    const uint32_t* words = m_pRecPlay->Pane()->adwProgress;
    if (CControlUI* c = SubCtl(this, "video_summary_rec_play_speed")) {
        c->SetText(LangStrOf(RecSpeedText(PlayTypeOf(words), StepOf(words))));
        c->SetVisible(true);
    }
}

void CVideoSummaryUI::UpdateRecPlayTime(uint32_t now) {
    if (!m_pRecPlay) return;
    ShowRecTimes(now);
    TSummaryRecScaleHooks& scale = m_pRecPlay->Scale();
    // At the end of the range the scale shows the range again; the marker is placed on the
    // scale as it then is.
    const TSummaryRecRange& r = m_pRecPlay->Range();
    // An end of 0 counts as no range. The hook takes the end before the start. Both hooks are
    // empty until BindRecScale has filled them, hence the tests.
    if (r.dwEnd != 0 && now >= r.dwEnd && scale.setTimeRange) scale.setTimeRange(r.dwEnd, r.dwStart);
    if (scale.setPlayTime) scale.setPlayTime(now);
}

void CVideoSummaryUI::ToggleRecPlay() {
    if (m_pRecPlay) m_pRecPlay->TogglePlay();
}

// The end comes before the start here, while StartSummaryRecPlay takes the start first; swapping
// two arguments of the same type would go unnoticed by the compiler.
void CVideoSummaryUI::SetRecordPaneTask(uint32_t end, uint32_t start, uint8_t channel, uint8_t nvr, uint8_t device) {
    if (m_pRecPlay) m_pRecPlay->StartSummaryRecPlay(nvr, device, channel, start, end);
}

void CVideoSummaryUI::ShowTaskInfo(int nvr, uint8_t device, uint8_t channel, uint32_t start, uint32_t end) {
    // Uses the time zone of the client machine, unlike ShowRecTimes, which goes by the NVR.
    auto local = [](uint32_t t, char* out, size_t n) {
        const std::time_t tt = std::time_t(t);
        std::tm tm{};
        localtime_r(&tt, &tm);
        std::snprintf(out, n, "%d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                      tm.tm_min, tm.tm_sec);
    };
    char from[80], to[80];
    local(start, from, sizeof from);
    local(end, to, sizeof to);
    const std::string stretch = std::string(from) + " - " + to;
    if (CControlUI* c = SubCtl(this, "SummarySnapshotTimespan")) c->SetText(stretch.c_str());
    if (m_pPlayer) m_pPlayer->SetTitle(stretch);
    // The stretch and the player's title are already set at this point, so an NVR that is out of
    // range or not known costs only the camera name.
    if (nvr < 1 || nvr > 128 || !m_env.nvrObject || !m_env.nvrObject(nvr) || !m_env.cameras) return;
    // A device may have several channels: the camera is the one of both numbers.
    const uint32_t camera = (uint32_t(device) << 16) + channel;
    for (const auto& [name, key] : m_env.cameras(nvr))
        if (key == camera) {
            if (CControlUI* c = SubCtl(this, "video_summary_ipcname")) c->SetText(name.c_str());
            return;
        }
}

void CVideoSummaryUI::SetUserPaused(bool paused) {
    if (m_pPlayer) {
        m_pPlayer->SetUserPaused(paused);
        // Lifting the operator's pause also restarts a player that stands still; setting it only
        // passes the flag on.
        if (!paused && m_pPlayer->Paused()) m_pPlayer->Resume();
    }
    CControlUI* pause = SubCtl(this, "summary_player_pause_btn");
    CControlUI* play = SubCtl(this, "summary_player_play_btn");
    // The two buttons stand in for each other, so they are switched together or, if one is
    // missing, not at all.
    if (!pause || !play) return;
    pause->SetVisible(!paused);
    play->SetVisible(paused);
}

void CVideoSummaryUI::ShowScreenTip(const std::string& text, bool isError) {
    CControlUI* area = SubCtl(this, "video_summary_screen_alarmctrl");
    auto* tip = SubCtl<CLabelUI>(this, "video_summary_screenalarmtexttip");
    if (!area || !tip) return;
    // A countdown left from an earlier error is stopped first; otherwise it could end a newer
    // message before its 5000 ms are over.
    if (m_pManager) m_pManager->KillTimer(tip, kTimerScreenTip);
    CControlUI* play = SubCtl(this, "video_summary_screenplayctrl");
    CControlUI* mark = SubCtl(this, "video_summary_screenerrortag");
    if (isError) {
        // The play control and the error area take turns: an error hides the one and shows the
        // other, and the branch below reverses that.
        if (play) play->SetVisible(false);
        if (mark) mark->SetVisible(true);
        tip->SetText(text.c_str());
        tip->SetTextColor(kErrorColour);
        area->SetVisible(true);
        tip->SetVisible(true);
        if (m_pManager) m_pManager->SetTimer(tip, kTimerScreenTip, kScreenTipMs);
        return;
    }
    // Without an error the text argument is not used; the call clears the tip and brings the play
    // control back.
    if (play) play->SetVisible(true);
    if (mark) mark->SetVisible(false);
    tip->SetVisible(false);
    tip->SetText("");
    area->SetVisible(false);
}

void CVideoSummaryUI::OpenTagWindow(uint32_t time, int mode) {
    if (!m_pRecPlay || !m_pRecPlay->PlayingOrPaused() || !m_pManager) return;
    CPlaybackTab* tab = m_pRecPlay->Tab();
    if (!tab) return;
    // The old window is destroyed while its object still exists, since the assignment below
    // deletes that object.
    if (m_pTagWnd && ::IsWindow(m_pTagWnd->GetHWND())) ::DestroyWindow(m_pTagWnd->GetHWND());
    m_pTagWnd = std::make_unique<CSummaryRecTagWnd>(tab);
    const TSummaryRecRange& r = m_pRecPlay->Range();
    // The window gets its time, camera and callbacks before Create, so they are in place for
    // whatever runs during creation.
    m_pTagWnd->m_dwTagTime = time;
    m_pTagWnd->m_byNvr = r.byNvr;
    m_pTagWnd->m_byDevice = r.byDevice;
    m_pTagWnd->m_byChannel = r.byChannel;
    m_pTagWnd->m_nMode = mode;
    m_pTagWnd->m_fnRecord = m_env.record;
    m_pTagWnd->m_fnResume = [this] { SetUserPaused(false); };
    HWND owner = m_pManager->GetPaintWindow();
    if (!m_pTagWnd->Create(owner, "TagSettingWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0)) {
        // Dropping the object keeps m_pTagWnd either null or backed by a window that was created.
        m_pTagWnd.reset();
        return;
    }
    // Centred on the monitor that holds the page's window.
    RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (HMONITOR mon = ::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)) {
        MONITORINFO mi{};
        // GetMonitorInfoA fails unless the size is filled in; on failure the size of the primary
        // screen set above stays in use.
        mi.cbSize = sizeof mi;
        if (::GetMonitorInfoA(mon, &mi)) screen = mi.rcMonitor;
    }
    RECT rc{};
    ::GetWindowRect(m_pTagWnd->GetHWND(), &rc);
    // Adding left and right works for monitors that do not start at 0: from 1920 to 3840 with a
    // width of 400, x is (5760 - 400) / 2 = 2680, which leaves 760 on both sides.
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    ::MoveWindow(m_pTagWnd->GetHWND(), (screen.left + screen.right - w) / 2, (screen.top + screen.bottom - h) / 2, w, h,
                 TRUE);
    ::ShowWindow(m_pTagWnd->GetHWND(), SW_SHOW);
}

bool CVideoSummaryUI::OnRecControlClick(const std::string& name) {
    struct TRecButton {
        const char* name;
        // All actions share one signature, so a new button needs only a line in the table,
        // provided its method takes and returns nothing.
        void (CSummaryRecPlay::*run)();
    };
    static const TRecButton kButtons[] = {
        {"video_summary_rec_play_btn", &CSummaryRecPlay::TogglePlay},
        {"video_summary_screenplaybtn", &CSummaryRecPlay::TogglePlay},
        {"video_summary_rec_stop_btn", &CSummaryRecPlay::Stop},
        {"video_summary_rec_fast_btn", &CSummaryRecPlay::Faster},
        {"video_summary_rec_slow_btn", &CSummaryRecPlay::Slower},
        {"video_summary_rec_voice_btn", &CSummaryRecPlay::ToggleSound},
        {"video_summary_rec_cycle_btn", &CSummaryRecPlay::ResetSummaryRecordMarks},
        {"video_summary_rec_snap_btn", &CSummaryRecPlay::Snapshot},
        {"video_summary_rec_download_btn", &CSummaryRecPlay::DownloadRange},
        {"video_summary_rec_fullscreen_btn", &CSummaryRecPlay::ShowSummaryRecFullScreen},
    };
    for (const TRecButton& b : kButtons)
        if (name == b.name) {
            // A known name counts as handled even without a record playback; false means only that
            // the name is not one of these buttons.
            if (m_pRecPlay) (m_pRecPlay->*b.run)();
            return true;
        }
    return false;
}

// The player's mouse on objects reaches the page and the record playback.
void CVideoSummaryUI::BindPlayerMouse() {
    if (!m_pPlayer) return;
    m_pPlayer->m_fnTaskSpan = [this](uint32_t* start, uint32_t* end) {
        // While a folder loads, the span is refused and the two outputs stay untouched, so the
        // caller must look at the result before reading them.
        if (m_bLoading) return false;
        *start = m_dwStart, *end = m_dwEnd;
        return true;
    };
    m_pPlayer->m_fnOpenTagWindow = [this](uint32_t time, int mode) { OpenTagWindow(time, mode); };
    m_pPlayer->m_fnUserPaused = [this](bool paused) { SetUserPaused(paused); };
    m_pPlayer->m_fnPlayRecordSpan = [this](uint32_t start, uint32_t end) {
        if (!m_pRecPlay) return;
        // The span is set before the seek, so playback that starts at `start` already has its
        // limits.
        m_pRecPlay->SetSummaryPlaySpan(start, end);
        m_pRecPlay->Seek(start);
    };
}
