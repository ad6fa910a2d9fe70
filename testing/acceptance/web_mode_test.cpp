// The client run by a hosting page for one NVR, as an operator meets it: no local login, the
// product icon at the caption's left end, the hosted NVR the tree's one row, named by its address; as its user and password were never
// given, its login asks for them, and what the operator types connects it and lists its
// cameras under it.
#include <signal.h>
#include <sys/wait.h>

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
// The wait for a host asked to end: generous, for a loaded machine.
constexpr int kEndWaitMs = 60000;
// What the host's stop watch writes when the client's close overran its deadline.
constexpr char kDeadlineLine[] = "the close sequence did not end in time";

// How the host ended, for the report of a failed check.
std::string EndOf(int status) {
    if (status == -1) return "not ended";
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

// The hosted client's login, typed as an operator does, until the NVR lists its cameras.
bool LogInHosted(CDeskSession& s, const TWindow& login) {
    auto at = [&](int dx, int dy) { s.Screen().Click(login.rect.x + dx, login.rect.y + dy); };
    at(kUserDx, kUserDy);
    s.Screen().Type("admin");
    at(kPasswordDx, kPasswordDy);
    s.Screen().Type("admin123");
    at(kOkDx, kOkDy);
    return s.Screen().WaitNoWindow("NVRConnectPropertyWnd", 30000) && s.WaitCameraRows();
}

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

// The host ends as a page's going ends the client: SIGTERM once the NVR is connected, and
// SIGINT while its login window still waits, ask the hosted client to close; it lets the NVR
// go and the host ends of itself with code 0, not by the signal nor by the stop watch's
// deadline. A scenario can so end the host by its id.
TEST(WebMode, SigtermEndsTheHostThroughTheClientsClose) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        CDeskSession s;
        ASSERT_TRUE(s.StartHosted({}, "127.0.0.1")) << "the hosted client does not start";
        TWindow login;
        ASSERT_TRUE(s.Screen().WaitWindow("NVRConnectPropertyWnd", 60000, &login))
            << "the hosted NVR asks for no login";
        if (sig == SIGTERM) {
            ASSERT_TRUE(LogInHosted(s, login)) << "the hosted NVR does not connect";
            ASSERT_EQ(s.Sim().Clients(), 1);
        }
        ASSERT_EQ(kill(s.DeskPid(), sig), 0);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, kEndWaitMs, 20))
            << "the host still runs a minute after the signal";
        const int status = s.Desk().Stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << EndOf(status) << "\n" << s.DeskOutput();
        EXPECT_EQ(s.DeskOutput().find(kDeadlineLine), std::string::npos) << s.DeskOutput();
        EXPECT_TRUE(s.Sim().WaitNoClient(30000)) << "the NVR still has the client's connection";
    }
}

// The host's X server ends under it: it ends of itself, through the client's close.
TEST(WebMode, TheLossOfTheXServerEndsTheHost) {
    CDeskSession s;
    ASSERT_TRUE(s.StartHosted({}, "127.0.0.1")) << "the hosted client does not start";
    TWindow login;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRConnectPropertyWnd", 60000, &login)) << "the hosted NVR asks for no login";
    ASSERT_TRUE(LogInHosted(s, login)) << "the hosted NVR does not connect";
    s.StopXServer();
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, kEndWaitMs, 20))
        << "the host still runs a minute after its X server ended";
    const int status = s.Desk().Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << EndOf(status) << "\n" << s.DeskOutput();
    EXPECT_EQ(s.DeskOutput().find(kDeadlineLine), std::string::npos) << s.DeskOutput();
    EXPECT_NE(s.DeskOutput().find("the X display is gone"), std::string::npos) << s.DeskOutput();
    EXPECT_TRUE(s.Sim().WaitNoClient(30000)) << "the NVR still has the client's connection";
}

}  // namespace
}  // namespace acceptance
