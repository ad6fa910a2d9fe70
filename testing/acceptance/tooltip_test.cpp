// A caption button's tooltip as an operator meets it: the pointer rests on the button and its
// tip shows beside it; the pointer moves away and the tip goes.
#include <gtest/gtest.h>

#include <vector>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The caption's client settings button (the gear), whose tip names the window it opens.
constexpr int kSettingsButtonX = 1565;

// Shown tips: mapped windows of no title and one line high, near the caption's right end.
std::vector<TRect> Tips(const CXScreen& screen) {
    std::vector<TRect> out;
    for (const TWindow& w : screen.Windows())
        if (w.title.empty() && w.rect.h > 8 && w.rect.h < 50 && w.rect.w > 20 && w.rect.y < 100 &&
            w.rect.x + w.rect.w > 1300)
            out.push_back(w.rect);
    return out;
}

TEST(Tooltips, ACaptionButtonsTipShowsWhileThePointerRestsOnItAndGoesWhenItLeaves) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().Move(kPaneArea.CenterX(), kPaneArea.CenterY());
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Tips(s.Screen()).empty(); }, 5000, 50)) << "a tip shows at start";

    // The pointer onto the button, then still (again while a loaded machine is late).
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(kSettingsButtonX - 1, kTitleY);
            s.Screen().Move(kSettingsButtonX, kTitleY);
            return corvane_test::WaitUntil([&] { return !Tips(s.Screen()).empty(); }, 3000, 50);
        },
        15000, 10))
        << "no tip shows while the pointer rests on the button";
    s.Keep("tooltip");

    s.Screen().Move(kPaneArea.CenterX(), kPaneArea.CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Tips(s.Screen()).empty(); }, 5000, 50))
        << "the tip stays after the pointer left the button";
}

}  // namespace
}  // namespace acceptance
