// The face page in the main window against the in-process simulated NVR: the NVR's announced
// captures fill the face view's ring only while the face page shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/intelligent/face_page.h"
#include "client/intelligent/face_recognition.h"
#include "client/intelligent/fr_monitor_image_pane.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_pu.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameFace = frametest::HeadlessFrameTest;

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

}  // namespace
