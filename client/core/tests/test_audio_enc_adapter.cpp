// Talk-back through the adapter: PCM from SDL's disk audio driver is encoded and arrives as
// A-law RTP at a UDP socket on loopback, directly or wrapped for a SOCKS5 relay.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "client/core/nc_audio_enc_adapter.h"
#include "client/core/nc_nvr_data.h"
#include "client/core/tests/disk_capture.h"
#include "testing/support/test_support.h"

namespace {

CDiskCapture g_capture;

class UdpSink {
public:
    UdpSink() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        timeval tv{0, 200000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~UdpSink() { close(fd); }
    std::vector<uint8_t> Next(int ms = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        uint8_t buf[2048];
        while (std::chrono::steady_clock::now() < end) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n > 0) return std::vector<uint8_t>(buf, buf + n);
        }
        return {};
    }
    int fd;
    uint16_t port = 0;
};

TEST(AudioEncAdapter, VolumeAndMuteNeedACreatedEncoder) {
    CNcAudioEncAdapter a;
    EXPECT_EQ(a.SetVolume(50), 0);
    EXPECT_EQ(a.SetMute(false), 0);
    EXPECT_EQ(a.Start(htonl(INADDR_LOOPBACK), 5000, 0, false, 0, 0), 0);
    ASSERT_EQ(a.Create(false), 1);
    CVxvEncoder* first = a.m_pVxvEncoder;
    ASSERT_EQ(a.Create(true), 1);
    EXPECT_EQ(a.m_pVxvEncoder, first);
    EXPECT_EQ(a.SetVolume(50), 1);
    EXPECT_EQ(a.SetMute(false), 1);
}

TEST(AudioEncAdapter, SendsALawDirectlyAndThroughARelay) {
    UdpSink direct, relay, moved;
    CNcAudioEncAdapter a;
    ASSERT_EQ(a.Create(true), 1);
    ASSERT_EQ(a.Start(htonl(INADDR_LOOPBACK), direct.port, 0, false, 0, 0), 1);
    a.SetVolume(80);
    a.SetMute(false);
    std::vector<uint8_t> p = direct.Next();
    ASSERT_GE(p.size(), 12u);
    EXPECT_EQ(p[0] >> 6, 2);    // RTP version 2
    EXPECT_EQ(p[1] & 0x7F, 8);  // A-law, whatever the format switch
    // Moving the destination to a relay while sending: each packet names the destination.
    ASSERT_EQ(a.Start(htonl(0x0A000005), 6000, 0, true, htonl(INADDR_LOOPBACK), relay.port), 1);
    std::vector<uint8_t> r = relay.Next();
    ASSERT_GE(r.size(), 22u);
    const uint8_t head[10] = {0, 0, 0, 1, 10, 0, 0, 5, 0x17, 0x70};
    EXPECT_TRUE(std::equal(head, head + 10, r.begin()));
    EXPECT_EQ(r[10] >> 6, 2);
    a.Stop();
    EXPECT_EQ(a.m_bSending, 0u);
    EXPECT_EQ(a.m_bCreated, 1u);
}

TEST(AudioEncAdapter, BroadcastOfAnNvrObject) {
    UdpSink sink;
    TNvrInfo r{};
    CNcNvrData nvr(r, NC_INVALID_INS);
    nvr.m_dwSendIp = htonl(INADDR_LOOPBACK);
    nvr.m_wSendPort = sink.port;
    ASSERT_TRUE(nvr.StartBroadcastEncoder());
    CNcAudioEncAdapter* first = nvr.m_pAudioEnc;
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(nvr.StartBroadcastEncoder());
    ASSERT_NE(nvr.m_pAudioEnc, nullptr);
    EXPECT_FALSE(sink.Next().empty());
    nvr.m_byCallState = 1;  // a voice call is not a broadcast
    EXPECT_FALSE(nvr.StopBroadcastEncoder());
    EXPECT_EQ(nvr.m_byCallState, 1);
    nvr.m_byCallState = 2;
    EXPECT_TRUE(nvr.StopBroadcastEncoder());
    EXPECT_EQ(nvr.m_pAudioEnc, nullptr);
    EXPECT_EQ(nvr.m_wSendPort, 0);
    EXPECT_EQ(nvr.m_byCallState, 0);
}

}  // namespace
