#include <gtest/gtest.h>

#include "client/playback/tests/playback_fixture.h"

namespace {

TPlaybackPlayerInfo PlayingPane(uint32_t position) {
    TPlaybackPlayerInfo p;
    p.m_nPlayState = 3;
    p.m_tPlayStatus.m_dwPlayTime = position;
    TNvrRecItem recs[] = {Rec(kDay + 1000, kDay + 2000), Rec(kDay + 3000, kDay + 4000)};
    p.AddDayRecords(2026, 12, 1, recs, 2, 0);
    return p;
}

}  // namespace

TEST(PlaybackSearch, PreviousAndNextEventFollowTheThresholds) {
    TPlaybackPlayerInfo p = PlayingPane(kDay + 1500);
    TNvrRecEvent ev[] = {Event(kDay + 1490, kDay + 1495), Event(kDay + 2500 + 33, kDay + 2600)};
    TRecTagInfo tags[] = {Tag(kDay + 1495), Tag(kDay + 1503), Tag(kDay + 1504), Tag(kDay + 1800)};
    p.AddDayEvents(2026, 12, 1, ev, 2, 0);
    p.AddDayTags(2026, 12, 1, tags, 4, 0);
    // The event 10 s before the position is taken at its start - 33; the tag 5 s before is
    // too close; the event between the two records is never a candidate.
    EXPECT_EQ(p.PrevEventTime(), kDay + 1490 - 33);
    // 3 s after is too close, 4 s after is the next.
    EXPECT_EQ(p.NextEventTime(), kDay + 1504);

    p.m_nPlayState = 4;
    EXPECT_EQ(p.NextEventTime(), kDay + 1504);
    p.m_nPlayState = 1;
    EXPECT_EQ(p.PrevEventTime(), 0u);
    EXPECT_EQ(p.NextEventTime(), 0u);
}

TEST(PlaybackSearch, SearchResultsAndMotionObjects) {
    TPlaybackPlayerInfo p = PlayingPane(kDay + 1500);
    p.m_byNvrId = 1;
    p.m_byChnType = 2;
    p.m_byChnId = 3;
    TRecSearchResult hits[] = {{kDay + 1100, 0, 0}, {kDay + 2500, 0, 0}, {kDay + 3500, 0, 0}};
    p.SetSearchResults(hits, 3);
    EXPECT_EQ(p.PrevSearchResultTime(), kDay + 1100);
    EXPECT_EQ(p.NextSearchResultTime(), kDay + 3500);

    TPlaybackContext ctx;
    TSummaryMotionObj own{1, 2, 3, 0, 0, kDay + 1502, kDay + 1600, {}, {}};
    TSummaryMotionObj other{1, 2, 4, 0, 0, kDay + 1501, kDay + 1600, {}, {}};
    ctx.m_vecMotionObj = {other, own};
    EXPECT_EQ(p.NextMotionObjTime(ctx), 0u);
    EXPECT_EQ(p.NextMotionObjStart(ctx), kDay + 1502);
}

TEST(PlaybackSearch, RangeSizeEstimate) {
    const uint32_t z = 1000000;
    struct Case {
        const char* what;
        std::vector<TNvrRecItem> recs;
        uint32_t lo, hi;
        uint64_t mb;
    } cases[] = {
        {"half of a record", {Rec(kDay, kDay + 100, 1, z)}, kDay + 50, kDay + 200, 2 * 550000 / 1024},
        {"unsized record takes the rate of the first sized one",
         {Rec(kDay, kDay + 100, 1, z), Rec(kDay + 200, kDay + 300, 1, 0)},
         kDay + 200,
         kDay + 300,
         2 * 1100000 / 1024},
        {"parts that round down still count", {Rec(kDay, kDay + 100, 1, 10)}, kDay, kDay + 10, 1},
        {"no record in the range", {Rec(kDay, kDay + 100, 1, z)}, kDay + 500, kDay + 600, 0},
        // A high rate over a long unsized record gives far more than 32 bits of size: the
        // estimate must not wrap to a small number.
        {"large estimate",
         {Rec(kDay, kDay + 1, 1, 0x0FFFFFFF), Rec(kDay + 10, kDay + 1010, 1, 0)},
         kDay + 10,
         kDay + 1010,
         2 * static_cast<uint64_t>(1000.0 * 0x0FFFFFFF * 1.1) / 1024},
    };
    for (const auto& c : cases) {
        TPlaybackPlayerInfo p;
        p.AddDayRecords(2026, 12, 1, c.recs.data(), static_cast<int>(c.recs.size()), 0);
        EXPECT_EQ(p.EstimateRangeSize(c.lo, c.hi), c.mb) << c.what;
    }
    TRecDownloadTask task;
    TNvrRecItem unsized = Rec(kDay, kDay + 100, 1, 0);
    task.AddDayRecords(2026, 12, 1, &unsized, 1, 0);
    EXPECT_EQ(task.GetTotalSize(kDay, kDay + 100), 1u);
    EXPECT_EQ(task.GetTotalSize(kDay + 200, kDay + 300), 0u);
}

TEST(PlaybackSearch, SummarySegmentsDropRepeatsInStartOrder) {
    struct Case {
        const char* what;
        std::vector<TNvrRecItem> recs;
        uint32_t lo, hi;
        TSegmentList want;
    } cases[] = {
        {"same task keeps the later",
         {Rec(kDay + 50, kDay + 80, 1), Rec(kDay + 10, kDay + 40, 1)},
         kDay,
         kDay + 100,
         {{kDay + 50, kDay + 80}}},
        {"same start keeps the shorter",
         {Rec(kDay + 10, kDay + 90, 1), Rec(kDay + 10, kDay + 40, 2)},
         kDay,
         kDay + 100,
         {{kDay + 10, kDay + 40}}},
        {"identical records of two tasks stay",
         {Rec(kDay + 10, kDay + 40, 1), Rec(kDay + 10, kDay + 40, 2)},
         kDay,
         kDay + 100,
         {{kDay + 10, kDay + 40}, {kDay + 10, kDay + 40}}},
        {"range cuts the ends",
         {Rec(kDay + 10, kDay + 40, 1), Rec(kDay + 50, kDay + 90, 2)},
         kDay + 20,
         kDay + 60,
         {{kDay + 20, kDay + 40}, {kDay + 50, kDay + 60}}},
        {"a first record ending at lo vanishes",
         {Rec(kDay + 10, kDay + 20, 1), Rec(kDay + 30, kDay + 40, 2)},
         kDay + 20,
         kDay + 60,
         {{kDay + 30, kDay + 40}}},
        // A chain: removing the middle brings two records of one task together.
        {"removal exposes a new pair",
         {Rec(kDay + 10, kDay + 20, 1), Rec(kDay + 30, kDay + 90, 2), Rec(kDay + 30, kDay + 40, 3),
          Rec(kDay + 50, kDay + 60, 3)},
         kDay,
         kDay + 100,
         {{kDay + 10, kDay + 20}, {kDay + 50, kDay + 60}}},
    };
    for (const auto& c : cases) {
        TPlaybackPlayerInfo p;
        p.AddDayRecords(2026, 12, 1, c.recs.data(), static_cast<int>(c.recs.size()), 0);
        TSegmentList got;
        EXPECT_EQ(p.BuildSummarySegments(c.lo, c.hi, &got), 0) << c.what;
        EXPECT_EQ(got, c.want) << c.what;
    }
    TPlaybackPlayerInfo empty;
    TSegmentList got;
    EXPECT_EQ(empty.BuildSummarySegments(kDay, kDay + 10, &got), 1);
}

TEST(PlaybackSearch, DownloadQueueOrder) {
    TPlaybackContext ctx;
    auto add = [&](uint32_t id, int state, uint32_t recStart) {
        TRecDownloadTask& t = ctx.m_vecDownloadTask.emplace_back();
        t.m_dwTaskId = id;
        t.m_nState = state;
        t.m_byNvrId = 1;
        t.m_byChnType = 1;
        t.m_dwStartTime = kDay;
        t.m_dwEndTime = kDay + 100;
        TNvrRecItem r = Rec(recStart, recStart + 100, 1, 5000);
        t.AddDayRecords(2026, 12, 1, &r, 1, 0);
    };
    add(10000, 0, kDay);
    add(10001, 0, kDay + 500);  // no record data in its range
    add(10002, 3, kDay);
    add(10003, 2, kDay);
    EXPECT_EQ(ctx.HasQueuedTaskOfCamera(1, 1, 0), 1);
    EXPECT_EQ(ctx.FindQueuedTaskOfCamera(1, 1, 0)->m_dwTaskId, 10000u);
    EXPECT_EQ(ctx.FindQueuedTaskOfCamera(1, 2, 0), nullptr);
    EXPECT_EQ(ctx.PrepareQueuedTasks(), 1);
    EXPECT_EQ(ctx.FindDownloadTask(10000)->m_nState, 1);
    EXPECT_EQ(ctx.FindDownloadTask(10001)->m_nState, 4);
    EXPECT_EQ(ctx.FindDownloadTask(10002)->m_nState, 3);
    EXPECT_EQ(ctx.NextStartableTask(), nullptr);  // 10003 is downloading
    ctx.RemoveDownloadTask(10003);
    ctx.RemoveDownloadTask(55);
    ASSERT_NE(ctx.NextStartableTask(), nullptr);
    EXPECT_EQ(ctx.NextStartableTask()->m_dwTaskId, 10000u);
    EXPECT_EQ(ctx.HasDownloadingTask(), 0);
}
