// The client run by a hosting page for one NVR, as an operator meets it: no local login, the
// product icon at the caption's left end, the hosted NVR the tree's one row, named by its address; as its user and password were never
// given, its login asks for them, and what the operator types connects it and lists its
// cameras under it.
#include <gtest/gtest.h>

#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The login window, from its top left corner: the user and password edits and OK.
inline constexpr int kUserDx = 290, kUserDy = 86, kPasswordDx = 290, kPasswordDy = 114;
inline constexpr int kOkDx = 285, kOkDy = 398;
inline const TRect kNvrRow{40, kTreeNvrY - 12, 200, 24};
inline const TRect kCameraRows{40, TreeCameraY(1) - 12, 200, 50};
// The caption's product icon at its left end.
inline const TRect kProductIcon{8, 6, 30, 16};

TEST(WebMode, TheHostedNvrAsksForItsLoginAndListsItsCamerasOnceConnected) {
    corvane_test::CTempDir dir("acc_web_mode");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.StartHosted(sim, "127.0.0.1")) << "the hosted client does not start";

    TWindow login;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRConnectPropertyWnd", 60000, &login)) << "the hosted NVR asks for no login";
    EXPECT_FALSE(s.Screen().WaitWindow("LocalUserLogInOut", 1000)) << "a hosted start asks for a local user";
    const TShot asking = s.Screen().Shot();
    EXPECT_GT(asking.Colours(kNvrRow, 8), 2) << "the tree has no row for the hosted NVR";
    EXPECT_GT(asking.Colours(kProductIcon), 2) << "the caption shows no product icon";
    s.Keep("web_mode_login");
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_REGISTER_REQ).empty()) << "it connects before the login";

    auto at = [&](int dx, int dy) { s.Screen().Click(login.rect.x + dx, login.rect.y + dy); };
    at(kUserDx, kUserDy);
    s.Screen().Type("admin");
    at(kPasswordDx, kPasswordDy);
    s.Screen().Type("admin123");
    at(kOkDx, kOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("NVRConnectPropertyWnd", 30000)) << "OK does not end the login";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !corvane_test::SimRequestsOf(log, NC_NVR_REGISTER_REQ).empty(); },
                                        30000, 50))
        << "the typed login does not reach the NVR";
    // The NVR's row comes folded with its cameras: its fold mark shows them.
    EXPECT_TRUE(s.WaitCameraRows()) << "the tree does not list the hosted NVR's cameras";
    EXPECT_GT(s.Screen().Shot().Changed(asking, kCameraRows), 0.02);
    s.Keep("web_mode_connected");
}

}  // namespace
}  // namespace acceptance
