// The caption buttons' tooltips as an operator meets them: the pointer rests on a button and
// its tip shows beside it, one line as long as the button's text; the pointer moves away and
// the tip goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The caption's icon buttons from the left (the skin's layout at 1920 pixels), with the
// length of their English tips: the client settings (the gear), the skin chooser, the
// system menu, minimise, maximise or restore (whichever the window shows) and close.
struct TCaptionButton {
    const char* name;
    int x;
    size_t minChars, maxChars;
};
const TCaptionButton kButtons[] = {
    {"settings", 1565, 15, 15},  // "Client Settings"
    {"skin", 1588, 11, 11},      // "Change Skin"
    {"menu", 1838, 11, 11},      // "System Menu"
    {"minimise", 1860, 8, 8},    // "Minimize"
    {"restore", 1882, 8, 12},    // "Maximize" or "Restore Down"
    {"close", 1904, 5, 5},       // "Close"
};

// The tip window's frame and padding on each side of its text.
constexpr int kTipChrome = 10;

// Shown tips: mapped windows of no title and one line high, near the caption's right end.
std::vector<TRect> Tips(const CXScreen& screen) {
    std::vector<TRect> out;
    for (const TWindow& w : screen.Windows())
        if (w.title.empty() && w.rect.h > 8 && w.rect.h < 50 && w.rect.w > 20 && w.rect.y < 100 &&
            w.rect.x + w.rect.w > 1300)
            out.push_back(w.rect);
    return out;
}

TEST(Tooltips, EachCaptionButtonsTipShowsItsTextWhileThePointerRestsOnItAndGoesWhenItLeaves) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().Move(kPaneArea.CenterX(), kPaneArea.CenterY());
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Tips(s.Screen()).empty(); }, 30000, 50)) << "a tip shows at start";

    for (const TCaptionButton& b : kButtons) {
        SCOPED_TRACE(b.name);
        // The pointer onto the button, then still (again while a loaded machine is late).
        std::vector<TRect> tips;
        EXPECT_TRUE(corvane_test::WaitUntil(
            [&] {
                s.Screen().Move(b.x - 1, kTitleY);
                s.Screen().Move(b.x, kTitleY);
                return corvane_test::WaitUntil([&] { return !(tips = Tips(s.Screen())).empty(); }, 3000, 50);
            },
            30000, 10))
            << "no tip shows while the pointer rests on the button";
        if (tips.size() != 1) {
            ADD_FAILURE() << tips.size() << " tips show";
            continue;
        }
        s.Keep(std::string("tooltip_") + b.name);
        // The tip holds one line of dark text that fills it, as long as the button's text.
        const TRect& tip = tips[0];
        EXPECT_LT(tip.x, b.x + 40);
        EXPECT_GT(tip.x + tip.w, b.x - 40);
        const int textWidth = tip.w - kTipChrome;
        EXPECT_GE(textWidth, int(b.minChars) * 4) << "the tip is too short for its text";
        EXPECT_LE(textWidth, int(b.maxChars) * 10) << "the tip is too long for its text";
        const int drawn = DarkTextWidth(s.Screen().Shot(), tip, 0x505050);
        EXPECT_GE(drawn, textWidth - 6) << "the tip's text is not drawn across it";

        s.Screen().Move(kPaneArea.CenterX(), kPaneArea.CenterY());
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return Tips(s.Screen()).empty(); }, 30000, 50))
            << "the tip stays after the pointer left the button";
    }
}

}  // namespace
}  // namespace acceptance
