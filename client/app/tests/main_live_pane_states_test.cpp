// What a live pane of the running main window shows and keeps, against the NVR simulator on
// an Xvfb screen: the NVR's reason for refusing a view in the pane's title; a stopped pane
// that plays again at full volume and without the analysis callback it had; the receivers of
// the panes asking for lost packets, the first four taking large frames; the PTZ panel
// enabling the functions the focused camera reports and listing its cruise paths; a pane whose
// view right comes back playing again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_global.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_browse_info.h"
#include "client/liveview/pane_controls.h"
#include "client/liveview/ptz_camera_models.h"
#include "client/core/nc_data_profile.h"
#include "client/monitor/main_live_page.h"
#include "client/monitor/monitor_list.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/progress.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "media/transport/media_rcv.h"
#include "media/transport/net_globals.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_user.h"
#include "testing/nvrsim/sim_clip_file.h"
#include "testing/nvrsim/sim_live_media.h"
#include "testing/support/clip_support.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

// fontconfig and SDL2's D-Bus connection keep buffers for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

constexpr int kScreenW = 1280, kScreenH = 800;
constexpr int kWaitMs = 30000;
constexpr int kCameras = 3;
// An NVR that reports its cameras' PTZ functions as a list of (function, state) pairs.
constexpr uint16_t kFunctionListNvr = 12834;

bool PumpUntil(const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return done();
        },
        kWaitMs, 10);
}

bool SetSimClip(const fs::path& dir) {
    const fs::path clip = dir / "clip.h264";
    if (!codectest::MakeH264Clip(clip, 50, 160, 120, 25, 0)) return false;
    const std::vector<nvrsim::TSimFrame> frames = nvrsim::SimClipFrames(clip);
    nvrsim::CSimLiveMedia::Instance().SetClip(frames, 160, 120);
    return !frames.empty();
}

std::vector<CControlUI*> CameraRows(CMonitorListUI* tree) {
    std::vector<CControlUI*> rows;
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (node && node->type == DEVTREE_NODE_ENC) rows.push_back(tree->GetItemAt(i));
    }
    return rows;
}

bool DoubleClickControl(HWND hwnd, CControlUI* control) {
    if (!frametest::UnfoldNvrOfRow(hwnd, control)) return false;
    POINT pt{};
    if (!ua::ControlCenter(hwnd, control, &pt)) return false;
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    ua::PumpMessages();
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
    ua::PumpMessages();
    return true;
}

// The receive state of the video receiver listening on `port`; false when none does.
bool VideoReceiverOn(uint16_t port, TRcvStatus* status, TAdvancedRcvInfo* advanced) {
    bool found = false;
    MedianetTableLock(false);
    for (s32 i = 0; i < MedianetRcvCount() && !found; ++i) {
        CVxvMediaRcv* rcv = MedianetRcvAt(i);
        TRcvStatus st{};
        if (!rcv || rcv->GetStatus(&st) != 0 || st.m_tRcvAddr.m_tLocalNet.m_wRTPPort != port) continue;
        *status = st;
        found = rcv->GetAdvancedRcvInfo(advanced) == 0;
    }
    MedianetTableUnlock(false);
    return found;
}

class MainWindowPaneStates : public ::testing::Test {
protected:
    void SetUp() override {}
    // The client logged in to a simulated NVR of `version` with three cameras.
    // `setUp` may change the NVR's configuration and the client's profile before the window opens.
    void Start(uint16_t version = 0, const std::function<void(nvrsim::TSimConfig*)>& setUp = nullptr) {
        if (!xvfb_.Start("1280x800x24")) GTEST_SKIP() << "Xvfb could not start";
        setenv("DISPLAY", xvfb_.Display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(corvane::win32::SelectBackend("sdl"));
        corvane::win32::UseRealClock();
        ASSERT_NO_FATAL_FAILURE(frametest::SetUpClient(&dir_));
        ASSERT_TRUE(SetSimClip(dir_.Path()));
        nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
        nvrsim::TSimConfig config = sim.Config();
        config.devices.clear();
        for (uint8_t d = 1; d <= kCameras; ++d)
            config.devices.push_back({d, 2, "cam-" + std::to_string(d), true, 0, 1});
        if (version) config.wVersion = version;
        if (setUp) setUp(&config);
        sim.Configure(config);

        f_ = new CMainFrame();
        ASSERT_TRUE(f_->Create(nullptr, "Corvane Desk", WS_POPUP | WS_VISIBLE, 0, 0, 0, kScreenW, kScreenH));
        hwnd_ = f_->GetHWND();
        ASSERT_TRUE(f_->InitLibs());
        const uint16_t port = sim.Start(0);
        ASSERT_NE(port, 0);
        ASSERT_TRUE(f_->PostInitWindow());
        frametest::LogInWithSimNvrSoon(f_, port, 400, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return ua::GetText(hwnd_, "NVRuser") == "admin"; }));
        ASSERT_TRUE(PumpUntil([&] { return int(CameraRows(f_->GetDevTree()).size()) == kCameras; }));
    }
    void TearDown() override {
        nvrsim::CNvrSim::Instance().ClearFaults();
        if (!f_) return;
        PostMessageA(hwnd_, WM_CLOSE, 1, 0);
        PumpUntil([&] { return !IsWindow(hwnd_); });
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CMainFrame::UninitLibs();
        delete g_pNcGlobal;
        g_pNcGlobal = nullptr;
    }

    // The first camera (or the given one of the tree) double-clicked into the next idle pane,
    // which plays it.
    void PlayFirstCamera(int pane, size_t camera = 0) {
        ASSERT_TRUE(DoubleClickControl(hwnd_, CameraRows(f_->GetDevTree())[camera]));
        ASSERT_TRUE(PumpUntil([&] { return f_->LivePage()->PlayWnd(pane)->IsPlaying(); }))
            << "pane " << pane << " does not play";
    }

    CControlUI* PaneControl(int pane, const char* name) {
        CControlUI* c = f_->LivePage()->Pane(pane)->FindPaneControl(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    corvane_test::XvfbServer xvfb_;
    corvane_test::CTempDir dir_;
    CMainFrame* f_ = nullptr;
    HWND hwnd_ = nullptr;
};

// The NVR refuses the start of a view: with a reason that leaves the pane its camera the
// pane's title shows that reason; with another the pane is emptied. Each time another camera
// goes into the first pane that has none.
TEST_F(MainWindowPaneStates, ARefusedStartShowsTheNvrsReasonInThePaneTitle) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const struct {
        uint16_t cause;
        bool keepsCamera;
        int pane;
    } cases[] = {{43000, false, 0}, {50001, true, 0}, {50006, true, 1}};
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    uint8_t camera = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        const uint64_t refused = sim.FaultsApplied(nvrsim::EFault::Nack);
        sim.SetFault(NC_NVR_START_MONITOR_REQ, {nvrsim::EFault::Nack, c.cause, 0, 1});
        ASSERT_TRUE(DoubleClickControl(hwnd_, CameraRows(f_->GetDevTree())[camera++]));
        ASSERT_TRUE(PumpUntil([&] { return sim.FaultsApplied(nvrsim::EFault::Nack) > refused; }))
            << "the start did not reach the NVR";
        const std::string reason = g_pNcGlobal->GetTxtResource(c.cause);
        ASSERT_FALSE(reason.empty());
        CMonitorBodyPaneUI* pane = f_->LivePage()->Pane(c.pane);
        const TPaneBrowseInfo* info = pane->BrowseInfo();
        if (c.keepsCamera) {
            CControlUI* title = PaneControl(c.pane, "PaneTitle");
            const auto shown = [&] { return std::string(title->GetText().GetData()); };
            EXPECT_TRUE(PumpUntil([&] { return shown() == reason; })) << "the title shows \"" << shown() << "\"";
            EXPECT_EQ(info->byDevId, camera) << "the pane lost its camera";
            EXPECT_EQ(pane->TitleText(), reason);
        } else {
            EXPECT_TRUE(PumpUntil([&] { return info->byDevId == PANE_NO_DEVICE; })) << "the pane keeps its camera";
            EXPECT_NE(pane->TitleText(), reason);
        }
        EXPECT_EQ(info->nState, PANE_IDLE);
        EXPECT_FALSE(f_->LivePage()->PlayWnd(c.pane)->HasDecoder());
    }
}

// With fixed bars: the pane's volume slider turned down and its analysis button on, the
// pane's stop button; the stopped pane shows its slider at full volume and its analysis off,
// and played again it stays so.
TEST_F(MainWindowPaneStates, AStoppedPaneComesBackAtFullVolumeWithoutItsAnalysisCallback) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(ua::Click(hwnd_, "toolbar_float"));
    ASSERT_TRUE(PumpUntil([&] { return !f_->m_bFloatingBars; }));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(0));
    CMonitorWndPanePlay* play = f_->LivePage()->PlayWnd(0);
    auto* slider = static_cast<CSliderUI*>(PaneControl(0, "monitor_pane_tool_volumn_slider")->GetInterface("Slider"));
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return slider->IsVisible(); }));
    ua::ManagerOf(hwnd_)->PaintNow();
    const RECT rc = slider->GetPos();
    ASSERT_TRUE(ua::ClickAt(hwnd_, POINT{rc.left + (rc.right - rc.left) / 8, (rc.top + rc.bottom) / 2}));
    ASSERT_TRUE(PumpUntil([&] { return play->AudioVolume() < 128; }))
        << "the slider leaves the volume at " << play->AudioVolume();
    ASSERT_TRUE(ua::Click(hwnd_, PaneControl(0, "monitor_pane_tool_intelligent_alarm")));
    ASSERT_TRUE(PumpUntil([&] { return play->IntelligentCallBackOn(); })) << "the analysis does not start";

    ASSERT_TRUE(ua::Click(hwnd_, PaneControl(0, "monitor_pane_stop_browser")));
    ASSERT_TRUE(PumpUntil([&] { return f_->LivePage()->Pane(0)->BrowseInfo()->nState == PANE_IDLE; }));
    EXPECT_EQ(slider->GetValue(), 255) << "the stopped pane's slider";
    EXPECT_FALSE(play->IntelligentCallBackOn()) << "the stopped pane's analysis";
    EXPECT_EQ(PaneControl(0, "monitor_pane_tool_intelligent_alarm")->GetBkColor(), 0u)
        << "the analysis button looks on";

    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(0));
    EXPECT_EQ(play->AudioVolume(), 255);
    EXPECT_EQ(slider->GetValue(), play->AudioVolume()) << "the slider does not show the volume played";
    EXPECT_FALSE(play->IntelligentCallBackOn()) << "the analysis came back by itself";
}

// Five panes play a camera: every pane's video receiver asks for lost packets again, with the
// client's resend spans; the first four take frames four times the size the fifth does.
TEST_F(MainWindowPaneStates, LivePaneReceiversAskForLostPacketsAndTheFirstFourTakeLargeFrames) {
    ASSERT_NO_FATAL_FAILURE(Start());
    constexpr int kPanes = 5;
    for (int p = 0; p < kPanes; ++p) ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(p));
    std::vector<uint32_t> frameSize;
    for (int p = 0; p < kPanes; ++p) {
        SCOPED_TRACE(p);
        const uint16_t port = f_->LivePage()->Pane(p)->BrowseInfo()->tParam.tDst.wReserved12;
        TRcvStatus st{};
        TAdvancedRcvInfo adv{};
        ASSERT_TRUE(VideoReceiverOn(port, &st, &adv)) << "no receiver on port " << port;
        EXPECT_EQ(adv.m_bRepeatSnd, 1) << "lost packets are not asked for";
        // The receiver keeps the spans in steps of its own: the asked ones or a little more.
        const uint16_t asked[] = {200, 500, 800, 1100};
        const uint16_t kept[] = {adv.m_tRSParam.m_wFirstTimeSpan, adv.m_tRSParam.m_wSecondTimeSpan,
                                 adv.m_tRSParam.m_wThirdTimeSpan, adv.m_tRSParam.m_wRejectTimeSpan};
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_GE(kept[k], asked[k]) << "span " << k;
            EXPECT_LT(kept[k], asked[k] + 40) << "span " << k;
        }
        frameSize.push_back(st.m_dwMaxFrameSize);
    }
    for (int p = 0; p < 4; ++p) EXPECT_EQ(frameSize[size_t(p)], 4 * frameSize[4]) << "pane " << p;
}

// A camera focused on an NVR that reports PTZ functions: the PTZ panel enables the functions
// the camera has (here all but the wiper) and lists its two cruise paths after "none".
TEST_F(MainWindowPaneStates, TheFocusedCamerasReportedFunctionsAndCruisePathsReachThePtzPanel) {
    ASSERT_NO_FATAL_FAILURE(Start(kFunctionListNvr));
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(0));
    ASSERT_NE(f_->PtzPanel(), nullptr);
    const auto ptz = [&](const char* name) {
        CControlUI* c = f_->m_PaintManager.FindSubControlByName(f_->PtzPanel(), name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    };
    EXPECT_TRUE(PumpUntil([&] { return ptz("monitor_ptz_btn_focus_set")->IsEnabled(); }))
        << "the focus button stays disabled";
    for (const char* on : {"monitor_ptz_btn_pos_set", "monitor_ptz_btn_zoomspeed_set", "monitor_ptz_btn_ir_set",
                           "monitor_ptz_btn_bglight_set", "monitor_ptz_btn_reverse_set", "monitor_ptz_daymode_set"})
        EXPECT_TRUE(ptz(on)->IsEnabled()) << on;
    EXPECT_FALSE(ptz("monitor_ptz_btn_wiper_set")->IsEnabled()) << "a camera without wiper";
    auto* paths = static_cast<CComboUI*>(ptz("monitor_ptz_combox_patrol"));
    EXPECT_TRUE(PumpUntil([&] { return paths->GetCount() == 3; })) << "the panel lists " << paths->GetCount();
    EXPECT_TRUE(ptz("monitor_ptz_btn_patrol_set")->IsEnabled());
}

// The NVR takes the view right of the playing camera away and gives it back: the pane stops,
// keeps its camera and says why, and plays it again once the right is back.
TEST_F(MainWindowPaneStates, APaneWhoseViewRightComesBackPlaysItsCameraAgain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(0));
    CMonitorWndPanePlay* play = f_->LivePage()->PlayWnd(0);
    const TPaneBrowseInfo* info = f_->LivePage()->Pane(0)->BrowseInfo();
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const uint8_t user = 1;  // the logged-in administrator
    ASSERT_GT(nvrsim::SimUserChange(sim, nvrsim::kSimChnRightsWithdrawn, user), 0);
    ASSERT_TRUE(PumpUntil([&] { return !play->IsPlaying(); })) << "the pane keeps playing";
    EXPECT_EQ(info->wResult, BROWSE_NO_RIGHT);
    EXPECT_EQ(info->byDevId, 1) << "the pane lost its camera";
    ASSERT_GT(nvrsim::SimUserChange(sim, nvrsim::kSimChnRightsGranted, user), 0);
    EXPECT_TRUE(PumpUntil([&] { return play->IsPlaying() && info->nState == PANE_VIEWING; }))
        << "the pane does not play again";
}

}  // namespace

namespace {

// With fixed bars, in nine panes: the first and the fifth pane play with their analysis on.
// The main window's layout buttons go to four panes, to nine and to four again: the first
// pane stays visible throughout and keeps its analysis, its button showing it; the fifth,
// hidden by the four-pane layout, has it again each time it shows.
TEST_F(MainWindowPaneStates, APaneThatStaysVisibleThroughLayoutChangesKeepsItsAnalysis) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(ua::Click(hwnd_, "toolbar_float"));
    ASSERT_TRUE(PumpUntil([&] { return !f_->m_bFloatingBars; }));
    ASSERT_TRUE(ua::Click(hwnd_, "monitor_btn_mpu_style_9_avr"));
    ASSERT_TRUE(PumpUntil([&] { return f_->LivePage()->PaneCount() == 9; }));
    constexpr int kStays = 0, kHides = 4;
    for (int p = 0; p <= kHides; ++p) ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(p));
    for (int p : {kStays, kHides}) {
        CControlUI* button = PaneControl(p, "monitor_pane_tool_intelligent_alarm");
        ASSERT_TRUE(PumpUntil([&] { return button->IsVisible(); }));
        ua::ManagerOf(hwnd_)->PaintNow();
        ASSERT_TRUE(ua::Click(hwnd_, button));
        ASSERT_TRUE(PumpUntil([&] { return f_->LivePage()->PlayWnd(p)->IntelligentCallBackOn(); }))
            << "pane " << p << ": the analysis does not start";
    }
    CControlUI* button = PaneControl(kStays, "monitor_pane_tool_intelligent_alarm");
    const DWORD onLook = button->GetBkColor();
    const struct {
        const char* button;
        int panes;
    } layouts[] = {{"monitor_btn_mpu_style_4", 4}, {"monitor_btn_mpu_style_9_avr", 9}, {"monitor_btn_mpu_style_4", 4}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.panes);
        ASSERT_TRUE(ua::Click(hwnd_, layout.button));
        ASSERT_TRUE(PumpUntil([&] { return f_->LivePage()->PaneCount() == layout.panes; }));
        ua::ManagerOf(hwnd_)->PaintNow();
        CMonitorWndPanePlay* stays = f_->LivePage()->PlayWnd(kStays);
        EXPECT_TRUE(stays->IsPlaying());
        EXPECT_TRUE(stays->IntelligentCallBackOn()) << "the visible pane's analysis went off";
        EXPECT_EQ(button->GetBkColor(), onLook) << "the analysis button no longer looks on";
        if (layout.panes == 9) {
            CMonitorWndPanePlay* back = f_->LivePage()->PlayWnd(kHides);
            EXPECT_TRUE(PumpUntil([&] { return back->IsPlaying() && back->IntelligentCallBackOn(); }))
                << "the pane shown again lacks its analysis";
        }
    }
}

}  // namespace

namespace {

// The profile lists one camera's model as without image adjustment and another's as an
// older, level-scaled one, beside a camera of a model in no list. Each focused in turn by a
// click on its pane: the camera of no list gets the PTZ panel's picture sliders; the one
// without adjustment has brightness and saturation disabled (contrast is the panel's own,
// given back to every model not level-scaled); the older one has contrast disabled and its
// brightness on the older models' scale. Focused one after the other at once, each camera's
// picture values are read although the last one's function states are still being asked.
TEST_F(MainWindowPaneStates, TheProfilesCameraModelListsDecideThePtzPanelsPictureSliders) {
    ASSERT_NO_FATAL_FAILURE(Start(0, [](nvrsim::TSimConfig* config) {
        config->devices[0].typeName = "IPC-PLAIN";
        config->devices[1].typeName = "IPC-FIXED";
        config->devices[2].typeName = "IPC-OLD";
        CNcDataProfile* profile = g_pNcGlobal->Profile();
        profile->SetString("NoImageAdjust", "PtzCameraModels", "IPC-FIXED");
        profile->SetString("LevelScaled", "PtzCameraModels", " IPC-EARLY , IPC-OLD,");
    }));
    for (int p = 0; p < kCameras; ++p) ASSERT_NO_FATAL_FAILURE(PlayFirstCamera(p, size_t(p)));
    ASSERT_NE(f_->PtzPanel(), nullptr);
    const auto slider = [&](const char* name) {
        auto* c = static_cast<CSliderUI*>(f_->m_PaintManager.FindSubControlByName(f_->PtzPanel(), name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    };
    const struct {
        bool brightness, contrast, saturation;
        int brightnessMax;
    } cases[] = {{true, true, true, 255}, {false, true, false, -1}, {true, false, true, 255}};
    for (int p = 0; p < kCameras; ++p) {
        SCOPED_TRACE(p);
        const RECT pane = f_->LivePage()->Pane(p)->GetPos();
        ASSERT_TRUE(ua::ClickAt(hwnd_, POINT{(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2}));
        ASSERT_TRUE(PumpUntil([&] { return f_->LivePage()->FocusPane() == p; }));
        const auto& c = cases[p];
        EXPECT_TRUE(PumpUntil([&] {
            return slider("monitor_ptz_slider_brightness")->IsEnabled() == c.brightness &&
                   slider("monitor_ptz_slider_Contrast")->IsEnabled() == c.contrast &&
                   slider("monitor_ptz_slider_Saturation")->IsEnabled() == c.saturation;
        })) << "brightness "
            << slider("monitor_ptz_slider_brightness")->IsEnabled() << ", contrast "
            << slider("monitor_ptz_slider_Contrast")->IsEnabled() << ", saturation "
            << slider("monitor_ptz_slider_Saturation")->IsEnabled();
        if (c.brightnessMax > 0) {
            EXPECT_EQ(slider("monitor_ptz_slider_brightness")->GetMaxValue(), c.brightnessMax);
        }
    }
}

// A list as the profile holds it: texts between commas, blanks around them dropped.
TEST(PtzModelList, TheProfilesTextGivesItsModels) {
    const struct {
        const char* text;
        std::vector<std::string> models;
    } cases[] = {{"", {}}, {" , ,", {}}, {"A", {"A"}}, {" A B ,C,, D ", {"A B", "C", "D"}}};
    for (const auto& c : cases) EXPECT_EQ(ParsePtzModelList(c.text), c.models) << '"' << c.text << '"';
}

}  // namespace
