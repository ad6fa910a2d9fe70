// Fixture of the NAT detect tests: logins against the NVR simulator, and helpers that
// read detect packets back.
#ifndef NVRLINK_CORE_TESTS_NAT_FIXTURE_H
#define NVRLINK_CORE_TESTS_NAT_FIXTURE_H

#include <cstring>
#include <mutex>
#include <vector>

#include "nvrlink/core/conn/nc_nat_probe.h"
#include "nvrlink/core/conn/nc_raw_socket.h"
#include "nvrlink/core/tests/sim_fixture.h"

constexpr uint16_t kNatPortBase = 21000;
constexpr uint8_t kNatConnByte = 7;  // the simulator's connection byte

// One detect packet as the raw socket would put it on the wire.
struct TNatPacket {
    uint32_t srcIp = 0, dstIp = 0;
    uint16_t srcPort = 0, dstPort = 0;
    std::vector<uint8_t> payload;
    // Index word of the detect payload (behind the SOCKS5 header in that form).
    uint16_t Index() const {
        size_t at = payload.size() == NC_DETECT_SOCKS5_LEN ? 10 : 0;
        return payload.size() >= at + NC_DETECT_LEN ? (uint16_t)(payload[at + 7] | payload[at + 8] << 8) : 0xFFFF;
    }
};

inline TNatPacket ParseNatPacket(const uint8_t* p, uint32_t len) {
    TNatPacket r;
    if (len < NC_RAW_HEADER_LEN) return r;
    memcpy(&r.srcIp, p + 12, 4);
    memcpy(&r.dstIp, p + 16, 4);
    r.srcPort = (uint16_t)(p[20] << 8 | p[21]);
    r.dstPort = (uint16_t)(p[22] << 8 | p[23]);
    r.payload.assign(p + NC_RAW_HEADER_LEN, p + len);
    return r;
}

// Collects what the raw sockets of the process would send while it is installed.
class NatTap {
public:
    NatTap() { CNCRawSocket::SetPacketTap(&NatTap::Fn, this); }
    ~NatTap() { CNCRawSocket::SetPacketTap(nullptr, nullptr); }
    size_t Size() {
        std::lock_guard<std::mutex> g(m);
        return packets.size();
    }
    std::vector<TNatPacket> From(size_t first) {
        std::lock_guard<std::mutex> g(m);
        return first < packets.size() ? std::vector<TNatPacket>(packets.begin() + (long)first, packets.end())
                                      : std::vector<TNatPacket>{};
    }
    // Waits until no packet has come for `quietMs`.
    void WaitQuiet(int quietMs = 700) {
        for (int i = 0; i < 100; i++) {
            size_t n = Size();
            OspTaskDelay((u32)quietMs);
            if (Size() == n) return;
        }
    }

private:
    static void Fn(void* ctx, const uint8_t* packet, uint32_t len, uint32_t, uint16_t) {
        auto* self = static_cast<NatTap*>(ctx);
        std::lock_guard<std::mutex> g(self->m);
        self->packets.push_back(ParseNatPacket(packet, len));
    }
    std::mutex m;
    std::vector<TNatPacket> packets;
};

#endif
