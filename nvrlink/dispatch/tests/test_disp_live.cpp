// A live view end to end: the view is started through the live-view dispatcher, the
// simulated NVR streams an H.264 clip made with ffmpeg/libx264 over RTP to the port the
// view names, and stops when the view is stopped.
#include <thread>

#include "testing/support/clip_support.h"
#include "media/transport/tests/test_util.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"

using namespace disptest;

TEST_F(DispSimTest, LiveViewStreamsUntilStopped) {
    constexpr int kW = 320, kH = 240, kFrames = 30;
    corvane_test::CTempDir dir("live");
    const auto clipPath = dir / "clip.h264";
    ASSERT_TRUE(codectest::MakeH264Clip(clipPath, kFrames, kW, kH, 10, 0));
    const auto units = codectest::SplitAccessUnits(codectest::ReadFile(clipPath));
    ASSERT_EQ(units.size(), size_t(kFrames));
    std::vector<nvrsim::TSimFrame> clip;
    for (const auto& u : units) {
        nvrsim::TSimFrame f;
        f.bytes = codectest::FourByteStartCodes(u.bytes, 6);
        f.bKey = u.key;
        clip.push_back(std::move(f));
    }
    nvrsim::CSimLiveMedia::Instance().SetClip(clip, kW, kH);

    mntest::Library lib;
    ASSERT_TRUE(lib.ok);
    mntest::Collector got;
    CVxvMediaRcv rcv;
    const u16 port = mntest::FreePortPair();
    ASSERT_EQ(rcv.Create(1 << 20, &mntest::Collector::Proc, got.Ctx(), 0), 0);
    ASSERT_EQ(rcv.SetNetRcvLocalParam(mntest::LocalParam(port)), 0);
    ASSERT_EQ(rcv.StartRcv(), 0);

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
    rcv.StopRcv();
}
