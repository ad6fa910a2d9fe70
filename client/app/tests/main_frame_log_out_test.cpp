// The log-out button of the main window, clicked by the operator once it is enabled and
// confirmed: every NVR is let go, the login window of the log-out keeps the login settings with
// automatic login off, and the client ends.
#include <gtest/gtest.h>

#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_menu_input.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/nvrsim/nvr_sim.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameLogOut = frametest::HeadlessFrameTest;

TEST_F(MainFrameLogOut, TheConfirmedLogOutButtonLetsTheNvrsGoAndEndsTheClient) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    g_pNcGlobal->Profile()->SetInt("AutoLogin", "LoginUsers", 1);
    // The button is let go 5 s after the login.
    ua::AdvanceClock(5100);
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsEnabled(hwnd_, "nvrloginoutbtn"));

    ASSERT_EQ(sim.SessionsLoggedIn(), 1);

    // The click's messages run to the client's end: only what outlives the window is read.
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDOK", &said);
    ASSERT_TRUE(ua::Click(hwnd_, "nvrloginoutbtn"));
    EXPECT_TRUE(frametest::PumpUntil([this] { return !IsWindow(hwnd_); })) << "the client does not end";
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(30272));
    EXPECT_TRUE(frametest::PumpUntil([&] { return sim.SessionsLoggedIn() == 0; })) << "the NVR is not let go";
    EXPECT_EQ(FindWindowA(nullptr, "LocalUserLogInOut"), nullptr);
    EXPECT_EQ(g_pNcGlobal->Profile()->GetAutoLogin(), 0);
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

}  // namespace
