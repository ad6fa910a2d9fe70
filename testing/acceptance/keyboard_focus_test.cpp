// After the login window closes, the main window has the keyboard: what the operator types in
// the device search box shows there. Space on the Devices/Groups switch reached by Tab turns
// to the groups and leaves the keys on the switch.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

const TRect kSearchBox{12, 66, 156, 20};
// The Devices/Groups switch above the device tree, the caption's Live tab, and the window.
const TRect kDevicesOption{8, 94, 126, 26}, kGroupsOption{142, 94, 126, 26};
const TRect kLiveTab{186, 2, 108, 24}, kWindowBody{0, 0, 1920, 1080};

TEST(KeyboardFocus, TypingAfterLoginReachesTheSearchBox) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().Click(kSearchBox.CenterX(), kSearchBox.CenterY());
    // Only the caret at first; typed letters widen the box's dark text.
    int width = 0;
    bool typed = corvane_test::WaitUntil(
        [&] {
            width = DarkTextWidth(s.Screen().Shot(), kSearchBox, 0x78828C);
            return width > 0 && width <= 2;
        },
        30000, 50);
    ASSERT_TRUE(typed) << "the clicked search box shows " << width << " px instead of its caret";
    s.Screen().Type("Entr");
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            width = DarkTextWidth(s.Screen().Shot(), kSearchBox, 0x78828C);
            return width > 12;
        },
        30000, 50))
        << "typed text did not reach the search box (" << width << " px of text)";
    s.Keep("search_typed");

    // The Devices/Groups switch: from a click on Devices, Tab brings the frame to Groups and
    // Space turns to the groups; the frame stays on Groups, the next Tab goes on from there
    // (not from the caption's first tab) and Shift+Tab comes back.
    s.Screen().Click(kDevicesOption.CenterX(), kDevicesOption.CenterY());
    s.Screen().Move(kGroupsOption.CenterX(), 600);
    const auto frameIn = [&](const TRect& r) {
        return corvane_test::WaitUntil([&] { return ShowsFocusFrame(s.Screen().Shot(), r); }, 10000, 50);
    };
    s.Screen().Key("Tab");
    ASSERT_TRUE(frameIn(kGroupsOption)) << "Tab from Devices does not bring the frame to Groups";
    const TShot devices = s.Screen().Shot();
    s.Screen().Key("space");
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(devices, kTreeArea) > 0.05; }, 10000, 50))
        << "Space on Groups does not turn to the groups";
    EXPECT_TRUE(frameIn(kGroupsOption)) << "the frame left Groups with Space";
    s.Keep("groups_by_space");
    s.Screen().Key("Tab");
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return !ShowsFocusFrame(shot, kGroupsOption) && ShowsFocusFrame(shot, kWindowBody);
        },
        10000, 50))
        << "Tab from Groups shows the frame nowhere";
    EXPECT_FALSE(ShowsFocusFrame(s.Screen().Shot(), kLiveTab)) << "Tab from Groups starts again at the Live tab";
    s.Screen().Key("shift+Tab");
    EXPECT_TRUE(frameIn(kGroupsOption)) << "Shift+Tab does not come back to Groups";
}

}  // namespace
}  // namespace acceptance
