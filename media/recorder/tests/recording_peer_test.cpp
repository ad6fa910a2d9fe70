// Recordings of a real H.264 and G.711 stream (made by ffmpeg at test time): the files are
// cut on key frames at the set size, named as the settings say and accepted by ffprobe and
// ffmpeg; small-file recordings keep "reclog.txt"; silence gives the stream-stop state.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "media/record/asf_file_reader.h"
#include "media/record/tests/peer_tools.h"
#include "media/record/tests/screen_capture.h"
#include "media/recorder/recorder_table.h"
#include "media/recorder/tests/disk_room.h"
#include "media/recorder/rp_api.h"
#include "media/recorder/rp_debug_cmds.h"
#include "media/recorder/tests/rec_start_support.h"
#include "media/transport/media_snd.h"
#include "testing/support/test_support.h"

namespace {

using rectest::RunTool;

struct TSrcFrame {
    bool video;
    bool key;
    u32 ms;
    std::vector<u8> data;
};

// Four seconds of 1280x720 H.264 (a key frame each second, large frames) and 8 kHz mu-law.
std::vector<TSrcFrame> SourceFrames(const corvane_test::CTempDir& dir) {
    const std::string src = dir.File("src.asf");
    RunTool(
        "ffmpeg -v error -f lavfi -i testsrc2=size=1280x720:rate=25:duration=4 -f lavfi "
        "-i sine=frequency=440:sample_rate=8000:duration=4 -c:v libx264 -g 25 -bf 0 -qp 1 -x264-params "
        "repeat-headers=1 -pix_fmt yuv420p "
        "-c:a pcm_mulaw -f asf '" +
        src + "'");
    std::vector<TSrcFrame> frames;
    CVxvASFFileReader r;
    if (r.Open(src.c_str(), nullptr, 0, nullptr) != 0) return frames;
    TStreamProperty p{};
    u8 codec[256];
    p.tVideo.pbyCodecSpecificData = codec;
    p.tVideo.dwFormatDataSize = 40 + sizeof codec;
    u8 videoNumber = 1;
    if (r.GetStreamPropertyByIndex(0, &p) == 0 && p.wStreamType != 1) videoNumber = 2;
    r.Start(0, false, false);
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    while (r.GetNextFrame(&state, &f) == 0)
        frames.push_back({f->byStreamNumber == videoNumber, f->dwKeyFrame != 0, f->dwTimeStamp,
                          std::vector<u8>(f->pbyData, f->pbyData + f->dwFrameSize)});
    return frames;
}

struct TStates {
    std::mutex lock;
    std::vector<u32> states;
    std::vector<u16> reasons;
    std::vector<u64> totals;
    void Add(u32 s, const void* data) {
        std::lock_guard<std::mutex> g(lock);
        states.push_back(s);
        if (s == RECORDER_REC_STOP) {
            reasons.push_back(static_cast<const TRecStopInfo*>(data)->m_wReason);
            totals.push_back(static_cast<const TRecStopInfo*>(data)->m_qwTotalBytes);
        }
    }
    u64 LastTotal() {
        std::lock_guard<std::mutex> g(lock);
        return totals.empty() ? 0 : totals.back();
    }
    u16 LastReason() {
        std::lock_guard<std::mutex> g(lock);
        return reasons.empty() ? 0xFFFF : reasons.back();
    }
    size_t Count(u32 s) {
        std::lock_guard<std::mutex> g(lock);
        return static_cast<size_t>(std::count(states.begin(), states.end(), s));
    }
} g_states;

void OnState(u32, u32 state, void* data, u32, u32) { g_states.Add(state, data); }

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TRPInitParam init{4, 0, 0, 0, nullptr, 0};
        TRPSysParam sys;
        sys.m_dwMaxStreamDelay = m_maxStreamDelay;
        ASSERT_EQ(RPInit(&init, &sys), 0);
        ASSERT_EQ(RPCreateRec(&m_id), 0);
        ASSERT_EQ(RPSetRecStateCallback(m_id, &OnState, 0), 0);
        // The caller receives the streams itself: stream 0 audio, stream 1 video.
        TRecNetRcvParam n{};
        n.m_byNum = 2;
        n.m_byAudioNum = 1;
        m_ports[0] = corvane_test::FreeUdpPortPair();
        m_ports[1] = corvane_test::FreeUdpPortPair();
        n.m_atRcvAddr[0] = {htonl(INADDR_LOOPBACK), m_ports[0]};
        n.m_atRcvAddr[1] = {htonl(INADDR_LOOPBACK), m_ports[1]};
        ASSERT_EQ(RPSetRecNetRcvParam(m_id, &n), 0);
    }
    uint16_t m_ports[2] = {};
    void TearDown() override { EXPECT_EQ(RPRelease(), 0); }

    TRecStartParam Start(const std::string& folder, const char* name) { return rectest::LocalStartParam(folder, name); }

    // Feeds the frames `loops` times with running RTP stamps and frame numbers, as the
    // receivers would, pacing them so that the manager task keeps up.
    void Feed(const std::vector<TSrcFrame>& frames, int loops, bool drain = true) {
        CRecorder* rec = RpGetRecorder(m_id);
        ASSERT_NE(rec, nullptr);
        u32 videoId = 0, audioId = 0;
        const u32 before = rec->Writer()->Statis(1).in;
        const u32 span = frames.empty() ? 0 : frames.back().ms - frames.front().ms + 40;
        for (int loop = 0; loop < loops; ++loop)
            for (const TSrcFrame& f : frames) {
                TFrameHdr h{};
                h.m_pData = const_cast<u8*>(f.data.data());
                h.m_dwDataSize = static_cast<u32>(f.data.size());
                h.m_dwSSRC = 0x1234;
                const u32 ms = f.ms - frames.front().ms + loop * span;
                if (f.video) {
                    h.m_byMediaType = 106;
                    h.m_byFrameRate = 25;
                    h.m_dwFrameID = ++videoId;
                    h.m_dwTimeStamp = ms * 90;
                    h.m_bKeyFrame = f.key;
                    h.m_wVideoWidth = videoId <= m_firstVideoFrames ? m_firstVideoWidth : 1280;
                    h.m_wVideoHeight = 720;
                    rec->InputFrame(1, &h);
                    ++m_videoFed;
                    std::this_thread::sleep_for(std::chrono::milliseconds(6));
                } else {
                    h.m_byMediaType = 0;
                    h.m_dwFrameID = ++audioId;
                    h.m_dwTimeStamp = ms * 8;
                    rec->InputFrame(0, &h);
                }
            }
        if (drain) Drained(before + videoId);
    }

    // Waits until the writer has taken `videoIn` video frames and written all but the last
    // frame of each stream (the last waits for a successor).
    void Drained(size_t videoIn) {
        CRecAsf* w = RpGetRecorder(m_id)->Writer();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return w->Statis(1).in >= videoIn && w->Buffered() <= 2; }, 10000))
            << "video in " << w->Statis(1).in << " of " << videoIn << ", buffered " << w->Buffered();
    }

    u32 m_maxStreamDelay = 50000;
    // The width the first video frames are announced with.
    u16 m_firstVideoWidth = 1280;
    u32 m_firstVideoFrames = 0;
    u32 m_id = 0;
    size_t m_videoFed = 0;
};

std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

size_t CheckFile(const std::string& path) {
    EXPECT_EQ(RunTool("ffmpeg -v error -i '" + path + "' -f null - 2>&1 | head -c 400"), "") << path;
    const std::string first =
        RunTool("ffprobe -v error -select_streams v -show_entries packet=flags -of csv=p=0 -read_intervals %+#1 '" +
                path + "'");
    EXPECT_EQ(first.substr(0, 1), "K") << path << ": " << first;
    const std::string count =
        RunTool("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 '" +
                path + "'");
    return count.empty() || !isdigit(static_cast<unsigned char>(count[0])) ? 0 : std::stoul(count);
}

TEST_F(RecordingTest, AddOneFilesAreCutOnKeyFramesAtTheSetSize) {
    corvane_test::CTempDir dir;
    const std::vector<TSrcFrame> frames = SourceFrames(dir);
    ASSERT_GT(frames.size(), 100u);
    size_t bytes = 0;
    for (const TSrcFrame& f : frames) bytes += f.data.size();
    const int loops = static_cast<int>(25u * 1048576u / bytes) + 1;  // a little over 25 MiB in all

    const std::string folder = dir.File("rec");
    ASSERT_EQ(RPSetCutRecFileLength(m_id, 10, 1), 0);
    TRecStartParam p = Start(folder, "x.asf");
    p.m_bAddOne = 1;
    ASSERT_EQ(RPStartRec(m_id, &p), 0);
    Feed(frames, loops);
    ASSERT_EQ(RPStopRec(m_id), 0);

    EXPECT_EQ(Files(folder), (std::vector<std::string>{"x-1.asf", "x-2.asf", "x.asf"}));
    size_t written = 0;
    for (const char* name : {"x.asf", "x-1.asf", "x-2.asf"}) written += CheckFile(folder + "/" + name);
    // Every file but the last holds at least the cut length; the last frames may stay buffered.
    EXPECT_GE(std::filesystem::file_size(folder + "/x.asf"), 10u * 1048576u);
    EXPECT_GE(std::filesystem::file_size(folder + "/x-1.asf"), 10u * 1048576u);
    EXPECT_LE(written, m_videoFed);
    EXPECT_GE(written + 3, m_videoFed);
    EXPECT_EQ(g_states.Count(RECORDER_REC_START), 1u);
    EXPECT_EQ(g_states.Count(RECORDER_REC_STOP), 1u);

    // A second recording whose first cut name exists already: the cut takes the next free
    // number, the taken file stays as it was, every frame is written and the stop report
    // counts every file of the recording.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/x-1.asf") << "taken";
    m_videoFed = 0;
    ASSERT_EQ(RPStartRec(m_id, &p), 0);
    Feed(frames, loops);
    ASSERT_EQ(RPStopRec(m_id), 0);
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"x-1.asf", "x-2.asf", "x-3.asf", "x.asf"}));
    EXPECT_EQ(std::filesystem::file_size(folder + "/x-1.asf"), 5u);
    written = 0;
    u64 sizes = 0;
    for (const char* name : {"x.asf", "x-2.asf", "x-3.asf"}) {
        written += CheckFile(folder + "/" + name);
        sizes += std::filesystem::file_size(folder + "/" + name);
    }
    EXPECT_GE(written + 3, m_videoFed);
    EXPECT_EQ(g_states.Count(RECORDER_REC_STOP), 2u);
    EXPECT_EQ(g_states.LastReason(), 0);
    EXPECT_GE(g_states.LastTotal(), sizes);
}

TEST_F(RecordingTest, AFormatChangeInTheFirstSecondGoesOnInANewFile) {
    corvane_test::CTempDir dir;
    std::vector<TSrcFrame> frames = SourceFrames(dir);
    ASSERT_GT(frames.size(), 100u);
    // The first ten video frames are announced at another size: the change comes well
    // within the second of the file start, so the time-stamped name is taken.
    const std::string folder = dir.File("rec");
    TRecStartParam p = Start(folder, "cam1.asf");
    ASSERT_EQ(RPStartRec(m_id, &p), 0);
    m_firstVideoWidth = 640;
    m_firstVideoFrames = 10;
    Feed(frames, 1);
    ASSERT_EQ(RPStopRec(m_id), 0);
    const std::vector<std::string> names = Files(folder);
    ASSERT_EQ(names.size(), 2u);
    size_t written = 0;
    for (const std::string& n : names) written += CheckFile(folder + "/" + n);
    // The frames after the change up to the next key frame are skipped, the rest written.
    EXPECT_GE(written + 25 + 3, m_videoFed);
    EXPECT_GT(written, 50u);
    EXPECT_EQ(g_states.Count(RECORDER_FILE_START), 0u);  // a cut is no new start
    EXPECT_EQ(g_states.Count(RECORDER_REC_STOP), 1u);
    EXPECT_EQ(g_states.LastReason(), 0);
}

// A noisy H.264 picture as x264 codes it with IDR pictures at most every 12 frames: its
// scene cuts in between become intra pictures without parameter sets. Access units are split
// at their delimiters; a unit is key when the receive engine would flag it (an I slice).
std::vector<TSrcFrame> IntraPictureFrames(const corvane_test::CTempDir& dir, std::vector<bool>* idr) {
    const std::string src = dir.File("noise.h264");
    RunTool(
        "ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25,noise=alls=60:allf=t -frames:v 40 "
        "-c:v libx264 -preset veryfast -crf 12 -pix_fmt yuv420p -g 12 -keyint_min 12 -bf 0 "
        "-x264-params aud=1 -f h264 '" +
        src + "'");
    std::ifstream in(src, std::ios::binary);
    const std::vector<u8> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<TSrcFrame> frames;
    for (size_t i = 0; i + 4 < b.size(); ++i) {
        if (b[i] != 0 || b[i + 1] != 0 || b[i + 2] != 1) continue;
        const u8 type = b[i + 3] & 0x1F;
        if (type == 9) {
            frames.push_back({true, false, static_cast<u32>(frames.size() * 40), {}});
            idr->push_back(false);
        }
        if (frames.empty()) continue;
        // slice_type follows first_mb_in_slice, which is 0 ("1") in these one-slice pictures.
        if (type == 5 || (type == 1 && (b[i + 4] & 0x80))) {
            u32 bits = (u32(b[i + 4]) << 16 | u32(b[i + 5]) << 8 | b[i + 6]) << 9;  // behind the "1"
            int zeros = 0;
            while (zeros < 8 && !(bits & 0x80000000u)) ++zeros, bits <<= 1;
            const u32 sliceType = ((bits >> (31 - zeros)) - 1) % 5;
            frames.back().key = frames.back().key || sliceType == 2;
            if (type == 5) idr->back() = true;
        }
    }
    // Every unit's bytes: from its delimiter to the next one.
    size_t unit = 0, from = 0;
    for (size_t i = 0; i + 4 <= b.size() && unit <= frames.size(); ++i)
        if (i + 4 == b.size() || (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1 && (b[i + 3] & 0x1F) == 9)) {
            const size_t at = i + 4 == b.size() ? b.size() : (i > 0 && b[i - 1] == 0 ? i - 1 : i);
            if (unit > 0) frames[unit - 1].data.assign(b.begin() + from, b.begin() + at);
            from = at;
            ++unit;
        }
    return frames;
}

// A recording that begins at an intra picture without parameter sets, and the files it is cut
// into, each begin at a picture that brings them: every file decodes from its first frame.
TEST_F(RecordingTest, FilesBeginAtAKeyFrameThatBringsItsParameterSets) {
    corvane_test::CTempDir dir;
    std::vector<bool> idr;
    const std::vector<TSrcFrame> clip = IntraPictureFrames(dir, &idr);
    size_t first = 0;
    while (first < clip.size() && !(clip[first].key && !idr[first])) ++first;
    ASSERT_LT(first, clip.size()) << "the clip has no intra picture between its IDR pictures";
    const size_t between = static_cast<size_t>(std::count_if(clip.begin(), clip.end(), [](auto& f) { return f.key; })) -
                           static_cast<size_t>(std::count(idr.begin(), idr.end(), true));
    ASSERT_GE(between, 3u) << "too few cut points that must be passed over";
    const std::vector<TSrcFrame> frames(clip.begin() + static_cast<std::ptrdiff_t>(first), clip.end());
    size_t bytes = 0;
    for (const TSrcFrame& f : frames) bytes += f.data.size();

    const std::string folder = dir.File("rec");
    ASSERT_EQ(RPSetCutRecFileLength(m_id, 10, 1), 0);
    TRecStartParam p = Start(folder, "x.asf");
    p.m_bAddOne = 1;
    ASSERT_EQ(RPStartRec(m_id, &p), 0);
    const int loops = static_cast<int>(25u * 1048576u / bytes) + 1;  // a little over 25 MiB in all
    Feed(frames, loops);
    ASSERT_EQ(RPStopRec(m_id), 0);
    const std::vector<std::string> names = Files(folder);
    ASSERT_GE(names.size(), 3u);
    for (const std::string& n : names) EXPECT_GT(CheckFile(folder + "/" + n), 0u) << n;
}

// The disk fills under a recording: the write that does not fit ends it.
TEST_F(RecordingTest, AFullDiskEndsTheRecordingWithAWriteErrorAndWhatWasWrittenPlays) {
    corvane_test::CTempDir dir;
    const std::vector<TSrcFrame> frames = SourceFrames(dir);
    ASSERT_GT(frames.size(), 100u);
    const std::string folder = dir.File("rec");
    // An earlier recording of the folder, whole.
    TRecStartParam p = Start(folder, "earlier.asf");
    p.m_bAddOne = 1;
    ASSERT_EQ(RPStartRec(m_id, &p), 0);
    Feed(frames, 1);
    ASSERT_EQ(RPStopRec(m_id), 0);
    const std::string earlier = folder + "/earlier.asf";
    const std::string before = RunTool("md5sum < '" + earlier + "'");

    constexpr rlim_t kRoom = 3u * 1048576u;
    {
        rectest::CDiskRoom room(kRoom);
        ASSERT_TRUE(room.Ok());
        p = Start(folder, "full.asf");
        p.m_bAddOne = 1;
        const size_t stops = g_states.Count(RECORDER_REC_STOP);
        ASSERT_EQ(RPStartRec(m_id, &p), 0);
        Feed(frames, 8, false);  // far more than the room; the writer stops on the way
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return g_states.Count(RECORDER_REC_STOP) == stops + 1; }, 30000))
            << "the recording goes on without its disk";
    }
    EXPECT_EQ(g_states.LastReason(), STOPREASON_WRITE_ERROR);
    RPStopRec(m_id);
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"earlier.asf", "full.asf"}));
    const std::string full = folder + "/full.asf";
    EXPECT_LE(std::filesystem::file_size(full), kRoom);
    EXPECT_GT(CheckFile(full), 10u) << "what was written before the disk filled does not play";
    EXPECT_EQ(RunTool("md5sum < '" + earlier + "'"), before) << "the earlier recording was changed";
}

TEST_F(RecordingTest, NamesCarryTheTimeAndTheKindFollowsTheExtension) {
    corvane_test::CTempDir dir;
    const std::vector<TSrcFrame> frames = SourceFrames(dir);
    ASSERT_GT(frames.size(), 100u);
    struct TCase {
        const char* name;
        const char* prefix;
        const char* ext;
    };
    for (const TCase& c : {TCase{"cam1.mp4", "cam1_", ".mp4"}, TCase{"cam1.AVI", "cam1_", ".asf"}}) {
        const std::string folder = dir.File(std::string("rec") + c.ext);
        TRecStartParam p = Start(folder, c.name);
        ASSERT_EQ(RPStartRec(m_id, &p), 0);
        Feed(frames, 1);
        if (std::string(c.ext) == ".mp4") {
            // While it records, an MP4 file has a copy of its index beside it.
            auto copied = [&folder] {
                for (const auto& e : std::filesystem::directory_iterator(folder))
                    if ((e.path().extension() == ".dat" || e.path().extension() == ".bak") && e.file_size() > 8)
                        return true;
                return false;
            };
            EXPECT_TRUE(corvane_test::WaitUntil(copied, 30000, 10)) << "no index copy beside the recording";
        }
        ASSERT_EQ(RPStopRec(m_id), 0);
        const std::vector<std::string> names = Files(folder);
        ASSERT_EQ(names.size(), 1u) << c.name;
        const std::string& n = names[0];
        EXPECT_EQ(n.rfind(c.prefix, 0), 0u) << n;
        EXPECT_EQ(n.size(), strlen(c.prefix) + 14 + 4) << n;
        EXPECT_EQ(n.substr(n.size() - 4), c.ext) << n;
        EXPECT_GT(CheckFile(folder + "/" + n), 90u);
    }
}

TEST_F(RecordingTest, SmallFilesKeepTheRecordLog) {
    corvane_test::CTempDir dir;
    const std::vector<TSrcFrame> frames = SourceFrames(dir);
    ASSERT_GT(frames.size(), 100u);
    const std::string folder = dir.File("small");
    TRecStartParam p = Start(folder, "ch1_");
    p.m_bSmallFile = 1;
    p.m_dwTimeInterval = 60;
    ASSERT_EQ(RPStartRec(m_id, &p), 0);
    Feed(frames, 1);
    ASSERT_EQ(RPStopRec(m_id), 0);
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"ch1_1700000000.asf", "reclog.txt"}));
    std::ifstream log(folder + "/reclog.txt");
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, "ch1_1700000000.asf 3 1");
    CheckFile(folder + "/ch1_1700000000.asf");
    EXPECT_EQ(g_states.Count(RECORDER_FILE_START), 1u);
    EXPECT_EQ(g_states.Count(RECORDER_FILE_STARTTIME), 1u);
}

TEST_F(RecordingTest, LiveRtpFromTheTransportIsRecorded) {
    corvane_test::CTempDir dir;
    const std::vector<TSrcFrame> frames = SourceFrames(dir);
    ASSERT_GT(frames.size(), 100u);
    const std::string folder = dir.File("live");
    TRecStartParam p = Start(folder, "live.asf");
    p.m_bNoNetRcv = 0;  // the recorder starts its own receivers
    p.m_bAddOne = 1;
    ASSERT_EQ(RPStartRec(m_id, &p), 0);
    CVxvMediaSnd audio, video;
    ASSERT_EQ(audio.Create(2048, 64000, 25, 0), 0);
    ASSERT_EQ(video.Create(0x80000, 40000000, 25, 106), 0);
    auto param = [](uint16_t to) {
        const uint16_t from = corvane_test::FreeUdpPortPair();
        TNetSndParam t{};
        t.m_byNum = 1;
        t.m_tLocalNet.m_dwRTPAddr = t.m_tLocalNet.m_dwRTCPAddr = htonl(INADDR_LOOPBACK);
        t.m_tLocalNet.m_wRTPPort = from;
        t.m_tLocalNet.m_wRTCPPort = static_cast<u16>(from + 1);
        t.m_tRemoteNet[0].m_dwRTPAddr = t.m_tRemoteNet[0].m_dwRTCPAddr = htonl(INADDR_LOOPBACK);
        t.m_tRemoteNet[0].m_wRTPPort = to;
        t.m_tRemoteNet[0].m_wRTCPPort = static_cast<u16>(to + 1);
        return t;
    };
    ASSERT_EQ(audio.SetNetSndParam(param(m_ports[0])), 0);
    ASSERT_EQ(video.SetNetSndParam(param(m_ports[1])), 0);
    size_t videoSent = 0;
    for (const TSrcFrame& f : frames) {
        TFrameHdr h{};
        h.m_pData = const_cast<u8*>(f.data.data());
        h.m_dwDataSize = static_cast<u32>(f.data.size());
        h.m_byFrameRate = 25;
        if (f.video) {
            h.m_byMediaType = 106;
            h.m_dwTimeStamp = (f.ms - frames.front().ms) * 90;
            h.m_bKeyFrame = f.key;
            h.m_wVideoWidth = 1280;
            h.m_wVideoHeight = 720;
            ASSERT_EQ(video.Send(&h), 0);
            ++videoSent;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            h.m_byMediaType = 0;
            h.m_dwTimeStamp = (f.ms - frames.front().ms) * 8;
            ASSERT_EQ(audio.Send(&h), 0);
        }
    }
    Drained(videoSent * 9 / 10);
    // The debug prints walk the recording writer while it runs.
    asfmgrinfo(2);
    getrecid(m_id);
    recasfstatis(0, 0);
    ASSERT_EQ(RPStopRec(m_id), 0);
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"live.asf"}));
    const size_t written = CheckFile(folder + "/live.asf");
    EXPECT_GT(written, videoSent * 9 / 10);
    EXPECT_LE(written, videoSent);
}

class SilentStreamTest : public RecordingTest {
protected:
    SilentStreamTest() { m_maxStreamDelay = 200; }
};

TEST_F(SilentStreamTest, SilenceRepeatsTheStreamStopState) {
    rectest::CScreen screen;
    corvane_test::CTempDir dir;
    const size_t before = g_states.Count(RECORDER_STREAM_STOP);
    TRecStartParam p = Start(dir.File("quiet"), "q.asf");
    ASSERT_EQ(RPStartRec(m_id, &p), 0);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return g_states.Count(RECORDER_STREAM_STOP) >= before + 2; }, 30000));
    EXPECT_TRUE(screen.Has("[CRecorder::RecCallbackProcess]RECASF_CB_STREAM_STOP m_pfStatCB(RECORDER_STREAM_STOP).\n"));
    ASSERT_EQ(RPStopRec(m_id), 0);
}

}  // namespace
