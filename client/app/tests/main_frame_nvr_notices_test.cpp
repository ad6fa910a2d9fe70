// The main window logged in to the simulated NVR, on two of the NVR's notices: a repeated disk
// notice shows the NVR's address and the text of the notice's event number in a box, and a
// change of the NVR's output redraws the output layout window a monitor window has open.
#include <gtest/gtest.h>

#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_global.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/tool_launchers.h"
#include "client/nvrmgmt/output/mpu_style_layout.h"
#include "client/nvrmgmt/output/mpu_style_setting_wnd.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

class MainFrameNvrNotices : public frametest::HeadlessFrameTest {
protected:
    void TearDown() override {
        if (libs_ && IsWindow(hwnd_)) {
            PostMessageA(hwnd_, WM_CLOSE, 1, 0);
            ua::PumpMessages();
        }
        frametest::HeadlessFrameTest::TearDown();
        if (libs_) {
            EXPECT_TRUE(CMainFrame::UninitLibs());
        }
    }
    // Logged in to a fresh simulator; the NVR.
    CNcNvrData* LogIn() {
        if (!(libs_ = f_->InitLibs())) return nullptr;
        sim().Reset();
        return frametest::LogInToSimNvr(f_, sim().Start(0));
    }
    static nvrsim::CNvrSim& sim() { return nvrsim::CNvrSim::Instance(); }
    bool PumpUntil(const std::function<bool()>& done, int ms = 30000) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return done();
            },
            ms);
    }
    bool libs_ = false;
};

TEST_F(MainFrameNvrNotices, ARepeatedDiskNoticeShowsTheNvrsAddressAndTheTextOfItsEvent) {
    CNcNvrData* nvr = LogIn();
    ASSERT_NE(nvr, nullptr);
    ASSERT_NE(g_pNcGlobal, nullptr);
    // The notice's result word is the number of the event the NVR reports.
    constexpr uint16_t kEvent = 53004;
    const std::string event = g_pNcGlobal->GetTxtResource(kEvent);
    ASSERT_FALSE(event.empty());
    ASSERT_NE(event, g_pNcGlobal->GetTxtResource(0));

    uikittest::CBoxAnswerer answerer(hwnd_, {uikittest::CBoxAnswerer::kShownOk}, 60000);
    const uint8_t body[] = {1, 0};
    ASSERT_EQ(sim().Notify(NVR_NC_DISK_INFO_REPEAT_NTY, body, sizeof body, kEvent), 1);
    ASSERT_TRUE(PumpUntil([&] { return answerer.Answered(); }, 60000)) << "no box for the repeated disk notice";
    EXPECT_EQ(answerer.Text(), "NVR:127.0.0.1, " + event);
    EXPECT_EQ(answerer.Texts().size(), 1u);
}

// The layout window of the main window, opened from the NVR's menu: a style button's click asks
// the NVR for the style, and the window redraws its panes when the NVR's notice of the new
// output comes.
TEST_F(MainFrameNvrNotices, TheLayoutWindowRedrawsItsPanesWhenTheNvrReportsItsNewOutput) {
    CNcNvrData* nvr = LogIn();
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = nvr->m_byInsId;
    ASSERT_TRUE(RunToolCommand(f_, "monitor_list_nvr_layout_style", TToolTarget(nvr, ins, 1, 0)));
    ua::PumpMessages();
    auto* wnd = dynamic_cast<CNVRMpuStyleSettingWnd*>(MonitorToolSlot(f_, EMonitorTool::MpuStyle));
    ASSERT_TRUE(wnd && IsWindow(wnd->GetHWND()));
    const HWND h = wnd->GetHWND();
    auto panes = [h] {
        int n = 0;
        for (int p = 1; p <= kMpuPanes; ++p) n += ua::IsVisible(h, ("nvrmpustylepane" + std::to_string(p)).c_str());
        return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Loading() && panes() == 4; })) << panes();

    ASSERT_TRUE(ua::Click(h, "nvrmpustylebutton1"));
    ASSERT_TRUE(PumpUntil([] { return sim().WaitRequest(NC_NVR_CHANGE_MPUSTYLE_REQ, 0) == 1; }));
    EXPECT_TRUE(PumpUntil([&] { return panes() == 1; })) << panes();
}

}  // namespace
