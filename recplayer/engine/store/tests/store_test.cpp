// Store start-up, record search with paging and reading stored records.
#include "rpdata.h"
#include "rpd_iostat.h"
#include "rpd_log.h"
#include "rpd_store_internal.h"
#include "store_fixture.h"
#include "testing/support/test_support.h"

#include <mutex>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <cstdlib>

#include <unistd.h>

namespace {

// A started store with one generated folder partition; the instance ends with the test.
struct CStore {
    corvane_test::CTempDir dir{"rpdstore"};
    CStoreFixture fx;
    uint16_t wPart = 0;
    explicit CStore(std::vector<TFixBlock> vecBlocks, uint8_t v = 3, uint32_t dwBlkMiB = 64, bool bRaw = false)
        : fx(bRaw ? dir.Path().string() + "/raw.img" : dir.Path().string(), v, !bRaw, dwBlkMiB,
             uint32_t(vecBlocks.size()) + 1) {
        fx.vecBlocks = std::move(vecBlocks);
        fx.Write();
        TRpdataInitParam p;
        uint8_t byId = 9, byDisk = 0;
        EXPECT_EQ(rpdata2_init(&p, &byId), 0);
        EXPECT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm();
        EXPECT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    }
    ~CStore() { rpdata2_exit(0); }
};

TFixRecord Rec(uint32_t st, uint16_t dur, uint32_t nFrames = 0, uint32_t dwGop = 5) {
    TFixRecord r;
    r.dwStart = st;
    r.wDuration = dur;
    for (uint32_t i = 0; i < nFrames; ++i) {
        TFixFrame f;
        f.dwSecond = st + i / 4;
        f.dwMilli = (i % 4) * 250;
        f.bKey = i % dwGop == 0;
        f.dwVideoBytes = 200 + 37 * i;
        f.dwAudioBytes = i % 2 ? 160 : 0;
        f.bAudioFirst = i % 3 == 1;
        r.vecFrames.push_back(f);
    }
    return r;
}

struct CFrameBuf {
    std::vector<uint8_t> v = std::vector<uint8_t>(1 << 21), a = std::vector<uint8_t>(1 << 16);
    TRpdFrameInfo f;
    TRpdFrameInfo* Reset() {
        f = TRpdFrameInfo{};
        f.m_pbyVideoBuf1 = v.data(), f.dwVideoLen1 = uint32_t(v.size());
        f.m_pbyAudioBuf1 = a.data(), f.dwAudioLen1 = uint32_t(a.size());
        return &f;
    }
};

TEST(RecStoreStart, ParametersAreChecked) {
    TRpdataInitParam p;
    p.dwMaxRecNum = 137;
    EXPECT_EQ(rpdata2_init(&p, nullptr), RPD_ERR_PARAM);
    p.dwMaxRecNum = 1;
    p.dwRunMode = 3;
    EXPECT_EQ(rpdata2_init(&p, nullptr), RPD_ERR_PARAM);
    p.dwRunMode = 0;
    ASSERT_EQ(rpdata2_init(&p, nullptr), 0);
    EXPECT_EQ(rpdata2_init(&p, nullptr), RPD_ERR_EXIST);
    rpdata2_exit(0);
}

TEST(RecStoreSearch, ListsRecordsPageByPage) {
    TFixBlock b;
    b.byChannel = 2;
    for (uint32_t i = 0; i < 25; ++i) b.vecRecords.push_back(Rec(1000 + 100 * i, 50, 1));
    CStore s({b});
    TRPDSearchReq req{};
    req.byChannel = 2;
    req.dwStartTime = 0;
    req.dwEndTime = 100000;
    std::vector<TRPDRecordInfo> out(10);
    uint32_t n = 0;
    int fin = 0, total = 0;
    ASSERT_EQ(rpdata2_record_search(0, &req, &n, out.data(), 10, 0, &fin, &total), 0);
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(fin, 0);
    EXPECT_EQ(total, 25);
    EXPECT_EQ(+out[3].dwStartTime, 1300u);
    EXPECT_EQ(+out[3].dwRpTaskId, rpd_make_handle(s.wPart, 0, 3, 1));
    ASSERT_EQ(rpdata2_record_search(0, &req, &n, out.data(), 10, 10, &fin, &total), 0);
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(+out[0].dwStartTime, 2000u);
    ASSERT_EQ(rpdata2_record_search(0, &req, &n, out.data(), 10, 20, &fin, &total), 0);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(fin, 1);
    EXPECT_EQ(rpdata2_record_search(0, &req, &n, out.data(), 10, 20, &fin, &total), RPD_ERR_NOT_FOUND);
    // Other channel: nothing; a record ending at the window start counts for the list.
    req.byChannel = 3;
    EXPECT_EQ(rpdata2_record_search(0, &req, &n, out.data(), 10, 0, &fin, &total), RPD_ERR_NOT_FOUND);
    req.byChannel = 2;
    req.dwStartTime = 1050;
    req.dwEndTime = 1060;
    ASSERT_EQ(rpdata2_record_search(0, &req, &n, out.data(), 10, 0, &fin, &total), 0);
    EXPECT_EQ(n, 1u);
    req.byChannel = 0x80;
    EXPECT_EQ(rpdata2_record_search(0, &req, &n, out.data(), 10, 0, &fin, &total), RPD_ERR_PARAM);
    // A window that starts where the block ends only touches it: the block is not searched.
    req.byChannel = 2;
    req.dwStartTime = 1000 + 100 * 24 + 50;
    req.dwEndTime = req.dwStartTime + 100;
    EXPECT_EQ(rpdata2_record_search(0, &req, &n, out.data(), 10, 0, &fin, &total), RPD_ERR_NOT_FOUND);
}

// A block flagged for a failed write (bit 7 of its state) keeps its records: they are
// listed and read like any other, full or partly written.
TEST(RecStoreSearch, BlockWithAFailedWriteIsStillSearchedAndRead) {
    for (uint8_t byState : {uint8_t(0x81), uint8_t(0x82)}) {
        SCOPED_TRACE(int(byState));
        TFixBlock b;
        b.byChannel = 4;
        b.byState = byState;
        b.vecRecords = {Rec(3000, 10, 4), Rec(3100, 10, 4)};
        CStore s({b});
        // New generation ids follow the flagged block's (the fixture gives block k 100 + k).
        uint32_t dwGen = 0;
        ASSERT_EQ(blkmgr_genid_get(rpi_get(0), &dwGen), 0);
        EXPECT_EQ(dwGen, 101u);
        TRPDSearchReq req{};
        req.byChannel = 4;
        req.dwEndTime = 100000;
        std::vector<TRPDRecordInfo> out(10);
        uint32_t n = 0;
        int fin = 0, total = 0;
        ASSERT_EQ(rpdata2_record_search(0, &req, &n, out.data(), 10, 0, &fin, &total), 0);
        ASSERT_EQ(n, 2u);
        EXPECT_EQ(+out[1].dwStartTime, 3100u);
        uint32_t fd = 0;
        ASSERT_EQ(rpdata2_play_start(0, out[1].dwRpTaskId, &fd, nullptr), 0);
        CFrameBuf buf;
        ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
        EXPECT_EQ(buf.f.FrameId, s.fx.Stored(0, 1)[0].dwFrameId);
        rpdata2_play_stop(0, fd);
    }
}

TEST(RecStoreSearch, FindsWhereToPlay) {
    TFixBlock b;
    b.byChannel = 1;
    b.vecRecords = {Rec(100, 50, 1), Rec(200, 50, 1)};
    CStore s({b});
    TRPDRecordInfo r{};
    TRPDSearchWindow w{0, 1, 50, 300};
    ASSERT_EQ(rpdata_search_one(0, &w, 0, &r), 0);
    EXPECT_EQ(+r.dwStartTime, 100u);
    w = {0, 1, 0, 400};
    ASSERT_EQ(rpdata_search_one(0, &w, 1, &r), 0);
    EXPECT_EQ(+r.dwStartTime, 200u);
    w = {0, 1, 220, 400};  // starts inside the second record
    ASSERT_EQ(rpdata_search_one(0, &w, 0, &r), 0);
    EXPECT_EQ(+r.dwStartTime, 200u);
    w = {0, 1, 150, 160};  // the first record ends exactly at the window start
    EXPECT_EQ(rpdata_search_one(0, &w, 0, &r), RPD_ERR_NOT_FOUND);
    w = {0, 1, 300, 200};
    EXPECT_EQ(rpdata_search_one(0, &w, 0, &r), RPD_ERR_NOT_FOUND);
}

TEST(RecStoreSearch, SizeIsReportedInUnitsOf2048) {
    TRPDRecordInfo t{};
    TBlkRecord r;
    r.wDataUnits = 1000;
    rpd_fill_record_info(t, r, 0, rpd_datasize_unit(256u << 20));
    EXPECT_EQ(+t.rec_size, 2000u);
}

// (version, raw image)
class RecStoreRead : public ::testing::TestWithParam<std::tuple<uint8_t, bool>> {};

TEST_P(RecStoreRead, FramesReadBackByteExactThenEnd) {
    TFixBlock b;
    b.byChannel = 0;
    b.vecRecords = {Rec(5000, 10, 40), Rec(6000, 10, 7)};
    CStore s({b}, std::get<0>(GetParam()), 64, std::get<1>(GetParam()));
    auto stored = s.fx.Stored(0, 0);
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 1), &fd, nullptr), 0);
    CFrameBuf buf;
    for (size_t i = 0; i < stored.size(); ++i) {
        ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0) << i;
        EXPECT_EQ(buf.f.FrameId, stored[i].dwFrameId);
        ASSERT_EQ(buf.f.dwVideoLen1, stored[i].vecVideo.size());
        EXPECT_TRUE(std::equal(stored[i].vecVideo.begin(), stored[i].vecVideo.end(), buf.v.begin())) << i;
        ASSERT_EQ(buf.f.dwAudioLen1, stored[i].vecAudio.size());
        EXPECT_TRUE(std::equal(stored[i].vecAudio.begin(), stored[i].vecAudio.end(), buf.a.begin())) << i;
    }
    // The record's frame index ends in pad entries.
    EXPECT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), RPD_ERR_END);
    // Backwards from the end: the last frame first.
    ASSERT_EQ(rpdata_play_read_backward(0, fd, buf.Reset()), 0);
    EXPECT_EQ(buf.f.FrameId, stored.back().dwFrameId);
    ASSERT_EQ(rpdata_play_read_backward(0, fd, buf.Reset()), 0);
    EXPECT_EQ(buf.f.FrameId, stored[stored.size() - 2].dwFrameId);
    EXPECT_EQ(rpdata2_play_stop(0, fd), 0);
    EXPECT_EQ(rpdata2_play_stop(0, fd), RPD_ERR_PARAM);
    // A handle whose tag does not match the block is refused.
    EXPECT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 2), &fd, nullptr), RPD_ERR_PARAM);
}

INSTANTIATE_TEST_SUITE_P(Versions, RecStoreRead,
                         ::testing::Combine(::testing::Values(uint8_t(1), uint8_t(2), uint8_t(3)), ::testing::Bool()));

TEST(RecStorePlay, SetposLandsOnKeyFrameStrictlyBefore) {
    TFixBlock b;
    b.vecRecords = {Rec(5000, 20, 60, 5)};  // key frames at frames 0, 5, 10, ... (every 1.25 s)
    CStore s({b});
    auto stored = s.fx.Stored(0, 0);
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 1), &fd, nullptr), 0);
    CFrameBuf buf;
    struct {
        uint32_t s, ms, frame;
    } cases[] = {
        {5000, 0, 0},    // the record's start: first entry
        {5003, 0, 10},   // frame 12 is at 5003.0; key frames 0, 5, 10 lie before
        {5002, 500, 5},  // exactly at key frame 10: the key frame before it
        {5002, 501, 10},
    };
    for (auto& c : cases) {
        ASSERT_EQ(rpdata2_play_setpos(0, fd, c.s, c.ms), 0);
        ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
        EXPECT_EQ(buf.f.FrameId, stored[c.frame].dwFrameId) << c.s << "." << c.ms;
        EXPECT_EQ(buf.f.byKey, 1);
    }
    EXPECT_EQ(rpdata2_play_setpos(0, fd, 4999, 0), RPD_ERR_BEFORE_START);
    EXPECT_EQ(rpdata2_play_setpos(0, fd, 5021, 0), RPD_ERR_AFTER_END);
    // Key-frame reading skips P frames; moving to the next key frame stays on it.
    ASSERT_EQ(rpdata2_play_setpos(0, fd, 5000, 0), 0);
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 1, 0, 0, nullptr), 0);
    EXPECT_EQ(buf.f.FrameId, stored[5].dwFrameId);
    ASSERT_EQ(rpdata2_setFramePos_before_key(0, fd, buf.Reset(), 1), 0);
    EXPECT_EQ(buf.f.m_dwTimeSecond, 5002u);
    EXPECT_EQ(buf.f.m_dwTimeMilliSecond, 500u);
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    EXPECT_EQ(buf.f.FrameId, stored[10].dwFrameId);
    EXPECT_EQ(rpdata_get_rtp_timestamp(&buf.f), 5002u * 90000 + 500 * 90);
    rpdata2_play_stop(0, fd);
}

// A record of 480 s at 25 frames a second (a key frame every second): 375 KiB of frame
// index in six pieces. Positioning reads from where the time is estimated, not from the
// record's start; a place inside the buffered piece reads nothing; reading backwards takes
// the frames before the current one in batches as well.
TEST(RecStorePlay, PositioningAndBackwardReadingReadInPieces) {
    TFixRecord r;
    r.dwStart = 9000;
    r.wDuration = 480;
    for (uint32_t i = 0; i < 480 * 25; ++i) {
        TFixFrame f;
        f.dwSecond = 9000 + i / 25;
        f.dwMilli = (i % 25) * 40;
        f.bKey = i % 25 == 0;
        r.vecFrames.push_back(f);
    }
    TFixBlock b;
    b.vecRecords = {r};
    CStore s({b});
    auto stored = s.fx.Stored(0, 0);
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 1), &fd, nullptr), 0);
    CFrameBuf buf;
    auto reads = [] { return rpd_iostat_get().dwCount; };
    rpd_get_time(8, 1, 0);
    ASSERT_EQ(rpdata2_play_setpos(0, fd, 9470, 500), 0);
    EXPECT_LE(reads(), 3u);
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    EXPECT_EQ(buf.f.FrameId, stored[470 * 25].dwFrameId);
    // Later in the same second: the key frame and its data are still buffered.
    const uint32_t dwBefore = reads();
    ASSERT_EQ(rpdata2_play_setpos(0, fd, 9470, 900), 0);
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    EXPECT_EQ(buf.f.FrameId, stored[470 * 25].dwFrameId);
    EXPECT_EQ(reads(), dwBefore);
    // Early in the record, and on a key frame's own time: the key frame before it.
    for (auto [sec, ms, idx] : {std::tuple{9001u, 0u, 0u}, {9100u, 20u, 100u * 25}, {9479u, 960u, 479u * 25}}) {
        ASSERT_EQ(rpdata2_play_setpos(0, fd, sec, ms), 0);
        ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
        EXPECT_EQ(buf.f.FrameId, stored[idx].dwFrameId) << sec << "." << ms;
    }
    // A thousand frames backwards from the middle (from the entry after the frame read).
    ASSERT_EQ(rpdata2_play_setpos(0, fd, 9200, 0), 0);
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    const uint32_t dwBack = reads();
    for (uint32_t k = 1; k <= 1000; ++k) {
        ASSERT_EQ(rpdata_play_read_backward(0, fd, buf.Reset()), 0) << k;
        ASSERT_EQ(buf.f.FrameId, stored[199 * 25 + 2 - k].dwFrameId) << k;
    }
    EXPECT_LE(reads() - dwBack, 3u);
    rpd_get_time(0, 0, 0);
    rpdata2_play_stop(0, fd);
}

TEST(RecStorePlay, BigFramesAndSmallBuffers) {
    TFixBlock b;
    TFixRecord r = Rec(7000, 5, 3);
    r.vecFrames[1].dwVideoBytes = 600 * 1024;
    b.vecRecords = {r};
    CStore s({b});
    auto stored = s.fx.Stored(0, 0);
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 1), &fd, nullptr), 0);
    CFrameBuf buf;
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    // Too small a video buffer: 9001 and the frame stays for the next read.
    buf.Reset()->dwVideoLen1 = 1000;
    EXPECT_EQ(rpdata_read_frame(0, fd, &buf.f, 0, 0, 0, nullptr), RPD_ERR_PARAM);
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    ASSERT_EQ(buf.f.dwVideoLen1, stored[1].vecVideo.size());
    EXPECT_TRUE(std::equal(stored[1].vecVideo.begin(), stored[1].vecVideo.end(), buf.v.begin()));
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    EXPECT_EQ(buf.f.FrameId, stored[2].dwFrameId);
    ASSERT_EQ(rpdata_play_read_backward(0, fd, buf.Reset()), 0);
    ASSERT_EQ(rpdata_play_read_backward(0, fd, buf.Reset()), 0);
    EXPECT_EQ(buf.f.FrameId, stored[1].dwFrameId);
    rpdata2_play_stop(0, fd);
}

// Patches the frame-index entry of frame nFrame of block 0 (folder partition).
void PatchFrameIndex(const CStoreFixture& fx, int nFrame, uint32_t dwOff, uint32_t dwValue) {
    FILE* f = fopen((fx.strPath + "/bk0").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    uint8_t ab[4];
    StoreLe32(ab, dwValue);
    fseek(f, long(nFrame * 32 + dwOff), SEEK_SET);
    fwrite(ab, 1, 4, f);
    fclose(f);
}

uint32_t FrameIndexField(const CStoreFixture& fx, int nFrame, uint32_t dwOff) {
    FILE* f = fopen((fx.strPath + "/bk0").c_str(), "rb");
    uint8_t ab[4] = {};
    if (f) {
        fseek(f, long(nFrame * 32 + dwOff), SEEK_SET);
        if (fread(ab, 1, 4, f) != 4) {
            ab[0] = ab[1] = ab[2] = ab[3] = 0;
        }
        fclose(f);
    }
    return LoadLe32(ab);
}

// Frames near and above the 512 KiB batch: one just under it that starts inside a page, and
// a big one, are read whole and in order, forwards and backwards.
TEST(RecStorePlay, FramesAroundTheBatchSizeAreReadWhole) {
    struct {
        uint32_t dwVideo;
        bool bBig;
    } const atCase[] = {{517800, false}, {700 * 1024, true}};
    for (const auto& k : atCase) {
        SCOPED_TRACE(k.dwVideo);
        TFixBlock b;
        TFixRecord r = Rec(7100, 5, 3);
        r.vecFrames[1].dwVideoBytes = k.dwVideo;
        r.vecFrames[1].dwAudioBytes = 320;
        b.vecRecords = {r};
        CStore s({b});
        const uint32_t dwStart = FrameIndexField(s.fx, 1, 16), dwLen = FrameIndexField(s.fx, 1, 20);
        ASSERT_NE(dwStart % 4096, 0u);
        ASSERT_EQ(dwLen > 0x80000, k.bBig);
        if (!k.bBig) {
            ASSERT_GT(dwStart + dwLen, 0x80000u);
        }
        auto stored = s.fx.Stored(0, 0);
        uint32_t fd = 0;
        ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 1), &fd, nullptr), 0);
        CFrameBuf buf;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0) << i;
            EXPECT_EQ(buf.f.FrameId, stored[i].dwFrameId);
            ASSERT_EQ(buf.f.dwVideoLen1, stored[i].vecVideo.size());
            ASSERT_EQ(buf.f.dwAudioLen1, stored[i].vecAudio.size());
            EXPECT_TRUE(std::equal(stored[i].vecVideo.begin(), stored[i].vecVideo.end(), buf.v.begin()));
            EXPECT_TRUE(std::equal(stored[i].vecAudio.begin(), stored[i].vecAudio.end(), buf.a.begin()));
        }
        EXPECT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), RPD_ERR_END);
        ASSERT_EQ(rpdata_play_read_backward(0, fd, buf.Reset()), 0);
        ASSERT_EQ(rpdata_play_read_backward(0, fd, buf.Reset()), 0);
        EXPECT_EQ(buf.f.FrameId, stored[1].dwFrameId);
        EXPECT_TRUE(std::equal(stored[1].vecVideo.begin(), stored[1].vecVideo.end(), buf.v.begin()));
        rpdata2_play_stop(0, fd);
    }
}

// An index entry that claims a frame far longer than its header says (up to the end of the
// block, past what its file holds): the header decides what is read, and the frame comes.
TEST(RecStorePlay, BigFrameLengthFromTheIndexIsNotTrusted) {
    TFixBlock b;
    TFixRecord r = Rec(7200, 5, 2);
    r.vecFrames[1].dwVideoBytes = 600 * 1024;
    b.vecRecords = {r};
    CStore s({b});
    auto stored = s.fx.Stored(0, 0);
    const uint32_t dwStart = FrameIndexField(s.fx, 1, 16);
    PatchFrameIndex(s.fx, 1, 20, s.fx.tDes.dwFrmDataSize - dwStart);
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 1), &fd, nullptr), 0);
    CFrameBuf buf;
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    ASSERT_EQ(buf.f.dwVideoLen1, stored[1].vecVideo.size());
    EXPECT_TRUE(std::equal(stored[1].vecVideo.begin(), stored[1].vecVideo.end(), buf.v.begin()));
    rpdata2_play_stop(0, fd);
}

TEST(RecStorePlay, DamagedFrameIsSkippedAndReadingGoesOn) {
    TFixBlock b;
    b.vecRecords = {Rec(8000, 5, 4)};
    CStore s({b});
    auto stored = s.fx.Stored(0, 0);
    {
        // Overwrite the frame number in the header of frame 1.
        FILE* f = fopen((s.fx.strPath + "/bk0").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        uint8_t fi[32];
        fseek(f, 32, SEEK_SET);
        ASSERT_EQ(fread(fi, 1, 32, f), 32u);
        fseek(f, long(s.fx.tDes.dwFrmIdxSize + LoadLe32(fi + 16) + 8), SEEK_SET);
        fputc(0x55, f);
        fclose(f);
    }
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 1), &fd, nullptr), 0);
    CFrameBuf buf;
    EXPECT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    EXPECT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), RPD_ERR_FRAME);
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    EXPECT_EQ(buf.f.FrameId, stored[2].dwFrameId);
    rpdata2_play_stop(0, fd);
}

// A key frame whose data is not where its entry says (past the frame-data area): moving to
// the next key frame steps over it in the same call, and reading goes on from the one after.
TEST(RecStorePlay, KeyFrameWhoseDataIsElsewhereIsSteppedOver) {
    TFixBlock b;
    b.vecRecords = {Rec(8000, 5, 12, 5)};  // key frames 0, 5 and 10
    CStore s({b});
    auto stored = s.fx.Stored(0, 0);
    s.fx.MoveFrameData(0, 0, s.fx.tDes.dwFrmDataSize);
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 1), &fd, nullptr), 0);
    CFrameBuf buf;
    ASSERT_EQ(rpdata2_setFramePos_before_key(0, fd, buf.Reset(), 1), 0);
    EXPECT_EQ(buf.f.m_dwTimeSecond, 8001u);
    EXPECT_EQ(buf.f.m_dwTimeMilliSecond, 250u);
    ASSERT_EQ(rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr), 0);
    EXPECT_EQ(buf.f.FrameId, stored[5].dwFrameId);
    rpdata2_play_stop(0, fd);
}

TEST(RecStorePlay, CorruptMasterBlockIndexFallsBackToSlave) {
    TFixBlock b;
    b.vecRecords = {Rec(9000, 5, 2)};
    CStore s0({b});
    FILE* f = fopen((s0.fx.strPath + "/mindex").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    fseek(f, 320, SEEK_SET);
    fputc(0x99, f);
    fclose(f);
    TRPDRecordInfo r{};
    TRPDSearchWindow w{0, 0, 8000, 9100};
    EXPECT_EQ(rpdata_search_one(0, &w, 0, &r), 0);
    EXPECT_EQ(+r.dwStartTime, 9000u);
}

}  // namespace

namespace {

// Random bytes over a record's frame index and frame data: every call ends, no frame is
// delivered from outside the block, and reading stops at the record's end.
TEST(RecStorePlay, CorruptFrameIndexNeverCrashesOrLoops) {
    TFixBlock b;
    b.vecRecords = {Rec(9500, 20, 80)};
    CStore s({b});
    {
        FILE* f = fopen((s.fx.strPath + "/bk0").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        uint32_t x = 12345;
        for (int i = 0; i < 4096; ++i) {
            x = x * 1103515245 + 12345;
            fputc(int(x >> 16), f);
        }
        fseek(f, long(s.fx.tDes.dwFrmIdxSize), SEEK_SET);
        for (int i = 0; i < 8192; ++i) {
            x = x * 1103515245 + 12345;
            fputc(int(x >> 16), f);
        }
        fclose(f);
    }
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 1), &fd, nullptr), 0);
    CFrameBuf buf;
    int nCalls = 0;
    uint16_t wRet = 0;
    do {
        wRet = rpdata_read_frame(0, fd, buf.Reset(), 0, 0, 0, nullptr);
    } while (wRet != RPD_ERR_END && wRet != RPD_ERR_PARAM && ++nCalls < 1000);
    EXPECT_LT(nCalls, 1000);
    EXPECT_NE(rpdata2_play_setpos(0, fd, 9505, 0), 0xFFFF);
    for (int i = 0; i < 200 && rpdata_play_read_backward(0, fd, buf.Reset()) != RPD_ERR_END; ++i) {
    }
    rpdata2_setFramePos_before_key(0, fd, buf.Reset(), 1);
    EXPECT_EQ(rpdata2_play_stop(0, fd), 0);
}

}  // namespace

namespace {

// Sets record 0's frame-index size in both copies of block 0's entry (version 3 folder).
void SetFrameIndexUnits(const std::string& strDir, uint16_t wUnits) {
    for (const char* szName : {"/mindex", "/sindex"}) {
        std::string p = strDir + szName;
        FILE* f = fopen(p.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> e(BLKIDX_LEN);
        ASSERT_EQ(fread(e.data(), 1, e.size(), f), e.size());
        StoreLe16(&e[BLKIDX_OFF_RECORDS + 6], wUnits);
        rpd_crc16_seal(e.data(), e.size());
        fseek(f, 0, SEEK_SET);
        fwrite(e.data(), 1, e.size(), f);
        fclose(f);
    }
}

TEST(RecStorePlay, FilteredReaderFollowsAGrowingRecord) {
    TFixBlock b;
    b.vecRecords = {Rec(9800, 60, 200)};
    CStore s({b});
    SetFrameIndexUnits(s.fx.strPath, 8);  // only the first 128 entries written so far
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(s.wPart, 0, 0, 1), &fd, nullptr), 0);
    CFrameBuf buf;
    int n = 0;
    while (rpdata_read_frame(0, fd, buf.Reset(), 0, 1, 1000, nullptr) == 0) ++n;
    EXPECT_EQ(n, 128);
    SetFrameIndexUnits(s.fx.strPath, 16);  // the recorder has written on
    TRPDRecordInfo r{};
    while (rpdata_read_frame(0, fd, buf.Reset(), 0, 1, 1000, &r) == 0) ++n;
    EXPECT_EQ(n, 200);
    EXPECT_EQ(+r.recordLen, 60);
    rpdata2_play_stop(0, fd);
}

}  // namespace

namespace {

// Rewrites the u16 at 3 (record count, lock bit, block type) and byte 8 of block 0's entry
// in both copies (version 3 folder).
void SetBlockType(const std::string& strDir, uint8_t byType, uint8_t byByte8) {
    for (const char* szName : {"/mindex", "/sindex"}) {
        FILE* f = fopen((strDir + szName).c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> e(BLKIDX_LEN);
        ASSERT_EQ(fread(e.data(), 1, e.size(), f), e.size());
        StoreLe16(&e[3], uint16_t((LoadLe16(&e[3]) & 0x7FF) | (byType << 11)));
        e[8] = byByte8;
        rpd_crc16_seal(e.data(), e.size());
        fseek(f, 0, SEEK_SET);
        fwrite(e.data(), 1, e.size(), f);
        fclose(f);
    }
}

// Ends the store instance with the scope.
struct CStoreExit {
    ~CStoreExit() { rpdata2_exit(0); }
};

std::vector<TRPDRecordInfo> SearchAll(uint8_t byChan) {
    TRPDSearchReq req{};
    req.byChannel = byChan;
    req.dwEndTime = 0xFFFFFFF0;
    std::vector<TRPDRecordInfo> out(16);
    uint32_t n = 0;
    int fin = 0, total = 0;
    if (rpdata2_record_search(0, &req, &n, out.data(), 16, 0, &fin, &total)) n = 0;
    out.resize(n);
    return out;
}

// Block types of the entry: a record block is searched; a block of type 1 is not a record
// block (its channel is byte 8); any other type is an error block.
TEST(RecStoreBlockIndex, BlockTypesOfTheEntry) {
    struct {
        uint8_t byType;
        size_t nFound;
        bool bError;
        uint8_t byChannel;
    } const atCase[] = {{0, 1, false, 6}, {1, 0, false, 9}, {5, 0, true, 6}};
    for (const auto& k : atCase) {
        SCOPED_TRACE(int(k.byType));
        corvane_test::CTempDir dir{"rpdtype"};
        CStoreFixture fx(dir.Path().string(), 3, true, 64, 2);
        TFixBlock b;
        b.byChannel = 6;
        b.vecRecords = {Rec(4000, 10, 2)};
        fx.vecBlocks = {b};
        fx.Write();
        SetBlockType(fx.strPath, k.byType, 9);
        TRpdataInitParam p;
        uint8_t byDisk = 0;
        uint16_t wPart = 0;
        ASSERT_EQ(rpdata2_init(&p, nullptr), 0);
        CStoreExit tExit;
        ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm();
        ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
        EXPECT_EQ(SearchAll(6).size(), k.nFound);
        const TBlkInfo& t = blkmgr_part(rpi_get(0), wPart)->vecBlk[0];
        EXPECT_EQ(t.bError, k.bError);
        EXPECT_EQ(t.byChannel, k.byChannel);
    }
}

// A master copy that cannot be read, with a good slave: the blocks come from the slave,
// flagged, and their records are still found. Both copies unreadable in more than nine
// pieces (one entry a piece at a 64 KiB alignment): the partition is refused with 9052.
TEST(RecStoreBlockIndex, UnreadableMasterCopy) {
    for (bool bSlaveToo : {false, true}) {
        SCOPED_TRACE(bSlaveToo);
        corvane_test::CTempDir dir{"rpdmaster"};
        CStoreFixture fx(dir.Path().string(), 3, true, 64, 12);
        const uint32_t dwAlign = bSlaveToo ? 65536 : 4096;
        if (bSlaveToo) fx.SetAlign(dwAlign);
        TFixBlock b;
        b.byChannel = 2;
        b.vecRecords = {Rec(5000, 10, 2)};
        fx.vecBlocks = {b};
        fx.Write();
        ASSERT_EQ(truncate((fx.strPath + "/mindex").c_str(), 0), 0);
        if (bSlaveToo) {
            ASSERT_EQ(truncate((fx.strPath + "/sindex").c_str(), 0), 0);
        }
        TRpdataInitParam p;
        uint8_t byDisk = 0;
        uint16_t wPart = 0;
        ASSERT_EQ(rpdata2_init(&p, nullptr), 0);
        CStoreExit tExit;
        ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm(dwAlign);
        const uint16_t wRet = rpdata2_partition_add(0, byDisk, 0, &parm, &wPart);
        if (bSlaveToo) {
            EXPECT_EQ(wRet, RPD_ERR_BLKIDX_FAILS);
        } else {
            ASSERT_EQ(wRet, 0);
            EXPECT_TRUE(blkmgr_part(rpi_get(0), wPart)->vecBlk[0].bError);
            EXPECT_EQ(SearchAll(2).size(), 1u);
        }
    }
}

// Adding a partition: the disk must have been added; the 65th disk and the 129th partition
// find no slot.
// The store logs from its own tasks too: the text is kept under a lock.
std::mutex g_addLogLock;
std::string g_strAddLog;
void AddLogHook(int, const char*, const char* szMsg) {
    std::lock_guard<std::mutex> g(g_addLogLock);
    g_strAddLog += szMsg;
}
std::string AddLogText() {
    std::lock_guard<std::mutex> g(g_addLogLock);
    return g_strAddLog;
}

// Adding and removing say what they do and, when refused, why; the log follows each step.
TEST(RecStoreBlockIndex, AddingDisksAndPartitionsIsChecked) {
    rpd_log_set_hook(AddLogHook);
    rpd_log_set_level(RPD_LOG_INFO);
    {
        std::lock_guard<std::mutex> g(g_addLogLock);
        g_strAddLog.clear();
    }
    corvane_test::CTempDir dir{"rpdadd"};
    CStoreFixture fx(dir.Path().string(), 3, true, 64, 2);
    fx.Write();
    TRpdataInitParam p;
    {
        ASSERT_EQ(rpdata2_init(&p, nullptr), 0);
        CStoreExit tExit;
        TPartInfoParm parm = fx.Parm();
        uint8_t byType = 1;
        EXPECT_EQ(rpdata2_partition_check(&parm, nullptr, nullptr, &byType), 0);
        EXPECT_EQ(byType, 0);
        uint16_t wPart = 0;
        EXPECT_EQ(rpdata2_partition_add(0, 0, 0, &parm, &wPart), RPD_ERR_PARAM);  // no disk yet
        uint8_t byDisk = 0;
        for (int i = 0; i < 64; ++i) ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        EXPECT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), RPD_ERR_NO_DISK_SLOT);
        for (int i = 0; i < 128; ++i) ASSERT_EQ(rpdata2_partition_add(0, 0, 0, &parm, &wPart), 0) << i;
        EXPECT_EQ(rpdata2_partition_add(0, 0, 0, &parm, &wPart), RPD_ERR_NO_PART_SLOT);
        EXPECT_EQ(rpdata2_partition_remove(0, 0, nullptr, nullptr), 0);
        EXPECT_EQ(rpdata2_partition_remove(0, 0, nullptr, nullptr), RPD_ERR_PARAM);
    }
    rpd_log_set_hook(nullptr);
    rpd_log_set_level(RPD_LOG_WARN);
    const std::string strDisk = fx.strPath, strErr = std::to_string(RPD_ERR_NO_PART_SLOT);
    for (const std::string& line :
         {"partition " + strDisk + " check begin...\n", "partition " + strDisk + " check end, type 0\n",
          "disk " + strDisk + " add fail " + std::to_string(RPD_ERR_NO_DISK_SLOT) + "\n",
          "partition " + strDisk + " adding...\n", std::string("parttable read...\n"),
          std::string("block index read...\n"), "partition " + strDisk + " add fail " + strErr + "\n",
          std::string("instatce:0, partition 0 removing...\n"), std::string("partition 0 removed\n"),
          "partition 0 remove err " + std::to_string(RPD_ERR_PARAM) + "\n"})
        EXPECT_NE(AddLogText().find(line), std::string::npos) << line;
}

// A folder partition of version 2 or 3 is added only with both copies of its intelligent
// index beside the block index; version 1 has none.
TEST(RecStoreBlockIndex, FolderPartitionNeedsEveryIndexFile) {
    struct TCase {
        uint8_t byVersion;
        const char* szMissing;  // null: the folder is whole
        uint16_t wExpected;
    };
    const TCase aCases[] = {
        {2, nullptr, 0},
        {2, "/mkeymgidx", RPD_ERR_OPEN},
        {2, "/skeymgidx", RPD_ERR_OPEN},
        {3, nullptr, 0},
        {3, "/mkeymgidx", RPD_ERR_OPEN},
        {3, "/skeymgidx", RPD_ERR_OPEN},
        {3, "/sindex", RPD_ERR_OPEN},
        {1, nullptr, 0},
    };
    for (const TCase& c : aCases) {
        SCOPED_TRACE(std::string("version ") + std::to_string(c.byVersion) + " without " +
                     (c.szMissing ? c.szMissing : "nothing"));
        corvane_test::CTempDir dir{"rpdfiles"};
        CStoreFixture fx(dir.Path().string(), c.byVersion, true, 64, 2);
        fx.Write();
        if (c.byVersion >= 2) {
            EXPECT_TRUE(std::filesystem::exists(fx.strPath + "/mkeymgidx"));
            EXPECT_TRUE(std::filesystem::exists(fx.strPath + "/skeymgidx"));
        }
        if (c.szMissing) {
            ASSERT_TRUE(std::filesystem::remove(fx.strPath + c.szMissing));
        }
        TRpdataInitParam p;
        ASSERT_EQ(rpdata2_init(&p, nullptr), 0);
        CStoreExit tExit;
        TPartInfoParm parm = fx.Parm();
        uint16_t wPart = 0;
        uint8_t byDisk = 0;
        ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        EXPECT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), c.wExpected);
    }
}

}  // namespace

namespace {

// A version-2 folder partition of one 64 MiB block, its table written out by hand: ids
// 11223344-55667788, magic 0x20121101, state 2, version 2; size 0x4024000, table at 0x8000,
// block index 8192, intelligent index 16384 (one block), block 64 MiB with a 2.5 MiB frame
// index, every position 0 (a folder); the CRC behind the 100 bytes.
const uint8_t kTableV2[102] = {
    0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0x01, 0x11, 0x12, 0x20, 0x02, 0x00, 0x00, 0x00, 0x02,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x02, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80,
    0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x28,
    0x00, 0x00, 0x00, 0xD8, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x46,
};

void WriteBytes(const std::string& path, const uint8_t* data, size_t len) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(len));
}

// The hand-written folder is added with both intelligent-index copies beside its block
// index, and refused with 9030 when the slave copy is missing.
TEST(RecStoreBlockIndex, HandWrittenVersion2FolderNeedsTheSlaveIntelligentIndex) {
    for (bool bWithSlave : {true, false}) {
        SCOPED_TRACE(bWithSlave ? "whole folder" : "without /skeymgidx");
        corvane_test::CTempDir dir{"rpdv2"};
        const std::string strPath = dir.Path().string();
        WriteBytes(strPath + "/mpart", kTableV2, sizeof kTableV2);
        WriteBytes(strPath + "/spart", kTableV2, sizeof kTableV2);
        const std::vector<uint8_t> vecIdx(8192, 0), vecIntel(16384, 0);
        for (const char* n : {"/mindex", "/sindex"}) WriteBytes(strPath + n, vecIdx.data(), vecIdx.size());
        WriteBytes(strPath + "/mkeymgidx", vecIntel.data(), vecIntel.size());
        if (bWithSlave) WriteBytes(strPath + "/skeymgidx", vecIntel.data(), vecIntel.size());
        TPartInfoParm parm{};
        snprintf(parm.szPath, sizeof parm.szPath, "%s", strPath.c_str());
        parm.dwFileIO = 1;
        parm.dwOpenMode = 2;
        parm.dwAlignSize = 4096;
        uint32_t dwId0 = 0, dwId1 = 0;
        ASSERT_EQ(rpdata2_partition_check(&parm, &dwId0, &dwId1, nullptr), 0);
        EXPECT_EQ(dwId0, 0x11223344u);
        EXPECT_EQ(dwId1, 0x55667788u);
        TRpdataInitParam p;
        ASSERT_EQ(rpdata2_init(&p, nullptr), 0);
        CStoreExit tExit;
        uint8_t byDisk = 0;
        uint16_t wPart = 0;
        ASSERT_EQ(rpdata2_disk_add(0, strPath.c_str(), &byDisk), 0);
        EXPECT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), bWithSlave ? 0 : RPD_ERR_OPEN);
    }
}

}  // namespace
