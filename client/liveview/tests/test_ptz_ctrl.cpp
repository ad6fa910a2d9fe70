#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/liveview/ptz_ctrl.h"
#include "client/uikit/client_notify.h"
#include "client/liveview/ptz_pad.h"

namespace {

struct FakePtzEnv : IPtzEnv {
    TPtzFocus focus{1, 3, 2};
    bool focusOk = true;
    uint16_t version = 12812;
    bool right = true;
    std::string devType = "ONVIF";
    int camRc = 0;
    std::vector<TPtzCmdBytes> sent;
    std::vector<TNcCamAddr> cams;
    std::vector<bool> registered;
    std::vector<std::string> boxes, tips;
    std::vector<uint32_t> styles;
    int hides = 0;
    bool rightShown = false;

    bool GetFocusPanePlayInfo(TPtzFocus* f) override {
        *f = focus;
        return focusOk;
    }
    bool GetNvrVersion(uint16_t, uint16_t* v) override {
        *v = version;
        return true;
    }
    bool CheckChnRight(uint16_t, uint8_t, uint8_t, bool, bool show) override {
        rightShown = show;
        return right;
    }
    std::string DeviceTypeText(uint16_t, uint8_t) override { return devType; }
    uint8_t PtzSpeed() override { return 9; }
    int PanelValidTime() override { return 0x1F4; }  // 500: low byte 0xF4
    int CamCtrl(uint16_t, const TNcCamAddr& cam, const TNcPtzCmd& cmd, bool reg) override {
        TPtzCmdBytes b;
        std::memcpy(b.data(), &cmd, 7);
        sent.push_back(b);
        cams.push_back(cam);
        registered.push_back(reg);
        return camRc;
    }
    void ShowBox(const std::string& caption, const std::string& text, uint32_t style) override {
        boxes.push_back(caption + "|" + text);
        styles.push_back(style);
    }
    void ShowInfoTip(const std::string& text, int) override { tips.push_back(text); }
    void HideInfoTip() override { hides++; }
    std::string LangText(CTextNo t) override {
        if (t == TextNo(41601)) return "preset %d must be %d to %d";
        if (t == TextNo(41657)) return " must be ";
        return "T" + std::to_string(t.Number());
    }
    std::string ErrorText(uint32_t c) override { return "E" + std::to_string(c); }
};

struct CmdCase {
    const char* name;
    uint16_t version;
    const char* devType;
    uint8_t code;
    std::vector<int32_t> params;
    TPtzCmdBytes bytes;
};

TEST(PtzCtrl, CommandRecordsByCode) {
    const CmdCase cases[] = {
        {"onvif move, new nvr", 12812, "ONVIF", 1, {}, {1, 9, 9, 0xF4, 0, 0, 0}},
        {"onvif move, older nvr", 12811, "ONVIF", 1, {}, {1, 9, 9, 0, 0, 0, 0}},
        {"type text with blank", 12812, "ONVIF ", 134, {}, {134, 9, 9, 0, 0, 0, 0}},
        {"onvif zoom", 13000, "ONVIF", 8, {}, {8, 9, 9, 0xF4, 0, 0, 0}},
        {"focus pair", 13000, "ONVIF", 10, {}, {10, 9, 9, 0, 0, 0, 0}},
        {"stop focus as command", 13000, "ONVIF", 13, {}, {13, 9, 9, 0, 0, 0, 0}},
        {"preset 17 on new nvr", 5120, "X", 15, {17}, {15, 17, 0, 0, 0, 0, 0}},
        {"centre on point", 8000, "X", 45, {10, 20}, {45, 10, 20, 0, 0, 0, 0}},
        {"rectangle", 8000, "X", 46, {10, 20, 110, 70}, {46, 10, 20, 100, 50, 0, 0}},
        {"reversed rectangle", 8000, "X", 47, {200, 20, 100, 70}, {47, 200, 20, 156, 50, 0, 0}},
    };
    for (const CmdCase& c : cases) {
        FakePtzEnv env;
        env.version = c.version;
        env.devType = c.devType;
        CPTZCtrl ptz(&env);
        ptz.SendPtzCmd(c.code, c.params.empty() ? nullptr : c.params.data());
        ASSERT_EQ(env.sent.size(), 1u) << c.name;
        EXPECT_EQ(env.sent[0], c.bytes) << c.name;
        EXPECT_TRUE(env.registered[0]) << c.name;
        const uint8_t cam[8] = {3, 2, 0, 0, 1, 2, 0, 0};
        EXPECT_EQ(std::memcmp(env.cams[0].abyData, cam, 8), 0) << c.name;
    }
}

TEST(PtzCtrl, StopCarriesSpeedExceptForTheBareStops) {
    FakePtzEnv env;
    env.camRc = 56;
    CPTZCtrl ptz(&env);
    ptz.SendPtzStop(13);
    ptz.SendPtzStop(9);
    ptz.SendPtzStop(6);
    ASSERT_EQ(env.sent.size(), 3u);
    EXPECT_EQ(env.sent[0], (TPtzCmdBytes{13, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(env.sent[1], (TPtzCmdBytes{9, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(env.sent[2], (TPtzCmdBytes{6, 9, 9, 0, 0, 0, 0}));
    EXPECT_FALSE(env.registered[0]);
    EXPECT_TRUE(env.boxes.empty());  // a stop's failure is not shown
}

TEST(PtzCtrl, PresetRangesByVersion) {
    FakePtzEnv env;
    env.version = 5119;
    env.right = false;  // the range is reported before the right is checked
    CPTZCtrl ptz(&env);
    int32_t n = 17;
    ptz.SendPtzCmd(15, &n);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0], "Corvane Desk|preset 17 must be 1 to 16");
    EXPECT_EQ(env.styles[0], 0x2000u);
    ptz.SetPreset(17);
    EXPECT_EQ(env.boxes.back(), "Corvane Desk|17 must be (1~16)");
    EXPECT_TRUE(env.sent.empty());

    env.right = true;
    ptz.SetPreset(16);
    ASSERT_EQ(env.sent.size(), 1u);
    EXPECT_EQ(env.sent[0], (TPtzCmdBytes{14, 16, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(env.rightShown);
    env.camRc = 56;
    ptz.SetPreset(3);
    EXPECT_EQ(env.boxes.back(), "T41007|T41807");
    EXPECT_EQ(env.styles.back(), 0x2030u);
}

TEST(PtzCtrl, DeletePresetAndRefusals) {
    FakePtzEnv env;
    CPTZCtrl ptz(&env);
    uint8_t a = 5, b = 6;
    ptz.DeletePreset(&a, &b);
    ptz.DeletePreset(&a, nullptr);
    ptz.DeletePreset(nullptr, nullptr);
    ASSERT_EQ(env.sent.size(), 3u);
    EXPECT_EQ(env.sent[0], (TPtzCmdBytes{59, 5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(env.sent[1], (TPtzCmdBytes{59, 5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(env.sent[2], (TPtzCmdBytes{59, 9, 9, 0, 0, 0, 0}));

    env.right = false;
    ptz.SendPtzCmd(1, nullptr);
    EXPECT_EQ(env.sent.size(), 3u);
    ASSERT_EQ(env.tips.size(), 1u);
    EXPECT_EQ(env.tips[0], "T257");
    EXPECT_FALSE(env.rightShown);

    env.right = true;
    env.camRc = 56;
    ptz.SendPtzCmd(1, nullptr);
    EXPECT_EQ(env.boxes.back(), "T41007|T41602");

    for (TPtzFocus f : {TPtzFocus{0, 3, 2}, TPtzFocus{255, 3, 2}, TPtzFocus{1, 0, 2}}) {
        env.focus = f;
        ptz.SendPtzCmd(1, nullptr);
    }
    env.focus = {1, 3, 2};
    env.focusOk = false;
    ptz.SendPtzStop(6);
    EXPECT_EQ(env.sent.size(), 4u);
}

TEST(PtzCtrl, CameraCommandResults) {
    FakePtzEnv env;
    OnCamComResult(&env, 52004);
    OnCamComResult(&env, 42128);
    OnCamComResult(&env, 0);
    ASSERT_EQ(env.tips.size(), 2u);
    EXPECT_EQ(env.tips[0], "T41658");
    EXPECT_EQ(env.tips[1], "E42128");
    EXPECT_EQ(env.hides, 1);
}

// The pad control wired to the panel's handlers and the sender, as the panel's
// notification table does.
struct PadRig : IPtzTimers {
    FakePtzEnv env;
    CPTZCtrl ptz{&env};
    CMonitorPtzPad panel{&ptz, this};
    CPtzPadPress pad{[this](const char* type, int area) {
        if (std::string(type) == uinotify::kLbuttonDown)
            panel.OnPadPress(area);
        else if (area == PTZ_PAD_CENTRE)
            panel.OnPadCentre();
        else
            panel.OnPadRelease(area);
    }};
    std::vector<int> timers;
    void SetTimer(int id, int) override { timers.push_back(id); }
    void KillTimer(int id) override { timers.erase(std::remove(timers.begin(), timers.end(), id), timers.end()); }
    void Tick() {
        for (int id : std::vector<int>(timers)) panel.OnTimer(id);
    }
    std::vector<uint8_t> Codes() const {
        std::vector<uint8_t> c;
        for (const TPtzCmdBytes& b : env.sent) c.push_back(b[0]);
        return c;
    }
};

TEST(PtzPad, MovePressEndsWithExactlyOneStop) {
    PadRig r;
    r.pad.ButtonDown(3);
    r.pad.ButtonUp(true);
    EXPECT_EQ(r.Codes(), (std::vector<uint8_t>{3, 6}));
    EXPECT_EQ(r.env.sent[1], (TPtzCmdBytes{6, 9, 9, 0, 0, 0, 0}));

    // Leaving the pad while pressed releases once; the later button-up adds nothing.
    r.pad.ButtonDown(131);
    r.pad.MouseLeave();
    r.pad.ButtonUp(true);
    r.pad.MouseLeave();
    EXPECT_EQ(r.Codes(), (std::vector<uint8_t>{3, 6, 131, 6}));
    // Button-up outside the pad without leaving first: no release report.
    r.pad.ButtonDown(1);
    r.pad.ButtonUp(false);
    EXPECT_EQ(r.Codes(), (std::vector<uint8_t>{3, 6, 131, 6, 1}));
    EXPECT_EQ(r.pad.PressedArea(), 1);
}

TEST(PtzPad, ZoomPressEndsWithOneZoomStopAtTheNextTick) {
    PadRig r;
    r.pad.ButtonDown(7);
    r.Tick();  // still held: nothing
    EXPECT_EQ(r.Codes(), (std::vector<uint8_t>{7}));
    r.pad.ButtonUp(true);
    EXPECT_EQ(r.Codes(), (std::vector<uint8_t>{7}));
    r.Tick();
    r.Tick();
    EXPECT_EQ(r.Codes(), (std::vector<uint8_t>{7, 9}));
    EXPECT_EQ(r.env.sent[1], (TPtzCmdBytes{9, 9, 9, 0, 0, 0, 0}));
    EXPECT_TRUE(r.timers.empty());
}

TEST(PtzPad, CentreReportsOnlyOnRelease) {
    PadRig r;
    r.pad.ButtonDown(PTZ_PAD_CENTRE);
    r.pad.MouseLeave();
    EXPECT_TRUE(r.env.sent.empty());
    r.pad.ButtonUp(true);
    EXPECT_EQ(r.Codes(), (std::vector<uint8_t>{5}));
    // Activated without a press: stop 6.
    r.pad.Activate();
    EXPECT_EQ(r.Codes(), (std::vector<uint8_t>{5, 6}));
    r.pad.SetEnabled(false);
    r.pad.ButtonDown(2);
    EXPECT_EQ(r.env.sent.size(), 2u);
}

}  // namespace
