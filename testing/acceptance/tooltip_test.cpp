// The tooltips as an operator meets them: the pointer rests on a caption button and its tip
// shows beside it, one line as long as the button's text; the pointer moves away and the tip
// goes. A tip leaves the keys where they were, and none comes over a dialog that its button
// opened while the pointer stays on that button.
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

// The device list's search edit and the properties button at the right of the NVR's row
// (shown while the pointer is on the row).
inline const TRect kSearchEdit{10, 66, 160, 20};
inline constexpr int kSearchX = 90, kSearchY = 76;

// Shown tips below the device list's NVR row.
std::vector<TRect> TreeTips(const CXScreen& screen) {
    std::vector<TRect> out;
    for (const TWindow& w : screen.Windows())
        if (w.title.empty() && w.rect.h > 8 && w.rect.h < 50 && w.rect.w > 20 && w.rect.x < 500 &&
            w.rect.y > kTreeNvrY && w.rect.y < kTreeNvrY + 100)
            out.push_back(w.rect);
    return out;
}

TEST(Tooltips, ATipLeavesTheKeysWhereTheyWereAndNoneComesOverTheDialogItsButtonOpened) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    // Typing in the search edit goes on into it while the tip of the properties button shows.
    s.Screen().Click(kSearchX, kSearchY);
    s.Screen().Move(kTreeX, kTreeNvrY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(kNvrPropertyX - 1, kTreeNvrY - 1);
            s.Screen().Move(kNvrPropertyX, kTreeNvrY - 1);
            return corvane_test::WaitUntil([&] { return !TreeTips(s.Screen()).empty(); }, 3000, 50);
        },
        30000, 10))
        << "no tip shows while the pointer rests on the properties button";
    const TShot tipped = s.Screen().Shot();
    s.Screen().Type("Lobby");
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tipped, kSearchEdit) > 0.02; }, 30000, 50))
        << "the keys typed while the tip shows do not reach the search edit";
    s.Keep("tooltip_typed_under_tip");
    for (int i = 0; i < 5; ++i) s.Screen().Key("BackSpace");

    // The button opens the connection window; the pointer stays on the button, and no tip
    // comes over the window, whose Escape closes it.
    s.Screen().Click(kNvrPropertyX, kTreeNvrY - 1);
    ASSERT_TRUE(s.Screen().WaitWindow("NVRConnectPropertyWnd", 30000)) << "no connection property window";
    EXPECT_FALSE(corvane_test::WaitUntil([&] { return !TreeTips(s.Screen()).empty(); }, 3000, 50))
        << "the button's tip shows over the window it opened";
    s.Keep("tooltip_dialog_open");
    s.Screen().Key("Escape");
    EXPECT_TRUE(s.Screen().WaitNoWindow("NVRConnectPropertyWnd", 30000)) << "Escape leaves the window open";
}

}  // namespace
}  // namespace acceptance
