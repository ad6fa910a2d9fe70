// The program as `make run` starts it, on an Xvfb server: a fresh data folder whose
// database lists one NVR, then corvane_desk, whose main window comes up maximised with the
// local login window over it. The screen is compared with the kept screenshot.
//
// CORVANE_UPDATE_SCREENS=1 writes the screenshot into the fixture folder instead of
// comparing (look at it before committing).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/app/tests/screen_compare.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using screentest::Picture;

// Runs a program to its end; its exit code, or -1.
int RunToEnd(const std::vector<std::string>& argv, const std::string& log = "") {
    corvane_test::CPeerProcess p;
    if (!p.Start(argv, log)) return -1;
    corvane_test::WaitUntil([&] { return !p.Running(); }, 20000);
    int st = p.Stop(0);
    return st >= 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(DeskScreen, MakeRunShowsTheMainWindowWithTheLoginOverIt) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start("1280x800x24")) GTEST_SKIP() << "Xvfb could not start";
    corvane_test::CTempDir dir;
    const std::string bin = std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("HOME", dir.File("home").c_str(), 1);
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    ASSERT_EQ(RunToEnd({bin + "desk_run_setup", "127.0.0.1:1730"}, dir.File("setup.log")), 0);

    corvane_test::CPeerProcess desk;
    ASSERT_TRUE(desk.Start({bin + "corvane_desk"}, dir.File("desk.log")));
    const fs::path fixture = fs::path(APP_FIXTURE_DIR) / "make_run_main_window.png";
    const fs::path shot = dir.File("screen.png");
    const bool update = getenv("CORVANE_UPDATE_SCREENS") != nullptr;
    Picture kept, seen;
    if (!update) {
        ASSERT_TRUE(screentest::LoadPicture(fixture, &kept)) << fixture;
    }
    // The screen is grabbed until it shows the kept picture (in the update run: until two
    // grabs of a drawn screen are alike); a busy machine starts the program slowly.
    double share = 1.0;
    Picture previous;
    corvane_test::WaitUntil(
        [&] {
            if (RunToEnd({"import", "-window", "root", shot.string()}) != 0) return false;
            if (!screentest::LoadPicture(shot, &seen)) return false;
            if (!update) {
                share = screentest::DifferingShare(kept, seen);
                return share < 0.02;
            }
            bool drawn = false;
            for (unsigned char c : seen.rgb) drawn |= c != 0;
            const bool still = drawn && previous.w == seen.w && previous.rgb == seen.rgb;
            previous = seen;
            return still;
        },
        60000, 250);
    if (update)
        fs::copy_file(shot, fixture, fs::copy_options::overwrite_existing);
    else
        EXPECT_LT(share, 0.02) << "the screen differs from " << fixture;
    EXPECT_TRUE(desk.Running());
    desk.Stop(500);
}

}  // namespace
