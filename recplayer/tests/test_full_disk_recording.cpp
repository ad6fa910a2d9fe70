// Recordings whose disk filled: the recorder (and the record writer under it) stops at the
// first write that does not fit and ends the file with what it took before. That file is a
// whole record file of its own: ffprobe and ffmpeg read it without an error, its frames are
// the first ones written, and the player plays it to its end with its own length, without the
// open or cut-file message.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <vector>

#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "media/record/asf_file_reader.h"
#include "media/record/asf_guid.h"
#include "media/record/tests/peer_tools.h"
#include "media/recorder/recorder.h"
#include "media/recorder/recorder_table.h"
#include "media/recorder/rp_api.h"
#include "media/recorder/tests/disk_room.h"
#include "media/recorder/tests/rec_start_support.h"
#include "recplayer/app/main_frame.h"
#include "recplayer/app/player_entry.h"
#include "recplayer/tests/clip_asf.h"
#include "recplayer/tests/frame_test.h"
#include "testing/support/clip_support.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

constexpr int kClipFrames = 250;  // ten seconds

struct TVideoPacket {
    std::string time;
    size_t size;
    bool key;
    bool operator==(const TVideoPacket&) const = default;
};

// ffprobe's video packets of a file in order.
std::vector<TVideoPacket> VideoPackets(const std::string& path) {
    std::vector<TVideoPacket> packets;
    std::istringstream in(rectest::RunTool(
        "ffprobe -v error -select_streams v:0 -show_entries packet=pts_time,size,flags -of csv=p=0 '" + path + "'"));
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream ls(line);
        std::string time, size, flags;
        if (!std::getline(ls, time, ',') || !std::getline(ls, size, ',') || !std::getline(ls, flags)) continue;
        packets.push_back({time, size_t(std::stoul(size)), flags.find('K') != std::string::npos});
    }
    return packets;
}

std::atomic<int> g_stops{0};
std::atomic<int> g_stopReason{-1};

void OnRecState(u32, u32 state, void* data, u32, u32) {
    if (state != RECORDER_REC_STOP) return;
    g_stopReason = static_cast<const TRecStopInfo*>(data)->m_wReason;
    ++g_stops;
}

// A recording of the clip (H.264 and silent G.711) by the recorder into folder/name with
// `room` bytes left on its disk; the stop reason it reports, or -1 when it did not stop.
int RecordOntoAFullDisk(const std::filesystem::path& work, const std::string& folder, const char* name, rlim_t room,
                        int frames) {
    const auto h264 = work / "record.h264";
    if (!codectest::MakeH264Clip(h264, frames, recplayertest::kClipW, recplayertest::kClipH, recplayertest::kClipGop,
                                 0))
        return -1;
    const auto units = codectest::SplitAccessUnits(codectest::ReadFile(h264));
    TRPInitParam init{1, 0, 0, 0, nullptr, 0};
    TRPSysParam sys;
    if (RPInit(&init, &sys) != 0) return -1;
    int reason = -1;
    u32 id = 0;
    TRecNetRcvParam n{};
    n.m_byNum = 2;
    n.m_byAudioNum = 1;  // stream 0 audio, stream 1 video, handed in here
    n.m_atRcvAddr[0] = {htonl(INADDR_LOOPBACK), corvane_test::FreeUdpPortPair()};
    n.m_atRcvAddr[1] = {htonl(INADDR_LOOPBACK), corvane_test::FreeUdpPortPair()};
    g_stops = 0;
    if (RPCreateRec(&id) == 0 && RPSetRecStateCallback(id, &OnRecState, 0) == 0 && RPSetRecNetRcvParam(id, &n) == 0) {
        rectest::CDiskRoom disk(room);
        TRecStartParam p = rectest::LocalStartParam(folder, name);
        p.m_bAddOne = 1;
        CRecorder* rec = RpGetRecorder(id);
        if (disk.Ok() && rec && RPStartRec(id, &p) == 0) {
            std::vector<u8> silence(320, 0xFF);
            for (size_t i = 0; i < units.size() && g_stops == 0; ++i) {
                const auto f = codectest::FourByteStartCodes(units[i].bytes, 6);
                const u32 ms = u32(i) * recplayertest::kClipFrameMs;
                TFrameHdr v{};
                v.m_pData = const_cast<u8*>(f.data());
                v.m_dwDataSize = u32(f.size());
                v.m_dwSSRC = 0x1234;
                v.m_byMediaType = 106;
                v.m_byFrameRate = 25;
                v.m_dwFrameID = u32(i) + 1;
                v.m_dwTimeStamp = ms * 90;
                v.m_bKeyFrame = units[i].key;
                v.m_wVideoWidth = recplayertest::kClipW;
                v.m_wVideoHeight = recplayertest::kClipH;
                rec->InputFrame(1, &v);
                TFrameHdr a{};
                a.m_pData = silence.data();
                a.m_dwDataSize = u32(silence.size());
                a.m_dwSSRC = 0x1234;
                a.m_dwFrameID = u32(i) + 1;
                a.m_dwTimeStamp = ms * 8;
                rec->InputFrame(0, &a);
                // Paced, so that the writer keeps up as with a camera's stream.
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
            if (corvane_test::WaitUntil([] { return g_stops > 0; }, 30000)) reason = g_stopReason;
            RPStopRec(id);
        }
    }
    RPRelease();
    return reason;
}

class FullDiskRecording : public recplayertest::CFrameTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        corvane::win32::SelectBackend("headless");
        ASSERT_EQ(FilePlayStartup(), 0);
        s_dir = new corvane_test::CTempDir("recplayer_full_disk");
        ASSERT_TRUE(recplayertest::WriteClipAsf(s_dir->Path(), Path("whole.asf"), kClipFrames));
        // The disk holds half of the whole recording.
        s_room = std::filesystem::file_size(Path("whole.asf")) / 2;
        s_taken = recplayertest::WriteClipFrames(s_dir->Path(), Path("full.asf"), kClipFrames, s_room);
        s_recordReason =
            RecordOntoAFullDisk(s_dir->Path(), (s_dir->Path() / "rec").string(), "recorded.asf", s_room, kClipFrames);
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path(const char* name) { return (s_dir->Path() / name).string(); }

    void SetUp() override {
        ASSERT_GT(s_taken, kClipFrames / 4);
        ASSERT_LT(s_taken, kClipFrames) << "the disk did not fill";
        StartFrame(Path("full_disk.ini"));
    }
    std::string Text(const char* name) {
        CControlUI* c = frame_->PaintManager()->FindControl(name);
        return c ? c->GetText().GetData() : std::string();
    }

    static corvane_test::CTempDir* s_dir;
    static uintmax_t s_room;
    static int s_taken;
    static int s_recordReason;
};
corvane_test::CTempDir* FullDiskRecording::s_dir = nullptr;
uintmax_t FullDiskRecording::s_room = 0;
int FullDiskRecording::s_taken = 0;
int FullDiskRecording::s_recordReason = -1;

TEST_F(FullDiskRecording, OtherReadersReadEveryFrameWrittenBeforeTheDiskFilled) {
    const std::string full = Path("full.asf");
    EXPECT_LE(std::filesystem::file_size(full), s_room);
    const std::string out = rectest::RunTool(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries format=format_name:stream=nb_read_frames "
        "-of csv=p=0 '" +
        full + "'");
    // The stream's line, then the format's.
    EXPECT_EQ(out.substr(out.find('\n') + 1, 4), "asf\n") << out;
    const int read = std::atoi(out.c_str());
    EXPECT_LE(read, s_taken) << out;
    // The frames are the whole recording's first ones, as written; the writer leaves out only
    // what lay in the packet that did not fit: the frame begun before it, and those within it.
    const std::vector<TVideoPacket> cut = VideoPackets(full), whole = VideoPackets(Path("whole.asf"));
    ASSERT_EQ(cut.size(), size_t(read));
    ASSERT_LT(cut.size(), whole.size());
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin())) << "the cut recording's frames differ";
    size_t lost = 0;
    for (int i = read + 1; i < s_taken; ++i) lost += whole[i].size;
    EXPECT_LE(lost, kAsfPacketSize) << s_taken - read << " frames left out of " << s_taken;
    EXPECT_EQ(rectest::RunTool("ffmpeg -v error -i '" + full + "' -f null -"), "")
        << "the cut recording does not decode cleanly";
}

TEST_F(FullDiskRecording, TheRecorderStopsWithAWriteErrorAndOthersReadItsFile) {
    EXPECT_EQ(s_recordReason, STOPREASON_WRITE_ERROR);
    const std::string recorded = Path("rec/recorded.asf");
    ASSERT_TRUE(std::filesystem::exists(recorded));
    EXPECT_LE(std::filesystem::file_size(recorded), s_room);
    EXPECT_EQ(rectest::RunTool("ffmpeg -v error -i '" + recorded + "' -f null -"), "")
        << "the cut recording does not decode cleanly";
    const std::vector<TVideoPacket> packets = VideoPackets(recorded);
    EXPECT_GT(packets.size(), size_t(kClipFrames / 4));
    EXPECT_LT(packets.size(), size_t(kClipFrames));
    ASSERT_FALSE(packets.empty());
    EXPECT_TRUE(packets.front().key);
}

// The video frames our reader hands out, pulled one by one and played by its timer (at 16
// times the pace), with whether the play ended with the end code.
struct TReaderFrames {
    std::vector<size_t> pulled, played;
    bool ended = false;
};

struct TPlayed {
    std::mutex lock;
    std::condition_variable done;
    std::vector<size_t> sizes;
    bool ended = false;
};

void OnPlayed(uintptr_t context, u16 state, u32, TStreamDataPayload* f) {
    auto* p = reinterpret_cast<TPlayed*>(context);
    std::lock_guard<std::mutex> guard(p->lock);
    if (state == VXMFILE_STATE_END) {
        p->ended = true;
        p->done.notify_all();
    } else if (f->dwFrameSize && f->byStreamNumber == 1) {
        p->sizes.push_back(f->dwFrameSize);
    }
}

TReaderFrames ReadWithOurReader(const std::string& path) {
    TReaderFrames out;
    CVxvASFFileReader r;
    TPlayed played;
    EXPECT_EQ(r.Open(path.c_str(), &OnPlayed, reinterpret_cast<uintptr_t>(&played), nullptr), 0);
    EXPECT_EQ(r.Start(0, false, false), 0);
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    while (r.GetNextFrame(&state, &f) == 0 && out.pulled.size() < 10000)
        if (f->byStreamNumber == 1) out.pulled.push_back(f->dwFrameSize);
    EXPECT_EQ(state, VXMFILE_STATE_END);
    r.SetPlayRate(1, 16);
    EXPECT_EQ(r.Start(0, true, false), 0);
    {
        std::unique_lock<std::mutex> guard(played.lock);
        out.ended = played.done.wait_for(guard, std::chrono::seconds(60), [&] { return played.ended; });
        out.played = played.sizes;
    }
    r.Close();
    return out;
}

// The sizes of the video frames ffprobe counts (by decoding) in a file.
std::vector<size_t> ProbedFrameSizes(const std::string& path) {
    const int counted = std::atoi(rectest::RunTool("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                                   "stream=nb_read_frames -of csv=p=0 '" +
                                                   path + "'")
                                      .c_str());
    std::vector<size_t> sizes;
    for (const TVideoPacket& p : VideoPackets(path)) sizes.push_back(p.size);
    EXPECT_LE(size_t(counted), sizes.size());
    sizes.resize(std::min(sizes.size(), size_t(counted)));
    return sizes;
}

// A file cut inside a frame that spans packets: that frame's first part is all there is of
// it. Our reader leaves it out, as other readers do, and still ends the play.
TEST_F(FullDiskRecording, OurReaderLeavesOutTheFrameTheCutBroke) {
    // The whole recording cut after the packet where a large frame begins, the last frame
    // begun in its packet: the rest of that frame is lost, as when the disk filled.
    std::istringstream in(rectest::RunTool(
        "ffprobe -v error -select_streams v:0 -show_entries packet=size,pos -of csv=p=0 '" + Path("whole.asf") + "'"));
    std::vector<std::pair<long long, long long>> packets;  // size, position
    for (std::string line; std::getline(in, line);)
        packets.emplace_back(std::atoll(line.c_str()), std::atoll(line.c_str() + line.find(',') + 1));
    long long cutAt = -1;
    size_t broken = 0;
    for (size_t n = 30; n + 1 < packets.size() && cutAt < 0; ++n) {
        if (packets[n].first > 4000 && packets[n + 1].second > packets[n].second) {
            cutAt = packets[n].second + kAsfPacketSize;
            broken = n;
        }
    }
    ASSERT_GT(cutAt, 0) << "no large frame ends a packet";
    const std::vector<u8> whole = codectest::ReadFile(Path("whole.asf"));
    ASSERT_LT(size_t(cutAt), whole.size());
    {
        FILE* out = fopen(Path("cut_frame.asf").c_str(), "wb");
        ASSERT_TRUE(out);
        ASSERT_EQ(fwrite(whole.data(), 1, size_t(cutAt), out), size_t(cutAt));
        fclose(out);
    }
    for (const char* name : {"full.asf", "cut_frame.asf"}) {
        SCOPED_TRACE(name);
        const std::vector<size_t> probed = ProbedFrameSizes(Path(name));
        ASSERT_GT(probed.size(), 20u) << "cut at " << cutAt;
        if (std::string(name) == "cut_frame.asf") {
            EXPECT_EQ(probed.size(), broken) << "the cut frame is counted";
        }
        const TReaderFrames ours = ReadWithOurReader(Path(name));
        EXPECT_EQ(ours.pulled, probed);
        EXPECT_TRUE(ours.ended) << "no end callback";
        EXPECT_EQ(ours.played, probed);
    }
}

// Both cut files, the writer's and the recorder's, play to their ends.
TEST_F(FullDiskRecording, ThePlayerPlaysThemToTheirEnds) {
    for (const char* name : {"full.asf", "rec/recorded.asf"}) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        const double seconds = std::atof(
            rectest::RunTool("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'").c_str());
        ASSERT_GT(seconds, 1.0);
        frame_->OpenPath(path);
        const TLocalPlayContext& ctx = frame_->Context();
        ASSERT_EQ(ctx.m_nPlayState, kPlayStatePlaying);
        EXPECT_FALSE(ctx.GetCurrentFile()->m_bFailed);
        const std::string shown = std::filesystem::path(path).filename().string();
        EXPECT_EQ(Text("localplayer_playing_file"), shown);
        // Its length is that of the frames it holds, not the whole recording's.
        EXPECT_NEAR(double(ctx.m_dwTotalSeconds), seconds, 1.0);
        ASSERT_TRUE(PumpUntil([&] { return ctx.m_nPicWidth == recplayertest::kClipW; }));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(ua::Click(hwnd_, "player_fast_btn"));
        ASSERT_TRUE(PumpUntil([&] { return ctx.m_nPlayState != kPlayStatePlaying; }, 60));
        EXPECT_EQ(ctx.m_nPlayState, kPlayStateReady);
        // The end of its data is its end: no cut-file or open error is shown, and the
        // title band no longer names a playing file.
        EXPECT_EQ(Text("localplayer_playing_file"), "");
        EXPECT_FALSE(ctx.GetCurrentFile()->m_bFailed);
        ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    }
}

}  // namespace
