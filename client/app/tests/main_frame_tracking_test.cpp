// The tracking page in the main window against the in-process simulated NVR: a change of the
// NVR's device list reaches the page, whose camera list follows when it shows that NVR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_pu.h"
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

}  // namespace
