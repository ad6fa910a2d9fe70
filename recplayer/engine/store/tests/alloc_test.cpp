// Block allocation: the order of preference under quotas and the overwrite switch, blocks
// reserved in advance under a key, and the quota check when a partition goes.
#include "rpdata.h"
#include "rpd_store_internal.h"
#include "store_fixture.h"
#include "testing/support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace {

constexpr uint64_t BLK = 64ull << 20;

std::atomic<int> g_nQuotaEvents{0};
std::atomic<uint32_t> g_dwQuotaGrp{0xFF};
void OnEvent(uint32_t dwEvent, void* pv) {
    if (dwEvent != RPD_EVENT_QUOTA_OVER) return;
    ++g_nQuotaEvents;
    g_dwQuotaGrp = static_cast<TRpdEventInfo*>(pv)->dwRecId;
}

// A recording store on one partition whose blocks belong to the given channels (state 1
// full, 2 partly written; channel 0xFF: free). Generation ids grow with the block number.
struct CAllocStore {
    corvane_test::CTempDir dir{"rpdalloc"};
    CStoreFixture fx;
    TRpdInstance* pInst = nullptr;
    uint16_t wPart = 0;
    // A state of 0x11 is a locked full block.
    CAllocStore(std::initializer_list<std::pair<uint8_t, uint8_t>> blocks)
        : fx(dir.Path().string(), 3, true, 64, uint32_t(blocks.size())) {
        for (auto [byChan, byState] : blocks) {
            TFixBlock b;
            b.byChannel = byChan;
            b.byState = byChan == 0xFF ? 0 : (byState & 0x0F);
            b.bLocked = byState == 0x11;
            fx.vecBlocks.push_back(b);
        }
        fx.Write();
        g_nQuotaEvents = 0;
        TRpdataInitParam p;
        p.pfEvent = OnEvent;
        uint8_t byId = 0, byDisk = 0;
        EXPECT_EQ(rpdata2_init(&p, &byId), 0);
        EXPECT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm();
        parm.dwOpenMode = 0;
        EXPECT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
        for (uint8_t ch : {3, 5, 7}) EXPECT_EQ(rpdata2_channel_attach(0, ch, 0), 0);
        pInst = rpi_get(0);
    }
    ~CAllocStore() { rpdata2_exit(0); }
    // The block number handed out, or -1; the reported state in *pbyState.
    int Alloc(uint8_t byChan, uint8_t* pbyState = nullptr, bool bPre = false, uint32_t dwKey = 0) {
        std::lock_guard<std::mutex> lk(pInst->mtxBlk);
        TBlkInfo* b = blkmgr_block_alloc(pInst, byChan, 0, pbyState, bPre, dwKey);
        return b ? int(b->dwBlkId) : -1;
    }
    TBlkInfo& Blk(uint32_t n) { return pInst->apPart[wPart]->vecBlk[n]; }
};

TEST(RecAlloc, QuotaAndOverwriteDecideWhichBlock) {
    const uint64_t NONE = RPD_NO_QUOTA;
    struct {
        const char* szCase;
        uint64_t qwQuota3, qwQuota5;
        bool bOverwrite;
        int nBlock;
        uint8_t byState;
    } const at[] = {
        // blocks: 0 ch 7 full, 1 ch 5 full, 2 ch 5 full, 3 ch 3 full, 4 free
        {"no quota: the free block", NONE, NONE, true, 4, 0},
        {"at quota: no free block, own oldest full one", BLK, NONE, true, 3, 1},
        {"at quota without overwrite: none", BLK, NONE, false, -1, 0},
        {"quota 0: none", 0, NONE, true, -1, 0},
    };
    for (const auto& t : at) {
        CAllocStore s({{7, 1}, {5, 1}, {5, 1}, {3, 1}, {0xFF, 0}});
        ASSERT_EQ(rpdata2_channel_quota(0, 3, t.qwQuota3), 0) << t.szCase;
        ASSERT_EQ(rpdata2_channel_quota(0, 5, t.qwQuota5), 0) << t.szCase;
        ASSERT_EQ(rpdata2_diskgrp_overwrite(0, 0, t.bOverwrite), 0);
        uint8_t byState = 0xEE;
        EXPECT_EQ(s.Alloc(3, &byState), t.nBlock) << t.szCase;
        if (t.nBlock < 0) continue;
        EXPECT_EQ(byState, t.byState) << t.szCase;
        // A recycled block is free from now on and belongs to the channel being written.
        EXPECT_EQ(s.Blk(uint32_t(t.nBlock)).byState, BLK_STATE_NEW) << t.szCase;
        EXPECT_TRUE(s.Blk(uint32_t(t.nBlock)).bWriting) << t.szCase;
    }
}

TEST(RecAlloc, UnderQuotaRecyclesChannelOverQuotaFirst) {
    // Channel 3 is under its quota with no free block left: the oldest block of channel 5
    // (over its quota) goes before the older one of channel 7 (no quota), and a block a
    // reader holds is never taken.
    CAllocStore s({{7, 1}, {5, 1}, {5, 1}, {5, 1}, {3, 2}});
    ASSERT_EQ(rpdata2_channel_quota(0, 3, 10 * BLK), 0);
    ASSERT_EQ(rpdata2_channel_quota(0, 5, BLK), 0);
    s.Blk(1).wUsedCount = 1;   // a reader holds channel 5's oldest
    EXPECT_EQ(s.Alloc(3), 4);  // its own partly written block first
    EXPECT_EQ(s.Alloc(3), 2);
    EXPECT_EQ(s.Alloc(3), 3);  // channel 5 now holds 2 blocks: still over its quota
    EXPECT_EQ(s.Alloc(3), 0);  // then at quota: channel 7's
    s.Blk(1).wUsedCount = 0;
    EXPECT_EQ(blkmgr_stored_bytes(s.pInst, 0, 5), BLK);
}

TEST(RecAlloc, LockedFullBlockIsNeverRecycled) {
    // Channel 3 at its quota: its older full block is locked, so the newer one is taken;
    // with only the locked one left nothing is.
    {
        CAllocStore s({{3, 0x11}, {3, 1}});
        EXPECT_TRUE(s.Blk(0).bLocked);
        ASSERT_EQ(rpdata2_channel_quota(0, 3, BLK), 0);
        EXPECT_EQ(s.Alloc(3), 1);
    }
    CAllocStore s({{3, 0x11}});
    EXPECT_EQ(s.Alloc(5), -1);  // no free block, and the only full one is locked
}

TEST(RecAlloc, PreallocationSlotsAndKeys) {
    CAllocStore s({{0xFF, 0}, {0xFF, 0}, {0xFF, 0}, {0xFF, 0}, {0xFF, 0}, {3, 1}});
    uint8_t byState = 0xEE;
    const int nFirst = s.Alloc(3, &byState, true, 11);
    ASSERT_GE(nFirst, 0);
    EXPECT_EQ(s.Alloc(3, nullptr, true, 11), nFirst);  // same key: same block
    EXPECT_TRUE(s.Blk(uint32_t(nFirst)).bPrealloc);
    for (uint32_t k : {12u, 13u, 14u}) EXPECT_GE(s.Alloc(3, nullptr, true, k), 0);
    EXPECT_EQ(s.Alloc(3, nullptr, true, 15), -1);  // a fifth slot does not exist
    // A normal allocation with the key takes the reserved block out of its slot.
    EXPECT_EQ(s.Alloc(3, &byState, false, 11), nFirst);
    EXPECT_EQ(byState, 0);
    EXPECT_FALSE(s.Blk(uint32_t(nFirst)).bPrealloc);
    EXPECT_TRUE(s.Blk(uint32_t(nFirst)).bWriting);
    EXPECT_GE(s.Alloc(3, nullptr, true, 15), 0);
    // Releasing gives the block back its channel and state and drops its reference.
    const int nBlk12 = s.Alloc(3, nullptr, true, 12);
    EXPECT_EQ(blkmgr_block_deprealloc(s.pInst, 12, 3), 0);
    EXPECT_FALSE(s.Blk(uint32_t(nBlk12)).bWriting);
    EXPECT_EQ(s.Blk(uint32_t(nBlk12)).byChannel, 0xFF);
    EXPECT_EQ(s.Blk(uint32_t(nBlk12)).wUsedCount, 0u);
    EXPECT_EQ(blkmgr_block_deprealloc(s.pInst, 12, 3), RPD_ERR_NO_PREALLOC);
    EXPECT_EQ(blkmgr_block_deprealloc(s.pInst, 12, 200), RPD_ERR_PARAM);
}

TEST(RecAlloc, RemovalReleasesPreallocationsAndChecksQuotas) {
    CAllocStore s({{0xFF, 0}, {3, 1}});
    ASSERT_GE(s.Alloc(3, nullptr, true, 1), 0);
    // The two blocks hold 128 MiB; quotas of 100 MiB each exceed it.
    ASSERT_EQ(rpdata2_channel_quota(0, 3, 100ull << 20), 0);
    ASSERT_EQ(rpdata2_channel_quota(0, 5, 100ull << 20), 0);
    // The reserved block does not hold the partition back.
    EXPECT_EQ(rpdata2_partition_remove(0, s.wPart, nullptr, nullptr), 0);
    EXPECT_EQ(g_nQuotaEvents, 1);
    EXPECT_EQ(g_dwQuotaGrp, 0u);
    EXPECT_EQ(s.pInst->atPrealloc[3][0].pBlk, nullptr);
    EXPECT_EQ(rpdata2_channel_quota(0, 9, 1), RPD_ERR_PARAM);  // not attached
}

// Block files of a folder partition open with a block's first reference and close with its
// last, at most 128 at a time; a missing one is created by a writable partition.
TEST(RecBlockFiles, DescriptorPairsOpenWithReferences) {
    for (uint32_t dwMode : {0u, 2u}) {
        corvane_test::CTempDir dir{"rpdfds"};
        CStoreFixture fx(dir.Path().string(), 3, true, 64, 130);
        fx.Write();
        std::filesystem::remove(dir.Path() / "bk129");
        TRpdataInitParam p;
        uint8_t byId = 0, byDisk = 0;
        uint16_t wPart = 0;
        ASSERT_EQ(rpdata2_init(&p, &byId), 0);
        ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm();
        parm.dwOpenMode = dwMode;
        ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
        TRpdInstance* pInst = rpi_get(0);
        std::vector<TBlkInfo>& vb = pInst->apPart[wPart]->vecBlk;
        {
            std::lock_guard<std::mutex> lk(pInst->mtxBlk);
            for (uint32_t k = 0; k < 128; ++k) ASSERT_EQ(blkmgr_ref_locked(pInst, vb[k]), 0) << k;
            EXPECT_EQ(blkmgr_ref_locked(pInst, vb[0]), 0);  // a second reference shares the pair
            EXPECT_EQ(blkmgr_ref_locked(pInst, vb[128]), RPD_ERR_OPEN);
            EXPECT_EQ(vb[128].wUsedCount, 0u);
            blkmgr_drop_ref_locked(pInst, vb[5]);
            EXPECT_EQ(vb[5].byFdPair, CBlockFdCache::NONE);
            EXPECT_EQ(blkmgr_ref_locked(pInst, vb[128]), 0);
            blkmgr_drop_ref_locked(pInst, vb[128]);
            // The missing block file: created only when the partition may be written.
            EXPECT_EQ(blkmgr_ref_locked(pInst, vb[129]), dwMode == 2 ? RPD_ERR_OPEN : RPD_OK) << dwMode;
            EXPECT_EQ(std::filesystem::exists(dir.Path() / "bk129"), dwMode != 2) << dwMode;
            if (dwMode != 2) blkmgr_drop_ref_locked(pInst, vb[129]);
            for (uint32_t k = 0; k < 128; ++k)
                if (k != 5) blkmgr_drop_ref_locked(pInst, vb[k]);
            blkmgr_drop_ref_locked(pInst, vb[0]);
        }
        rpdata2_exit(0);
    }
}

}  // namespace
