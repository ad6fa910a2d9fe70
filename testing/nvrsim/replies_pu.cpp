#include "testing/nvrsim/replies_pu.h"

#include <mutex>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

std::mutex g_mutex;
std::vector<TDevInfo> g_devices;
std::vector<uint32_t> g_perMessage;

void OnDiscover(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<TDevInfo> devices;
    std::vector<uint32_t> split;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        devices = g_devices;
        split = g_perMessage;
    }
    sim.Reply(s, NVR_NC_DISCOV_DEV_ACK, nullptr, 0, r.wValue);
    const auto* all = reinterpret_cast<const uint8_t*>(devices.data());
    if (sim.Config().wVersion < 12811) {
        sim.Reply(s, NVR_NC_FIND_DEV_NTY, all, (uint32_t)(devices.size() * sizeof(TDevInfo)), r.wValue);
        return;
    }
    const uint8_t count = (uint8_t)split.size();
    sim.Reply(s, NVR_NC_FIND_DEV_OSPMSG_NUM_NTY, &count, 1, r.wValue);
    size_t next = 0;
    for (uint32_t n : split) {
        if (next + n > devices.size()) n = (uint32_t)(devices.size() - next);
        sim.Reply(s, NVR_NC_FIND_DEV_NTY, all + next * sizeof(TDevInfo), n * (uint32_t)sizeof(TDevInfo), r.wValue);
        next += n;
    }
}

const CSimReplyTable kPuReplies{
    {NC_NVR_DISCOV_DEV_REQ, OnDiscover},
    {NC_NVR_ADD_DEV_REQ, ReplyWith(NVR_NC_ADD_DEV_ACK)},
    {NC_NVR_ADD_DEV_ID_REQ, ReplyWith(NVR_NC_ADD_DEV_ID_ACK)},
    {NC_NVR_AUTO_ADD_DEV_REQ, ReplyWith(NVR_NC_AUTO_ADD_DEV_ACK)},
};

}  // namespace

void SetSimSearch(std::vector<TDevInfo> devices, std::vector<uint32_t> perMessage) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_devices = std::move(devices);
    g_perMessage = std::move(perMessage);
}

}  // namespace nvrsim
