// The playback page keeps standing when the operator presses Escape on it: the page is a
// part of the main window, not a window of its own that Escape would end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The page's tool bar row: its Settings button, and the empty stretch right of it.
constexpr int kToolBarY = 84, kSettingsX = 1771, kToolBarEmptyX = 1880;
const TRect kToolBar{534, 72, 1380, 24};

// Black where the page shows its empty panes (white once the page has gone).
bool ShowsPanes(const TShot& shot) {
    const TRect pane = PlaybackPane(0);
    return (shot.At(pane.CenterX(), pane.CenterY()) & 0xFFFFFF) == 0;
}

TEST(PlaybackEscape, EscapeAfterAClickOnTheToolBarLeavesThePageStanding) {
    CDeskSession s;
    ASSERT_TRUE(s.Start() && s.LogIn() && s.WaitTreeFilled() && s.OpenPlaybackList())
        << "the playback page does not open";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsPanes(s.Screen().Shot()); }, 30000, 100));
    // The pointer rests on Settings long enough for its tip, then an empty stretch is clicked.
    s.Screen().Move(kSettingsX, kToolBarY);
    Pause(1500);
    s.Screen().Click(kToolBarEmptyX, kToolBarY);
    Pause(300);
    const TShot before = s.Screen().Shot();
    s.Screen().Key("Escape");
    Pause(1500);
    const TShot after = s.Screen().Shot();
    s.Keep("after_escape");
    EXPECT_TRUE(ShowsPanes(after)) << "the page went white after Escape";
    EXPECT_LT(after.Changed(before, kToolBar), 0.05) << "the page's tool bar went after Escape";
    // Another tab and back: the page is still there to show.
    s.Screen().Click(kLiveTabX, kTitleY);
    Pause(800);
    s.Screen().Click(kPlaybackTabX, kTitleY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsPanes(s.Screen().Shot()); }, 10000, 100))
        << "the page does not come back on its tab";
}

}  // namespace
}  // namespace acceptance
