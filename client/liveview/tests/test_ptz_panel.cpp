// The PTZ panel headless, with its skin and the client's language tables: the pad, the focus
// hold, the speed and valid time, the camera functions and the image adjustment.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "client/liveview/ptz_panel.h"
#include "client/liveview/tests/fake_ptz_env.h"
#include "client/liveview/tests/headless_skin.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/progress.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "client/uikit/client_notify.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

// The NVR's side of the reads the panel asks away from the window thread: the configurations
// asked for, and a hold that keeps them unanswered as a silent NVR does, for at most 20 s. The
// reads hold it, not the window's side, which may have gone when they answer.
struct FakeNvr {
    std::mutex askedLock;
    std::condition_variable released;
    std::vector<uint8_t> getTypes;
    bool hold = false;
    std::atomic<int> waiting{0};
    std::thread::id paramReader;  // the thread of the last parameter-block read
    uint8_t image[70] = {};

    int GetDvsConfiguration(uint8_t t) {
        std::unique_lock<std::mutex> g(askedLock);
        getTypes.push_back(t);
        ++waiting;
        released.wait_for(g, std::chrono::seconds(20), [this] { return !hold; });
        --waiting;
        return 0;
    }
    bool GetDvsParam(uint8_t t, uint8_t* buf, uint16_t len) {
        if (t == 8) memcpy(buf, image, len);
        std::lock_guard<std::mutex> g(askedLock);
        paramReader = std::this_thread::get_id();
        return true;
    }
    void Hold(bool on) {
        {
            std::lock_guard<std::mutex> g(askedLock);
            hold = on;
        }
        released.notify_all();
    }
};

// The monitor window's side: the focus camera (instance 1, device 3, channel 2), the
// profile, the speed, the device's records and every request the panel makes.
struct PanelOwner : IMonitorPtzOwner, FakePtzWorld {
    CPTZCtrl ptz{this};
    std::map<std::string, int> profile;
    uint8_t speed = 8;
    int usable = 1;
    bool reachable = true, cruise = false;
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> configs;  // type, data of set requests
    std::shared_ptr<FakeNvr> nvr = std::make_shared<FakeNvr>();
    std::atomic<int>& waiting = nvr->waiting;
    uint8_t (&image)[70] = nvr->image;
    int setRc = 0;
    uint8_t info[888] = {};
    std::string type = "IPC";
    int imageWrites = 0;
    uint8_t lastBrightness = 0;  // byte 13 of the last image block written
    std::vector<std::string> tips;

    CPTZCtrl* PtzCtrl() override { return &ptz; }
    bool PaneFocusCamera(TPtzFocus* f) override { return GetFocusPanePlayInfo(f); }
    IPtzEnv* PtzEnv() override { return this; }
    std::string CameraCaption(const TPtzFocus&) override { return "cam"; }
    std::string PresetFolder() override { return "/nonexistent"; }
    bool SnapshotFocus(std::string*) override { return false; }
    CMonitorBodyUI* MonitorBody() override { return nullptr; }
    int ProfileInt(const char* key, int def) override { return profile.count(key) ? profile[key] : def; }
    void SetProfileInt(const char* key, int v) override { profile[key] = v; }
    bool GetPtzSpeed(uint8_t* s) override {
        *s = speed;
        return true;
    }
    void SetPtzSpeed(uint8_t s) override { speed = s; }
    int CameraUsable(uint16_t, uint8_t) override { return usable; }
    bool DeviceReachable(uint16_t, uint8_t) override { return reachable; }
    bool DeviceHasCruise(uint16_t, uint8_t) override { return cruise; }
    // The window's own reads, which count the answers they hand on once the NVR has answered.
    std::atomic<int> answersHandedOn{0};
    int GetDvsConfiguration(uint16_t, const TNcCamAddr&, uint8_t t, uint8_t*, uint16_t) override {
        const int rc = nvr->GetDvsConfiguration(t);
        ++answersHandedOn;
        return rc;
    }
    bool GetDvsParam(const TPtzFocus&, uint8_t t, uint8_t* buf, uint16_t len, bool) override {
        const bool read = nvr->GetDvsParam(t, buf, len);
        ++answersHandedOn;
        return read;
    }
    TNvrReads NvrReads() override {
        return {[nvr = nvr](uint16_t, const TNcCamAddr&, uint8_t t, uint8_t*, uint16_t) {
                    return nvr->GetDvsConfiguration(t);
                },
                [nvr = nvr](const TPtzFocus&, uint8_t t, uint8_t* buf, uint16_t len, bool) {
                    return nvr->GetDvsParam(t, buf, len);
                }};
    }
    std::vector<uint8_t> Asked() {
        std::lock_guard<std::mutex> g(nvr->askedLock);
        return nvr->getTypes;
    }
    std::vector<uint8_t> AskedLast(size_t n) {
        std::lock_guard<std::mutex> g(nvr->askedLock);
        const std::vector<uint8_t>& t = nvr->getTypes;
        return std::vector<uint8_t>(t.end() - std::min(n, t.size()), t.end());
    }
    void Hold(bool on) { nvr->Hold(on); }
    int SetDvsConfiguration(uint16_t, const TNcCamAddr&, uint8_t t, const uint8_t* d, uint16_t n) override {
        configs.push_back({t, std::vector<uint8_t>(d, d + n)});
        return setRc;
    }
    std::thread::id ParamReader() {
        std::lock_guard<std::mutex> g(nvr->askedLock);
        return nvr->paramReader;
    }
    bool SetDvsParam(const TPtzFocus&, uint8_t t, const uint8_t* block, uint16_t len) override {
        imageWrites += t == 8;
        if (t == 8 && block && len > 13) lastBrightness = block[13];
        return true;
    }
    bool GetDvsInfo(uint16_t, uint8_t, uint8_t* rec) override {
        memcpy(rec, info, sizeof info);
        return true;
    }
    int NvrTypeCode(uint16_t) override { return 5; }
    std::string DeviceTypeText(uint16_t, uint8_t) override { return type; }
    void ShowInfoTip(const std::string& t, int) override { tips.push_back(t); }
};

// A window holding the panel and handing it every notification.
struct PanelHost : CWndBase {
    CMonitorPtz* panel = nullptr;
    const char* GetWindowClassName() const override { return "PanelHost"; }
    LPCSTR GetSkinFile() override { return "<Window><VerticalLayout name=\"root\" /></Window>"; }
    void Notify(TNotifyUI& msg) override {
        if (panel) panel->HandleNotify(msg);
    }
};

class PtzPanel : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessSkin();
        CMonitorPtz::ResetHoldStates();
        owner.focus = TPtzFocus{1, 3, 2};
        ASSERT_TRUE(host.Create(nullptr, "PanelHost", WS_POPUP | WS_VISIBLE, 0, 0, 0, 260, 300));
        panel = new CMonitorPtz(&owner, &host.m_PaintManager);
        host.panel = panel;
        static_cast<CContainerUI*>(host.m_PaintManager.FindControl("root"))->Add(panel);
        ua::PumpMessages();
        ASSERT_TRUE(panel->IsBound());
    }
    void TearDown() override {
        host.panel = nullptr;
        DestroyWindow(host);
        ua::PumpMessages();
        CPaintManagerUI::FreeLangStrings();
    }
    // The mouse at a point of a control, relative to its top left, in screen coordinates.
    POINT At(const char* name, POINT offset) {
        host.m_PaintManager.PaintNow();  // lays the panel out
        const RECT rc = host.m_PaintManager.FindControl(name)->GetPos();
        POINT pt{rc.left + offset.x, rc.top + offset.y};
        ClientToScreen(host, &pt);
        return pt;
    }
    POINT Centre(const char* name) {
        const RECT rc = host.m_PaintManager.FindControl(name)->GetPos();
        return POINT{(rc.right - rc.left) / 2, (rc.bottom - rc.top) / 2};
    }
    void Press(POINT pt) {
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
        ua::PumpMessages();
    }
    void Release(POINT pt) {
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
        ua::PumpMessages();
    }
    // A press and release on a pad area, at a point of the area relative to the pad.
    void ClickPad(POINT offset) {
        const POINT pt = At("monitor_ptz_zoomctrl_bk", offset);
        Press(pt);
        Release(pt);
    }
    // A click with the mouse; an operator clicks only what is shown.
    void Click(const char* name) {
        ASSERT_TRUE(ua::IsVisible(host, name)) << name;
        ASSERT_TRUE(ua::Click(host, name)) << name;
    }
    void Timer(UINT id) {
        TEventUI e;
        e.Type = UIEVENT_TIMER;
        e.wParam = id;
        panel->DoEvent(e);
    }
    template <class T>
    T* Find(const char* name) {
        return static_cast<T*>(host.m_PaintManager.FindControl(name));
    }
    void Select(const char* combo, int index) { Find<CComboUI>(combo)->SelectItem(index); }
    bool Enabled(const char* name) { return host.m_PaintManager.FindControl(name)->IsEnabled(); }

    PanelOwner owner;
    PanelHost host;
    CMonitorPtz* panel = nullptr;
};

TEST_F(PtzPanel, PadZoomPressEndsWithOneStopAtTheNextTick) {
    panel->EnableForCamera(true);
    const POINT zoomIn = At("monitor_ptz_zoomctrl_bk", {160, 40});  // area 7
    Press(zoomIn);
    Timer(1);  // still pressed: nothing
    Release(zoomIn);
    Timer(1);
    ClickPad({20, 70});      // area 3
    ua::PressKey(VK_SPACE);  // activated without a press
    EXPECT_EQ(owner.Codes(), (std::vector<uint8_t>{7, 9, 3, 6, 6}));

    // The centre sends 5 only with the right; without it the tip 257 shows.
    owner.right = false;
    ClickPad({70, 70});
    EXPECT_EQ(owner.tips, std::vector<std::string>{"T257"});
    owner.right = true;
    ClickPad({70, 70});
    EXPECT_EQ(owner.Codes().back(), 5);
}

TEST_F(PtzPanel, PadAreasComeFromTheKeyBitmap) {
    auto* pad = Find<CMonitorPtzZoomCtrlUI>("monitor_ptz_zoomctrl_bk");
    ASSERT_TRUE(pad->IsBuilt());
    const struct {
        POINT pt;
        int area;
    } cases[] = {{{70, 20}, 1},  {{70, 120}, 2},  {{20, 70}, 3},   {{120, 70}, 4},    {{70, 70}, 5},
                 {{160, 40}, 7}, {{160, 100}, 8}, {{40, 40}, 131}, {{105, 105}, 134}, {{0, 0}, PTZ_PAD_NONE}};
    for (const auto& c : cases) EXPECT_EQ(pad->HitTest(c.pt), c.area) << c.pt.x << "," << c.pt.y;
}

TEST_F(PtzPanel, FocusHoldReleasedWithinTenMillisecondsSendsOnlyTheStop) {
    Select("monitor_ptz_combox_focus", 0);  // near (tag 4)
    panel->EnableForCamera(true);
    Click("monitor_ptz_btn_page_third");
    const POINT focusSet = At("monitor_ptz_btn_focus_set", Centre("monitor_ptz_btn_focus_set"));
    Press(focusSet);
    Release(focusSet);
    Timer(10);
    Timer(13);
    EXPECT_EQ(owner.Codes(), std::vector<uint8_t>{13});
    // Held longer: the move, then the stop.
    Select("monitor_ptz_combox_focus", 1);  // far (tag 3)
    Press(focusSet);
    Timer(11);
    EXPECT_EQ(CMonitorPtz::HoldState(false), HOLD_SENT);
    Release(focusSet);
    Timer(15);
    EXPECT_EQ(owner.Codes(), (std::vector<uint8_t>{13, 11, 13}));
    EXPECT_EQ(CMonitorPtz::HoldState(false), HOLD_IDLE);
}

TEST_F(PtzPanel, SetButtonsSendTheCommandOfTheSelectedTag) {
    const char* third = "monitor_ptz_btn_page_third";
    const char* fourth = "monitor_ptz_btn_page_fourth";
    const struct {
        const char *page, *combo, *button;
        int index;
        int code;  // 0: nothing
    } cases[] = {
        {third, "monitor_ptz_combox_daymode", "monitor_ptz_daymode_set", 0, 52},  // tag 2
        {third, "monitor_ptz_combox_daymode", "monitor_ptz_daymode_set", 2, 54},  // tag 1
        {third, "monitor_ptz_combox_zoomspeed", "monitor_ptz_btn_zoomspeed_set", 1, 93},
        {fourth, "monitor_ptz_combox_ir", "monitor_ptz_btn_ir_set", 0, 0},  // tag 0
        {fourth, "monitor_ptz_combox_ir", "monitor_ptz_btn_ir_set", 1, 107},
        {fourth, "monitor_ptz_combox_wiper", "monitor_ptz_btn_wiper_set", 1, 106},
        {fourth, "monitor_ptz_combox_reverse", "monitor_ptz_btn_reverse_set", 0, 85},
    };
    panel->EnableForCamera(true);
    for (const auto& c : cases) {
        Click(c.page);
        owner.sent.clear();
        Select(c.combo, c.index);
        Click(c.button);
        EXPECT_EQ(owner.Codes(), c.code ? std::vector<uint8_t>{(uint8_t)c.code} : std::vector<uint8_t>{}) << c.button;
    }
}

TEST_F(PtzPanel, SpeedSnapsAndValidTimeIsClamped) {
    // The valid time shows for an ONVIF camera behind an NVR that knows it.
    owner.type = "ONVIF";
    owner.version = 13000;
    panel->EnableForCamera(true);
    auto* slider = Find<CSliderUI>("monitor_ptz_slider_step");
    const struct { int value, speed, snapped; } cases[] = {{50, 8, 50}, {3, 1, 0}, {97, 15, 100}, {0, 1, 0}};
    host.m_PaintManager.PaintNow();
    for (const auto& c : cases) {
        ASSERT_EQ(ua::SlideTo(host, "monitor_ptz_slider_step", c.value), c.value);
        EXPECT_EQ(owner.speed, c.speed) << c.value;
        EXPECT_EQ(slider->GetValue(), c.snapped) << c.value;
    }
    auto* edit = Find<CEditUI>("monitor_ptz_edit_valid_time");
    const struct {
        const char *typed, *shown;
        int stored;
    } times[] = {{"300", "255", 255}, {"abc", "0", 0}, {"42", "42", 42}, {"0", "0", 0}};
    for (const auto& t : times) {
        Click("monitor_ptz_edit_valid_time");
        edit->SetSel(0, -1);
        ua::TypeText(t.typed);
        EXPECT_STREQ(edit->GetText().GetData(), t.shown) << t.typed;
        EXPECT_EQ(owner.profile["PtzValidTime"], t.stored) << t.typed;
        EXPECT_EQ(panel->ValidTime(), t.stored);
    }
}

TEST_F(PtzPanel, PagesSwitch) {
    // PTZ_PANEL_SHOT=<file.png> writes pictures of the first and third pages (the fixtures
    // tests/fixtures/ptz_panel*.png are such pictures).
    if (const char* out = getenv("PTZ_PANEL_SHOT")) {
        SetWindowPos(host, nullptr, 0, 0, 260, 300, SWP_NOZORDER);
        ua::PumpMessages();
        EXPECT_TRUE(ua::Snapshot(host, out));
    }
    Click("monitor_ptz_btn_page_third");
    EXPECT_TRUE(Find<CControlUI>("monitor_ptz_page_3")->IsVisible());
    EXPECT_FALSE(Find<CControlUI>("monitor_ptz_page_1")->IsVisible());
    EXPECT_EQ(Find<CTabLayoutUI>("ptzmodeswitchpane")->GetCurSel(), 2);
    if (const char* out = getenv("PTZ_PANEL_SHOT")) {
        panel->ApplyFunctionStates(nullptr, 0);  // every function usable
        ua::PumpMessages();
        EXPECT_TRUE(ua::Snapshot(host, std::string(out) + ".page3.png"));
    }
}

TEST_F(PtzPanel, FunctionsFollowTheNvrAndTheDevice) {
    // An old NVR enables every function but the cruise path, whatever the device reports.
    owner.version = 12818;
    panel->EnableForCamera(true);
    EXPECT_TRUE(Enabled("monitor_ptz_btn_wiper_set"));
    EXPECT_TRUE(Enabled("monitor_ptz_combox_focus"));
    EXPECT_FALSE(Enabled("monitor_ptz_btn_patrol_set"));

    // A new NVR: everything off until the device's list arrives; wiper state 0 keeps it off.
    owner.version = 13000;
    owner.cruise = true;
    panel->EnableForCamera(true);
    EXPECT_FALSE(Enabled("monitor_ptz_btn_wiper_set"));
    EXPECT_TRUE(Enabled("monitor_ptz_btn_patrol_set"));
    // The function states and the cruise paths, in turn.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return owner.AskedLast(2) == std::vector<uint8_t>{32, 58}; }, 30000));
    const int32_t pairs[] = {54, 0, 11, 3, 50, 4};
    panel->ApplyFunctionStates(pairs, 3);
    EXPECT_FALSE(Enabled("monitor_ptz_btn_wiper_set"));
    EXPECT_TRUE(Enabled("monitor_ptz_btn_reverse_set"));
    EXPECT_EQ(Find<CComboUI>("monitor_ptz_combox_focus")->GetCurSel(), 1);
    EXPECT_EQ(Find<CComboUI>("monitor_ptz_combox_ir")->GetCurSel(), 2);
    panel->ApplyFunctionStates(nullptr, 0);
    EXPECT_TRUE(Enabled("monitor_ptz_btn_wiper_set"));

    // Cruise paths: length 522 with count 2 fills "none" and both paths.
    std::vector<uint8_t> rec(11 + 522, 0);
    rec[8] = 58;
    rec[9] = 522 & 0xFF, rec[10] = 522 >> 8;
    rec[11] = 2;
    for (int i = 0; i < 2; i++) {
        uint8_t* e = &rec[13 + 260 * i];
        e[0] = (uint8_t)(5 + i);
        e[2] = 1;
    }
    panel->OnDeviceConfig(rec.data(), rec.size(), 0);
    auto* list = Find<CComboUI>("monitor_ptz_combox_patrol");
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_STREQ(list->GetItemAt(2)->GetText().GetData(), "6");
    // A count that does not match the length changes nothing.
    rec[9] = 521 & 0xFF;
    rec[11] = 3;
    panel->OnDeviceConfig(rec.data(), rec.size(), 0);
    EXPECT_EQ(list->GetCount(), 3);

    // Starting the selected path, stopping with "none".
    Click("monitor_ptz_btn_page_fourth");
    Click("monitor_ptz_btn_patrol_set");
    list->SelectItem(0);
    Click("monitor_ptz_btn_patrol_set");
    ASSERT_EQ(owner.configs.size(), 2u);
    EXPECT_EQ(owner.configs[0].first, 59);
    EXPECT_EQ(owner.configs[0].second, (std::vector<uint8_t>{5, 0, 1, 0, 0, 0}));
    EXPECT_EQ(owner.configs[1].second, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));

    // Without a camera: nothing of the camera can be used.
    panel->EnableForCamera(false);
    EXPECT_FALSE(Enabled("monitor_ptz_zoomctrl_bk"));
    EXPECT_FALSE(Enabled("monitor_ptz_slider_brightness"));
}

// A camera whose NVR leaves the function states unanswered: the panel is ready at once and
// the window goes on (the panes' starts with it) while the question waits.
TEST_F(PtzPanel, AnUnansweredFunctionStateRequestHoldsNeitherTheWindowNorThePanel) {
    owner.version = 13000;
    owner.cruise = true;
    owner.Hold(true);
    panel->EnableForCamera(true);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return owner.waiting == 1; }, 30000)) << "the window thread waited";
    EXPECT_TRUE(Enabled("monitor_ptz_zoomctrl_bk"));
    EXPECT_TRUE(Enabled("monitor_ptz_btn_patrol_set"));
    const std::vector<uint8_t> held = owner.Asked();
    EXPECT_EQ(std::count(held.begin(), held.end(), 58), 0) << "the cruise paths are asked after the answer";
    owner.Hold(false);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return owner.AskedLast(2) == std::vector<uint8_t>{32, 58}; }, 30000));
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return owner.waiting == 0; }, 30000));
}

// A monitor window that closes while the NVR has yet to answer its panel's question: the
// question ends on its own thread without reaching the window's side, which is gone.
TEST_F(PtzPanel, AQuestionStillOutWhenItsWindowClosesReachesNothingOfTheWindow) {
    auto gone = std::make_unique<PanelOwner>();
    gone->version = 13000;
    const std::shared_ptr<FakeNvr> nvr = gone->nvr;
    auto other = std::make_unique<PanelHost>();
    ASSERT_TRUE(other->Create(nullptr, "PanelHost", WS_POPUP | WS_VISIBLE, 0, 0, 0, 260, 300));
    auto* held = new CMonitorPtz(gone.get(), &other->m_PaintManager);
    static_cast<CContainerUI*>(other->m_PaintManager.FindControl("root"))->Add(held);
    ua::PumpMessages();
    nvr->Hold(true);
    held->EnableForCamera(true);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return nvr->waiting == 1; }, 30000));

    DestroyWindow(*other);
    ua::PumpMessages();
    other.reset();
    gone.reset();
    nvr->Hold(false);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return nvr->waiting == 0 && nvr.use_count() == 1; }, 30000))
        << "the question did not end";
}

// The focus camera's picture values are read away from the window thread, where each read's
// wait for the NVR's answer held the window and with it the start of the next pane, and are
// shown once they are read.
TEST_F(PtzPanel, TheFocusCamerasImageValuesAreReadAwayFromTheWindowThread) {
    owner.image[13] = 100;
    panel->EnableForCamera(true);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return Find<CSliderUI>("monitor_ptz_slider_brightness")->GetValue() == 100;
        },
        30000));
    EXPECT_NE(owner.ParamReader(), std::thread::id());
    EXPECT_NE(owner.ParamReader(), std::this_thread::get_id());
}

TEST_F(PtzPanel, ImageValuesAreScaledPerKindOfCamera) {
    // Four sharpness levels at level 3: slider 2 x 84.666664 + 1.
    owner.image[58] = 3;
    owner.image[13] = 100;
    ASSERT_TRUE(panel->LoadImageParams());
    EXPECT_EQ(Find<CSliderUI>("monitor_ptz_slider_Sharpness")->GetValue(), 170);
    EXPECT_EQ(Find<CSliderUI>("monitor_ptz_slider_brightness")->GetValue(), 100);

    // An older model: brightness 133 (bit 7 set) is level 5 at position 106; 5 stays in the block.
    CMonitorPtz::SetImageModels({{}, {"OLDCAM"}, {}});
    owner.type = "OLDCAM";
    owner.image[13] = 133;
    ASSERT_TRUE(panel->LoadImageParams());
    EXPECT_EQ(Find<CSliderUI>("monitor_ptz_slider_brightness")->GetValue(), 106);
    EXPECT_EQ(panel->ImageBlock()[13], 5);
    EXPECT_FALSE(Enabled("monitor_ptz_slider_Contrast"));

    // An ONVIF device with capabilities 2 and 8: brightness and contrast only.
    CMonitorPtz::SetImageModels({});
    owner.type = "ONVIF";
    owner.info[137] = 10;
    owner.info[139] = owner.info[140] = owner.info[141] = 100;
    owner.info[142] = 10;
    ASSERT_TRUE(panel->LoadImageParams());
    EXPECT_TRUE(Enabled("monitor_ptz_slider_brightness"));
    EXPECT_TRUE(Enabled("monitor_ptz_slider_Contrast"));
    EXPECT_FALSE(Enabled("monitor_ptz_slider_Saturation"));
    EXPECT_FALSE(Enabled("monitor_ptz_slider_Sharpness"));

    // Two slider changes within 200 ms write once at once; the second is written when the
    // spacing has passed, so the camera ends with the value the slider shows. A third change
    // after the spacing writes at once again.
    Click("monitor_ptz_btn_page_second");
    ASSERT_EQ(ua::SlideTo(host, "monitor_ptz_slider_brightness", 40), 40);
    corvane::win32::AdvanceTestClock(100);
    ASSERT_EQ(ua::SlideTo(host, "monitor_ptz_slider_brightness", 50), 50);
    EXPECT_EQ(owner.imageWrites, 1);
    EXPECT_EQ(owner.lastBrightness, 40);
    corvane::win32::AdvanceTestClock(250);
    ua::PumpMessages();
    EXPECT_EQ(owner.imageWrites, 2);
    EXPECT_EQ(owner.lastBrightness, 50);
    corvane::win32::AdvanceTestClock(250);
    ASSERT_EQ(ua::SlideTo(host, "monitor_ptz_slider_brightness", 60), 60);
    EXPECT_EQ(owner.imageWrites, 3);
    EXPECT_EQ(owner.lastBrightness, 60);
    EXPECT_EQ(panel->ImageBlock()[13], 60);
    EXPECT_STREQ(Find<CControlUI>("monitor_ptz_label_brightness")->GetText().GetData(), "60");
}

// The tab's background picture covers the pages but keeps the pad, the speed slider's filled
// part and its end controls on page 0, and the image sliders' filled parts on page 1.
TEST_F(PtzPanel, BackgroundPictureKeepsThePadAndTheFilledSliders) {
    const RECT me = panel->GetPos();
    const int w = me.right, h = me.bottom;
    auto paint = [&](std::vector<uint32_t>* px) {
        px->assign(size_t(w) * h, 0xFF123456);
        CUiCanvas dc;
        dc.pixels = px->data();
        dc.width = dc.pitch = w;
        dc.height = h;
        dc.clip = {0, 0, w, h};
        panel->PaintBkImage(&dc);
    };
    auto at = [&](const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * w + x]; };
    auto centre = [&](const char* name) {
        const RECT r = host.m_PaintManager.FindControl(name)->GetPos();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    Find<CSliderUI>("monitor_ptz_slider_step")->SetValue(100);
    std::vector<uint32_t> px;
    paint(&px);
    const RECT tab = host.m_PaintManager.FindControl("ptzmodeswitchpane")->GetPos();
    EXPECT_NE(at(px, tab.left + 1, tab.bottom - 2), 0xFF123456u);  // the picture
    for (const char* kept : {"monitor_ptz_zoomctrl_bk", "monitor_ptz_step_slow", "monitor_ptz_step_fast"}) {
        const POINT c = centre(kept);
        EXPECT_EQ(at(px, c.x, c.y), 0xFF123456u) << kept;
    }
    const RECT step = host.m_PaintManager.FindControl("monitor_ptz_slider_step")->GetPos();
    EXPECT_EQ(at(px, step.right - 2, step.top + 8), 0xFF123456u);  // filled to the end
    EXPECT_NE(at(px, step.right - 2, step.top + 2), 0xFF123456u);  // above the filled rows

    Click("monitor_ptz_btn_page_second");
    ASSERT_EQ(static_cast<CTabLayoutUI*>(host.m_PaintManager.FindControl("ptzmodeswitchpane"))->GetCurSel(), 1);
    auto* bright = Find<CSliderUI>("monitor_ptz_slider_brightness");
    bright->SetValue(bright->GetMinValue());
    InvalidateRect(host, nullptr, FALSE);
    ua::PumpMessages();
    paint(&px);
    const RECT b = bright->GetPos();
    ASSERT_GT(b.right - b.left, 20);
    EXPECT_NE(at(px, b.left + (b.right - b.left) / 2, b.top + 8), 0xFF123456u);  // nothing filled
    const POINT pad = centre("monitor_ptz_zoomctrl_bk");
    EXPECT_NE(at(px, pad.x, pad.y), 0xFF123456u);  // the pad is kept on page 0 only
}

}  // namespace

// While an image slider is dragged its label follows the level the slider shows; nothing is
// written to the camera before the slider is let go.
TEST_F(PtzPanel, DraggingAnImageSliderShowsItsLevel) {
    owner.image[13] = 100;
    ASSERT_TRUE(panel->LoadImageParams());
    static_cast<CTabLayoutUI*>(Find<CControlUI>("ptzmodeswitchpane"))->SelectItem(1);
    host.m_PaintManager.PaintNow();
    auto* bright = Find<CSliderUI>("monitor_ptz_slider_brightness");
    const RECT rc = bright->GetPos();
    ASSERT_GT(rc.right - rc.left, 20);
    const int y = (rc.top + rc.bottom) / 2;
    TEventUI e;
    e.Type = UIEVENT_BUTTONDOWN;
    e.ptMouse = {rc.left + 2, y};
    bright->DoEvent(e);
    e.Type = UIEVENT_MOUSEMOVE;
    e.ptMouse = {(rc.left + rc.right) / 2, y};
    bright->DoEvent(e);
    ua::PumpMessages();
    const int shown = bright->GetValue();
    EXPECT_EQ(Find<CControlUI>("monitor_ptz_label_brightness")->GetText().GetData(), std::to_string(shown));
    EXPECT_EQ(owner.imageWrites, 0);
}
