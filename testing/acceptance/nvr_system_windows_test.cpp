// The NVR's system windows as the operator uses them from the NVR menu: the status window
// refreshes its loads and shows the NVR's QR code; the network test probes the chosen camera;
// the log window pages through the NVR's log and exports it into a file chosen in the save
// chooser; the shutdown window refuses a wrong password and shuts the NVR down with the right
// one, after which the sleeping NVR is let go with a tip; an NVR that says it restarts is let
// go the same way; a broadcast that finds no sound input to capture is ended at the NVR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The NVR menu's entries beside the point of the right click.
inline constexpr int kMenuDx = 49, kMenuLogY = 225, kMenuNetTestY = 297, kMenuShutdownY = 369, kMenuStatusY = 417,
                     kMenuBroadcastY = 441;
// Status window: the processor load and the QR code.
inline constexpr TRect kCpuField{190, 40, 80, 18}, kQrCode{14, 332, 110, 110};
// Network test: Start and the probe list.
inline constexpr int kStartDx = 497, kStartDy = 109;
inline constexpr TRect kProbeList{14, 130, 530, 100};
// Log window: Search, Next, Export, the page counter and the rows.
inline constexpr int kSearchDx = 916, kSearchDy = 77, kNextDx = 340, kNextDy = 535, kExportDx = 793, kExportDy = 575;
inline constexpr TRect kPageLabel{220, 526, 60, 18}, kLogRows{10, 120, 700, 390};
inline constexpr int kChooserNameDx = 320, kChooserNameDy = 333;
// Shutdown window: the action list and its first row, the password, OK; the error mark.
inline constexpr int kActionDx = 248, kActionDy = 48, kShutDownRowDx = 180, kShutDownRowDy = 72;
inline constexpr int kPasswordDx = 248, kPasswordDy = 109, kOkDx = 289, kOkDy = 205;
inline constexpr TRect kActionRows{140, 62, 216, 40};
inline constexpr TRect kErrorMark{10, 125, 440, 40};
// The main window's information tip under the tree.
inline constexpr TRect kInfoTip{0, 1050, 400, 30};

// Logs in and opens the NVR's menu entry at `menuY`; the window of `name` it opens.
bool OpenFromNvrMenu(CDeskSession& s, int menuY, const std::string& name, TWindow* wnd) {
    if (!s.LogIn() || !s.WaitTreeFilled()) return false;
    // The cameras under the NVR once it is logged in (through NAT the login takes longer).
    if (!s.WaitCameraRows()) return false;
    TShot before = s.Screen().Shot();
    if (!corvane_test::WaitUntil(
            [&] {
                before = s.Screen().Shot();
                s.Screen().Click(kTreeX, kTreeNvrY, 3);
                return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; },
                                               1000, 50);
            },
            30000, 500))
        return false;
    s.Screen().Click(kTreeX + kMenuDx, menuY);
    if (!s.Screen().WaitWindow(name, 30000, wnd)) return false;
    return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, wnd->rect) > 0.2; }, 30000, 50);
}

TRect In(const TWindow& w, const TRect& r) { return {w.rect.x + r.x, w.rect.y + r.y, r.w, r.h}; }

TEST(NvrSystemWindows, TheStatusWindowRefreshesItsLoadsAndShowsTheQrCode) {
    corvane_test::CTempDir dir("acc_nvr_status");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log, "--nvr-version", "12835"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "status 23 41 67 NVR50.12.10.3"), "ok");
    TWindow wnd;
    ASSERT_TRUE(OpenFromNvrMenu(s, kMenuStatusY, "NVRSysStatusWnd", &wnd)) << "no status window";
    EXPECT_GT(s.Screen().Shot().Colours(In(wnd, kQrCode)), 1) << "no QR code";
    const TShot first = s.Screen().Shot();
    const size_t asked = corvane_test::SimRequestsOf(log, NC_NVR_GET_STATUS_REQ).size();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_GET_STATUS_REQ).size() >= asked + 2; }, 30000, 100))
        << "the status is not asked for again";
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(first, In(wnd, kCpuField)) > 0.01; }, 30000, 50))
        << "the refreshed load is not shown";
    s.Keep("nvr_status_window");
}

TEST(NvrSystemWindows, TheNetworkTestProbesTheChosenCamera) {
    corvane_test::CTempDir dir("acc_nvr_net_test");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    TWindow wnd;
    ASSERT_TRUE(OpenFromNvrMenu(s, kMenuNetTestY, "NVRNetWorkTestWnd", &wnd)) << "no network test window";
    const TShot before = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kStartDx, wnd.rect.y + kStartDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_PING_DECET_REQ).empty(); }, 30000, 50))
        << "Start asks the NVR for nothing";
    const auto ping = corvane_test::SimRequestsOf(log, NC_NVR_PING_DECET_REQ)[0].body;
    ASSERT_EQ(ping.size(), 13u);
    EXPECT_EQ(std::vector<uint8_t>(ping.begin(), ping.begin() + 4), (std::vector<uint8_t>{127, 0, 0, 1}))
        << "not the chosen camera's address";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, In(wnd, kProbeList)) > 0.02; },
                                        30000, 50))
        << "no probe lines";
    s.Keep("nvr_network_test");
}

TEST(NvrSystemWindows, TheLogIsPagedAndExportedIntoTheChosenFile) {
    corvane_test::CTempDir dir("acc_nvr_logs");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    const long start = long(std::time(nullptr)) - 3 * 3600;
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "logs 45 " + std::to_string(start)), "ok");
    TWindow wnd;
    ASSERT_TRUE(OpenFromNvrMenu(s, kMenuLogY, "NVRLogManagerWnd", &wnd)) << "no log window";
    const TShot empty = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kSearchDx, wnd.rect.y + kSearchDy);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(empty, In(wnd, kLogRows)) > 0.02; }, 30000, 50))
        << "the search shows no rows";
    const TShot page1 = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kNextDx, wnd.rect.y + kNextDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(page1, In(wnd, kPageLabel)) > 0.02; },
                                        30000, 50))
        << "Next does not turn the page";
    s.Keep("nvr_log_page2");

    const std::string file = s.RunDir() + "/nvr_log_export.txt";
    s.Screen().Click(wnd.rect.x + kExportDx, wnd.rect.y + kExportDy);
    TWindow chooser;
    ASSERT_TRUE(s.Screen().WaitWindow("Log Management", 30000, &chooser)) << "no save chooser";
    s.Screen().Click(chooser.rect.x + kChooserNameDx, chooser.rect.y + kChooserNameDy);
    s.Screen().Key("ctrl+a");  // the chooser proposes a name of its own
    s.Screen().Type(file);
    s.Screen().Key("Return");
    std::string text;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            std::ifstream in(file, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return text.find("Index: 45\r\n") != std::string::npos || text.find("Index: 45\n") != std::string::npos;
        },
        30000, 100))
        << "the export does not hold the 45 records";
    EXPECT_EQ(text.find("Index: 46"), std::string::npos);
    s.Keep("nvr_log_exported");
}

// The NVR takes the broadcast, but the client has no sound input to capture (the audio driver
// writes to files and its input file is missing): the NVR is told to end the broadcast it
// took, rather than keep one that nothing reaches.
TEST(NvrSystemWindows, ABroadcastWithoutSoundInputIsEndedAtTheNvr) {
    corvane_test::CTempDir dir("acc_nvr_broadcast");
    const std::string log = dir.File("requests.log");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", dir.File("no_input.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", dir.File("output.raw").c_str(), 1);
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled());
    ASSERT_TRUE(s.WaitCameraRows());
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50))
        << "the NVR's menu does not open";
    s.Screen().Click(kTreeX + kMenuDx, kMenuBroadcastY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_START_SENDAUDIOTODVS_REQ).empty(); }, 30000, 50))
        << "Broadcast asks the NVR for nothing";
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_START_SENDAUDIOTODVS_REQ)[0].body,
              (std::vector<uint8_t>{0, 1, 1, 0}));
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_STOP_SENDAUDIOTODVS_REQ).empty(); }, 30000, 50))
        << "the NVR keeps a broadcast that the client cannot feed";
    s.Keep("nvr_broadcast_no_input");
}

TEST(NvrSystemWindows, TheRightPasswordShutsTheNvrDownAndTheSleepingNvrIsLetGo) {
    corvane_test::CTempDir dir("acc_nvr_shutdown");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    TWindow wnd;
    ASSERT_TRUE(OpenFromNvrMenu(s, kMenuShutdownY, "NcSysShutdownWnd", &wnd)) << "no shutdown window";
    const TShot closedList = s.Screen().Shot();
    // The window puts the focus on the password a moment after it opens, which closes a list
    // opened before: the list is opened until it stays.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(wnd.rect.x + kActionDx, wnd.rect.y + kActionDy);
            return corvane_test::WaitUntil(
                [&] { return s.Screen().Shot().Changed(closedList, In(wnd, kActionRows)) > 0.05; }, 1000, 50);
        },
        30000, 300))
        << "the action list does not open";
    s.Screen().Click(wnd.rect.x + kShutDownRowDx, wnd.rect.y + kShutDownRowDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return s.Screen().Shot().Changed(closedList, In(wnd, kActionRows)) < 0.01; }, 30000, 50))
        << "the action list stays open";

    const TShot asked = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kPasswordDx, wnd.rect.y + kPasswordDy);
    s.Screen().Type("admin999");
    s.Screen().Click(wnd.rect.x + kOkDx, wnd.rect.y + kOkDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(asked, In(wnd, kErrorMark)) > 0.01; },
                                        30000, 50))
        << "a wrong password is not marked";
    s.Keep("nvr_shutdown_wrong_password");
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_SLEEP_REQ).empty()) << "sent after a wrong password";

    const TShot tree = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kPasswordDx, wnd.rect.y + kPasswordDy);
    s.Screen().Type("admin123");
    s.Screen().Click(wnd.rect.x + kOkDx, wnd.rect.y + kOkDy);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SLEEP_REQ).empty(); }, 30000, 50))
        << "the right password does not shut the NVR down";
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_REBOOT_CMD).empty()) << "the restart was sent instead";
    ASSERT_TRUE(s.Screen().WaitNoWindow("NcSysShutdownWnd", 30000)) << "the window stays";
    // The NVR says it sleeps: its cameras leave the tree and the tip tells why.
    const TRect cameras{kTreeX - 40, TreeCameraY(1) - 8, 140, 4 * kTreeRowH};
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, cameras) > 0.02; }, 30000, 50))
        << "the sleeping NVR's cameras stay in the tree";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, kInfoTip) > 0.005; }, 30000, 50))
        << "no tip about the sleeping NVR";
    s.Keep("nvr_shutdown_sleeping");
}

TEST(NvrSystemWindows, AnNvrThatSaysItRestartsIsLetGoWithATip) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(s.WaitCameraRows()) << "the NVR's cameras do not show";
    const TShot tree = s.Screen().Shot();
    EXPECT_EQ(corvane_test::SimControl(s.SimControlPort(), "notify " + std::to_string(NVR_NC_REBOOT_CMD_NTY) + " -"),
              "ok 1");
    // Its cameras leave the tree and the tip under it tells why.
    const TRect cameras{kTreeX - 40, TreeCameraY(1) - 8, 140, 4 * kTreeRowH};
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, cameras) > 0.02; }, 30000, 50))
        << "the restarting NVR's cameras stay in the tree";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, kInfoTip) > 0.005; }, 30000, 50))
        << "no tip about the restarting NVR";
    s.Keep("nvr_restarting");
}

}  // namespace
}  // namespace acceptance
