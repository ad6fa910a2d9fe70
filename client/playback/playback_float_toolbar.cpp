/*
 * Fills the full-screen toolbar from the tab and turns its clicks into tab operations. UpdateCtrls
 * picks a set of buttons from m_nPaneIndex: mode buttons when it is negative, playback buttons
 * chosen by the pane's state when it names a pane. Notify works the other way, looking up the
 * sender's name and calling the tab with the same index. The owner therefore sets m_nPaneIndex
 * first and calls UpdateCtrls afterwards.
 */
#include "client/playback/playback_float_toolbar.h"

#include <strings.h>

#include <cstring>

#include "client/playback/playback_page_wnd.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

namespace {

// The back-play button is left out because its visibility also depends on the recorder, so
// UpdateCtrls sets it separately.
const char* const kPlayButtons[] = {"tb_playbackctrlplay",      "tb_playbackctrlstop", "tb_playbackctrloneframe",
                                    "tb_playbackctrlslow",      "tb_playbackctrlfast", "tb_playbackctrllastevent",
                                    "tb_playbackctrlnextevent", "tb_playbackctrlsnap", "tb_playbackctrlcolor",
                                    "tb_playbackctrlvoice"};
// The array position is the screen mode itself: a click on entry 2 sets mode 2, and mode 2 lights
// entry 2.
const char* const kModeButtons[] = {"tb_playbacktoolbarbtnscreen1", "tb_playbacktoolbarbtnscreen2",
                                    "tb_playbacktoolbarbtnscreen3"};
const char* const kSeparators[] = {"tb_separation1", "tb_separation2", "tb_separation3", "tb_separation4"};
// Buttons withdrawn while the tab is in mode 1 or the pane plays in reverse.
const char* const kRestricted[] = {"tb_playbackctrloneframe", "tb_playbackctrlslow", "tb_playbackctrlfast",
                                   "tb_playbackctrllastevent", "tb_playbackctrlnextevent"};
constexpr int kPlayTip = 50027, kPauseTip = 51413, kBackTip = 50078, kForwardTip = 50079;

}  // namespace

// Muting hides the slider without touching its value.
void FollowVolumeSlider(CControlUI* slider, const CRecPlaybackDecoder& d) {
    if (!slider) return;
    if (d.m_bMute) {
        if (slider->IsVisible()) slider->SetVisible(false);
    } else if (!slider->IsVisible()) {
        slider->SetVisible(true);
        // The value is loaded only on the change from hidden to shown, so repeated refreshes do
        // not move a slider the user is dragging.
        if (auto* s = static_cast<CSliderUI*>(slider->GetInterface("Slider"))) s->SetValue(d.m_byVolume);
    }
}

// Visibility is set on the button's parent, so the cell around the button goes with it. With
// styled false the lit look stays as it was, whatever lit says.
void CPlaybackFloatToolbar::SetBtnState(const char* name, bool show, bool styled, bool lit) {
    CControlUI* c = m_PaintManager.FindControl(name);
    if (!c) return;
    if (CControlUI* parent = c->GetParent(); parent && parent->IsVisible() != show) parent->SetVisible(show);
    if (!styled) return;
    SetLitLook(c, lit);
    c->Invalidate();
}

void CPlaybackFloatToolbar::SetBtnImage(const char* name, const char* image) {
    CControlUI* c = m_PaintManager.FindControl(name);
    // A control without an image counts as having an empty one, and an image already in place is
    // not set again.
    if (c && std::strcmp(c->GetBkImage() ? c->GetBkImage() : "", image) != 0) c->SetBkImage(image);
}

void CPlaybackFloatToolbar::SetTip(const char* name, const char* text) {
    CControlUI* c = m_PaintManager.FindControl(name);
    // An empty text keeps the previous tip.
    if (c && *text) c->SetToolTip(text);
}

void CPlaybackFloatToolbar::UpdateCtrls() {
    if (m_nPaneIndex < 0) {
        for (const char* n : kModeButtons) SetBtnState(n, true, false, false);
        for (const char* n : kSeparators) SetBtnState(n, true, false, false);
        // The colour button is the one play button with a lit look; it is cleared here so that it
        // does not come back lit for another pane.
        for (const char* n : kPlayButtons) SetBtnState(n, false, std::strcmp(n, "tb_playbackctrlcolor") == 0, false);
        SetBtnState("tb_playbackctrlbackplay", false, false, false);
        const int mode = m_pTab->ScreenMode();
        // Mode 1 lights the second button and unlights the other two; a mode outside 0 to 2 leaves
        // all three looks alone.
        if (mode >= 0 && mode <= 2)
            for (int i = 0; i < 3; ++i) SetBtnState(kModeButtons[i], true, true, i == mode);
        return;
    }
    for (const char* n : kModeButtons) SetBtnState(n, false, false, false);
    for (const char* n : kSeparators) SetBtnState(n, false, false, false);
    // An index past the last pane must stop here, before it reaches View and Decoder.
    if (m_nPaneIndex >= CPlaybackTab::kPanes) return;
    const int i = m_nPaneIndex;
    const TNcRecPlayView& v = m_pTab->View(i);
    CRecPlaybackDecoder& d = m_pTab->Decoder(i);
    const int state = v.byState;
    // These states first hide the whole play set; state 1 then brings back the play button alone,
    // so the pane can be started.
    if (state == 0 || state == 1 || state == 2) {
        for (const char* n : kPlayButtons) SetBtnState(n, false, std::strcmp(n, "tb_playbackctrlcolor") == 0, false);
        if (state == 1) {
            SetBtnState("tb_playbackctrlplay", true, false, false);
            SetBtnImage("tb_playbackctrlplay", "file='playback_toolbar_play.png'");
            SetTip("tb_playbackctrlplay", LangStr(kPlayTip));
        }
    } else if (state == 3 || state == 4) {
        // Restriction removes stepping, speed and event jumps, while play or pause, stop,
        // snapshot, colour and sound stay.
        const bool restricted = m_pTab->Context().byMode == 1 || d.m_bReversePlay;
        SetBtnState("tb_playbackctrlplay", true, false, false);
        SetBtnImage("tb_playbackctrlplay",
                    state == 3 ? "file='playback_toolbar_pause.png'" : "file='playback_toolbar_play.png'");
        // The button shows what a click will do: pause in state 3, play in state 4.
        SetTip("tb_playbackctrlplay", state == 3 ? LangStr(kPauseTip) : LangStr(kPlayTip));
        SetBtnState("tb_playbackctrlstop", true, false, false);
        for (const char* n : kRestricted) SetBtnState(n, !restricted, false, false);
        SetBtnState("tb_playbackctrlsnap", true, false, false);
        SetBtnState("tb_playbackctrlcolor", true, true, d.GetSharpen() != 0);
        SetBtnState("tb_playbackctrlvoice", true, false, false);
        SetBtnImage("tb_playbackctrlvoice",
                    d.m_bMute ? "file='playback_toolbar_voiceex_mute.png'" : "file='playback_toolbar_voiceex.png'");
        FollowVolumeSlider(m_PaintManager.FindControl("tb_playbackctrlvoiceslider"), d);
    }
    // Reverse play: pane 1 of an NVR that offers it, playing or paused, in independent mode.
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    IPlaybackTabEnv* env = m_pTab->Env();
    // The order matters: the number must be within 1 to 128 and have a record before its version
    // and device type are asked for.
    const bool offered = nvr >= 1 && nvr <= 128 && env->Record(nvr) &&
                         BackPlayOfferedFor(i, env->NvrVersion(nvr), env->NvrDeviceType(nvr));
    const bool shown = offered && (state == 3 || state == 4) && m_pTab->Context().byMode != 1;
    SetBtnState("tb_playbackctrlbackplay", shown, false, false);
    if (shown) {
        SetBtnImage("tb_playbackctrlbackplay",
                    d.m_bReversePlay ? "file='playback_toolbar_fast.png'" : "file='playback_toolbar_slow.png'");
        // While in reverse the button offers forward play, otherwise reverse play.
        SetTip("tb_playbackctrlbackplay", d.m_bReversePlay ? LangStr(kForwardTip) : LangStr(kBackTip));
    } else if (offered && state <= 2) {
        // A pane that no longer plays leaves reverse play, as on the floating pane toolbar.
        d.StopReversePlay();
    }
}

void CPlaybackFloatToolbar::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    // Slider changes arrive as value notifications, so they are handled before the filter that
    // lets only clicks through.
    if (msg.sType == uinotify::kSnValuechanged && name == "tb_playbackctrlvoiceslider") {
        if (m_nPaneIndex < 0 || m_nPaneIndex >= CPlaybackTab::kPanes) return;
        auto* s = static_cast<CSliderUI*>(msg.pSender->GetInterface("Slider"));
        if (s) m_pTab->SetPaneVolume(m_nPaneIndex, static_cast<uint8_t>(s->GetValue()));
        return;
    }
    if (msg.sType != uinotify::kBnClick) return;
    // Mode buttons come before the pane check, because they are shown while the index is -1 and
    // that check would drop them.
    for (int m = 0; m < 3; ++m)
        if (name == kModeButtons[m]) {
            m_pTab->SetPlaybackScreenMode(m);
            // The refresh moves the lit look to the mode just chosen.
            return UpdateCtrls();
        }
    const int i = m_nPaneIndex;
    if (i < 0 || i >= CPlaybackTab::kPanes) return;
    struct TCommand {
        const char* name;
        void (*run)(CPlaybackTab&, int);
    };
    // The lambdas capture nothing, so they convert to plain function pointers; tab and pane are
    // passed in at the call.
    static const TCommand kCommands[] = {
        {"tb_playbackctrlplay", [](CPlaybackTab& t, int p) { t.PlaybackStartPlaybyIndex(p); }},
        {"tb_playbackctrlstop", [](CPlaybackTab& t, int p) { t.StopPanePlayback(p); }},
        {"tb_playbackctrloneframe",
         [](CPlaybackTab& t, int p) {
             // The pane is paused first, so that the single step starts from a halted picture.
             t.PausePanePlayback(p);
             t.StepPaneOneFrame(p);
         }},
        {"tb_playbackctrlslow", [](CPlaybackTab& t, int p) { t.SlowPlayPane(p); }},
        {"tb_playbackctrlfast", [](CPlaybackTab& t, int p) { t.FastPlayPane(p); }},
        {"tb_playbackctrlbackplay", [](CPlaybackTab& t, int p) { t.BackPlayPane(p); }},
        {"tb_playbackctrllastevent", [](CPlaybackTab& t, int p) { t.SeekPanePrevEvent(p); }},
        {"tb_playbackctrlnextevent", [](CPlaybackTab& t, int p) { t.SeekPaneNextEvent(p); }},
        {"tb_playbackctrlsnap", [](CPlaybackTab& t, int p) { t.SnapshotPane(p); }},
        {"tb_playbackctrlcolor", [](CPlaybackTab& t, int p) { t.TogglePaneSharpen(p); }},
        {"tb_playbackctrlvoice", [](CPlaybackTab& t, int p) { t.TogglePaneMute(p); }},
    };
    // The toolbar is not refreshed here; that comes through the tab's m_fnFullScreenRefresh
    // callback, which calls UpdateCtrls for the bound pane.
    for (const TCommand& c : kCommands)
        if (name == c.name) return c.run(*m_pTab, i);
}
