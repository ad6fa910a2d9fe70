// After the login window closes, the main window has the keyboard: what the operator types in
// the device search box shows there.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

const TRect kSearchBox{12, 66, 156, 20};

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
}

}  // namespace
}  // namespace acceptance
