// A pane's snapshot and local recording, as the operator finds them: the snapshot lands in the
// user's pictures folder under the channel's name and that folder is shown; the record button
// lights up while the pane records into the user's videos folder, and goes dark again when it
// stops.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// Files of the folder whose names end in `ending`.
int FilesEndingIn(const std::string& folder, const std::string& ending) {
    std::error_code ec;
    int n = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = f.path().filename().string();
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) n++;
    }
    return n;
}

// The pixels of the tool-bar button at `button` of the first of four panes that carry the
// active look's blue.
int ActiveBluePixels(const TShot& s, int button) {
    const int cx = PaneToolX(2, 0, button), cy = PaneToolY(2, 0);
    int n = 0;
    for (int y = cy - 9; y <= cy + 9; y++)
        for (int x = cx - 9; x <= cx + 9; x++) {
            const uint32_t p = s.At(x, y);
            const int r = int(p >> 16) & 0xFF, g = int(p >> 8) & 0xFF, b = int(p) & 0xFF;
            if (r < 90 && g > 120 && g < 200 && b > 210) n++;
        }
    return n;
}

// Clicks a tool-bar button until `done` holds (a loaded machine may show the bar late).
bool ClickUntil(CDeskSession& s, int button, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 5; attempt++) {
        s.Screen().Click(PaneToolX(2, 0, button), PaneToolY(2, 0));
        if (corvane_test::WaitUntil(done, 6000, 100)) return true;
    }
    return false;
}

TEST(PaneFiles, SnapshotsAndRecordingsGoToTheUsersFoldersAndShowThatTheyDid) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().Click(kFixedBarsX, kBarY);
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100));

    const std::string pictures = s.HomeDir() + "/Pictures/NVRSnapshot";
    EXPECT_TRUE(ClickUntil(s, kPaneGrabButton, [&] { return FilesEndingIn(pictures, ".jpg") == 1; }))
        << "no snapshot in the user's pictures folder";
    // The channel's name without its number, an underscore, fourteen digits of the date and
    // time, ".jpg".
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(pictures, ec)) {
        const std::string name = f.path().filename().string();
        EXPECT_EQ(name.rfind("Entrance_", 0), 0u) << name;
        EXPECT_EQ(name.size(), std::string("Entrance_").size() + 14 + 4) << name;
    }
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.DesktopOpened().find(pictures) != std::string::npos; }, 30000, 100))
        << "the snapshot's folder is not shown; the desktop was asked for: " << s.DesktopOpened();

    const std::string videos = s.HomeDir() + "/Videos/NVRRecord";
    s.Screen().Move(PaneInside(2, 0).CenterX(), PaneInside(2, 0).CenterY());  // no hover look on the button
    EXPECT_EQ(ActiveBluePixels(s.Screen().Shot(), kPaneRecordButton), 0);
    EXPECT_TRUE(ClickUntil(s, kPaneRecordButton, [&] { return FilesEndingIn(videos, ".asf") == 1; }))
        << "no recording in the user's videos folder";
    // The channel's name without its number, then the date and time of the start.
    for (const auto& f : std::filesystem::recursive_directory_iterator(videos, ec)) {
        const std::string name = f.path().filename().string();
        if (f.is_regular_file() && name.size() > 4 && name.compare(name.size() - 4, 4, ".asf") == 0) {
            EXPECT_EQ(name.rfind("Entrance-", 0), 0u) << name;
        }
    }
    s.Screen().Move(PaneInside(2, 0).CenterX(), PaneInside(2, 0).CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ActiveBluePixels(s.Screen().Shot(), kPaneRecordButton) > 100; },
                                        30000, 100))
        << "the record button does not show that the pane records";
    s.Keep("recording");

    s.Screen().Click(PaneToolX(2, 0, kPaneRecordButton), PaneToolY(2, 0));
    s.Screen().Move(PaneInside(2, 0).CenterX(), PaneInside(2, 0).CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ActiveBluePixels(s.Screen().Shot(), kPaneRecordButton) == 0; },
                                        30000, 100))
        << "the record button still shows a recording after it stopped";
}

}  // namespace
}  // namespace acceptance
