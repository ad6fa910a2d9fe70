/*
 * Checks the port and address arithmetic a pane uses before it receives media. PaneBackPorts is
 * called with a mode, an NVR version, a port base, a device and a stream index; its result has the
 * shape that TPaneRcvInput takes as tBack and PaneRcvAddr copies into the receive record. The last
 * test in the first group opens a real UDP socket, so it depends on the host's network stack,
 * while the others are pure computation.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "client/liveview/pane_ports.h"

namespace {

struct BackCase {
    uint8_t mode;
    uint16_t version;
    uint16_t video, audio;
};

TEST(PanePorts, BackPortsAtVersionBoundaries) {
    // Device 3, stream index 2, connection port base 30000.
    const BackCase cases[] = {
        {1, 5119, 51006, 51007}, {1, 5120, 51010, 51007}, {1, 7679, 51010, 51007},
        {1, 7680, 30010, 30007}, {2, 5119, 60009, 60011}, {2, 9000, 60009, 60011},
    };
    // The versions sit on both sides of 5120 and 7680, where mode 1 changes its result. From 7680
    // on its ports follow the connection base. Mode 2 gives the same pair at 5119 and 9000.
    for (const BackCase& c : cases) {
        TPaneBackPorts p = PaneBackPorts(c.mode, c.version, 30000, 3, 2);
        EXPECT_EQ(p.wVideo, c.video) << "mode " << int(c.mode) << " version " << c.version;
        EXPECT_EQ(p.wAudio, c.audio) << "mode " << int(c.mode) << " version " << c.version;
    }
    // 16-bit arithmetic wraps instead of overflowing into a wider value.
    EXPECT_EQ(PaneBackPorts(1, 8000, 65534, 1, 0).wVideo, 65534);
    // Device 128 contributes 3 * 128 = 384 and stream index 1 contributes 2, so the sum is 65918,
    // which the 16-bit port holds as 382.
    EXPECT_EQ(PaneBackPorts(1, 8000, 65535, 128, 1).wVideo, (uint16_t)(65535 + 384 + 2 - 3));
    // Four ports per step: 67 * 4 = 268, more than a byte could hold, while the sum 65268 still
    // fits 16 bits.
    EXPECT_EQ(PaneVideoPort(65000, 67), (uint16_t)(65000 + 268));
}

TEST(PanePorts, ReceiveRecordCarriesRelayOnlyWithProxy) {
    TPaneRcvInput in;
    in.wDstPort = 20016;
    in.byTraMode = 1;
    in.dwBackIp = 0x0200007F;
    in.tBack = {51010, 51007};
    TMediaRcvAddr a = PaneRcvAddr(in);
    EXPECT_EQ(a.tVideoRtp.wPort, 20016);
    EXPECT_EQ(a.tVideoRtcp.wPort, 20017);
    EXPECT_EQ(a.tAudioRtp.wPort, 20018);
    EXPECT_EQ(a.tAudioRtcp.wPort, 20019);
    EXPECT_EQ(a.tVideoRtp.dwIp, 0u);
    EXPECT_EQ(a.tVideoBack.wPort, 51010);
    EXPECT_EQ(a.tAudioBack.wPort, 51007);
    EXPECT_EQ(a.tVideoBack.dwIp, 0x0200007Fu);
    EXPECT_EQ(a.dwRelayMode, 0u);
    EXPECT_EQ(a.dwRelayIp, 0u);
    EXPECT_EQ(a.wRelayVideoPort, 0);
    EXPECT_EQ(a.wRelayAudioPort, 0);

    // The rest of the input stays as it was, so the relay fields can change only because of the
    // proxy.
    in.tSocks = {true, 0x0500007F, 40001, 40003};
    a = PaneRcvAddr(in);
    EXPECT_EQ(a.dwRelayMode, 1u);
    EXPECT_EQ(a.dwRelayIp, 0x0500007Fu);
    EXPECT_EQ(a.wRelayVideoPort, 40001);
    EXPECT_EQ(a.wRelayAudioPort, 40003);
}

TEST(PanePorts, ProbeSeesAPortInUse) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // The port stays zero from the initialiser, so bind picks a free one and getsockname has to
    // read it back.
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, (sockaddr*)&sa, sizeof sa), 0);
    socklen_t len = sizeof sa;
    ASSERT_EQ(::getsockname(fd, (sockaddr*)&sa, &len), 0);
    uint16_t port = ntohs(sa.sin_port);
    // 0 means taken and 1 means free. The socket must still be open here, since closing it
    // releases the port.
    EXPECT_EQ(ProbeUdpPort(port), 0);
    ::close(fd);
    EXPECT_EQ(ProbeUdpPort(port), 1);
}

}  // namespace

namespace {
// The pane accepts its stream only from where it comes.
TEST(PanePorts, SenderIsWhereTheStreamComesFrom) {
    struct Case {
        uint8_t mode;
        bool socks;
        uint32_t sender;
    };
    const uint32_t nvr = 0x0A00007F, device = 0x0B00007F, relay = 0x0C00007F;
    const Case cases[] = {{0, false, nvr}, {1, false, nvr}, {2, false, device}, {1, true, relay}, {2, true, relay}};
    for (const Case& c : cases) {
        TPaneRcvInput in;
        in.wDstPort = 20016;
        in.byTraMode = c.mode;
        in.dwNvrIp = nvr;
        // Mode 0 has no back address, so its sender must come from dwNvrIp. In mode 2 the two
        // addresses differ, which shows that the device is chosen.
        in.dwBackIp = c.mode == 2 ? device : c.mode == 1 ? nvr : 0;
        if (c.socks) in.tSocks = {true, relay, 40001, 40003};
        EXPECT_EQ(PaneRcvAddr(in).dwSenderIp, c.sender) << "mode " << int(c.mode) << " socks " << c.socks;
    }
}
}  // namespace
