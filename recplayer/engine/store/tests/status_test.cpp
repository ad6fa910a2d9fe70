// Store status, I/O statistics and the dispatcher's short-transfer result.
#include "rpd_iostat.h"
#include "rpd_log.h"
#include "rpdata.h"
#include "rpd_store_internal.h"
#include "store_fixture.h"
#include "testing/support/test_support.h"

#include <gtest/gtest.h>

namespace {

struct CStatStore {
    corvane_test::CTempDir dir{"rpdstat"};
    CStoreFixture fx;
    uint16_t wPart = 0;
    explicit CStatStore(uint32_t dwBlkNr) : fx(dir.Path().string(), 3, true, 64, dwBlkNr)
    {
        // Block 0 busy on channel 4, block 1 full on channel 2, block 2 busy on channel 2;
        // the rest free.
        TFixBlock b0, b1, b2;
        b0.byChannel = 4, b0.byState = BLK_STATE_INUSE;
        b1.byChannel = 2, b1.byState = BLK_STATE_CLOSED;
        b2.byChannel = 2, b2.byState = BLK_STATE_INUSE;
        TFixRecord r;
        r.dwStart = 5000, r.wDuration = 10;
        TFixFrame f;
        f.dwSecond = 5000, f.bKey = true;
        r.vecFrames = {f};
        b0.vecRecords = b1.vecRecords = b2.vecRecords = {r};
        fx.vecBlocks = {b0, b1, b2};
        fx.Write();
        TRpdataInitParam p;
        uint8_t byId = 0, byDisk = 0;
        EXPECT_EQ(rpdata2_init(&p, &byId), 0);
        EXPECT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm();
        EXPECT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    }
    ~CStatStore() { rpdata2_exit(0); }
};

TEST(RecStoreStatus, PartitionCountsAndBlockPages)
{
    CStatStore s(110 + 3);
    TRpdStatusReq req{};
    req.wPartId = s.wPart;
    std::vector<uint8_t> a(2312, 0xEE);
    ASSERT_EQ(rpdata2_status_query(0, &req, a.data()), 0);
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&a[1])), s.fx.strPath);
    EXPECT_EQ(a[257], 1);
    EXPECT_EQ(a[259], 1);  // opened read only
    EXPECT_EQ(rpd_get32(&a[272]), 64u << 20);
    EXPECT_EQ(rpd_get32(&a[276]), 113u);
    EXPECT_EQ(rpd_get32(&a[284]), 110u);  // free
    EXPECT_EQ(rpd_get32(&a[288]), 2u);    // busy
    EXPECT_EQ(rpd_get32(&a[292]), 1u);    // used
    // Free blocks in pages of at most 100.
    req.dwStart = 0;
    ASSERT_EQ(rpdata2_status_query(1, &req, a.data()), 0);
    EXPECT_EQ(rpd_get32(&a[0]), 110u);
    EXPECT_EQ(rpd_get32(&a[8]), 100u);
    EXPECT_EQ(rpd_get16(&a[12 + 3]), 3u);
    req.dwStart = 100;
    ASSERT_EQ(rpdata2_status_query(1, &req, a.data()), 0);
    EXPECT_EQ(rpd_get32(&a[4]), 100u);
    EXPECT_EQ(rpd_get32(&a[8]), 10u);
    EXPECT_EQ(rpd_get16(&a[12 + 3]), 103u);
    // Busy blocks by channel: channel 2's block first.
    req.dwStart = 0;
    ASSERT_EQ(rpdata2_status_query(2, &req, a.data()), 0);
    EXPECT_EQ(rpd_get32(&a[0]), 2u);
    EXPECT_EQ(rpd_get32(&a[8]), 2u);
    EXPECT_EQ(rpd_get16(&a[12 + 3]), 2u);
    EXPECT_EQ(a[12 + 5], 2);
    EXPECT_EQ(rpd_get16(&a[12 + 23 + 3]), 0u);
    EXPECT_EQ(rpd_get32(&a[12 + 11]), 5000u);
    // Refusals leave the answer zeroed.
    EXPECT_EQ(rpdata2_status_query(3, &req, a.data()), RPD_ERR_PARAM);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](uint8_t c) { return c == 0; }));
    req.wPartId = 77;
    EXPECT_EQ(rpdata2_status_query(0, &req, a.data()), RPD_ERR_PARAM);
    EXPECT_EQ(rpdata2_status_query(0, nullptr, a.data()), RPD_ERR_PARAM);
}

TEST(RecStoreStatus, IoTimeMeasurementsAndShortTransfer)
{
    CStatStore s(4);
    rpd_get_time(7, 1, 0);
    rpd_get_time(8, 1, 0);
    CRpdPartition* p = blkmgr_part(rpi_get(0), s.wPart);
    ASSERT_NE(p, nullptr);
    std::vector<uint8_t> buf(4096);
    ASSERT_EQ(p->AreaRead(AREA_FRMIDX, 0, 0, buf.data(), 4096), 0);
    ASSERT_EQ(p->AreaRead(AREA_FRMIDX, 1, 0, buf.data(), 4096), 0);
    TRpdIoTimes t = rpd_iostat_get();
    EXPECT_EQ(t.dwCount, 2u);
    if (t.dwMaxElapsed) {  // only a transfer that took time replaces the slowest
        EXPECT_EQ(t.dwMaxLen, 4096u);
        EXPECT_EQ(t.dwMaxMode, 3u);
    }
    // Switching a measurement on again keeps it; off and on clears it.
    rpd_get_time(8, 1, 0);
    EXPECT_EQ(rpd_iostat_get().dwCount, 2u);
    rpd_get_time(8, 0, 0);
    rpd_get_time(8, 1, 0);
    EXPECT_EQ(rpd_iostat_get().dwCount, 0u);
    // A block file shorter than the request: the transfer is short.
    EXPECT_EQ(p->AreaRead(AREA_FRMDATA, 3, 0, buf.data(), 4096), RPD_ERR_IO_SHORT);
    rpd_get_time(0, 0, 0);
}

}  // namespace
