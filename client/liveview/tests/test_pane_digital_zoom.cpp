/*
 * Checks the zoom window, a rectangle in fractions of the picture from 0 to 1, as a drawn
 * rectangle, the wheel and panning change it, and then its conversion to pixel margins. ZoomToRect
 * only starts an animation, so Step has to run until it returns false before the final window can
 * be read or panned.
 */
#include <gtest/gtest.h>

#include "client/liveview/pane_digital_zoom.h"

namespace {

TEST(PaneDigitalZoom, RectangleZoomsInSquareStepsAndBackwardsResets) {
    CPaneDigitalZoom z;
    // 20 x 10 pixels of a 100 x 100 client: a square of 0.2 around the centre (0.5, 0.45).
    ASSERT_TRUE(z.ZoomToRect({40, 40}, {60, 50}, 100, 100));
    EXPECT_TRUE(z.Animating());
    // Counting starts at 1 because the last Step, which returns false, moves the window too: nine
    // true answers and one false make ten.
    int steps = 1;
    while (z.Step()) steps++;
    EXPECT_EQ(steps, 10);
    EXPECT_NEAR(z.Window().l, 0.4f, 1e-5);
    EXPECT_NEAR(z.Window().r, 0.6f, 1e-5);
    EXPECT_NEAR(z.Window().t, 0.35f, 1e-5);
    EXPECT_NEAR(z.Window().b, 0.55f, 1e-5);
    EXPECT_FALSE(z.ZoomToRect({10, 10}, {13, 13}, 100, 100));  // smaller than 5 x 5
    EXPECT_TRUE(z.ZoomToRect({60, 60}, {10, 10}, 100, 100));   // drawn backwards
    EXPECT_TRUE(z.Window() == TZoomWindow{});
}

TEST(PaneDigitalZoom, WheelStopsAtTheSmallestWindow) {
    CPaneDigitalZoom z;
    for (int i = 0; i < 100; i++) z.Wheel(120);
    const float w = z.Window().r - z.Window().l;
    EXPECT_GT(w, 0.01f);
    EXPECT_LT(w, 0.035f);
    const TZoomWindow before = z.Window();
    z.Wheel(120);
    EXPECT_TRUE(z.Window() == before);  // would fall below 0.01
    for (int i = 0; i < 100; i++) z.Wheel(-120);
    EXPECT_TRUE(z.Window() == TZoomWindow{});  // clamped to the whole picture
}

TEST(PaneDigitalZoom, PanStaysInsideThePicture) {
    CPaneDigitalZoom z;
    z.ZoomToRect({0, 0}, {50, 50}, 100, 100);
    while (z.Step()) {
    }
    z.Pan(-500, 0, 100, 100);  // far to the left: the window ends at the right edge
    EXPECT_NEAR(z.Window().r, 1.0f, 1e-6);
    EXPECT_NEAR(z.Window().l, 0.5f, 1e-6);
    // 30 of 100 pixels move the window by 0.3, so the left edge goes from 0.5 to 0.2; the top is
    // already at 0 and stays there.
    z.Pan(30, 30, 100, 100);
    EXPECT_NEAR(z.Window().l, 0.2f, 1e-6);
    EXPECT_NEAR(z.Window().t, 0.0f, 1e-6);
}

TEST(PaneDigitalZoom, MarginsKeepTenRowsAndTheMiniMapNeedsRoom) {
    TZoomWindow deep{0.0f, 1.0f, 0.498f, 0.502f};  // 0.4 % of 1080 rows: 4 rows
    TShowMargins m = CPaneDigitalZoom::Apply(TShowMargins{}, deep, 1920, 1080);
    EXPECT_GE(1080 - m.top - m.bottom, 10);
    TShowMargins nvr{2, 4, 6, 8};
    m = CPaneDigitalZoom::Apply(nvr, TZoomWindow{0.25f, 0.75f, 0.0f, 1.0f}, 1000, 500);
    // The cut adds to the NVR's own margin: 0.25 x 1000 + 6 = 256 at the left and 250 + 8 = 258 at
    // the right.
    EXPECT_EQ(m.left, 256);
    EXPECT_EQ(m.right, 258);
    EXPECT_EQ(m.top, 2);
    EXPECT_EQ(m.bottom, 4);

    RECT frame, inner;
    CPaneDigitalZoom::MiniMap(RECT{0, 0, 100, 300}, &frame, &inner);
    EXPECT_EQ(frame.right - frame.left, 0);
    CPaneDigitalZoom::MiniMap(RECT{0, 0, 640, 480}, &frame, &inner);
    // The map is a fifth of the pane each way, 128 x 96, and sits 5 pixels from the lower right
    // corner.
    EXPECT_EQ(frame.left, 640 - 5 - 128);
    EXPECT_EQ(frame.top, 480 - 5 - 96);
    EXPECT_EQ(inner.left, frame.left + 1);
}

}  // namespace
