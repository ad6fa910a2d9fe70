// The live page's panes play on while another page is shown over them, and move again at
// once when the operator comes back to the live page.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

TEST(LiveBehindPage, ThePanesPlayOnBehindThePlaybackPageAndMoveWhenLiveIsBack) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TRect pane = PaneInside(2, 0);
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), pane); }, 30000, 100))
        << "the first camera does not play";

    // The playback page covers the pane area; its own panes are idle.
    s.Screen().Click(kPlaybackTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !ShowsVideo(s.Screen().Shot(), pane); }, 30000, 100))
        << "the playback page does not show";

    s.Screen().Click(kLiveTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), pane); }, 30000, 100))
        << "the camera's picture does not come back with the live page";
    // Still playing: the picture goes on changing.
    const TShot back = s.Screen().Shot();
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(back, pane) > 0.05; }, 30000, 100))
        << "the pane stands still after the live page came back";
    s.Keep("live_after_playback_page");
}

}  // namespace
}  // namespace acceptance
