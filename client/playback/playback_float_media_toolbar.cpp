/*
 * Keeps the floating toolbar of one playback pane in step with that pane and turns its clicks into
 * commands on the playback tab. UpdateCtrls is the full refresh: it picks the bar to show, sets
 * buttons and labels from the pane's state, clears modes the state no longer allows and then
 * handles the reverse play button. UpdatePlayTime is the lighter path, which renews the date, time
 * and camera label while the pane plays. The pane's view, player info and decoder belong to the
 * tab, so a reset made here changes the pane itself and not just the toolbar. Notify goes the
 * other way, from a control's name to a tab or page call.
 */
#include "client/playback/playback_float_media_toolbar.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/playback/playback_float_toolbar.h"
#include "client/playback/playback_page_wnd.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"

namespace {

// SetBtnState compares a button's colours with these two to tell whether it already looks lit.
constexpr DWORD kLitBk = 0xFF1DB2E3, kLitBk2 = 0xFF308DFF;
constexpr int kPlayTip = 50027, kPauseTip = 51413, kBackTip = 50078, kForwardTip = 50079;
constexpr const char* kPlayImage = "file='playback_toolbar_play.png'";
constexpr const char* kPauseImage = "file='playback_toolbar_pause.png'";
constexpr const char* kVoiceImage = "file='playback_toolbar_voiceex.png'";
constexpr const char* kMuteImage = "file='playback_toolbar_voiceex_mute.png'";

// Every button of the bottom bar that a state below 3 hides.
const char* const kPaneButtons[] = {
    "playbackctrlplay_toolbar",        "playbackctrlstop_toolbar",        "playbackctrlsnap_toolbar",
    "playbackctrlinfo_toolbar",        "playbackctrlslow_toolbar",        "playbackctrlfast_toolbar",
    "playbackctrloneframe_toolbar",    "playbackctrltag_toolbar",         "playbackctrllastevent_toolbar",
    "playbackctrlnextevent_toolbar",   "playbackctrlcycle_toolbar",       "playbackctrlautosearch_toolbar",
    "playbackctrlsearchstart_toolbar", "playbackctrlsearchclear_toolbar", "playbackctrlzoom_toolbar",
    "playbacktoolbareptzzoom_toolbar", "playbacktoolbareptzdrag_toolbar", "playbackctrlcolor_toolbar",
    "playbackctrlCameraSmart_toolbar", "playbackctrlvoice_toolbar"};

// The text of a pane's state behind its camera name in the toolbar (play types 11, 13 and 14
// name their speed).
CTextNo SpeedTextNumber(uint8_t playType, uint8_t step) {
    // Steps must match the table exactly. Type 13 with step 20 gives text 51409, while step 50 has
    // no entry and gets 51406, the same text as a play type without a speed.
    if (playType != 11 && playType != 13 && playType != 14) return TextNo(51406);
    struct TStep {
        uint8_t step;
        CTextNo text;
    };
    static constexpr TStep kSteps[] = {{10, TextNo(51411)}, {20, TextNo(51409)}, {30, TextNo(51404)},
                                       {40, TextNo(51405)}, {60, TextNo(51407)}, {70, TextNo(51408)},
                                       {80, TextNo(51410)}, {90, TextNo(51412)}};
    for (const TStep& s : kSteps)
        if (s.step == step) return s.text;
    return TextNo(51406);
}

}  // namespace

// Returns 0 for "no NVR", which callers use as a condition: a pane index out of range, an id
// outside 1 to 128 or an NVR the environment has no record of.
uint8_t CPlaybackFloatMediaToolbar::PaneNvr() const {
    if (m_nPaneIndex < 0 || m_nPaneIndex >= CPlaybackTab::kPanes) return 0;
    const TNcRecPlayView& v = m_pTab->View(m_nPaneIndex);
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    // The full id is tested besides its low byte: 257 would otherwise pass as NVR 1.
    if (v.wInsId > 128 || nvr < 1 || !m_pTab->Env()->Record(nvr)) return 0;
    return nvr;
}

// Visibility is set on the button's parent, so the cell around the button goes with it. The look
// is touched only when `styled` is set; a caller that passes false leaves the button lit or unlit
// as it was.
void CPlaybackFloatMediaToolbar::SetBtnState(const char* name, bool show, bool styled, bool lit) {
    CControlUI* c = m_PaintManager.FindControl(name);
    if (!c) return;
    CControlUI* parent = c->GetParent();
    // The download and synopsis buttons never show on the floating toolbar.
    if (std::strstr(name, "playbackctrldownload_toolbar") || std::strstr(name, "playbackctrlsummary_toolbar")) {
        if (parent) parent->SetVisible(false);
        return;
    }
    if (parent && parent->IsVisible() != show) parent->SetVisible(show);
    if (!styled) return;
    const DWORD bk = c->GetBkColor(), bk2 = c->GetBkColor2();
    // The look is changed only if both background colours differ from the wanted ones, which
    // spares a repaint when the button already has it.
    if (lit ? bk != kLitBk && bk2 != kLitBk2 : bk != 0 && bk2 != 0) {
        SetLitLook(c, lit);
        c->Invalidate();
    }
}

// Writes only when the value differs from what the control holds, so a repeated refresh causes no
// needless repaint. The tooltip is renewed together with the text and not on its own.
void CPlaybackFloatMediaToolbar::SetCtrlImageOrText(const char* name, const char* value, bool asImage,
                                                    bool alsoToolTip) {
    CControlUI* c = m_PaintManager.FindControl(name);
    if (!c) return;
    if (asImage) {
        // A control without an image may return null, which strcmp cannot take; it is compared as
        // an empty string.
        if (std::strcmp(c->GetBkImage() ? c->GetBkImage() : "", value) != 0) {
            c->SetBkImage(value);
            c->Invalidate();
        }
        return;
    }
    if (strcasecmp(c->GetText().GetData(), value) != 0) {
        c->SetText(value);
        if (alsoToolTip) c->SetToolTip(value);
    }
}

void CPlaybackFloatMediaToolbar::SetTip(const char* name, const char* text) {
    if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetToolTip(text);
}

// Unlike SetBtnState this shows or hides the control itself, not its parent.
void CPlaybackFloatMediaToolbar::ShowLabel(const char* name, bool show) {
    if (CControlUI* c = m_PaintManager.FindControl(name); c && c->IsVisible() != show) c->SetVisible(show);
}

// Adds up the bar's visible direct children, so the result follows the visibility set last and
// should be read after a refresh. A child with a fixed width of 30 and paddings of 5 on the left
// and right counts 40. Without the bar the width is 0.
int CPlaybackFloatMediaToolbar::ShownButtonsWidth() {
    auto* bar = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl("playbackfloatmediabottombar"));
    if (!bar) return 0;
    int width = 0;
    for (int n = 0; n < bar->GetCount(); ++n) {
        CControlUI* c = bar->GetItemAt(n);
        if (!c || !c->IsVisible()) continue;
        const RECT pad = c->GetPadding();
        width += c->GetFixedWidth() + pad.left + pad.right;
    }
    return width;
}

// The order matters: the state block reads the mode flags that ApplyResets may clear, and the
// reverse play button comes last because UpdateBackPlayCtrl can end reverse play, which both
// earlier steps look at.
void CPlaybackFloatMediaToolbar::UpdateCtrls() {
    CControlUI* top = m_PaintManager.FindControl("playbackfloatmediatopbar");
    CControlUI* bottom = m_PaintManager.FindControl("playbackfloatmediabottombar");
    // An index of -1 means no pane is attached, and both bars are hidden.
    if (m_nPaneIndex == -1) {
        if (top && top->IsVisible()) top->SetVisible(false);
        if (bottom && bottom->IsVisible()) bottom->SetVisible(false);
        return;
    }
    // One toolbar shows one of the two bars: m_bTopBar 1 selects the top bar and 0 the bottom one.
    if (top && top->IsVisible() != (m_bTopBar == 1)) top->SetVisible(m_bTopBar == 1);
    if (bottom && bottom->IsVisible() != (m_bTopBar == 0)) bottom->SetVisible(m_bTopBar == 0);
    if (m_nPaneIndex < 0 || m_nPaneIndex >= CPlaybackTab::kPanes) return;
    char index[12];
    // Panes count from 0 inside and from 1 on the label.
    std::snprintf(index, sizeof index, "%d", m_nPaneIndex + 1);
    SetCtrlImageOrText("playbacktoolbarindex_toolbar", index, false, false);
    const int state = m_pTab->View(m_nPaneIndex).byState;
    // A state outside 0 to 4 leaves the buttons and the modes as they are.
    if (state >= 0 && state <= 4) {
        ApplyStateBlock(state);
        ApplyResets(state);
    }
    UpdateBackPlayCtrl();
}

void CPlaybackFloatMediaToolbar::ApplyStateBlock(int state) {
    const int i = m_nPaneIndex;
    const TNcRecPlayView& v = m_pTab->View(i);
    const TPlaybackPlayerInfo& p = m_pTab->Records().m_atPane[i];
    CRecPlaybackDecoder& d = m_pTab->Decoder(i);
    IPlaybackTabEnv* env = m_pTab->Env();
    // Without an NVR the version and type stay 0, and what depends on them (the lock button, the
    // lockless case) is off.
    const uint8_t nvr = PaneNvr();
    const uint16_t version = nvr ? env->NvrVersion(nvr) : 0;
    const int type = nvr ? env->NvrDeviceType(nvr) : 0;
    const bool lockOffered = nvr && FloatLockOfferedFor(version, type);
    const bool lockless = nvr && LocklessType(type);
    // State 3 is running and state 4 is paused, as the play button's image and the label texts
    // below show; both count as playing.
    const bool plays = state == 3 || state == 4;
    // Mode 1 and reverse play both take away the speed, single frame, tag, event, cycle and search
    // buttons, while stop, snapshot, zoom and sound remain.
    const bool restricted = m_pTab->Context().byMode == 1 || d.m_bReversePlay != 0;
    const bool free = plays && !restricted;
    const bool grid = d.m_bSearchGrid != 0, zoom = d.m_bZoomMode != 0;

    // Everything is hidden first and the state then shows what it needs, so a button no branch
    // mentions stays hidden. The lit look is not touched here.
    for (const char* n : kPaneButtons) SetBtnState(n, false, false, false);
    if (state == 1 || plays) {
        SetBtnState("playbackctrlplay_toolbar", true, false, false);
        // The button shows what a click will do: pause while running, play otherwise.
        SetCtrlImageOrText("playbackctrlplay_toolbar", state == 3 ? kPauseImage : kPlayImage, true, false);
        SetTip("playbackctrlplay_toolbar", state == 3 ? LangStr(kPauseTip) : LangStr(kPlayTip));
    }
    if (plays) {
        for (const char* n : {"playbackctrlstop_toolbar", "playbackctrlsnap_toolbar", "playbackctrlinfo_toolbar"})
            SetBtnState(n, true, false, false);
        for (const char* n : {"playbackctrlslow_toolbar", "playbackctrlfast_toolbar", "playbackctrloneframe_toolbar",
                              "playbackctrltag_toolbar"})
            SetBtnState(n, free, false, false);
        // On a lockless type the two event buttons are absent while running and come back when the
        // pane is paused.
        const bool events = free && !(state == 3 && lockless);
        SetBtnState("playbackctrllastevent_toolbar", events, false, false);
        SetBtnState("playbackctrlnextevent_toolbar", events, false, false);
        // Passing `free` as `styled` too leaves the look alone while the button is hidden.
        SetBtnState("playbackctrlcycle_toolbar", free, free, p.m_bRangeSet != 0);
        // Lit whenever it is shown, because it appears only while the search grid is on.
        SetBtnState("playbackctrlautosearch_toolbar", free && grid, free && grid, true);
        SetBtnState("playbackctrlsearchstart_toolbar", free && grid, false, false);
        SetBtnState("playbackctrlsearchclear_toolbar", free && grid, false, false);
        SetBtnState("playbackctrlzoom_toolbar", true, true, zoom);
        // The two zoom tools appear only in zoom mode, and m_nZoomTool decides which is lit: 1 for
        // the first, 0 for the second.
        SetBtnState("playbacktoolbareptzzoom_toolbar", zoom, zoom, d.m_nZoomTool == 1);
        SetBtnState("playbacktoolbareptzdrag_toolbar", zoom, zoom, d.m_nZoomTool == 0);
        SetBtnState("playbackctrlcolor_toolbar", true, true, d.GetSharpen() != 0);
        SetBtnState("playbackctrlCameraSmart_toolbar", true, true, d.GetIntelligentInfo() != 0);
        SetBtnState("playbackctrlvoice_toolbar", true, false, false);
        SetCtrlImageOrText("playbackctrlvoice_toolbar", d.m_bMute ? kMuteImage : kVoiceImage, true, false);
        FollowVolumeSlider(m_PaintManager.FindControl("playbackctrlvoiceslider_toolbar"), d);
    } else {
        // Both toggles lose their lit look although they are hidden, so they do not come back lit
        // from an earlier playback.
        SetBtnState("playbackctrlcolor_toolbar", false, true, false);
        SetBtnState("playbackctrlCameraSmart_toolbar", false, true, false);
        if (state == 1) SetCtrlImageOrText("playbackctrlvoice_toolbar", kVoiceImage, true, false);
    }
    // The labels come in steps: date from state 1, camera tag from state 2, time only while
    // playing.
    ShowLabel("playbacktoolbarcameratag_toolbar", state >= 2);
    ShowLabel("playbacktoolbartimepic_toolbar", state >= 1);
    ShowLabel("playbacktoolbardatetip_toolbar", state >= 1);
    ShowLabel("playbacktoolbartimetip_toolbar", plays);

    // The camera name with the state; left as it is without the NVR.
    if (state == 0) {
        SetCtrlImageOrText("playbacktoolbarcameraname_toolbar", "", false, true);
    } else if (nvr) {
        // States 1, 2 and 4 have a fixed text, so only the running state 3 reaches the speed text.
        // A camera named Gate, running with play type 11 and step 30, is labelled "Gate(" plus
        // text 51404 plus ")".
        const CTextNo text = state == 1   ? TextNo(51403)
                             : state == 2 ? TextNo(51414)
                             : state == 4 ? TextNo(51413)
                                          : SpeedTextNumber(m_pTab->PlayType(i), m_pTab->SpeedStep(i));
        const std::string label = env->CameraName(nvr, v.byChnType, v.byChn) + "(" + LangStrOf(text) + ")";
        SetCtrlImageOrText("playbacktoolbarcameraname_toolbar", label.c_str(), false, true);
    }
    // Both start empty: in state 3 with a play time of 0 nothing is formatted, and the labels go
    // blank instead of showing a date made from zero.
    char date[16] = "", time[16] = "";
    if (state == 1 || state == 2) {
        std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d", v.tShownDate.wYear, v.tShownDate.byMonth,
                      v.tShownDate.byDay);
    } else if (plays && !(state == 3 && m_pTab->PlayTime(i) == 0)) {
        int y, mo, dd, h, mi, s;
        // The split takes the NVR number along with the time, so the parts are those for that NVR.
        m_pTab->SplitNvrTime(m_pTab->PlayTime(i), static_cast<uint8_t>(v.wInsId), &y, &mo, &dd, &h, &mi, &s);
        std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d", y, mo, dd);
        std::snprintf(time, sizeof time, "%.2d:%.2d:%.2d", h, mi, s);
    }
    // The conditions match the visibility set above, so a hidden label keeps its old text.
    if (state >= 1) SetCtrlImageOrText("playbacktoolbardatetip_toolbar", date, false, false);
    if (plays) SetCtrlImageOrText("playbacktoolbartimetip_toolbar", time, false, false);

    // The selection block: the first of download range, synopsis selection and lock mode
    // that is set decides.
    const bool select = state == 1 || plays;
    // The order of the tests is the priority: with both an active download range and a shown lock
    // bar the result is 0, so the start button appears and the lock button is not lit. States
    // without a selection give -1, which matches no button.
    const int mode = !select ? -1 : p.m_bRangeActive ? 0 : p.m_bSummarySelect ? 2 : p.m_bRangeBarShown ? 1 : 3;
    SetBtnState("playbackctrlstartrecloading_toolbar", mode == 0, false, false);
    SetBtnState("playbackctrlfilelock_toolbar", select && lockOffered, select && lockOffered, mode == 1);
    SetBtnState("playbackctrldownload_toolbar", false, false, false);
    SetBtnState("playbackctrlsummary_toolbar", false, false, false);
}

// What a refresh takes back from a pane that does not play (and the cycle range from a
// restricted one), as the pane's own refresh does.
void CPlaybackFloatMediaToolbar::ApplyResets(int state) {
    TPlaybackPlayerInfo& p = m_pTab->Records().m_atPane[m_nPaneIndex];
    CRecPlaybackDecoder& d = m_pTab->Decoder(m_nPaneIndex);
    // State 1 is left out on purpose of the condition: it still offers the selection controls, so
    // its range and lock selection survive a refresh.
    if (state == 0 || state == 2) {
        p.m_bRangeActive = 0;
        p.m_nRangeKind = 0;
        p.m_bRangeBarShown = 0;
        p.SetSummaryMode(0, 0);
    }
    // The setters are called only for a mode that is on, so a refresh of an idle pane does not
    // disturb the decoder.
    if (state <= 2) {
        p.m_bRangeSet = 0;
        if (d.m_bSearchGrid) d.SetSearchGrid(0);
        if (d.m_bZoomMode) d.SetZoomMode(0);
    } else if (m_pTab->Context().byMode == 1 || d.m_bReversePlay) {
        p.m_bRangeSet = 0;
    }
}

// This button is not in kPaneButtons, so its visibility is settled here alone in both directions.
void CPlaybackFloatMediaToolbar::UpdateBackPlayCtrl() {
    if (m_nPaneIndex < 0 || m_nPaneIndex >= CPlaybackTab::kPanes) return;
    const TNcRecPlayView& v = m_pTab->View(m_nPaneIndex);
    CRecPlaybackDecoder& d = m_pTab->Decoder(m_nPaneIndex);
    const uint8_t nvr = PaneNvr();
    IPlaybackTabEnv* env = m_pTab->Env();
    const bool offered = nvr && BackPlayOfferedFor(m_nPaneIndex, env->NvrVersion(nvr), env->NvrDeviceType(nvr));
    const int state = v.byState;
    // Reverse play is not a reason to hide this button, unlike the others that `free` controls: it
    // is the way back to forward play.
    const bool shown = offered && (state == 3 || state == 4) && m_pTab->Context().byMode != 1;
    SetBtnState("playbackctrlbackplay_toolbar", shown, false, false);
    if (shown) {
        // While reversed, image and tooltip offer forward play; otherwise they offer reverse play.
        SetCtrlImageOrText("playbackctrlbackplay_toolbar",
                           d.m_bReversePlay ? "file='playback_toolbar_fast.png'" : "file='playback_toolbar_slow.png'",
                           true, false);
        SetTip("playbackctrlbackplay_toolbar", d.m_bReversePlay ? LangStr(kForwardTip) : LangStr(kBackTip));
    } else if (offered && state <= 2 && d.m_bReversePlay) {
        d.StopReversePlay();
    }
}

// Leaves buttons, modes and the pane number alone, so it costs far less than UpdateCtrls; a change
// of state needs the full refresh.
void CPlaybackFloatMediaToolbar::UpdatePlayTime() {
    if (m_nPaneIndex < 0 || m_nPaneIndex >= CPlaybackTab::kPanes) return;
    const int i = m_nPaneIndex;
    const TNcRecPlayView& v = m_pTab->View(i);
    // In states 0 to 2 there is no play time to show, and the labels set by UpdateCtrls stay.
    if (v.byState != 3 && v.byState != 4) return;
    int y, mo, d, h, mi, s;
    m_pTab->SplitNvrTime(m_pTab->PlayTime(i), static_cast<uint8_t>(v.wInsId), &y, &mo, &d, &h, &mi, &s);
    char date[16], time[16];
    std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d", y, mo, d);
    std::snprintf(time, sizeof time, "%.2d:%.2d:%.2d", h, mi, s);
    if (CControlUI* c = m_PaintManager.FindControl("playbacktoolbardatetip_toolbar")) {
        if (CControlUI* parent = c->GetParent()) parent->SetVisible(true);
        c->SetText(date);
    }
    if (CControlUI* c = m_PaintManager.FindControl("playbacktoolbartimetip_toolbar")) c->SetText(time);
    // Without an NVR there is no camera name to ask for, and the label keeps its text.
    if (const uint8_t nvr = PaneNvr()) {
        const uint8_t type = m_pTab->PlayType(i);
        // The pause is recognised by the play type here, 12 or 24, not by the pane's state; the
        // other types go through the speed table.
        const CTextNo text = type == 12 || type == 24 ? TextNo(51413) : SpeedTextNumber(type, m_pTab->SpeedStep(i));
        const std::string label = m_pTab->Env()->CameraName(nvr, v.byChnType, v.byChn) + "(" + LangStrOf(text) + ")";
        if (CControlUI* c = m_PaintManager.FindControl("playbacktoolbarcameraname_toolbar")) {
            c->SetText(label.c_str());
            c->SetToolTip(label.c_str());
        }
    }
}

// Handles two kinds of message, a moved slider and a click, and drops the rest. It does not
// refresh the toolbar itself.
void CPlaybackFloatMediaToolbar::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    const int i = m_nPaneIndex;
    // Without a valid pane there is no target, so nothing below needs to check the index again.
    if (i < 0 || i >= CPlaybackTab::kPanes) return;
    if (msg.sType == uinotify::kSnValuechanged) {
        // GetInterface returns an untyped pointer, so the cast is valid only for the "Slider" name
        // asked for here. Other sliders are ignored.
        auto* s = static_cast<CSliderUI*>(msg.pSender->GetInterface("Slider"));
        if (s && name == "playbackctrlvoiceslider_toolbar")
            m_pTab->SetPaneVolume(i, static_cast<uint8_t>(s->GetValue()));
        return;
    }
    if (msg.sType != uinotify::kBnClick) return;
    struct TCommand {
        const char* name;
        void (*run)(CPlaybackTab&, CPlaybackPageWnd*, int);
    };
    // Maps a control's name to its action. The lambdas capture nothing and so convert to plain
    // function pointers; tab, page and pane arrive as arguments, which lets one static table serve
    // every toolbar. A new button needs an entry with the exact control name.
    static const TCommand kCommands[] = {
        {"playbackctrlplay_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.PlaybackStartPlaybyIndex(p); }},
        {"playbackctrlstop_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.StopPanePlayback(p); }},
        {"playbackctrloneframe_toolbar",
         [](CPlaybackTab& t, CPlaybackPageWnd*, int p) {
             // The pane is paused before the step, so that it stands still on the new frame
             // instead of running on.
             t.PausePanePlayback(p);
             t.StepPaneOneFrame(p);
         }},
        {"playbackctrlslow_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.SlowPlayPane(p); }},
        {"playbackctrlfast_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.FastPlayPane(p); }},
        {"playbackctrlbackplay_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.BackPlayPane(p); }},
        {"playbackctrllastevent_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.SeekPanePrevEvent(p); }},
        {"playbackctrlnextevent_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.SeekPaneNextEvent(p); }},
        {"playbackctrlsnap_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.SnapshotPane(p); }},
        {"playbackctrlcolor_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.TogglePaneSharpen(p); }},
        {"playbackctrlvoice_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.TogglePaneMute(p); }},
        {"playbackctrlCameraSmart_toolbar",
         [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.TogglePaneIntelligentInfo(p); }},
        {"playbackctrlcycle_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.ToggleCycleBars(p); }},
        {"playbackctrlautosearch_toolbar",
         [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.ToggleAutoSearchBars(p); }},
        {"playbackctrlsearchstart_toolbar",
         [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.StartPaneAutoSearch(p); }},
        {"playbackctrlsearchclear_toolbar",
         [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.ClearPaneSearchResults(p); }},
        {"playbackctrldownload_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.ToggleRecDownloadBars(p); }},
        {"playbackctrlstartrecloading_toolbar",
         [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.StartPaneRecDownload(p, 1); }},
        {"playbackctrlsummary_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.ToggleSummarySelection(p); }},
        {"playbackctrlfilelock_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.ToggleRecFileLockBars(p); }},
        {"playbackctrltag_toolbar",
         [](CPlaybackTab&, CPlaybackPageWnd* page, int p) {
             if (page) page->Front()->ShowTagSettingWnd(p);
         }},
        {"playbackctrlzoom_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.TogglePaneDigitalZoom(p); }},
        {"playbacktoolbareptzzoom_toolbar",
         [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.SetPaneZoomToolRect(p); }},
        {"playbacktoolbareptzdrag_toolbar",
         [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.SetPaneZoomToolDrag(p); }},
        {"playbackctrlinfo_toolbar",
         [](CPlaybackTab&, CPlaybackPageWnd* page, int p) {
             if (page) page->Front()->ShowDecoderStatusWnd(p);
         }},
        {"playerclose_toolbar", [](CPlaybackTab& t, CPlaybackPageWnd*, int p) { t.ClosePlaybackPane(p); }},
    };
    // A name without an entry falls through and the click has no effect. The page may be null; the
    // two entries that open a window through it test for that.
    for (const TCommand& c : kCommands)
        if (name == c.name) return c.run(*m_pTab, m_pPage, i);
}
