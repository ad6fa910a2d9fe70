// The 4G module of the simulated NVR: its configuration blocks by type, kept as they are
// written, and its status record. A get is answered as item, length and block; an NVR from
// version 12837 on keeps the APN block in its extended 155-byte form, older ones in 135.
#include <cstring>
#include <map>
#include <mutex>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"

namespace nvrsim {

namespace {

constexpr uint16_t kApnType = 1, kFlowType = 2;
constexpr uint32_t kFlowLen = 27, kApnLen = 135, kApnExtLen = 155, kStatusLen = 155;
constexpr uint16_t kExtVersion = 12837;

struct TWwan {
    std::mutex m;
    std::map<uint16_t, std::vector<uint8_t>> blocks;  // by configuration type
};
TWwan& Wwan() {
    static TWwan w;
    return w;
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Plausible content until a test or a client writes: monitoring on, monthly cycle, 80 %
// limit, 1024 MB allowance of which 300 used; data on, the module's own APN "cmnet".
std::vector<uint8_t> SeedBlock(uint16_t type, uint32_t len) {
    std::vector<uint8_t> b(len, 0);
    if (type == kFlowType && len >= kFlowLen) {
        b[4] = 1;
        PutU32(b, 5, 2);
        b[9] = 80;
        PutU32(b, 11, 300);
        PutU32(b, 15, 1024);
    } else if (type == kApnType && len >= kApnLen) {
        b[4] = 1;
        std::memcpy(&b[22], "cmnet", 5);
    }
    return b;
}

uint32_t BlockLen(CNvrSim& sim, uint16_t type) {
    if (type == kFlowType) return kFlowLen;
    if (type == kApnType) return sim.Config().wVersion >= kExtVersion ? kApnExtLen : kApnLen;
    return 0;
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

void OnGetConfig(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const uint16_t type = r.body.size() >= 2 ? U16(r.body, 0) : 0;
    const uint32_t len = BlockLen(sim, type);
    if (!len) {
        sim.Reply(s, NVR_NC_WWAN_GET_CONFIG_NACK, nullptr, 0, r.wValue);
        return;
    }
    std::vector<uint8_t> block;
    {
        std::lock_guard<std::mutex> g(Wwan().m);
        auto it = Wwan().blocks.find(type);
        block = it != Wwan().blocks.end() ? it->second : SeedBlock(type, len);
    }
    std::vector<uint8_t> body = {uint8_t(type), uint8_t(type >> 8), uint8_t(block.size()), uint8_t(block.size() >> 8)};
    body.insert(body.end(), block.begin(), block.end());
    sim.Reply(s, NVR_NC_WWAN_GET_CONFIG_ACK, body.data(), (uint32_t)body.size(), r.wValue);
}

// A block of the size the NVR keeps for its type is kept; any other is refused.
void OnSetConfig(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const uint16_t type = r.body.size() >= 4 ? U16(r.body, 0) : 0;
    const uint16_t len = r.body.size() >= 4 ? U16(r.body, 2) : 0;
    if (!len || len != BlockLen(sim, type) || r.body.size() != 4u + len) {
        sim.Reply(s, NVR_NC_WWAN_SET_CONFIG_NACK, nullptr, 0, r.wValue);
        return;
    }
    {
        std::lock_guard<std::mutex> g(Wwan().m);
        Wwan().blocks[type].assign(r.body.begin() + 4, r.body.end());
    }
    sim.Reply(s, NVR_NC_WWAN_SET_CONFIG_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
}

// The status a control `value` set for the status answer, else a module on LTE with a
// SIM, good signal and the usual addresses.
void OnGetStatus(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> st;
    if (!FindSimValue(NVR_NC_WWAN_GET_STATUS_ACK, &st) || st.size() != kStatusLen) {
        st.assign(kStatusLen, 0);
        st[4] = 1;
        st[5] = 1;
        st[6] = 70;
        PutU32(st, 7, 1 | 4 | 32);
        PutU32(st, 11, 32);
        const uint8_t ip[] = {10, 64, 12, 7, 114, 114, 114, 114, 8, 8, 8, 8};
        std::memcpy(&st[15], ip, sizeof ip);
        std::memcpy(&st[27], "usb0", 4);
        std::memcpy(&st[59], "CHINA MOBILE", 12);
        std::memcpy(&st[139], "13800138000", 11);
    }
    sim.Reply(s, NVR_NC_WWAN_GET_STATUS_ACK, st.data(), kStatusLen, r.wValue);
}

}  // namespace

void SetSimWwanConfig(uint16_t type, std::vector<uint8_t> block) {
    std::lock_guard<std::mutex> g(Wwan().m);
    Wwan().blocks[type] = std::move(block);
}

void ResetSimWwan() {
    std::lock_guard<std::mutex> g(Wwan().m);
    Wwan().blocks.clear();
}

const CSimReplyTable kWwanReplies{
    {NC_NVR_WWAN_GET_CONFIG_REQ, OnGetConfig},
    {NC_NVR_WWAN_SET_CONFIG_REQ, OnSetConfig},
    {NC_NVR_WWAN_GET_STATUS_REQ, OnGetStatus},
};

}  // namespace nvrsim
