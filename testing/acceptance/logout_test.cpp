// Log out and log in again: the log-out asks, lets the NVR go, keeps the tree's state in the
// data folder and ends the client with automatic login off; the next start shows the login
// window, and that login brings the tree and the connection back.
#include <sys/wait.h>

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

TEST(Logout, LogOutThenLogInAgain) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    // The log-out button stays disabled for a few seconds after a login.
    const std::vector<TWindow> before = s.Screen().Windows();
    TWindow box;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kLogInOutX, kTitleY);
            return corvane_test::WaitUntil([&] { return (box = NewWindow(s.Screen(), before)).id != 0; }, 1000, 50);
        },
        30000, 10))
        << "the log-out button asks nothing";
    // Yes.
    s.Screen().Click(box.rect.x + box.rect.w - 135, box.rect.y + box.rect.h - 25);
    EXPECT_TRUE(s.Sim().WaitNoClient(30000)) << "the NVR stays connected after the log-out";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 30000, 50))
        << "the client still runs after the log-out";
    const int status = s.Desk().Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::filesystem::path data = std::filesystem::path(s.RunDir()) / "data" / "corvane";
    EXPECT_TRUE(std::filesystem::exists(data / "mdevtre.exp")) << "the tree's state is not kept in the data folder";

    // The next start asks for a login (no automatic one) and connects the NVR again.
    ASSERT_TRUE(s.RestartDesk());
    ASSERT_TRUE(s.WaitLoginWindow()) << "no login window at the next start";
    EXPECT_EQ(s.Sim().Clients(), 0) << "the NVR was connected before the login";
    const TShot loggedOut = s.Screen().Shot();
    ASSERT_TRUE(s.LogIn()) << "the NVR is not connected after the second login";
    EXPECT_TRUE(s.WaitTreeFilledSince(loggedOut)) << "the device tree stays empty after the second login";
    s.Keep("after_second_login");
    EXPECT_TRUE(s.Desk().Running());
}

// The log-out question is a Yes/No box: Escape answers No and leaves the operator logged in;
// Return answers Yes and logs out.
TEST(Logout, TheQuestionAnswersEscapeAndReturn) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const std::vector<TWindow> before = s.Screen().Windows();
    auto ask = [&] {
        TWindow box;
        corvane_test::WaitUntil(
            [&] {
                s.Screen().Click(kLogInOutX, kTitleY);
                return corvane_test::WaitUntil([&] { return (box = NewWindow(s.Screen(), before)).id != 0; }, 1000, 50);
            },
            30000, 10);
        return box;
    };
    TWindow box = ask();
    ASSERT_NE(box.id, 0u) << "the log-out button asks nothing";
    s.Keep("logout_question");
    s.Screen().Key("Escape");
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return NewWindow(s.Screen(), before).id == 0; }, 30000, 50))
        << "Escape leaves the question open";
    EXPECT_TRUE(s.Desk().Running()) << "Escape logged out";
    EXPECT_GE(s.Sim().Clients(), 1) << "Escape let the NVR go";

    box = ask();
    ASSERT_NE(box.id, 0u) << "the log-out button asks nothing the second time";
    s.Screen().Key("Return");
    EXPECT_TRUE(s.Sim().WaitNoClient(30000)) << "Return did not answer Yes";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 30000, 50))
        << "the client still runs after Return on the question";
    const int status = s.Desk().Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace acceptance
