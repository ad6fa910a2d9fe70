// The simulated NVR's virtual channel: the configuration a set wrote (kind and data) is
// what the next get answers, the resource list gives every channel of its online encoders
// with the resolution the device delivers, and the video-area records of the mosaic are
// taken (the request log keeps them).
#include <map>
#include <mutex>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"

namespace nvrsim {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kHead = 3;  // kind, u16 length
constexpr uint8_t kMaxKind = 3;
constexpr size_t kResEntry = 14;
constexpr uint8_t kLastEncoder = 128;

constexpr uint8_t kPipKind = 3;
constexpr size_t kPipChannel = 418, kPipCommon = 11, kPipChannels = 4;

std::mutex g_mutex;
std::map<const CNvrSim*, Bytes> g_cfg;  // kind, u16 length, data
std::map<const CNvrSim*, Bytes> g_pip;  // the four picture-in-picture channels, then the common bytes

// A picture-in-picture write holds one channel (numbered from 1 at its byte 0) and the
// common bytes; the NVR keeps all four channels and answers them together.
Bytes KeepPipChannel(const CNvrSim* sim, const uint8_t* data, size_t len) {
    Bytes& all = g_pip[sim];
    if (all.empty()) {
        all.assign(kPipChannel * kPipChannels + kPipCommon, 0);
        for (size_t i = 0; i < kPipChannels; ++i) all[i * kPipChannel] = uint8_t(i + 1);
    }
    const uint8_t no = data[0];
    if (len == kPipChannel + kPipCommon && no >= 1 && no <= kPipChannels) {
        std::copy(data, data + kPipChannel, all.begin() + (no - 1) * kPipChannel);
        std::copy(data + kPipChannel, data + len, all.end() - kPipCommon);
    }
    Bytes out = {kPipKind, uint8_t(all.size()), uint8_t(all.size() >> 8)};
    out.insert(out.end(), all.begin(), all.end());
    return out;
}

// A set: kind, u16 length, the data and two spare bytes. Answered with the restart flag
// (none) and the preview flag (set).
void OnSetCfg(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const Bytes& b = r.body;
    const size_t len = b.size() >= kHead ? size_t(b[1] | b[2] << 8) : 0;
    if (b.size() < kHead + len || b[0] > kMaxKind) {
        sim.Reply(s, NVR_NC_SET_VIRTUAL_CHN_CFG_NACK, nullptr, 0, r.wValue, 1);
        return;
    }
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_cfg[&sim] = b[0] == kPipKind && len > 0 ? KeepPipChannel(&sim, b.data() + kHead, len)
                                                  : Bytes(b.begin(), b.begin() + kHead + len);
    }
    const uint8_t reply[5] = {0, 0, 0, 0, 1};
    sim.Reply(s, NVR_NC_SET_VIRTUAL_CHN_CFG_ACK, reply, sizeof(reply), r.wValue);
}

void OnGetCfg(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    Bytes b = {0, 0, 0};  // no virtual channel until one is set
    {
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = g_cfg.find(&sim);
        if (it != g_cfg.end()) b = it->second;
    }
    sim.Reply(s, NVR_NC_GET_VIRTUAL_CHN_CFG_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

void OnResList(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const size_t room = r.body.size() / kResEntry;
    Bytes b = {0, 0};
    uint16_t n = 0;
    for (const TSimDevice& d : sim.Config().devices) {
        if (d.byId > kLastEncoder || !d.bOnline) continue;
        for (uint8_t c = 0; c < d.byChannels && n < room; ++c, ++n) {
            Bytes e(kResEntry, 0);
            e[0] = d.byId;
            e[5] = c;
            e[8] = uint8_t(d.wVideoWidth), e[9] = uint8_t(d.wVideoWidth >> 8);
            e[10] = uint8_t(d.wVideoHeight), e[11] = uint8_t(d.wVideoHeight >> 8);
            b.insert(b.end(), e.begin(), e.end());
        }
    }
    b[0] = uint8_t(n), b[1] = uint8_t(n >> 8);
    sim.Reply(s, NVR_NC_GET_PU_RES_LIST_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

const CSimReplyTable kVirtualReplies{
    {NC_NVR_SET_VIRTUAL_CHN_CFG_REQ, OnSetCfg},
    {NC_NVR_GET_VIRTUAL_CHN_CFG_REQ, OnGetCfg},
    {NC_NVR_GET_PU_RES_LIST_REQ, OnResList},
    {NC_NVR_SET_VIDEO_AREA_REQ, ReplyWith(NVR_NC_SET_VIDEO_AREA_ACK)},
};

}  // namespace

void ResetSimVirtual() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_cfg.clear();
}

}  // namespace nvrsim
