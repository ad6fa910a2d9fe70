/*
 * Turns the panel's notifications and timers into camera commands and fits its controls to the
 * camera in the focus pane. DoInit binds the skin's controls by name, and the page, paint and
 * refresh code does nothing until that has succeeded. HandleNotify then routes a click, slider
 * change or edit to a handler, which typically reads the tag of the selected list item and sends
 * the matching command through the owner. Holding focus runs in two stages: the handler records a
 * hold state and starts a timer, and OnTimer sends the command if that state still stands.
 * RefreshForFocusPane re-reads the focus pane and enables or disables the panel.
 */
#include "client/liveview/ptz_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "client/liveview/monitor_body.h"
#include "client/liveview/my_button.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/progress.h"
#include "compat/uitk/render_engine.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/uikit/client_notify.h"

namespace {

// The named controls of "MonitorPtz.xml"; the pad and the tab layout first.
const char* const kControls[] = {
    "monitor_ptz_zoomctrl_bk",
    "ptzmodeswitchpane",
    "monitor_ptz_page_1",
    "monitor_ptz_page_2",
    "monitor_ptz_page_3",
    "monitor_ptz_page_4",
    "monitor_ptz_btn_page_first",
    "monitor_ptz_btn_page_second",
    "monitor_ptz_btn_page_third",
    "monitor_ptz_btn_page_fourth",
    "monitor_ptz_slider_step",
    "monitor_ptz_step_slow",
    "monitor_ptz_step_fast",
    "monitor_ptz_slider_brightness",
    "monitor_ptz_slider_Contrast",
    "monitor_ptz_slider_Saturation",
    "monitor_ptz_slider_Sharpness",
    "monitor_ptz_label_brightness",
    "monitor_ptz_label_Contrast",
    "monitor_ptz_label_Saturation",
    "monitor_ptz_label_Sharpness",
    "monitor_ptz_reset",
    "monitor_ptz_btn_focus_set",
    "monitor_ptz_combox_focus",
    "monitor_ptz_daymode_set",
    "monitor_ptz_combox_daymode",
    "monitor_ptz_btn_zoomspeed_set",
    "monitor_ptz_combox_zoomspeed",
    "monitor_ptz_btn_pos_set",
    "monitor_ptz_combox_pos",
    "monitor_ptz_btn_ir_set",
    "monitor_ptz_combox_ir",
    "monitor_ptz_btn_bglight_set",
    "monitor_ptz_combox_bglight",
    "monitor_ptz_btn_wiper_set",
    "monitor_ptz_combox_wiper",
    "monitor_ptz_btn_reverse_set",
    "monitor_ptz_combox_reverse",
    "monitor_ptz_btn_patrol_set",
    "monitor_ptz_combox_patrol",
    "monitor_ptz_edit_valid_time",
    "monitor_ptz_text_valid_time",
    "monitor_btn_ptz_setpos",
};

// The order is the page order: HandleNotify opens page i + 1 for entry i, so the third name opens
// page 3.
const char* const kPageButtons[] = {"monitor_ptz_btn_page_first", "monitor_ptz_btn_page_second",
                                    "monitor_ptz_btn_page_third", "monitor_ptz_btn_page_fourth"};

// The set buttons: their list and the command of each tag.
struct TSetButton {
    const char* button;
    const char* combo;
    // An initializer_list refers to an array it does not own. The arrays here live as long as the
    // constant table; an entry assigned from a braced list at run time would be left pointing at a
    // dead array.
    std::initializer_list<std::pair<int, uint8_t>> commands;
};
const TSetButton kSetButtons[] = {
    {"monitor_ptz_daymode_set", "monitor_ptz_combox_daymode", {{1, 54}, {2, 52}, {3, 53}}},
    {"monitor_ptz_btn_zoomspeed_set", "monitor_ptz_combox_zoomspeed", {{3, 92}, {4, 93}}},
    {"monitor_ptz_btn_pos_set", "monitor_ptz_combox_pos", {{3, 43}, {4, 44}}},
    {"monitor_ptz_btn_ir_set", "monitor_ptz_combox_ir", {{3, 107}, {4, 108}}},
    {"monitor_ptz_btn_bglight_set", "monitor_ptz_combox_bglight", {{3, 48}, {4, 49}}},
    {"monitor_ptz_btn_wiper_set", "monitor_ptz_combox_wiper", {{3, 105}, {4, 106}}},
    {"monitor_ptz_btn_reverse_set", "monitor_ptz_combox_reverse", {{3, 85}, {4, 86}}},
};

// These are tags of the items in the focus list, not list positions; SelectedTag delivers them.
constexpr int kFocusNearTag = 4, kFocusFarTag = 3, kFocusStopTag = 1;
// OnTimer tells timers apart by number alone, so these must differ from one another, from the
// pad's 1 and 2, from PTZ_TIMER_IMAGE_SAVE (20) and from PTZ_TIMER_REFRESH (100).
constexpr UINT kTimerNearStart = 10, kTimerFarStart = 11, kTimerNearStop = 13, kTimerFarStop = 15;
constexpr int kFocusHoldMs = 10;

// The two focus directions' hold states of the whole client.
EPtzHold g_eHoldNear = HOLD_IDLE, g_eHoldFar = HOLD_IDLE;

// A hold timer: the focus command it sends when its direction is still in the state it
// waits for, and the state it leaves.
struct THoldStep {
    UINT timer;
    EPtzHold* hold;
    EPtzHold from, to;
    int cmd;
};
// Pressing near sets HOLD_PRESSED and starts timer 10; if the state is unchanged when it fires,
// command 10 goes out and the state becomes HOLD_SENT. Releasing sets HOLD_RELEASED, and timer 13
// then sends command 13. If the release comes before timer 10 fires, that timer finds
// HOLD_RELEASED and sends nothing, while the stop still goes out.
const THoldStep kHoldSteps[] = {
    {kTimerNearStart, &g_eHoldNear, HOLD_PRESSED, HOLD_SENT, 10},
    {kTimerNearStop, &g_eHoldNear, HOLD_RELEASED, HOLD_IDLE, 13},
    {kTimerFarStart, &g_eHoldFar, HOLD_PRESSED, HOLD_SENT, 11},
    {kTimerFarStop, &g_eHoldFar, HOLD_RELEASED, HOLD_IDLE, 13},
};

// Control names and notification types are compared without regard to case here, unlike the exact
// comparisons in Ctl and OnSetButton.
bool Is(const CDuiString& a, const char* b) { return strcasecmp(a.GetData(), b) == 0; }

// The slider position of a speed 1..15.
int SpeedToSlider(int speed) { return (speed * 100 - 100) / 14; }

}  // namespace

EPtzHold CMonitorPtz::HoldState(bool near) { return near ? g_eHoldNear : g_eHoldFar; }
// A hold timer still running after this sends nothing, because no row of kHoldSteps waits for
// HOLD_IDLE.
void CMonitorPtz::ResetHoldStates() { g_eHoldNear = g_eHoldFar = HOLD_IDLE; }

CMonitorPtz::CMonitorPtz(IMonitorPtzOwner* owner, CPaintManagerUI* manager)
    : m_pOwner(owner), m_pad(owner->PtzCtrl(), this), m_preset(owner) {
    // The skin's controls, with the direction pad made here.
    struct Callback : IDialogBuilderCallback {
        CControlUI* CreateControl(const char* cls) override {
            if (strcmp(cls, "MonitorPtzZoomCtrl") == 0) return new CMonitorPtzZoomCtrlUI;
            if (strcmp(cls, "MyButton") == 0) return new CMyButtonUI;
            return nullptr;
        }
    } callback;
    CDialogBuilder builder;
    // If the skin cannot be built, the panel stays without children. BindControls then fails on
    // its first name, m_bBound stays false and DoInit stops early.
    if (CControlUI* root = builder.Create("MonitorPtz.xml", nullptr, &callback, manager))
        Add(root);
    else
        NcLogError("CMonitorPtz: MonitorPtz.xml could not be built\n");
}

CMonitorPtz::~CMonitorPtz() {
    KillTimer(1);
    KillTimer(2);
    KillTimer(PTZ_TIMER_IMAGE_SAVE);
    // The window is destroyed while m_preset is still a whole object, since members are destroyed
    // after this body. IsWindow covers a handle whose window has already gone, for instance
    // together with its owner window.
    if (m_preset.GetHWND() && IsWindow(m_preset.GetHWND())) DestroyWindow(m_preset.GetHWND());
}

LPVOID CMonitorPtz::GetInterface(const char* name) {
    if (name && strcmp(name, "MonitorPtz") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CMonitorPtz::SetInternVisible(bool visible) {
    // The preset window is a popup of its own, so hiding the panel would not take it along.
    // Showing the panel again does not bring it back; that is left to TogglePresetWindow.
    if (!visible && m_preset.GetHWND()) ::ShowWindow(m_preset.GetHWND(), SW_HIDE);
    CContainerUI::SetInternVisible(visible);
}

// Null for a name that is not in kControls and before binding. Callers that use the result without
// a test rely on m_bBound.
CControlUI* CMonitorPtz::Ctl(const char* name) const {
    for (const auto& [n, c] : m_vecCtl)
        if (n == name) return c;
    return nullptr;
}

bool CMonitorPtz::BindControls() {
    m_vecCtl.clear();
    if (!m_pManager) return false;
    // Binding is all or nothing: one missing name ends it with m_bBound unset. A name added to
    // kControls must therefore exist in MonitorPtz.xml as well, or the whole panel stays inactive.
    for (const char* name : kControls) {
        CControlUI* c = m_pManager->FindSubControlByName(this, name);
        if (!c) {
            NcLogError("CMonitorPtz: control %s missing\n", name);
            return false;
        }
        m_vecCtl.push_back({name, c});
    }
    m_bBound = true;
    Ctl("monitor_ptz_reset")->SetVisible(false);
    return true;
}

void CMonitorPtz::DoInit() {
    CContainerUI::DoInit();
    if (!BindControls()) return;
    static_cast<CTabLayoutUI*>(Ctl("ptzmodeswitchpane"))->SelectItem(0);
    // The panel starts disabled; RefreshForFocusPane enables it once the focus pane plays a usable
    // camera.
    EnableForCamera(false);
    m_nValidTime = m_pOwner->ProfileInt("PtzValidTime", 0);
    char text[16];
    snprintf(text, sizeof text, "%d", m_nValidTime);
    Ctl("monitor_ptz_edit_valid_time")->SetText(text);
    HWND owner = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    // The style includes WS_VISIBLE, so the new window is hidden at once and waits for the preset
    // button.
    if (m_preset.Create(owner, "PtzCameraPosSet",
                        WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, WS_EX_STATICEDGE,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
        ::ShowWindow(m_preset.GetHWND(), SW_HIDE);
}

void CMonitorPtz::SetTimer(int id, int ms) {
    if (m_pManager) m_pManager->SetTimer(this, (UINT)id, (UINT)ms);
}

void CMonitorPtz::KillTimer(int id) {
    if (m_pManager) m_pManager->KillTimer(this, (UINT)id);
}

void CMonitorPtz::PaintBkImage(CUiCanvas* dc) {
    CContainerUI::PaintBkImage(dc);
    auto* tab = static_cast<CTabLayoutUI*>(Ctl("ptzmodeswitchpane"));
    if (!m_bBound || !dc || !tab) return;
    // The places that keep their pixels: copied out before the picture, back after it.
    std::vector<RECT> keep;
    auto filled = [&](const char* name) {
        auto* s = static_cast<CSliderUI*>(Ctl(name));
        // A slider without a positive maximum is left out, which also keeps the division below
        // from dividing by zero.
        if (!s || s->GetMaxValue() <= 0) return;
        const RECT r = s->GetPos();
        // Keeps nine pixel rows of the slider, from its left edge to its current value. A slider
        // 140 wide at value 50 of 100 keeps the first 70 columns.
        keep.push_back(
            RECT{r.left, r.top + 5, r.left + (r.right - r.left) * s->GetValue() / s->GetMaxValue(), r.top + 14});
    };
    // The tab index is zero-based: 0 is the pad page and 1 the image page. On the other two pages
    // nothing is kept.
    if (tab->GetCurSel() == 0) {
        for (const char* name : {"monitor_ptz_zoomctrl_bk", "monitor_ptz_step_slow", "monitor_ptz_step_fast"})
            if (CControlUI* c = Ctl(name)) keep.push_back(c->GetPos());
        filled("monitor_ptz_slider_step");
    } else if (tab->GetCurSel() == 1) {
        for (const char* name : {"monitor_ptz_slider_brightness", "monitor_ptz_slider_Contrast",
                                 "monitor_ptz_slider_Saturation", "monitor_ptz_slider_Sharpness"})
            filled(name);
    }
    std::vector<std::vector<uint32_t>> saved;
    // Clipping keeps the reads and writes inside the area being painted. A rectangle wholly
    // outside it turns empty or inverted, so its loops do not run, yet it still gets an entry in
    // saved, which keeps saved[i] paired with keep[i].
    for (RECT& r : keep) {
        r.left = std::max(r.left, (LONG)dc->clip.left);
        r.top = std::max(r.top, (LONG)dc->clip.top);
        r.right = std::min(r.right, (LONG)dc->clip.right);
        r.bottom = std::min(r.bottom, (LONG)dc->clip.bottom);
        std::vector<uint32_t> px;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) px.push_back(dc->pixels[size_t(y) * dc->pitch + x]);
        saved.push_back(std::move(px));
    }
    const RECT me = GetPos(), t = tab->GetPos();
    char image[160];
    // The destination is given relative to the panel's own corner: a tab at left 110 in a panel at
    // left 100 gives 10.
    std::snprintf(image, sizeof image, "file='monitor_ptz_bk.png' dest='%ld,%ld,%ld,%ld'", (long)(t.left - me.left),
                  (long)(t.top - me.top), (long)(t.right - me.left), (long)(t.bottom - me.top));
    CRenderEngine::DrawImageString(dc, m_pManager, me, me, image);
    // The pixels go back in the row-by-row order in which they were read, so the running index k
    // needs no coordinates.
    for (size_t i = 0; i < keep.size(); ++i) {
        size_t k = 0;
        for (int y = keep[i].top; y < keep[i].bottom; ++y)
            for (int x = keep[i].left; x < keep[i].right; ++x) dc->pixels[size_t(y) * dc->pitch + x] = saved[i][k++];
    }
}

void CMonitorPtz::DoEvent(TEventUI& event) {
    // Timer events are exempt from this forwarding: a panel with the mouse disabled must still run
    // its hold, pad and refresh timers itself.
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST && event.Type != UIEVENT_TIMER) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CContainerUI::DoEvent(event);
        return;
    }
    if (event.Type == UIEVENT_TIMER) OnTimer((UINT)event.wParam);
}

void CMonitorPtz::OnTimer(UINT id) {
    CPTZCtrl* ptz = m_pOwner->PtzCtrl();
    for (const THoldStep& step : kHoldSteps) {
        if (step.timer != id) continue;
        // The timer is stopped before the state is tested, so a hold step runs once per SetTimer
        // whether or not it sends its command.
        KillTimer(id);
        if (*step.hold == step.from) {
            *step.hold = step.to;
            ptz->SendPtzCmd(step.cmd, nullptr);
        }
        return;
    }
    switch (id) {
        case 1:
        case 2: m_pad.OnTimer((int)id); return;
        case PTZ_TIMER_REFRESH: RefreshForFocusPane(); return;
        case PTZ_TIMER_IMAGE_SAVE: OnPendingSave(); return;
        default: return;
    }
}

bool CMonitorPtz::HandleNotify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    const CDuiString name = msg.pSender->GetName();
    const int w = (int)msg.wParam;
    if (Is(msg.sType, uinotify::kBnClick)) {
        if (Is(name, "monitor_ptz_zoomctrl_bk")) {
            // The centre is a single command sent on the click. For the other parts the click
            // marks the end of a movement that OnPadPress began on button down.
            if (w == PTZ_PAD_CENTRE)
                OnPadCentre();
            else
                m_pad.OnPadRelease(w);
            return true;
        }
        for (int i = 0; i < 4; i++)
            if (Is(name, kPageButtons[i])) {
                SwitchPage(i + 1);
                return true;
            }
        if (Is(name, "monitor_ptz_reset")) {
            RestoreImageDefaults();
            return true;
        }
        if (Is(name, "monitor_ptz_btn_focus_set")) {
            OnFocusRelease();
            return true;
        }
        for (const TSetButton& b : kSetButtons)
            if (Is(name, b.button)) {
                // The table's own spelling is passed on, not the sender's name, because
                // OnSetButton compares with exact case while the match above ignores it.
                OnSetButton(b.button);
                // The day-mode button is acted on but left to the caller as well.
                return !Is(name, "monitor_ptz_daymode_set");
            }
        if (Is(name, "monitor_ptz_btn_patrol_set")) {
            SetCruisePath();
            return true;
        }
        // Reported as handled although nothing is done, so the caller does not act on it either.
        if (Is(name, "monitor_ptz_automatic")) return true;
        if (Is(name, "monitor_btn_ptz_setpos")) {
            TogglePresetWindow();
            return true;
        }
        return false;
    }
    if (Is(msg.sType, uinotify::kLbuttonDown) && Is(name, "monitor_ptz_zoomctrl_bk")) {
        m_pad.OnPadPress(w);
        return true;
    }
    if (Is(msg.sType, uinotify::kSnValuechanged) && Is(name, "monitor_ptz_slider_step")) {
        OnStepChanged();
        return true;
    }
    if (Is(msg.sType, uinotify::kBnLbutton) && Is(name, "monitor_ptz_btn_focus_set")) {
        // 2 is the press and 3 the release; other values are consumed without effect.
        if (w == 2) OnFocusPress();
        if (w == 3) OnFocusRelease();
        return true;
    }
    if (Is(msg.sType, uinotify::kEnTextchanged) && Is(name, "monitor_ptz_edit_valid_time")) {
        OnValidTimeChanged();
        return true;
    }
    if (Is(msg.sType, uinotify::kCbnItemselect) && Is(name, "monitor_ptz_combox_aperture")) return true;
    return HandleImageNotify(msg);
}

bool CMonitorPtz::FocusCamera(TPtzFocus* focus, uint16_t* version) {
    IPtzEnv* env = m_pOwner->PtzEnv();
    // GetFocusPanePlayInfo must come first because the range tests read what it filled in. On
    // false, neither output may be relied on.
    if (!env || !env->GetFocusPanePlayInfo(focus) || focus->wIns < 1 || focus->wIns > 254 || focus->byDev == 0)
        return false;
    return env->GetNvrVersion(focus->wIns, version);
}

void CMonitorPtz::OnPadCentre() {
    TPtzFocus f;
    uint16_t version = 0;
    if (!FocusCamera(&f, &version)) return;
    IPtzEnv* env = m_pOwner->PtzEnv();
    // Without the right, the user gets a tip and no command is sent.
    if (!env->CheckChnRight(f.wIns, f.byDev, f.byChn, version < 5120, false)) {
        env->ShowInfoTip(env->LangText(TextNo(257)), 8);
        return;
    }
    m_pOwner->PtzCtrl()->SendPtzCmd(PTZ_PAD_CENTRE, nullptr);
}

// Yields the item's tag, not its position. On false, *tag is left as it was, so callers must test
// the result.
bool CMonitorPtz::SelectedTag(const char* combo, int* tag) const {
    auto* c = static_cast<CComboUI*>(Ctl(combo));
    if (!c || c->GetCurSel() < 0) return false;
    CControlUI* item = c->GetItemAt(c->GetCurSel());
    if (!item) return false;
    *tag = (int)item->GetTag();
    return true;
}

void CMonitorPtz::OnFocusPress() {
    int tag = 0;
    if (!SelectedTag("monitor_ptz_combox_focus", &tag)) return;
    // The stop item has no branch here: pressing does nothing for it, and OnFocusRelease sends its
    // stop.
    if (tag == kFocusNearTag) {
        g_eHoldNear = HOLD_PRESSED;
        SetTimer(kTimerNearStart, kFocusHoldMs);
    } else if (tag == kFocusFarTag) {
        g_eHoldFar = HOLD_PRESSED;
        SetTimer(kTimerFarStart, kFocusHoldMs);
    }
}

void CMonitorPtz::OnFocusRelease() {
    int tag = 0;
    if (!SelectedTag("monitor_ptz_combox_focus", &tag)) return;
    // The stop item bypasses the hold states and timers and sends its stop directly, after
    // checking the camera and the user's right.
    if (tag == kFocusStopTag) {
        TPtzFocus f;
        uint16_t version = 0;
        if (!FocusCamera(&f, &version)) return;
        if (!m_pOwner->PtzEnv()->CheckChnRight(f.wIns, f.byDev, f.byChn, version < 5120, true)) return;
        m_pOwner->PtzCtrl()->SendPtzStop(12);
    } else if (tag == kFocusNearTag) {
        // The state is overwritten whatever it was, which cancels a start that has not been sent
        // yet; the stop itself follows from the timer.
        g_eHoldNear = HOLD_RELEASED;
        SetTimer(kTimerNearStop, kFocusHoldMs);
    } else if (tag == kFocusFarTag) {
        g_eHoldFar = HOLD_RELEASED;
        SetTimer(kTimerFarStop, kFocusHoldMs);
    }
}

void CMonitorPtz::OnSetButton(const std::string& name) {
    for (const TSetButton& b : kSetButtons) {
        if (name != b.button) continue;
        int tag = 0;
        if (!SelectedTag(b.combo, &tag)) return;
        // A tag without an entry sends nothing. In the infrared list, for example, tag 3 sends 107
        // and tag 4 sends 108.
        for (const auto& [t, code] : b.commands)
            if (t == tag) m_pOwner->PtzCtrl()->SendPtzCmd(code, nullptr);
        return;
    }
}

void CMonitorPtz::OnStepChanged() {
    auto* slider = static_cast<CSliderUI*>(Ctl("monitor_ptz_slider_step"));
    uint8_t old = 0;
    // The old speed is not used; the call tells whether there is a data centre to keep the new
    // one.
    if (!slider || !m_pOwner->GetPtzSpeed(&old)) return;
    // Rounds the position to the nearest of 15 speeds: 53 gives 7.42, rounded to 7, plus 1 makes
    // speed 8.
    const int speed = (int)std::floor(slider->GetValue() * 14 / 100.0 + 0.5) + 1;
    m_pOwner->SetPtzSpeed((uint8_t)speed);
    // Snaps the slider to the speed just stored, 50 for speed 8. Position 50 leads back to speed
    // 8, so the two conversions agree and repeating them does not drift.
    slider->SetValue(SpeedToSlider(speed));
}

void CMonitorPtz::OnValidTimeChanged() {
    auto* edit = static_cast<CEditUI*>(Ctl("monitor_ptz_edit_valid_time"));
    if (!edit) return;
    // Text that is empty or does not start with a number reads as 0. Results below 1 become 0 and
    // those above 255 become 255, so "300" is rewritten to "255".
    int v = atoi(edit->GetText().GetData());
    const char* clamp = nullptr;
    if (v < 1) {
        v = 0;
        clamp = "0";
    } else if (v > 255) {
        v = 255;
        clamp = "255";
    }
    // Rewriting the text raises the notification again: only a different text is written,
    // so the handling comes to rest.
    if (clamp && strcmp(edit->GetText().GetData(), clamp) != 0) {
        edit->SetText(clamp);
        edit->SetSel(0, -1);
    }
    m_nValidTime = v;
    m_pOwner->SetProfileInt("PtzValidTime", v);
}

void CMonitorPtz::SwitchPage(int page) {
    if (!m_bBound || page < 1 || page > 4) return;
    static const char* const kPages[] = {"monitor_ptz_page_1", "monitor_ptz_page_2", "monitor_ptz_page_3",
                                         "monitor_ptz_page_4"};
    // Pages are numbered from 1 here, while the array and the tab layout count from 0. Ctl needs
    // no null test because m_bBound was checked.
    for (int i = 0; i < 4; i++) Ctl(kPages[i])->SetVisible(i == page - 1);
    static_cast<CTabLayoutUI*>(Ctl("ptzmodeswitchpane"))->SelectItem(page - 1);
}

void CMonitorPtz::TogglePresetWindow() {
    HWND wnd = m_preset.GetHWND();
    CControlUI* button = Ctl("monitor_btn_ptz_setpos");
    if (!wnd || !button || !m_pManager) return;
    RECT own{};
    // The current rectangle is read for its size alone; the position is worked out anew from the
    // button.
    GetWindowRect(wnd, &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    POINT corner{button->GetPos().right, button->GetPos().bottom};
    // The button's position is in client coordinates of the paint window, while SetWindowPos on a
    // popup needs screen coordinates.
    ClientToScreen(m_pManager->GetPaintWindow(), &corner);
    // Top-right corner at the button's bottom-right corner, then 295 right and 215 up.
    const int left = corner.x - w + 295, top = corner.y - 215;
    // With the corner at (1000, 600) and a window 400 wide, this gives left 895 and top 385.
    // Moving comes before the visibility test, so a reopened window appears beside the button even
    // if the main window has moved.
    SetWindowPos(wnd, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(wnd, IsWindowVisible(wnd) ? SW_HIDE : SW_SHOW);
}

void CMonitorPtz::RefreshForFocusPane() {
    // Stopping the timer first makes the refresh run once per start.
    KillTimer(PTZ_TIMER_REFRESH);
    if (!m_bBound) return;
    CMonitorBodyUI* body = m_pOwner->MonitorBody();
    CMonitorBodyPaneUI* pane = body ? body->GetFocusPane() : nullptr;
    IPanePlayWnd* play = pane ? pane->PlayWnd() : nullptr;
    const TPaneBrowseInfo* info = pane ? pane->BrowseInfo() : nullptr;
    if (!play || !info || !play->IsPlaying() || info->wNvrInsId > 128 || info->byDevId > 128 || info->byChnId > 128) {
        EnableForCamera(false);
        return;
    }
    const int usable = m_pOwner->CameraUsable(info->wNvrInsId, info->byDevId);
    // Unreadable records say nothing about the camera, so the controls keep their present state
    // instead of being disabled.
    if (usable < 0) return;
    if (usable == 0) {
        EnableForCamera(false);
        return;
    }
    uint8_t speed = 0;
    // Larger instances were turned away above, so here the range test excludes just instance 0.
    if (info->wNvrInsId >= 1 && info->wNvrInsId <= 254 && m_pOwner->GetPtzSpeed(&speed))
        static_cast<CSliderUI*>(Ctl("monitor_ptz_slider_step"))->SetValue(SpeedToSlider(speed));
    EnableForCamera(true);
}
