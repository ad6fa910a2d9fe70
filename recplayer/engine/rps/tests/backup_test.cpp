// Backup conversion of generated stores holding H.264 and G.711 A-law RTP packets into
// record files, checked by ffprobe.
#include "rps.h"
#include "rps_bp2file.h"
#include "h264_source.h"
#include "media/transport/tsps.h"
#include "store_fixture.h"
#include "testing/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

namespace {

constexpr uint32_t T0 = 1700000000;

std::atomic<int> g_nDone{0};
// The time 0xFFFFFFFF reports the end of a backup; other values are progress. Ends are counted
// rather than flagged, so a test can also tell that the end came exactly once. The counter is
// atomic because the test polls it while the backup runs.
void OnProg(uint32_t, uint32_t t) {
    if (t == 0xFFFFFFFF) ++g_nDone;
}

// The parameter is the backup type, which decides the container and the file extension.
class RecBackup : public ::testing::TestWithParam<uint16_t> {};

TEST_P(RecBackup, TwoRecordsMakeOneFileWithoutTheGap) {
    corvane_test::CTempDir dir("rpsbak");
    std::string strStore = dir.Path().string() + "/store";
    std::filesystem::create_directory(strStore);
    std::vector<TAccessUnit> vecAu = EncodeH264(dir.Path().string(), 50);
    // Stops here when the encoder delivered nothing, since the loops below index vecAu without a
    // further check.
    ASSERT_EQ(vecAu.size(), 50u) << "ffmpeg did not encode the source";
    CStoreFixture fx(strStore, 3, true, 64, 2);
    TFixBlock b;
    uint16_t seq = 0;
    // Two records of one block, 600 s apart: frames 0 to 29 from T0 and frames 30 to 49 from T0 +
    // 600.
    for (int r = 0; r < 2; ++r) {
        TFixRecord rec;
        rec.dwStart = T0 + 600 * r;
        rec.wDuration = 2;
        for (int i = r * 30; i < (r ? 50 : 30); ++i) {
            int k = i - r * 30;
            // Frames are 40 ms apart and k restarts in each record. For k = 26 the offset is 1040
            // ms, stored as one second and 40 ms.
            rec.vecFrames.push_back(Frame(vecAu[size_t(i)], rec.dwStart + k * 40 / 1000, k * 40 % 1000, seq));
        }
        b.vecRecords.push_back(rec);
    }
    fx.vecBlocks = {b};
    // The store has to be on disk before its partition is added below.
    fx.Write();
    TRpdataInitParam sp;
    uint8_t byDisk = 0;
    uint16_t wPart = 0;
    // The storage layer comes up first, then its disk and the partition on that disk, and the
    // backup service last; the teardown runs the other way round.
    ASSERT_EQ(rpdata2_init(&sp, nullptr), 0);
    ASSERT_EQ(rpdata2_disk_add(0, strStore.c_str(), &byDisk), 0);
    TPartInfoParm parm = fx.Parm();
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    RPInitParam ip;
    ip.m_dwInitBakNum = 1;
    ASSERT_EQ(RPSInit(&ip, nullptr), 0);
    uint32_t dwBak = 9;
    ASSERT_EQ(RPBakOpen(&dwBak), 0);
    TBp2FileParam t;
    t.dwStartTime = T0;
    // Reaches past the start of the second record at T0 + 600, so both records fall into the span.
    t.dwEndTime = T0 + 700;
    t.wBakType = GetParam();
    t.pfProgCB = OnProg;
    std::string strBase = dir.Path().string() + "/backup";
    snprintf(t.szFileName, sizeof(t.szFileName), "%s", strBase.c_str());
    // The counter is shared by all tests of this file, so it has to be cleared before each backup
    // starts.
    g_nDone = 0;
    // A span without records is refused and the backuper stays free to start.
    TBp2FileParam tEmpty = t;
    // Begins 400 s after the start of the second record, which is 2 s long, so no record touches
    // the span.
    tEmpty.dwStartTime = T0 + 1000, tEmpty.dwEndTime = T0 + 2000;
    EXPECT_EQ(RPBakStart(dwBak, &tEmpty), RPD_ERR_NOT_FOUND);
    ASSERT_EQ(RPBakStart(dwBak, &t), 0);
    // The wait can also end by running out of time; the check of the count below tells the two
    // cases apart.
    corvane_test::WaitUntil([] { return g_nDone.load() != 0; }, 30000);
    EXPECT_EQ(g_nDone.load(), 1);
    EXPECT_EQ(RPBakStop(dwBak), 0);
    EXPECT_EQ(RPBakClose(dwBak), 0);
    // Both layers are shut down because the next case in this process initialises them again, with
    // a store in another directory.
    RPSQuit();
    rpdata2_exit(0);

    const char* szExt = GetParam() == BAK_TYPE_MP4 ? ".mp4" : GetParam() == BAK_TYPE_ASF ? ".asf" : ".m4a";
    // The converter adds a four-digit file number and the extension to the base name, as in
    // backup0001.mp4. Finding both records in the first file is part of what is tested.
    std::string strFile = strBase + "0001" + szExt;
    ASSERT_TRUE(std::filesystem::exists(strFile));
    std::string strStreams =
        RunTool("ffprobe -v error -show_entries stream=codec_type,codec_name -of csv=p=0 '" + strFile + "'");
    // The audio-only type must drop the video of the same records, while the other two carry both
    // streams.
    if (GetParam() == BAK_TYPE_M4A) {
        EXPECT_EQ(strStreams.find("video"), std::string::npos) << strStreams;
        EXPECT_NE(strStreams.find("pcm_alaw,audio"), std::string::npos) << strStreams;
    } else {
        EXPECT_NE(strStreams.find("h264,video"), std::string::npos) << strStreams;
        EXPECT_NE(strStreams.find("pcm_alaw,audio"), std::string::npos) << strStreams;
        // Every frame decodes and the 10-minute gap is gone from the time line.
        std::string strFrames = RunTool(
            "ffprobe -v error -select_streams v -count_frames -show_entries stream=nb_read_frames -of csv=p=0 '" +
            strFile + "'");
        EXPECT_EQ(std::atoi(strFrames.c_str()), 50) << strFrames;
    }
    // The last sample lies about 2 s in: the 10-minute gap is not on the time line.
    std::istringstream pkts(RunTool("ffprobe -v error -show_entries packet=pts_time -of csv=p=0 '" + strFile + "'"));
    double dLast = 0;
    // Takes the maximum instead of the last line, because packets of two streams are listed and
    // need not be in time order.
    for (std::string line; std::getline(pkts, line);) dLast = std::max(dLast, std::atof(line.c_str()));
    // The first record's last frame lies at 29 * 40 = 1160 ms, so more than 1.5 s shows that the
    // second record is in the file. Joined without the gap, the 50 frames end near 1.96 s; with
    // the gap the last would lie beyond 600 s.
    EXPECT_GT(dLast, 1.5);
    EXPECT_LT(dLast, 3.0);
    // Decodes the whole file and throws the result away; at this log level any output is an error.
    std::string strErr = RunTool("ffmpeg -v error -i '" + strFile + "' -f null -");
    EXPECT_TRUE(strErr.empty()) << strErr;
}

INSTANTIATE_TEST_SUITE_P(Types, RecBackup,
                         ::testing::Values(uint16_t(BAK_TYPE_MP4), uint16_t(BAK_TYPE_ASF), uint16_t(BAK_TYPE_M4A)));

TEST(RecBackupRtp, PayloadsAreUnwrapped) {
    std::vector<uint8_t> out;
    // 0x65 is the header of an IDR slice. The NAL fits into one packet, so its payload is the NAL
    // itself.
    const uint8_t nal[] = {0x65, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    auto single = Rtp(106, 1, 0, nal, sizeof(nal), false);
    ASSERT_EQ(RPRtp2Stream(single.data(), uint32_t(single.size()), 106, out), 0);
    // The 12-byte RTP header is gone and a four-byte start code stands before the NAL.
    EXPECT_EQ(out, std::vector<uint8_t>({0, 0, 0, 1, 0x65, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    out.clear();
    // Two FU-A fragments of one NAL. 0x7C carries the importance bits and type 28; 0x85 is the
    // start bit with type 5, and 0x45 the end bit with type 5. Importance bits and type together
    // give back the NAL header 0x65.
    const uint8_t fuStart[] = {0x7C, 0x85, 1, 2, 3}, fuEnd[] = {0x7C, 0x45, 4, 5};
    auto a = Rtp(106, 1, 0, fuStart, sizeof(fuStart), false), b = Rtp(106, 2, 0, fuEnd, sizeof(fuEnd), false);
    ASSERT_EQ(RPRtp2Stream(a.data(), uint32_t(a.size()), 106, out), 0);
    ASSERT_EQ(RPRtp2Stream(b.data(), uint32_t(b.size()), 106, out), 0);
    // The start code and the rebuilt header appear once, from the start fragment; the end fragment
    // adds just its bytes 4 and 5. Both calls append to the same vector, which is why it is
    // cleared between the cases.
    EXPECT_EQ(out, std::vector<uint8_t>({0, 0, 0, 1, 0x65, 1, 2, 3, 4, 5}));
    // Bad sizes and a padding length past the packet are refused; unknown types add nothing.
    EXPECT_EQ(RPRtp2Stream(a.data(), 12, 106, out), RPS_ERR_RTP);
    auto pad = Rtp(8, 1, 0, fuStart, sizeof(fuStart), false);
    // Sets the padding bit of the RTP header; the last byte of the packet then counts the padding,
    // and 200 is more than this short packet holds.
    pad[0] |= 0x20;
    pad.back() = 200;
    EXPECT_EQ(RPRtp2Stream(pad.data(), uint32_t(pad.size()), 8, out), RPS_ERR_RTP);
    // Emptied so that the check below sees what this one call adds.
    out.clear();
    EXPECT_EQ(RPRtp2Stream(a.data(), uint32_t(a.size()), 50, out), 0);
    EXPECT_TRUE(out.empty());
}

// Runs one backup of channel 0 over a span of a generated store and waits for its end.
void RunBackup(const std::string& strStore, const CStoreFixture& fx, TBp2FileParam t) {
    TRpdataInitParam sp;
    uint8_t byDisk = 0;
    uint16_t wPart = 0;
    ASSERT_EQ(rpdata2_init(&sp, nullptr), 0);
    ASSERT_EQ(rpdata2_disk_add(0, strStore.c_str(), &byDisk), 0);
    TPartInfoParm parm = fx.Parm();
    ASSERT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
    RPInitParam ip;
    ip.m_dwInitBakNum = 1;
    ASSERT_EQ(RPSInit(&ip, nullptr), 0);
    uint32_t dwBak = 9;
    ASSERT_EQ(RPBakOpen(&dwBak), 0);
    t.pfProgCB = OnProg;
    // Cleared before the start, as an end counted by an earlier test would finish the wait at
    // once.
    g_nDone = 0;
    ASSERT_EQ(RPBakStart(dwBak, &t), 0);
    corvane_test::WaitUntil([] { return g_nDone.load() != 0; }, 30000);
    EXPECT_EQ(g_nDone.load(), 1);
    EXPECT_EQ(RPBakStop(dwBak), 0);
    EXPECT_EQ(RPBakClose(dwBak), 0);
    RPSQuit();
    rpdata2_exit(0);
}

// A record whose frames step back 2 s after the fifth: the file's start moves back with the
// video, so the frames after the step keep their 40 ms steps instead of all lying at 0.
TEST(RecBackupTime, VideoBeforeTheFileStartMovesTheStart) {
    corvane_test::CTempDir dir("rpsbakback");
    std::string strStore = dir.Path().string() + "/store";
    std::filesystem::create_directory(strStore);
    std::vector<TAccessUnit> vecAu = EncodeH264(dir.Path().string(), 25);
    ASSERT_EQ(vecAu.size(), 25u) << "ffmpeg did not encode the source";
    CStoreFixture fx(strStore, 3, true, 64, 2);
    TFixRecord rec;
    rec.dwStart = T0;
    rec.wDuration = 3;
    uint16_t seq = 0;
    for (uint32_t i = 0; i < 25; ++i) {
        // Frames 0 to 4 lie at 2000 to 2160 ms; frame 5 steps back to 0, and frame 24 ends at 19 *
        // 40 = 760 ms. The frames keep this storage order, so the earliest time comes sixth.
        const uint32_t ms = i < 5 ? 2000 + i * 40 : (i - 5) * 40;
        rec.vecFrames.push_back(Frame(vecAu[i], T0 + ms / 1000, ms % 1000, seq));
    }
    TFixBlock b;
    b.vecRecords = {rec};
    fx.vecBlocks = {b};
    fx.Write();
    TBp2FileParam t;
    t.dwStartTime = T0;
    t.dwEndTime = T0 + 10;
    t.wBakType = BAK_TYPE_ASF;
    const std::string strBase = dir.Path().string() + "/back";
    snprintf(t.szFileName, sizeof(t.szFileName), "%s", strBase.c_str());
    RunBackup(strStore, fx, t);
    const std::string strFile = strBase + "0001.asf";
    ASSERT_TRUE(std::filesystem::exists(strFile));
    std::istringstream pkts(
        RunTool("ffprobe -v error -select_streams v -show_entries packet=dts_time -of csv=p=0 '" + strFile + "'"));
    // The times are compared by their span and not by their place in the list, so the test does
    // not depend on where the file puts its zero.
    std::vector<double> vecPts;
    for (std::string line; std::getline(pkts, line);) vecPts.push_back(std::atof(line.c_str()));
    ASSERT_EQ(vecPts.size(), 25u);
    // The last frame lies 760 ms after the earliest one.
    EXPECT_NEAR(*std::max_element(vecPts.begin(), vecPts.end()) - *std::min_element(vecPts.begin(), vecPts.end()), 0.76,
                0.002);
}

// A record that holds an MPEG program stream (payload type 96): the pieces the program-stream
// writer made of 50 H.264 frames, carried in RTP packets. The backup splits them into
// frames again and writes an MP4 with 25 frames per second.
TEST(RecBackupPs, ProgramStreamRecordBecomesMp4) {
    corvane_test::CTempDir dir("rpsbakps");
    std::string strStore = dir.Path().string() + "/store";
    std::filesystem::create_directory(strStore);
    std::vector<TAccessUnit> vecAu = EncodeH264(dir.Path().string(), 50);
    ASSERT_EQ(vecAu.size(), 50u) << "ffmpeg did not encode the source";
    std::vector<std::vector<uint8_t>> vecPieces;
    // The writer takes a plain function, so the lambda captures nothing and gets the vector
    // through the user pointer. Each piece is copied, so the packets can be built after the write
    // call has returned.
    auto sink = [](u8* d, u32 n, void* pv, TTspsFrame*) {
        static_cast<std::vector<std::vector<uint8_t>>*>(pv)->emplace_back(d, d + n);
    };
    TSPSHANDLE w = TspsWriteOpen(TSPS_STREAM_PS, sink, &vecPieces, 0);
    ASSERT_NE(w, nullptr);
    // Declares H.264 video (106) and A-law audio (8), the payload types used in this file; the
    // test then writes video alone.
    ASSERT_EQ(TspsWriteSetProgram(w, 106, 8), 0);
    TFixRecord rec;
    rec.dwStart = T0;
    rec.wDuration = 2;
    uint16_t seq = 0;
    for (size_t i = 0; i < vecAu.size(); ++i) {
        // The writer gets each frame as one byte stream, with a start code before every NAL.
        std::vector<uint8_t> es;
        for (const auto& nal : vecAu[i].vecNal) {
            es.insert(es.end(), {0, 0, 0, 1});
            es.insert(es.end(), nal.begin(), nal.end());
        }
        TTspsFrame tf{};
        tf.m_byMediaType = 106;
        tf.m_pData = es.data();
        tf.m_dwDataSize = uint32_t(es.size());
        // MPEG time stamps run at 90 kHz, so a step of 40 ms is 3600 ticks.
        tf.m_dwTimeStamp = uint32_t(i * 3600);
        tf.m_bKeyFrame = vecAu[i].bKey;
        // The pieces from this index on belong to the frame written next. This relies on the
        // writer calling the sink before it returns.
        const size_t nBefore = vecPieces.size();
        ASSERT_EQ(TspsWriteWriteFrame(w, &tf), 0);
        TFixFrame f;
        f.dwSecond = T0 + uint32_t(i * 40 / 1000);
        f.dwMilli = uint32_t(i * 40 % 1000);
        f.bKey = vecAu[i].bKey;
        // The stored frame is marked with the type of the program stream, not with the 106 of the
        // video inside it.
        f.byMediaType = 96;
        for (size_t k = nBefore; k < vecPieces.size(); ++k)
            for (size_t off = 0; off < vecPieces[k].size(); off += 1400) {
                // Cuts a piece into packets of at most 1400 bytes: 3000 bytes become 1400, 1400
                // and 200. All packets of a frame share its time stamp, and the sequence number
                // runs on over the whole record.
                size_t n = std::min<size_t>(1400, vecPieces[k].size() - off);
                f.vecVideoRtp.push_back(Rtp(96, seq++, uint32_t(i * 3600), vecPieces[k].data() + off, n, false));
            }
        rec.vecFrames.push_back(std::move(f));
    }
    TspsWriteClose(w);
    CStoreFixture fx(strStore, 3, true, 64, 2);
    TFixBlock b;
    b.vecRecords = {rec};
    fx.vecBlocks = {b};
    fx.Write();
    TBp2FileParam t;
    t.dwStartTime = T0;
    t.dwEndTime = T0 + 10;
    t.wBakType = BAK_TYPE_MP4;
    std::string strBase = dir.Path().string() + "/ps";
    snprintf(t.szFileName, sizeof(t.szFileName), "%s", strBase.c_str());
    RunBackup(strStore, fx, t);

    const std::string strFile = strBase + "0001.mp4";
    ASSERT_TRUE(std::filesystem::exists(strFile));
    std::string strStreams =
        RunTool("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '" + strFile + "'");
    // The size has to be found in the video inside the program stream, since nothing in this test
    // passes it to the backup.
    EXPECT_NE(strStreams.find("h264,352,288"), std::string::npos) << strStreams;
    // Time stamps step by the stream's own 40 ms from 0 (the first frame has no step).
    std::istringstream pkts(RunTool("ffprobe -v error -show_entries packet=pts_time -of csv=p=0 '" + strFile + "'"));
    std::vector<double> vecPts;
    for (std::string line; std::getline(pkts, line);) vecPts.push_back(std::atof(line.c_str()));
    // Also guards the accesses below, the highest of which is index 48.
    ASSERT_GE(vecPts.size(), 49u);
    EXPECT_NEAR(vecPts[0], 0.0, 0.001);
    EXPECT_NEAR(vecPts[1], 0.04, 0.001);
    // 48 steps of 40 ms make 1.92 s, so a drift that the first step would hide shows up here.
    EXPECT_NEAR(vecPts[48], 1.92, 0.001);
    // The reader hands a frame over when the next one begins: all but the last arrive.
    std::string strFrames =
        RunTool("ffprobe -v error -select_streams v -count_frames -show_entries stream=nb_read_frames -of csv=p=0 '" +
                strFile + "'");
    EXPECT_GE(std::atoi(strFrames.c_str()), 49) << strFrames;
    std::string strErr = RunTool("ffmpeg -v error -i '" + strFile + "' -f null -");
    EXPECT_TRUE(strErr.empty()) << strErr;
}

}  // namespace
