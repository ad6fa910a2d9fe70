// The TV-wall page's device tree once the wall's NVR is picked, as `make run` has it (a
// decoder with four outputs): the NVR's row keeps a picture, the one that marks the wall
// NVR, and its encoders group still opens on the cameras.
#include <functional>

#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The scheme list, which fills once the pick is read; the NVR row's picture, left of its name.
const TRect kSchemeList{1700, 37, 210, 700};
const TRect kNvrRowPicture{300, 38, 30, 18};

bool Retry(const std::function<void()>& act, const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            act();
            return corvane_test::WaitUntil(done, 2000, 100);
        },
        30000, 10);
}

// Pixels of the accent colour (the pictures' marks; the names and the selection are not).
int AccentPixels(const TShot& shot, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t p = shot.At(x, y);
            const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
            n += red < 100 && green > 90 && green < 160 && blue > 180;
        }
    return n;
}

TEST(TvWallTree, ThePickedNvrKeepsAPictureAndItsEncodersGroupOpens) {
    TSimSpec sim;
    sim.args = {"--decoder", "200:Wall:online:127.0.0.1:4"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TShot live = s.Screen().Shot();
    s.Screen().Click(kTvWallTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(live, kWallTreeUnderEncoders) > 0.2; },
                                        30000, 100))
        << "the TV-wall page does not show";
    ASSERT_GT(AccentPixels(s.Screen().Shot(), kNvrRowPicture), 0) << "the NVR's row has no picture before the pick";

    // The row selected first, so that the pick changes nothing of it but its picture.
    s.Screen().Click(kWallTreeNvrX, kWallTreeNvrY);
    TShot selected;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            selected = s.Screen().Shot();
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(selected, kNvrRowPicture) > 0; }, 500,
                                           50) == false;
        },
        30000, 10));
    const TShot empty = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().DoubleClick(kWallTreeNvrX, kWallTreeNvrY); },
                      [&] { return s.Screen().Shot().Changed(empty, kSchemeList) > 0.02; }))
        << "the NVR's wall schemes do not show";
    // The row's picture changes to the wall NVR's, which is drawn.
    const bool changed =
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(selected, kNvrRowPicture) > 0; }, 30000, 100);
    s.Keep("tv_wall_tree_picked");
    ASSERT_TRUE(changed) << "the picked NVR's row keeps the picture of an NVR not picked";
    EXPECT_GT(AccentPixels(s.Screen().Shot(), kNvrRowPicture), 0) << "the picked NVR's row loses its picture";

    const TShot folded = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().Click(kWallTreeExpandX, kWallTreeNvrY); },
                      [&] { return s.Screen().Shot().Changed(folded, kWallTreeGroups) > 0.01; }))
        << "the NVR's row does not unfold";
    const TShot groups = s.Screen().Shot();
    EXPECT_TRUE(Retry([&] { s.Screen().Click(kWallTreeEncodersExpandX, kWallTreeEncodersY); },
                      [&] { return s.Screen().Shot().Changed(groups, kWallTreeUnderEncoders) > 0.01; }))
        << "the encoders group does not open after the pick";
}

}  // namespace
}  // namespace acceptance
