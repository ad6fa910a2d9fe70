// Log out and log in again: the log-out asks, lets the NVR go, empties the device tree and
// shows the login window; the next login brings the tree and the connection back. Disabled
// until the log-out opens the login window again (today it leaves the client without one).
#include <filesystem>

#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// A window that is neither the main window nor the X server's own.
TWindow NewWindow(CXScreen& screen, const std::vector<TWindow>& before) {
    for (const TWindow& w : screen.Windows()) {
        bool known = false;
        for (const TWindow& b : before) known = known || b.id == w.id;
        if (!known) return w;
    }
    return {};
}

TEST(Logout, DISABLED_LogOutThenLogInAgain) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    const TShot empty = s.Screen().Shot();
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(empty, kTreeArea) > 0.01; }, 20000, 100));
    // The log-out button stays disabled for a few seconds after a login.
    const std::vector<TWindow> before = s.Screen().Windows();
    TWindow box;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kLogInOutX, kTitleY);
            return corvane_test::WaitUntil([&] { return (box = NewWindow(s.Screen(), before)).id != 0; }, 1000, 50);
        },
        15000, 10))
        << "the log-out button asks nothing";
    // Yes.
    s.Screen().Click(box.rect.x + box.rect.w - 135, box.rect.y + box.rect.h - 25);
    EXPECT_TRUE(s.Sim().WaitNoClient(10000)) << "the NVR stays connected after the log-out";
    TWindow login;
    ASSERT_TRUE(s.WaitLoginWindow(&login)) << "no login window after the log-out";
    const std::filesystem::path data = std::filesystem::path(s.RunDir()) / "data" / "corvane";
    EXPECT_TRUE(std::filesystem::exists(data / "mdevtre.exp")) << "the tree's state is not kept in the data folder";
    const TShot loggedOut = s.Screen().Shot();
    EXPECT_LT(loggedOut.Colours(kTreeArea, 8), 3) << "the device tree still shows the cameras";

    s.EnterPassword(login, kAdminPassword);
    EXPECT_TRUE(s.Screen().WaitNoWindow("LocalUserLogInOut", 15000));
    EXPECT_TRUE(s.Sim().WaitClients(1, 30000)) << "the NVR is not connected after the second login";
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(loggedOut, kTreeArea) > 0.01; }, 20000, 100))
        << "the device tree stays empty after the second login";
    s.Keep("after_second_login");
    EXPECT_TRUE(s.Desk().Running());
}

}  // namespace
}  // namespace acceptance
