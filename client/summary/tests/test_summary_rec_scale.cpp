#include <gtest/gtest.h>

#include "client/summary/summary_rec_scale.h"

using namespace synscale;

namespace {

// A scale 1000 pixels wide at x 100: 970 drawable pixels from x 130.
const RECT kPos{100, 0, 1100, 28};
constexpr uint32_t kDay = 1767139200;  // a midnight, UTC

}  // namespace

TEST(SummaryRecScale, TheRangeChoosesTheZoom) {
    struct Case {
        uint32_t span;
        int width, zoom;
    } cases[] = {
        {14401, 970, 1}, {14400, 970, 2}, {3601, 970, 2}, {3600, 970, 3},      {3600, 3599, 3},
        {3600, 3600, 4}, {970, 970, 4},   {0, 970, 4},    {86400 * 3, 970, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomForRange(kDay, kDay + c.span, c.width), c.zoom) << c.span << " on " << c.width;
    // A start after the end is a huge unsigned span: the whole day.
    EXPECT_EQ(ZoomForRange(kDay + 10, kDay, 970), 1);
}

TEST(SummaryRecScale, TimesAndMarkerCentresMapBothWays) {
    struct Case {
        int zoom;
        uint32_t offset;
        int x;
    } cases[] = {
        {1, 0, 130}, {1, 43200, 615}, {1, 86400, 1100}, {2, 7200, 615}, {3, 1800, 615}, {4, 485, 615}, {4, 0, 130},
    };
    for (const Case& c : cases) {
        const TScaleView v{c.zoom, kDay};
        EXPECT_EQ(TimeToX(v, kDay + c.offset, kPos), c.x) << c.zoom << " " << c.offset;
        // The marker's centre at that x names the time again, to within one pixel's worth.
        const uint32_t t = BarTime(v, c.x - kBarHalf, kPos);
        EXPECT_LE(kDay + c.offset - t, SpanOf(c.zoom, DrawWidth(kPos)) / uint32_t(DrawWidth(kPos)));
    }
    // A marker at the left end (its centre on the margin's edge) names the left time.
    EXPECT_EQ(BarTime(TScaleView{2, kDay}, 130 - kBarHalf, kPos), kDay);
    EXPECT_EQ(BarTime(TScaleView{2, kDay}, 0, kPos), kDay);
}

TEST(SummaryRecScale, DraggingMovesTheLeftTimeAgainstTheMouse) {
    TScaleView v{1, kDay};
    Drag(&v, 500, 403, kPos);  // 97 pixels to the left at a day over 970 pixels
    EXPECT_EQ(v.left, kDay + 97u * 86400 / 970);
    Drag(&v, 403, 500, kPos);
    EXPECT_EQ(v.left, kDay);
    v = TScaleView{4, kDay};
    Drag(&v, 500, 520, kPos);
    EXPECT_EQ(v.left, kDay - 20);
    Drag(&v, 520, 520, kPos);
    EXPECT_EQ(v.left, kDay - 20);
}

TEST(SummaryRecScale, TheWheelZoomsAboutTheMarkerAndStopsAtTheEnds) {
    TScaleView v{1, kDay};
    const int centre = 615;  // noon at zoom 1
    const uint32_t noon = BarTime(v, centre - kBarHalf, kPos);
    for (int zoom = 2; zoom <= 4; ++zoom) {
        ASSERT_TRUE(Wheel(&v, 120, centre, kPos));
        EXPECT_EQ(v.zoom, zoom);
        EXPECT_NEAR(double(BarTime(v, centre - kBarHalf, kPos)), double(noon), 90.0) << zoom;
    }
    const TScaleView in = v;
    EXPECT_FALSE(Wheel(&v, 120, centre, kPos));
    EXPECT_EQ(v.zoom, in.zoom);
    EXPECT_EQ(v.left, in.left);
    EXPECT_TRUE(Wheel(&v, 0, centre, kPos));  // told, nothing changed
    EXPECT_EQ(v.left, in.left);
    for (int zoom = 3; zoom >= 1; --zoom) ASSERT_TRUE(Wheel(&v, -120, centre, kPos));
    EXPECT_EQ(v.zoom, 1);
    EXPECT_FALSE(Wheel(&v, -120, centre, kPos));
}

TEST(SummaryRecScale, ThePlayTimePlacesTheMarker) {
    const TScaleView v{3, kDay};  // an hour across 970 pixels
    struct Case {
        int64_t offset;
        bool atLeft, dragging;
        std::optional<int> left;
    } cases[] = {
        {1800, false, false, 615 - kBarHalf}, {1800, true, false, 615 - kBarHalf},   {1800, false, true, std::nullopt},
        {-5, false, false, 130 - kBarHalf},   {3601, false, false, 1100 - kBarHalf}, {3601, false, true, std::nullopt},
        {3601, true, true, 130 - kBarHalf},   {3600, false, false, 1100 - kBarHalf},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkerForTime(v, uint32_t(int64_t(kDay) + c.offset), kPos, c.atLeft, c.dragging), c.left)
            << c.offset << " " << c.atLeft << " " << c.dragging;
}

TEST(SummaryRecScale, ADraggedMarkerKeepsItsCentreOnTheScale) {
    const RECT parent{100, 0, 1100, 28};
    struct Case {
        int left, dx, expect;
    } cases[] = {
        {500, 40, 540}, {500, -40, 460}, {1090, 50, 1094}, {130, -50, 124}, {124, 0, 124},
    };
    for (const Case& c : cases) EXPECT_EQ(DragMarker(c.left, c.dx, parent), c.expect) << c.left << " " << c.dx;
}
