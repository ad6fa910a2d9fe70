// The tracking page in the main window against the in-process simulated NVR: a change of the
// NVR's device list reaches the page, whose camera list follows when it shows that NVR, and
// so does the device list that comes after the operator opened the page; a sighting played
// in the tracking view drives its record controls.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/intelligent/tracking/it_image_select.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "client/playback/playback_tab.h"
#include "compat/uitk/button.h"
#include "compat/uitk/progress.h"
#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_pu.h"
#include "testing/nvrsim/sim_face.h"
#include "testing/nvrsim/sim_tracking.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameTracking = frametest::HeadlessFrameTest;

std::vector<std::string> ComboTexts(CComboUI* combo) {
    std::vector<std::string> out;
    for (int i = 0; combo && i < combo->GetCount(); ++i) out.push_back(combo->GetItemAt(i)->GetText().GetData());
    return out;
}

// The caption's page option (the page itself has the same name).
CControlUI* CaptionOption(CMainFrame* f, const char* name) {
    auto* caption = dynamic_cast<CContainerUI*>(f->m_PaintManager.FindControl("caption"));
    for (int i = 0; caption && i < caption->GetCount(); ++i)
        if (auto* o = dynamic_cast<COptionUI*>(caption->GetItemAt(i)); o && o->GetName() == name) return o;
    return nullptr;
}

TEST_F(MainFrameTracking, TheCameraListFollowsADeviceChangeOfTheNvrThePageShows) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.wVersion = 12841;  // a tracking NVR
    config.byTypeCode = 115;
    config.devices = {{1, 2, "Gate", true, 0x0100000a, 1}, {2, 2, "Yard", true, 0x0200000a, 1}};
    sim.Configure(config);
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(frametest::LogInToSimNvr(f_, simPort), nullptr);

    // The operator turns to the page: it lists the NVR with its cameras.
    CControlUI* option = CaptionOption(f_, "IntelligentTracking");
    ASSERT_NE(option, nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, option));
    ASSERT_EQ(f_->CurrentPage(), 5);
    CUIIntelligentTracking* view = f_->Tracking()->View();
    ASSERT_NE(view, nullptr);
    auto* cameras = dynamic_cast<CComboUI*>(view->FindSubControl("IntelligentTrackCameraCombox"));
    ASSERT_NE(cameras, nullptr);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            const std::vector<std::string> names = ComboTexts(cameras);
            return names.size() == 2 && names[0].find("Gate") != std::string::npos;
        },
        20000))
        << "the page does not list the NVR's cameras";

    // The NVR's first camera takes another name and the NVR tells its device list changed.
    config.devices[0].alias = "Porch";
    sim.Configure(config);
    nvrsim::NotifySimDeviceLists(sim);
    std::vector<uint8_t> states(config.devices.size() * 140, 0);
    for (size_t k = 0; k < config.devices.size(); ++k) {
        states[k * 140] = config.devices[k].byId;
        states[k * 140 + 1] = config.devices[k].byType;
    }
    ASSERT_GT(sim.Notify(NVR_NC_ALLDVS_STATUS_NTY, states.data(), uint32_t(states.size())), 0);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            const std::vector<std::string> names = ComboTexts(cameras);
            return names.size() == 2 && names[0].find("Porch") != std::string::npos;
        },
        20000))
        << "the camera list still reads " << (ComboTexts(cameras).empty() ? "" : ComboTexts(cameras)[0]);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// As the client starts, both search forms of the page look back over the day before: their
// start dates show yesterday, their end dates today.
TEST_F(MainFrameTracking, BothSearchFormsStartOnTheDayBeforeOnceTheClientHasStarted) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    ASSERT_NE(frametest::LogInToSimNvr(f_, sim.Start(0)), nullptr);
    auto day = [](int64_t t) { return std::make_tuple(TimeGetYear(t), TimeGetMonth(t), TimeGetDay(t)); };
    const int64_t now = GetCurrentTime64();
    for (const char* form : {"TF_", "NM_"}) {
        SCOPED_TRACE(form);
        auto* start = dynamic_cast<CCMonthUI*>(
            f_->m_PaintManager.FindControl((std::string(form) + "IntelligentTrackStartDate").c_str()));
        auto* end = dynamic_cast<CCMonthUI*>(
            f_->m_PaintManager.FindControl((std::string(form) + "IntelligentTrackEndDate").c_str()));
        ASSERT_NE(start, nullptr);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(day(start->GetTime()), day(now - 86400));
        EXPECT_EQ(day(end->GetTime()), day(now));
    }
    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// The NVR's device list answer, held back until the test lets it go. The simulator's handler
// shares the held request, so that it outlives a test that ends early.
class CHeldDeviceList {
public:
    void Hold(nvrsim::CNvrSim& sim) {
        sim.SetHandler(NC_NVR_GET_DEVINFO_REQ,
                       [state = m_state](nvrsim::CNvrSim&, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                           std::lock_guard<std::mutex> lock(state->mutex);
                           state->held.emplace(s, r);
                       });
    }
    bool Holding() const {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->held.has_value();
    }
    // Answers the held request as the NVR would have.
    void Release(nvrsim::CNvrSim& sim) {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->held)
            nvrsim::FindTableHandler(NC_NVR_GET_DEVINFO_REQ)(sim, m_state->held->first, m_state->held->second);
        m_state->held.reset();
    }

private:
    struct TState {
        std::mutex mutex;
        std::optional<std::pair<nvrsim::TSimSession, nvrsim::TSimRequest>> held;
    };
    std::shared_ptr<TState> m_state = std::make_shared<TState>();
};

TEST_F(MainFrameTracking, CamerasThatComeAfterThePageWasOpenedFillBothForms) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.wVersion = 12841;
    config.byTypeCode = 115;
    config.devices = {{1, 2, "Gate", true, 0x0100000a, 1}, {2, 2, "Yard", true, 0x0200000a, 1}};
    sim.Configure(config);
    CHeldDeviceList devices;
    devices.Hold(sim);
    // The login goes as in LogInToSimNvr, whose end waits for the synchronisation this test holds.
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(simPort, 0);
    ASSERT_TRUE(f_->PostInitWindow());
    bool sawLogin = false;
    frametest::LogInWithSimNvrSoon(f_, simPort, 260, &sawLogin);
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    ua::AdvanceClock(3500);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return devices.Holding();
        },
        30000))
        << "the NVR is never asked for its devices";

    // The operator opens the page while the NVR's devices are still on their way.
    CControlUI* option = CaptionOption(f_, "IntelligentTracking");
    ASSERT_NE(option, nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, option));
    ASSERT_EQ(f_->CurrentPage(), 5);
    CUIIntelligentTracking* view = f_->Tracking()->View();
    ASSERT_NE(view, nullptr);
    auto* nvrs = dynamic_cast<CComboUI*>(view->FindSubControl("IntelligentTrackNVRCombox"));
    auto* cameras = dynamic_cast<CComboUI*>(view->FindSubControl("IntelligentTrackCameraCombox"));
    auto* monitorCameras = dynamic_cast<CComboUI*>(view->FindSubControl("ITMonitorCameraCombox"));
    ASSERT_TRUE(nvrs && cameras && monitorCameras);
    ASSERT_EQ(nvrs->GetCount(), 1);
    EXPECT_EQ(cameras->GetCount(), 0);

    devices.Release(sim);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            const std::vector<std::string> names = ComboTexts(cameras);
            return names.size() == 2 && names[0].find("Gate") != std::string::npos;
        },
        20000))
        << "the query form lists " << ComboTexts(cameras).size() << " cameras";
    EXPECT_EQ(cameras->GetCurSel(), 0);
    const std::vector<std::string> monitor = ComboTexts(monitorCameras);
    EXPECT_TRUE(monitor.size() == 2 && monitor[1].find("Yard") != std::string::npos)
        << "the monitor form lists " << monitor.size() << " cameras";

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// A query still waiting for the NVR's answer keeps its wait animation on the tracking page:
// turning to another page hides it, and the query still waits.
TEST_F(MainFrameTracking, AWaitingQueryTakesItsWaitAnimationAlongWhenThePageIsLeft) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.wVersion = 12841;
    config.byTypeCode = 115;
    config.devices = {{1, 2, "Gate", true, 0x0100000a, 1}};
    sim.Configure(config);
    // The NVR takes the query and is still searching.
    sim.SetHandler(NC_NVR_QUERY_IPCINTELLE_JPEGS_REQ,
                   [](nvrsim::CNvrSim& nvr, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                       nvr.Reply(s, NVR_NC_QUERY_IPCINTELLE_JPEGS_ACK, nullptr, 0, r.wValue);
                   });
    ASSERT_NE(frametest::LogInToSimNvr(f_, sim.Start(0)), nullptr);

    CControlUI* option = CaptionOption(f_, "IntelligentTracking");
    ASSERT_NE(option, nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, option));
    CUIIntelligentTracking* view = f_->Tracking()->View();
    ASSERT_NE(view, nullptr);
    auto* cameras = dynamic_cast<CComboUI*>(view->FindSubControl("IntelligentTrackCameraCombox"));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return cameras && cameras->GetCount() == 1;
        },
        20000));
    // On a slow machine the page may still refuse the query with a box (its NVR's cameras not
    // in yet): the box is answered and the search asked for again.
    std::string refused;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            refused.clear();
            frametest::AnswerBoxSoon(hwnd_, "IDOK", &refused);
            ua::Click(hwnd_, view->FindSubControl("IntelligentTrackSearchBtn"));
            ua::PumpMessages();
            return view->m_bQuerying;
        },
        20000))
        << "the query is refused: " << refused;
    HWND wait = ua::FindWindowByClassOrTitle("WndFloatWait", nullptr);
    ASSERT_TRUE(wait && IsWindowVisible(wait)) << "the query shows no wait animation";
    ASSERT_TRUE(view->m_bQuerying);

    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    ua::PumpMessages();
    EXPECT_EQ(f_->CurrentPage(), 0);
    EXPECT_FALSE(IsWindowVisible(wait)) << "the wait animation stays over the live page";
    EXPECT_TRUE(view->m_bQuerying);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// With the page's results shown, the operator's Page Down turns the grid's page and the
// arrow keys move its selection; on another page the keys leave the grid alone.
TEST_F(MainFrameTracking, PageAndArrowKeysTurnAndMoveTheShownResults) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.wVersion = 12841;
    config.byTypeCode = 115;
    config.devices = {{1, 2, "Gate", true, 0x0100000a, 1}};
    sim.Configure(config);
    corvane_test::CTempDir tmp("trackkeys");
    const std::string share = (tmp / "tracks").string();
    nvrsim::SetSimShareDir(share);
    setenv("CORVANE_SHARES", ("127.0.0.1/tracks=" + share).c_str(), 1);
    const std::string picture = std::string(getenv("CORVANE_SOURCE_DIR")) + "/recplayer/skin/bg0.jpg";
    ASSERT_EQ(nvrsim::SetSimTrackPictures(picture, 40), "ok");
    ASSERT_NE(frametest::LogInToSimNvr(f_, sim.Start(0)), nullptr);

    ASSERT_TRUE(ua::Click(hwnd_, CaptionOption(f_, "IntelligentTracking")));
    CUIIntelligentTracking* view = f_->Tracking()->View();
    ASSERT_NE(view, nullptr);
    auto* cameras = dynamic_cast<CComboUI*>(view->FindSubControl("IntelligentTrackCameraCombox"));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return cameras && cameras->GetCount() == 1;
        },
        20000));
    auto pageText = [&] { return std::string(view->FindSubControl("CurPage")->GetText().GetData()); };
    std::string refused;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            refused.clear();
            frametest::AnswerBoxSoon(hwnd_, "IDOK", &refused);
            ua::Click(hwnd_, view->FindSubControl("IntelligentTrackSearchBtn"));
            ua::PumpMessages();
            return view->m_bQuerying || pageText() == "1/2";
        },
        20000))
        << "the query is refused: " << refused;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return pageText() == "1/2";
        },
        30000))
        << "the results read " << pageText();
    auto* grid = dynamic_cast<CUIITImageSelectBody*>(view->FindSubControl("ImageSelectBody"));
    ASSERT_NE(grid, nullptr);
    // The load thread's pictures reach the page's panes: 36 on the first page of 40.
    auto pictures = [&] {
        int n = 0;
        for (CUIITImageSelectPane* p : grid->m_vecPanes) n += p->HasPicture();
        return n;
    };
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return pictures() == 36;
        },
        20000))
        << pictures() << " pictures shown";

    // Keys go to the main window, not to an edit of the page.
    ::SetFocus(hwnd_);
    ua::PressKey(VK_NEXT);
    ua::PumpMessages();
    EXPECT_EQ(pageText(), "2/2");
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return pictures() == 4 && grid->m_vecPanes[3]->HasPicture();
        },
        20000))
        << pictures() << " pictures shown on the last page";
    ua::PressKey(VK_PRIOR);
    ua::PumpMessages();
    EXPECT_EQ(pageText(), "1/2");
    grid->m_pSelPane = nullptr;
    ua::PressKey(VK_RIGHT);
    ua::PumpMessages();
    ASSERT_EQ(grid->Selected(), grid->m_vecPanes[0]);
    ua::PressKey(VK_DOWN);
    ua::PumpMessages();
    EXPECT_EQ(grid->Selected(), grid->m_vecPanes[6]);

    // On the live page the same keys leave the results as they are.
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    ua::PumpMessages();
    ::SetFocus(hwnd_);
    ua::PressKey(VK_NEXT);
    ua::PressKey(VK_RIGHT);
    ua::PumpMessages();
    EXPECT_EQ(pageText(), "1/2");
    EXPECT_EQ(grid->Selected(), grid->m_vecPanes[6]);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    nvrsim::SetSimTrackPictures("", 0);
    nvrsim::SetSimShareDir("");
    unsetenv("CORVANE_SHARES");
    sim.Reset();
}

// A result picture opened on the big picture and double-clicked plays its sighting in the
// tracking view: the record controls follow the group's playback (pause image and stop while
// it plays, play image while paused, both reset once stopped), the slider and the time text
// follow the NVR's progress over the four-minute window of the hit, and a click on the second
// camera's pane frames it as the selected one.
TEST_F(MainFrameTracking, ASightingPlayedInTheTrackingViewDrivesItsRecordControls) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.wVersion = 12841;
    config.byTypeCode = 115;
    config.devices = {{1, 2, "Gate", true, 0x0100000a, 1}, {2, 2, "Yard", true, 0x0200000a, 1}};
    sim.Configure(config);
    corvane_test::CTempDir tmp("trackplay");
    const std::string share = (tmp / "tracks").string();
    nvrsim::SetSimShareDir(share);
    setenv("CORVANE_SHARES", ("127.0.0.1/tracks=" + share).c_str(), 1);
    const std::string picture = std::string(getenv("CORVANE_SOURCE_DIR")) + "/recplayer/skin/bg0.jpg";
    ASSERT_EQ(nvrsim::SetSimTrackPictures(picture, 4), "ok");
    ASSERT_NE(frametest::LogInToSimNvr(f_, sim.Start(0)), nullptr);

    ASSERT_TRUE(ua::Click(hwnd_, CaptionOption(f_, "IntelligentTracking")));
    CUIIntelligentTracking* view = f_->Tracking()->View();
    ASSERT_NE(view, nullptr);
    auto pump = [](const std::function<bool()>& done, int ms = 20000) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return done();
            },
            ms);
    };
    auto* cameras = dynamic_cast<CComboUI*>(view->FindSubControl("IntelligentTrackCameraCombox"));
    ASSERT_TRUE(pump([&] { return cameras && cameras->GetCount() == 2; }));
    auto pageText = [&] { return std::string(view->FindSubControl("CurPage")->GetText().GetData()); };
    {
        // A refusal's box is answered while the query is asked for; the answerer's looks end
        // with the results (on the test clock they would run its timers on for the rest).
        uikittest::CBoxAnswerer refusal(hwnd_, {"IDOK"}, 60000);
        refusal.Until([&] { return pageText() == "1/1"; });
        ASSERT_TRUE(pump([&] {
            ua::Click(hwnd_, view->FindSubControl("IntelligentTrackSearchBtn"));
            ua::PumpMessages();
            return view->m_bQuerying || pageText() == "1/1";
        })) << "the query is refused: "
            << refusal.Text();
        ASSERT_TRUE(pump([&] { return pageText() == "1/1"; }, 30000)) << "the results read " << pageText();
    }
    auto* grid = dynamic_cast<CUIITImageSelectBody*>(view->FindSubControl("ImageSelectBody"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(pump([&] { return grid->m_vecPanes[1]->HasPicture(); })) << "the second picture never shows";

    CControlUI* play = view->FindSubControl("IT_rec_play_btn");
    CControlUI* stop = view->FindSubControl("IT_rec_stop_btn");
    CControlUI* download = view->FindSubControl("IT_rec_download_btn");
    CControlUI* time = view->FindSubControl("IT_rec_time_info");
    auto* slider = dynamic_cast<CSliderUI*>(view->FindSubControl("playprogressslider"));
    ASSERT_TRUE(play && stop && download && time && slider);
    auto playImage = [&] { return std::string(static_cast<CButtonUI*>(play)->GetNormalImage()); };
    CPlaybackTab* tab = f_->PlaybackPage()->Tab();
    ASSERT_NE(tab, nullptr);

    // The second picture on the big picture, then its record.
    ASSERT_TRUE(ua::DoubleClick(hwnd_, grid->m_vecPanes[1]));
    ua::PumpMessages();
    CControlUI* big = view->FindSubControl("ITImageBody");
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(ua::DoubleClick(hwnd_, big));
    ASSERT_TRUE(pump([&] { return tab->Context().byTrackState == 3; }))
        << "the tracking group does not play; state " << int(tab->Context().byTrackState);
    EXPECT_EQ(playImage(), "file='summary_pause_btn_nor.png'");
    EXPECT_TRUE(play->IsEnabled());
    EXPECT_TRUE(stop->IsEnabled());
    EXPECT_TRUE(download->IsEnabled());
    EXPECT_TRUE(slider->IsEnabled());
    for (const char* hidden : {"IT_rec_voice_slider", "IT_rec_voice_btn", "IT_rec_fullscreen_btn_1",
                               "IT_rec_fullscreen_btn_4", "IT_rec_snap_btn"})
        EXPECT_FALSE(view->FindSubControl(hidden)->IsVisible()) << hidden;
    // The hit's window is 120 s either side; the group starts 6 s before the hit and moves on.
    const std::regex running(R"(00:0[1-3]:\d\d / 00:04:00)");
    std::string shown;
    ASSERT_TRUE(pump([&] {
        shown = time->GetText().GetData();
        return std::regex_match(shown, running) && slider->GetValue() >= 114;
    })) << "the time text reads '"
        << shown << "', the slider " << slider->GetValue();

    // A click on the second camera's pane frames it alone.
    ASSERT_TRUE(ua::Click(hwnd_, view->FindSubControl("ITPlaybackPane02")));
    ua::PumpMessages();
    for (int n = 1; n <= 4; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "ITPlaybackPane0%d", n);
        EXPECT_EQ(view->FindSubControl(name)->GetBorderColor(), n == 2 ? 0xFFFFFF00u : 0xFF666666u) << name;
    }

    // Paused by the play button: the play image again, stop still offered.
    ASSERT_TRUE(ua::Click(hwnd_, play));
    ASSERT_TRUE(pump([&] { return tab->Context().byTrackState == 4; }));
    EXPECT_EQ(playImage(), "file='summary_play_btn_nor.png'");
    EXPECT_TRUE(play->IsEnabled());
    EXPECT_TRUE(stop->IsEnabled());
    EXPECT_TRUE(download->IsEnabled());
    EXPECT_TRUE(slider->IsEnabled());

    // Stopped: the group is ready to play again from the start, with nothing to show.
    ASSERT_TRUE(ua::Click(hwnd_, stop));
    ASSERT_TRUE(pump([&] { return tab->Context().byTrackState == 1; })) << "state " << int(tab->Context().byTrackState);
    EXPECT_EQ(playImage(), "file='summary_play_btn_nor.png'");
    EXPECT_TRUE(play->IsEnabled());
    EXPECT_FALSE(stop->IsEnabled());
    EXPECT_TRUE(download->IsEnabled());
    EXPECT_FALSE(slider->IsEnabled());
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(std::string(time->GetText().GetData()), "");

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    nvrsim::SetSimTrackPictures("", 0);
    nvrsim::SetSimShareDir("");
    unsetenv("CORVANE_SHARES");
    sim.Reset();
}

}  // namespace
