// A live view end to end: the view is started through the live-view dispatcher, the
// simulated NVR streams an H.264 clip made with ffmpeg/libx264 over RTP to the port the
// view names, and stops when the view is stopped; a record's reverse play streams back to the
// record's start and no further.
#include <cstring>
#include <thread>
#include <utility>

#include "testing/support/clip_support.h"
#include "media/transport/tests/test_util.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"
#include "testing/nvrsim/sim_clip_file.h"

using namespace disptest;

namespace {

// A viewer on loopback: the media library and a receiver on a free port pair that hands what
// it receives to `got`.
struct TViewer {
    mntest::Library lib;
    mntest::Collector got;
    CVxvMediaRcv rcv;
    const u16 port = mntest::FreePortPair();

    void Start() {
        ASSERT_TRUE(lib.ok);
        ASSERT_EQ(rcv.Create(1 << 20, &mntest::Collector::Proc, got.Ctx(), 0), 0);
        ASSERT_EQ(rcv.SetNetRcvLocalParam(mntest::LocalParam(port)), 0);
        ASSERT_EQ(rcv.StartRcv(), 0);
    }
};

}  // namespace

TEST_F(DispSimTest, LiveViewStreamsUntilStopped) {
    constexpr int kW = 320, kH = 240, kFrames = 30;
    corvane_test::CTempDir dir("live");
    const auto clipPath = dir / "clip.h264";
    ASSERT_TRUE(codectest::MakeH264Clip(clipPath, kFrames, kW, kH, 10, 0));
    const std::vector<nvrsim::TSimFrame> clip = nvrsim::SimClipFrames(clipPath);
    ASSERT_EQ(clip.size(), size_t(kFrames));
    nvrsim::CSimLiveMedia::Instance().SetClip(clip, kW, kH);

    TViewer viewer;
    ASSERT_NO_FATAL_FAILURE(viewer.Start());
    mntest::Collector& got = viewer.got;
    const u16 port = viewer.port;

    TBrowseParam view = View();
    view.tDst.dwReserved8 = mntest::Loopback();
    view.tDst.wReserved12 = port;
    ASSERT_EQ(video->StartMonitor(view, 0), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_BEG_VIEW_NTY).result, 0);
    ASSERT_TRUE(got.WaitFor(12));
    // Every frame that arrived is the clip's frame of its time stamp (3,600 per frame at
    // 90 kHz), byte for byte.
    for (const mntest::Frame& f : got.Take()) {
        EXPECT_EQ(f.type, MEDIA_TYPE_H264);
        EXPECT_EQ(f.data, clip[(f.ts / 3600) % clip.size()].bytes) << "frame at " << f.ts;
    }

    ASSERT_EQ(video->StopMonitor(view, 0), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_END_VIEW_RES).result, 0);
    EXPECT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 0u);
    // The stream was sent in full before the stop was answered: a packet of our own sent now
    // comes in behind all of it, so once it is there nothing of the stream is in flight.
    constexpr u32 kFenceSsrc = 0xFE11CE;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = mntest::Loopback();
    to.sin_port = htons(port);
    const auto fence = mntest::RtpPacket(106, 1, 3600, kFenceSsrc, true, {0x65, 0x88, 0x80, 0x40});
    sendto(fd, fence.data(), fence.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(fd);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const mntest::Frame& f : got.Take())
                if (f.ssrc == kFenceSsrc) return true;
            return false;
        },
        30000));
    const size_t stopped = got.Take().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // a slow machine only lets this pass
    EXPECT_EQ(got.Take().size(), stopped);
    viewer.rcv.StopRcv();
}

// A record played from its start for a few seconds, then seeked back to one second after its
// start and played in reverse: the NVR's stream goes back that second (and the rest of the
// frame group it lies in) and then stands still, as a recorder's does at the record's start,
// however much it sent before the seek.
TEST_F(DispSimTest, ReversePlayStreamsBackToTheRecordsStartAndNoFurther) {
    constexpr int kW = 160, kH = 120, kFrames = 50, kGroup = 10, kFps = 25;
    corvane_test::CTempDir dir("reverse");
    const auto clipPath = dir / "clip.h264";
    ASSERT_TRUE(codectest::MakeH264Clip(clipPath, kFrames, kW, kH, kGroup, 0));
    const std::vector<nvrsim::TSimFrame> clip = nvrsim::SimClipFrames(clipPath);
    nvrsim::CSimLiveMedia::Instance().SetClip(clip, kW, kH);

    TViewer viewer;
    ASSERT_NO_FATAL_FAILURE(viewer.Start());
    mntest::Collector& got = viewer.got;
    const u16 port = viewer.port;

    // Kind 1 and the start information: the receive port at 33, the start time at 54 (the
    // start of one of the fixture's one-minute records).
    const uint32_t recStart = 86400 * 3 + 20 * 60;
    std::vector<uint8_t> req(60, 0);
    req[0] = 1;
    std::memcpy(&req[1 + 33], &port, 2);
    std::memcpy(&req[1 + 54], &recStart, 4);
    ASSERT_EQ(record->StartPlayRec30(req.data(), uint32_t(req.size()), 2), 0);
    ASSERT_EQ(WaitWm(WM_NCLIB30_START_PLAYREC_NTY).result, 0);
    const std::vector<std::vector<uint8_t>> started = RecsOf(WM_NCLIB30_START_PLAYREC_NTY);
    ASSERT_FALSE(started.empty());
    ASSERT_GE(started[0].size(), 5u);
    uint32_t task = 0;
    std::memcpy(&task, &started[0][1], 4);
    ASSERT_TRUE(got.WaitFor(4 * kFps, 30000));

    const auto vcr = [&](uint8_t code, uint32_t time) {
        uint8_t cmd[11] = {};
        std::memcpy(cmd, &task, 4);
        cmd[4] = code;
        cmd[5] = 1;
        cmd[6] = 50;  // normal speed
        std::memcpy(cmd + 7, &time, 4);
        return record->PlayRecVcrCtrl30(cmd, 0);
    };
    ASSERT_EQ(vcr(4, recStart + 1), 0);  // seek
    ASSERT_EQ(vcr(10, 0), 0);            // reverse
    // The stream stands still once nothing came for a while.
    size_t n = got.Take().size();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const size_t now = got.Take().size();
            return std::exchange(n, now) == now;
        },
        30000, 1));
    const std::vector<mntest::Frame> all = got.Take();
    const auto place = [](const mntest::Frame& f) { return f.ts / 3600; };
    size_t turn = 1;
    while (turn < all.size() && place(all[turn]) == place(all[turn - 1]) + 1) ++turn;
    ASSERT_LT(turn, all.size()) << "nothing came in reverse";
    EXPECT_LE(all.size() - turn, size_t(kFps + kGroup)) << "the stream went back past the record's start";
    record->StopPlayRec30(task, 2);
    viewer.rcv.StopRcv();
}
