// The automatic search of a pane (search mode, the request, the hits) and the commit of a
// pane's download range into the queue (sizes asked first, free space, the badge).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "client/uikit/client_notify.h"
#include "client/playback/tests/playback_fixture.h"
#include "client/playback/tests/tab_fixture.h"
#include "compat/uitk/paint_manager.h"

namespace {

class SearchTest : public TabTest {
protected:
    static void SetUpTestSuite() { LoadPlaybackSkinTexts(); }
    // A pane that plays (or is paused) with its scale laid out 80 + 960 pixels wide.
    void PlayingPane(int i, uint8_t state = 3) {
        Playing(i, 11, 50, env.now);
        tab.View(i).byState = state;
        tab.Scale(i).SetPos(0, 0, 80 + 960, 28);
        tab.Scale(i).SetView(env.now - 43200, 1);
    }
};

TEST_F(SearchTest, SearchModeOnlyWhilePlayingOrPaused) {
    struct {
        uint8_t state;
        int grid;
    } cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}};
    for (const auto& c : cases) {
        PlayingPane(0, c.state);
        tab.Decoder(0).SetSearchGrid(0);
        tab.ToggleAutoSearchBars(0);
        EXPECT_EQ(tab.Decoder(0).m_bSearchGrid, +c.grid) << int(c.state);
    }
}

TEST_F(SearchTest, SwitchingOffKeepsMarksAndResultsAndOnPlacesTheBarsAgain) {
    PlayingPane(2);
    tab.Decoder(2).SetZoomMode(1);
    tab.Records().m_atPane[2].m_nRangeKind = 10005;
    tab.ToggleAutoSearchBars(2);
    EXPECT_EQ(tab.Decoder(2).m_bZoomMode, 0);
    EXPECT_EQ(tab.Records().m_atPane[2].m_nRangeKind, 0u);
    // Bars at a quarter and three quarters of the row: A's right edge at 960+80 / 4 + 6.
    const uint32_t a = tab.Scale(2).GetSearchBarATime(), b = tab.Scale(2).GetSearchBarBTime();
    EXPECT_LT(a, b);
    tab.Decoder(2).BeginGridDrag(250, 150);
    tab.Decoder(2).ApplySearchGridDrag(800, 600);
    const TRecSearchResult hit{env.now, env.now + 2, 0};
    tab.Records().m_atPane[2].SetSearchResults(&hit, 1);
    tab.Scale(2).SetSearchBarLefts(300, 200);
    tab.ToggleAutoSearchBars(2);
    EXPECT_EQ(tab.Decoder(2).m_bSearchGrid, 0);
    EXPECT_EQ(tab.Decoder(2).Mark(1, 2), 1);
    EXPECT_TRUE(tab.Records().m_atPane[2].HasSearchResults());
    tab.ToggleAutoSearchBars(2);
    EXPECT_EQ(tab.Decoder(2).Mark(1, 2), 1);
    EXPECT_EQ(tab.Scale(2).GetSearchBarATime(), a);
    EXPECT_EQ(tab.Scale(2).GetSearchBarBTime(), b);
}

TEST_F(SearchTest, RequestCarriesTheOrderedRangeTheMarksAndTheCamera) {
    PlayingPane(4, 4);
    tab.View(4).byChnType = 3;
    tab.View(4).byChn = 7;
    CPlaybackScaleUI& s = tab.Scale(4);
    struct {
        int leftA, leftB;
        bool marked;
    } cases[] = {{500, 200, true}, {200, 500, false}, {300, 300, false}};
    for (const auto& c : cases) {
        env.rec.searches.clear();
        tab.Decoder(4).ClearSearchMarks();
        if (c.marked) {
            tab.Decoder(4).BeginGridDrag(250, 150);
            tab.Decoder(4).ApplySearchGridDrag(800, 600);
        }
        s.SetSearchBarLefts(c.leftA, c.leftB);
        const uint32_t a = s.GetSearchBarATime(), b = s.GetSearchBarBTime();
        tab.StartPaneAutoSearch(4);
        ASSERT_EQ(env.rec.searches.size(), 1u);
        const std::vector<uint8_t>& q = env.rec.searches[0];
        EXPECT_EQ(LoadLe32(q.data() + 0), 5u);
        EXPECT_EQ(LoadLe32(q.data() + 4), std::min(a, b));
        EXPECT_EQ(LoadLe32(q.data() + 8), a == b ? a + 5 : std::max(a, b));
        for (size_t i = 12; i < 1612; ++i) ASSERT_EQ(q[i], c.marked && i == 12 + 1 * 8 + 2 ? 1 : 0) << i;
        const uint8_t tail[12] = {8, 6, 2, 3, 7, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(q.data() + 1612, tail, 12), 0);
    }
}

TEST_F(SearchTest, OldNvrsAndPanesThatDoNotPlaySendNothing) {
    struct {
        uint8_t state;
        uint16_t version;
        size_t sent;
        bool tip;
    } cases[] = {{3, 12812, 0, true}, {3, 12813, 1, false}, {1, 12813, 0, false}, {0, 0xFFFF, 0, false}};
    for (const auto& c : cases) {
        env.rec.searches.clear();
        env.tips.clear();
        PlayingPane(1, c.state);
        env.version = c.version;
        tab.StartPaneAutoSearch(1);
        EXPECT_EQ(env.rec.searches.size(), +c.sent) << c.version;
        ASSERT_EQ(env.tips.size(), c.tip ? 1u : 0u);
        if (c.tip) {
            char want[256];
            std::snprintf(want, sizeof want, CPaintManagerUI::GetLangString(9313), 2);
            EXPECT_EQ(env.tips[0], want);
        }
    }
}

TEST_F(SearchTest, HitsReplaceTheResultsAndNoHitsClearThem) {
    PlayingPane(0);
    uint8_t hits[24] = {};
    const uint32_t t1 = env.now + 100, t2 = env.now + 900;
    std::memcpy(hits, &t1, 4);
    std::memcpy(hits + 12, &t2, 4);
    tab.SetSearchResults(1, hits, 2);
    EXPECT_TRUE(tab.Records().m_atPane[0].HasSearchResults());
    tab.SetSearchResults(1, nullptr, 0);
    EXPECT_FALSE(tab.Records().m_atPane[0].HasSearchResults());
    tab.SetSearchResults(17, hits, 2);  // names no pane
}

// ---- the commit of a pane's download range

class RangeCommitTest : public TabTest {
protected:
    // Pane 0 ready on 2026-12-27 with records that carry sizes, and its download bars on.
    void SetUp() override {
        TabTest::SetUp();
        day = tab.MakeNvrTime(2026, 12, 27, 0, 0, 0, 0);
        Ready(0, 2026, 12, 27);
        tab.View(0).byState = 3;
        AddRecord(day + 3600, day + 7200, 400);
        AddRecord(day + 7200, day + 10800, 400);
        tab.Scale(0).SetPos(0, 0, 80 + 960, 28);
        tab.Scale(0).SetView(day, 1);
        tab.ToggleRecDownloadBars(0);
        task = tab.Records().FindDownloadTask(tab.Records().m_atPane[0].m_nRangeKind);
        ASSERT_NE(task, nullptr);
        task->m_dwStartTime = day + 3600;
        task->m_dwEndTime = day + 10800;
        tab.m_fnShowDownloadCount = [this](int n, bool) { badge = n; };
        tab.m_fnHideDownloadCount = [this] { badge = 0; };
    }
    void AddRecord(uint32_t from, uint32_t to, uint32_t size, uint32_t id = 1) {
        const TNvrRecItem it = Rec(from, to, from, size, id);
        tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &it, 1, 0);
    }
    uint64_t RangeSize() {
        TRecDownloadTask probe;
        probe.CopyRecordsFrom(tab.Records().m_atPane[0]);
        return probe.GetTotalSize(day + 3600, day + 10800);
    }
    uint32_t day = 0;
    TRecDownloadTask* task = nullptr;
    int badge = -1;
};

TEST_F(RangeCommitTest, FreeSpaceRuleAsksOnlyWhenLessThanThreeHundredWouldBeLeft) {
    const uint64_t size = RangeSize();
    ASSERT_GT(size, 0u);
    struct {
        int64_t free;
        bool answer;
        int asked;
        int state;
    } cases[] = {{int64_t(size) + 300, false, 0, 1},
                 {int64_t(size) + 299, false, 1, 0},
                 {int64_t(size) + 299, true, 1, 1},
                 {int64_t(size) - 1, false, 1, 0}};
    for (const auto& c : cases) {
        task->m_nState = 0;
        tab.Records().m_atPane[0].m_nRangeKind = task->m_dwTaskId;
        env.freeMb = c.free;
        env.lowSpaceAsked = 0;
        env.lowSpaceAnswer = c.answer;
        EXPECT_EQ(tab.StartPaneRecDownload(0, 0), 1);
        EXPECT_EQ(+env.lowSpaceAsked, +c.asked) << c.free;
        EXPECT_EQ(task->m_nState == 0 ? 0 : 1, +c.state) << c.free;
    }
}

TEST_F(RangeCommitTest, CommitCopiesSortedRecordsCountsAndHidesTheBars) {
    env.freeMb = 1 << 20;
    AddRecord(day + 1800, day + 3700, 50, 9);  // stored last, starts first
    ASSERT_EQ(tab.StartPaneRecDownload(0, 1), 1);
    EXPECT_EQ(+task->m_nState, 1);
    EXPECT_EQ(task->m_vecMonth.size(), tab.Records().m_atPane[0].m_vecMonth.size());
    const TRecDayInfo* d = task->FindDayInfo(2026, 12, 27);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->m_vecRec.size(), 3u);
    EXPECT_EQ(+d->m_vecRec[0].dwStart, day + 1800);
    EXPECT_TRUE(d->m_vecEvent.empty());
    EXPECT_EQ(tab.Records().m_nNewTaskCount, 1);
    EXPECT_EQ(badge, 1);
    EXPECT_EQ(+env.rec.downloadStarts, 1);
    // The bars are off and the committed task stays listed.
    EXPECT_EQ(tab.Records().m_atPane[0].m_bRangeActive, 0);
    EXPECT_NE(tab.Records().FindDownloadTask(task->m_dwTaskId), nullptr);
    // A second press finds no provisional task.
    EXPECT_EQ(tab.StartPaneRecDownload(0, 1), 1);
    EXPECT_EQ(tab.Records().m_nNewTaskCount, 1);
}

TEST_F(RangeCommitTest, RangeWithoutRecordedDataStaysProvisional) {
    env.freeMb = 1 << 20;
    task->m_dwStartTime = day + 20000;
    task->m_dwEndTime = day + 30000;
    EXPECT_EQ(tab.StartPaneRecDownload(0, 0), 1);
    EXPECT_EQ(+task->m_nState, 0);
    EXPECT_EQ(tab.Records().m_nNewTaskCount, 0);
    EXPECT_EQ(+env.lowSpaceAsked, 0);
}

TEST_F(RangeCommitTest, UnsizedRecordsAreAskedForAndTheReplyCommits) {
    env.freeMb = 1 << 20;
    AddRecord(day + 9000, day + 9600, 0, 5);
    EXPECT_EQ(tab.StartPaneRecDownload(0, 1), 0);
    ASSERT_EQ(env.rec.dayOwners.size(), 1u);
    EXPECT_EQ(+env.rec.dayOwners[0], 1201);
    EXPECT_EQ(+task->m_nState, 0);
    // The client core hands on the day's pages; the first replaces the day's records, so
    // the unsized copy does not stay beside the sized one.
    const TNvrRecItem sized[3] = {Rec(day + 3600, day + 7200, day + 3600, 400),
                                  Rec(day + 7200, day + 10800, day + 7200, 400),
                                  Rec(day + 9000, day + 9600, day + 9000, 80, 5)};
    tab.AddDayItems(1, 0, TNcRecDate{2026, 12, 27}, reinterpret_cast<const uint8_t*>(sized), 3, true);
    EXPECT_EQ(tab.Records().m_atPane[0].FindDayInfo(2026, 12, 27)->m_vecRec.size(), 3u);
    tab.QueuePaneRecDownload(1);
    EXPECT_EQ(+task->m_nState, 1);
    EXPECT_EQ(tab.Records().m_atPane[0].m_bRangeActive, 0);
    EXPECT_EQ(badge, 1);
}

TEST_F(RangeCommitTest, DownloadTimeRangeIsKeptOnlyWhereItTouchesTheView) {
    const uint32_t vs = tab.Scale(0).ViewStart(), ve = tab.Scale(0).GetViewEndTime();
    struct {
        uint32_t s, e, wantS, wantE;
    } cases[] = {{ve + 10, ve + 100, day + 3600, day + 10800},
                 {vs - 100, vs + 500, vs, vs + 500},
                 {vs + 100, ve + 100, vs + 100, ve}};
    for (const auto& c : cases) {
        task->m_dwStartTime = day + 3600;
        task->m_dwEndTime = day + 10800;
        tab.m_fnDownloadTimeWnd = [&](int, uint32_t, uint32_t) {
            task->m_dwStartTime = c.s, task->m_dwEndTime = c.e;
            return true;
        };
        tab.ShowDownloadTimeSetting(0);
        EXPECT_EQ(+task->m_dwStartTime, +c.wantS);
        EXPECT_EQ(+task->m_dwEndTime, +c.wantE);
    }
    // The bars follow a changed range.
    const uint32_t pixel = tab.Scale(0).Span() / static_cast<uint32_t>(tab.Scale(0).Width());
    EXPECT_NEAR(tab.Scale(0).GetDownloadBarATime(), vs + 100, pixel);
}

TEST_F(RangeCommitTest, BadgeCountsCommitsAndSitsInTheDownloadButtonsCorner) {
    tab.Records().m_nNewTaskCount = 3;
    tab.UpdateRecDownloadCount();
    EXPECT_EQ(badge, 3);
    tab.Records().m_nNewTaskCount = 0;
    tab.UpdateRecDownloadCount();
    EXPECT_EQ(badge, 0);
    const RECT a = RecDownloadCountRect(RECT{100, 1000, 340, 1024});
    EXPECT_EQ(+a.right, 336);
    EXPECT_EQ(+a.top, 1004);
    EXPECT_EQ(a.right - a.left, 22);
    EXPECT_EQ(a.bottom - a.top, 13);
}

TEST(RecordSort, TwentyFiveThousandRecordsGiveTwentyThousandSortedWithTiesInOrder) {
    TRecDayOwner pane;
    std::vector<TNvrRecItem> items(25000);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].dwStart = 100000 - static_cast<uint32_t>(i / 2) * 2;  // pairs of equal starts
        items[i].dwEnd = items[i].dwStart + 1;
        items[i].dwId = static_cast<uint32_t>(i);
    }
    pane.AddDayRecords(2026, 12, 27, items.data(), static_cast<int>(items.size()), 0);
    TRecDownloadTask task;
    task.CopyRecordsFrom(pane);
    const auto& r = task.m_vecDay[0].m_vecRec;
    ASSERT_EQ(r.size(), 20000u);
    for (size_t i = 1; i < r.size(); ++i) {
        ASSERT_LE(+r[i - 1].dwStart, +r[i].dwStart);
        if (r[i - 1].dwStart == r[i].dwStart) {
            ASSERT_LT(+r[i - 1].dwId, +r[i].dwId);
        }
    }
    TRecDownloadTask unsorted;
    unsorted.CopyRecordsFrom(pane, false);
    EXPECT_EQ(+unsorted.m_vecDay[0].m_vecRec[0].dwId, 0u);
}

}  // namespace

namespace {

TEST_F(RangeCommitTest, DownloadRangeFollowsItsBarsInEitherOrder) {
    CPlaybackScaleUI& s = tab.Scale(0);
    s.SetDownloadBarLefts(600, 300);
    tab.OnScaleProgressBarMove(CPlaybackScaleUI::kDownloadBarA, 1);
    EXPECT_EQ(+task->m_dwStartTime, s.GetDownloadBarBTime());
    EXPECT_EQ(+task->m_dwEndTime, s.GetDownloadBarATime());
    // The scale (both windows draw the same one) shows the range's size.
    EXPECT_FALSE(s.SizeText().empty());
    // The search bars leave the download range alone.
    const uint32_t end = task->m_dwEndTime;
    s.SetDownloadBarLefts(100, 200);
    tab.OnScaleProgressBarMove(CPlaybackScaleUI::kSearchBarB, 1);
    EXPECT_EQ(+task->m_dwEndTime, end);
}

}  // namespace

namespace {

// In synchronous mode the scales show one time line: a drag or a wheel step on one is
// given to all, and while one is dragged the play time moves none.
TEST_F(TabTest, SynchronousScalesShareTheirView) {
    tab.SetPlayMode(1);
    CPlaybackScaleUI& s1 = tab.Scale(1);
    tab.Scale(1).SetNotify([&](const std::string& n, uint32_t, int p) {
        if (n == uinotify::kRecscaleTimechangedmove) tab.OnScaleTimeChangedMove(p);
        if (n == uinotify::kRecscaleScalezoom) tab.OnScaleZoom(p);
    });
    const uint32_t v0 = s1.ViewStart();
    s1.OnButtonDown(400, 10);
    s1.OnMouseMove(300, 10);
    EXPECT_NE(s1.ViewStart(), v0);
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) EXPECT_EQ(tab.Scale(i).ViewStart(), s1.ViewStart()) << i;
    const uint32_t held = tab.Scale(5).ViewStart();
    tab.UpdatePaneProgress(6, held + 50000, false);
    EXPECT_EQ(tab.Scale(5).ViewStart(), held);  // scale 2 is still being dragged
    s1.OnButtonUp(300, 10);
    tab.UpdatePaneProgress(6, held + 50000, false);
    EXPECT_EQ(tab.Scale(5).ViewStart(), held + 50000 - tab.Scale(5).Span() / 2);
    EXPECT_TRUE(s1.OnWheel(400, 10, 120));
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) EXPECT_EQ(tab.Scale(i).Level(), 2) << i;
    // Independent mode keeps each scale to itself.
    tab.SetPlayMode(0);
    EXPECT_TRUE(s1.OnWheel(400, 10, 120));
    EXPECT_EQ(tab.Scale(0).Level(), 2);
}

}  // namespace

namespace {

int Shown(const std::vector<TPaneCtrlState>& s, const std::string& pattern, int* lit = nullptr) {
    for (const TPaneCtrlState& c : s)
        if (pattern == c.pattern) {
            if (lit) *lit = c.lit;
            return c.show ? 1 : 0;
        }
    return -1;
}

// The commands a pane offers by its state: restricted panes (synchronous mode, reverse play)
// lose the speed, cycle and search commands; the selection mode picks the range commands.
TEST_F(TabTest, PaneCommandsFollowStateModeAndSelection) {
    struct {
        uint8_t state;
        int sync, reverse, rangeActive, lockMode;
        int fast, cycle, stop, startDownload, scaleLock, fileLockLit;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}, {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
        {3, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0},  {3, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {4, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1},
        {3, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        Ready(0, 2026, 12, 27);
        tab.View(0).byState = c.state;
        tab.SetPlayMode(c.sync);
        tab.Decoder(0).m_bReversePlay = c.reverse;
        tab.Records().m_atPane[0].m_bRangeActive = c.rangeActive;
        tab.Records().m_atPane[0].m_bRangeBarShown = c.lockMode;
        const auto s = tab.PaneCtrlStates(0);
        int lit = -2;
        EXPECT_EQ(Shown(s, "playbackctrlfast%d"), +c.fast) << int(c.state);
        EXPECT_EQ(Shown(s, "playbackctrlcycle%d"), +c.cycle) << int(c.state);
        EXPECT_EQ(Shown(s, "playbackctrlstop%d"), +c.stop) << int(c.state);
        EXPECT_EQ(Shown(s, "playbackscalestartrecloading%d"), +c.startDownload) << int(c.state);
        EXPECT_EQ(Shown(s, "playbackscalestartrecfilelock%d"), +c.scaleLock) << int(c.state);
        Shown(s, "playbackctrlfilelock%d", &lit);
        EXPECT_EQ(lit, +c.fileLockLit) << int(c.state);
    }
    tab.Decoder(0).m_bReversePlay = 0;
    tab.SetPlayMode(0);
    // The lock command needs version 12818.
    tab.View(0).byState = 3;
    env.version = 12817;
    EXPECT_EQ(Shown(tab.PaneCtrlStates(0), "playbackctrlfilelock%d"), 0);
}

// A pane that stops playing leaves its range, lock, search and zoom modes.
TEST_F(TabTest, RefreshResetsTheModesOfAStoppedPane) {
    Playing(0, 11, 50, env.now);
    TPlaybackPlayerInfo& p = tab.Records().m_atPane[0];
    p.m_bRangeSet = 1, p.m_bRangeActive = 1, p.m_bRangeBarShown = 1;
    tab.Decoder(0).SetZoomMode(1);
    tab.UpdatePlaybackPaneCtrls(0);
    EXPECT_EQ(+p.m_bRangeSet, 1);
    tab.SetPlayMode(1);  // restricted: the cycle range goes
    tab.UpdatePlaybackPaneCtrls(0);
    EXPECT_EQ(+p.m_bRangeSet, 0);
    EXPECT_EQ(+p.m_bRangeActive, 1);
    tab.View(0).byState = 1;
    tab.UpdatePlaybackPaneCtrls(0);
    EXPECT_EQ(tab.Decoder(0).m_bZoomMode, 0);
    EXPECT_EQ(+p.m_bRangeActive, 1);  // state 1 keeps the selection
    tab.View(0).byState = 2;
    tab.UpdatePlaybackPaneCtrls(0);
    EXPECT_EQ(+p.m_bRangeActive, 0);
    EXPECT_EQ(+p.m_bRangeBarShown, 0);
}

}  // namespace

TEST(LockOffer, VersionAndDeviceType) {
    struct {
        uint16_t version;
        int type;
        bool offered;
    } cases[] = {{12817, 40, false}, {12818, 40, true},  {12818, 140, false}, {12829, 140, true},
                 {12829, 60, false}, {12829, 93, false}, {12829, 94, false},  {12818, 0, true}};
    for (const auto& c : cases) EXPECT_EQ(LockOfferedFor(c.version, c.type), +c.offered) << c.version << " " << c.type;
}

TEST(PaneStateText, StateAndSpeed) {
    struct {
        uint8_t state, type, step;
        int text;
    } cases[] = {{0, 0, 0, 0},       {1, 0, 0, 51403},   {2, 0, 0, 51414},   {4, 11, 50, 51413},
                 {3, 11, 10, 51411}, {3, 13, 20, 51409}, {3, 14, 90, 51412}, {3, 11, 80, 51410},
                 {3, 11, 55, 51406}, {3, 12, 50, 51413}, {3, 24, 50, 51413}, {3, 26, 70, 51406}};
    for (const auto& c : cases)
        EXPECT_EQ(PaneStateTextNumber(c.state, c.type, c.step).Number(), c.text) << int(c.state) << " " << int(c.step);
}

TEST(BackPlayOffer, FirstPaneOnlyFromVersion12823) {
    EXPECT_TRUE(BackPlayOfferedFor(0, 12823, 40));
    EXPECT_FALSE(BackPlayOfferedFor(1, 12823, 40));
    EXPECT_FALSE(BackPlayOfferedFor(0, 12822, 40));
    EXPECT_FALSE(BackPlayOfferedFor(0, 12900, 140));
}
