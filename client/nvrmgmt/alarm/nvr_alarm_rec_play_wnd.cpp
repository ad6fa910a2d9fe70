/*
 * Plays the recordings of one history alarm, camera by camera, in a window that owns no player:
 * playback state is read through the m_env callbacks, and commands, seeks and volume go out
 * through them. InitWindow attaches the media window, lists the alarm's cameras and starts the
 * first; a click or activation in the list goes through SwitchCamera to another. UpdateControls
 * redraws everything that depends on the pane's state, while UpdateProgress moves just the slider,
 * the time and the speed text. m_dwPlayingTag names the camera whose name is shown, and
 * m_bSliderDragging keeps progress updates from pulling the slider away from the user.
 */
#include "client/nvrmgmt/alarm/nvr_alarm_rec_play_wnd.h"

#include <cstdio>
#include <cstring>

#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/label.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/progress.h"

namespace {

constexpr char kList[] = "nvralarmhisplaylist", kTip[] = "nvralarmhisplaytips", kTipIcon[] = "nvralarmhisplayicon",
               kScreen[] = "alarmplayscreen", kProgress[] = "alarmplayprogressslider",
               kVolume[] = "alarmplayctrlvoiceslider", kTimeInfo[] = "alarmplaytoolbartimeinfo",
               kCameraTag[] = "alarmplaytoolbarcameratag", kCameraName[] = "alarmplaytoolbarcameraname",
               kPlayBtn[] = "alarmplayctrlplay", kColorBtn[] = "alarmplayctrlcolor", kVoiceBtn[] = "alarmplayctrlvoice";
// These are shown and hidden through their parent containers, so each button needs a container in
// the layout for that to have an effect.
constexpr const char* kPlayButtons[] = {"alarmplayctrlplay", "alarmplayctrlstop", "alarmplayctrlslow",
                                        "alarmplayctrlfast", "alarmplayctrlsnap", "alarmplayctrlcolor",
                                        "alarmplayctrlvoice"};
struct TCmdButton {
    const char* name;
    EAlarmPaneCmd cmd;
};
constexpr TCmdButton kCmdButtons[] = {
    {"alarmplayctrlplay", EAlarmPaneCmd::Play},     {"alarmplayctrlstop", EAlarmPaneCmd::Stop},
    {"alarmplayctrlslow", EAlarmPaneCmd::Slower},   {"alarmplayctrlfast", EAlarmPaneCmd::Faster},
    {"alarmplayctrlsnap", EAlarmPaneCmd::Snapshot}, {"alarmplayctrlcolor", EAlarmPaneCmd::Sharpen},
    {"alarmplayctrlvoice", EAlarmPaneCmd::Mute},
};
constexpr char kPlayImage[] = "file='playback_download_flag_play.png' dest='2,2,18,18'",
               kPauseImage[] = "file='summary_pause_btn_push.png' dest='2,2,18,18'",
               kMuteImage[] = "file='monitor_pane_tool_volumn_mute.png' dest='2,2,18,18'",
               kVoiceImage[] = "file='monitor_pane_tool_volumn.png' dest='2,2,18,18'",
               kTipImage[] = "nvr_mpu_style_alarminfo_tip.png", kCameraIcon[] = "playback_camera_online.png";
constexpr int kReadyText = 51403;
constexpr DWORD kTipRed = 0xFFFF0000, kTipBlack = 0xFF000000, kSharpenFrom = 0xFF1DB2E3;

// Paused counts as playing here, so the controls stay up during a pause.
bool Playing(uint8_t s) { return s == kPanePlaying || s == kPanePaused; }

}  // namespace

// ---- the video pane

LPVOID CNvrAlarmPlayPaneUI::GetInterface(const char* name) {
    if (std::strcmp(name, "NvrAlarmPlayPane") == 0 || std::strcmp(name, "HorizontalLayout") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

// The media window is a native window that the layout does not move, so it is placed again after
// each layout. The base call comes first because the placing reads GetPos.
void CNvrAlarmPlayPaneUI::SetPos(RECT rc, bool needInvalidate) {
    CHorizontalLayoutUI::SetPos(rc, needInvalidate);
    UpdateMediaWndPos();
}

// Does nothing until InitWindow has attached the media window. In states other than playing and
// paused the rectangle is empty, which shrinks the window to no size rather than hiding it; hiding
// follows the visibility of the pane alone.
void CNvrAlarmPlayPaneUI::UpdateMediaWndPos() {
    if (!m_pMediaWnd) return;
    const TAlarmRecPaneView v = m_fnPane ? m_fnPane() : TAlarmRecPaneView{};
    const RECT r = AlarmRecVideoRect(GetPos(), v.byState, v.nVideoW, v.nVideoH);
    ::MoveWindow(m_pMediaWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    const bool shown = ::IsWindowVisible(m_pMediaWnd) != FALSE;
    if (IsVisible() && !shown) ::ShowWindow(m_pMediaWnd, SW_SHOW);
    if (!IsVisible() && shown) ::ShowWindow(m_pMediaWnd, SW_HIDE);
}

// ---- the window

CNVRAlarmRecPlayWnd::CNVRAlarmRecPlayWnd(TNvrAlarmRecPlayEnv env) : m_env(std::move(env)) {
    // The tip ends itself: the timer asks for an empty tip under the window's own NVR number,
    // which passes the check in ShowTip.
    On(uinotify::kCtrlnTimer, kTip, [this](TNotifyUI& msg) {
        if (UINT(msg.wParam) == kTimerTip) ShowTip(m_byNvrInsId, "", false);
    });
    // Serves both clicks and activations. The list itself is left out because only its rows carry
    // a camera tag.
    auto switchTo = [this](TNotifyUI& msg) {
        if (msg.pSender && msg.pSender->GetParent() && msg.pSender != Ctl<CControlUI>(kList))
            SwitchCamera(uint32_t(msg.pSender->GetTag()));
    };
    On(uinotify::kLlenItemclick, nullptr, switchTo);
    On(uinotify::kLenItemactivate, nullptr, switchTo);
    On(uinotify::kSnValuechanged, kProgress, [this](TNotifyUI&) { OnProgressChanged(); });
    On(uinotify::kSnValuechanged, kVolume, [this](TNotifyUI&) { OnVolumeChanged(); });
    // Set while the user drags and cleared once the value is final, so UpdateProgress leaves the
    // slider alone in between.
    On(uinotify::kSnValuechanging, kProgress, [this](TNotifyUI&) { m_bSliderDragging = 1; });
    On(uinotify::kBnClick, "nvralarmrecplayclosebtn", [this](TNotifyUI&) { CloseWindow(); });
    for (const TCmdButton& b : kCmdButtons) {
        const EAlarmPaneCmd cmd = b.cmd;
        On(uinotify::kBnClick, b.name, [this, cmd](TNotifyUI&) {
            if (m_env.command) m_env.command(cmd);
            // Sharpen and mute show on their own buttons, so the controls are redrawn at once; for
            // the other commands this handler does no redraw.
            if (cmd == EAlarmPaneCmd::Sharpen || cmd == EAlarmPaneCmd::Mute) UpdateControls();
        });
    }
}

// The layout must use this class name for the video pane, or the casts to CNvrAlarmPlayPaneUI find
// nothing and no media window is attached.
CControlUI* CNVRAlarmRecPlayWnd::CreateControl(const char* pstrClass) {
    if (pstrClass && std::strcmp(pstrClass, "NvrAlarmPlayPane") == 0) return new CNvrAlarmPlayPaneUI;
    return CDialogBase::CreateControl(pstrClass);
}

// The order matters: the media window must be attached before UpdateControls can place it, the
// list needs its text callback for the rows' text, and PlayFirstCamera takes its camera from the
// vector that FillCameraList fills.
void CNVRAlarmRecPlayWnd::InitWindow() {
    auto* screen = dynamic_cast<CNvrAlarmPlayPaneUI*>(m_PaintManager.FindControl(kScreen));
    // A media window that is already there is kept, so it is attached once per pane.
    if (screen && !screen->m_pMediaWnd && m_env.attachMedia) {
        screen->m_fnPane = m_env.pane;
        screen->m_pMediaWnd = m_env.attachMedia(m_hWnd, [this] { PlaceMediaWnd(); });
    }
    if (auto* list = Ctl<CListUI>(kList)) list->SetTextCallback(this);
    UpdateControls();
    FillCameraList();
    PlayFirstCamera();
}

// The object frees itself here, so it must have been created with new. The owner is told first,
// while the object is still whole, and nothing may touch a member after the delete.
void CNVRAlarmRecPlayWnd::OnFinalMessage(HWND hWnd) {
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

LRESULT CNVRAlarmRecPlayWnd::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CWndBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    UpdateControls();
    return r;
}

void CNVRAlarmRecPlayWnd::PlaceMediaWnd() {
    if (auto* screen = dynamic_cast<CNvrAlarmPlayPaneUI*>(m_PaintManager.FindControl(kScreen)))
        screen->UpdateMediaWndPos();
}

// The result points into m_vChannels, which each call replaces, so it is valid only until the next
// call. Only the device and channel bytes of the tag are compared, not the NVR byte.
const TAlarmChannel* CNVRAlarmRecPlayWnd::ChannelOf(uint32_t tag) {
    m_vChannels = m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
    for (const TAlarmChannel& c : m_vChannels)
        if (c.byDevId == AlarmRecDevOfTag(tag) && c.byChn == AlarmRecChnOfTag(tag)) return &c;
    return nullptr;
}

void CNVRAlarmRecPlayWnd::FillCameraList() {
    // One snapshot of the channels serves all entries of the record, so the callback is not asked
    // again for each of them.
    const auto channels = m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
    m_vCameras = AlarmRecCameras(m_tAlarm, m_byNvrInsId, [&](uint8_t dev, uint8_t chn) {
        for (const TAlarmChannel& c : channels)
            if (c.byDevId == dev && c.byChn == chn) return true;
        return false;
    });
    // m_vCameras is already filled at this point, so the first camera can play even when the
    // layout has no list.
    auto* list = Ctl<CListUI>(kList);
    if (!list) return;
    list->RemoveAll();
    for (const TAlarmRecCamera& cam : m_vCameras) {
        auto* row = new CListTextElementUI;
        row->SetTag(cam.dwTag);
        list->Add(row);
    }
    if (!m_vCameras.empty()) list->SelectItem(0);
}

// Rows hold just a tag, and the text is made on request from the current channel list, so a
// renamed channel shows its new name. The text lives in m_strItemText and is good until the next
// call.
const char* CNVRAlarmRecPlayWnd::GetItemText(CControlUI* item, int, int subItem) {
    m_strItemText.clear();
    const TAlarmChannel* c = subItem == 0 && item ? ChannelOf(uint32_t(item->GetTag())) : nullptr;
    if (c) {
        char buf[300];
        // A label too long for the buffer is cut, not overrun.
        std::snprintf(buf, sizeof buf, "{x %d}{i %s}{x %d} %s", 0, kCameraIcon, 0, AlarmChannelLabel(*c).c_str());
        m_strItemText = buf;
    }
    return m_strItemText.c_str();
}

void CNVRAlarmRecPlayWnd::PlayFirstCamera() {
    if (!m_vCameras.empty()) SwitchCamera(m_vCameras.front().dwTag);
}

// A tag without a channel leaves the present playback and name as they are. The tag is stored
// before UpdateControls, which reads it to show the camera's name.
void CNVRAlarmRecPlayWnd::SwitchCamera(uint32_t tag) {
    if (!ChannelOf(tag)) return;
    m_dwPlayingTag = tag;
    if (m_env.playCamera) m_env.playCamera(m_byNvrInsId, AlarmRecDevOfTag(tag), AlarmRecChnOfTag(tag), m_tAlarm);
    UpdateControls();
}

std::string CNVRAlarmRecPlayWnd::SpeedText(const TAlarmRecPaneView& v) const {
    return LangStrOf(AlarmRecSpeedTextId(v.byState, v.nPlayType, v.nStep));
}

// Gives for example "Door(suffix)", with the speed text or the ready text as suffix; a channel
// that is gone empties both label and tooltip.
void CNVRAlarmRecPlayWnd::ShowCameraName(const std::string& suffix) {
    const TAlarmChannel* c = ChannelOf(m_dwPlayingTag);
    const std::string name = c ? c->name + "(" + suffix + ")" : "";
    if (auto* label = Ctl<CLabelUI>(kCameraName)) {
        label->SetText(name.c_str());
        label->SetToolTip(name.c_str());
    }
}

// Can be called at any time, also before the pane callback or a valid NVR number from 1 to 128 is
// set; it then changes nothing.
void CNVRAlarmRecPlayWnd::UpdateControls() {
    if (m_byNvrInsId < 1 || m_byNvrInsId > 128 || !m_env.pane) return;
    const TAlarmRecPaneView v = m_env.pane();
    auto showParent = [this](const char* name, bool shown) {
        CControlUI* c = m_PaintManager.FindControl(name);
        if (c && c->GetParent()) c->GetParent()->SetVisible(shown);
    };
    const bool playing = Playing(v.byState);
    // The picture has no size unless the pane plays or pauses.
    PlaceMediaWnd();
    // Hides all buttons unless something plays; the ready state then brings back the play button
    // alone.
    for (const char* b : kPlayButtons) showParent(b, playing);
    SetShown(kCameraTag, v.byState == kPaneReady || playing);
    auto* play = Ctl<CButtonUI>(kPlayBtn);
    auto* progress = Ctl<CSliderUI>(kProgress);
    if (!playing) {
        // A drag cut short by the end of playback would otherwise leave the flag set and freeze
        // the slider in the next recording.
        m_bSliderDragging = 0;
        if (v.byState == kPaneReady) {
            showParent(kPlayBtn, true);
            if (play) play->SetNormalImage(kPlayImage);
            ShowCameraName(LangStr(kReadyText));
        } else {
            SetTextOf(kCameraName, "");
        }
        SetTextOf(kTimeInfo, AlarmRecTimeText(0, 0).c_str());
        if (progress) {
            progress->SetValue(0);
            progress->SetEnabled(false);
        }
        return;
    }
    // The button shows what a press will do: the pause image while playing, the play image while
    // paused.
    if (play) play->SetNormalImage(v.byState == kPanePlaying ? kPauseImage : kPlayImage);
    if (auto* color = Ctl<CButtonUI>(kColorBtn)) {
        color->SetBkColor(v.bSharpen ? kSharpenFrom : 0);
        color->SetAttribute("bkcolor2", v.bSharpen ? "#FF308DFF" : "#00000000");
        color->SetAttribute("borderround", v.bSharpen ? "2,2" : "0,0");
    }
    if (auto* voice = Ctl<CButtonUI>(kVoiceBtn)) voice->SetNormalImage(v.bMute ? kMuteImage : kVoiceImage);
    SetShown(kVolume, !v.bMute);
    // The slider is hidden while muted and its value is left alone.
    if (auto* volume = Ctl<CSliderUI>(kVolume); volume && !v.bMute) volume->SetValue(v.byVolume);
    ShowCameraName(SpeedText(v));
    // Seeking by slider is possible only while playing; a pause disables it.
    if (progress) progress->SetEnabled(v.byState == kPanePlaying);
}

// Reads the pane afresh on each call and leaves the controls alone unless it plays or pauses. When
// bInWindow is false the slider and time keep their last values, but the speed text is still
// renewed.
void CNVRAlarmRecPlayWnd::UpdateProgress() {
    if (!m_env.pane) return;
    const TAlarmRecPaneView v = m_env.pane();
    if (!Playing(v.byState)) return;
    if (v.bInWindow) {
        if (auto* progress = Ctl<CSliderUI>(kProgress)) {
            // The range is set before the position, so a new recording's position is measured
            // against its own length.
            if (progress->GetMaxValue() != int(v.dwTotal)) progress->SetMaxValue(int(v.dwTotal));
            if (!m_bSliderDragging && progress->GetValue() != int(v.dwPosition)) progress->SetValue(int(v.dwPosition));
        }
        SetTextOf(kTimeInfo, AlarmRecTimeText(v.dwPosition, v.dwTotal).c_str());
    }
    ShowCameraName(SpeedText(v));
}

// The drag flag is cleared even when no seek follows, so progress updates resume. The slider's
// range is dwTotal, so its value goes to seek in the same unit as dwPosition.
void CNVRAlarmRecPlayWnd::OnProgressChanged() {
    m_bSliderDragging = 0;
    const TAlarmRecPaneView v = m_env.pane ? m_env.pane() : TAlarmRecPaneView{};
    auto* progress = Ctl<CSliderUI>(kProgress);
    if (v.bInWindow && progress && m_env.seek) m_env.seek(uint32_t(progress->GetValue()));
}

void CNVRAlarmRecPlayWnd::OnVolumeChanged() {
    const TAlarmRecPaneView v = m_env.pane ? m_env.pane() : TAlarmRecPaneView{};
    auto* volume = Ctl<CSliderUI>(kVolume);
    // Unlike seeking, the volume can be changed during a pause too.
    if (Playing(v.byState) && volume && m_env.setVolume) m_env.setVolume(uint8_t(volume->GetValue()));
}

// Tips for another NVR are ignored. An empty text counts as hiding, whatever show says.
void CNVRAlarmRecPlayWnd::ShowTip(uint8_t insId, const std::string& text, bool show) {
    if (insId != m_byNvrInsId) return;
    auto* tip = Ctl<CLabelUI>(kTip);
    CControlUI* icon = m_PaintManager.FindControl(kTipIcon);
    if (!tip) return;
    // Stops the timer of an earlier tip, which would otherwise clear the new text too soon.
    m_PaintManager.KillTimer(tip);
    const bool on = show && !text.empty();
    tip->SetText(on ? text.c_str() : "");
    tip->SetTextColor(on ? kTipRed : kTipBlack);
    if (icon) icon->SetBkImage(on ? kTipImage : "");
    if (on) m_PaintManager.SetTimer(tip, kTimerTip, kTipMs);
}

// Playback is stopped first, while the window and its callbacks still exist; the closing ends in
// OnFinalMessage, which deletes the object.
void CNVRAlarmRecPlayWnd::CloseWindow() {
    if (m_env.command) m_env.command(EAlarmPaneCmd::Stop);
    CloseWith(1);
}
