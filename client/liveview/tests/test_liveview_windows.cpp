// The layout-style and stream information windows headless, by control name, with the
// client's own language tables (English).
#include <gtest/gtest.h>

#include "client/liveview/monitor_wnd_layout_style.h"
#include "client/liveview/my_button.h"
#include <algorithm>
#include <cstring>
#include "client/liveview/monitor_wnd_nvr_broadcast.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/monitor_wnd_stream_info.h"
#include "client/liveview/monitor_pane_float.h"
#include "client/liveview/monitor_call_volume.h"
#include "client/liveview/pane_mouse_ptz.h"
#include "client/liveview/ptz_camera_pos_set.h"
#include "client/liveview/ptz_preset_file.h"
#include <filesystem>
#include "client/liveview/tests/fake_call_env.h"
#include "client/liveview/tests/fake_ptz_env.h"
#include "client/liveview/tests/fake_body_owner.h"
#include "client/liveview/tests/headless_skin.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/tests/test_support.h"
#include "client/uikit/client_notify.h"

namespace {

namespace ua = corvane::uitk;

// A click on a slider where it shows `v`; the value the slider took.
int ClickSlider(HWND hwnd, CSliderUI* slider, int v) {
    const RECT rc = slider->GetPos();
    const int span = std::max(1, slider->GetMaxValue() - slider->GetMinValue());
    const int from = v - slider->GetMinValue();
    POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    if (slider->IsHorizontal())
        at.x = rc.left + (from * (rc.right - rc.left) + span - 1) / span;
    else
        at.y = rc.bottom - (from * (rc.bottom - rc.top) + span - 1) / span;
    EXPECT_TRUE(ua::ClickAt(hwnd, at));
    ua::PumpMessages();
    return slider->GetValue();
}

class LiveWindows : public ::testing::Test {
protected:
    void SetUp() override { UseHeadlessSkin(); }
    void TearDown() override {
        ua::PumpMessages();
        CPaintManagerUI::FreeLangStrings();
    }
};

struct Owner : ILayoutStyleOwner {
    int range = 64;
    std::vector<std::pair<int, int>> layouts;
    CMonitorWndLayoutStyle* wnd = nullptr;
    void ChangeLayout(int variant, int count) override { layouts.push_back({variant, count}); }
    int PaneRangeSize() const override { return range; }
    void OnLayoutStyleWndClosed() override { wnd = nullptr; }
};

CMonitorWndLayoutStyle* OpenLayoutWnd(Owner* owner) {
    owner->wnd = new CMonitorWndLayoutStyle(owner);
    if (!owner->wnd->Create(nullptr, "MonitorLayoutStyleWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                            0, 0, 0, 0, 0))
        return nullptr;
    ua::PumpMessages();
    return owner->wnd;
}

TEST_F(LiveWindows, LayoutButtonsFollowThePaneRange) {
    Owner owner;
    owner.range = 36;  // two monitor windows
    CMonitorWndLayoutStyle* wnd = OpenLayoutWnd(&owner);
    ASSERT_NE(wnd, nullptr);
    RECT rc{};
    GetWindowRect(*wnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 488);
    EXPECT_EQ(rc.bottom - rc.top, 244);
    for (const char* hidden : {"monitor_btn_mpu_style_49", "monitor_btn_mpu_style_49_avr", "monitor_btn_mpu_style_56",
                               "monitor_btn_mpu_style_63", "monitor_btn_mpu_style_64", "monitor_btn_mpu_style_48"})
        EXPECT_FALSE(ua::IsVisible(*wnd, hidden)) << hidden;
    for (const char* shown :
         {"monitor_btn_mpu_style_36", "monitor_btn_mpu_style_34", "monitor_btn_mpu_style_vertical_3",
          "monitor_btn_mpu_style_7", "monitor_btn_mpu_style_13_0"})
        EXPECT_TRUE(ua::IsVisible(*wnd, shown)) << shown;

    // The "7" button applies 14 panes; the window stays open.
    ASSERT_TRUE(ua::Click(*wnd, "monitor_btn_mpu_style_7"));
    ASSERT_TRUE(ua::Click(*wnd, "monitor_btn_mpu_style_vertical_3"));
    ua::PumpMessages();
    EXPECT_EQ(owner.layouts, (std::vector<std::pair<int, int>>{{0, 14}, {4, 3}}));
    ASSERT_NE(owner.wnd, nullptr);
    EXPECT_TRUE(IsWindow(*wnd));

    ASSERT_TRUE(ua::Click(*wnd, "closebtn"));
    ua::PumpMessages();
    EXPECT_EQ(owner.wnd, nullptr);  // gone, and the owner forgot it
}

TEST_F(LiveWindows, EveryLayoutButtonIsInTheSkinAndNamesATableLayout) {
    Owner owner;
    CMonitorWndLayoutStyle* wnd = OpenLayoutWnd(&owner);
    ASSERT_NE(wnd, nullptr);
    int n = 0;
    const TLayoutButton* buttons = LayoutStyleButtons(&n);
    for (int i = 0; i < n; i++) {
        EXPECT_TRUE(ua::IsVisible(*wnd, buttons[i].name)) << buttons[i].name;
        ASSERT_TRUE(ua::Click(*wnd, buttons[i].name));
    }
    ua::PumpMessages();
    EXPECT_EQ((int)owner.layouts.size(), n);
    DestroyWindow(*wnd);
    ua::PumpMessages();
}

TEST_F(LiveWindows, StreamInfoOfAPaneThatDoesNotPlayKeepsItsLabels) {
    CMonitorWndPanePlay play(0, nullptr);
    CMonitroWndStreamInfo* info = nullptr;
    info = new CMonitroWndStreamInfo(&play, &info);
    ASSERT_TRUE(info->Create(nullptr, "MonitroWndStreamInfo", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(*info, "label_title"), "Stream Information");
    EXPECT_EQ(ua::GetText(*info, "video_frame_rate"), "");
    EXPECT_FALSE(ua::IsVisible(*info, "closebtn"));
    ASSERT_TRUE(ua::Click(*info, "Cancel"));
    ua::PumpMessages();
    EXPECT_EQ(info, nullptr);
}

struct Broadcast : IBroadcastEnv {
    int talk = 0;
    int volume = 100;
    std::vector<int> set;
    bool closed = false;
    int TalkState(uint16_t) override { return talk; }
    bool EncoderVolume(uint16_t, int* v) override {
        *v = volume;
        return talk == 2;
    }
    void SetBroadcastVolume(uint16_t, int v) override { set.push_back(v); }
    void OnBroadcastWndClosed() override { closed = true; }
};

TEST_F(LiveWindows, BroadcastVolumeFollowsTheBroadcast) {
    Broadcast env;
    auto* wnd = new CMonitorWndNvrBroadcast(3, &env);
    ASSERT_TRUE(wnd->Create(nullptr, "MonitorWndNvrBroadcast", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    ua::PumpMessages();
    // Before the broadcast reply: disabled, showing 255.
    EXPECT_FALSE(ua::IsEnabled(*wnd, "monitor_wnd_broadcast_volumn_slider"));
    EXPECT_EQ(ua::GetText(*wnd, "monitor_wnd_broadcast_volumn_value"), "255");
    EXPECT_EQ(ua::GetText(*wnd, "Caption"), "Broadcast Volume");
    // The broadcast started: enabled with the encoder's volume.
    env.talk = 2;
    wnd->EnableVolume(false);
    EXPECT_TRUE(ua::IsEnabled(*wnd, "monitor_wnd_broadcast_volumn_slider"));
    EXPECT_EQ(ua::GetText(*wnd, "monitor_wnd_broadcast_volumn_value"), "100");
    auto* slider = static_cast<CSliderUI*>(ua::FindControl(*wnd, "monitor_wnd_broadcast_volumn_slider"));
    const int level = ClickSlider(*wnd, slider, 40);
    EXPECT_NEAR(level, 40, 2);
    EXPECT_EQ(env.set, std::vector<int>{level});
    EXPECT_EQ(ua::GetText(*wnd, "monitor_wnd_broadcast_volumn_value"), std::to_string(level));
    ASSERT_TRUE(ua::Click(*wnd, "Cancel"));
    ua::PumpMessages();
    EXPECT_TRUE(env.closed);
}

struct PressWnd : CWndBase {
    std::vector<int> presses;
    int clicks = 0;
    const char* GetWindowClassName() const override { return "LiveViewPressTest"; }
    LPCSTR GetSkinFile() override {
        return "<Window size=\"200,100\"><VerticalLayout><MyButton name=\"hold\" width=\"80\" height=\"24\" />"
               "</VerticalLayout></Window>";
    }
    CControlUI* CreateControl(const char* cls) override {
        return strcmp(cls, "MyButton") == 0 ? new CMyButtonUI : nullptr;
    }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == uinotify::kBnLbutton)
            presses.push_back((int)msg.wParam);
        else if (msg.sType == uinotify::kBnClick)
            clicks++;
    }
};

TEST_F(LiveWindows, PressAndHoldButtonReportsPressAndRelease) {
    PressWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "press", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(wnd, "hold"));
    ua::PumpMessages();
    EXPECT_EQ(wnd.presses, (std::vector<int>{2, 3}));
    EXPECT_EQ(wnd.clicks, 1);
    EXPECT_STREQ(ua::FindControl(wnd, "hold")->GetClass(), "MyButtonUI");
    DestroyWindow(wnd);
    ua::PumpMessages();
}

TEST(FloatBars, PlacementOverThePane) {
    const RECT pane{100, 50, 300, 200};  // 200 wide: the tool bar keeps its 438 pixels
    RECT t = FloatTitleRect(pane, true);
    EXPECT_EQ(t.left, 101);
    EXPECT_EQ(t.bottom - t.top, 28);
    EXPECT_EQ(FloatTitleRect(pane, false).bottom - FloatTitleRect(pane, false).top, 24);
    RECT b = FloatToolbarRect(pane, 1000, true);
    EXPECT_EQ(b.left, 200 - 219 + 1);
    EXPECT_EQ(b.right - b.left, 436);
    EXPECT_EQ(b.top, 200 - 31);
    // It would pass the client's right edge: right-aligned to the pane.
    EXPECT_EQ(FloatToolbarRect(pane, 400, true).left, 300 - 438 + 1);
    // A later layout keeps the pane's width.
    EXPECT_EQ(FloatToolbarRect(pane, 1000, false).right - FloatToolbarRect(pane, 1000, false).left, 198);
}

// A monitor window standing in as the key target of a play window.
struct KeyTarget : CWndBase {
    std::vector<WPARAM> downs, ups;
    const char* GetWindowClassName() const override { return "KeyTarget"; }
    LPCSTR GetSkinFile() override { return "<Window><HorizontalLayout /></Window>"; }
    void Notify(TNotifyUI&) override {}
    LRESULT OnKeyDown(UINT, WPARAM w, LPARAM, BOOL& handled) override {
        downs.push_back(w);
        handled = TRUE;
        return 0;
    }
    LRESULT OnKeyUp(UINT, WPARAM w, LPARAM, BOOL& handled) override {
        ups.push_back(w);
        handled = TRUE;
        return 0;
    }
};

TEST_F(LiveWindows, PlayWindowIsASkinnedChildThatEscapeDoesNotClose) {
    KeyTarget host;
    ASSERT_TRUE(host.Create(nullptr, "KeyTarget", WS_POPUP | WS_VISIBLE, 0, 0, 0, 640, 480));
    struct Closer {
        HWND h;
        ~Closer() { DestroyWindow(h); }
    } closeHost{host.GetHWND()};
    CMonitorWndPanePlay play(5);
    HWND h = play.Create(host);
    ASSERT_NE(h, nullptr);
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    EXPECT_STREQ(cls, "MonitorPanePlayWnd");
    EXPECT_EQ(GetParent(h), host.GetHWND());
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_CHILD);

    SendMessageA(h, WM_KEYDOWN, VK_ESCAPE, 0);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindow(h));
    // Keys over the play window steer the hosting monitor window's camera.
    play.SetKeyTarget(&host);
    SendMessageA(h, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(h, WM_KEYUP, VK_LEFT, 0);
    EXPECT_EQ(host.downs, std::vector<WPARAM>{VK_LEFT});
    EXPECT_EQ(host.ups, std::vector<WPARAM>{VK_LEFT});

    // A new picture size comes as message 7001 to the window; lParam 0 falls back to 352 x 288.
    SendMessageA(h, WM_VIDEO_RESOLUTION_CHANGED, (WPARAM)h, MAKELPARAM(1280, 720));
    EXPECT_EQ(play.VideoWidth(), 1280);
    EXPECT_EQ(play.VideoHeight(), 720);
    SendMessageA(h, WM_VIDEO_RESOLUTION_CHANGED, (WPARAM)h, 0);
    EXPECT_EQ(play.VideoWidth(), 352);
    EXPECT_EQ(play.VideoHeight(), 288);
}

TEST_F(LiveWindows, PlayWindowTakesOverAWindowMadeElsewhere) {
    HWND raw = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 320, 240);
    ASSERT_NE(raw, nullptr);
    {
        CMonitorWndPanePlay play(0, raw);
        SendMessageA(raw, WM_VIDEO_RESOLUTION_CHANGED, (WPARAM)raw, MAKELPARAM(640, 480));
        EXPECT_EQ(play.VideoWidth(), 640);
    }
    // The object is gone, the window stays and no longer reaches it.
    EXPECT_TRUE(IsWindow(raw));
    SendMessageA(raw, WM_VIDEO_RESOLUTION_CHANGED, (WPARAM)raw, MAKELPARAM(800, 600));
    DestroyWindow(raw);
}

TEST(PanePlaySnapshot, FolderWindowMatch) {
    const struct {
        const char* title;
        const char* folder;
        bool match;
    } cases[] = {
        {"pictures - Files", "/home/op/pictures/", true},
        {"pictures - Files", "/home/op/pictures", true},
        {"videos - Files", "/home/op/pictures/", false},
        {"Desktop", "C:\\Users\\op\\Desktop\\", true},
        {"桌面", "C:\\Users\\op\\Desktop\\", true},
        {"Local Disk (D:)", "D:\\", true},
        {"D: drive", "D:\\", false},
        {"anything", "/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMonitorWndPanePlay::PicFolderWindowMatches(c.title, c.folder), c.match)
            << c.title << " " << c.folder;
}

// A monitor window holding a pane container, with the float title and tool bar over the pane under the mouse.
struct FloatRig {
    KeyTarget host;
    BodyRig rig;
    CWndMonitorPaneFloatTitle title;
    CWndMonitorPaneFloatToolbar bar;
    FloatRig() {
        host.Create(nullptr, "KeyTarget", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 800);
        title.Create(host);
        bar.Create(host);
        rig.body->SetLayout(1, 4, false, false);  // four panes of 400 x 400
    }
    ~FloatRig() {
        DestroyWindow(title);
        DestroyWindow(bar);
        DestroyWindow(host);
    }
    bool Shown(CWndBase& w, const char* name) { return ua::IsVisible(w, name); }
};

TEST_F(LiveWindows, FloatToolbarFollowsThePaneState) {
    FloatRig f;
    CMonitorBodyPaneUI* pane = f.rig.body->Pane(1);
    f.bar.AttachToPane(pane);
    ASSERT_EQ(f.bar.Pane(), pane);
    EXPECT_EQ(pane->FloatToolbar(), &f.bar);
    EXPECT_TRUE(IsWindowVisible(f.bar));
    RECT rc{};
    GetWindowRect(f.bar, &rc);
    EXPECT_EQ(rc.right - rc.left, 436);             // 438 less the frame pixel on each side
    EXPECT_EQ(rc.right, pane->GetPos().right - 1);  // at the window's right edge: right-aligned

    // Not viewing: of the buttons only the roll button shows.
    for (const char* n : {"monitor_pane_tool_setting", "monitor_pane_tool_call", "monitor_pane_tool_volumn_slider"})
        EXPECT_FALSE(f.Shown(f.bar, n)) << n;
    EXPECT_TRUE(f.Shown(f.bar, "monitor_pane_tool_roll"));

    f.rig.View(1, 1, 0);
    f.rig.plays[1].mouseMode = 2;
    pane->UpdateTitle(nullptr);
    for (const char* n : {"monitor_pane_tool_setting", "monitor_pane_tool_call", "monitor_pane_tool_volumn_slider",
                          "monitor_pane_tool_local_grab", "monitor_pane_tool_eptz"})
        EXPECT_TRUE(f.Shown(f.bar, n)) << n;
    EXPECT_FALSE(f.Shown(f.bar, "monitor_pane_tool_Chart"));
    EXPECT_EQ(f.bar.m_PaintManager.FindControl("monitor_pane_tool_click_stretch")->GetBkColor(), 0xFF1DB2E3u);
    EXPECT_EQ(f.bar.m_PaintManager.FindControl("monitor_pane_tool_eptz")->GetBkColor(), 0u);

    // A click acts for the pane: muting hides both sliders.
    ASSERT_TRUE(ua::Click(f.bar, "monitor_pane_tool_volumn"));
    ua::PumpMessages();
    EXPECT_TRUE(f.rig.plays[1].muted);
    EXPECT_FALSE(f.Shown(f.bar, "monitor_pane_tool_volumn_slider"));

    f.rig.env.audioClosed = true;  // [AUDIO] "IsClose": no call button
    f.bar.Refresh();
    EXPECT_FALSE(f.Shown(f.bar, "monitor_pane_tool_call"));

    // A pane the bar moves away from forgets it; a hidden pane does not take it.
    f.bar.AttachToPane(f.rig.body->Pane(0));
    EXPECT_EQ(pane->FloatToolbar(), nullptr);
    f.bar.AttachToPane(f.rig.body->Pane(9));
    EXPECT_EQ(f.bar.Pane(), f.rig.body->Pane(0));
}

TEST_F(LiveWindows, FloatTitleShowsTheRollAndZoomButtons) {
    FloatRig f;
    CMonitorBodyPaneUI* pane = f.rig.body->Pane(0);
    f.rig.View(0, 1, 0);
    pane->UpdateTitle(nullptr);
    f.title.AttachToPane(pane);
    EXPECT_EQ(ua::GetText(f.title, "PaneIndex"), "1");
    EXPECT_EQ(ua::GetText(f.title, "PaneTitle"), pane->TitleText().c_str());
    const struct {
        int roll;
        bool stop, suspend, resume;
    } rolls[] = {{0, false, false, false}, {1, true, true, false}, {2, true, false, true}};
    for (const auto& r : rolls) {
        f.rig.infos[0].nRollState = r.roll;
        f.title.Refresh();
        EXPECT_EQ(f.Shown(f.title, "monitor_pane_chn_roll_stop"), r.stop) << r.roll;
        EXPECT_EQ(f.Shown(f.title, "monitor_pane_chn_roll_suspend"), r.suspend) << r.roll;
        EXPECT_EQ(f.Shown(f.title, "monitor_pane_chn_roll_resume"), r.resume) << r.roll;
    }
    f.rig.infos[0].nRollState = 0;
    EXPECT_FALSE(f.Shown(f.title, "monitor_pane_eptz_drag"));
    f.rig.plays[0].mouseMode = 1;
    f.title.Refresh();
    EXPECT_TRUE(f.Shown(f.title, "monitor_pane_eptz_drag"));
    ASSERT_TRUE(ua::Click(f.title, "monitor_pane_eptz_drag"));
    ua::PumpMessages();
    EXPECT_TRUE(f.rig.plays[0].zoomDrag);
    ASSERT_TRUE(ua::Click(f.title, "monitor_pane_stop_browser"));
    ua::PumpMessages();
    EXPECT_EQ(f.rig.infos[0].nState, PANE_IDLE);
}

TEST_F(LiveWindows, FloatBarsLetAPaneGoThatIsDeleted) {
    FloatRig f;
    f.title.AttachToPane(f.rig.body->Pane(2));
    f.bar.AttachToPane(f.rig.body->Pane(2));
    delete f.rig.body;
    f.rig.body = new CMonitorBodyUI(&f.rig.owner, &f.rig.env);
    EXPECT_EQ(f.title.Pane(), nullptr);
    EXPECT_EQ(f.bar.Pane(), nullptr);
    EXPECT_FALSE(IsWindowVisible(f.bar));
}

TEST_F(LiveWindows, CallVolumeSliderSetsTheCallsCaptureVolume) {
    KeyTarget host;
    ASSERT_TRUE(host.Create(nullptr, "KeyTarget", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
    FakeCallEnv env;
    CPaneVoiceCall call(&env, 5);
    call.SetTarget(2, 3, 1);
    {
        CWndMonitorCallVolume volume;
        ASSERT_NE(volume.Create(host), nullptr);
        ua::PumpMessages();
        EXPECT_EQ(ua::GetText(volume, "monitor_call_volumn_value"), "255");
        volume.SetOwner(&call);
        volume.PlaceOverPane(RECT{10, 20, 410, 320});
        RECT rc{};
        GetWindowRect(volume, &rc);
        POINT at{rc.left, rc.top};
        ScreenToClient(host, &at);
        EXPECT_EQ(at.x, 210);
        EXPECT_EQ(at.y, 269);
        EXPECT_EQ(rc.right - rc.left, 120);
        ShowWindow(volume, SW_SHOWNOACTIVATE);  // as the pane shows it

        // The slider's steps are wider than one level: the level clicked is near the one aimed at.
        auto slide = [&](int aim) {
            const int v = ua::SlideTo(volume, "monitor_call_volumn_slider", aim);
            EXPECT_NEAR(v, aim, 4);
            return v;
        };
        const int low = slide(90);  // no call running: only stored
        EXPECT_EQ(call.Volume(), low);
        EXPECT_TRUE(env.encoderVolumes.empty());
        EXPECT_EQ(ua::GetText(volume, "monitor_call_volumn_value"), std::to_string(low));
        // A running call takes the new volume at once.
        ASSERT_EQ(call.StartVoiceCall(255), 1);
        TNcCallRec mine;
        mine.byDvsId = 3, mine.byChnId = 5, mine.byInsId = 2;
        call.OnStartCallRes(2u << 16, 0, &mine);
        ASSERT_TRUE(call.IsCalling());
        const int lower = slide(40);
        EXPECT_EQ(env.encoderVolumes, std::vector<int>{lower});
        volume.SetVolume(200);  // shown, the call unchanged
        EXPECT_EQ(ua::GetText(volume, "monitor_call_volumn_value"), "200");
        EXPECT_EQ(call.Volume(), lower);
    }
    DestroyWindow(host);
}

// A 2 x 2 24-bit BMP: the preset pictures of the tests.
void WriteBmp(const std::string& path) {
    auto le = [](std::vector<uint8_t>& v, uint32_t x, int n) {
        for (int i = 0; i < n; i++) v.push_back(uint8_t(x >> (8 * i)));
    };
    std::vector<uint8_t> bmp = {'B', 'M'};
    le(bmp, 70, 4), le(bmp, 0, 4), le(bmp, 54, 4);                    // file header
    le(bmp, 40, 4), le(bmp, 2, 4), le(bmp, 2, 4), le(bmp, 1, 2);      // info header: 2 x 2,
    le(bmp, 24, 2), le(bmp, 0, 4), le(bmp, 16, 4), le(bmp, 2835, 4);  // 24 bits, no compression
    le(bmp, 2835, 4), le(bmp, 0, 4), le(bmp, 0, 4);
    for (int row = 0; row < 2; row++) {
        for (uint8_t c : {0, 0, 255, 0, 255, 0}) bmp.push_back(c);
        bmp.push_back(0), bmp.push_back(0);  // rows padded to 4 bytes
    }
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bmp.data(), 1, bmp.size(), f);
    fclose(f);
}

// The panel's side of the preset window: the focus camera (instance 1, device 2,
// channel 0), the commands it sends and the snapshots it takes.
struct PosOwner : IPtzPosOwner, FakePtzWorld {
    std::string folder;
    int snaps = 0;
    CPTZCtrl ptz{this};
    PosOwner() { focus = TPtzFocus{1, 2, 0}; }
    CPTZCtrl* PtzCtrl() override { return &ptz; }
    IPtzEnv* PtzEnv() override { return this; }
    bool PaneFocusCamera(TPtzFocus* f) override { return GetFocusPanePlayInfo(f); }
    std::string CameraCaption(const TPtzFocus&) override { return "[North] Gate"; }
    std::string PresetFolder() override { return folder; }
    bool SnapshotFocus(std::string* f) override {
        *f += "/snap" + std::to_string(++snaps) + ".bmp";
        WriteBmp(*f);
        return true;
    }
};

TEST_F(LiveWindows, PresetWindowSavesCallsAndDeletesPresets) {
    corvane_test::CTempDir dir("ptzpos");
    PosOwner owner;
    owner.folder = dir.Path().string();
    // A preset file from before: preset 2 with its picture.
    const int32_t key = PtzCameraKey(1, 2, 0);
    EXPECT_EQ(key, 0x15000000 + 65536 + 512);
    const std::string file = PtzPresetFilePath(owner.folder, key);
    WriteBmp(owner.folder + "/old.bmp");
    CPtzPresetFile(owner.folder, file).WriteEntry(key, 2, owner.folder + "/old.bmp");

    CPtzCameraPosSetUI wnd(&owner);
    ASSERT_TRUE(wnd.Create(nullptr, "PtzCameraPosSet", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    ua::PumpMessages();
    ASSERT_TRUE(wnd.IsBound());
    EXPECT_FALSE(ua::IsEnabled(wnd, "ptz_btn_save_cfg"));
    EXPECT_FALSE(wnd.PresetButton(1)->IsEnabled());

    wnd.UpdateForCamera(true);
    EXPECT_EQ(ua::GetText(wnd, "MonitorPtzCameraCaption"), "[North] Gate");
    EXPECT_TRUE(wnd.PresetButton(2)->HasPicture());
    EXPECT_FALSE(wnd.PresetButton(3)->HasPicture());
    EXPECT_TRUE(wnd.PresetButton(1)->IsEnabled());

    // Cruises: commands 24 to 27.
    for (const char* b : {"ptz_btn_cruise_on", "ptz_btn_cruise_off", "ptz_btn_pos_cruise_on", "ptz_btn_pos_cruise_off"})
        ASSERT_TRUE(ua::Click(wnd, b));
    ua::PumpMessages();
    EXPECT_EQ(owner.Codes(), (std::vector<uint8_t>{24, 25, 26, 27}));
    owner.sent.clear();

    // Saving preset 3 twice: one entry, the first picture gone.
    CControlUI* edit = wnd.m_PaintManager.FindControl("ptz_edit_preset");
    edit->SetText("3");
    ASSERT_TRUE(ua::Click(wnd, "ptz_btn_save_cfg"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(wnd, "ptz_btn_save_cfg"));
    ua::PumpMessages();
    ua::AdvanceClock(10);
    ua::PumpMessages();
    EXPECT_EQ(owner.Codes(), (std::vector<uint8_t>{14, 14}));
    EXPECT_EQ(CPtzPresetFile(owner.folder, file).Presets(), (std::vector<int>{2, 3}));
    EXPECT_FALSE(std::filesystem::exists(owner.folder + "/snap1.bmp"));
    EXPECT_TRUE(wnd.PresetButton(3)->HasPicture());
    // Preset 13 is saved in the camera only.
    edit->SetText("13");
    ASSERT_TRUE(ua::Click(wnd, "ptz_btn_save_cfg"));
    ua::PumpMessages();
    EXPECT_EQ(owner.sent.size(), 3u);
    EXPECT_EQ(owner.snaps, 2);
    EXPECT_EQ(CPtzPresetFile(owner.folder, file).Presets(), (std::vector<int>{2, 3}));

    // A preset button moves the camera and becomes the selected one, even without the right.
    owner.right = false;
    ASSERT_TRUE(ua::Click(wnd, wnd.PresetButton(2)));
    ua::PumpMessages();
    EXPECT_EQ(owner.sent.size(), 3u);
    EXPECT_TRUE(wnd.PresetButton(2)->IsSelected());
    EXPECT_EQ(ua::GetText(wnd, "ptz_edit_preset"), "2");
    owner.right = true;
    ASSERT_TRUE(ua::Click(wnd, "ptz_btn_load_cfg"));
    ua::PumpMessages();
    ASSERT_EQ(owner.sent.size(), 4u);
    EXPECT_EQ(owner.Codes().back(), 15);

    // Deleting 2 leaves 3; deleting 3 leaves no list.
    ASSERT_TRUE(ua::Click(wnd, "ptz_btn_del_cfg"));
    ua::PumpMessages();
    EXPECT_EQ(CPtzPresetFile(owner.folder, file).Presets(), std::vector<int>{3});
    EXPECT_FALSE(wnd.PresetButton(2)->HasPicture());
    EXPECT_FALSE(std::filesystem::exists(owner.folder + "/old.bmp"));
    edit->SetText("3");
    ASSERT_TRUE(ua::Click(wnd, "ptz_btn_del_cfg"));
    ua::PumpMessages();
    EXPECT_TRUE(CPtzPresetFile(owner.folder, file).Presets().empty());

    // Steps stay inside 1..255.
    edit->SetText("255");
    ASSERT_TRUE(ua::Click(wnd, "ptz_btn_reset_up"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(wnd, "ptz_edit_preset"), "255");
    ASSERT_TRUE(ua::Click(wnd, "ptz_btn_reset_down"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(wnd, "ptz_edit_preset"), "254");
    DestroyWindow(wnd);
    ua::PumpMessages();
}

TEST_F(LiveWindows, MouseOverThePlayWindowFocusesDragsAndEnlargesThePane) {
    FloatRig f;
    CMonitorBodyPaneUI* pane = f.rig.body->Pane(1);  // the upper right pane, from (400, 0)
    TPaneBrowseInfo info;
    CMonitorWndPanePlay play(1);
    ASSERT_NE(play.Create(f.host), nullptr);
    pane->AttachPlayWnd(&play, &info);
    pane->PlacePlayWnd();
    f.rig.body->SetFocusPane(3);
    HWND h = play.Hwnd();
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(f.rig.body->FocusIndex(), 1);
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(55, 55));  // 50 < 100: no drag yet
    EXPECT_TRUE(f.rig.owner.requests.empty());
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 50));
    EXPECT_EQ(f.rig.owner.requests, std::vector<std::string>{"drag:1"});
    EXPECT_GE(f.rig.owner.floatPlacings, 2);  // every move brings the float bars
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(60, 50));
    SendMessageA(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(60, 50));
    EXPECT_EQ(f.rig.body->MaxPane(), 1);
    pane->DetachPlayWnd();
}

// A play window of pane 1 (400..800 x 0..400) that calls device 3 of NVR instance 2, with
// the monitor window's call-volume window.
struct CallRig : FloatRig {
    CWndMonitorCallVolume volume;
    FakeCallEnv env;
    TPaneBrowseInfo info;
    CMonitorWndPanePlay play{1};
    CMonitorBodyPaneUI* pane;
    CallRig() {
        volume.Create(host);
        rig.owner.callVolume = &volume;
        rig.owner.floatBar = &bar;
        play.Create(host);
        pane = rig.body->Pane(1);
        pane->AttachPlayWnd(&play, &info);
        play.SetCallEnv(&env);
        play.SetTarget(2, 3, 1, 0);
        info.wNvrInsId = 2;
    }
    ~CallRig() { pane->DetachPlayWnd(); }
    // The call is requested and the NVR agrees.
    void Call() {
        play.RequestVoiceCall();
        TNcCallRec reply;
        reply.byDvsId = 3, reply.byChnId = 1, reply.byInsId = 2;
        play.OnStartCallRes(2u << 16, 0, &reply);
    }
    bool Shown() { return IsWindowVisible(volume); }
    IBtnMouseEvent* PaneButtonReceiver() {
        return static_cast<CButtonUI*>(pane->FindPaneControl("monitor_pane_tool_call"))->GetMouseEventReceiver();
    }
    void ButtonEvent(int type) {
        TEventUI e;
        e.Type = type;
        e.pSender = pane->FindPaneControl("monitor_pane_tool_call");
        play.OnBtnMouseEvent(e);
    }
};

TEST_F(LiveWindows, CallVolumeShowsOverTheCallingPaneWithFixedBars) {
    CallRig c;
    c.Call();
    ASSERT_TRUE(c.play.IsCalling());
    EXPECT_EQ(c.env.starts.size(), 1u);
    EXPECT_EQ(c.env.starts[0].byChnId, 1);  // the cookie: the pane number
    ASSERT_TRUE(c.Shown());
    EXPECT_EQ(c.volume.Owner(), &c.play.Call());
    EXPECT_EQ(ua::GetText(c.volume, "monitor_call_volumn_value"), "255");
    RECT rc{};
    GetWindowRect(c.volume, &rc);
    POINT at{rc.left, rc.top};
    ScreenToClient(c.host, &at);
    EXPECT_EQ(at.x, c.pane->GetPos().left + 200);
    EXPECT_EQ(at.y, c.pane->GetPos().bottom - 51);
    EXPECT_EQ(c.PaneButtonReceiver(), &c.play);

    // Leaving the button onto the slider keeps it; leaving elsewhere only hides it.
    SetCursorPos(rc.left + 5, rc.bottom + 1);  // the 2 pixels below count as inside
    c.ButtonEvent(UIEVENT_MOUSELEAVE);
    EXPECT_TRUE(c.Shown());
    SetCursorPos(10, 10);
    c.ButtonEvent(UIEVENT_MOUSELEAVE);
    EXPECT_FALSE(c.Shown());
    EXPECT_EQ(c.play.CallVolume(), &c.volume);
    c.ButtonEvent(UIEVENT_MOUSEENTER);  // back over the button
    EXPECT_TRUE(c.Shown());

    // Hiding the play window hides the window of a running call.
    ShowWindow(c.play.Hwnd(), SW_HIDE);
    EXPECT_FALSE(c.Shown());
    EXPECT_EQ(c.play.CallVolume(), &c.volume);

    // The call button stops the call; the stop reply takes the volume window away.
    c.pane->ToggleVoiceCall();
    ASSERT_EQ(c.env.stops.size(), 1u);
    TNcCallRec reply;
    reply.byDvsId = 3, reply.byChnId = 1, reply.byInsId = 2;
    c.play.OnStopCallRes(2u << 16, 0, &reply, false);
    EXPECT_FALSE(c.play.IsCalling());
    EXPECT_EQ(c.play.CallVolume(), nullptr);
    EXPECT_EQ(c.volume.Owner(), nullptr);
    EXPECT_EQ(c.PaneButtonReceiver(), nullptr);
    EXPECT_EQ(c.env.state.byState, 0);
    // Not calling: entering the button shows nothing.
    c.ButtonEvent(UIEVENT_MOUSEENTER);
    EXPECT_FALSE(c.Shown());
}

// The NVR's connection is lost during a call: the pane ends the call on its side without
// a stop request, and its call-volume window goes.
TEST_F(LiveWindows, LostNvrEndsTheCallWithoutARequest) {
    CallRig c;
    c.Call();
    ASSERT_TRUE(c.play.IsCalling());
    ASSERT_TRUE(c.Shown());
    c.pane->StopOnNvrDisconnect(3);  // another NVR
    EXPECT_TRUE(c.play.IsCalling());
    c.pane->StopOnNvrDisconnect(2);
    EXPECT_FALSE(c.play.IsCalling());
    EXPECT_EQ(c.env.state.byState, 0);
    EXPECT_TRUE(c.env.stops.empty());
    EXPECT_FALSE(c.Shown());
}

TEST_F(LiveWindows, CallVolumeWithFloatingBarsFollowsTheFloatToolbar) {
    CallRig c;
    c.rig.owner.floating = true;
    c.rig.View(1, 3, 1);
    c.bar.AttachToPane(c.rig.body->Pane(0));
    c.Call();
    ASSERT_TRUE(c.play.IsCalling());
    // The float tool bar shows another pane: the window is the call's but stays hidden.
    EXPECT_FALSE(c.Shown());
    EXPECT_EQ(c.play.CallVolume(), &c.volume);
    c.ButtonEvent(UIEVENT_MOUSEENTER);  // the bar decides: not this pane's
    EXPECT_EQ(c.play.CallVolume(), nullptr);
    // The bar comes to the calling pane: the pane learns it and the volume window shows.
    c.bar.AttachToPane(c.pane);
    EXPECT_EQ(c.play.CallVolume(), &c.volume);
    c.ButtonEvent(UIEVENT_MOUSEMOVE);
    EXPECT_TRUE(c.Shown());
    auto* barButton = static_cast<CButtonUI*>(c.bar.m_PaintManager.FindControl("monitor_pane_tool_call"));
    EXPECT_EQ(barButton->GetMouseEventReceiver(), &c.play);
}

TEST_F(LiveWindows, FullScreenWindowsShowNoCallVolume) {
    CallRig c;
    c.rig.owner.callVolume = nullptr;
    c.Call();
    ASSERT_TRUE(c.play.IsCalling());
    EXPECT_EQ(c.play.CallVolume(), nullptr);
    EXPECT_FALSE(c.Shown());
}

TEST_F(LiveWindows, PlayWindowMouseInDigitalZoom) {
    KeyTarget host;
    ASSERT_TRUE(host.Create(nullptr, "KeyTarget", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
    CMonitorWndPanePlay play(2);
    HWND h = play.Create(host);
    SetWindowPos(h, nullptr, 0, 0, 640, 480, SWP_NOZORDER);
    // The mini map: a fifth of the window, 5 pixels from the lower right corner.
    EXPECT_EQ(play.MiniMapFrame().left, 640 - 5 - 128);
    EXPECT_EQ(play.MiniMapFrame().bottom, 475);
    play.SetMouseMode(1);
    SendMessageA(h, WM_VIDEO_RESOLUTION_CHANGED, (WPARAM)h, MAKELPARAM(1000, 800));
    auto mouse = [&](UINT msg, int x, int y) {
        SendMessageA(h, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    };

    // A press inside the mini map starts nothing.
    mouse(WM_LBUTTONDOWN, 600, 450);
    EXPECT_FALSE(play.ZoomRectDrawing());
    mouse(WM_LBUTTONUP, 600, 450);
    // A rectangle drawn down and right zooms into its square, step by step on timer 1002.
    mouse(WM_LBUTTONDOWN, 160, 120);
    EXPECT_TRUE(play.ZoomRectDrawing());
    EXPECT_EQ(GetCapture(), h);
    mouse(WM_MOUSEMOVE, 480, 360);
    mouse(WM_LBUTTONUP, 480, 360);
    EXPECT_FALSE(play.ZoomRectDrawing());
    EXPECT_NE(GetCapture(), h);
    EXPECT_TRUE(play.DigitalZoom().Animating());
    for (int i = 0; i < 20 && play.DigitalZoom().Animating(); i++) SendMessageA(h, WM_TIMER, TIMER_ID_ZOOM_ANIMATE, 0);
    EXPECT_FALSE(play.DigitalZoom().Animating());
    const TZoomWindow z = play.DigitalZoom().Window();
    EXPECT_FLOAT_EQ(z.l, 0.25f);
    EXPECT_FLOAT_EQ(z.r, 0.75f);
    // The decoder's margins: a quarter of the 1000 x 800 picture on each side.
    EXPECT_EQ(play.AppliedMargins().left, 250);
    EXPECT_EQ(play.AppliedMargins().top, 200);

    // In the drag sub-mode the mouse pans the zoomed picture against its movement.
    play.SetZoomDrag(true);
    mouse(WM_LBUTTONDOWN, 320, 240);
    EXPECT_TRUE(play.Panning());
    mouse(WM_MOUSEMOVE, 384, 240);  // a tenth of the width to the right
    mouse(WM_LBUTTONUP, 384, 240);
    EXPECT_FALSE(play.Panning());
    EXPECT_NEAR(play.DigitalZoom().Window().l, 0.15f, 1e-5);
    // The wheel zooms out; leaving the mode shows the whole picture again.
    SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(100, 100));
    EXPECT_NEAR(play.DigitalZoom().Window().l, 0.14f, 1e-5);
    play.SetMouseMode(0);
    EXPECT_TRUE(play.DigitalZoom().Window() == TZoomWindow{});
    EXPECT_EQ(play.AppliedMargins().left, 0);

    // A window under 80 pixels high has no mini map.
    SetWindowPos(h, nullptr, 0, 0, 640, 70, SWP_NOZORDER);
    EXPECT_EQ(play.MiniMapFrame().right, play.MiniMapFrame().left);
    DestroyWindow(host);
}

TEST_F(LiveWindows, PlayWindowMouseInMousePtzWithoutAPicture) {
    KeyTarget host;
    ASSERT_TRUE(host.Create(nullptr, "KeyTarget", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
    FakePtzWorld world;
    CMonitorWndPanePlay play(2);
    HWND h = play.Create(host);
    SetWindowPos(h, nullptr, 0, 0, 640, 480, SWP_NOZORDER);
    play.SetPtzEnv(&world);
    play.SetMouseMode(2);
    // Not playing: the mouse state changes, nothing is sent.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 240));  // left zone
    EXPECT_EQ(GetCapture(), h);
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 240));
    EXPECT_NE(GetCapture(), h);
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200));  // centre: a rectangle
    EXPECT_TRUE(play.Overlay().Get().bRectDrawing);
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(360, 260));
    EXPECT_FALSE(play.Overlay().Get().bRectDrawing);
    SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(300, 200));
    SendMessageA(h, WM_TIMER, TIMER_ID_WHEEL_STOP, 0);
    EXPECT_TRUE(world.sent.empty());
    DestroyWindow(host);
}

}  // namespace
