/*
 * Checks the record bookkeeping behind playback panes: finding panes, the byte layout of NVR items
 * and events, day, month and search lists, resets, and the copy made for a download. Tests feed
 * hand-made items through AddDayRecords or its range variant, then read them back through the
 * queries or the vectors themselves. Each test builds its own context or player, so no records
 * pass between them. Most times are offsets from kDay, and the records are mostly filed under 1
 * December 2026.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "client/playback/tests/playback_fixture.h"

static UtcZone g_utc;

TEST(PlaybackRecords, NewContextDefaults) {
    TPlaybackContext ctx;
    EXPECT_EQ(ctx.m_nCurPane, 1);
    EXPECT_EQ(ctx.m_nPlayMode, 0);
    EXPECT_EQ(ctx.m_dwEventShow, 15u);
    EXPECT_EQ(ctx.m_dwNextDownloadId, 10000u);
    EXPECT_EQ(ctx.FindFreePane(), 0);
    // A pane in play state 1 is not free, so with all of them set the search returns -1. Pane
    // indexes count from 0, though the current pane above starts at 1.
    for (auto& p : ctx.m_atPane) p.m_nPlayState = 1;
    EXPECT_EQ(ctx.FindFreePane(), -1);
    ctx.m_atPane[5].m_byNvrId = 3;
    ctx.m_atPane[5].m_byChnType = 1;
    ctx.m_atPane[5].m_byChnId = 2;
    // NVR, channel type and channel id must all match: changing only the id from 2 to 3 turns
    // index 5 into -1.
    EXPECT_EQ(ctx.FindPaneByCamera(3, 1, 2), 5);
    EXPECT_EQ(ctx.FindPaneByCamera(3, 1, 3), -1);
}

TEST(PlaybackRecords, ItemLayoutIsTheNvrBytes) {
    // 42 bytes: id, four bytes (resolution third), task, start, end, size, then 18 zero bytes.
    TNvrRecItem r = Rec(0x11223344, 0x55667788, 7, 0x80000010, 99999999);
    r.abyChn[2] = 9;
    uint8_t b[42];
    std::memcpy(b, &r, sizeof b);
    // Numbers are little-endian: 99999999 is 0x05F5E0FF, so the id reads FF E0 F5 05. The 9 at
    // byte 6 is abyChn[2].
    const uint8_t head[] = {0xFF, 0xE0, 0xF5, 0x05, 0, 0, 9,    0, 7, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0x88,
                            0x77, 0x66, 0x55, 0x10, 0, 0, 0x80, 0, 0, 0, 0, 0, 0,    0,    0,    0,    0};
    EXPECT_EQ(0, std::memcmp(b, head, sizeof head));
}

// An event as the NVR sends it: the kind is the 32-bit value at byte 2.
TEST(PlaybackRecords, EventLayoutIsTheNvrBytes) {
    const uint8_t raw[18] = {9, 9, 3, 0, 0, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0, 5, 0, 0, 0};
    TNvrRecEvent e;
    std::memcpy(&e, raw, sizeof raw);
    // The 32-bit kind sits at byte 2, unaligned. The unary plus passes a copied value, since the
    // macro takes references and those cannot bind to a packed field.
    EXPECT_EQ(+e.m_dwKind, 3u);
    EXPECT_EQ(+e.m_dwStartTime, 0x10u);
    EXPECT_EQ(+e.m_dwEndTime, 0x20u);
    EXPECT_EQ(+e.m_dwExtra, 5u);
}

TEST(PlaybackRecords, AddDayRecordsGroupsClearsAndSkipsRepeats) {
    TPlaybackPlayerInfo p;
    // An empty answer still creates the day's entry, so a day that was asked for can be told from
    // one never asked for; HasDayInfo stays 0 until a record arrives.
    p.AddDayRecords(2026, 12, 1, nullptr, 0, 0);
    EXPECT_NE(p.FindDayInfo(2026, 12, 1), nullptr);
    EXPECT_EQ(p.HasDayInfo(2026, 12, 1), 0);

    TNvrRecItem page[] = {Rec(kDay + 10, kDay + 20), Rec(kDay + 30, kDay + 40), Rec(kDay + 10, kDay + 20)};
    p.AddDayRecords(2026, 12, 1, page, 3, 0);
    // The same page again (a day asked for twice) adds nothing; the order stays as received.
    p.AddDayRecords(2026, 12, 1, page, 2, 0);
    const auto& recs = p.FindDayInfo(2026, 12, 1)->m_vecRec;
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(+recs[0].dwStart, kDay + 10);
    EXPECT_EQ(+recs[1].dwStart, kDay + 30);

    TNvrRecItem later = Rec(kDay + 50, kDay + 60);
    // A last argument of 1 empties the day's list before adding: two records become one, in the
    // same day entry.
    p.AddDayRecords(2026, 12, 1, &later, 1, 1);
    ASSERT_EQ(p.FindDayInfo(2026, 12, 1)->m_vecRec.size(), 1u);
    EXPECT_EQ(p.m_vecDay.size(), 1u);
}

TEST(PlaybackRecords, RangeVariantCopiesOverlappingItems) {
    TPlaybackPlayerInfo p;
    TNvrRecItem page[] = {Rec(100, 200), Rec(300, 400), Rec(50, 1000), Rec(450, 500)};
    // The first three items overlap 150 to 350; 450 to 500 starts after it. A range that matches
    // nothing, as below, still leaves an empty day entry.
    p.AddDayRecordsInRange(150, 350, 2026, 12, 1, page, 4, 0);
    EXPECT_EQ(p.FindDayInfo(2026, 12, 1)->m_vecRec.size(), 3u);
    p.AddDayRecordsInRange(2000, 3000, 2026, 12, 2, page, 4, 0);
    ASSERT_NE(p.FindDayInfo(2026, 12, 2), nullptr);
    EXPECT_TRUE(p.FindDayInfo(2026, 12, 2)->m_vecRec.empty());
}

TEST(PlaybackRecords, LiveRecordAndDayQueries) {
    TPlaybackPlayerInfo p;
    TNvrRecItem live = Rec(kDay + 100, kDay + 200, 1, 0, kLiveRecId);
    p.AddDayRecords(2026, 12, 1, &live, 1, 0);
    EXPECT_EQ(p.HasDayInfo(2026, 12, 1), 1);
    // A live record counts as day info but not as a day record, so this turns 1 only once a
    // finished one is added.
    EXPECT_EQ(p.HasDayRecords(2026, 12, 1), 0);
    ASSERT_NE(p.FindLiveRecord(2026, 12, 1), nullptr);
    TNvrRecItem old = Rec(kDay + 10, kDay + 20);
    p.AddDayRecords(2026, 12, 1, &old, 1, 0);
    EXPECT_EQ(p.HasDayRecords(2026, 12, 1), 1);
    EXPECT_EQ(p.IsTimeInRecord(2026, 12, 1, kDay + 150), 1);
    EXPECT_EQ(p.IsTimeInRecord(2026, 12, 1, kDay + 50), 0);
    // Records keep their order of arrival, so index 1 is the older one, added second. A time in
    // the gap between records gives resolution 0.
    p.FindDayInfo(2026, 12, 1)->m_vecRec[1].abyChn[2] = 6;
    EXPECT_EQ(p.GetResolutionAt(2026, 12, 1, kDay + 15), 6);
    EXPECT_EQ(p.GetResolutionAt(2026, 12, 1, kDay + 50), 0);
    EXPECT_EQ(p.HasRecordInRange(kDay + 30, kDay + 90), 0);
    EXPECT_EQ(p.HasRecordInRange(kDay + 15, kDay + 90), 1);
    uint32_t s = 7, e = 7;
    EXPECT_EQ(p.GetRecordTimeRange(&s, &e), 1);
    EXPECT_EQ(s, kDay + 10);
    // The range runs from the earliest start to the latest end, and the live record counts in it.
    EXPECT_EQ(e, kDay + 200);
}

TEST(PlaybackRecords, RecordRangeNeedsAProperSpan) {
    TPlaybackPlayerInfo p;
    uint32_t s = 7, e = 7;
    EXPECT_EQ(p.GetRecordTimeRange(&s, &e), 0);
    TNvrRecItem point = Rec(kDay, kDay);
    p.AddDayRecords(2026, 12, 1, &point, 1, 0);
    EXPECT_EQ(p.GetRecordTimeRange(&s, &e), 0);
    // On failure the outputs are left alone: the 7 put in beforehand is still there.
    EXPECT_EQ(s, 7u);
}

TEST(PlaybackRecords, MonthMasksAreReplaced) {
    TPlaybackPlayerInfo p;
    uint32_t mask = 0;
    EXPECT_EQ(p.GetMonthDays(2026, 12, &mask), 0);
    p.SetMonthDays(2026, 12, 0x3);
    // The second mask replaces the first rather than joining it: 0x3 then 0x10 reads back as 0x10,
    // not 0x13.
    p.SetMonthDays(2026, 12, 0x10);
    EXPECT_EQ(p.m_vecMonth.size(), 1u);
    EXPECT_EQ(p.GetMonthDays(2026, 12, &mask), 1);
    EXPECT_EQ(mask, 0x10u);
}

TEST(PlaybackRecords, SearchResultsLiveInThePseudoDay) {
    TPlaybackPlayerInfo p;
    p.SetSearchResults(nullptr, 0);
    EXPECT_NE(p.FindDayInfo(2010, 9, 4), nullptr);
    EXPECT_EQ(p.HasSearchResults(), 0);
    TRecSearchResult hit{kDay + 5, 0, 0};
    p.SetSearchResults(&hit, 1);
    EXPECT_EQ(p.HasSearchResults(), 1);
}

TEST(PlaybackRecords, ResetKeepsCameraOnlyForRecordReset) {
    TPlaybackPlayerInfo p;
    p.m_byNvrId = 2;
    p.m_nPlayState = 3;
    p.m_nPlayFlag = 7;
    TNvrRecItem r = Rec(kDay, kDay + 10);
    p.AddDayRecords(2026, 12, 1, &r, 1, 0);
    p.ResetRecords();
    EXPECT_TRUE(p.m_vecDay.empty());
    EXPECT_EQ(p.m_byNvrId, 2);
    EXPECT_EQ(p.m_nPlayState, 3);
    // Clearing the records also drops the play flag, while the camera and the play state survive
    // until Reset.
    EXPECT_EQ(p.m_nPlayFlag, 0);
    p.Reset();
    EXPECT_EQ(p.m_byNvrId, 0);
    EXPECT_EQ(p.m_nPlayState, 0);
}

TEST(PlaybackRecords, DownloadCopySortsStablyAndCaps) {
    TPlaybackPlayerInfo p;
    std::vector<TNvrRecItem> page;
    // Starts fall as i grows and integer division makes neighbours share one, so the copy must
    // both reorder and keep ties. The ids rise with i and so record the order of arrival. Five
    // items more than the cap are added.
    for (int i = 0; i < kMaxCopiedRecords + 5; ++i)
        page.push_back(Rec(kDay + static_cast<uint32_t>((kMaxCopiedRecords - i) / 2), kDay + 90000, 1, 0,
                           static_cast<uint32_t>(i + 1)));
    p.AddDayRecords(2026, 12, 1, page.data(), static_cast<int>(page.size()), 0);
    TRecDownloadTask task;
    task.CopyRecordsFrom(p);
    const auto& recs = task.m_vecDay.at(0).m_vecRec;
    ASSERT_EQ(recs.size(), static_cast<size_t>(kMaxCopiedRecords));
    for (size_t i = 1; i < recs.size(); ++i) {
        ASSERT_LE(+recs[i - 1].dwStart, +recs[i].dwStart);
        if (recs[i - 1].dwStart == recs[i].dwStart) {
            ASSERT_LT(+recs[i - 1].dwId, +recs[i].dwId);
        }
    }
}
