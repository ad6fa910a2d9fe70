// Detect packets byte for byte: the 9-byte payload, its SOCKS5 form and the whole IPv4 and
// UDP packet, written by hand (checksums summed by hand with RFC 1071).
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <vector>

#include "nvrlink/core/conn/nc_nat_probe.h"
#include "nvrlink/core/conn/nc_raw_socket.h"

namespace {

uint32_t Ip(const char* text) {
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

std::vector<uint8_t> Packet(uint32_t src, uint16_t sport, uint32_t dst, uint16_t dport, const uint8_t* payload,
                            uint32_t len) {
    std::vector<uint8_t> out(NC_RAW_BUFFER_LEN);
    uint32_t n = BuildRawUdpPacket(src, sport, dst, dport, payload, len, out.data(), (uint32_t)out.size());
    out.resize(n);
    return out;
}

}  // namespace

TEST(NatPacket, DirectDetectPacket) {
    // Channel 2 with port base 21000: from 21008, index word 8, connection byte 7.
    uint8_t payload[NC_DETECT_LEN];
    BuildDetectPayload(Ip("192.168.1.10"), 21008, 7, 8, payload);
    const std::vector<uint8_t> want = {0x45, 0x00, 0x00, 0x25, 0x00, 0x00, 0x00, 0x00, 0x80,
                                       0x11, 0x00, 0x00,                                // IPv4, 37 bytes, TTL 128, UDP
                                       0xc0, 0xa8, 0x01, 0x0a, 0x0a, 0x00, 0x00, 0x05,  // 192.168.1.10 -> 10.0.0.5
                                       0x52, 0x10, 0x13, 0x88, 0x00, 0x11, 0xf5, 0x6f,  // 21008 -> 5000, 17 bytes
                                       0xc0, 0xa8, 0x01, 0x0a, 0x10, 0x52, 0x07, 0x08, 0x00};  // payload
    EXPECT_EQ(Packet(Ip("192.168.1.10"), 21008, Ip("10.0.0.5"), 5000, payload, sizeof(payload)), want);
}

TEST(NatPacket, Socks5DetectPacket) {
    // From 21010 (index 10) to the relay 10.0.0.9:40002, addressed to the NVR 10.0.0.5:5000.
    uint8_t payload[NC_DETECT_LEN];
    BuildDetectPayload(Ip("192.168.1.10"), 21010, 7, 10, payload);
    uint8_t socks[NC_DETECT_SOCKS5_LEN];
    BuildDetectSocks5(Ip("10.0.0.5"), 5000, payload, socks);
    const std::vector<uint8_t> want = {
        0x45, 0x00, 0x00, 0x2f, 0x00, 0x00, 0x00, 0x00, 0x80, 0x11, 0x00, 0x00, 0xc0,
        0xa8, 0x01, 0x0a, 0x0a, 0x00, 0x00, 0x09, 0x52, 0x12, 0x9c, 0x42, 0x00, 0x1b,
        0x4d, 0x0b, 0x00, 0x00, 0x00, 0x01, 0x0a, 0x00, 0x00, 0x05, 0x13, 0x88,  // RFC 1928 UDP header
        0xc0, 0xa8, 0x01, 0x0a, 0x12, 0x52, 0x07, 0x0a, 0x00};
    EXPECT_EQ(Packet(Ip("192.168.1.10"), 21010, Ip("10.0.0.9"), 40002, socks, sizeof(socks)), want);
}

TEST(NatPacket, ChecksumOfZeroIsSentAsAllOnes) {
    // The words of this packet sum to 0xFFFF, whose complement 0 means "no checksum".
    const uint8_t payload[2] = {0xce, 0x8a};
    std::vector<uint8_t> p = Packet(Ip("192.168.1.10"), 21008, Ip("10.0.0.5"), 5000, payload, 2);
    ASSERT_EQ(p.size(), 30u);
    EXPECT_EQ(p[26], 0xff);
    EXPECT_EQ(p[27], 0xff);
}

TEST(NatPacket, PayloadThatDoesNotFitBuildsNothing) {
    std::vector<uint8_t> out(64);
    const uint8_t payload[40] = {};
    EXPECT_EQ(BuildRawUdpPacket(0, 1, 0, 2, payload, 36, out.data(), 64), 64u);
    EXPECT_EQ(BuildRawUdpPacket(0, 1, 0, 2, payload, 37, out.data(), 64), 0u);
}
