// Store status, I/O statistics and the dispatcher's short-transfer result.
#include "rpd_iostat.h"
#include "rpd_log.h"
#include "rpdata.h"
#include "rpd_store_internal.h"
#include "store_fixture.h"
#include "testing/support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct CStatStore {
    corvane_test::CTempDir dir{"rpdstat"};
    CStoreFixture fx;
    uint16_t wPart = 0;
    explicit CStatStore(uint32_t dwBlkNr) : fx(dir.Path().string(), 3, true, 64, dwBlkNr) {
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

TEST(RecStoreStatus, PartitionCountsAndBlockPages) {
    CStatStore s(110 + 3);
    TRpdStatusReq req{};
    req.wPartId = s.wPart;
    std::vector<uint8_t> a(2312, 0xEE);
    ASSERT_EQ(rpdata2_status_query(0, &req, a.data()), 0);
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&a[1])), s.fx.strPath);
    EXPECT_EQ(a[257], 1);
    EXPECT_EQ(a[259], 1);  // opened read only
    EXPECT_EQ(LoadLe32(&a[272]), 64u << 20);
    EXPECT_EQ(LoadLe32(&a[276]), 113u);
    EXPECT_EQ(LoadLe32(&a[284]), 110u);  // free
    EXPECT_EQ(LoadLe32(&a[288]), 2u);    // busy
    EXPECT_EQ(LoadLe32(&a[292]), 1u);    // used
    // Free blocks in pages of at most 100.
    req.dwStart = 0;
    ASSERT_EQ(rpdata2_status_query(1, &req, a.data()), 0);
    EXPECT_EQ(LoadLe32(&a[0]), 110u);
    EXPECT_EQ(LoadLe32(&a[8]), 100u);
    EXPECT_EQ(LoadLe16(&a[12 + 3]), 3u);
    req.dwStart = 100;
    ASSERT_EQ(rpdata2_status_query(1, &req, a.data()), 0);
    EXPECT_EQ(LoadLe32(&a[4]), 100u);
    EXPECT_EQ(LoadLe32(&a[8]), 10u);
    EXPECT_EQ(LoadLe16(&a[12 + 3]), 103u);
    // Busy blocks by channel: channel 2's block first.
    req.dwStart = 0;
    ASSERT_EQ(rpdata2_status_query(2, &req, a.data()), 0);
    EXPECT_EQ(LoadLe32(&a[0]), 2u);
    EXPECT_EQ(LoadLe32(&a[8]), 2u);
    EXPECT_EQ(LoadLe16(&a[12 + 3]), 2u);
    EXPECT_EQ(a[12 + 5], 2);
    EXPECT_EQ(LoadLe16(&a[12 + 23 + 3]), 0u);
    EXPECT_EQ(LoadLe32(&a[12 + 11]), 5000u);
    // Refusals leave the answer zeroed.
    EXPECT_EQ(rpdata2_status_query(3, &req, a.data()), RPD_ERR_PARAM);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](uint8_t c) { return c == 0; }));
    req.wPartId = 77;
    EXPECT_EQ(rpdata2_status_query(0, &req, a.data()), RPD_ERR_PARAM);
    EXPECT_EQ(rpdata2_status_query(0, nullptr, a.data()), RPD_ERR_PARAM);
}

// A block whose index entry holds an unknown state (3) is an error block only: counted as
// such, neither used nor searched; a locked block's list record says so in its kind byte.
TEST(RecStoreStatus, AnUnknownBlockStateIsAnErrorBlockAndLockedBlocksAreMarked) {
    corvane_test::CTempDir dir{"rpdstat3"};
    CStoreFixture fx(dir.Path().string(), 3, true, 64, 4);
    TFixBlock bad, locked;
    bad.byChannel = locked.byChannel = 2;
    bad.byState = 3;
    locked.byState = BLK_STATE_INUSE;
    locked.bLocked = true;
    TFixRecord r;
    r.dwStart = 5000, r.wDuration = 10;
    TFixFrame f;
    f.dwSecond = 5000, f.bKey = true;
    r.vecFrames = {f};
    bad.vecRecords = locked.vecRecords = {r};
    fx.vecBlocks = {bad, locked};
    fx.Write();
    TRpdataInitParam p;
    uint8_t byId = 0, byDisk = 0;
    uint16_t wPart = 0;
    ASSERT_EQ(rpdata2_init(&p, &byId), 0);
    ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
    TPartInfoParm parm = fx.Parm();
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    TRpdStatusReq req{};
    req.wPartId = wPart;
    std::vector<uint8_t> a(2312);
    ASSERT_EQ(rpdata2_status_query(0, &req, a.data()), 0);
    EXPECT_EQ(LoadLe32(&a[284]), 2u);  // free
    EXPECT_EQ(LoadLe32(&a[288]), 1u);  // busy: the locked one
    EXPECT_EQ(LoadLe32(&a[292]), 0u);  // used
    EXPECT_EQ(LoadLe32(&a[300]), 1u);  // error
    ASSERT_EQ(rpdata2_status_query(2, &req, a.data()), 0);
    ASSERT_EQ(LoadLe32(&a[8]), 1u);
    EXPECT_EQ(LoadLe16(&a[12 + 3]), 1u);
    EXPECT_EQ(a[12 + 8], 0x80);  // record block, locked
    TRPDSearchReq sr{};
    sr.byChannel = 2;
    sr.dwStartTime = 4000;
    sr.dwEndTime = 6000;
    uint32_t n = 0;
    int fin = 0, total = 0;
    std::vector<TRPDRecordInfo> out(10);
    ASSERT_EQ(rpdata2_record_search(0, &sr, &n, out.data(), 10, 0, &fin, &total), 0);
    EXPECT_EQ(n, 1u) << "only the locked block's record";
    rpdata2_exit(0);
}

// The seconds from the start of the statistics until the first period ends: the first
// second at which a transfer finds a rate taken.
uint64_t FirstRateAt(CRpdSpeedStat& st, uint64_t qwFromSec) {
    for (uint64_t s = qwFromSec; s < qwFromSec + 300; ++s) {
        st.Begin(s * 1000);
        if (st.LastRate() >= 0) return s;
        st.End(100, s * 1000 + 10);
    }
    return 0;
}

// A partition's speed statistics take a period of 10 to 120 s, else 30 s, and the thresholds
// given; period 0 takes the three defaults. The write period begins half a period before
// the read period. The transfers are timed by the test.
TEST(RecStoreStatus, SpeedStatisticsPeriodIsClampedAndZeroTakesTheDefaults) {
    corvane_test::CTempDir dir{"rpdspeed"};
    CStoreFixture fx(dir.Path().string(), 3, true, 64, 2);
    fx.Write();
    const struct {
        uint32_t dwPeriod, dwRead, dwWrite;  // given
        uint32_t dwWantPeriod, dwWantRead, dwWantWrite;
    } atCase[] = {
        {0, 5, 7, 30, 26214400, 16777216},
        {5, 1000, 2000, 30, 1000, 2000},
        {9, 1, 2, 30, 1, 2},
        {10, 1, 2, 10, 1, 2},
        {61, 1, 2, 61, 1, 2},
        {120, 1, 2, 120, 1, 2},
        {121, 1, 2, 30, 1, 2},
    };
    for (const auto& c : atCase) {
        SCOPED_TRACE(c.dwPeriod);
        TRpdataInitParam p;
        uint8_t byId = 0, byDisk = 0;
        uint16_t wPart = 0;
        ASSERT_EQ(rpdata2_init(&p, &byId), 0);
        ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm();
        parm.dwStatPeriod = c.dwPeriod;
        parm.dwReadSpeed = c.dwRead;
        parm.dwWriteSpeed = c.dwWrite;
        const uint64_t qwBefore = rpd_now_ms() / 1000;
        ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
        const uint64_t qwAfter = rpd_now_ms() / 1000;
        CRpdPartition* pPart = blkmgr_part(rpi_get(0), wPart);
        ASSERT_NE(pPart, nullptr);
        CRpdSpeedStat& rd = pPart->atSpeed[0];
        CRpdSpeedStat& wr = pPart->atSpeed[1];
        EXPECT_EQ(rd.Threshold(), c.dwWantRead);
        EXPECT_EQ(wr.Threshold(), c.dwWantWrite);
        const uint64_t qwRead = FirstRateAt(rd, qwBefore);
        EXPECT_GE(qwRead, qwBefore + c.dwWantPeriod);
        EXPECT_LE(qwRead, qwAfter + c.dwWantPeriod);
        const uint64_t qwWrite = FirstRateAt(wr, qwBefore - c.dwWantPeriod);
        EXPECT_GE(qwWrite, qwBefore + c.dwWantPeriod - c.dwWantPeriod / 2);
        EXPECT_LE(qwWrite, qwAfter + c.dwWantPeriod - c.dwWantPeriod / 2);
        rpdata2_exit(0);
    }
}

// The kind byte of a block list record: bit 6 for a block whose records hold intelligent-event
// data, bit 7 for a locked one.
TEST(RecStoreStatus, KindByteMarksIntelligentDataAndLockedBlocks) {
    corvane_test::CTempDir dir{"rpdkind"};
    CStoreFixture fx(dir.Path().string(), 3, true, 64, 5);
    const struct {
        bool bIntel, bLocked;
        uint8_t byKind;
    } atCase[] = {{false, false, 0x00}, {true, false, 0x40}, {false, true, 0x80}, {true, true, 0xC0}};
    TFixRecord r;
    r.dwStart = 5000, r.wDuration = 10;
    TFixFrame f;
    f.dwSecond = 5000, f.bKey = true;
    r.vecFrames = {f};
    for (const auto& c : atCase) {
        TFixBlock b;
        b.byChannel = 2;
        b.byState = BLK_STATE_INUSE;
        b.bIntel = c.bIntel;
        b.bLocked = c.bLocked;
        b.vecRecords = {r};
        fx.vecBlocks.push_back(b);
    }
    fx.Write();
    TRpdataInitParam p;
    uint8_t byId = 0, byDisk = 0;
    uint16_t wPart = 0;
    ASSERT_EQ(rpdata2_init(&p, &byId), 0);
    ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
    TPartInfoParm parm = fx.Parm();
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    TRpdStatusReq req{};
    req.wPartId = wPart;
    std::vector<uint8_t> a(2312);
    ASSERT_EQ(rpdata2_status_query(2, &req, a.data()), 0);
    ASSERT_EQ(LoadLe32(&a[8]), std::size(atCase));
    for (uint32_t i = 0; i < std::size(atCase); ++i) {
        const uint8_t* e = &a[12 + 23 * i];
        const uint16_t wBlk = LoadLe16(e + 3);
        ASSERT_LT(wBlk, std::size(atCase));
        EXPECT_EQ(e[8], atCase[wBlk].byKind) << "block " << wBlk;
    }
    rpdata2_exit(0);
}

TEST(RecStoreStatus, IoTimeMeasurementsAndShortTransfer) {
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

namespace {

TEST(RecStoreBlockSpace, ContiguousFilesAreReadAndDumped) {
    corvane_test::CTempDir dir{"rpdbs"};
    CStoreFixture fx(dir.Path().string(), 3, true, 64, 2);
    fx.Write();
    // Files of 8192 bytes in block 1; files 10 to 13 hold a pattern.
    constexpr uint32_t FS = 8192;
    std::vector<uint8_t> vecPat(4 * FS);
    for (size_t i = 0; i < vecPat.size(); ++i) vecPat[i] = uint8_t(i * 7 + i / FS);
    {
        FILE* f = fopen((fx.strPath + "/bk1").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        fseek(f, 10 * FS, SEEK_SET);
        ASSERT_EQ(fwrite(vecPat.data(), 1, vecPat.size(), f), vecPat.size());
        fclose(f);
    }
    TRpdataInitParam p;
    uint8_t byId = 0, byDisk = 0;
    uint16_t wPart = 0;
    ASSERT_EQ(rpdata2_init(&p, &byId), 0);
    ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
    TPartInfoParm parm = fx.Parm();
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    TRpdInstance* pInst = rpi_get(0);
    auto pBs = std::make_unique<CBlockSpace>();
    pBs->strName = "snap";
    pBs->dwFileSize = FS;
    TBsBlock b;
    b.wPartId = wPart, b.dwBlkId = 1, b.dwMini = 64;
    b.abyBitmap[1] = 0x34;  // files 10, 11 and 13
    pBs->avecBlk[BS_NORMAL].push_back(b);
    CBlockSpace& bs = *pBs;
    pInst->vecBs.push_back(std::move(pBs));
    const CRpdPartition* pPart = blkmgr_part(pInst, wPart);

    TBsReadReq req;
    req.dwPartId0 = pPart->tInfo.dwPartId0, req.dwPartId1 = pPart->tInfo.dwPartId1, req.dwBlkId = 1, req.dwFirst = 10;
    std::vector<uint8_t> buf(4 * FS);
    ASSERT_EQ(blockspace_bf_read(bs, req, 2, buf.data()), 0);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 2 * FS, vecPat.begin()));
    EXPECT_EQ(blockspace_bf_read(bs, req, 4, buf.data()), RPD_ERR_BS_NOT_CONTIGUOUS);  // file 12 is free
    req.dwBlkId = 0;
    EXPECT_EQ(blockspace_bf_read(bs, req, 1, buf.data()), RPD_ERR_BS_NO_BLOCK);

    // The dump goes to the working folder.
    char szOld[4096];
    ASSERT_NE(getcwd(szOld, sizeof(szOld)), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    auto dumped = [] {
        std::vector<uint8_t> v;
        FILE* f = fopen("dump4rpdfile", "rb");
        if (!f) return v;
        int c;
        while ((c = fgetc(f)) != EOF) v.push_back(uint8_t(c));
        fclose(f);
        return v;
    };
    rpdbsfile(wPart, 1, 11, 0);
    std::vector<uint8_t> v = dumped();
    EXPECT_TRUE(v.size() == FS && std::equal(v.begin(), v.end(), vecPat.begin() + FS));
    rpdbsfile(wPart, 1, 11, 1);  // only space 0 exists
    EXPECT_TRUE(dumped().empty());
    rpdbsfile(wPart, 1, 12, 0);  // a free file is not read
    EXPECT_TRUE(dumped().empty());
    ASSERT_EQ(chdir(szOld), 0);
    rpdbs(3, 1);
    rpdata2_exit(0);
}

}  // namespace
