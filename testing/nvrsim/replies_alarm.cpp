// The simulated NVR's server alarm handling of the second generation: the last record
// (and schedule) set is kept as it arrived and read back with a 41-byte alias.
#include <cstring>
#include <mutex>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

std::mutex g_mutex;
std::vector<uint8_t> g_stored;

void OnSet(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_stored = r.body;
    }
    sim.Reply(s, NVR20_NC_SET_SRVALARM_HANDLE_ACK, nullptr, 0, r.wValue);
}

void OnGet(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> body;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        body = g_stored.empty() ? r.body : g_stored;
    }
    uint8_t alias[41] = {};
    std::memcpy(alias + 8, "front door", 10);
    body.insert(body.end(), alias, alias + sizeof(alias));
    sim.Reply(s, NVR20_NC_GET_SRVALARM_HANDLE_ACK, body.data(), (uint32_t)body.size(), r.wValue);
}

const CSimReplyTable kAlarmReplies{
    {NC_NVR20_SET_SRVALARM_HANDLE_REQ, OnSet},
    {NC_NVR20_GET_SRVALARM_HANDLE_REQ, OnGet},
};

}  // namespace

}  // namespace nvrsim
