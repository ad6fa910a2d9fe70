// The TV-wall page as an operator meets it: its device tree opens down to the NVR's
// cameras, and the message that the user may not control the wall only closes when OK is
// pressed (the simulator's account holds no NVR-wide rights, so picking its wall says so).
#include <functional>

#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

bool ShowsTvWallPage(CDeskSession& s, const TShot& live) {
    return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(live, kWallTreeUnderEncoders) > 0.2; }, 30000,
                                   100);
}

// Clicks (again while a loaded machine has not drawn the result) until `done`.
bool ClickUntil(CDeskSession& s, int x, int y, const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(x, y);
            return corvane_test::WaitUntil(done, 2000, 100);
        },
        30000, 10);
}

TEST(TvWall, TheEncodersGroupOpensOnTheNvrsCameras) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TShot live = s.Screen().Shot();
    s.Screen().Click(kTvWallTabX, kTitleY);
    ASSERT_TRUE(ShowsTvWallPage(s, live)) << "the TV-wall page does not show";

    // The NVR unfolds on its two groups; the encoders group then lists the cameras below it.
    const TShot folded = s.Screen().Shot();
    ASSERT_TRUE(ClickUntil(s, kWallTreeExpandX, kWallTreeNvrY, [&] {
        return s.Screen().Shot().Changed(folded, kWallTreeGroups) > 0.01;
    })) << "the NVR's row does not unfold";
    const TShot groups = s.Screen().Shot();
    EXPECT_TRUE(ClickUntil(s, kWallTreeEncodersExpandX, kWallTreeEncodersY, [&] {
        return s.Screen().Shot().Changed(groups, kWallTreeUnderEncoders) > 0.01;
    })) << "the encoders group does not open";
}

TEST(TvWall, OkOnTheNoRightMessageOnlyClosesIt) {
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(1, false));
    const TShot live = s.Screen().Shot();
    s.Screen().Click(kTvWallTabX, kTitleY);
    ASSERT_TRUE(ShowsTvWallPage(s, live)) << "the TV-wall page does not show";

    // A double click on the NVR makes it the wall's NVR: the user's rights say no.
    TWindow box;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().DoubleClick(kWallTreeNvrX, kWallTreeNvrY);
            return s.Screen().WaitWindow("Information", 3000, &box);
        },
        30000, 10))
        << "no message about the TV-wall right";
    s.Screen().Click(box.rect.x + box.rect.w - 49, box.rect.y + box.rect.h - 25);
    EXPECT_TRUE(s.Screen().WaitNoWindow("Information", 30000)) << "OK does not close the message";
    // The NVR stays connected: its connection does not drop in the seconds after.
    EXPECT_FALSE(corvane_test::WaitUntil([&] { return s.Sim().Clients() == 0; }, 5000, 50))
        << "OK on the message disconnects the NVR";

    // And the camera still plays on the live page.
    s.Screen().Click(kLiveTabX, kTitleY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100))
        << "the live video stops";
}

}  // namespace
}  // namespace acceptance
