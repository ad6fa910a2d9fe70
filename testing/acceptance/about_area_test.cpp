// The small windows of the device tree and the system menu: the about box shows the client's
// version and build date and closes on OK; a new monitor window's add-area button opens the
// area window, and the typed name appears as an area row of that window's tree.
#include <gtest/gtest.h>

#include <string>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The caption's system menu button, its "About" entry, the box centred over the main window
// with its version line and OK button.
inline constexpr int kSystemMenuX = 1837, kAboutY = 132, kAboutX = 1808;
inline const TRect kSystemMenuArea{1765, 25, 150, 125};
inline const TRect kAboutBox{770, 471, 380, 140};
inline const TRect kAboutVersion{790, 520, 340, 24};
inline constexpr int kAboutOkX = 1096, kAboutOkY = 589;
// In a new monitor window, from its top-left corner: the add-area button above its tree and
// the tree's first row, where the new area goes; on the screen, the area window with its name
// edit and OK button.
inline constexpr int kAddAreaX = 195, kAddAreaY = 76;
inline const TRect kNewWindowTreeHead{0, 60, 250, 60};
inline const TRect kAreaBox{770, 464, 380, 150};
inline constexpr int kAreaNameX = 1009, kAreaNameY = 513, kAreaOkX = 1010, kAreaOkY = 568;
inline const TRect kFirstTreeRow{50, 122, 200, 16};
inline constexpr uint32_t kTextLimit = 0x6E6E6E;

TEST(SmallWindows, TheAboutBoxShowsTheVersionAndANewAreaJoinsTheTree) {
    CDeskSession s;
    ASSERT_TRUE(s.Start({}));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    TShot before = s.Screen().Shot();
    s.Screen().Click(kSystemMenuX, kTitleY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kSystemMenuArea) > 0.2; }, 30000, 50))
        << "the system menu does not open";
    s.Screen().Click(kAboutX, kAboutY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kAboutBox) > 0.5; }, 30000, 50))
        << "the about box does not open";
    EXPECT_GT(DarkTextWidth(s.Screen().Shot(), kAboutVersion, kTextLimit), 150) << "the version line is empty";
    s.Keep("about_box");
    const TShot box = s.Screen().Shot();
    s.Screen().Click(kAboutOkX, kAboutOkY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(box, kAboutBox) > 0.5; }, 30000, 50))
        << "OK leaves the about box open";

    TWindow split;
    ASSERT_TRUE(OpenNewMonitorWindow(s.Screen(), &split)) << "no new monitor window";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return s.Screen().Shot().Changed(before, InWindow(split, kNewWindowTreeHead)) > 0.2; }, 30000, 100))
        << "the new monitor window shows no tree";
    s.Keep("new_monitor_window");
    before = s.Screen().Shot();
    s.Screen().Click(split.rect.x + kAddAreaX, split.rect.y + kAddAreaY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kAreaBox) > 0.5; }, 30000, 50))
        << "the area window does not open";
    s.Screen().Click(kAreaNameX, kAreaNameY);
    s.Screen().Type("North yard");
    s.Keep("add_area_typed");
    const TShot typed = s.Screen().Shot();
    s.Screen().Click(kAreaOkX, kAreaOkY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(typed, kAreaBox) > 0.5; }, 30000, 50))
        << "the area window stays open";
    int width = 0;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot now = s.Screen().Shot();
            const TRect row = InWindow(split, kFirstTreeRow);
            return now.Changed(before, row) > 0.02 && (width = DarkTextWidth(now, row, kTextLimit)) > 45;
        },
        30000, 100))
        << "the tree's first row shows no new area (" << width << " px of text)";
    s.Keep("add_area_tree");
}

}  // namespace
}  // namespace acceptance
