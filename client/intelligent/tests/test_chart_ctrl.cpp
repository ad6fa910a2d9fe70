// The environment chart drawn off screen for a fixed clock time, and the chart layout's places.
#include <gtest/gtest.h>

#include <vector>

#include "client/intelligent/chart/chart_ctrl.h"
#include "client/intelligent/chart/chart_layout.h"

namespace {

constexpr std::time_t kNow = 1780000000;
constexpr uint32_t kTemperatureCurve = 0xFF009EE7, kHumidityCurve = 0xFFFFF45C;

// A pixel buffer with a canvas drawing into it. The canvas keeps a raw pointer to the vector's
// storage, so a copy of this struct would still draw into the original.
struct TOffscreen {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(CUIChartCtrl::kWidth) * CUIChartCtrl::kHeight);
    CUiCanvas canvas;
    TOffscreen() {
        canvas.pixels = pixels.data();
        // The pitch equals the width, which lets At() index a pixel as y * kWidth + x.
        canvas.width = canvas.pitch = CUIChartCtrl::kWidth;
        canvas.height = CUIChartCtrl::kHeight;
        canvas.clip = RECT{0, 0, CUIChartCtrl::kWidth, CUIChartCtrl::kHeight};
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * CUIChartCtrl::kWidth + x]; }
    int Count(uint32_t colour) const {
        int n = 0;
        for (uint32_t p : pixels) n += p == colour;
        return n;
    }
};

// A value that reaches a step moves the top to the next one: 199.9 keeps 200, but 200 gives 400.
// The largest top is still used at its exact value (1000, or 5 for kChartHcho), and anything above
// it gives the smallest top again.
TEST(ChartCtrl, ScaleTopFollowsTheLargestVisibleValue) {
    struct {
        int series;
        double largest, top;
    } const cases[] = {
        {kChartPm25, 0, 200},     {kChartPm25, 199.9, 200}, {kChartPm25, 200, 400}, {kChartPm25, 799, 800},
        {kChartPm25, 1000, 1000}, {kChartPm25, 1100, 200},  {kChartCo, 450, 800},   {kChartHcho, 0, 0.5},
        {kChartHcho, 0.5, 1},     {kChartHcho, 4.49, 4.5},  {kChartHcho, 5, 5},     {kChartHcho, 5.01, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CUIChartCtrl::ScaleTop(c.series, c.largest), c.top) << c.series << " " << c.largest;
}

TEST(ChartCtrl, EmptyListDrawsAxesOnly) {
    CUIChartCtrl chart;
    TOffscreen off;
    chart.Render(&off.canvas, kNow);
    EXPECT_EQ(off.At(30, 185), 0xFF435061u);   // time axis
    EXPECT_EQ(off.At(31, 100), 0xFF435061u);   // value axis
    EXPECT_EQ(off.At(200, 100), 0xFF121419u);  // background
    EXPECT_EQ(off.Count(kTemperatureCurve), 0);
}

TEST(ChartCtrl, TemperatureCurveSpansTheAxis) {
    CUIChartCtrl chart;
    // -10 now sits on the time axis at the right end; 50 five minutes ago at the top, at x0.
    chart.SetTemperatureData({{50, kNow - 300}, {-10, kNow}});
    TOffscreen off;
    chart.Render(&off.canvas, kNow);
    EXPECT_EQ(off.At(270, 185), kTemperatureCurve);
    EXPECT_EQ(off.At(30, 17), kTemperatureCurve);
    // Halfway in both directions: x is (30 + 270) / 2 = 150 and y is (17 + 185) / 2 = 101.
    EXPECT_EQ(off.At(150, 101), kTemperatureCurve);  // the line between them
}

TEST(ChartCtrl, SamplesOutsideTheSpanOrEmptyAreNotDrawn) {
    CUIChartCtrl chart;
    chart.m_nSeries = kChartHumidity;
    // The first sample is one second older than the 300-second span and the second has no time.
    // The third lies 60 / 300 of 240 pixels, or 48, left of the right end, and 50 of 100 is 80
    // pixels up.
    chart.SetHumidityData({{100, kNow - 301}, {100, 0}, {50, kNow - 60}});
    TOffscreen off;
    chart.Render(&off.canvas, kNow);
    EXPECT_EQ(off.At(30 + 240 - 48, 185 - 80), kHumidityCurve);
    // A lone sample has no neighbour to be joined to, so it leaves exactly one pixel.
    EXPECT_EQ(off.Count(kHumidityCurve), 1);
}

TEST(ChartCtrl, AnHourSpanConsidersOnlyTheNewest720Samples) {
    CUIChartCtrl chart;
    chart.m_nSeries = kChartHumidity;
    chart.m_nTimeSpan = 4;
    std::vector<TEnvSample> list;
    // Samples are 3 seconds apart, so the oldest is 2997 seconds old and still within the hour.
    // Only the count of 720 can exclude indexes 0 to 279, the ones with value 100.
    for (int i = 0; i < 1000; ++i) list.push_back({i < 280 ? 100.f : 0.f, kNow - (999 - i) * 3});
    chart.SetHumidityData(list);
    TOffscreen off;
    chart.Render(&off.canvas, kNow);
    // Row 25 is where 100 would be drawn, 160 pixels above the axis at 185.
    for (int x = 30; x < 300; ++x) EXPECT_NE(off.At(x, 25), kHumidityCurve) << x;
    EXPECT_EQ(off.At(270, 185), kHumidityCurve);
}

// Gaps are 2 wide. Two charts get (982 - 2) / 2 = 490 each; five use three columns of (982 - 4) /
// 3 = 326, so columns start every 328, and the second row starts at 250 + 2 = 252.
TEST(ChartLayout, PlacesOneOrTwoRows) {
    const RECT rc{0, 0, 982, 502};
    EXPECT_TRUE(CUIChartLayout::Places(rc, 0).empty());
    const auto two = CUIChartLayout::Places(rc, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].right, 490);
    EXPECT_EQ(two[1].left, 492);
    EXPECT_EQ(two[1].right, 982);
    EXPECT_EQ(two[1].bottom, 502);
    const auto five = CUIChartLayout::Places(rc, 5);
    ASSERT_EQ(five.size(), 5u);
    const int tops[] = {0, 0, 0, 252, 252}, lefts[] = {0, 328, 656, 0, 328};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(five[i].top, tops[i]) << i;
        EXPECT_EQ(five[i].left, lefts[i]) << i;
        EXPECT_EQ(five[i].right - five[i].left, 326) << i;
    }
}

TEST(ChartLayout, ShowsTheContainersOfTheMask) {
    CUIChartLayout layout(0x03);
    std::vector<CVerticalLayoutUI*> kids;
    for (const char* name : CUIChartLayout::kContainers) {
        auto* c = new CVerticalLayoutUI;
        c->SetName(name);
        c->SetVisible(false);
        layout.Add(c);
        kids.push_back(c);
    }
    // The same 982 by 502 area as above, moved by 10 and 20, shows that places are offset by the
    // layout's own corner.
    layout.SetPos(RECT{10, 20, 992, 522});
    EXPECT_TRUE(kids[0]->IsVisible());
    EXPECT_TRUE(kids[1]->IsVisible());
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(kids[i]->IsVisible()) << i;
    EXPECT_EQ(kids[0]->GetPos().right, 10 + 490);
    EXPECT_EQ(kids[1]->GetPos().left, 10 + 492);
}

}  // namespace
