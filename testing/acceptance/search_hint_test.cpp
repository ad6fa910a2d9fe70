// The device search box: its word is a light hint in an empty box, and a click in it leaves the
// box empty for what the operator types.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

const TRect kSearchBox{12, 66, 156, 20};

// The width of the text drawn in the box's own (dark) text colour; the hint is lighter.
int DarkTextWidth(const TShot& s) { return DarkTextWidth(s, kSearchBox, 0x78828C); }

TEST(SearchHint, TheSearchBoxShowsAHintAndIsEmptyForTyping) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    TShot before = s.Screen().Shot();
    EXPECT_GT(before.Colours(kSearchBox, 8), 2) << "the empty search box shows no hint";
    EXPECT_EQ(DarkTextWidth(before), 0) << "the search box's hint is drawn as its text";

    // A click in the box: the hint goes and the box is empty but for its caret, so that what
    // is typed is all it holds.
    int width = 0;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kSearchBox.CenterX(), kSearchBox.CenterY());
            return corvane_test::WaitUntil(
                [&] {
                    width = DarkTextWidth(s.Screen().Shot());
                    return width > 0 && width <= 2;
                },
                1000, 50);
        },
        30000, 100))
        << "the focused search box shows " << width << " px of text instead of only its caret";
    s.Keep("search_box");
}

}  // namespace
}  // namespace acceptance
