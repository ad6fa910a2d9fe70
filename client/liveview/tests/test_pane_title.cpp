#include <gtest/gtest.h>

#include "client/liveview/pane_mouse_ptz.h"
#include "client/liveview/tests/fake_body_owner.h"
#include "compat/uitk/button.h"
#include "compat/uitk/label.h"

namespace {

struct TitleCase {
    const char* name;
    int state;
    uint16_t result;
    bool online, cache, minor;
    const char* want;
};

TEST(PaneTitle, TextByStateAndResult)
{
    const TitleCase cases[] = {
        {"viewing major", PANE_VIEWING, 0, true, true, false, "01 Gate(T63)"},
        {"viewing minor", PANE_VIEWING, 0, true, true, true, "01 Gate(T64)"},
        {"no right", PANE_IDLE, BROWSE_NO_RIGHT, true, true, false, "01 Gate(T178)(T63)"},
        {"port in use", PANE_IDLE, BROWSE_PORT_IN_USE, true, true, false, "01 Gate(T335)(T63)"},
        {"offline", PANE_IDLE, BROWSE_DEVICE_OFFLINE, false, true, false, "01 GateT122(T63)"},
        {"no data cache", PANE_IDLE, 0, true, false, false, "NorthT123"},
    };
    for (const TitleCase& c : cases) {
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

// A pane with the title and tool bar controls of the skin.
void AddBars(CMonitorBodyPaneUI* pane)
{
    auto* title = new CHorizontalLayoutUI;
    title->SetName("MonitorBodyPaneTitle");
    for (const char* n : {"PaneIndex", "PaneTitle"}) {
        auto* l = new CLabelUI;
        l->SetName(n);
        title->Add(l);
    }
    auto* stop = new CButtonUI;
    stop->SetName("monitor_pane_stop_browser");
    title->Add(stop);
    auto* bar = new CHorizontalLayoutUI;
    bar->SetName("MonitorBodyPaneToolbar");
    for (const char* n : {"monitor_pane_tool_setting", "monitor_pane_tool_local_record", "monitor_pane_tool_call",
                          "monitor_pane_tool_Chart"}) {
        auto* b = new CButtonUI;
        b->SetName(n);
        bar->Add(b);
    }
    pane->Add(title);
    pane->Add(bar);
}

TEST(PaneTitle, ButtonsFollowTheView)
{
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, false);
    CMonitorBodyPaneUI* pane = rig.body->Pane(2);
    AddBars(pane);
    pane->UpdateTitle(nullptr);
    EXPECT_EQ(pane->FindPaneControl("PaneIndex")->GetText(), CDuiString("3"));
    EXPECT_TRUE(pane->FindPaneControl("monitor_pane_stop_browser")->IsVisible());
    for (const char* n : {"monitor_pane_tool_setting", "monitor_pane_tool_local_record", "monitor_pane_tool_call",
                          "monitor_pane_tool_Chart"})
        EXPECT_FALSE(pane->FindPaneControl(n)->IsVisible()) << n;
    rig.View(2, 1, 0);
    pane->UpdateTitle(nullptr);
    EXPECT_TRUE(pane->FindPaneControl("monitor_pane_tool_local_record")->IsVisible());
    EXPECT_TRUE(pane->FindPaneControl("monitor_pane_tool_call")->IsVisible());
    EXPECT_FALSE(pane->FindPaneControl("monitor_pane_tool_Chart")->IsVisible());
    rig.env.audioClosed = true;  // "IsClose": no call button
    pane->UpdateTitle(nullptr);
    EXPECT_FALSE(pane->FindPaneControl("monitor_pane_tool_call")->IsVisible());
    pane->ShowTitleBars(true);
    EXPECT_FALSE(pane->FindPaneControl("MonitorBodyPaneToolbar")->IsVisible());
}

struct KeyPtz : IPtzEnv {
    std::vector<uint8_t> codes;
    bool GetFocusPanePlayInfo(TPtzFocus* f) override
    {
        *f = TPtzFocus{1, 1, 0};
        return true;
    }
    bool GetNvrVersion(uint16_t, uint16_t* v) override
    {
        *v = 6000;
        return true;
    }
    bool CheckChnRight(uint16_t, uint8_t, uint8_t, bool, bool) override { return true; }
    std::string DeviceTypeText(uint16_t, uint8_t) override { return ""; }
    uint8_t PtzSpeed() override { return 1; }
    int PanelValidTime() override { return 0; }
    int CamCtrl(uint16_t, const TNcCamAddr&, const TNcPtzCmd& cmd, bool) override
    {
        codes.push_back((uint8_t)cmd.dwCmd);
        return 0;
    }
    void ShowBox(const std::string&, const std::string&, uint32_t) override {}
    void ShowInfoTip(const std::string&, int) override {}
    void HideInfoTip() override {}
    std::string LangText(uint32_t) override { return ""; }
    std::string ErrorText(uint32_t) override { return ""; }
};

TEST(PaneTitle, ArrowKeysMoveAndStop)
{
    BodyRig rig;
    rig.View(0, 1, 0);
    KeyPtz env;
    uint32_t tick = 1000;
    CPanePtzSender sender(&env, [&] { return tick += 300; });
    CMonitorBodyPaneUI* pane = rig.body->Pane(0);
    pane->KeyboardPtzCtrl(WM_KEYDOWN, VK_LEFT, &sender);
    pane->KeyboardPtzCtrl(WM_KEYUP, VK_LEFT, &sender);
    pane->KeyboardPtzCtrl(WM_KEYDOWN, VK_DOWN, &sender);
    pane->KeyboardPtzCtrl(WM_KEYDOWN, 'A', &sender);
    EXPECT_EQ(env.codes, (std::vector<uint8_t>{3, 6, 2}));
}

TEST(PaneTitle, SensorSeriesKeepTheLast720)
{
    BodyRig rig;
    rig.View(0, 1, 0);
    uint8_t reply[60] = {};
    reply[41] = 0x09, reply[42] = 0xC4;  // 2500: 25.00 degrees
    reply[43] = 40, reply[44] = 50;      // 40.5 %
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
    rig.body->Pane(1)->OnSensorData(reply, sizeof reply);
    EXPECT_TRUE(rig.body->Pane(1)->SensorSeries(0).empty());
}

}  // namespace
