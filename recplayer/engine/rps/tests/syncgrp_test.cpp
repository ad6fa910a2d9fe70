// Sync groups: two players on channels whose records begin apart play in step, skip a gap
// they share in one move, and the group bookkeeping on its own.
#include "rps.h"
#include "rps_syncgrp.h"
#include "store_fixture.h"
#include "testing/support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>

namespace {

constexpr uint32_t T0 = 1700000000;

uint64_t NowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::mutex g_mtx;
std::map<std::pair<uintptr_t, uint64_t>, uint64_t> g_mapSent;  // (player, media ms) -> wall ms
std::vector<int32_t> g_vecGroups;

void OnSend(TRpdFrameInfo* f, uintptr_t ctx) {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_mapSent[{ctx, uint64_t(f->m_dwTimeSecond) * 1000 + f->m_dwTimeMilliSecond}] = NowMs();
}

void OnProgress(uint32_t, int32_t nGroup, uint32_t) {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_vecGroups.push_back(nGroup);
}

TFixRecord Rec(uint32_t dwStartMs, uint32_t dwFrames) {
    TFixRecord r;
    r.dwStart = T0 + dwStartMs / 1000;
    r.wDuration = uint16_t(dwFrames / 25 + 1);
    for (uint32_t i = 0; i < dwFrames; ++i) {
        TFixFrame f;
        uint32_t t = dwStartMs + i * 40;
        f.dwSecond = T0 + t / 1000;
        f.dwMilli = t % 1000;
        f.bKey = i % 10 == 0;
        f.dwVideoBytes = 200;
        r.vecFrames.push_back(f);
    }
    return r;
}

TEST(RpsSyncGroup, MembersPlayInStepAndSkipASharedGap) {
    corvane_test::CTempDir dir{"rpsgrp"};
    CStoreFixture fx{dir.Path().string(), 3, true, 64, 3};
    // Channel 0 from 0 s, channel 1 from 1 s; both go on after a gap of 25 s.
    TFixBlock a, b;
    a.byChannel = 0;
    a.vecRecords = {Rec(0, 50), Rec(27000, 25)};
    b.byChannel = 1;
    b.vecRecords = {Rec(1000, 25), Rec(27000, 25)};
    fx.vecBlocks = {a, b};
    fx.Write();
    uint8_t byDisk = 0;
    uint16_t wPart = 0;
    TRpdataInitParam tInit;
    ASSERT_EQ(rpdata2_init(&tInit, nullptr), 0);
    ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
    TPartInfoParm parm = fx.Parm();
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    RPInitParam ip;
    ip.m_dwInitPlyNum = 2;
    ip.m_dwInitSyncGrp = 1;
    ASSERT_EQ(RPSInit(&ip, nullptr), 0);
    g_mapSent.clear();
    g_vecGroups.clear();

    uint32_t p0 = 0, p1 = 0;
    ASSERT_EQ(RPPlyOpen(&p0), 0);
    ASSERT_EQ(RPPlyOpen(&p1), 0);
    uint32_t adw[2] = {p0, p1};
    EXPECT_EQ(RPGrpSetPlayers(1, adw, 2), RPS_ERR_GRP_NUM);
    ASSERT_EQ(RPGrpSetPlayers(0, adw, 2), 0);
    for (uint32_t i = 0; i < 2; ++i) {
        TPlayParam t;
        t.dwChannelID = i;
        t.dwReqTimeBegin = t.dwStartPoint = T0;
        t.dwReqTimeEnd = T0 + 40;
        t.pfSendCB = OnSend;
        t.dwContext = i;
        t.pfPlayProgCB = OnProgress;
        ASSERT_EQ(RPPlyStart(adw[i], &t, nullptr), 0);
    }
    EXPECT_EQ(RPGrpSetPlayers(0, adw, 2), RPS_ERR_STATE);  // members are started
    const uint64_t qwStart = NowMs();
    ASSERT_EQ(RPGrpStart(0), 0);
    auto sent = [](uintptr_t ctx, uint64_t ms) {
        std::lock_guard<std::mutex> lk(g_mtx);
        auto it = g_mapSent.find({ctx, uint64_t(T0) * 1000 + ms});
        return it == g_mapSent.end() ? uint64_t(0) : it->second;
    };
    corvane_test::WaitUntil([&] { return sent(0, 27960) && sent(1, 27960); }, 15000);
    const uint64_t qwEnd = NowMs();
    RPPlyStop(p0);
    RPPlyStop(p1);
    RPSQuit();
    rpdata2_exit(0);

    // The frames of one media moment leave together: channel 1 waited for its lead of 1 s.
    for (uint64_t ms : {1000u, 1520u, 1960u, 27000u, 27960u}) {
        uint64_t w0 = sent(0, ms), w1 = sent(1, ms);
        ASSERT_TRUE(w0 && w1) << ms;
        // Within half a second: the members are paced by their own tasks, which a loaded
        // machine (or the thread checker) can hold back for a while.
        EXPECT_LT(w0 > w1 ? w0 - w1 : w1 - w0, 500u)
            << ms << " w0-w1=" << int64_t(w0 - w1) << " first0=" << int64_t(sent(0, 0) - w0);
    }
    // Channel 1's first frame, a second into the media, waits for that second after the
    // group starts (measured from the start: a late first frame of channel 0 would shorten a
    // span measured from it).
    EXPECT_GE(sent(1, 1000) - qwStart, 800u);
    // The shared gap of 25 s is skipped in one move: the two seconds of media take far less
    // than the gap would.
    EXPECT_LT(qwEnd - qwStart, 15000u);
    std::lock_guard<std::mutex> lk(g_mtx);
    ASSERT_FALSE(g_vecGroups.empty());
    for (int32_t n : g_vecGroups) EXPECT_EQ(n, 0);
}

// Two seconds of channel 0 in the fixture's store, and the service started with three
// players and two groups.
void StartOnOneChannel(CStoreFixture& fx) {
    TFixBlock a;
    a.byChannel = 0;
    a.vecRecords = {Rec(0, 50)};
    fx.vecBlocks = {a};
    fx.Write();
    uint8_t byDisk = 0;
    uint16_t wPart = 0;
    TRpdataInitParam tInit;
    ASSERT_EQ(rpdata2_init(&tInit, nullptr), 0);
    ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
    TPartInfoParm parm = fx.Parm();
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    RPInitParam ip;
    ip.m_dwInitPlyNum = 3;
    ip.m_dwInitSyncGrp = 2;
    ASSERT_EQ(RPSInit(&ip, nullptr), 0);
}

// A player moved into another group leaves its old one, which plays on without it; a list
// that names a player twice is refused.
TEST(RpsSyncGroup, AMovedMemberLeavesItsOldGroup) {
    corvane_test::CTempDir dir{"rpsgrpmove"};
    CStoreFixture fx{dir.Path().string(), 3, true, 64, 3};
    ASSERT_NO_FATAL_FAILURE(StartOnOneChannel(fx));
    g_mapSent.clear();

    uint32_t p0 = 0, p1 = 0, p2 = 0;
    ASSERT_EQ(RPPlyOpen(&p0), 0);
    ASSERT_EQ(RPPlyOpen(&p1), 0);
    ASSERT_EQ(RPPlyOpen(&p2), 0);
    uint32_t adwOld[2] = {p0, p1}, adwNew[2] = {p1, p2}, adwTwice[2] = {p2, p2};
    ASSERT_EQ(RPGrpSetPlayers(0, adwOld, 2), 0);
    ASSERT_EQ(RPGrpSetPlayers(1, adwNew, 2), 0);
    EXPECT_EQ(RPGrpSetPlayers(1, adwTwice, 2), RPS_ERR_PLY_ID);
    TPlayParam t;
    t.dwChannelID = 0;
    t.dwReqTimeBegin = t.dwStartPoint = T0;
    t.dwReqTimeEnd = T0 + 10;
    t.pfSendCB = OnSend;
    t.dwContext = 0;
    ASSERT_EQ(RPPlyStart(p0, &t, nullptr), 0);
    ASSERT_EQ(RPGrpStart(0), 0);
    auto sentAny = [] {
        std::lock_guard<std::mutex> lk(g_mtx);
        return !g_mapSent.empty();
    };
    corvane_test::WaitUntil(sentAny);
    RPPlyStop(p0);
    RPSQuit();
    rpdata2_exit(0);
    // Group 0 is p0 alone now: it does not wait for p1, whose reports go to group 1.
    EXPECT_TRUE(sentAny());
}

// A closed player leaves its group: the group plays on without it, and the player handed
// out again is ungrouped (it plays alone and its progress reports no group).
TEST(RpsSyncGroup, AClosedMemberLeavesItsGroup) {
    corvane_test::CTempDir dir{"rpsgrpclose"};
    CStoreFixture fx{dir.Path().string(), 3, true, 64, 3};
    ASSERT_NO_FATAL_FAILURE(StartOnOneChannel(fx));
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        g_mapSent.clear();
        g_vecGroups.clear();
    }

    uint32_t p0 = 0, p1 = 0;
    ASSERT_EQ(RPPlyOpen(&p0), 0);
    ASSERT_EQ(RPPlyOpen(&p1), 0);
    uint32_t adw[2] = {p0, p1};
    ASSERT_EQ(RPGrpSetPlayers(0, adw, 2), 0);
    ASSERT_EQ(RPPlyClose(p1), 0);
    auto play = [](uint32_t dwPlayer, uintptr_t ctx) {
        TPlayParam t;
        t.dwChannelID = 0;
        t.dwReqTimeBegin = t.dwStartPoint = T0;
        t.dwReqTimeEnd = T0 + 10;
        t.pfSendCB = OnSend;
        t.pfPlayProgCB = OnProgress;
        t.dwContext = uint32_t(ctx);
        return RPPlyStart(dwPlayer, &t, nullptr);
    };
    auto sentBy = [](uintptr_t ctx) {
        std::lock_guard<std::mutex> lk(g_mtx);
        for (auto& [k, v] : g_mapSent)
            if (k.first == ctx) return true;
        return false;
    };
    auto waitSent = [&](uintptr_t ctx) { return corvane_test::WaitUntil([&] { return sentBy(ctx); }); };
    ASSERT_EQ(play(p0, 0), 0);
    ASSERT_EQ(RPGrpStart(0), 0);
    EXPECT_TRUE(waitSent(0));  // group 0 does not wait for the closed p1
    RPPlyStop(p0);
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        g_vecGroups.clear();
    }

    uint32_t q = 0;
    ASSERT_EQ(RPPlyOpen(&q), 0);
    ASSERT_EQ(q, p1);  // the same index, handed out again
    ASSERT_EQ(play(q, 1), 0);
    EXPECT_TRUE(waitSent(1));  // not held by group 0's start flag
    auto reported = [] {
        std::lock_guard<std::mutex> lk(g_mtx);
        return !g_vecGroups.empty();
    };
    corvane_test::WaitUntil(reported);
    RPPlyStop(q);
    RPSQuit();
    rpdata2_exit(0);
    std::lock_guard<std::mutex> lk(g_mtx);
    ASSERT_FALSE(g_vecGroups.empty());
    for (int32_t n : g_vecGroups) EXPECT_EQ(n, -1);
}

TEST(RpsSyncGroup, LeadsEndsAndSkips) {
    CSyncGrp g;
    g.Reset(3);
    uint32_t adw[3] = {4, 7, 9};
    ASSERT_EQ(g.SetMembers(adw, 3), 0);
    bool bTaken = false, bNeed = false;
    uint64_t d = 1;
    EXPECT_EQ(g.DeltaProgress(4, d), RPS_ERR_NO_PROGRESS);
    ASSERT_EQ(g.UpdateProgress(4, 13000, bTaken), 0);
    EXPECT_TRUE(bTaken);
    ASSERT_EQ(g.UpdateProgress(4, 14000, bTaken), 0);
    EXPECT_FALSE(bTaken);  // one report per member
    ASSERT_EQ(g.UpdateProgress(7, 10000, bTaken), 0);
    EXPECT_FALSE(g.Is(GRP_STAT_SYNC_AVAIL));
    EXPECT_EQ(g.UpdateProgress(5, 1, bTaken), RPS_ERR_NOT_MEMBER);
    // Member 9 comes to its end without a report: the others need not wait for it.
    ASSERT_EQ(g.UpdateDue(9, GRP_NONE), 0);
    ASSERT_TRUE(g.Is(GRP_STAT_SYNC_AVAIL));
    EXPECT_EQ(g.qwMinProgress, 10000u);
    ASSERT_EQ(g.SyncNeeded(4, bNeed), 0);
    EXPECT_TRUE(bNeed);
    ASSERT_EQ(g.DeltaProgress(4, d), 0);
    EXPECT_EQ(d, 3000u);
    g.OnSyncFinish();
    EXPECT_FALSE(g.Is(GRP_STAT_SYNC_DONE));  // 7 has not taken its lead
    ASSERT_EQ(g.DeltaProgress(7, d), 0);
    EXPECT_EQ(d, 0u);
    g.OnSyncFinish();
    EXPECT_TRUE(g.Is(GRP_STAT_SYNC_DONE));
    // Due times only grow outside a skip; the ended member is not counted.
    g.UpdateDue(4, 5000);
    g.UpdateDue(4, 4000);
    g.UpdateDue(7, 9000);
    EXPECT_EQ(g.MinDue(), 5000u);
    EXPECT_TRUE(g.AllDueAtLeast(5000));
    EXPECT_FALSE(g.AllDueAtLeast(5001));
    g.dwStat |= GRP_STAT_SKIPPING;
    g.UpdateDue(4, 6000);
    EXPECT_EQ(g.MinDue(), 5000u);
    EXPECT_TRUE(g.SkipDone(9));
    g.OnSkipDone(4);
    EXPECT_TRUE(g.Is(GRP_STAT_SKIPPING));
    g.OnSkipDone(7);
    EXPECT_FALSE(g.Is(GRP_STAT_SKIPPING));
    EXPECT_EQ(g.MinDue(), GRP_NONE);
}

}  // namespace
