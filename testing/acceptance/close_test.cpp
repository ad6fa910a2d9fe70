// Ending the client: SIGTERM runs the close sequence (the NVR is let go, the process ends
// of itself) within 5 s; the close button asks first and ends it on Yes.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

TEST(Close, SigtermEndsTheClientThroughItsCloseSequenceWithinFiveSeconds) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(s.DeskPid(), SIGTERM), 0);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 5000, 20))
        << "the client still runs 5 s after SIGTERM";
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_LT(took, std::chrono::seconds(5));
    const int status = s.Desk().Stop();
    // It ended of itself, not by the signal and not by the deadline of the watcher.
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(s.Sim().WaitNoClient(5000));
}

// Before the login: SIGTERM while the login window waits ends the client as cleanly.
TEST(Close, SigtermWhileTheLoginWindowWaitsEndsTheClientCleanly) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitLoginWindow());
    ASSERT_EQ(kill(s.DeskPid(), SIGTERM), 0);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 5000, 20))
        << "the client still runs 5 s after SIGTERM";
    const int status = s.Desk().Stop();
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status << (WIFSIGNALED(status) ? " (killed by a signal)" : "");
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The X server ends under the logged-in client (the desktop session closed, the server
// crashed): the client ends of itself through its close sequence, as on SIGTERM.
TEST(Close, TheLossOfTheXServerEndsTheClientThroughItsCloseSequenceWithinFiveSeconds) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    const auto lost = std::chrono::steady_clock::now();
    s.StopXServer();
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 5000, 20))
        << "the client still runs 5 s after its X server ended";
    EXPECT_LT(std::chrono::steady_clock::now() - lost, std::chrono::seconds(5));
    const int status = s.Desk().Stop();
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not through the close sequence";
    EXPECT_NE(s.DeskOutput().find("the X display is gone"), std::string::npos) << s.DeskOutput();
    EXPECT_TRUE(s.Sim().WaitNoClient(5000));
}

TEST(Close, TheCloseButtonAsksAndEndsTheClientOnOk) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    // Cancel keeps the client running; OK ends it.
    s.Screen().Click(kCloseX, kTitleY);
    TWindow box;
    ASSERT_TRUE(s.Screen().WaitWindow("Warning", 10000, &box)) << "no exit question";
    s.Screen().Click(box.rect.x + box.rect.w - 50, box.rect.y + box.rect.h - 25);
    ASSERT_TRUE(s.Screen().WaitNoWindow("Warning", 10000));
    EXPECT_TRUE(s.Desk().Running());
    EXPECT_EQ(s.Sim().Clients(), 1);

    s.Screen().Click(kCloseX, kTitleY);
    ASSERT_TRUE(s.Screen().WaitWindow("Warning", 10000, &box));
    s.Screen().Click(box.rect.x + box.rect.w - 135, box.rect.y + box.rect.h - 25);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 10000, 20));
    const int status = s.Desk().Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(s.Sim().WaitNoClient(5000));
    // What the client keeps goes into the user's data folder, none of it into the program's.
    const std::filesystem::path data = std::filesystem::path(s.RunDir()) / "data" / "corvane";
    EXPECT_TRUE(std::filesystem::exists(data / "log" / "nclib.log"));
    EXPECT_TRUE(std::filesystem::exists(data / "log" / "gui.log"));
}

}  // namespace
}  // namespace acceptance
