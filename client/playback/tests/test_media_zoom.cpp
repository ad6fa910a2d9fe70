// The picture's mouse tools: the zoom band and its flight, the drag, the wheel, the
// double-click re-centring, the display margins, and the synopsis areas.
#include <gtest/gtest.h>

#include "client/playback/rec_media_zoom.h"

namespace {

void Fly(CPaneZoomTool* z) {
    for (int i = 0; i < 1000 && z->Step(); ++i) {
    }
    ASSERT_FALSE(z->Animating());
}

void ExpectView(const TZoomView& v, float l, float r, float t, float b) {
    EXPECT_NEAR(v.left, l, 1e-5);
    EXPECT_NEAR(v.right, r, 1e-5);
    EXPECT_NEAR(v.top, t, 1e-5);
    EXPECT_NEAR(v.bottom, b, 1e-5);
}

TEST(PaneZoom, BandFliesToItsSquaredUpTarget) {
    CPaneZoomTool z;
    z.BeginBand(300, 400);
    z.MoveBand(500, 500);
    int x1, y1, x2, y2;
    z.GetBand(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 300);
    EXPECT_EQ(y2, 500);
    ASSERT_TRUE(z.EndBand(700, 600, 1000, 1000));
    EXPECT_TRUE(z.Animating());
    // The first step is taken at once: a tenth of the way.
    EXPECT_NEAR(z.View().left, 0.03, 1e-5);
    Fly(&z);
    // 0.3..0.7 wide, 0.4..0.6 high: the height grows to 0.4 about its centre.
    ExpectView(z.View(), 0.3f, 0.7f, 0.3f, 0.7f);
}

TEST(PaneZoom, BandUpOrLeftRestoresAndSmallBandDoesNothing) {
    CPaneZoomTool z;
    z.SetView({0.2f, 0.6f, 0.2f, 0.6f});
    z.BeginBand(500, 500);
    EXPECT_FALSE(z.EndBand(505, 540, 1000, 1000));  // 5 pixels wide
    ExpectView(z.View(), 0.2f, 0.6f, 0.2f, 0.6f);
    z.BeginBand(500, 500);
    EXPECT_TRUE(z.EndBand(400, 600, 1000, 1000));  // to the left
    EXPECT_FALSE(z.Animating());
    ExpectView(z.View(), 0, 1, 0, 1);
}

// Inside a zoomed view a tall, narrow band squares up past the view's left edge: the flight
// still ends on its target.
TEST(PaneZoom, FlightEndsWhenTheTargetLiesOutsideTheView) {
    CPaneZoomTool z;
    z.SetView({0.4f, 0.8f, 0.0f, 0.4f});
    z.BeginBand(0, 0);
    ASSERT_TRUE(z.EndBand(100, 1000, 1000, 1000));
    Fly(&z);
    ExpectView(z.View(), 0.22f, 0.62f, 0.0f, 0.4f);
}

TEST(PaneZoom, DragMovesTheViewWithinThePicture) {
    CPaneZoomTool z;
    z.SetView({0.2f, 0.6f, 0.2f, 0.6f});
    z.BeginDrag(500, 500);
    z.DragTo(400, 450, 1000, 1000);  // picture follows the mouse: view moves right and down
    ExpectView(z.View(), 0.24f, 0.64f, 0.22f, 0.62f);
    z.DragTo(5000, 5000, 1000, 1000);  // far past the top left corner
    ExpectView(z.View(), 0, 0.4f, 0, 0.4f);
    z.DragTo(-5000, -5000, 1000, 1000);
    ExpectView(z.View(), 0.6f, 1, 0.6f, 1);
}

TEST(PaneZoom, WheelZoomsWithinLimits) {
    CPaneZoomTool z;
    z.SetView({0.48f, 0.52f, 0.48f, 0.52f});
    EXPECT_TRUE(z.Wheel(120));
    ExpectView(z.View(), 0.49f, 0.51f, 0.49f, 0.51f);
    EXPECT_FALSE(z.Wheel(120));  // would be 0.01 or less
    z.SetView({0.005f, 0.995f, 0.0f, 1.0f});
    EXPECT_TRUE(z.Wheel(-120));
    ExpectView(z.View(), 0, 1, 0, 1);
}

TEST(PaneZoom, DoubleClickOnTheCentreEndsOnTheSameView) {
    CPaneZoomTool z;
    z.SetView({0.2f, 0.6f, 0.2f, 0.6f});
    z.RecentreAt(500, 500, 0, 0, 1000, 1000);
    Fly(&z);
    ExpectView(z.View(), 0.2f, 0.6f, 0.2f, 0.6f);
    // Off centre: the view shifts by the click's offset, kept in the picture.
    z.RecentreAt(1000, 750, 0, 0, 1000, 1000);
    Fly(&z);
    ExpectView(z.View(), 0.4f, 0.8f, 0.3f, 0.7f);
}

TEST(PaneZoom, MarginsOfAViewAndTheMinimumVisiblePart) {
    struct {
        TZoomView view;
        TPaneMargins crop, want;
    } cases[] = {
        {{0, 1, 0, 1}, {}, {0, 0, 0, 0}},
        {{0.25f, 0.75f, 0.5f, 1.0f}, {2, 3, 4, 5}, {90, 147, 92, 5}},
        // 352 - 200 - 160 = -8 visible: both grow by -4 - 5.
        {{0, 1, 0, 1}, {200, 0, 160, 0}, {191, 0, 151, 0}},
        // 352 - 170 - 175 = 7 visible: both shrink by 1.
        {{0, 1, 0, 1}, {170, 0, 175, 0}, {169, 0, 174, 0}},
    };
    for (const auto& c : cases) {
        const TPaneMargins m = ZoomMargins(c.view, 352, 288, c.crop);
        EXPECT_EQ(m.left, c.want.left);
        EXPECT_EQ(m.top, c.want.top);
        EXPECT_EQ(m.right, c.want.right);
        EXPECT_EQ(m.bottom, c.want.bottom);
    }
}

TEST(SummaryAreas, TenAreasInPicturePixelsAndRightClickRemovesOverlapping) {
    CSummaryAreas a;
    EXPECT_EQ(a.Add(10, 10, 12, 40, 400, 300, 800, 600), CSummaryAreas::kTooSmall);
    EXPECT_EQ(a.Add(10, 10, 50, 40, 400, 300, 0, 0), CSummaryAreas::kNoSize);
    EXPECT_EQ(a.Add(50, 40, 10, 10, 400, 300, 800, 600), CSummaryAreas::kAdded);
    EXPECT_EQ(a.Areas()[0], (TAreaRect{20, 20, 100, 80}));
    EXPECT_EQ(a.Add(30, 30, 100, 100, 400, 300, 800, 600), CSummaryAreas::kAdded);
    for (int i = 2; i < 10; ++i) EXPECT_EQ(a.Add(200, 200, 220, 220, 400, 300, 800, 600), CSummaryAreas::kAdded);
    EXPECT_EQ(a.Add(300, 200, 320, 220, 400, 300, 800, 600), CSummaryAreas::kFull);
    EXPECT_EQ(a.Areas().size(), 10u);
    // (40, 35) lies in the first two areas.
    a.RemoveAt(40, 35, 400, 300, 800, 600);
    EXPECT_EQ(a.Areas().size(), 8u);
    a.RemoveAt(220, 220, 400, 300, 800, 600);  // on the edges
    EXPECT_TRUE(a.Areas().empty());
}

}  // namespace
