// The simulated NVR's operation log: a query is confirmed, then answered by one log result
// of three entries whose user fields are scrambled as the NVR sends them; a delete is
// confirmed with its body and announced.
#include <cstdio>
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

constexpr uint32_t kEntryLen = 300;
constexpr uint32_t kUserAt = 267;

void OnQueryLog(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_QUERY_LOG_ACK, nullptr, 0, r.wValue);
    const uint32_t count = 3;
    std::vector<uint8_t> body(8 + count * kEntryLen, 0);
    body[4] = (uint8_t)count;
    for (uint32_t i = 0; i < count; i++) {
        uint8_t* e = &body[8 + i * kEntryLen];
        e[0] = (uint8_t)(i + 1);
        char user[32] = {};
        std::snprintf(user, sizeof(user), "user%u", i + 1);
        uint16_t cap = 32;
        NcScramblePwd(user, 32, e + kUserAt, &cap);
    }
    sim.Reply(s, NVR_NC_RESULT_LOG_NTY, body.data(), (uint32_t)body.size(), r.wValue);
}

void OnDelLog(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_DEL_LOG_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    sim.Reply(s, NVR_NC_DEL_LOG_NTF, r.body.data(), (uint32_t)r.body.size(), r.wValue);
}

const CSimReplyTable kLogReplies{
    {NC_NVR_QUERY_LOG_REQ, OnQueryLog},
    {NC_NVR_DEL_LOG_REQ, OnDelLog},
};

}  // namespace

}  // namespace nvrsim
