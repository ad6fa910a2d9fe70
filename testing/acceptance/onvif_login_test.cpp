// An ONVIF camera that the NVR found but cannot log in to: its row in the device tree shows
// the login icon, which opens the camera login dialog; the operator types the camera's user
// name and password and confirms; one add request reaches the NVR with the camera's record
// and the login, and the dialog closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The found camera's row (the devices in name order: Entrance, Lobby, OnvifCam, Parking,
// Stairs), its login icon at the row's right end, and the dialog centred over the main
// window: its caption, the two edits and OK.
constexpr int kOnvifRow = 3, kLoginIconX = 253;
const TRect kDialogCaption{790, 425, 340, 30};
constexpr int kUserX = 1028, kUserY = 528, kPasswordX = 1028, kPasswordY = 556;
constexpr int kOkX = 1000, kOkY = 635;

std::vector<std::vector<uint8_t>> LoggedAdds(const std::string& log) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR_ADD_DEV_NOAUTH_REQ) out.push_back(r.body);
    return out;
}

TEST(OnvifLogin, TheLoginIconOfAFoundCameraSendsTheTypedLoginToTheNvr) {
    corvane_test::CTempDir dir("acc_onvif");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.devices.push_back("5:OnvifCam:online:127.0.0.1:0:ONVIF");
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    // The pointer on the row shows its icons; a click on the login icon opens the dialog
    // (again while a loaded machine draws the row late).
    const TShot before = s.Screen().Shot();
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(kLoginIconX - 1, TreeCameraY(kOnvifRow));
            s.Screen().Click(kLoginIconX, TreeCameraY(kOnvifRow));
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kDialogCaption) > 0.5; },
                                           3000, 50);
        },
        30000, 10))
        << "the camera login dialog does not open";
    s.Keep("onvif_login_dialog");

    s.Screen().Click(kUserX, kUserY);
    s.Screen().Type("admin");
    s.Screen().Click(kPasswordX, kPasswordY);
    s.Screen().Type("secret12");
    s.Screen().Click(kOkX, kOkY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !LoggedAdds(log).empty(); }, 30000, 50))
        << "no add request reached the NVR";
    const auto adds = LoggedAdds(log);
    ASSERT_EQ(adds.size(), 1u);
    // The camera's record as the NVR gave it, then the user name and the password in 33
    // bytes each.
    std::vector<uint8_t> login(66, 0);
    const std::string user = "admin", password = "secret12";
    std::copy(user.begin(), user.end(), login.begin());
    std::copy(password.begin(), password.end(), login.begin() + 33);
    const std::vector<uint8_t>& body = adds[0];
    ASSERT_EQ(body.size(), 123u + 66u);
    EXPECT_EQ(body[0], 5) << "not the found camera's record";
    EXPECT_EQ(std::vector<uint8_t>(body.end() - 66, body.end()), login);
    const std::string alias = "OnvifCam";
    EXPECT_NE(std::search(body.begin(), body.end() - 66, alias.begin(), alias.end()), body.end() - 66);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kDialogCaption) < 0.1; }, 30000, 50))
        << "the dialog stays open";
}

}  // namespace
}  // namespace acceptance
