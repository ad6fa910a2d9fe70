// The login window as a new user meets it: the run command says the first password, the
// password field has the keyboard when the window opens, and the user list's tooltip does
// not stay over the password field once the list has been opened and closed.
#include <gtest/gtest.h>

#include <vector>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The login window's user list and password field, and its Log In button (the skin's layout).
constexpr int kUserDx = 253, kUserDy = 46;
constexpr int kLogInDx = 222, kLogInDy = 209;
TRect PasswordField(const TWindow& login) { return {login.rect.x + 140, login.rect.y + 66, 226, 18}; }

// Tip windows (no title, one line high) whose left edge lies at the pointer's `x`.
std::vector<TRect> TipsAt(const CXScreen& screen, int x) {
    std::vector<TRect> out;
    for (const TWindow& w : screen.Windows())
        if (w.title.empty() && w.rect.h > 8 && w.rect.h < 50 && w.rect.x >= x - 2 && w.rect.x <= x + 30)
            out.push_back(w.rect);
    return out;
}

TEST(LoginKeys, TheFirstPasswordIsSaidTypedWithoutAClickAndNoTipStaysOverIt) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    TWindow login;
    ASSERT_TRUE(s.WaitLoginWindow(&login));
    EXPECT_NE(s.DeskOutput().find(kAdminPassword), std::string::npos)
        << "the run command does not say the first password:\n"
        << s.DeskOutput();

    // The password typed at once, with no click: its dots show in the password field. It is
    // typed again only into a field that still shows nothing after a long wait (keys sent
    // before the window took the keyboard are lost): dots late to show on a busy machine must
    // not make it typed twice, which would be the wrong password.
    const TRect field = PasswordField(login);
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; attempt++) {
        s.Screen().Type(kAdminPassword);
        typed =
            corvane_test::WaitUntil([&] { return DarkTextWidth(s.Screen().Shot(), field, 0x606060) > 20; }, 15000, 100);
    }
    s.Keep("login_typed");
    ASSERT_TRUE(typed) << "what the user types first goes to no field";

    // The user list: its tip shows while the pointer rests on it; opened and closed again,
    // the tip has gone and does not come back over the password field.
    const int ux = login.rect.x + kUserDx, uy = login.rect.y + kUserDy;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(ux - 1, uy);
            s.Screen().Move(ux, uy);
            return corvane_test::WaitUntil([&] { return !TipsAt(s.Screen(), ux).empty(); }, 2000, 50);
        },
        30000, 10))
        << "the user list shows no tip";
    s.Screen().Click(ux, uy);
    s.Screen().Click(ux, uy);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return TipsAt(s.Screen(), ux).empty(); }, 30000, 50))
        << "the user list's tip stays after the list was opened and closed";
    EXPECT_FALSE(corvane_test::WaitUntil([&] { return !TipsAt(s.Screen(), ux).empty(); }, 2000, 50))
        << "the user list's tip comes back over the password field";
    s.Keep("login_list_closed");

    // The list's drop-down, closed by the click before, may still be on screen over the button
    // on a busy machine and take the first click: the button is clicked again then.
    bool gone = false;
    for (int attempt = 0; attempt < 3 && !gone; attempt++) {
        s.Screen().Click(login.rect.x + kLogInDx, login.rect.y + kLogInDy);
        gone = s.Screen().WaitNoWindow("LocalUserLogInOut", 15000);
    }
    EXPECT_TRUE(gone) << "the typed password did not log in";
}

}  // namespace
}  // namespace acceptance
