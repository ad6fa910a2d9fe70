// Recorders of the service: RTP packets put into a recorder's buffer are written into a
// generated empty store by RecMgrTask and read back byte for byte, with pre-recording.
#include "platform/osapi/osapi_internal.h"
#include "rps.h"
#include "rps_print.h"
#include "rps_bp2file.h"
#include "rps_recorder.h"
#include "store_fixture.h"
#include "testing/support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr uint32_t T0 = 1700000000;

std::atomic<int> g_nStarted{0}, g_nStopped{0}, g_nExcp{0};
void OnState(uint32_t, uint32_t s) { ++(s == REC_STATE_STARTED ? g_nStarted : g_nStopped); }
void OnExcp(uint32_t, uint32_t) { ++g_nExcp; }

// A frame as fed in: its video packets (each with its 32-bit length, as stored) and, for an
// audio frame, its one audio packet.
struct TFed {
    uint64_t qwMs;
    bool bKey;
    std::vector<uint8_t> vecVideo, vecAudio;
};

std::vector<uint8_t> Rtp(uint8_t pt, uint16_t seq, uint32_t ts, uint32_t n, uint8_t seed) {
    std::vector<uint8_t> p(12 + n);
    p[0] = 0x80, p[1] = pt;
    p[2] = uint8_t(seq >> 8), p[3] = uint8_t(seq);
    p[4] = uint8_t(ts >> 24), p[5] = uint8_t(ts >> 16), p[6] = uint8_t(ts >> 8), p[7] = uint8_t(ts);
    for (uint32_t i = 0; i < n; ++i) p[12 + i] = uint8_t(seed + i * 3);
    return p;
}

void Stored(std::vector<uint8_t>& out, const std::vector<uint8_t>& rtp) {
    uint8_t len[4];
    StoreLe32(len, uint32_t(rtp.size()));
    out.insert(out.end(), len, len + 4);
    out.insert(out.end(), rtp.begin(), rtp.end());
}

// The receiving side: 25 video frames per second, a key frame every 10, 1 to 3 packets each,
// and an audio packet of its own every second frame. A full buffer is waited out.
struct CFeeder {
    std::vector<TFed> vecFed;
    uint16_t wSeq = 0;
    uint32_t dwNext = 0;
    bool bMayDrop = false;  // a recorder that stopped flushing leaves its buffer full
    // A full buffer is waited out while the recorder flushes, with a generous bound (its task
    // runs at the machine's pace); once it has reported its exception nothing will empty it.
    void Put(const TRtpIn& in) {
        uint16_t w = RPB_ERR_FULL;
        corvane_test::WaitUntil(
            [&] {
                w = RPRecPutPacket(0, &in);
                return w != RPB_ERR_FULL || (bMayDrop && g_nExcp > 0);
            },
            30000, 5);
        ASSERT_TRUE(w == 0 || (w == RPB_ERR_FULL && bMayDrop));
    }
    void Feed(uint32_t dwFrames) {
        for (uint32_t k = 0; k < dwFrames; ++k, ++dwNext) {
            const uint32_t i = dwNext;
            TFed v{uint64_t(T0) * 1000 + i * 40, i % 10 == 0, {}, {}};
            const uint32_t nPk = 1 + i % 3;
            for (uint32_t j = 0; j < nPk; ++j) {
                auto p = Rtp(96, wSeq++, i * 3600, 300 + 50 * j, uint8_t(i));
                Stored(v.vecVideo, p);
                TRtpIn in;
                in.pbyPkt = p.data(), in.wLen = uint16_t(p.size());
                in.byKind = RPB_KIND_VIDEO, in.bKey = v.bKey, in.bFrameStart = j == 0, in.bLastUnit = j + 1 == nPk;
                in.wWidth = 704, in.wHeight = 576, in.qwSysTime = v.qwMs;
                Put(in);
            }
            vecFed.push_back(std::move(v));
            if (i % 2) {
                TFed a{uint64_t(T0) * 1000 + i * 40, false, {}, {}};
                auto p = Rtp(8, uint16_t(i), i * 320, 160, uint8_t(i + 7));
                Stored(a.vecAudio, p);
                TRtpIn in;
                in.pbyPkt = p.data(), in.wLen = uint16_t(p.size());
                in.byKind = RPB_KIND_AUDIO, in.bFrameStart = true, in.bLastUnit = true, in.qwSysTime = a.qwMs;
                Put(in);
                vecFed.push_back(std::move(a));
            }
        }
    }
};

// A recording store on an empty partition, with channel 0 attached, and the service.
struct CRecService {
    corvane_test::CTempDir dir{"rpsrec"};
    CStoreFixture fx{dir.Path().string(), 3, true, 64, 2};
    // A stripe size other than 4096 lays the store out as a RAID partition.
    explicit CRecService(uint32_t dwBitrate, uint32_t dwAlign = 4096, uint32_t dwStoreRunMode = 0) {
        if (dwAlign != 4096) fx.SetAlign(dwAlign);
        fx.Write();
        TRpdataInitParam p;
        p.dwRunMode = dwStoreRunMode;
        uint8_t byId = 0, byDisk = 0;
        uint16_t wPart = 0;
        EXPECT_EQ(rpdata2_init(&p, &byId), 0);
        EXPECT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm(dwAlign);
        parm.dwOpenMode = 0;
        EXPECT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
        EXPECT_EQ(rpdata2_channel_attach(0, 0, 0), 0);
        RPInitParam r;
        r.m_dwInitRecNum = 1;
        r.m_dwExpectTime = 2;
        r.m_dwBitrate = dwBitrate;
        EXPECT_EQ(RPSInit(&r, nullptr), 0);
        g_nStarted = g_nStopped = g_nExcp = 0;
    }
    ~CRecService() {
        RPSQuit();
        rpdata2_exit(0);
    }
};

// All frames stored for channel 0, in time order.
std::vector<TFed> ReadChannel() {
    std::vector<TFed> vec;
    TRPDSearchReq req{};
    req.dwEndTime = 0xFFFFFFF0;
    std::vector<TRPDRecordInfo> recs(64);
    uint32_t n = 0;
    int fin = 0, total = 0;
    if (rpdata2_record_search(0, &req, &n, recs.data(), 64, 0, &fin, &total)) return vec;
    std::vector<uint8_t> v(1 << 20), a(1 << 16);
    for (uint32_t k = 0; k < n; ++k) {
        uint32_t fd = 0;
        if (rpdata2_play_start(0, recs[k].dwRpTaskId, &fd, nullptr)) continue;
        for (;;) {
            TRpdFrameInfo f;
            f.m_pbyVideoBuf1 = v.data(), f.dwVideoLen1 = uint32_t(v.size());
            f.m_pbyAudioBuf1 = a.data(), f.dwAudioLen1 = uint32_t(a.size());
            if (rpdata_read_frame(0, fd, &f, 0, 0, 0, nullptr)) break;
            vec.push_back({uint64_t(f.m_dwTimeSecond) * 1000 + f.m_dwTimeMilliSecond,
                           f.byKey != 0,
                           {v.begin(), v.begin() + f.dwVideoLen1},
                           {a.begin(), a.begin() + f.dwAudioLen1}});
        }
        rpdata2_play_stop(0, fd);
    }
    return vec;
}

// The stored frames are the fed ones from a key frame on, byte for byte, to the end (a stop
// leaves out a last block that holds fewer than 15 packets).
size_t ExpectSuffix(const std::vector<TFed>& got, const std::vector<TFed>& fed) {
    EXPECT_FALSE(got.empty());
    if (got.empty()) return 0;
    EXPECT_TRUE(got[0].bKey);
    size_t from = 0;
    while (from < fed.size() && !(fed[from].qwMs == got[0].qwMs && !fed[from].vecVideo.empty())) ++from;
    EXPECT_LE(got.size(), fed.size() - from);
    EXPECT_GE(got.size() + 14, fed.size() - from);
    for (size_t i = 0; i < got.size() && from + i < fed.size(); ++i) {
        EXPECT_EQ(got[i].qwMs, fed[from + i].qwMs) << i;
        EXPECT_EQ(got[i].vecVideo, fed[from + i].vecVideo) << i;
        EXPECT_EQ(got[i].vecAudio, fed[from + i].vecAudio) << i;
    }
    return from;
}

TEST(RpsRecorder, RecordsFedPacketsFromAKeyFrame) {
    CRecService s(2000000);  // 1 MB buffer: blocks of 256 KiB
    ASSERT_EQ(RPRecSetSampleRate(0, 90000, 8000, 1), 0);
    CFeeder feed;
    feed.Feed(30);  // before the start: kept as pre-recording
    TRecStartParam p;
    p.pfState = OnState;
    p.pfExcp = OnExcp;
    ASSERT_EQ(RPRecStart(0, &p), 0);
    EXPECT_EQ(RPRecStart(0, &p), RPS_ERR_REC_STATE);
    EXPECT_EQ(g_nStarted, 1);
    feed.Feed(200);
    ASSERT_EQ(RPRecStop(0), 0);
    EXPECT_EQ(RPRecStop(0), RPS_ERR_REC_STATE);
    EXPECT_EQ(g_nStopped, 1);
    EXPECT_EQ(g_nExcp, 0);
    auto got = ReadChannel();
    EXPECT_EQ(ExpectSuffix(got, feed.vecFed), 0u);  // everything fed, from the first key frame
}

TEST(RpsRecorder, RecordsOnRaidPartitionWithBlocksLargerThanAStripe) {
    // RTP blocks of 256 KiB (about 90 KB of frames each) on 64 KiB stripes: the recorder's
    // threshold (its block) keeps the store from full-stripe writes a block could not fit.
    CRecService s(2000000, 2 * 32768, 1);
    TRecStartParam p;
    p.pfExcp = OnExcp;
    ASSERT_EQ(RPRecStart(0, &p), 0);
    CFeeder feed;
    feed.Feed(500);  // several blocks, so that the store has seen more than two flushes
    ASSERT_EQ(RPRecStop(0), 0);
    EXPECT_EQ(g_nExcp, 0);
    EXPECT_EQ(ExpectSuffix(ReadChannel(), feed.vecFed), 0u);
}

std::string ReadFile(const std::string& strPath) {
    std::ifstream in(strPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// The buffer's detail prints go to the console and to write.log in the log folder, for the
// selected recorder only (255 selects every recorder for the unit print).
TEST(RpsRecorder, BufferDetailPrintsOfTheSelectedRecorder) {
    corvane_test::CTempDir logs{"rpslog"};
    setenv("CORVANE_LOG_DIR", logs.Path().c_str(), 1);
    const std::string strLog = (logs.Path() / "write.log").string();
    CRecService s(2000000);
    rps_register_commands();
    rps_set_debug(2, 0);
    testing::internal::CaptureStdout();
    osapi::ShellRunLine("rpsbuf 0");
    osapi::ShellRunLine("rpsbuf2 255");
    osapi::ShellRunLine("rpsbuf3 0");
    TRecStartParam p;
    ASSERT_EQ(RPRecStart(0, &p), 0);
    CFeeder feed;
    feed.Feed(40);
    ASSERT_EQ(RPRecStop(0), 0);
    std::string strOut = testing::internal::GetCapturedStdout();
    const size_t nFrames = ReadChannel().size();
    ASSERT_GT(nFrames, 0u);
    // One count line and one out line per frame taken, one unit line per packet.
    EXPECT_EQ(Count(strOut, "] frames read:"), nFrames);
    EXPECT_NE(strOut.find("[RPS BUF 0] frames read:1 frame:"), std::string::npos);
    EXPECT_NE(strOut.find("[RPS BUF 0] frames read:" + std::to_string(nFrames) + " "), std::string::npos);
    EXPECT_EQ(Count(strOut, "] out frame:"), nFrames);
    EXPECT_NE(strOut.find("[RPS BUF 0] video seq:0 len:312 ts:0 "), std::string::npos);
    EXPECT_NE(strOut.find("[RPS BUF 0] audio seq:1 len:172 ts:320 "), std::string::npos);
    const std::string strFile = ReadFile(strLog);
    EXPECT_EQ(Count(strFile, "[RPS BUF 0]"), Count(strOut, "[RPS BUF 0]"));
    // Every line starts with the local date and time.
    const size_t nl = strFile.find('\n');
    ASSERT_NE(nl, std::string::npos);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    EXPECT_EQ(sscanf(strFile.c_str(), "%d-%d-%d %d:%d:%d [RPS BUF 0]", &y, &mo, &d, &h, &mi, &sec), 6)
        << strFile.substr(0, nl);
    EXPECT_GE(y, 2024);

    // Another recorder selected: recorder 0's frames are not printed.
    testing::internal::CaptureStdout();
    osapi::ShellRunLine("rpsbuf 0");
    osapi::ShellRunLine("rpsbuf 3");  // on again, for recorder 3
    osapi::ShellRunLine("rpsbuf2 3");
    osapi::ShellRunLine("rpsbuf2 3");
    osapi::ShellRunLine("rpsbuf3 3");
    ASSERT_EQ(RPRecStart(0, &p), 0);
    feed.Feed(40);
    ASSERT_EQ(RPRecStop(0), 0);
    strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(strOut.find("[RPS BUF"), std::string::npos) << strOut;
    rps_set_debug(2, 0);

    // A line longer than 8190 characters in all is dropped, on the console and in the file.
    const std::string strBefore = ReadFile(strLog);
    testing::internal::CaptureStdout();
    rps_write_log("%s\n", std::string(8200, 'x').c_str());
    rps_write_log("%s\n", std::string(100, 'y').c_str());
    strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(strOut.find('x'), std::string::npos);
    EXPECT_NE(strOut.find(std::string(100, 'y')), std::string::npos);
    EXPECT_EQ(ReadFile(strLog).size(), strBefore.size() + strOut.size());
    unsetenv("CORVANE_LOG_DIR");
}

TEST(RpsRecorder, PreRecordingKeepsTheLastSeconds) {
    CRecService s(256000);  // 128 KB buffer: blocks of 32 KiB
    CFeeder feed;
    feed.Feed(250);  // 10 s while not recording
    // A whole round of the recorder manager after the last packet trims the buffer.
    const uint64_t qwRound = rps_recmgr_rounds();
    corvane_test::WaitUntil([&] { return rps_recmgr_rounds() >= qwRound + 2; }, 30000, 1);
    ASSERT_GE(rps_recmgr_rounds(), qwRound + 2);
    TRecStartParam p;
    ASSERT_EQ(RPRecStart(0, &p), 0);
    feed.Feed(25);
    ASSERT_EQ(RPRecStop(0), 0);
    auto got = ReadChannel();
    size_t from = ExpectSuffix(got, feed.vecFed);
    ASSERT_LT(from, feed.vecFed.size());
    // The newest frame before the start was at 9.96 s: 2 s are kept, plus at most the block
    // being filled, and recording begins at a key frame.
    const uint64_t qwFirst = feed.vecFed[from].qwMs - uint64_t(T0) * 1000;
    EXPECT_LE(qwFirst, 8000u);
    EXPECT_GE(qwFirst, 6000u);
}

TEST(RpsRecorder, FormatChangeStopsFlushingWithException) {
    CRecService s(2000000);
    TRecStartParam p;
    p.pfExcp = OnExcp;
    ASSERT_EQ(RPRecStart(0, &p), 0);
    CFeeder feed;
    feed.Feed(20);
    // A key frame of another size.
    auto pk = Rtp(96, 999, 12345, 400, 1);
    TRtpIn in;
    in.pbyPkt = pk.data(), in.wLen = uint16_t(pk.size());
    in.byKind = RPB_KIND_VIDEO, in.bKey = true, in.bFrameStart = true, in.bLastUnit = true;
    in.wWidth = 352, in.wHeight = 288, in.qwSysTime = uint64_t(T0) * 1000 + 20 * 40;
    feed.Put(in);
    // Enough behind it to fill the block that holds it.
    feed.bMayDrop = true;
    feed.Feed(150);
    corvane_test::WaitUntil([] { return g_nExcp > 0; }, 30000);
    EXPECT_EQ(g_nExcp, 1);
    ASSERT_EQ(RPRecStop(0), 0);
    auto got = ReadChannel();
    ASSERT_FALSE(got.empty());
    EXPECT_LE(got.back().qwMs, uint64_t(T0) * 1000 + 19 * 40);
}

TEST(RpsRecorder, CommandsAndRefusals) {
    CRecService s(2000000);
    EXPECT_EQ(RPRecStart(1, nullptr), RPS_ERR_NULL);
    TRecStartParam p;
    EXPECT_EQ(RPRecStart(1, &p), RPS_ERR_REC_NUM);
    EXPECT_EQ(RPRecSetPreTime(0, 5), 0);
    EXPECT_EQ(RPRecBufClear(0), 0);
    TRtpIn bad;
    EXPECT_EQ(RPRecPutPacket(0, &bad), RPB_ERR_PARAM);
    // A channel of another disk group is not attached: the store refuses the start.
    p.dwFlags = REC_FLAG_TRANSFER;
    p.dwChannel = 5;
    EXPECT_EQ(RPRecStart(0, &p), RPD_ERR_DISK_FULL);
}

std::atomic<int> g_nBakDone{0};
void OnBakProg(uint32_t, uint32_t t) {
    if (t == 0xFFFFFFFF) ++g_nBakDone;
}

TEST(RpsBackup, RawCopyWritesTheSpanIntoTheBackupStore) {
    corvane_test::CTempDir dirSrc{"rpsrawsrc"}, dirDst{"rpsrawdst"};
    CStoreFixture src(dirSrc.Path().string(), 3, true, 64, 2), dst(dirDst.Path().string(), 2, true, 64, 2);
    TFixBlock b;
    for (uint32_t st : {T0, T0 + 300}) {
        TFixRecord r;
        r.dwStart = st;
        r.wDuration = 3;
        for (uint32_t i = 0; i < 60; ++i) {
            TFixFrame f;
            f.dwSecond = st + i / 25, f.dwMilli = (i % 25) * 40, f.bKey = i % 25 == 0;
            f.dwVideoBytes = 700 + 100 * (i % 5), f.dwAudioBytes = i % 2 ? 160 : 0;
            r.vecFrames.push_back(f);
        }
        b.vecRecords.push_back(r);
    }
    src.vecBlocks = {b};
    src.Write();
    dst.Write();
    TRpdataInitParam p0, p1;
    p1.dwType = 1;
    uint8_t byDisk = 0;
    uint16_t wPart = 0;
    ASSERT_EQ(rpdata2_init(&p0, nullptr), 0);
    ASSERT_EQ(rpdata2_init(&p1, nullptr), 0);
    ASSERT_EQ(rpdata2_disk_add(0, src.strPath.c_str(), &byDisk), 0);
    TPartInfoParm parm = src.Parm();
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    ASSERT_EQ(rpdata2_disk_add(1, dst.strPath.c_str(), &byDisk), 0);
    parm = dst.Parm();
    parm.dwOpenMode = 0;
    ASSERT_EQ(rpdata2_partition_add(1, byDisk, 0, &parm, &wPart), 0);
    ASSERT_EQ(rpdata2_channel_attach(1, 0, 0), 0);
    RPInitParam ip;
    ip.m_dwInitBakNum = 1;
    ASSERT_EQ(RPSInit(&ip, nullptr), 0);
    uint32_t dwBak = 9;
    ASSERT_EQ(RPBakOpen(&dwBak), 0);
    TBp2FileParam t;
    t.dwStartTime = T0;
    t.dwEndTime = T0 + 400;
    t.wBakType = BAK_TYPE_RAW;
    t.bySrcInstance = 0;
    t.byDstInstance = 1;
    t.pfProgCB = OnBakProg;
    g_nBakDone = 0;
    ASSERT_EQ(RPBakStart(dwBak, &t), 0);
    corvane_test::WaitUntil([] { return g_nBakDone > 0; }, 30000);
    EXPECT_EQ(g_nBakDone, 1);
    ASSERT_EQ(RPBakStop(dwBak), 0);
    ASSERT_EQ(RPBakClose(dwBak), 0);
    RPSQuit();

    TRPDSearchReq req{};
    req.dwEndTime = 0xFFFFFFF0;
    std::vector<TRPDRecordInfo> recs(8);
    uint32_t n = 0;
    int fin = 0, total = 0;
    ASSERT_EQ(rpdata2_record_search(1, &req, &n, recs.data(), 8, 0, &fin, &total), 0);
    ASSERT_EQ(n, 2u);
    std::vector<uint8_t> v(1 << 20), a(1 << 16);
    for (uint32_t k = 0; k < 2; ++k) {
        auto stored = src.Stored(0, k);
        uint32_t fd = 0;
        ASSERT_EQ(rpdata2_play_start(1, recs[k].dwRpTaskId, &fd, nullptr), 0);
        for (size_t i = 0; i < stored.size(); ++i) {
            TRpdFrameInfo f;
            f.m_pbyVideoBuf1 = v.data(), f.dwVideoLen1 = uint32_t(v.size());
            f.m_pbyAudioBuf1 = a.data(), f.dwAudioLen1 = uint32_t(a.size());
            ASSERT_EQ(rpdata_read_frame(1, fd, &f, 0, 0, 0, nullptr), 0) << i;
            EXPECT_EQ(f.FrameId, stored[i].dwFrameId);
            EXPECT_TRUE(std::vector<uint8_t>(v.begin(), v.begin() + f.dwVideoLen1) == stored[i].vecVideo) << i;
            EXPECT_TRUE(std::vector<uint8_t>(a.begin(), a.begin() + f.dwAudioLen1) == stored[i].vecAudio) << i;
        }
        rpdata2_play_stop(1, fd);
    }
    rpdata2_exit(1);
    rpdata2_exit(0);
}

}  // namespace
