/*
 * Builds the inside of a live pane from a skin held in the program and handles the mouse over its
 * picture. BuildPaneChildren parses the skin, and the builder's callback turns the pane's own
 * class names into controls through CreatePaneControl. The finished tree is then linked to the
 * pane, which the play region needs: it keeps no pointer to its pane but climbs its parents to
 * find it. From the pane it reaches the body and the body's owner, which carries out drags,
 * floating controls and the single full screen. Clicks and double clicks leave as notifications
 * through the paint manager.
 */
#include "client/liveview/pane_controls.h"

#include <cstring>

#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/paint_manager.h"
#include "client/uikit/client_notify.h"

namespace {

// The pane's own skin: title bar, play region and tool bar, the bars hidden until the
// monitor window's title-bar setting shows them.
#define PANE_BUTTON(name, image, tip, visible)                                                             \
    "<Button name=\"" name "\" width=\"22\" height=\"22\" tooltip=\"StrNum='" tip "'\" visible=\"" visible \
    "\" normalimage=\"file='" image ".png' dest='3,3,19,19'\" hotimage=\"file='" image                     \
    ".png' dest='3,3,19,19'\" hotbkcolor=\"#FF3A4350\" />"

// The element names of the pane's own controls must match the strings compared in
// CreatePaneControl, and the name attributes are what other code can look the controls up by, so a
// rename has to be made on both sides. Tooltips are given as text numbers (StrNum), not as words.
const char kPaneSkin[] =
    "<Window><VerticalLayout name=\"MonitorBodyPaneFrame\">"
    "<MonitorBodyPaneTitle name=\"MonitorBodyPaneTitle\" height=\"24\" visible=\"false\" bkcolor=\"#FF2F3235\" "
    "inset=\"4,1,4,1\" childpadding=\"2\">"
    "<Label name=\"PaneIndex\" width=\"24\" textcolor=\"#FFFFFFFF\" align=\"center\" />"
    "<MonitorBodyPaneTitleLabel name=\"PaneTitle\" textcolor=\"#FFFFFFFF\" endellipsis=\"true\" />"
    PANE_BUTTON("monitor_pane_eptz_stretch", "monitor_pane_eptz_stretch", "91", "false")
    PANE_BUTTON("monitor_pane_eptz_drag", "monitor_pane_eptz_drag", "92", "false")
    PANE_BUTTON("monitor_pane_chn_roll_stop", "monitor_pane_roll_stop", "93", "false")
    PANE_BUTTON("monitor_pane_chn_roll_suspend", "monitor_pane_roll_suspend", "94", "false")
    PANE_BUTTON("monitor_pane_chn_roll_resume", "monitor_pane_roll_resume", "95", "false")
    PANE_BUTTON("monitor_pane_stop_browser", "monitor_pane_stop", "96", "true")
    "</MonitorBodyPaneTitle>"
    "<MonitorBodyPanePlayRgn name=\"MonitorBodyPanePlayRgn\" />"
    "<MonitorBodyPaneToolbar name=\"MonitorBodyPaneToolbar\" height=\"24\" visible=\"false\" bkcolor=\"#FF2F3235\" "
    "inset=\"4,1,4,1\" childpadding=\"2\">"
    PANE_BUTTON("monitor_pane_tool_setting", "monitor_pane_setting", "114", "true")
    PANE_BUTTON("monitor_pane_tool_sharpness", "monitor_pane_sharpness", "97", "true")
    PANE_BUTTON("monitor_pane_tool_click_stretch", "monitor_pane_click_stretch", "98", "true")
    PANE_BUTTON("monitor_pane_tool_eptz", "monitor_pane_eptz", "99", "true")
    PANE_BUTTON("monitor_pane_tool_local_grab", "monitor_pane_grab", "100", "true")
    PANE_BUTTON("monitor_pane_tool_info", "monitor_pane_info", "101", "true")
    PANE_BUTTON("monitor_pane_tool_roll", "monitor_pane_roll", "102", "true")
    PANE_BUTTON("monitor_pane_tool_local_record", "monitor_pane_record", "103", "true")
    PANE_BUTTON("monitor_pane_tool_intelligent_alarm", "monitor_pane_alarm", "371", "true")
    PANE_BUTTON("monitor_pane_tool_call", "monitor_pane_call", "104", "true")
    "<Control />"
    // The volume images are the playback tool bar's, drawn dark: they get a light face here.
    // The slider hides while muted; the volume button keeps its place.
    "<HorizontalLayout width=\"88\" childpadding=\"2\">"
    "<Button name=\"monitor_pane_tool_volumn\" width=\"22\" height=\"22\" tooltip=\"StrNum='105'\" "
    "bkcolor=\"#FFDDE3EA\" borderround=\"2,2\" normalimage=\"file='playback_toolbar_voiceex.png' "
    "dest='3,3,19,19'\" hotimage=\"file='playback_toolbar_voiceex.png' dest='3,3,19,19'\" />"
    "<Slider name=\"monitor_pane_tool_volumn_slider\" width=\"64\" height=\"22\" min=\"0\" max=\"255\" value=\"255\" />"
    "</HorizontalLayout>"
    "<Button name=\"monitor_pane_tool_Chart\" width=\"22\" visible=\"false\" />"
    "</MonitorBodyPaneToolbar>"
    "</VerticalLayout></Window>";
#undef PANE_BUTTON

// Hooks the pane's classes into the dialog builder; null from CreatePaneControl means that the
// class is not one of the pane's.
class CPaneBuilderCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const char* cls) override { return CreatePaneControl(cls); }
};

}  // namespace

// The names are compared exactly, case included, and lack the "UI" suffix that each control's
// GetClass returns. Each match makes a new control, which the caller takes over.
CControlUI* CreatePaneControl(const char* cls) {
    if (!cls) return nullptr;
    if (strcmp(cls, "MonitorBodyPanePlayRgn") == 0) return new CMonitorBodyPanePlayRgnUI;
    if (strcmp(cls, "MonitorBodyPaneTitle") == 0) return new CMonitorBodyPaneTitleUI;
    if (strcmp(cls, "MonitorBodyPaneToolbar") == 0) return new CMonitorBodyPaneToolbarUI;
    if (strcmp(cls, "MonitorBodyPaneTitleLabel") == 0) return new CMonitorBodyPaneTitleLabelUI;
    return nullptr;
}

bool BuildPaneChildren(CMonitorBodyPaneUI* pane) {
    CDialogBuilder builder;
    CPaneBuilderCallback callback;
    // The builder and the callback live on the stack, so they serve this one parse only. A failed
    // parse returns before Add, and the pane is left as it was.
    CControlUI* root = builder.Create(kPaneSkin, nullptr, &callback, pane->GetManager());
    if (!root) return false;
    pane->Add(root);
    // Without a manager yet the container does not link its children: the play region finds
    // its pane through the parents, so they are set here (the manager comes with the window).
    root->SetManager(pane->GetManager(), pane, false);
    return true;
}

// Only a single space counts as the placeholder. A null text is handed on to the label unchanged
// and gives an empty tooltip.
void CMonitorBodyPaneTitleLabelUI::SetText(const char* text) {
    CLabelUI::SetText(text);
    SetToolTip(text && strcmp(text, " ") != 0 ? text : "");
}

// The pointer travels as an untyped LPVOID, so the caller must cast it back to exactly
// CMonitorBodyPanePlayRgnUI. Other names, and null, go to the base class.
LPVOID CMonitorBodyPanePlayRgnUI::GetInterface(const char* name) {
    if (name && strcmp(name, "MonitorBodyPanePlayRgn") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

// Searches afresh on each call, starting at the parent, so the answer stays right if the region is
// moved. It is null while the parents are not linked, and callers must allow for that.
CMonitorBodyPaneUI* CMonitorBodyPanePlayRgnUI::Pane() const {
    for (CControlUI* c = GetParent(); c; c = c->GetParent())
        if (auto* pane = static_cast<CMonitorBodyPaneUI*>(c->GetInterface("MonitorBodyPane"))) return pane;
    return nullptr;
}

// The base class goes first so that the region has its new rectangle before the pane places the
// play window. For a hidden pane the play window is left alone.
void CMonitorBodyPanePlayRgnUI::SetPos(RECT rc, bool needInvalidate) {
    CHorizontalLayoutUI::SetPos(rc, needInvalidate);
    CMonitorBodyPaneUI* pane = Pane();
    if (m_pPlayWnd && pane && pane->IsVisible()) pane->PlacePlayWnd();
}

// Pane, body and owner may each be missing, and a missing one makes those after it null. A
// non-null owner therefore proves that the pane is there too.
void CMonitorBodyPanePlayRgnUI::DoEvent(TEventUI& event) {
    CMonitorBodyPaneUI* pane = Pane();
    CMonitorBodyUI* body = pane ? pane->Body() : nullptr;
    IMonitorBodyOwner* owner = body ? body->Owner() : nullptr;
    auto notify = [this](const char* what) {
        if (m_pManager) m_pManager->SendNotify(this, what);
    };
    switch (event.Type) {
        case UIEVENT_MOUSEMOVE:
            // The break leaves only the switch, so a disabled pane's moves still reach the base
            // class.
            if (!pane || !pane->IsEnabled()) break;
            // Needs the button held and a press that began here, so a drag coming in from
            // elsewhere does not start another.
            if ((event.wKeyState & MK_LBUTTON) && m_bPressed) {
                const int dx = event.ptMouse.x - m_ptPress.x, dy = event.ptMouse.y - m_ptPress.y;
                // Squared distance, which makes the threshold 10 pixels without a square root: a
                // move of 6 and 8 gives 100 and counts, one of 7 and 7 gives 98 and does not.
                if (dx * dx + dy * dy >= 100) {
                    const int mode = m_pPlayWnd ? m_pPlayWnd->MouseMode() : 0;
                    // In mouse modes 1 to 3 (1 is digital zoom, 2 mouse PTZ) a drag does not move
                    // the pane.
                    if (owner && mode != 1 && mode != 2 && mode != 3) owner->BeginPaneDrag(pane);
                    // Cleared whether or not a drag began, so one press leads to at most one
                    // attempt.
                    m_bPressed = false;
                }
            }
            if (owner) owner->PlacePaneFloats(pane);
            break;
        case UIEVENT_BUTTONDOWN:
            // Press and release both send this notification, so a listener gets it twice for one
            // click.
            notify(uinotify::kMonitorBodyPanePlayRgnClick);
            m_bPressed = true;
            m_ptPress = event.ptMouse;
            break;
        case UIEVENT_BUTTONUP:
            notify(uinotify::kMonitorBodyPanePlayRgnClick);
            m_bPressed = false;
            break;
        case UIEVENT_DBLCLICK:
            if (owner && owner->IsSingleFullScreen())
                owner->CloseSingleFullScreen();
            else
                notify(uinotify::kMonitorBodyPanePlayRgnDoubleClick);
            // Returns instead of breaking, so the base class does not see double clicks.
            return;
        default: break;
    }
    CHorizontalLayoutUI::DoEvent(event);
}
