// A snapshot of a playing pane of the playback page: the picture lands in the user's pictures
// folder under the camera's name and a time, and that folder is shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The first playback pane of four and the row of the tool bar that shows over its bottom
// while the pointer is on the pane, from the pane's left edge; its buttons from the first,
// 24 pixels apart, while the pane plays: play, stop, slower, faster, ... and Snapshot the tenth.
const TRect kPaneInside{640, 150, 340, 300};
const int kToolY = PlaybackPaneToolY(0);
constexpr int kToolStep = 24;
const int kToolFirstX = PlaybackPane(0).x + 1 + kToolStep / 2;
constexpr int kToolSnapshot = 9;

bool ToolBarShown(const TShot& shot) {
    const uint32_t p = shot.At(kToolFirstX - 5, kToolY);
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

// The names of the pictures in the folder.
std::vector<std::string> Pictures(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = f.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) out.push_back(name);
    }
    return out;
}

TEST(PlaybackSnapshot, APlayingPanesPictureGoesToThePicturesFolderWhichIsShown) {
    corvane_test::CTempDir tmp("playback_snapshot");
    const std::string log = tmp.File("requests.log");
    TSimSpec sim;
    sim.records = {"120:" + std::to_string(static_cast<uint32_t>(time(nullptr)) - 3 * 3600)};
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim) && s.LogIn() && s.WaitTreeFilled() && s.OpenPlaybackList())
        << "the playback list shows no cameras";
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).empty(); }, 30000, 100))
        << "the pane did not start playing the camera's records";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), kPaneInside); }, 30000, 100));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
            s.Screen().Move(kPaneInside.CenterX() + 5, kPaneInside.CenterY() + 5);
            return corvane_test::WaitUntil([&] { return ToolBarShown(s.Screen().Shot()); }, 2000, 100);
        },
        30000, 10))
        << "the pane's tool bar does not show";

    const std::string pictures = s.HomeDir() + "/Pictures/NVRSnapshot";
    const int snap = kToolFirstX + kToolSnapshot * kToolStep;
    s.Screen().Move(snap, kToolY);
    const time_t clicked = time(nullptr);
    s.Screen().Click(snap, kToolY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Pictures(pictures).size() == 1; }, 30000, 100))
        << "no snapshot in the user's pictures folder";
    // The camera's name, an underscore, fourteen digits of the date and time, ".jpg".
    const std::string name = Pictures(pictures)[0];
    EXPECT_EQ(name.rfind("Entrance_", 0), 0u) << name;
    ASSERT_EQ(name.size(), std::string("Entrance_").size() + 14 + 4) << name;
    // The time is the computer's clock when the picture was taken (the record played is three
    // hours old).
    struct tm t {};
    ASSERT_NE(strptime(name.substr(9, 14).c_str(), "%Y%m%d%H%M%S", &t), nullptr) << name;
    t.tm_isdst = -1;
    const time_t named = mktime(&t);
    EXPECT_LE(std::abs(static_cast<long>(named - clicked)), 60L) << name;
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.DesktopOpened().find(pictures) != std::string::npos; }, 30000, 100))
        << "the snapshot's folder is not shown; the desktop was asked for: " << s.DesktopOpened();
    s.Keep("playback_snapshot");
}

}  // namespace
}  // namespace acceptance
