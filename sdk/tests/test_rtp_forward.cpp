// RTP packets of a stream handed to callbacks, and relays of local addresses.
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/rtp_forward.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/nvrsim/sim_live_media.h"
#include "testing/support/test_support.h"

namespace sdktest {
namespace {

// A loopback UDP socket that stands for a packet's sender or receiver. The object owns its
// descriptor and closes it at the end of its scope, so keep one object per socket.
struct TUdp {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    uint16_t port = 0;
    TUdp() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = inet_addr("127.0.0.1");
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // The bind asked for port 0, which lets the kernel pick a free one. Only getsockname can
        // tell which, and it is kept in host byte order because SendTo and Setting both start from
        // host order.
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~TUdp() { close(fd); }
    void SendTo(uint16_t to, const std::vector<uint8_t>& b) const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = inet_addr("127.0.0.1");
        a.sin_port = htons(to);
        sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // An empty result means that nothing came within the time given. Tests that expect a packet
    // use the long default, and those that expect silence pass a short wait. Since a datagram
    // without payload looks the same, test packets must carry bytes.
    std::vector<uint8_t> Recv(int ms = 5000) const {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) != 1) return {};
        uint8_t b[2048];
        ssize_t n = recv(fd, b, sizeof b, 0);
        return n > 0 ? std::vector<uint8_t>(b, b + n) : std::vector<uint8_t>{};
    }
};

// A hand-written RTP packet: version 2, marker, type 96, sequence, time stamp, SSRC, payload.
std::vector<uint8_t> Packet(uint16_t seq, uint8_t fill) {
    // The first byte 0x80 is version 2 with no padding, extension or contributing sources; 0xE0 is
    // the marker bit 0x80 plus type 96 (0x60). The sequence goes high byte first, so 300 becomes
    // 0x01 0x2C. The time stamp is 3000.
    std::vector<uint8_t> p = {0x80, 0xE0, uint8_t(seq >> 8), uint8_t(seq), 0, 0, 0x0B, 0xB8, 0x12, 0x34, 0x56, 0x78};
    // With 40 payload bytes behind the 12-byte header a packet has 52 bytes. The fill value tells
    // one test packet from another after a relay has passed it on.
    p.insert(p.end(), 40, fill);
    return p;
}

// The two fields differ in byte order: the port is a host-order number, while the address is in
// network order as inet_addr returns it.
TSDK_RtpNetSetting Setting(uint16_t port) {
    TSDK_RtpNetSetting s;
    s.tDetail.wRtpPort = port;
    s.tDetail.dwRtpIp = inet_addr("127.0.0.1");
    return s;
}

// Guards both lists below, since the callbacks may run on another thread than the test that reads
// them.
std::mutex g_packLock;
// Each entry pairs a packet's bytes with the context it came with. Nothing here empties the lists,
// so entry 0 is the first packet of the whole process, and a later check must compare counts
// instead of expecting an empty list.
std::vector<std::pair<std::vector<uint8_t>, uint32_t>> g_video, g_audio;
// The bytes are copied out, so the entry stays valid whatever becomes of the buffer after the
// callback returns.
void OnVideo(const uint8_t* p, uint32_t n, uint32_t ctx) {
    std::lock_guard<std::mutex> g(g_packLock);
    g_video.push_back({std::vector<uint8_t>(p, p + n), ctx});
}
void OnAudio(const uint8_t* p, uint32_t n, uint32_t ctx) {
    std::lock_guard<std::mutex> g(g_packLock);
    g_audio.push_back({std::vector<uint8_t>(p, p + n), ctx});
}
// Takes the lock itself, and std::mutex is not recursive. Call it only without g_packLock held,
// which is why the tests put their own lock guards in small scopes of their own.
size_t Count(const std::vector<std::pair<std::vector<uint8_t>, uint32_t>>& v) {
    std::lock_guard<std::mutex> g(g_packLock);
    return v.size();
}

}  // namespace

TEST_F(SdkSim, StreamPacketsReachTheCallbacksUntilTheStreamStops) {
    // The clip is a single H.264 access unit: the start code 0, 0, 0, 1, then 0x65, the header of
    // an IDR slice, and three more bytes.
    nvrsim::CSimLiveMedia::Instance().SetClip({{{0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00}, true}}, 16, 16);
    int id = NET_NVR_LoginSync(LoginFrame(port));
    ASSERT_GE(id, 1);
    uint32_t rtp = 0;
    ASSERT_EQ(NET_NVR_GetLocalIdleStreamPort(&rtp), 0);
    TSDK_ApplyVideoStream req;
    req.dwDvsId = 1;
    req.dwRcvIp = inet_addr("127.0.0.1");
    req.wRcvPort = static_cast<uint16_t>(rtp);

    TSDK_CBRtpStreamPackageForward cb;
    // The forward listens on the same port that the stream request names as its receiver, so what
    // the NVR sends arrives at the callbacks.
    cb.tLocal = Setting(static_cast<uint16_t>(rtp));
    cb.pfnVideo = &OnVideo;
    cb.pfnAudio = &OnAudio;
    int index = NET_NVR_ApplyVideoStream(id, req.SerializeParam(), nullptr, 0);
    ASSERT_GE(index, 1) << NET_NVR_SDKGetLastError();
    // The index exists only once the stream has been applied, so the callbacks have to be set
    // after it. It links them to the stream and comes back as their context.
    cb.dwStreamIndex = static_cast<uint32_t>(index);
    ASSERT_EQ(NET_NVR_SetRtpStreamPackageForwardCallBack(cb.SerializeParam()), 0);

    // The NVR's video arrives as whole RTP packets with the stream index as context.
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Count(g_video) > 0; }));
    {
        std::lock_guard<std::mutex> g(g_packLock);
        EXPECT_EQ(g_video[0].second, static_cast<uint32_t>(index));
        // The top two bits of an RTP packet's first byte are its version, so 0x80 >> 6 gives 2.
        EXPECT_EQ(g_video[0].first[0] >> 6, 2);
    }
    // Audio on the port two above, byte for byte as sent.
    TUdp peer;
    const std::vector<uint8_t> pkt = Packet(7, 0x5A);
    peer.SendTo(static_cast<uint16_t>(rtp + 2), pkt);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Count(g_audio) > 0; }));
    {
        std::lock_guard<std::mutex> g(g_packLock);
        EXPECT_EQ(g_audio[0].first, pkt);
        EXPECT_EQ(g_audio[0].second, static_cast<uint32_t>(index));
    }

    ASSERT_EQ(NET_NVR_StopVideoStream(index), 0);
    // The second argument picks the receiver: false asks for the video one, true for the audio
    // one. Stopping the stream must remove both, though the callbacks were set by a separate call.
    EXPECT_FALSE(recsdk::CRecSdkGlobal::Get()->RtpForward().HasStream(index, false));
    EXPECT_FALSE(recsdk::CRecSdkGlobal::Get()->RtpForward().HasStream(index, true));
    // Taken after the stop, so packets that came in before it do not count against the comparison
    // below.
    const size_t after = Count(g_audio);
    peer.SendTo(static_cast<uint16_t>(rtp + 2), pkt);
    // Nobody sends to this socket, so the call works as a pause of 200 ms in which a receiver
    // still alive would have raised the count.
    EXPECT_TRUE(peer.Recv(200).empty());  // nothing to wait for: the receivers are gone
    EXPECT_EQ(Count(g_audio), after);
}

TEST_F(SdkSim, ContentSelectorChoosesTheReceivers) {
    const uint16_t base = corvane_test::FreeUdpPortPair();
    ASSERT_NE(base, 0);
    struct {
        uint8_t content;
        bool video, audio;
    } const kCases[] = {{0, true, true}, {1, false, false}, {2, true, false}, {3, false, true}};
    // Each round sets the callbacks again for the same stream 9 and the same ports, so it must
    // replace what the round before left. Content 1 after content 0 shows this: both receivers
    // existed and both must be gone.
    for (const auto& c : kCases) {
        TSDK_CBRtpStreamPackageForward cb;
        cb.tLocal = Setting(base);
        cb.pfnVideo = &OnVideo;
        cb.pfnAudio = &OnAudio;
        cb.dwStreamIndex = 9;
        cb.byContent = c.content;
        ASSERT_EQ(NET_NVR_SetRtpStreamPackageForwardCallBack(cb.SerializeParam()), 0);
        EXPECT_EQ(recsdk::CRecSdkGlobal::Get()->RtpForward().HasStream(9, false), c.video) << int(c.content);
        EXPECT_EQ(recsdk::CRecSdkGlobal::Get()->RtpForward().HasStream(9, true), c.audio) << int(c.content);
    }
}

TEST_F(SdkSim, RelaysResendToTheirDestinations) {
    TUdp d1, d2, d3;
    const uint16_t s1 = corvane_test::FreeUdpPortPair(), s2 = corvane_test::FreeUdpPortPair();
    // The ports are tested for zero, which is no usable port, and for being different, as equal
    // sources would count as one relay.
    ASSERT_TRUE(s1 && s2 && s1 != s2);
    TSDK_NetRtpPackageForwardSetting r1, r2;
    r1.tSrc = Setting(s1);
    r1.atDst[0] = Setting(d1.port);
    r2.tSrc = Setting(s2);
    r2.atDst[0] = Setting(d2.port);
    ASSERT_EQ(NET_NVR_SetRtpPackageForwardSetting(r1.SerializeParam()), 0);
    ASSERT_EQ(NET_NVR_SetRtpPackageForwardSetting(r2.SerializeParam()), 0);
    // Two sources, two relays side by side, each with its own receiver and sender.
    EXPECT_EQ(recsdk::CRecSdkGlobal::Get()->RtpForward().RelayCount(), 2u);

    TUdp peer;
    const std::vector<uint8_t> a = Packet(100, 0x11), b = Packet(200, 0x22);
    peer.SendTo(s1, a);
    peer.SendTo(s2, b);
    std::vector<uint8_t> got1 = d1.Recv(), got2 = d2.Recv();
    // These size checks come first because the comparisons step 12 bytes into each packet, which
    // needs at least a whole header.
    ASSERT_GE(got1.size(), 12u);
    ASSERT_GE(got2.size(), 12u);
    // Only the payload behind the 12-byte header is compared, so the test puts no demand on the
    // sequence number, time stamp or source id that the relay sends.
    EXPECT_EQ(std::vector<uint8_t>(got1.begin() + 12, got1.end()), std::vector<uint8_t>(a.begin() + 12, a.end()));
    EXPECT_EQ(std::vector<uint8_t>(got2.begin() + 12, got2.end()), std::vector<uint8_t>(b.begin() + 12, b.end()));

    // The same source again: new destinations for the running relay, no new entry.
    r1.atDst[0] = Setting(d3.port);
    ASSERT_EQ(NET_NVR_SetRtpPackageForwardSetting(r1.SerializeParam()), 0);
    EXPECT_EQ(recsdk::CRecSdkGlobal::Get()->RtpForward().RelayCount(), 2u);
    peer.SendTo(s1, a);
    // Waiting for the new destination first shows that the relay has handled the packet. After
    // that a short wait is enough to see that the old destination gets nothing.
    EXPECT_GE(d3.Recv().size(), 12u);
    EXPECT_TRUE(d1.Recv(200).empty());

    // A first destination with port 0 ends the list: the relay receives and sends nothing.
    r1.atDst[0] = Setting(0);
    // This destination is valid and bound, but it stands behind the entry with port 0, so it must
    // not be reached.
    r1.atDst[1] = Setting(d1.port);
    ASSERT_EQ(NET_NVR_SetRtpPackageForwardSetting(r1.SerializeParam()), 0);
    peer.SendTo(s1, a);
    EXPECT_TRUE(d1.Recv(200).empty());
    // No further wait is needed, as the 200 ms spent on the first socket have passed for this one
    // too.
    EXPECT_TRUE(d3.Recv(0).empty());
}

// A relay behind a NAT: its NAT fields stand for the RTCP back address and name the peer that
// both of its sockets open the way to, from the source's RTP and RTCP ports.
TEST_F(SdkSim, RelayBehindANatOpensTheWayToItsPeer) {
    // The first socket plays the peer behind the NAT and the second the relay's ordinary
    // destination.
    TUdp nat, d1;
    const uint16_t src = corvane_test::FreeUdpPortPair();
    ASSERT_NE(src, 0);
    TSDK_NetRtpPackageForwardSetting r;
    r.tSrc = Setting(src);
    r.tSrc.dwNatFlag = 1;
    r.tSrc.dwNatIp = inet_addr("127.0.0.1");
    r.tSrc.wNatPort = nat.port;
    r.atDst[0] = Setting(d1.port);
    ASSERT_EQ(NET_NVR_SetRtpPackageForwardSetting(r.SerializeParam()), 0);
    // The two datagrams come from different sockets and may arrive in either order, so their
    // source ports are collected first and sorted before the comparison.
    std::vector<uint16_t> from;
    for (int i = 0; i < 2; ++i) {
        pollfd p{nat.fd, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 5000), 1) << "datagram " << i;
        uint8_t b[64];
        sockaddr_in a{};
        socklen_t n = sizeof a;
        const ssize_t got = recvfrom(nat.fd, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&a), &n);
        // Eight bytes are the RTCP header and the sender's id with no report block behind them,
        // which agrees with the report count of 0 in 0x80.
        ASSERT_EQ(got, 8);
        EXPECT_EQ(b[0], 0x80);
        EXPECT_EQ(b[1], 201);  // an empty receiver report
        from.push_back(ntohs(a.sin_port));
    }
    std::sort(from.begin(), from.end());
    // For a source port of 40000 this expects 40000 and 40001, one datagram from each socket of
    // the relay.
    EXPECT_EQ(from, (std::vector<uint16_t>{src, static_cast<uint16_t>(src + 1)}));
    // What comes back through the NAT's way is relayed.
    const std::vector<uint8_t> a = Packet(300, 0x33);
    nat.SendTo(src, a);
    EXPECT_GE(d1.Recv().size(), 12u);
}

TEST_F(SdkSim, ForwardingFramesAreChecked) {
    EXPECT_EQ(NET_NVR_SetRtpPackageForwardSetting(nullptr), SDK_ERR_INVALID_PARAM);
    EXPECT_EQ(NET_NVR_SetRtpStreamPackageForwardCallBack(nullptr), SDK_ERR_INVALID_PARAM);
    // A time record makes a well-formed frame, but its payload of 7 bytes has not the length that
    // either call expects.
    TSDK_NVRTime t;
    EXPECT_EQ(NET_NVR_SetRtpPackageForwardSetting(t.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(NET_NVR_SetRtpStreamPackageForwardCallBack(t.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    // A source that cannot be bound fails the relay with the transport's code.
    TUdp busy;
    TSDK_NetRtpPackageForwardSetting r;
    r.tSrc = Setting(busy.port);
    EXPECT_EQ(NET_NVR_SetRtpPackageForwardSetting(r.SerializeParam()), ERROR_SND_CREATE_SOCK);
    // A relay that could not start leaves no entry behind.
    EXPECT_EQ(recsdk::CRecSdkGlobal::Get()->RtpForward().RelayCount(), 0u);
}

}  // namespace sdktest
