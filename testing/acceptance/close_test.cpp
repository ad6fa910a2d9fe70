// Ending the client: SIGTERM runs the close sequence (the NVR is let go, the process ends
// of itself with code 0, not by the signal nor by the stop watcher's deadline, which the
// program keeps itself); the close button asks first and ends it on Yes. The scenarios wait
// for the end with a generous bound and time nothing: a loaded machine closes slower.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The wait for a client asked to end: generous, for a loaded machine.
constexpr int kEndWaitMs = 60000;
// What the stop watcher writes when the close sequence overran its deadline.
constexpr char kDeadlineLine[] = "the close sequence did not end in time";

TEST(Close, SigtermEndsTheClientThroughItsCloseSequence) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_EQ(kill(s.DeskPid(), SIGTERM), 0);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, kEndWaitMs, 20))
        << "the client still runs a minute after SIGTERM";
    const int status = s.Desk().Stop();
    // It ended of itself, not by the signal and not by the deadline of the watcher.
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(s.DeskOutput().find(kDeadlineLine), std::string::npos) << s.DeskOutput();
    EXPECT_TRUE(s.Sim().WaitNoClient(30000));
}

// Before the login: SIGTERM while the login window waits ends the client as cleanly.
TEST(Close, SigtermWhileTheLoginWindowWaitsEndsTheClientCleanly) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitLoginWindow());
    ASSERT_EQ(kill(s.DeskPid(), SIGTERM), 0);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, kEndWaitMs, 20))
        << "the client still runs a minute after SIGTERM";
    const int status = s.Desk().Stop();
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status << (WIFSIGNALED(status) ? " (killed by a signal)" : "");
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(s.DeskOutput().find(kDeadlineLine), std::string::npos) << s.DeskOutput();
}

// How a client ended (or that it had not yet), for the report of a failed check.
std::string EndOf(int status) {
    if (status == -1) return "not ended";
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

long long MsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from).count();
}

// The X server ends under the logged-in client (the desktop session closed, the server
// crashed): the client ends of itself through its close sequence, as on SIGTERM. The time
// the X server takes to stop is its own and is not the client's.
TEST(Close, TheLossOfTheXServerEndsTheClientThroughItsCloseSequence) {
    CDeskSession s;
    const auto started = std::chrono::steady_clock::now();
    int status = -1;
    long long serverGoneMs = -1, endedMs = -1;
    std::string stacks;  // of a client that did not end in time
    // Every failed check says how and when the client ended and what it wrote.
    auto report = [&] {
        return "\nclient: " + std::string(stacks.empty() ? "" : "stopped by the scenario, ") + EndOf(status) +
               "; X server ended " + std::to_string(serverGoneMs) + " ms after it was told to, client ended " +
               std::to_string(endedMs) + " ms after that (" + std::to_string(MsSince(started)) +
               " ms into the scenario)\nclient output:\n" + s.DeskOutput() + stacks;
    };
    ASSERT_TRUE(s.Start()) << report();
    ASSERT_TRUE(s.LogIn()) << report();
    const auto told = std::chrono::steady_clock::now();
    s.StopXServer();
    serverGoneMs = MsSince(told);
    const auto lost = std::chrono::steady_clock::now();
    const bool ended = corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, kEndWaitMs, 20);
    endedMs = MsSince(lost);
    if (!ended) stacks = "\nclient threads:\n" + ReadFile(s.KeepThreadStacks("x-server-gone"));
    status = s.Desk().Stop();
    EXPECT_TRUE(ended) << "the client still runs a minute after its X server ended" << report();
    // It ended of itself, through its close sequence: not by a signal, nor by the watcher's
    // deadline (its own, in the program, which would end it with 128 + the signal).
    EXPECT_TRUE(WIFEXITED(status)) << report();
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not through the close sequence" << report();
    EXPECT_EQ(s.DeskOutput().find(kDeadlineLine), std::string::npos) << report();
    EXPECT_NE(s.DeskOutput().find("the X display is gone"), std::string::npos) << report();
    EXPECT_TRUE(s.Sim().WaitNoClient(30000)) << "the NVR still has the client's connection" << report();
}

TEST(Close, TheCloseButtonAsksAndEndsTheClientOnOk) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    // Cancel keeps the client running; OK ends it.
    s.Screen().Click(kCloseX, kTitleY);
    TWindow box;
    ASSERT_TRUE(s.Screen().WaitWindow("Warning", 30000, &box)) << "no exit question";
    s.Screen().Click(box.rect.x + box.rect.w - 50, box.rect.y + box.rect.h - 25);
    ASSERT_TRUE(s.Screen().WaitNoWindow("Warning", 30000));
    EXPECT_TRUE(s.Desk().Running());
    EXPECT_EQ(s.Sim().Clients(), 1);

    s.Screen().Click(kCloseX, kTitleY);
    ASSERT_TRUE(s.Screen().WaitWindow("Warning", 30000, &box));
    s.Screen().Click(box.rect.x + box.rect.w - 135, box.rect.y + box.rect.h - 25);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, kEndWaitMs, 20));
    const int status = s.Desk().Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(s.Sim().WaitNoClient(30000));
    // What the client keeps goes into the user's data folder, none of it into the program's.
    const std::filesystem::path data = std::filesystem::path(s.RunDir()) / "data" / "corvane";
    EXPECT_TRUE(std::filesystem::exists(data / "log" / "nclib.log"));
    EXPECT_TRUE(std::filesystem::exists(data / "log" / "gui.log"));
}

}  // namespace
}  // namespace acceptance
