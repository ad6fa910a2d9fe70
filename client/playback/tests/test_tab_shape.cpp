// The tab's modes, current pane and display mode, and what it does with the scales'
// notifications: the calendar day follows the scale, neighbouring days, the tips line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "client/playback/tests/playback_fixture.h"
#include "client/playback/tests/tab_fixture.h"
#include "compat/uitk/paint_manager.h"

namespace {

struct TAskEnv : TEnv {
    std::vector<std::string> asked;
    bool answer = true;
    bool AskQuestion(const std::string& text, const std::string&) override {
        asked.push_back(text);
        return answer;
    }
};

class ShapeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadPlaybackSkinTexts(); }
    void SetUp() override {
        env.now = tab.MakeNvrTime(2026, 12, 27, 12, 0, 0, 0);
        pbtest::WatchTaskTips(tab, env.tips);
        for (int i = 0; i < CPlaybackTab::kPanes; ++i) tab.Scale(i).SetPos(0, 0, 1000, 28);
    }
    void Put(int i, uint8_t state, int y = 2026, int mo = 12, int d = 27) {
        TNcRecPlayView& v = tab.View(i);
        v.wInsId = 1, v.byChnType = 1, v.byChn = static_cast<uint8_t>(i), v.byState = state;
        tab.SetPaneDate(i, y, mo, d);
    }
    // The pane's scale centred on t.
    void Centre(int i, uint32_t t) { tab.Scale(i).SetView(t - tab.Scale(i).Span() / 2, 1); }
    uint32_t At(int y, int mo, int d, int h = 12) { return tab.MakeNvrTime(y, mo, d, h, 0, 0, 1); }
    UtcZone utc;
    TAskEnv env;
    CPlaybackTab tab{&env};
};

TEST(ScaleScroll, BringsThePaneRowIntoTheFourShown) {
    EXPECT_EQ(ScaleScrollTarget(7, 0), 168);
    EXPECT_EQ(ScaleScrollTarget(4, 0), -1);
    EXPECT_EQ(ScaleScrollTarget(1, 168), 0);
    EXPECT_EQ(ScaleScrollTarget(10, 168), -1);
}

TEST_F(ShapeTest, SynchronousModeCutsTheLayoutAndCopiesTheCurrentDate) {
    int shown = 9;
    tab.m_fnPaneCount = [&] { return shown; };
    tab.m_fnSetPaneCount = [&](int n) { shown = n; };
    std::vector<int> modes;
    tab.m_fnModeButtons = [&](int m) { modes.push_back(m); };
    Put(2, 1, 2026, 11, 5);
    tab.SelectPlaybackPane(3);
    tab.SwitchToPlaybackSyncMode();
    EXPECT_TRUE(env.asked.empty());  // nothing played
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(modes, std::vector<int>{1});
    const uint32_t start = tab.MakeNvrTime(2026, 11, 5, 0, 0, 0, 1) - 43200;
    for (int i : {0, 7, 15}) {
        EXPECT_EQ(tab.View(i).tShownDate, (TNcRecDate{2026, 11, 5}));
        EXPECT_EQ(tab.Scale(i).ViewStart(), start);
        EXPECT_EQ(tab.Scale(i).Level(), 1);
    }
    EXPECT_EQ(tab.View(2).wInsId, 0);  // every pane reset
    // Back to independent mode: the layout stays at four panes.
    tab.SwitchToPlaybackMultiMode();
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(tab.Context().byMode, 0);
}

// The current pane never had a day: the group takes the day its calendar shows, today, and
// the scales centre on that day's start (not on a time made of a zero date).
TEST_F(ShapeTest, SynchronousModeFromAPaneWithoutADayTakesToday) {
    tab.SelectPlaybackPane(1);
    ASSERT_EQ(tab.View(0).tShownDate.wYear, 0);
    tab.SwitchToPlaybackSyncMode();
    EXPECT_EQ(tab.Context().tSync.tShownDate, (TNcRecDate{2026, 12, 27}));
    const uint32_t start = tab.MakeNvrTime(2026, 12, 27, 0, 0, 0, 0) - 43200;
    for (int i : {0, 3, 15}) {
        EXPECT_EQ(tab.View(i).tShownDate, (TNcRecDate{2026, 12, 27}));
        EXPECT_EQ(tab.Scale(i).ViewStart(), start);
    }
}

TEST_F(ShapeTest, ModeSwitchesAskWhilePlayingAndANoChangesNothing) {
    Put(0, 3);
    tab.View(0).abyStartInfo[0] = 77;
    env.answer = false;
    tab.SwitchToPlaybackSyncMode();
    ASSERT_EQ(env.asked.size(), 1u);
    EXPECT_EQ(env.asked[0], CPaintManagerUI::GetLangString(50057));
    EXPECT_EQ(tab.Context().byMode, 0);
    EXPECT_EQ(tab.View(0).byState, 3);
    // The group plays: yes stops it, and the stop reply finishes the switch.
    tab.SetPlayMode(1);
    tab.Context().tSync.byState = 3;
    tab.Context().tSync.abyGroup[0] = 91;
    env.answer = true;
    tab.SwitchToPlaybackMultiMode();
    EXPECT_EQ(env.asked.back(), CPaintManagerUI::GetLangString(50056));
    EXPECT_EQ(tab.Context().tSync.byPending, 4);
    EXPECT_EQ(env.rec.stops, std::vector<uint32_t>{91});
    EXPECT_EQ(tab.Context().byMode, 1);
}

// The group's NVR goes while the stop of a switch to independent mode (or of closing the
// panes) waits for its reply: no reply comes, and the tab finishes what the stop was for.
TEST_F(ShapeTest, AGroupStopLostWithItsNvrStillFinishesItsAction) {
    struct TCase {
        const char* what;
        std::function<void(CPlaybackTab&)> act;
        int mode;
    };
    const TCase cases[] = {
        {"leave synchronous mode", [](CPlaybackTab& t) { t.SwitchToPlaybackMultiMode(); }, 0},
        {"close every pane", [](CPlaybackTab& t) { t.CloseAllPlaybackPanes(); }, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        tab.SetPlayMode(1);
        Put(0, 3);
        Put(1, 3);
        tab.Context().tSync.byState = 3;
        tab.Context().tSync.abyGroup[0] = 91;
        std::vector<int> modes;
        tab.m_fnModeButtons = [&](int m) { modes.push_back(m); };
        c.act(tab);
        ASSERT_NE(tab.Context().tSync.byPending, 0);
        tab.OnPlaybackNvrDisconnect(1);
        EXPECT_EQ(tab.Context().byMode, c.mode);
        EXPECT_EQ(tab.Records().m_nPlayMode, c.mode);
        EXPECT_EQ(tab.Context().tSync.byPending, 0);
        EXPECT_EQ(tab.Context().tSync.byState, 0);
        for (int i : {0, 1}) EXPECT_FALSE(tab.View(i).HasCamera());
        // A camera now goes into its pane and asks the NVR for its month.
        const size_t asked = env.rec.months.size();
        EXPECT_EQ(tab.PlacePaneCamera(0, 1, 1, 0), 1);
        EXPECT_EQ(env.rec.months.size(), asked + 1);
        tab.View(0) = TNcRecPlayView();
    }
}

TEST_F(ShapeTest, SelectingAPaneRecoloursAndRoutesTheSound) {
    std::vector<std::pair<int, bool>> borders;
    std::vector<int> scrolled;
    tab.m_fnPaneBorder = [&](int i, bool cur) { borders.push_back({i, cur}); };
    tab.m_fnScrollScaleIntoView = [&](int p) { scrolled.push_back(p); };
    Put(6, 1, 2026, 12, 20);
    tab.SelectPlaybackPane(7);
    EXPECT_EQ(borders, (std::vector<std::pair<int, bool>>{{6, true}, {0, false}}));
    EXPECT_EQ(scrolled, std::vector<int>{7});
    EXPECT_EQ(tab.Scale(6).ViewStart(), tab.MakeNvrTime(2026, 12, 20, 0, 0, 0, 1) - tab.Scale(6).Span() / 2);
    borders.clear();
    tab.SelectPlaybackPane(7);  // again: only the border
    EXPECT_EQ(borders, (std::vector<std::pair<int, bool>>{{6, true}}));
    EXPECT_EQ(scrolled.size(), 1u);
    // The display mode button already selected does nothing.
    std::vector<int> screen;
    tab.m_fnScreenMode = [&](int m) { screen.push_back(m); };
    tab.SetPlaybackScreenMode(0);
    tab.SetPlaybackScreenMode(2);
    EXPECT_EQ(screen, std::vector<int>{2});
}

TEST_F(ShapeTest, TheCalendarDayFollowsTheScale) {
    TPlaybackPlayerInfo& p0 = tab.Records().m_atPane[0];
    struct Case {
        const char* what;
        uint8_t state;
        int y, mo, d;   // where the scale's centre goes
        uint32_t mask;  // of the new month, 0 = not in the list
        bool held;      // the day group is held
        uint8_t wantState;
        size_t months, days;  // requests sent
        TNcRecDate wantDate;
    } cases[] = {
        {"same day", 1, 2026, 12, 27, 0, false, 1, 0, 0, {2026, 12, 27}},
        {"day held", 2, 2026, 12, 26, 1u << 25, true, 1, 0, 0, {2026, 12, 26}},
        {"day with records not held", 2, 2026, 12, 26, 1u << 25, false, 1, 0, 1, {2026, 12, 26}},
        {"day without records", 1, 2026, 12, 26, 1u, false, 2, 0, 0, {2026, 12, 26}},
        {"month not held, same number a year apart", 1, 2025, 12, 30, 0, false, 2, 0, 0, {2025, 12, 30}},
        {"month not held", 1, 2026, 11, 30, 0, false, 1, 1, 0, {2026, 11, 30}},
        {"playing into a day without records", 3, 2026, 12, 26, 1u, false, 3, 0, 0, {2026, 12, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAskEnv e;
        e.now = env.now;
        CPlaybackTab t(&e);
        t.Scale(0).SetPos(0, 0, 1000, 28);
        TNcRecPlayView& v = t.View(0);
        v.wInsId = 1, v.byChnType = 1, v.byState = c.state;
        t.SetPaneDate(0, 2026, 12, 27);
        TPlaybackPlayerInfo& p = t.Records().m_atPane[0];
        p.SetMonthDays(2026, 12, 1u << 26);
        if (c.mask) p.SetMonthDays(c.y, c.mo, c.mask);
        if (c.held) {
            TNvrRecItem it = Rec(At(c.y, c.mo, c.d, 1), At(c.y, c.mo, c.d, 2));
            p.AddDayRecords(c.y, c.mo, c.d, &it, 1, 0);
        }
        t.Scale(0).SetView(At(c.y, c.mo, c.d) - t.Scale(0).Span() / 2, 1);
        t.OnScaleTimeChanged(At(2026, 12, 27), 1);
        EXPECT_EQ(v.byState, c.wantState);
        EXPECT_EQ(v.tShownDate, c.wantDate);
        EXPECT_EQ(e.rec.months.size(), c.months);
        EXPECT_EQ(e.rec.days.size(), c.days);
        if (c.months) {
            EXPECT_EQ(v.byPending, 1);
        }
    }
    // Synchronous mode re-evaluates every pane from its own scale's centre.
    tab.SetPlayMode(1);
    Put(0, 1);
    Put(1, 1);
    p0.SetMonthDays(2026, 12, 1u << 26);
    Centre(0, At(2026, 12, 27));
    Centre(1, At(2026, 12, 25));
    tab.OnScaleTimeChanged(At(2026, 12, 27), 1);
    EXPECT_EQ(tab.View(0).tShownDate, (TNcRecDate{2026, 12, 27}));
    EXPECT_EQ(tab.View(1).tShownDate, (TNcRecDate{2026, 12, 25}));
}

TEST_F(ShapeTest, NeighbouringDaysAndPrefetch) {
    Put(0, 3);
    TPlaybackPlayerInfo& p = tab.Records().m_atPane[0];
    p.SetMonthDays(2026, 12, 1u << 25 | 1u << 26);
    tab.OnScaleTimeChangedQuery(At(2026, 12, 26), 1);
    ASSERT_EQ(env.rec.days.size(), 1u);
    EXPECT_EQ(env.rec.dayOwners[0], 1);
    EXPECT_EQ(tab.View(0).tShownDate, (TNcRecDate{2026, 12, 27}));  // the pane is unchanged
    EXPECT_EQ(tab.View(0).byState, 3);
    tab.View(0).byPending = 2;
    tab.OnScaleTimeChangedQuery(At(2026, 12, 26), 1);  // a request pending: nothing
    EXPECT_EQ(env.rec.days.size(), 1u);
    tab.View(0).byPending = 0;
    // A playing pane reaching a month it does not hold asks for its mask only.
    tab.PrefetchPaneDayRecords(At(2027, 1, 1), 1);
    ASSERT_EQ(env.rec.months.size(), 1u);
    EXPECT_EQ(env.rec.monthOwners[0], 1001);
    EXPECT_EQ(env.rec.months[0][6], 1);
    EXPECT_EQ(tab.View(0).byPending, 0);
}

TEST_F(ShapeTest, TheTipsLineNamesTheTagOrTheEvent) {
    Put(0, 3);
    TPlaybackPlayerInfo& p = tab.Records().m_atPane[0];
    TNvrRecItem it = Rec(At(2026, 12, 27, 8), At(2026, 12, 27, 10));
    p.AddDayRecords(2026, 12, 27, &it, 1, 0);
    TNvrRecEvent ev = Event(At(2026, 12, 27, 9), At(2026, 12, 27, 9) + 60, 2);
    p.AddDayEvents(2026, 12, 27, &ev, 1, 0);
    TRecTagInfo tag = Tag(At(2026, 12, 27, 9) + 30);
    std::memcpy(tag.abyData + 6, "door", 4);
    p.AddDayTags(2026, 12, 27, &tag, 1, 0);
    const uint32_t t = At(2026, 12, 27, 9) + 20;
    EXPECT_EQ(tab.BuildScaleTimeTipText(1, t, t - 15, t + 15), "door(09:00:30)");
    EXPECT_EQ(tab.BuildScaleTimeTipText(1, t, t - 5, t + 5), CPaintManagerUI::GetLangString(41157));
    EXPECT_EQ(tab.BuildScaleTimeTipText(1, At(2026, 12, 27, 11), 0, 0xFFFFFFFF), "");  // beside the records
    EXPECT_EQ(tab.BuildScaleTimeTipText(1, At(2026, 12, 27, 8) + 5, 0, At(2026, 12, 27, 8) + 10), "");
}

TEST_F(ShapeTest, DownloadBarsKeepAProvisionalTaskOnlyUntilCommitted) {
    Put(0, 3);
    tab.ToggleRecDownloadBars(0);
    TPlaybackPlayerInfo& p = tab.Records().m_atPane[0];
    ASSERT_EQ(tab.Records().m_vecDownloadTask.size(), 1u);
    const TRecDownloadTask& t = tab.Records().m_vecDownloadTask[0];
    EXPECT_EQ(p.m_nRangeKind, t.m_dwTaskId);
    EXPECT_EQ(t.m_nState, 0);
    EXPECT_LT(t.m_dwStartTime, t.m_dwEndTime);
    tab.ToggleRecDownloadBars(0);  // off without starting: the list is as before
    EXPECT_TRUE(tab.Records().m_vecDownloadTask.empty());
    EXPECT_EQ(p.m_bRangeActive, 0);
    tab.ToggleRecDownloadBars(0);
    tab.Records().m_vecDownloadTask[0].m_nState = 1;  // committed
    tab.ToggleRecDownloadBars(0);
    EXPECT_EQ(tab.Records().m_vecDownloadTask.size(), 1u);
    // Lock mode and download mode exclude each other.
    tab.ToggleRecFileLockBars(0);
    EXPECT_EQ(p.m_bRangeBarShown, 1);
    tab.ToggleRecDownloadBars(0);
    EXPECT_EQ(p.m_bRangeBarShown, 0);
    EXPECT_EQ(p.m_bRangeActive, 1);
}

TEST_F(ShapeTest, LockTakesTheEarlierBarAsStartAndAsksForTheDaysAgain) {
    Put(0, 3);
    tab.View(0).byChnType = 4, tab.View(0).byChn = 2;
    CPlaybackScaleUI& scale = tab.Scale(0);
    tab.Records().m_atPane[0].SetMonthDays(2026, 12, 3u << 25);
    Centre(0, At(2026, 12, 27, 0));       // the view crosses midnight
    scale.SetDownloadBarLefts(700, 300);  // B before A
    tab.ToggleRecFileLockBars(0);
    scale.SetDownloadBarLefts(700, 300);
    env.rec.lockResult = 13;
    EXPECT_EQ(tab.LockPaneRecords(0, true), 13);
    EXPECT_EQ(tab.Records().m_atPane[0].m_bRangeBarShown, 1);  // refused: the mode stays
    EXPECT_EQ(env.tips.back(), "13");
    env.rec.lockResult = 0;
    EXPECT_EQ(tab.LockPaneRecords(0, false), 0);
    ASSERT_EQ(env.rec.unlocks.size(), 1u);
    const std::vector<uint8_t>& r = env.rec.unlocks[0];
    uint32_t start, end;
    std::memcpy(&start, &r[3], 4);
    std::memcpy(&end, &r[7], 4);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 4);
    EXPECT_EQ(r[2], 2);
    EXPECT_EQ(start, scale.GetDownloadBarBTime());
    EXPECT_EQ(end, scale.GetDownloadBarATime());
    EXPECT_LT(start, end);
    EXPECT_EQ(tab.Records().m_atPane[0].m_bRangeBarShown, 0);
    // Both days of the view, each in the background: not the pane's own load.
    ASSERT_EQ(env.rec.days.size(), 2u);
    EXPECT_EQ(env.rec.dayOwners, (std::vector<uint16_t>{1101, 1101}));
    EXPECT_EQ(LoadLe32(env.rec.days[0].data() + 3), At(2026, 12, 26, 0));
    EXPECT_EQ(LoadLe32(env.rec.days[1].data() + 3), At(2026, 12, 27, 0));
}

// A day query covers the NVR day from its midnight to its 23:59:59, also on the days the
// clock is put back or forward (25 and 23 hours long in a zone with summer time).
TEST_F(ShapeTest, ADayQueryRunsToTheLastSecondOfDaysOfSummerTimeChanges) {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    struct {
        int month, day;
        uint32_t hours;
    } cases[] = {{10, 25, 25}, {3, 29, 23}, {12, 27, 24}};
    for (const auto& c : cases) {
        env.rec.days.clear();
        Put(0, 1, 2026, c.month, c.day);
        tab.Records().m_atPane[0].SetMonthDays(2026, c.month, 1u << (c.day - 1));
        tab.RequeryPaneDayRecords(0, At(2026, c.month, c.day));
        ASSERT_EQ(env.rec.days.size(), 1u) << c.month;
        const uint32_t start = LoadLe32(env.rec.days[0].data() + 3), end = LoadLe32(env.rec.days[0].data() + 7);
        EXPECT_EQ(start, At(2026, c.month, c.day, 0)) << c.month;
        EXPECT_EQ(end - start, c.hours * 3600 - 1) << c.month;
    }
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST_F(ShapeTest, CycleRangeIsKeptOnlyOverRecords) {
    uint32_t askedFrom = 0, askedTo = 0;
    uint32_t chosenFrom = 0, chosenTo = 0;
    tab.m_fnCycleTimeWnd = [&](int i, uint32_t from, uint32_t to) {
        askedFrom = from, askedTo = to;
        tab.Records().m_atPane[i].m_dwRangeStart = chosenFrom;
        tab.Records().m_atPane[i].m_dwRangeEnd = chosenTo;
        return true;
    };
    tab.ToggleCycleBars(0);  // a stopped pane: nothing
    EXPECT_EQ(askedFrom, 0u);
    Put(0, 3);
    TPlaybackPlayerInfo& p = tab.Records().m_atPane[0];
    TNvrRecItem a = Rec(At(2026, 12, 27, 8), At(2026, 12, 27, 9)), b = Rec(At(2026, 12, 27, 11), At(2026, 12, 27, 12));
    p.AddDayRecords(2026, 12, 27, &a, 1, 0);
    p.AddDayRecords(2026, 12, 27, &b, 1, 0);
    Centre(0, At(2026, 12, 27, 10));
    chosenFrom = At(2026, 12, 27, 9) + 600, chosenTo = At(2026, 12, 27, 10);  // between the records
    tab.ToggleCycleBars(0);
    const uint32_t fifty = tab.Scale(0).Span() * 50 / static_cast<uint32_t>(tab.Scale(0).Width());
    EXPECT_EQ(askedFrom, tab.Scale(0).GetCurTime() - fifty);
    EXPECT_EQ(askedTo, tab.Scale(0).GetCurTime() + fifty);
    EXPECT_EQ(p.m_bRangeSet, 0);
    EXPECT_EQ(env.tips.back(), CPaintManagerUI::GetLangString(50083));
    chosenTo = At(2026, 12, 27, 11) + 60;
    tab.ToggleCycleBars(0);
    EXPECT_EQ(p.m_bRangeSet, 1);
    tab.ToggleCycleBars(0);  // pressed again: off
    EXPECT_EQ(p.m_bRangeSet, 0);
}

}  // namespace
