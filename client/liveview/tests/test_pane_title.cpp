/*
 * Exercises what surrounds a pane's picture: the title text, the toolbar buttons, pane dragging,
 * keyboard PTZ and the sensor overlay. Clicks and mouse events are handed straight to the pane or
 * its play region, and the results are read from the fake play window, the fake owner's request
 * list and the controls of the skin. Button visibility and colour depend on the view, so tests
 * that change the rig behind the pane's back call UpdateTitle before they look at the controls
 * again.
 */
#include <gtest/gtest.h>

#include "client/liveview/live_pane_link.h"
#include "client/liveview/pane_mouse_ptz.h"
#include "client/liveview/tests/fake_body_owner.h"
#include "client/liveview/tests/fake_ptz_env.h"
#include "compat/uitk/button.h"
#include "compat/uitk/label.h"
#include "compat/uitk/progress.h"

namespace {

// The language text appears in the expected strings as T and its number, so "T63" marks the major
// stream and "T64" the minor one. The name labels a failing case.
struct TitleCase {
    const char* name;
    int state;
    uint16_t result;
    bool online, cache, minor;
    const char* want;
};

TEST(PaneTitle, TextByStateAndResult) {
    const TitleCase cases[] = {
        {"viewing major", PANE_VIEWING, 0, true, true, false, "01 Gate(T63)"},
        {"viewing minor", PANE_VIEWING, 0, true, true, true, "01 Gate(T64)"},
        {"no right", PANE_IDLE, BROWSE_NO_RIGHT, true, true, false, "01 Gate(T178)(T63)"},
        {"port in use", PANE_IDLE, BROWSE_PORT_IN_USE, true, true, false, "01 Gate(T335)(T63)"},
        {"offline", PANE_IDLE, BROWSE_DEVICE_OFFLINE, false, true, false, "01 GateT122(T63)"},
        {"no data cache", PANE_IDLE, 0, true, false, false, "NorthT123"},
    };
    for (const TitleCase& c : cases) {
        // A fresh rig per case keeps a state or result from leaking into the next title.
        BodyRig rig;
        rig.View(0, 1, 0, c.minor);
        rig.infos[0].nState = c.state;
        rig.infos[0].wResult = c.result;
        rig.env.online = c.online;
        rig.env.cache = c.cache;
        rig.body->Pane(0)->UpdateTitle(nullptr);
        EXPECT_EQ(rig.body->Pane(0)->TitleText(), c.want) << c.name;
    }
    BodyRig idle;
    idle.body->Pane(3)->UpdateTitle(nullptr);
    EXPECT_EQ(idle.body->Pane(3)->TitleText(), " ");  // an empty title
}

// A control of the pane's skin by name (a stand-in, and a failure, when it is missing).
CControlUI* Ctl(CMonitorBodyPaneUI* pane, const char* name) {
    CControlUI* c = pane->FindPaneControl(name);
    EXPECT_NE(c, nullptr) << name;
    static CControlUI missing;
    return c ? c : &missing;
}

TEST(PaneTitle, ButtonsFollowTheView) {
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, false);
    CMonitorBodyPaneUI* pane = rig.body->Pane(2);
    // The argument hides the bars: false shows them here, and true at the end of the test makes
    // the toolbar disappear.
    pane->ShowTitleBars(false);
    pane->UpdateTitle(nullptr);
    // The index shown counts from one, so pane 2 reads "3".
    EXPECT_EQ(Ctl(pane, "PaneIndex")->GetText(), CDuiString("3"));
    // Not viewing: of the buttons only the stop button shows.
    for (const char* n : {"PaneIndex", "PaneTitle", "monitor_pane_stop_browser"})
        EXPECT_TRUE(Ctl(pane, n)->IsVisible()) << n;
    for (const char* n : {"monitor_pane_tool_setting", "monitor_pane_tool_sharpness", "monitor_pane_tool_click_stretch",
                          "monitor_pane_tool_eptz", "monitor_pane_tool_local_grab", "monitor_pane_tool_info",
                          "monitor_pane_tool_local_record", "monitor_pane_tool_intelligent_alarm",
                          "monitor_pane_tool_call", "monitor_pane_tool_volumn", "monitor_pane_tool_volumn_slider",
                          "monitor_pane_tool_Chart", "monitor_pane_eptz_stretch", "monitor_pane_chn_roll_stop"})
        EXPECT_FALSE(Ctl(pane, n)->IsVisible()) << n;
    rig.View(2, 1, 0);
    pane->UpdateTitle(nullptr);
    EXPECT_TRUE(Ctl(pane, "monitor_pane_tool_local_record")->IsVisible());
    EXPECT_TRUE(Ctl(pane, "monitor_pane_tool_call")->IsVisible());
    EXPECT_TRUE(Ctl(pane, "monitor_pane_tool_volumn_slider")->IsVisible());
    EXPECT_FALSE(Ctl(pane, "monitor_pane_tool_Chart")->IsVisible());
    EXPECT_EQ(Ctl(pane, "monitor_pane_tool_call")->GetToolTip(), CDuiString("T313"));
    EXPECT_EQ(Ctl(pane, "PaneTitle")->GetToolTip(), CDuiString("01 Gate(T63)"));
    // The call state lives in the play window, so the button changes its tip and colour only after
    // the title is updated again.
    rig.plays[2].calling = true;
    pane->UpdateTitle(nullptr);
    EXPECT_EQ(Ctl(pane, "monitor_pane_tool_call")->GetToolTip(), CDuiString("T314"));
    EXPECT_EQ(Ctl(pane, "monitor_pane_tool_call")->GetBkColor(), 0xFF1DB2E3u);
    rig.env.audioClosed = true;  // "IsClose": no call button
    pane->UpdateTitle(nullptr);
    EXPECT_FALSE(Ctl(pane, "monitor_pane_tool_call")->IsVisible());
    pane->ShowTitleBars(true);
    EXPECT_FALSE(Ctl(pane, "MonitorBodyPaneToolbar")->IsVisible());
}

// The pane's buttons by name, as the toolkit reports a click or a slider move.
void Click(CMonitorBodyPaneUI* pane, const char* name, const char* type = "bn_click") {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = Ctl(pane, name);
    pane->OnToolbarNotify(msg);
}

// An active button is recognised by its background colour, the same value the call button takes
// during a call.
bool Active(CMonitorBodyPaneUI* pane, const char* name) { return Ctl(pane, name)->GetBkColor() == 0xFF1DB2E3u; }

// These buttons do no work in the pane itself; it passes a request to its owner, tagged with the
// pane number, here 1.
TEST(PaneToolbar, WindowRequestsGoToTheMonitorWindow) {
    const std::pair<const char*, const char*> cases[] = {
        {"monitor_pane_tool_setting", "cfg:1"}, {"monitor_pane_tool_info", "info:1"},
        {"monitor_pane_tool_roll", "roll:1"},   {"monitor_pane_tool_call", "call:1"},
        {"monitor_pane_tool_Chart", "chart:1"},
    };
    BodyRig rig;
    rig.View(1, 1, 0);
    for (const auto& [button, want] : cases) {
        // Cleared before each click so that the comparison also catches a button that sends more
        // than one request.
        rig.owner.requests.clear();
        Click(rig.body->Pane(1), button);
        EXPECT_EQ(rig.owner.requests, std::vector<std::string>{want}) << button;
    }
}

TEST(PaneToolbar, TogglesDriveThePlayWindowAndTheirLook) {
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, false);
    rig.View(0, 1, 0);
    CMonitorBodyPaneUI* pane = rig.body->Pane(0);
    pane->ShowTitleBars(false);
    // Held by reference, so later checks see the changes the clicks make.
    FakePlayWnd& play = rig.plays[0];

    Click(pane, "monitor_pane_tool_sharpness");
    EXPECT_TRUE(play.sharpened);
    EXPECT_TRUE(Active(pane, "monitor_pane_tool_sharpness"));
    Click(pane, "monitor_pane_tool_sharpness");
    EXPECT_FALSE(play.sharpened);
    EXPECT_FALSE(Active(pane, "monitor_pane_tool_sharpness"));

    // Digital zoom: sub-mode buttons with stretch active; drag flips them and the drag flag.
    Click(pane, "monitor_pane_tool_eptz");
    // Mouse mode 0 is off, 1 is digital zoom and 2 is mouse PTZ. The modes exclude each other, so
    // entering one has to clear the look of the other.
    EXPECT_EQ(play.mouseMode, 1);
    EXPECT_TRUE(Active(pane, "monitor_pane_tool_eptz"));
    EXPECT_TRUE(Ctl(pane, "monitor_pane_eptz_drag")->IsVisible());
    EXPECT_TRUE(Active(pane, "monitor_pane_eptz_stretch"));
    Click(pane, "monitor_pane_eptz_drag");
    EXPECT_TRUE(play.zoomDrag);
    EXPECT_TRUE(Active(pane, "monitor_pane_eptz_drag"));
    EXPECT_FALSE(Active(pane, "monitor_pane_eptz_stretch"));
    // Mouse PTZ from digital zoom: the zoom is reset, the sub-mode buttons go.
    Click(pane, "monitor_pane_tool_click_stretch");
    EXPECT_EQ(play.mouseMode, 2);
    EXPECT_EQ(play.zoomResets, 1);
    EXPECT_FALSE(Active(pane, "monitor_pane_tool_eptz"));
    EXPECT_TRUE(Active(pane, "monitor_pane_tool_click_stretch"));
    EXPECT_FALSE(Ctl(pane, "monitor_pane_eptz_drag")->IsVisible());
    Click(pane, "monitor_pane_tool_click_stretch");
    EXPECT_EQ(play.mouseMode, 0);

    Click(pane, "monitor_pane_tool_intelligent_alarm");
    EXPECT_TRUE(play.intelligent);
    // Suspending remembers whether the overlay was on, and restoring brings back just that state.
    pane->SuspendIntelligentAlarm();
    EXPECT_FALSE(play.intelligent);
    pane->RestoreIntelligentAlarm();
    EXPECT_TRUE(play.intelligent);
    pane->RestoreIntelligentAlarm();  // restoring twice changes nothing
    // Switched off by the user first, so the suspend that follows has to remember "off" and the
    // restore must not turn it on.
    Click(pane, "monitor_pane_tool_intelligent_alarm");
    pane->SuspendIntelligentAlarm();
    pane->RestoreIntelligentAlarm();
    EXPECT_FALSE(play.intelligent);  // it was off when suspended

    Click(pane, "monitor_pane_tool_volumn");
    EXPECT_TRUE(play.muted);
    // A muted pane has no use for the slider, so it goes away with the sound and returns when the
    // sound does.
    EXPECT_FALSE(Ctl(pane, "monitor_pane_tool_volumn_slider")->IsVisible());
    auto* volume = static_cast<CButtonUI*>(Ctl(pane, "monitor_pane_tool_volumn"));
    EXPECT_NE(std::string(volume->GetNormalImage()).find("playback_toolbar_voiceex_mute.png"), std::string::npos);
    Click(pane, "monitor_pane_tool_volumn");
    EXPECT_FALSE(play.muted);
    EXPECT_TRUE(Ctl(pane, "monitor_pane_tool_volumn_slider")->IsVisible());
    // The notification carries no value, so the slider must be moved first for the pane to read 90
    // from it.
    static_cast<CSliderUI*>(Ctl(pane, "monitor_pane_tool_volumn_slider"))->SetValue(90);
    Click(pane, "monitor_pane_tool_volumn_slider", "sn_valuechanged");
    EXPECT_EQ(play.volume, 90);

    Click(pane, "monitor_pane_tool_local_grab");
    EXPECT_EQ(play.snapshots, 1);
    Click(pane, "monitor_pane_stop_browser");
    EXPECT_EQ(rig.infos[0].nState, PANE_IDLE);
}

TEST(PaneToolbar, PlayRegionDragNeedsTenPixels) {
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, false);
    rig.View(0, 1, 0);
    CControlUI* rgn = Ctl(rig.body->Pane(0), "MonitorBodyPanePlayRgn");
    // Events go directly to the play region with the key state filled in, because a drag needs the
    // left button to be held while the mouse moves.
    auto event = [&](int type, int x, int y, WORD keys) {
        TEventUI e;
        e.Type = type;
        e.pSender = rgn;
        e.ptMouse = POINT{x, y};
        e.wKeyState = keys;
        rgn->DoEvent(e);
    };
    event(UIEVENT_BUTTONDOWN, 100, 100, MK_LBUTTON);
    // The distance is compared as a square against 100, which is ten pixels in any direction. The
    // move to (106, 107) gives 85 and stays a click, the one to (106, 108) gives exactly 100 and
    // starts the drag.
    event(UIEVENT_MOUSEMOVE, 106, 107, MK_LBUTTON);  // 36 + 49 < 100
    EXPECT_TRUE(rig.owner.requests.empty());
    event(UIEVENT_MOUSEMOVE, 106, 108, MK_LBUTTON);  // 36 + 64 = 100
    EXPECT_EQ(rig.owner.requests, std::vector<std::string>{"drag:0"});
    event(UIEVENT_MOUSEMOVE, 140, 140, MK_LBUTTON);  // the press was used up
    EXPECT_EQ(rig.owner.requests.size(), 1u);
    // In digital zoom the picture is dragged, not the pane.
    rig.plays[0].mouseMode = 1;
    event(UIEVENT_BUTTONDOWN, 100, 100, MK_LBUTTON);
    // This move is far beyond the limit, yet the request count stays at one because of the mouse
    // mode.
    event(UIEVENT_MOUSEMOVE, 130, 130, MK_LBUTTON);
    EXPECT_EQ(rig.owner.requests.size(), 1u);
    // With a single pane shown full, a double click asks the owner to close that view.
    rig.owner.singleFull = true;
    event(UIEVENT_DBLCLICK, 100, 100, 0);
    EXPECT_EQ(rig.owner.requests.back(), "close");
}

TEST(PaneToolbar, PlayWindowFollowsThePlayRegion) {
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, false);
    CMonitorBodyPaneUI* pane = rig.body->Pane(0);
    // Taken before the bars are shown, so it serves as the full area for the comparison.
    const RECT full = rig.plays[0].place;
    pane->ShowTitleBars(false);
    // Setting the same position again forces a new layout, which moves the play window into the
    // smaller region. The bars take 24 pixels at the top and 24 at the bottom and leave the left
    // edge alone.
    pane->SetPos(pane->GetPos());
    const RECT inner = rig.plays[0].place;
    EXPECT_EQ(inner.top, full.top + 24);
    EXPECT_EQ(inner.bottom, full.bottom - 24);
    EXPECT_EQ(inner.left, full.left);
}

TEST(PaneTitle, ArrowKeysMoveAndStop) {
    BodyRig rig;
    rig.View(0, 1, 0);
    FakePtzWorld env;
    env.focus = TPtzFocus{1, 1, 0};
    uint32_t tick = 1000;
    // The clock moves on by 300 at every read, so no two commands are sent at the same tick.
    CPanePtzSender sender(&env, [&] { return tick += 300; });
    CMonitorBodyPaneUI* pane = rig.body->Pane(0);
    pane->KeyboardPtzCtrl(WM_KEYDOWN, VK_LEFT, &sender);
    pane->KeyboardPtzCtrl(WM_KEYUP, VK_LEFT, &sender);
    pane->KeyboardPtzCtrl(WM_KEYDOWN, VK_DOWN, &sender);
    pane->KeyboardPtzCtrl(WM_KEYDOWN, 'A', &sender);
    // Left sends 3, its release sends the stop 6 and down sends 2. The letter key adds nothing.
    EXPECT_EQ(env.Codes(), (std::vector<uint8_t>{3, 6, 2}));
}

TEST(PaneTitle, SensorSeriesKeepTheLast720) {
    BodyRig rig;
    rig.View(0, 1, 0);
    uint8_t reply[60] = {};
    // Values of two bytes have the high byte first: 0x09C4 is 2500, in hundredths of a degree.
    // Humidity is different, with whole percent in byte 43 and hundredths in byte 44.
    reply[41] = 0x09, reply[42] = 0xC4;  // 2500: 25.00 degrees
    reply[43] = 40, reply[44] = 50;      // 40.5 %
    // One more reply than the series holds. Byte 48 is the low byte of PM2.5, so i = 0 is stored
    // first and dropped by the last reply, which leaves 1 at the front. The byte itself wraps
    // after 255, which does not matter to the check.
    for (int i = 0; i < 721; i++) {
        reply[48] = (uint8_t)i;  // PM2.5 counts up
        rig.body->Pane(0)->OnSensorData(reply, sizeof reply);
    }
    const auto& pm = rig.body->Pane(0)->SensorSeries(2);
    ASSERT_EQ(pm.size(), 720u);
    EXPECT_EQ(pm.front().value, 1.0f);  // the first value was dropped
    EXPECT_FLOAT_EQ(rig.body->Pane(0)->SensorSeries(0).back().value, 25.0f);
    EXPECT_FLOAT_EQ(rig.body->Pane(0)->SensorSeries(1).back().value, 40.5f);
    rig.infos[1].nState = PANE_IDLE;
    // A pane that is not viewing ignores the reply, so its series stay empty.
    rig.body->Pane(1)->OnSensorData(reply, sizeof reply);
    EXPECT_TRUE(rig.body->Pane(1)->SensorSeries(0).empty());
}

// Each sensor reply switches the overlay on and hands the play window the lines of the values
// the viewed device shows, by its device number.
TEST(PaneTitle, SensorLinesFollowTheDeviceNumber) {
    uint8_t reply[60] = {};
    reply[41] = 0x09, reply[42] = 0xC4;  // 25.00 degrees
    reply[43] = 40, reply[44] = 50;      // 40.5 %
    reply[45] = 0, reply[46] = 7;        // CO 7
    reply[47] = 0, reply[48] = 33;       // PM2.5 33
    reply[49] = 0x04, reply[50] = 0xD2;  // HCHO 1.234
    struct {
        uint8_t dev;
        std::vector<std::string> lines;
    } cases[] = {{1, {"T41225.00", "T41340.50"}}, {2, {"T41433.00"}}, {3, {"T4157.00"}}, {4, {"T4161.234"}}, {5, {}}};
    for (const auto& c : cases) {
        BodyRig rig;
        rig.View(0, c.dev, 0);
        // The overlay starts off, so the check after the reply proves that the reply switched it
        // on, even for device 5 where there is nothing to show.
        EXPECT_FALSE(rig.plays[0].sensorOn);
        // As the live-view result handler hands the record on.
        CLivePaneLink link(rig.body->Pane(0), nullptr);
        EXPECT_EQ(link.OnSensorDataNty(reply), 0);
        EXPECT_TRUE(rig.plays[0].sensorOn) << int(c.dev);
        EXPECT_EQ(rig.plays[0].sensorLines, c.lines) << int(c.dev);
    }
}

}  // namespace

namespace {

// The intelligent-alarm overlay goes with a pane that a layout change or an enlarged pane
// hides, and comes back with it; an overlay that was off stays off.
TEST(PaneToolbar, HiddenPanesSuspendTheirAlarmOverlayAndShownOnesRestoreIt) {
    BodyRig rig;
    rig.body->SetLayout(1, 9, false, false);
    // Pane 7 is viewing like the others but never gets its overlay, which makes it the check that
    // a restore does not turn on what was off.
    for (int i : {1, 6, 7}) rig.View(i, 1, 0);
    for (int i : {1, 6}) Click(rig.body->Pane(i), "monitor_pane_tool_intelligent_alarm");
    ASSERT_TRUE(rig.plays[6].intelligent);
    // Four panes leave 0 to 3 on screen, so pane 1 keeps its overlay while 6 loses it until the
    // nine-pane layout returns.
    rig.body->SetLayout(1, 4, false, true);
    EXPECT_TRUE(rig.plays[1].intelligent);
    EXPECT_FALSE(rig.plays[6].intelligent);
    rig.body->SetLayout(1, 9, false, true);
    EXPECT_TRUE(rig.plays[6].intelligent);
    EXPECT_FALSE(rig.plays[7].intelligent);

    // Enlarging pane 1 hides the rest without a layout change, and the second toggle brings them
    // back, so both paths must suspend and restore alike.
    rig.body->ToggleMaxPane(1);
    EXPECT_TRUE(rig.plays[1].intelligent);
    EXPECT_FALSE(rig.plays[6].intelligent);
    rig.body->ToggleMaxPane(1);
    EXPECT_TRUE(rig.plays[6].intelligent);
    EXPECT_FALSE(rig.plays[7].intelligent);
}

}  // namespace
