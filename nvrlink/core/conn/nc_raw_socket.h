// IPv4 raw socket for UDP whose packets carry their own IP and UDP headers, so that a
// packet can leave from a local port that another socket (a media receiver) has bound.
#ifndef NVRLINK_CORE_NC_RAW_SOCKET_H
#define NVRLINK_CORE_NC_RAW_SOCKET_H

#include <atomic>
#include <cstdint>
#include <mutex>

constexpr uint32_t NC_RAW_HEADER_LEN = 28;  // IPv4 header (20) and UDP header (8)
constexpr uint32_t NC_RAW_BUFFER_LEN = 4096;

// One's-complement sum of RFC 1071 over `len` bytes (an odd last byte is padded with 0),
// added to `sum`; not folded and not complemented.
uint32_t RawChecksumAdd(uint32_t sum, const uint8_t* data, uint32_t len);
// UDP checksum of RFC 768 over the pseudo-header, the UDP header (its checksum field
// taken as 0) and the payload. Addresses in network order, `udp` points at the UDP
// header followed by the payload, `udpLen` is 8 + payload length. A computed 0 is sent
// as 0xFFFF.
uint16_t RawUdpChecksum(uint32_t srcIp, uint32_t dstIp, const uint8_t* udp, uint32_t udpLen);
// Builds the whole packet (IPv4 header, UDP header with checksum, payload) into `out`.
// Addresses in network order, ports in host order. Returns 28 + len, or 0 when the
// packet does not fit into `cap` bytes.
uint32_t BuildRawUdpPacket(uint32_t srcIp, uint16_t srcPort, uint32_t dstIp, uint16_t dstPort, const void* payload,
                           uint32_t len, uint8_t* out, uint32_t cap);

class CNCRawSocket {
public:
    CNCRawSocket() = default;
    ~CNCRawSocket() { Close(); }
    CNCRawSocket(const CNCRawSocket&) = delete;
    CNCRawSocket& operator=(const CNCRawSocket&) = delete;

    // Opens the socket; false when the platform refuses it (raw sockets need the
    // CAP_NET_RAW privilege on Linux). The first refusal of the process is logged.
    bool Create();
    // Sets the header-included option; on failure the socket is closed.
    bool SetHeaderIncluded();
    bool IsValidSocket() const { return m_nSocket.load() >= 0; }
    void Close();

    // Sends one packet with the given payload. Addresses in network order, ports in host
    // order. Returns the bytes sent, or -1 on a socket error (logged). Concurrent callers
    // are served one after the other: the packet buffer holds one packet at a time.
    int SendTo(uint32_t srcIp, uint16_t srcPort, uint32_t dstIp, uint16_t dstPort, const void* payload, uint32_t len);

    // Test hook: while a tap is set, Create needs no privilege and every packet SendTo
    // builds goes to the tap instead of the network.
    using TPacketTap = void (*)(void* ctx, const uint8_t* packet, uint32_t len, uint32_t dstIp, uint16_t dstPort);
    static void SetPacketTap(TPacketTap tap, void* ctx);

private:
    std::mutex m_mutex;  // the buffer and the handle while a packet is sent
    std::atomic<int> m_nSocket{-1};
    bool m_bTapped = false;
    uint8_t m_abyBuffer[NC_RAW_BUFFER_LEN] = {};
};

#endif
