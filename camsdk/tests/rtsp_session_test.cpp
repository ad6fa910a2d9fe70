// Live view over RTSP against GStreamer's RTSP server on loopback: the session sets up the
// track, forwards the interleaved RTP to a local port where ffmpeg decodes it, and stop tears
// the session down.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "camsdk/camsdk.h"
#include "camsdk/rtsp/rs_session.h"
#include "camsdk/rtsp/rtsp_wrapper.h"
#include "camsdk/tests/camsim_process.h"
#include "testing/support/test_support.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

class RtspLive : public ::testing::Test {
protected:
    void SetUp() override {
        int32_t err = 0;
        ASSERT_EQ(1, IPC_InitDll(0, 0, &err));
        m_h = IPC_CreateHandle(kLoopback, 80, "admin", "admin");
    }
    void TearDown() override {
        IPC_DestroyHandle();
        IPC_ReleaseDll();
    }
    TIpcRealPlayParam Param(uint16_t rtspPort, uint16_t videoPort, const char* user, const char* pwd) const {
        TIpcRealPlayParam p;
        memset(&p, 0, sizeof p);
        p.localip = htonl(kLoopback);
        p.wRtspPort = rtspPort;
        p.rtpvideoport = videoPort;
        p.rtcpvideoport = uint16_t(videoPort + 1);
        snprintf(p.szRtspUser, sizeof p.szRtspUser, "%s", user);
        snprintf(p.szRtspPwd, sizeof p.szRtspPwd, "%s", pwd);
        snprintf(p.szRtspUrl, sizeof p.szRtspUrl, "rtsp://127.0.0.1:%u/test", rtspPort);
        return p;
    }
    // ffmpeg reading the forwarded track through an SDP file: it ends after `frames` pictures.
    bool StartDecoder(uint16_t port, int frames) {
        const std::string sdp = m_dir.File("live.sdp");
        std::ofstream(sdp) << "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=camsdk\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                           << "m=video " << port << " RTP/AVP 26\r\n";
        return m_ffmpeg.Start({"ffmpeg", "-nostdin", "-v", "error", "-protocol_whitelist", "file,udp,rtp", "-i", sdp,
                               "-frames:v", std::to_string(frames), "-f", "null", "-"},
                              m_dir.File("ffmpeg.log"));
    }

    corvane_test::CTempDir m_dir{"camsdk-rtsp"};
    corvane_test::CPeerProcess m_ffmpeg;
    TIpcHandle m_h = 0;
};

}  // namespace

TEST_F(RtspLive, ForwardedStreamDecodesAndStopTearsDown) {
    CCamSimProcess server({}, "/usr/bin/python3", RTSPSRV_PATH);
    ASSERT_NE(0, server.Port());
    const uint16_t video = corvane_test::FreeUdpPortPair();
    ASSERT_TRUE(StartDecoder(video, 10));
    TIpcRealPlayParam p = Param(server.Port(), video, "", "");
    int32_t err = -1;
    const uint32_t id = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
    ASSERT_NE(0u, id) << err;
    const uint32_t handle = id - 1;
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !m_ffmpeg.Running(); }, 20000));
    EXPECT_EQ(0, m_ffmpeg.Stop());  // ten pictures decoded from the forwarded packets
    camsdk::TRsStats stats{};
    ASSERT_TRUE(camsdk::rtsp_session_stats(handle, &stats));
    EXPECT_GT(stats.qwForwarded, 10u);
    EXPECT_EQ(0u, stats.dwBadFrames);
    EXPECT_EQ(4u, camsdk::rtsp_session_state(handle));
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));
    EXPECT_EQ(-1, camsdk::rtspwrap::State(handle));
    EXPECT_EQ(0u, camsdk::rtsp_session_state(handle));
}

TEST_F(RtspLive, DigestLoginIsAnsweredOnceAndWrongOnesAreNotRetried) {
    CCamSimProcess server({"--user", "cam:pw1"}, "/usr/bin/python3", RTSPSRV_PATH);
    ASSERT_NE(0, server.Port());
    const uint16_t video = corvane_test::FreeUdpPortPair();
    TIpcRealPlayParam good = Param(server.Port(), video, "cam", "pw1");
    int32_t err = 0;
    const uint32_t id = IPC_StartRealPlay(&m_h, 1, &good, 0, nullptr, nullptr, &err);
    ASSERT_NE(0u, id);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return camsdk::rtsp_session_state(id - 1) == 4; }, 10000));
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));

    // Refused credentials: one more DESCRIBE with them, then the wrapper waits, sending nothing.
    TIpcRealPlayParam bad = Param(server.Port(), video, "cam", "wrong");
    const uint32_t badId = IPC_StartRealPlay(&m_h, 1, &bad, 0, nullptr, nullptr, &err);
    ASSERT_NE(0u, badId);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return camsdk::rtspwrap::State(badId - 1) == 6; }, 10000));
    EXPECT_EQ(1u, camsdk::rtsp_session_state(badId - 1));  // never got to SETUP
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, badId, &err));
}
