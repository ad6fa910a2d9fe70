// The face page in the main window against the in-process simulated NVR: the NVR's announced
// captures fill the face view's ring only while the face page shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/intelligent/face_page.h"
#include "client/intelligent/face_recognition.h"
#include "client/intelligent/fr_container_monitor_ctrl.h"
#include "client/intelligent/fr_monitor_image_pane.h"
#include "client/intelligent/fr_monitor_play_wnd.h"
#include "client/monitor/monitor_list.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "media/transport/media_rcv.h"
#include "media/transport/net_globals.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_pu.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameFace = frametest::HeadlessFrameTest;

// The receive state of the media receiver on local RTP port `port`; false when none.
bool ReceiverOn(uint16_t port, TAdvancedRcvInfo* advanced) {
    bool found = false;
    MedianetTableLock(false);
    for (s32 i = 0; i < MedianetRcvCount() && !found; ++i) {
        CVxvMediaRcv* rcv = MedianetRcvAt(i);
        TRcvStatus st{};
        if (!rcv || rcv->GetStatus(&st) != 0 || st.m_tRcvAddr.m_tLocalNet.m_wRTPPort != port) continue;
        found = rcv->GetAdvancedRcvInfo(advanced) == 0;
    }
    MedianetTableUnlock(false);
    return found;
}

// The NVR's announcement of one capture: the share's folder, then up to five entries of the
// picture's name and its camera.
std::vector<uint8_t> Capture(const std::string& file) {
    constexpr size_t kFolderBytes = 512, kEntries = 5, kEntryBytes = 1024;
    std::vector<uint8_t> body(kFolderBytes + kEntries * kEntryBytes, 0);
    const std::string folder = "\\share\\capture\\", entry = file + "#1";
    std::copy(folder.begin(), folder.end(), body.begin());
    std::copy(entry.begin(), entry.end(), body.begin() + kFolderBytes);
    return body;
}

TEST_F(MainFrameFace, CapturesReachTheFaceViewOnlyWhileTheFacePageShows) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.devices = {{1, 2, "Gate", true, 0x0100000a, 1}};
    sim.Configure(config);
    const uint16_t simPort = sim.Start(0);
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, simPort);
    ASSERT_NE(nvr, nullptr);

    // The edition that offers the page shows its option in the caption.
    CControlUI* offer = ua::FindControl(hwnd_, "FaceRecognitionHor");
    ASSERT_NE(offer, nullptr);
    offer->SetVisible(true);
    CControlUI* faceOption = static_cast<CContainerUI*>(offer)->GetItemAt(0);
    ASSERT_NE(faceOption, nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, faceOption));
    ua::PumpMessages();
    ASSERT_EQ(f_->CurrentPage(), 6);
    CFaceRecognition* view = f_->Face()->View();
    ASSERT_NE(view, nullptr);
    auto pane = [&](int i) {
        return dynamic_cast<CFRMonitorImagePane*>(
            ua::FindControl(hwnd_, ("MonitorImagePane_" + std::to_string(i)).c_str()));
    };
    ASSERT_NE(pane(0), nullptr);
    ASSERT_NE(pane(1), nullptr);
    auto shownAt = [&](int i, const std::string& file) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return pane(i)->m_bShown && pane(i)->Path().find(file) != std::string::npos;
            },
            20000);
    };
    auto announce = [&](const std::string& file) {
        const std::vector<uint8_t> body = Capture(file);
        ASSERT_GT(sim.Notify(NVR_NC_MONITOR_IPCINTELLE_JPEGS_RESULT_NTY, body.data(), uint32_t(body.size())), 0);
    };

    announce("first.jpg");
    ASSERT_TRUE(shownAt(0, "first.jpg")) << "the shown face view takes no capture";
    // With the live page shown a capture leaves the ring as it is: the next one, back on the
    // face page, takes the second place.
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    ua::PumpMessages();
    ASSERT_NE(f_->CurrentPage(), 6);
    announce("hidden.jpg");
    // The NVR's next notice, a new name of its camera, comes after the capture: once the
    // client knows the name, the capture has been handed to the window.
    config.devices[0].alias = "Porch";
    sim.Configure(config);
    nvrsim::NotifySimDeviceLists(sim);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            TDevInfo dev;
            return nvr->GetLibData() && nvr->GetLibData()->GetDvsBaseInfo(1, &dev) == 1 &&
                   std::string(dev.achAlias) == "Porch";
        },
        20000));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd_, faceOption));
    ua::PumpMessages();
    announce("second.jpg");
    EXPECT_TRUE(shownAt(1, "second.jpg")) << "place 2 holds " << pane(1)->Path();
    EXPECT_FALSE(pane(2) && pane(2)->m_bShown);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// The face page offers the cameras of the NVR that logged in last, as the NVR's synchronised
// lists name them: the operator who opens the page after the login finds them there.
TEST_F(MainFrameFace, ThePageOffersTheCamerasOfTheNvrThatLoggedIn) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.devices = {{1, 2, "Gate", true, 0x0100000a, 1}, {2, 2, "Yard", true, 0x0200000a, 1}};
    sim.Configure(config);
    const uint16_t simPort = sim.Start(0);
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, simPort);
    ASSERT_NE(nvr, nullptr);

    CControlUI* offer = ua::FindControl(hwnd_, "FaceRecognitionHor");
    ASSERT_NE(offer, nullptr);
    offer->SetVisible(true);
    CControlUI* faceOption = static_cast<CContainerUI*>(offer)->GetItemAt(0);
    ASSERT_NE(faceOption, nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, faceOption));
    ua::PumpMessages();
    ASSERT_EQ(f_->CurrentPage(), 6);
    auto* cameras = dynamic_cast<CListUI*>(ua::FindControl(hwnd_, "listIpc"));
    ASSERT_NE(cameras, nullptr);
    auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < cameras->GetCount(); ++i)
            if (auto* item = dynamic_cast<CListTextElementUI*>(cameras->GetItemAt(i))) out.push_back(item->GetText(0));
        return out;
    };
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return names() == std::vector<std::string>{"Gate", "Yard"};
        },
        20000))
        << "the page offers " << names().size() << " cameras";
    EXPECT_EQ(f_->Face()->View()->m_nCurNvr, int(nvr->m_byInsId));

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// The face page's monitored camera, with the library's resend switch (which its debug
// commands turn) set before the page first shows: its video receiver asks for lost packets
// again only while the switch is on.
class MainFrameFaceResend : public frametest::HeadlessFrameTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        HeadlessFrameTest::TearDown();
        g_bNcNetRetrans = 1;
    }
};

TEST_P(MainFrameFaceResend, TheMonitoredCamerasVideoAsksForLostPacketsAsTheResendSwitchSays) {
    const bool resend = GetParam();
    g_bNcNetRetrans = resend ? 1 : 0;
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.wVersion = 12841;
    config.byTypeCode = 115;
    config.devices = {{1, 2, "Gate", true, 0x0100000a, 1}};
    sim.Configure(config);
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    // The page starts monitoring the NVR's first camera when it shows: once the NVR's
    // synchronisation has ended (its end puts the camera rows into the device tree).
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            CMonitorListUI* tree = f_->GetDevTree();
            for (int i = 0; tree && i < tree->GetCount(); ++i)
                if (TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
                    node && node->type == DEVTREE_NODE_ENC)
                    return true;
            return false;
        },
        30000))
        << "the NVR's synchronisation does not end";

    CControlUI* offer = ua::FindControl(hwnd_, "FaceRecognitionHor");
    ASSERT_NE(offer, nullptr);
    offer->SetVisible(true);
    CControlUI* faceOption = static_cast<CContainerUI*>(offer)->GetItemAt(0);
    ASSERT_TRUE(ua::Click(hwnd_, faceOption));
    ua::PumpMessages();
    ASSERT_EQ(f_->CurrentPage(), 6);
    auto* monitor = dynamic_cast<CFRContainerMonitorCtrl*>(ua::FindControl(hwnd_, "ContainerMonitorCtrl"));
    ASSERT_NE(monitor, nullptr);
    CFRMonitorPlayWnd* play = monitor->PlayWnd();
    ASSERT_NE(play, nullptr);
    uint8_t dst[16] = {};
    ASSERT_TRUE(nvr->GetLibData()->GetMonitorDst(CFRMonitorPlayWnd::kView, dst));
    TDevChnNo rcv;
    std::memcpy(&rcv, dst, sizeof rcv);
    TAdvancedRcvInfo adv{};
    // The stream's set-up asks the NVR while other parts of the client may be asking it too
    // (one question at a time): a start that found the NVR busy is tried again as an operator
    // would, by leaving the page and opening it again.
    int idle = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            corvane::win32::AdvanceTestClock(100);  // the page's start is a moment after it shows
            ua::PumpMessages();
            if (play->m_bPlaying && ReceiverOn(rcv.wReserved12, &adv)) return true;
            if (!play->m_bPlaying && ++idle % 20 == 0) {
                ua::Click(hwnd_, "livefunc");
                ua::PumpMessages();
                ua::Click(hwnd_, faceOption);
            }
            return false;
        },
        30000))
        << "the monitored camera does not play on port " << rcv.wReserved12;
    EXPECT_EQ(adv.m_bRepeatSnd != 0, resend);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

INSTANTIATE_TEST_SUITE_P(Switch, MainFrameFaceResend, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
