// The alarm window of an NVR that does not answer its alarm settings: the window opens from
// the NVR's menu while the NVR keeps silent, its caption says that it reads the settings, and
// when the client gives the read up the sign goes and the window's close button closes it.
#include <gtest/gtest.h>

#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The NVR menu's alarm entry beside the point of the right click; in the window centred over
// the main window: its body, the busy sign in its caption and its close button.
inline constexpr int kMenuAlarmDx = 85, kMenuAlarmY = 177;
inline const TRect kWindowArea{500, 300, 600, 300};
inline const TRect kBusySign{1050, 188, 360, 18};
inline constexpr int kCloseX = 1423, kCloseY = 197;
// The client gives a silent NVR's read up after 30 s; the bound leaves room for a slow machine.
inline constexpr int kGiveUpBoundMs = 150000;

TEST(AlarmManagerSilentNvr, TheWindowOpensWhileTheNvrIsSilentAndClosesOnceTheReadIsGivenUp) {
    corvane_test::CTempDir dir("acc_alarm_silent");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim) && s.LogIn()) << "the client does not start and log in";
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(),
                                       "fault " + std::to_string(NC_NVR20_GET_SRVALARM_HANDLE_REQ) + " silent"),
              "ok");

    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50))
        << "the NVR's menu does not open";
    s.Screen().Click(kTreeX + kMenuAlarmDx, kMenuAlarmY);
    // The window shows while its first read has gone to the NVR and is not answered.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return !corvane_test::SimRequestsOf(log, NC_NVR20_GET_SRVALARM_HANDLE_REQ).empty() &&
                   s.Screen().Shot().Changed(before, kWindowArea) > 0.3;
        },
        30000, 50))
        << "the alarm window does not show";
    const TShot busy = s.Screen().Shot();
    s.Keep("alarm_mgr_silent_busy");
    // The read is given up: the caption's sign goes.
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(busy, kBusySign) > 0.02; }, kGiveUpBoundMs, 100))
        << "the busy sign stays";
    s.Keep("alarm_mgr_silent_given_up");
    const TShot open = s.Screen().Shot();
    s.Screen().Click(kCloseX, kCloseY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(open, kWindowArea) > 0.3; }, 30000, 50))
        << "the window does not close";
}

}  // namespace
}  // namespace acceptance
