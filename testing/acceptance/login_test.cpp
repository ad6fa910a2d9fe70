// The first login: a wrong password is refused in the login window, the right one opens the
// main window, which connects its NVR and shows its cameras in the device tree.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// Red pixels (the refusal's text) inside the login window.
int RedPixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            uint32_t p = s.At(x, y);
            n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
        }
    return n;
}

TEST(Login, WrongPasswordIsRefusedThenTheRightOneOpensTheMainWindow) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    TWindow login;
    ASSERT_TRUE(s.WaitLoginWindow(&login));
    EXPECT_EQ(RedPixels(s.Screen().Shot(), login.rect), 0);
    // The client names the video driver it shows its windows with: X11, on the display given.
    EXPECT_NE(s.DeskOutput().find("SDL video driver \"x11\" (DISPLAY \"" + s.Screen().Display() + "\")"),
              std::string::npos)
        << s.DeskOutput();

    s.EnterPassword(login, "not-the-password");
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return RedPixels(s.Screen().Shot(), login.rect) > 30; }, 30000, 50))
        << "no refusal shows in the login window";
    EXPECT_NE(s.Screen().Find("LocalUserLogInOut").id, 0u) << "the login window closed on a wrong password";
    EXPECT_EQ(s.Sim().Clients(), 0) << "the NVR was connected before a login";

    const TShot before = s.Screen().Shot();
    s.EnterPassword(login, kAdminPassword);
    EXPECT_TRUE(s.Screen().WaitNoWindow("LocalUserLogInOut", 30000)) << "the right password did not log in";
    EXPECT_TRUE(s.Sim().WaitClients(1, 30000)) << "the NVR marked for automatic connection was not connected";
    // The NVR and its four cameras appear in the device tree.
    EXPECT_TRUE(s.WaitTreeFilledSince(before)) << "the device tree shows no cameras";
    s.Keep("after_login");
    EXPECT_TRUE(s.Desk().Running());
}

}  // namespace
}  // namespace acceptance
