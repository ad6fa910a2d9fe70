// Recorders: frames written into a generated empty store are found by the record search and
// read back byte for byte; record changes, block changes, recycling and block continuation.
#include "rpdata.h"
#include "rpd_store_internal.h"
#include "rpd_timer.h"
#include "store_fixture.h"
#include "testing/support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

namespace {

std::atomic<int> g_nEvents[6];
void OnEvent(uint32_t dwEvent, void*) {
    if (dwEvent < 6) ++g_nEvents[dwEvent];
}

// A started recording store on an empty generated partition that may be written.
struct CRecStore {
    corvane_test::CTempDir dir{"rpdrec"};
    CStoreFixture fx;
    uint16_t wPart = 0;
    // A stripe size other than 4096 lays a version-3 partition out for it.
    explicit CRecStore(uint8_t v = 3, uint32_t dwBlkNr = 2, bool bRaw = false, bool bAttach = true,
                       uint32_t dwAlign = 4096, uint32_t dwRunMode = 0, uint32_t dwIntel = 0)
        : fx(bRaw ? dir.Path().string() + "/raw.img" : dir.Path().string(), v, !bRaw, 64, dwBlkNr) {
        if (dwAlign != 4096) fx.SetAlign(dwAlign);
        fx.Write();
        for (auto& n : g_nEvents) n = 0;
        TRpdataInitParam p;
        p.dwMaxRecNum = 2;
        p.pfEvent = OnEvent;
        p.dwRunMode = dwRunMode;
        p.dwIntelIdx = dwIntel;
        uint8_t byId = 9, byDisk = 0;
        EXPECT_EQ(rpdata2_init(&p, &byId), 0);
        EXPECT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm(dwAlign);
        parm.dwOpenMode = 0;
        EXPECT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
        if (bAttach) {
            EXPECT_EQ(rpdata2_channel_attach(0, 3, 0), 0);
        }
    }
    ~CRecStore() { rpdata2_exit(0); }
};

// The caller's buffer: frames laid out one after another from a 4096-aligned base, each a
// 24-byte header space and its packets with their 32-bit lengths.
struct CRtpBuf {
    std::vector<uint8_t> raw = std::vector<uint8_t>((4u << 20) + 8192);
    uint8_t* base = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw.data()) + 4095) & ~uintptr_t(4095));
    uint32_t off = 0;
    uint32_t dwFrameId = 1;
    uint32_t dwThreshold = 0;  // the caller's full-stripe threshold
    struct TSent {
        uint32_t dwId, dwSecond;
        std::vector<uint8_t> vecVideo, vecAudio;
    };
    std::vector<TSent> vecSent;

    TRpdFrameInfo Frame(uint32_t dwSecond, uint32_t dwMilli, bool bKey, uint32_t dwVideo, uint32_t dwAudio = 0) {
        TRpdFrameInfo f;
        f.FrameId = dwFrameId++;
        f.byKey = bKey;
        f.wWidth = 704, f.wHeight = 576;
        f.m_dwTimeSecond = dwSecond, f.m_dwTimeMilliSecond = dwMilli;
        f.pbyHdrSpace = base + off;
        uint32_t p = off + FRMHDR_LEN_V1;
        TSent s{f.FrameId, dwSecond, {}, {}};
        auto packet = [&](uint8_t pt, uint32_t n, std::vector<uint8_t>& out) {
            std::vector<uint8_t> k(4 + 12 + n);
            StoreLe32(k.data(), 12 + n);
            k[4] = 0x80, k[5] = pt;
            StoreLe32(&k[8], dwSecond * 90000 + dwMilli * 90);
            for (uint32_t i = 0; i < n; ++i) k[16 + i] = uint8_t(f.FrameId * 13 + i);
            memcpy(base + p, k.data(), k.size());
            p += uint32_t(k.size());
            out.insert(out.end(), k.begin(), k.end());
        };
        f.m_pbyVideoBuf1 = base + p;
        for (uint32_t left = dwVideo; left;) {
            uint32_t n = std::min(left, 1400u);
            packet(96, n, s.vecVideo);
            ++f.wVideoPkts;
            left -= n;
        }
        f.dwVideoLen1 = uint32_t(s.vecVideo.size());
        f.m_pbyAudioBuf1 = base + p;
        if (dwAudio) {
            packet(0, dwAudio, s.vecAudio);
            f.wAudioPkts = 1;
        }
        f.dwAudioLen1 = uint32_t(s.vecAudio.size());
        off = p;
        vecSent.push_back(std::move(s));
        return f;
    }
    uint16_t Write(uint8_t byRec, uint32_t dwSecond, uint32_t dwMilli, bool bKey, uint32_t dwVideo,
                   uint32_t dwAudio = 0) {
        TRpdFrameInfo f = Frame(dwSecond, dwMilli, bKey, dwVideo, dwAudio);
        return rpdata_rec_write_no_copy(0, byRec, base, dwThreshold, &f, 0);
    }
    uint16_t Flush(uint8_t byRec) {
        TRpdFrameInfo f;
        off = 0;
        return rpdata_rec_write_no_copy(0, byRec, base, dwThreshold, &f, 1);
    }
};

std::vector<TRPDRecordInfo> Search(uint8_t byChan) {
    TRPDSearchReq req{};
    req.byChannel = byChan;
    req.dwEndTime = 0xFFFFFFF0;
    std::vector<TRPDRecordInfo> out(200);
    uint32_t n = 0;
    int fin = 0, total = 0;
    if (rpdata2_record_search(0, &req, &n, out.data(), 200, 0, &fin, &total)) return {};
    out.resize(n);
    return out;
}

struct CReadBuf {
    std::vector<uint8_t> v = std::vector<uint8_t>(1 << 20), a = std::vector<uint8_t>(1 << 16);
    TRpdFrameInfo f;
    TRpdFrameInfo* Reset() {
        f = TRpdFrameInfo{};
        f.m_pbyVideoBuf1 = v.data(), f.dwVideoLen1 = uint32_t(v.size());
        f.m_pbyAudioBuf1 = a.data(), f.dwAudioLen1 = uint32_t(a.size());
        return &f;
    }
};

// Reads every frame of a record; the frame ids, the video and the audio parts.
std::vector<CRtpBuf::TSent> ReadAll(uint32_t dwHandle) {
    std::vector<CRtpBuf::TSent> vec;
    uint32_t fd = 0;
    if (rpdata2_play_start(0, dwHandle, &fd, nullptr)) return vec;
    CReadBuf b;
    while (rpdata_read_frame(0, fd, b.Reset(), 0, 0, 0, nullptr) == 0)
        vec.push_back({b.f.FrameId,
                       b.f.m_dwTimeSecond,
                       {b.v.begin(), b.v.begin() + b.f.dwVideoLen1},
                       {b.a.begin(), b.a.begin() + b.f.dwAudioLen1}});
    rpdata2_play_stop(0, fd);
    return vec;
}

void ExpectSame(const std::vector<CRtpBuf::TSent>& got, const std::vector<CRtpBuf::TSent>& sent, size_t from,
                size_t n) {
    ASSERT_EQ(got.size(), n);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(got[i].dwId, sent[from + i].dwId) << i;
        EXPECT_EQ(got[i].vecVideo, sent[from + i].vecVideo) << i;
        EXPECT_EQ(got[i].vecAudio, sent[from + i].vecAudio) << i;
    }
}

class RecWrite : public ::testing::TestWithParam<std::tuple<uint8_t, bool>> {};

TEST_P(RecWrite, FramesReadBackByteExact) {
    CRecStore s(std::get<0>(GetParam()), 2, std::get<1>(GetParam()));
    TRpdRecAttr attr;
    attr.dwVideoRate = 90000, attr.dwAudioRate = 8000, attr.byChanFlags = 1 | 8;
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, &attr), 0);
    CRtpBuf buf;
    // 300 frames over 12 s with key frames, big frames across packets and audio; the caller
    // flushes now and then and starts its buffer anew.
    for (uint32_t i = 0; i < 300; ++i) {
        ASSERT_EQ(buf.Write(0, 1000 + i / 25, (i % 25) * 40, i % 25 == 0, 300 + (i % 7) * 900, i % 2 ? 160 : 0), 0)
            << i;
        if (i % 50 == 49) {
            ASSERT_EQ(buf.Flush(0), 0);
        }
    }
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    EXPECT_EQ(g_nEvents[RPD_EVENT_BLOCK_NEW], 1);
    EXPECT_EQ(g_nEvents[RPD_EVENT_BLOCK_PUT], 1);

    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(uint32_t(recs[0].dwStartTime), 1000u);
    EXPECT_EQ(uint32_t(recs[0].recordLen), 11u);
    if (std::get<0>(GetParam()) != 1) {
        EXPECT_EQ(uint32_t(recs[0].dwVideoRate), 90000u);
        EXPECT_EQ(uint32_t(recs[0].byChanFlags) & 7, 1 | 4);
    }
    ExpectSame(ReadAll(recs[0].dwRpTaskId), buf.vecSent, 0, 300);
}

INSTANTIATE_TEST_SUITE_P(Versions, RecWrite,
                         ::testing::Values(std::make_tuple(uint8_t(1), false), std::make_tuple(uint8_t(2), false),
                                           std::make_tuple(uint8_t(3), false), std::make_tuple(uint8_t(3), true)));

TEST(RecWrite, TimeJumpOverFiveSecondsStartsRecord) {
    CRecStore s;
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    CRtpBuf buf;
    // Frames at 100, 101, 106 (5 s: same record), 112 (6 s: new record), 113.
    for (uint32_t t : {100u, 101u, 106u, 112u, 113u}) ASSERT_EQ(buf.Write(0, t, 0, true, 500), 0);
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(uint32_t(recs[0].dwStartTime), 100u);
    EXPECT_EQ(uint32_t(recs[0].recordLen), 6u);
    EXPECT_EQ(uint32_t(recs[1].dwStartTime), 112u);
    ExpectSame(ReadAll(recs[0].dwRpTaskId), buf.vecSent, 0, 3);
    ExpectSame(ReadAll(recs[1].dwRpTaskId), buf.vecSent, 3, 2);
}

// A stop whose writes fail (the process may not write past the start of its files) still
// closes the recorder, and says that it failed: exit code 0.
[[noreturn]] void StopWithFailingWrites() {
    CRecStore s;
    if (rpdata2_rec_start(0, 0, 3, nullptr) != 0) _exit(3);
    CRtpBuf buf;
    for (uint32_t t : {100u, 101u}) buf.Write(0, t, 0, true, 500);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &small);
    const uint16_t wRet = rpdata2_rec_stop(0, 0);
    const uint16_t wAgain = rpdata2_rec_stop(0, 0);  // closed all the same
    _exit(wRet != 0 && wAgain == RPD_ERR_PARAM ? 0 : 1);
}

TEST(RecWrite, StopReportsAFailedWrite) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StopWithFailingWrites(), ::testing::ExitedWithCode(0), "");
}

TEST(RecWrite, LongRecordIsContinuedAsNewRecord) {
    CRecStore s;
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    CRtpBuf buf;
    // One frame every 4 s; the record may span 64512 s: the frame past that begins a new one.
    // A periodic update writes the entry so that the record's start is known.
    uint32_t t = 1000;
    ASSERT_EQ(buf.Write(0, t, 0, true, 100), 0);
    ASSERT_EQ(buf.Flush(0), 0);
    ASSERT_EQ(rec_timer_update(0, 0), 0);
    std::vector<uint32_t> vecTimes{t};
    for (t += 4; t <= 1000 + 0xFC00 + 4; t += 4) {
        ASSERT_EQ(buf.Write(0, t, 0, true, 100), 0);
        vecTimes.push_back(t);
        if (buf.off > (3u << 20)) {
            ASSERT_EQ(buf.Flush(0), 0);
        }
    }
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(uint32_t(recs[0].dwStartTime), 1000u);
    EXPECT_LE(uint32_t(recs[1].dwStartTime), 1000u + 0xFC00 + 4);
    EXPECT_GT(uint32_t(recs[1].dwStartTime), 1000u + 0xFC00 - 4);
}

TEST(RecWrite, PeriodicUpdateShowsWholePagesAndStopTheRest) {
    CRecStore s;
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    CRtpBuf buf;
    // 157 entries are 5024 bytes: the update writes one page (128 entries) and keeps 904.
    for (uint32_t i = 0; i < 157; ++i) ASSERT_EQ(buf.Write(0, 500 + i / 25, (i % 25) * 40, i % 25 == 0, 200), 0);
    EXPECT_TRUE(Search(3).empty());
    ASSERT_EQ(rec_timer_update(0, 0), 0);
    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(ReadAll(recs[0].dwRpTaskId).size(), 128u);
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    recs = Search(3);
    ASSERT_EQ(recs.size(), 1u);
    ExpectSame(ReadAll(recs[0].dwRpTaskId), buf.vecSent, 0, 157);
}

TEST(RecWrite, StoppedBlockIsContinuedBySameChannel) {
    CRecStore s;
    CRtpBuf buf;
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    for (uint32_t i = 0; i < 10; ++i) ASSERT_EQ(buf.Write(0, 2000 + i, 0, true, 800), 0);
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    buf.off = 0;
    ASSERT_EQ(rpdata2_rec_start(0, 1, 3, nullptr), 0);
    for (uint32_t i = 0; i < 10; ++i) ASSERT_EQ(buf.Write(1, 2100 + i, 0, true, 800), 0);
    ASSERT_EQ(rpdata2_rec_stop(0, 1), 0);
    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 2u);
    // Same partition and block, records 0 and 1.
    EXPECT_EQ(uint32_t(recs[0].dwRpTaskId) >> 11, uint32_t(recs[1].dwRpTaskId) >> 11);
    ExpectSame(ReadAll(recs[0].dwRpTaskId), buf.vecSent, 0, 10);
    ExpectSame(ReadAll(recs[1].dwRpTaskId), buf.vecSent, 10, 10);
}

TEST(RecWrite, FullRecordTableChangesBlockAndRecyclesOldest) {
    CRecStore s(3, 2);
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    CRtpBuf buf;
    // Every frame 7 s after the last starts a record. With 62 records in the block, the
    // next record change becomes a block change: the block closes with its 63rd record.
    uint32_t t = 10000;
    for (uint32_t i = 0; i < 64; ++i, t += 7) ASSERT_EQ(buf.Write(0, t, 0, true, 100), 0);
    auto first = Search(3);
    ASSERT_EQ(first.size(), 63u);
    const uint32_t dwOldHandle = first[0].dwRpTaskId;
    EXPECT_EQ(ReadAll(dwOldHandle).size(), 1u);
    EXPECT_EQ(g_nEvents[RPD_EVENT_BLOCK_PUT], 1);
    for (uint32_t i = 0; i < 63 + 5; ++i, t += 7) ASSERT_EQ(buf.Write(0, t, 0, true, 100), 0);
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    // The first block was taken again and overwritten: its old records are gone, its tag
    // changed, and a handle to its old records is refused.
    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 63u + 6u);
    EXPECT_EQ(uint32_t(recs.front().dwStartTime), 10000u + 63 * 7);
    EXPECT_EQ(uint32_t(recs.back().dwStartTime), t - 7);
    uint32_t fd = 0;
    EXPECT_EQ(rpdata2_play_start(0, dwOldHandle, &fd, nullptr), RPD_ERR_PARAM);
    EXPECT_EQ(g_nEvents[RPD_EVENT_BLOCK_NEW], 3);
}

TEST(RecWrite, RefusalsAndDetachedChannel) {
    {
        CRecStore s(3, 2, false, false);
        EXPECT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), RPD_ERR_DISK_FULL);  // not attached
        ASSERT_EQ(rpdata2_channel_attach(0, 3, 0), 0);
        EXPECT_EQ(rpdata2_rec_start(0, 2, 3, nullptr), RPD_ERR_PARAM);  // recorder number
        EXPECT_EQ(rpdata2_rec_start(0, 0, 200, nullptr), RPD_ERR_PARAM);
        ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
        EXPECT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), RPD_ERR_PARAM);  // already open
        CRtpBuf buf;
        TRpdFrameInfo f = buf.Frame(100, 0, true, 100);
        ASSERT_EQ(rpdata_rec_write_no_copy(0, 0, buf.base, 0, &f, 0), 0);
        f = buf.Frame(100, 40, false, 100);
        f.pbyHdrSpace += 8;  // not behind the buffered frame
        EXPECT_EQ(rpdata_rec_write_no_copy(0, 0, buf.base, 0, &f, 0), RPD_ERR_PARAM);
        EXPECT_EQ(rpdata_rec_write_no_copy(0, 0, buf.base, 0, nullptr, 0), RPD_ERR_PARAM);
        TRpdFrameInfo empty;
        EXPECT_EQ(rpdata_rec_write_no_copy(0, 0, buf.base, 0, &empty, 0), 0);
        EXPECT_EQ(rpdata_rec_write_no_copy(0, 1, buf.base, 0, &f, 0), RPD_ERR_PARAM);  // closed recorder
        ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
        EXPECT_EQ(rpdata2_rec_stop(0, 0), RPD_ERR_PARAM);
        EXPECT_EQ(rec_timer_update(0, 0), RPD_ERR_PARAM);
    }
    {
        // A read-only partition takes no recorder.
        corvane_test::CTempDir dir{"rpdrec"};
        CStoreFixture fx(dir.Path().string(), 3, true, 64, 2);
        fx.Write();
        TRpdataInitParam p;
        uint8_t byId = 0, byDisk = 0;
        uint16_t wPart = 0;
        ASSERT_EQ(rpdata2_init(&p, &byId), 0);
        ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm();
        ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
        ASSERT_EQ(rpdata2_channel_attach(0, 3, 0), 0);
        EXPECT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), RPD_ERR_DISK_FULL);
        rpdata2_exit(0);
    }
}

TEST(RecWrite, OverwriteOffLeavesFullBlocks) {
    CRecStore s(3, 1);
    ASSERT_EQ(rpdata2_diskgrp_overwrite(0, 0, 0), 0);
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    CRtpBuf buf;
    uint32_t t = 10000;
    uint16_t wRet = 0;
    uint32_t n = 0;
    for (; n < 70 && !wRet; ++n, t += 7) wRet = buf.Write(0, t, 0, true, 100);
    EXPECT_EQ(wRet, RPD_ERR_DISK_FULL);
    EXPECT_EQ(n, 64u);
    rpdata2_rec_stop(0, 0);
    EXPECT_EQ(Search(3).size(), 63u);
}

TEST(RecGeneration, FileReservesAheadAndContinuesAfterRestart) {
    corvane_test::CTempDir dir{"rpdgen"};
    const std::string strFile = dir.Path().string() + "/gen";
    {
        CRpdFile f;
        int fd = ::open(strFile.c_str(), O_RDWR | O_CREAT, 0644);
        uint8_t ab[4];
        StoreLe32(ab, 1000);
        ASSERT_EQ(pwrite(fd, ab, 4, 0), 4);
        ::close(fd);
    }
    auto fileValue = [&] {
        CRpdFile f;
        EXPECT_TRUE(f.Open(strFile, false));
        uint8_t ab[4] = {};
        f.ReadAt(ab, 4, 0);
        return LoadLe32(ab);
    };
    TRpdataInitParam p;
    p.szGenFile = strFile.c_str();
    uint8_t byId = 0;
    ASSERT_EQ(rpdata2_init(&p, &byId), 0);
    TRpdInstance* pInst = rpi_get(0);
    uint32_t id = 0;
    blkmgr_genid_get(pInst, &id);
    EXPECT_EQ(id, 1001u);
    EXPECT_EQ(fileValue(), 1128u);
    for (int i = 0; i < 127; ++i) blkmgr_genid_get(pInst, &id);
    EXPECT_EQ(id, 1128u);
    EXPECT_EQ(fileValue(), 1128u);
    blkmgr_genid_get(pInst, &id);
    EXPECT_EQ(fileValue(), 1256u);
    rpdata2_exit(0);
    ASSERT_EQ(rpdata2_init(&p, &byId), 0);
    blkmgr_genid_get(rpi_get(0), &id);
    EXPECT_EQ(id, 1257u);
    rpdata2_exit(0);
}

TEST(RecTimer, MessagesStartStopAndReplace) {
    std::atomic<int> nFired{0};
    std::mutex mtx;
    std::vector<uint32_t> vecIds;
    CRpdTimer t(0, [&](uint32_t id) {
        std::lock_guard<std::mutex> lk(mtx);
        vecIds.push_back(id);
        ++nFired;
    });
    EXPECT_EQ(t.Send(RPD_TMSG_START, 140, 10), RPD_ERR_PARAM);
    // A stop posted before the pass replaces the start: the timer never runs.
    ASSERT_EQ(t.Send(RPD_TMSG_START, 5, 0), 0);
    ASSERT_EQ(t.Send(RPD_TMSG_STOP, 5, 0), 0);
    // Period 0 fires on every pass.
    ASSERT_EQ(t.Send(RPD_TMSG_START, 7, 0), 0);
    for (int i = 0; i < 200 && nFired < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(t.Active(5));
    EXPECT_TRUE(t.Active(7));
    std::lock_guard<std::mutex> lk(mtx);
    ASSERT_GE(vecIds.size(), 3u);
    for (uint32_t id : vecIds) EXPECT_EQ(id, 7u);
}

}  // namespace

namespace {

TEST(RecBackup, FramesCopiedFromAnotherStoreReadBackByteExact) {
    // The source: a recording store with two records of channel 1.
    corvane_test::CTempDir dirSrc{"rpdbaksrc"}, dirDst{"rpdbakdst"};
    CStoreFixture src(dirSrc.Path().string(), 3, true, 64, 2);
    TFixBlock b;
    b.byChannel = 1;
    for (uint32_t st : {3000u, 3100u}) {
        TFixRecord r;
        r.dwStart = st;
        r.wDuration = 4;
        for (uint32_t i = 0; i < 90; ++i) {
            TFixFrame f;
            f.dwSecond = st + i / 25;
            f.dwMilli = (i % 25) * 40;
            f.bKey = i % 25 == 0;
            f.dwVideoBytes = 500 + 3000 * (i % 4);
            f.dwAudioBytes = i % 2 ? 160 : 0;
            f.bAudioFirst = i % 3 == 1;
            r.vecFrames.push_back(f);
        }
        b.vecRecords.push_back(r);
    }
    src.vecBlocks = {b};
    src.Write();
    CStoreFixture dst(dirDst.Path().string(), 3, true, 64, 2);
    dst.Write();
    TRpdataInitParam p0, p1;
    p1.dwType = 1;
    uint8_t byId = 0, byDisk = 0;
    uint16_t wSrc = 0, wDst = 0;
    ASSERT_EQ(rpdata2_init(&p0, &byId), 0);
    ASSERT_EQ(rpdata2_init(&p1, &byId), 0);
    ASSERT_EQ(rpdata2_disk_add(0, src.strPath.c_str(), &byDisk), 0);
    TPartInfoParm parm = src.Parm();
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wSrc), 0);
    ASSERT_EQ(rpdata2_disk_add(1, dst.strPath.c_str(), &byDisk), 0);
    parm = dst.Parm();
    parm.dwOpenMode = 0;
    ASSERT_EQ(rpdata2_partition_add(1, byDisk, 0, &parm, &wDst), 0);
    ASSERT_EQ(rpdata2_channel_attach(1, 1, 0), 0);
    ASSERT_EQ(rpdata2_rec_start(1, 0, 1, nullptr), 0);
    EXPECT_EQ(rpdata_bak_write(1, 0, nullptr), RPD_ERR_PARAM);
    TRpdFrameInfo tZero;
    EXPECT_EQ(rpdata_bak_write(1, 0, &tZero), 0);  // no time: dropped
    CReadBuf rb;
    for (uint32_t rec = 0; rec < 2; ++rec) {
        uint32_t fd = 0;
        ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(wSrc, 0, rec, 1), &fd, nullptr), 0);
        while (rpdata_read_frame(0, fd, rb.Reset(), 0, 0, 0, nullptr) == 0) ASSERT_EQ(rpdata_bak_write(1, 0, &rb.f), 0);
        rpdata2_play_stop(0, fd);
    }
    ASSERT_EQ(rpdata_bak_stop(1, 0), 0);

    TRPDSearchReq req{};
    req.byChannel = 1;
    req.dwEndTime = 0xFFFFFFF0;
    std::vector<TRPDRecordInfo> recs(8);
    uint32_t n = 0;
    int fin = 0, total = 0;
    ASSERT_EQ(rpdata2_record_search(1, &req, &n, recs.data(), 8, 0, &fin, &total), 0);
    ASSERT_EQ(n, 2u);
    for (uint32_t rec = 0; rec < 2; ++rec) {
        EXPECT_EQ(uint32_t(recs[rec].dwStartTime), rec ? 3100u : 3000u);
        auto stored = src.Stored(0, rec);
        uint32_t fd = 0;
        ASSERT_EQ(rpdata2_play_start(1, recs[rec].dwRpTaskId, &fd, nullptr), 0);
        for (size_t i = 0; i < stored.size(); ++i) {
            ASSERT_EQ(rpdata_read_frame(1, fd, rb.Reset(), 0, 0, 0, nullptr), 0) << i;
            EXPECT_EQ(rb.f.FrameId, stored[i].dwFrameId);
            ASSERT_EQ(rb.f.dwVideoLen1, stored[i].vecVideo.size());
            EXPECT_TRUE(std::equal(stored[i].vecVideo.begin(), stored[i].vecVideo.end(), rb.v.begin())) << i;
            ASSERT_EQ(rb.f.dwAudioLen1, stored[i].vecAudio.size());
            EXPECT_TRUE(std::equal(stored[i].vecAudio.begin(), stored[i].vecAudio.end(), rb.a.begin())) << i;
        }
        EXPECT_EQ(rpdata_read_frame(1, fd, rb.Reset(), 0, 0, 0, nullptr), RPD_ERR_END);
        rpdata2_play_stop(1, fd);
    }
    rpdata2_exit(1);
    rpdata2_exit(0);
}

// A backup write that fails (the process may not write past 8 KiB of its files: the frame
// data lies behind the block's frame index) steps over a whole backup buffer's worth of the
// area after each failed attempt.
[[noreturn]] void FailedBackupWriteSkipsBuffers() {
    corvane_test::CTempDir dir{"rpdbakfail"};
    CStoreFixture dst(dir.Path().string(), 3, true, 64, 2);
    dst.Write();
    TRpdataInitParam p1;
    p1.dwType = 1;
    uint8_t byId = 0, byDisk = 0;
    uint16_t wDst = 0;
    TPartInfoParm parm = dst.Parm();
    parm.dwOpenMode = 0;
    if (rpdata2_init(&p1, &byId) || rpdata2_disk_add(1, dst.strPath.c_str(), &byDisk) ||
        rpdata2_partition_add(1, byDisk, 0, &parm, &wDst) || rpdata2_channel_attach(1, 0, 0) ||
        rpdata2_rec_start(1, 0, 0, nullptr))
        _exit(3);
    std::vector<uint8_t> pkt(4 + 200, 0);
    StoreLe32(pkt.data(), 200);
    pkt[4] = 0x80, pkt[5] = 106;
    for (uint32_t i = 0; i < 10; ++i) {
        TRpdFrameInfo f;
        f.FrameId = i + 1;
        f.byKey = i == 0;
        f.m_dwTimeSecond = 8000;
        f.m_dwTimeMilliSecond = i * 40;
        f.byHdrVersion = 1;
        f.m_pbyVideoBuf1 = pkt.data();
        f.dwVideoLen1 = uint32_t(pkt.size());
        f.wVideoPkts = 1;
        if (rpdata_bak_write(1, 0, &f)) _exit(4);
    }
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &small);
    rpdata_bak_stop(1, 0);
    std::vector<uint8_t> e(BLKIDX_LEN);
    if (blkmgr_part(rpi_get(1), wDst)->BlockIndexRead(0, e.data())) _exit(5);
    _exit(blkidx_video_used(e.data()) >= 2 * 0x300000u ? 0 : 1);
}

TEST(RecBackup, FailedWriteStepsOverBufferSizedAreas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FailedBackupWriteSkipsBuffers(), ::testing::ExitedWithCode(0), "");
}

// A backup store that keeps intelligent indexes: the copied frames get one intelligent entry
// per second, as the recorder's do.
TEST(RecBackup, CopiedFramesGetIntelligentEntries) {
    corvane_test::CTempDir dirSrc{"rpdbakisrc"}, dirDst{"rpdbakidst"};
    CStoreFixture src(dirSrc.Path().string(), 3, true, 64, 2);
    TFixBlock b;
    TFixRecord r;
    r.dwStart = 8000;
    r.wDuration = 4;
    for (uint32_t i = 0; i < 40; ++i) {
        TFixFrame f;
        f.dwSecond = 8000 + i / 10;
        f.dwMilli = (i % 10) * 100;
        f.bKey = i % 20 == 0;
        f.dwVideoBytes = 300;
        r.vecFrames.push_back(f);
    }
    b.vecRecords = {r};
    src.vecBlocks = {b};
    src.Write();
    CStoreFixture dst(dirDst.Path().string(), 3, true, 64, 2);
    dst.Write();
    TRpdataInitParam p0, p1;
    p1.dwType = 1;
    p1.dwIntelIdx = 1;
    uint8_t byId = 0, byDisk = 0;
    uint16_t wSrc = 0, wDst = 0;
    ASSERT_EQ(rpdata2_init(&p0, &byId), 0);
    ASSERT_EQ(rpdata2_init(&p1, &byId), 0);
    ASSERT_EQ(rpdata2_disk_add(0, src.strPath.c_str(), &byDisk), 0);
    TPartInfoParm parm = src.Parm();
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wSrc), 0);
    ASSERT_EQ(rpdata2_disk_add(1, dst.strPath.c_str(), &byDisk), 0);
    parm = dst.Parm();
    parm.dwOpenMode = 0;
    ASSERT_EQ(rpdata2_partition_add(1, byDisk, 0, &parm, &wDst), 0);
    ASSERT_EQ(rpdata2_channel_attach(1, 0, 0), 0);
    ASSERT_EQ(rpdata2_rec_start(1, 0, 0, nullptr), 0);
    CReadBuf rb;
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, rpd_make_handle(wSrc, 0, 0, 1), &fd, nullptr), 0);
    while (rpdata_read_frame(0, fd, rb.Reset(), 0, 0, 0, nullptr) == 0) ASSERT_EQ(rpdata_bak_write(1, 0, &rb.f), 0);
    rpdata2_play_stop(0, fd);
    ASSERT_EQ(rpdata_bak_stop(1, 0), 0);
    CRpdPartition* pPart = blkmgr_part(rpi_get(1), wDst);
    std::vector<uint8_t> e(BLKIDX_LEN), a(4096);
    ASSERT_EQ(pPart->BlockIndexRead(0, e.data()), 0);
    ASSERT_EQ(blkidx_rec_count(e.data()), 1u);
    // The last second's entry is finished by a frame of a next second only.
    EXPECT_EQ(blkidx_record(e.data(), 0).wIntelUnits, 3u);
    ASSERT_EQ(pPart->AreaRead(AREA_INTEL_M, 0, 0, a.data(), 4096), 0);
    const uint32_t adwPos[] = {0, 19 * 32, 20 * 32};  // key frame 0, the last frame of 8001, key frame 20
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(LoadLe32(&a[64 * k]), 8000 + k) << k;
        EXPECT_EQ(LoadLe32(&a[64 * k + 4]), adwPos[k]) << k;
    }
    rpdata2_exit(1);
    rpdata2_exit(0);
}

}  // namespace

namespace {

std::atomic<int> g_nRemoved{0};
std::atomic<uintptr_t> g_uRemovedUser{0};
void OnRemoved(uint8_t, uint8_t, uint16_t, void* pv) {
    g_uRemovedUser = reinterpret_cast<uintptr_t>(pv);
    ++g_nRemoved;
}

TEST(RecPartitionRemove, DeferredUntilReadersLetGoAndRecordersMoveOn) {
    g_nRemoved = 0;
    CRecStore s;
    CRtpBuf buf;
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    // Five frames, then one after a time jump: the first record is written out.
    for (uint32_t t : {700u, 701u, 702u, 703u, 704u, 720u}) ASSERT_EQ(buf.Write(0, t, 0, true, 300), 0);
    ASSERT_EQ(rec_timer_update(0, 0), 0);
    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 1u);
    uint32_t fd = 0;
    ASSERT_EQ(rpdata2_play_start(0, recs[0].dwRpTaskId, &fd, nullptr), 0);
    // Held by a reader and a recorder: the removal waits, and no new reference is taken.
    EXPECT_EQ(rpdata2_partition_remove(0, s.wPart, OnRemoved, reinterpret_cast<void*>(uintptr_t(77))),
              RPD_ERR_DEFERRED);
    EXPECT_EQ(rpdata2_partition_remove(0, s.wPart, OnRemoved, nullptr), RPD_ERR_DEFERRED);
    uint32_t fd2 = 0;
    EXPECT_EQ(rpdata2_play_start(0, recs[0].dwRpTaskId, &fd2, nullptr), RPD_ERR_PARAM);
    EXPECT_TRUE(Search(3).empty());
    ASSERT_EQ(rpdata2_play_stop(0, fd), 0);
    EXPECT_EQ(g_nRemoved, 0);
    // The recorder lets its block go at its next periodic update, while it still records.
    ASSERT_EQ(buf.Write(0, 721, 0, true, 300), 0);
    ASSERT_EQ(rec_timer_update(0, 0), 0);
    EXPECT_EQ(g_nRemoved, 1);
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    EXPECT_EQ(g_nRemoved, 1);
    EXPECT_EQ(g_uRemovedUser, 77u);
    EXPECT_EQ(blkmgr_part(rpi_get(0), s.wPart), nullptr);
    // Unused: removed at once.
    CStoreFixture fx2(s.dir.Path().string() + "/second", 3, true, 64, 2);
    std::filesystem::create_directories(fx2.strPath);
    fx2.Write();
    TPartInfoParm parm = fx2.Parm();
    uint16_t wPart = 0;
    ASSERT_EQ(rpdata2_partition_add(0, 0, 0, &parm, &wPart), 0);
    EXPECT_EQ(rpdata2_partition_remove(0, wPart, OnRemoved, nullptr), 0);
    EXPECT_EQ(g_nRemoved, 2);
    EXPECT_EQ(rpdata2_partition_remove(0, wPart, OnRemoved, nullptr), RPD_ERR_PARAM);
}

}  // namespace

namespace {

// A flush whose frame data cannot be written (the process may not write past 8 KiB of its
// files: the frame data lies behind the block's frame index) closes the block with the
// intelligent entries of the seconds it finished.
[[noreturn]] void FailedFlushKeepsIntelligentEntries() {
    corvane_test::CTempDir dir{"rpdintelfail"};
    CStoreFixture fx(dir.Path().string(), 3, true, 64, 2);
    fx.Write();
    TRpdataInitParam p;
    p.dwIntelIdx = 1;
    uint8_t byId = 0, byDisk = 0;
    uint16_t wPart = 0;
    TPartInfoParm parm = fx.Parm();
    parm.dwOpenMode = 0;
    if (rpdata2_init(&p, &byId) || rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk) ||
        rpdata2_partition_add(0, byDisk, 0, &parm, &wPart) || rpdata2_channel_attach(0, 3, 0) ||
        rpdata2_rec_start(0, 0, 3, nullptr))
        _exit(3);
    CRtpBuf buf;
    for (uint32_t i = 0; i < 30; ++i) {
        TRpdFrameInfo f = buf.Frame(8000 + i / 10, (i % 10) * 100, i % 20 == 0, 300);
        if (rpdata_rec_write_no_copy(0, 0, buf.base, 0, &f, 0)) _exit(4);
    }
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &small);
    TRpdFrameInfo carrier;
    if (rpdata_rec_write_no_copy(0, 0, buf.base, 0, &carrier, 1) == 0) _exit(5);
    std::vector<uint8_t> e(BLKIDX_LEN);
    if (blkmgr_part(rpi_get(0), wPart)->BlockIndexRead(0, e.data()) || blkidx_rec_count(e.data()) != 1) _exit(6);
    // Seconds 8000 and 8001 are finished; 8002 has no next second yet.
    _exit(blkidx_record(e.data(), 0).wIntelUnits == 2 ? 0 : 1);
}

TEST(RecWrite, FailedFlushKeepsIntelligentEntries) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FailedFlushKeepsIntelligentEntries(), ::testing::ExitedWithCode(0), "");
}

TEST(RecWrite, IntelligentIndexHoldsOneEntryPerSecond) {
    corvane_test::CTempDir dir{"rpdintel"};
    CStoreFixture fx(dir.Path().string(), 3, true, 64, 2);
    fx.Write();
    TRpdataInitParam p;
    p.dwIntelIdx = 1;
    uint8_t byId = 0, byDisk = 0;
    uint16_t wPart = 0;
    ASSERT_EQ(rpdata2_init(&p, &byId), 0);
    ASSERT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
    TPartInfoParm parm = fx.Parm();
    parm.dwOpenMode = 0;
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    ASSERT_EQ(rpdata2_channel_attach(0, 3, 0), 0);
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    CRtpBuf buf;
    uint8_t abyMotion[6] = {0, 0, 4, 0, 0, 0};
    // Four seconds of 10 frames, a key frame every 20; motion in the third second.
    for (uint32_t i = 0; i < 40; ++i) {
        TRpdFrameInfo f = buf.Frame(8000 + i / 10, (i % 10) * 100, i % 20 == 0, 300);
        if (i / 10 == 2) f.pbyMotionMask = abyMotion;
        ASSERT_EQ(rpdata_rec_write_no_copy(0, 0, buf.base, 0, &f, 0), 0);
    }
    // The block list tells that the block holds intelligent-event data (kind bit 6), from
    // the progress a periodic update reports and from the entry the stop writes.
    auto kind = [] {
        TRpdStatusReq req{};
        std::vector<uint8_t> st(2312);
        EXPECT_EQ(rpdata2_status_query(2, &req, st.data()), 0);
        EXPECT_EQ(LoadLe32(&st[8]), 1u);
        return st[12 + 8];
    };
    ASSERT_EQ(rec_timer_update(0, 0), 0);
    EXPECT_EQ(kind(), 0x40);
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    EXPECT_EQ(kind(), 0x40);
    CRpdPartition* pPart = blkmgr_part(rpi_get(0), wPart);
    std::vector<uint8_t> e(BLKIDX_LEN), a(4096);
    ASSERT_EQ(pPart->BlockIndexRead(0, e.data()), 0);
    ASSERT_EQ(blkidx_rec_count(e.data()), 1u);
    TBlkRecord r = blkidx_record(e.data(), 0);
    // The entry of the last second is finished by the frame of a next second only.
    EXPECT_EQ(r.wIntelUnits, 3u);
    EXPECT_EQ(r.byFlags & 1, 1);
    EXPECT_EQ(e[7], 1);
    ASSERT_EQ(pPart->AreaRead(AREA_INTEL_M, 0, 0, a.data(), 4096), 0);
    struct {
        uint32_t dwSec, dwPos;
        uint16_t wSince, wCount;
        uint8_t byMoved;
    } const at[] = {
        {8000, 0, 0, 0, 0},        // key frame 0 at index position 0
        {8001, 19 * 32, 1, 1, 0},  // no key frame: the second's last frame (index 19)
        {8002, 20 * 32, 0, 0, 1},  // key frame 20, motion
    };
    for (size_t k = 0; k < 3; ++k) {
        const uint8_t* x = &a[64 * k];
        EXPECT_EQ(LoadLe32(x), at[k].dwSec) << k;
        EXPECT_EQ(LoadLe32(x + 4), at[k].dwPos) << k;
        EXPECT_EQ(LoadLe16(x + 8), at[k].wSince) << k;
        EXPECT_EQ(LoadLe16(x + 10), at[k].wCount) << k;
        EXPECT_EQ(x[12] & 1, at[k].byMoved) << k;
    }
    EXPECT_EQ(a[64 * 2 + 15], 4);
    EXPECT_EQ(LoadLe32(&a[64 * 3]), 0u);
    rpdata2_exit(0);
}

}  // namespace

namespace {

constexpr uint32_t STRIPE = 3 * 32768;  // a RAID of four disks with 32 KiB stripe units
uint32_t Up4k(uint32_t v) { return (v + 4095) / 4096 * 4096; }

// The frame-index entries of block 0 as stored: data position of every frame entry.
std::vector<uint32_t> StoredPositions(uint16_t wPart, uint32_t dwEntries) {
    CRpdPartition* pPart = blkmgr_part(rpi_get(0), wPart);
    std::vector<uint8_t> idx(Up4k(dwEntries * FRMIDX_LEN));
    std::vector<uint32_t> vec;
    if (pPart->AreaRead(AREA_FRMIDX, 0, 0, idx.data(), uint32_t(idx.size()))) return vec;
    for (uint32_t o = 0; o < idx.size(); o += FRMIDX_LEN) {
        TFrameIndexData t;
        frmidx_parse(&idx[o], t);
        if (t.Type() == FRMIDX_TYPE_FRAME) vec.push_back(t.startPos);
    }
    return vec;
}

TEST(RecStripe, FrameDataGoesToWholeStripes) {
    CRecStore s(3, 2, false, true, STRIPE, 1);
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    CRtpBuf buf;
    // Five flush intervals of 10 frames, each with a periodic update after its 5th frame.
    for (uint32_t k = 0; k < 5; ++k) {
        for (uint32_t i = 0; i < 10; ++i) {
            ASSERT_EQ(buf.Write(0, 3000 + k, i * 40, i == 0, 700 + i * 50), 0);
            if (i == 4) {
                ASSERT_EQ(rec_timer_update(0, 0), 0);
            }
        }
        ASSERT_EQ(buf.Flush(0), 0);
    }
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 1u);
    ExpectSame(ReadAll(recs[0].dwRpTaskId), buf.vecSent, 0, 50);
    std::vector<uint32_t> pos = StoredPositions(s.wPart, 50);
    ASSERT_EQ(pos.size(), 50u);
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t a = pos[k * 10] / STRIPE, b = pos[k * 10 + 5] / STRIPE;
        if (k < 2) {
            // Before two flushes every write starts a stripe of its own.
            EXPECT_EQ(pos[k * 10] % STRIPE, 0u) << k;
            EXPECT_EQ(b, a + 1) << k;
        } else {
            // Then the whole interval lies in one stripe, written again as it grows.
            EXPECT_EQ(b, a) << k;
            EXPECT_EQ(pos[k * 10] % STRIPE, 0u) << k;
        }
        if (k) {
            EXPECT_EQ(a, pos[k * 10 - 1] / STRIPE + 1) << k;
        }
    }
    std::vector<uint8_t> e(BLKIDX_LEN);
    ASSERT_EQ(blkmgr_part(rpi_get(0), s.wPart)->BlockIndexRead(0, e.data()), 0);
    EXPECT_EQ(blkidx_video_used(e.data()), (pos[49] / STRIPE + 1) * STRIPE);
}

TEST(RecStripe, ThresholdAboveStripeKeepsStripeWrites) {
    // The caller's buffer is larger than a stripe: an interval of 150 KiB is written in
    // stripe-rounded pieces, never as one full stripe (which could not hold it).
    CRecStore s(3, 2, false, true, STRIPE, 2);
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    CRtpBuf buf;
    buf.dwThreshold = 4u << 20;
    for (uint32_t k = 0; k < 4; ++k) {
        for (uint32_t i = 0; i < 15; ++i) ASSERT_EQ(buf.Write(0, 4000 + k, i * 40, i == 0, 10000), 0);
        ASSERT_EQ(buf.Flush(0), 0);
    }
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 1u);
    ExpectSame(ReadAll(recs[0].dwRpTaskId), buf.vecSent, 0, 60);
    for (uint32_t p : StoredPositions(s.wPart, 60)) EXPECT_LT(p % STRIPE + 10040, 2 * STRIPE);
}

TEST(RecStripe, IntervalLargerThanStripeIsDroppedAndRecordingGoesOn) {
    // With a threshold of 0 every interval after two flushes must fit one stripe: a 150 KiB
    // one is refused with 9057, its frames are lost, the block is closed with its error
    // flag, keeping what it stored before, and the next interval is recorded into a new block.
    CRecStore s(3, 2, false, true, STRIPE, 1);
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    CRtpBuf buf;
    for (uint32_t k = 0; k < 2; ++k) {
        for (uint32_t i = 0; i < 5; ++i) ASSERT_EQ(buf.Write(0, 7000 + k, i * 40, i == 0, 500), 0);
        ASSERT_EQ(buf.Flush(0), 0);
    }
    for (uint32_t i = 0; i < 15; ++i) ASSERT_EQ(buf.Write(0, 7002, i * 40, i == 0, 10000), 0);
    EXPECT_EQ(buf.Flush(0), RPD_ERR_STRIPE);
    for (uint32_t i = 0; i < 5; ++i) ASSERT_EQ(buf.Write(0, 7003, i * 40, i == 0, 500), 0) << i;
    ASSERT_EQ(buf.Flush(0), 0);
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 2u);
    ExpectSame(ReadAll(recs[0].dwRpTaskId), buf.vecSent, 0, 10);
    ExpectSame(ReadAll(recs[1].dwRpTaskId), buf.vecSent, 25, 5);
    EXPECT_TRUE(blkmgr_part(rpi_get(0), s.wPart)->vecBlk[0].bError);
}

TEST(RecStripe, IndexStripesContinueAfterStop) {
    // Run mode 2: frame index, intelligent index and block-index entry in whole stripes.
    // A stopped block is continued: the partial stripe of both indexes is read back, so
    // rewriting it keeps the first record's entries.
    CRecStore s(3, 2, false, true, STRIPE, 2, 1);
    CRtpBuf buf;
    ASSERT_EQ(rpdata2_rec_start(0, 0, 3, nullptr), 0);
    for (uint32_t i = 0; i < 30; ++i) {
        ASSERT_EQ(buf.Write(0, 5000 + i / 10, (i % 10) * 100, i % 10 == 0, 500), 0);
        if (i == 14) {
            ASSERT_EQ(rec_timer_update(0, 0), 0);
        }
    }
    ASSERT_EQ(rpdata2_rec_stop(0, 0), 0);
    buf.off = 0;
    ASSERT_EQ(rpdata2_rec_start(0, 1, 3, nullptr), 0);
    for (uint32_t i = 0; i < 30; ++i) ASSERT_EQ(buf.Write(1, 6000 + i / 10, (i % 10) * 100, i % 10 == 0, 500), 0);
    ASSERT_EQ(rpdata2_rec_stop(0, 1), 0);
    auto recs = Search(3);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(uint32_t(recs[0].dwRpTaskId) >> 11, uint32_t(recs[1].dwRpTaskId) >> 11);
    ExpectSame(ReadAll(recs[0].dwRpTaskId), buf.vecSent, 0, 30);
    ExpectSame(ReadAll(recs[1].dwRpTaskId), buf.vecSent, 30, 30);
    // The intelligent entries of both records (3 seconds, the last one unfinished: 2 each)
    // lie in the first stripe, the second record's from the page after the first's.
    CRpdPartition* pPart = blkmgr_part(rpi_get(0), s.wPart);
    std::vector<uint8_t> e(BLKIDX_LEN), a(2 * 4096);
    ASSERT_EQ(pPart->BlockIndexRead(0, e.data()), 0);
    // Continuing a block left inside an intelligent page raises its last record to the page.
    EXPECT_EQ(blkidx_record(e.data(), 0).wIntelUnits, 64u);
    EXPECT_EQ(blkidx_record(e.data(), 1).wIntelUnits, 2u);
    ASSERT_EQ(pPart->AreaRead(AREA_INTEL_M, 0, 0, a.data(), uint32_t(a.size())), 0);
    EXPECT_EQ(LoadLe32(&a[0]), 5000u);
    EXPECT_EQ(LoadLe32(&a[64]), 5001u);
    EXPECT_EQ(LoadLe32(&a[4096]), 6000u);
    EXPECT_EQ(LoadLe32(&a[4096 + 64]), 6001u);
}

}  // namespace
