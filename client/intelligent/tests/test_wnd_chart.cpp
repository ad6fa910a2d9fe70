// The chart window on the build's skin: the charts of the show mask laid out, the title, the
// span buttons, the refresh from the pane on the timer and the pane that goes away.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "client/intelligent/chart/wnd_chart.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// The pane as the window sees it: five lists, a channel title, and whether it still exists.
struct TFakePane {
    // Series count from 1 and the lists from 0: series 5 is lists[4].
    std::vector<TEnvSample> lists[5];
    std::string title = "Gate 3";
    bool alive = true;
    // Counts requests per series, so one refresh of the window adds 5.
    int asked = 0;
};

class WndChartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Backend and clock are chosen before the first window exists. On the test clock timers
        // move only with AdvanceClock, which lets the tests step to the exact millisecond.
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void Open(uint8_t mask, bool withSource = true) {
        wnd = new CWndChart(nullptr, mask);
        h = wnd->Create(nullptr, "WndChart", WS_POPUP | WS_VISIBLE, 0, 0, 0, 994, 550);
        ASSERT_NE(h, nullptr);
        if (withSource) {
            TChartEnv env;
            env.samples = [this](int series, std::vector<TEnvSample>* list) {
                // Counted before the pane's existence is looked at, so a request to a pane that
                // went is noticed too.
                ++pane.asked;
                // False means that the pane is gone, not that it has no samples; the window then
                // drops its source.
                if (!pane.alive) return false;
                *list = pane.lists[series - 1];
                return true;
            };
            env.channelTitle = [this] { return pane.title; };
            env.closed = [this] { closed = true; };
            wnd->SetDataSource(env);
        }
        ua::PumpMessages();
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
    }
    std::string Title() { return ua::FindControl(h, "title")->GetText().GetData(); }
    TFakePane pane;
    CWndChart* wnd = nullptr;
    HWND h = nullptr;
    bool closed = false;
};

TEST(ChartWindowSize, FollowsTheChartCount) {
    // A sensor kind may need more than one chart: kind 1 gives bits 0 and 1, temperature and
    // humidity. An unknown kind such as 7 gives an empty mask.
    EXPECT_EQ(ChartMaskOfSensorKind(1), 0x03);
    EXPECT_EQ(ChartMaskOfSensorKind(4), 0x10);
    EXPECT_EQ(ChartMaskOfSensorKind(7), 0);
    // The sizes follow a grid: 28 + 322 per column wide, 70 + 240 per row high. Three charts
    // (0x07) take two columns and two rows, 28 + 644 = 672 by 70 + 480 = 550; mask 0 leaves the
    // bare margins.
    const struct {
        uint8_t mask;
        LONG cx, cy;
    } rows[] = {{0x04, 350, 310}, {0x03, 672, 310}, {0x07, 672, 550}, {0x0F, 672, 550}, {0x1F, 994, 550}, {0, 28, 70}};
    for (const auto& r : rows) {
        const SIZE s = ChartWindowSize(r.mask);
        EXPECT_EQ(s.cx, r.cx) << int(r.mask);
        EXPECT_EQ(s.cy, r.cy) << int(r.mask);
    }
}

TEST_F(WndChartTest, TwoChartsSideBySideAllRefreshedFromThePane) {
    const int64_t now = std::time(nullptr);
    pane.lists[0] = {{21.5f, now}};
    pane.lists[4] = {{0.05f, now - 5}, {0.07f, now}};
    Open(0x03);
    CControlUI* t = ua::FindControl(h, "TemperatureContainer");
    CControlUI* hu = ua::FindControl(h, "TemperatureHumidity");
    ASSERT_TRUE(t && hu);
    EXPECT_TRUE(t->IsVisible());
    EXPECT_TRUE(hu->IsVisible());
    EXPECT_EQ(t->GetPos().top, hu->GetPos().top);
    EXPECT_LT(t->GetPos().right, hu->GetPos().left);
    EXPECT_FALSE(ua::FindControl(h, "TemperaturePM25")->IsVisible());
    for (int s = 1; s <= 5; ++s) ASSERT_NE(wnd->Chart(s), nullptr) << s;
    // The clock has not been advanced yet: a window gets its first samples on opening, not on the
    // first tick.
    EXPECT_EQ(wnd->Chart(1)->Data(1).size(), 1u);
    EXPECT_EQ(wnd->Chart(5)->Data(5).size(), 2u);  // hidden, still refreshed
    EXPECT_EQ(wnd->Chart(3)->m_nSeries, kChartPm25);
    EXPECT_EQ(Title(), std::string(LangStr(410)) + "-Gate 3");

    // New samples reach the charts on the next tick of the refresh timer.
    pane.lists[1] = {{40, now}, {41, now}, {42, now}};
    ua::AdvanceClock(kChartRefreshMs);
    ua::PumpMessages();
    EXPECT_EQ(wnd->Chart(2)->Data(2).size(), 3u);
}

TEST_F(WndChartTest, TheProgramsFirstWindowSlowsToFiveSecondsAfterItsFirstTickLaterOnesKeepOne) {
    // The flag is static and outlives a window, so it is reset here; otherwise an earlier test's
    // window would already have been the first.
    CWndChart::s_bRefreshSlowed = false;
    Open(0x1F);
    ua::AdvanceClock(kChartRefreshMs);
    ua::PumpMessages();
    int asked = pane.asked;
    // One millisecond short of the slow interval, so the next single millisecond must bring the
    // refresh.
    ua::AdvanceClock(kChartSlowRefreshMs - 1);
    ua::PumpMessages();
    EXPECT_EQ(pane.asked, asked) << "no refresh within five seconds of the first";
    ua::AdvanceClock(1);
    ua::PumpMessages();
    EXPECT_EQ(pane.asked, asked + 5);
    // A second window of the program ticks every second.
    DestroyWindow(h);
    ua::PumpMessages();
    // The flag is set by now, so this window is not slowed and asks for five series on each tick.
    Open(0x1F);
    for (int tick = 0; tick < 3; ++tick) {
        asked = pane.asked;
        ua::AdvanceClock(kChartRefreshMs);
        ua::PumpMessages();
        EXPECT_EQ(pane.asked, asked + 5) << "tick " << tick;
    }
}

TEST_F(WndChartTest, WithoutChannelTitleTheTitleIsTheCaptionAlone) {
    pane.title.clear();
    Open(0x1F);
    EXPECT_EQ(Title(), LangStr(410));
}

TEST_F(WndChartTest, SpanButtonsSwitchEveryChart) {
    Open(0x1F);
    const struct {
        const char* button;
        // The value is a step and not minutes: T5 is 1, T10 is 2, T30 is 3 and T60 is 4.
        int span;
    } rows[] = {{"T30", 3}, {"T60", 4}, {"T10", 2}, {"T5", 1}};
    for (const auto& r : rows) {
        ASSERT_TRUE(ua::Click(h, r.button));
        ua::PumpMessages();
        for (int s = 1; s <= 5; ++s) EXPECT_EQ(wnd->Chart(s)->m_nTimeSpan, r.span) << r.button << " chart " << s;
    }
}

TEST_F(WndChartTest, APaneThatWentIsAskedNoMore) {
    Open(0x01);
    pane.alive = false;
    // This tick still asks the pane, gets false and makes the window let go of its source.
    ua::AdvanceClock(kChartRefreshMs);
    ua::PumpMessages();
    EXPECT_FALSE(wnd->HasDataSource());
    // Taken after that last request, so that the three intervals that follow must add nothing.
    const int asked = pane.asked;
    ua::AdvanceClock(3 * kChartRefreshMs);
    ua::PumpMessages();
    EXPECT_EQ(pane.asked, asked);
}

TEST_F(WndChartTest, CloseButtonEndsTheWindowAndTellsTheOpener) {
    Open(0x01);
    ASSERT_TRUE(ua::Click(h, "closebtn"));
    ua::PumpMessages();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(::IsWindow(h));
    // The window is already gone, so TearDown has nothing left to destroy.
    h = nullptr;
}

}  // namespace
