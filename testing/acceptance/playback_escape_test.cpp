// The playback page keeps standing when the operator presses Escape on it: the page is a
// part of the main window, not a window of its own that Escape would end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The page's tool bar row: its Settings button, and the empty stretch right of it.
constexpr int kToolBarY = 84, kSettingsX = 1771, kToolBarEmptyX = 1880;
const TRect kToolBar{534, 72, 1380, 24};
// How long the page is watched after Escape for its going.
constexpr auto kWatchAfterEscape = std::chrono::milliseconds(1500);

// A tip shown below the pointer on the tool bar: a mapped window of no title, one line high.
bool TipShows(const CXScreen& screen) {
    for (const TWindow& w : screen.Windows())
        if (w.title.empty() && w.rect.h > 8 && w.rect.h < 50 && w.rect.y > kToolBarY && w.rect.y < kToolBarY + 50 &&
            w.rect.x + w.rect.w > kToolBar.x)
            return true;
    return false;
}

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
    // The pointer rests on Settings until its tip shows, then an empty stretch is clicked: the
    // press takes the tip away.
    ASSERT_FALSE(TipShows(s.Screen())) << "a tip shows before the pointer rests on Settings";
    s.Screen().Move(kSettingsX, kToolBarY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return TipShows(s.Screen()); }, 30000, 50))
        << "no tip shows for Settings";
    s.Screen().Click(kToolBarEmptyX, kToolBarY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !TipShows(s.Screen()); }, 30000, 50))
        << "the tip stays after the click";
    const TShot before = s.Screen().Shot();
    s.Screen().Key("Escape");
    // The page would go at once: it is watched a while for that.
    std::this_thread::sleep_for(kWatchAfterEscape);
    const TShot after = s.Screen().Shot();
    s.Keep("after_escape");
    EXPECT_TRUE(ShowsPanes(after)) << "the page went white after Escape";
    EXPECT_LT(after.Changed(before, kToolBar), 0.05) << "the page's tool bar went after Escape";
    // Another tab and back: the page is still there to show.
    s.Screen().Click(kLiveTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(after, kToolBar) > 0.05; }, 30000, 100))
        << "the live tab does not show its page";
    s.Screen().Click(kPlaybackTabX, kTitleY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsPanes(s.Screen().Shot()); }, 10000, 100))
        << "the page does not come back on its tab";
}

}  // namespace
}  // namespace acceptance
