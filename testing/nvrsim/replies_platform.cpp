// The platform access of the simulated NVR: its 4-byte platform extension word and its
// 88-byte access records, one for each access kind (the record's first 32-bit word). A
// record is read for the kind the request names and kept as it is written.
#include <cstring>
#include <map>
#include <mutex>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"

namespace nvrsim {

namespace {

constexpr uint32_t kExtLen = 4, kAccessLen = 88;

struct TPlatform {
    std::mutex m;
    std::vector<uint8_t> ext = std::vector<uint8_t>(kExtLen, 0);
    std::map<uint32_t, std::vector<uint8_t>> access;  // by kind
};
TPlatform& Platform() {
    static TPlatform p;
    return p;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Until written: listen port 7100 + kind, NAT port 17100 + kind, delays 200 and 800 ms,
// 4 links, 2048 kbit/s, and a recognisable tail the client must send back unchanged.
std::vector<uint8_t> SeedAccess(uint32_t kind) {
    std::vector<uint8_t> b(kAccessLen, 0);
    PutU32(b, 0, kind);
    PutU32(b, 4, 7100 + kind);
    PutU32(b, 8, 200);
    PutU32(b, 12, 800);
    PutU32(b, 16, 4);
    PutU32(b, 20, 2048);
    const uint16_t nat = uint16_t(17100 + kind);
    b[24] = uint8_t(nat);
    b[25] = uint8_t(nat >> 8);
    for (uint32_t i = 26; i < kAccessLen; ++i) b[i] = uint8_t(0xC0 + (i & 0x0F));
    return b;
}

void OnGetExt(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> ext;
    {
        std::lock_guard<std::mutex> g(Platform().m);
        ext = Platform().ext;
    }
    sim.Reply(s, NVR40_NC_GET_CMSI_EXTPARMA_ACK, ext.data(), kExtLen, r.wValue);
}

void OnSetExt(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() != kExtLen) {
        sim.Reply(s, NVR40_NC_SET_CMSI_EXTPARMA_NACK, nullptr, 0, r.wValue);
        return;
    }
    {
        std::lock_guard<std::mutex> g(Platform().m);
        Platform().ext = r.body;
    }
    sim.Reply(s, NVR40_NC_SET_CMSI_EXTPARMA_ACK, r.body.data(), kExtLen, r.wValue);
}

void OnGetAccess(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() != kAccessLen) {
        sim.Reply(s, NVR_NC_GET_KWTPCONF_NACK, nullptr, 0, r.wValue);
        return;
    }
    const uint32_t kind = U32(r.body, 0);
    std::vector<uint8_t> rec;
    {
        std::lock_guard<std::mutex> g(Platform().m);
        auto it = Platform().access.find(kind);
        rec = it != Platform().access.end() ? it->second : SeedAccess(kind);
    }
    sim.Reply(s, NVR_NC_GET_KWTPCONF_ACK, rec.data(), kAccessLen, r.wValue);
}

void OnSetAccess(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() != kAccessLen) {
        sim.Reply(s, NVR_NC_SET_KWTPCONF_NACK, nullptr, 0, r.wValue);
        return;
    }
    {
        std::lock_guard<std::mutex> g(Platform().m);
        Platform().access[U32(r.body, 0)] = r.body;
    }
    sim.Reply(s, NVR_NC_SET_KWTPCONF_ACK, nullptr, 0, r.wValue);
}

}  // namespace

void SetSimPlatformExt(std::vector<uint8_t> word) {
    std::lock_guard<std::mutex> g(Platform().m);
    Platform().ext = std::move(word);
}

void ResetSimPlatform() {
    std::lock_guard<std::mutex> g(Platform().m);
    Platform().ext.assign(kExtLen, 0);
    Platform().access.clear();
}

const CSimReplyTable kPlatformReplies{
    {NC_NVR40_GET_CMSI_EXTPARMA_REQ, OnGetExt},
    {NC_NVR40_SET_CMSI_EXTPARMA_REQ, OnSetExt},
    {NC_NVR_GET_KWTPCONF_REQ, OnGetAccess},
    {NC_NVR_SET_KWTPCONF_REQ, OnSetAccess},
};

}  // namespace nvrsim
