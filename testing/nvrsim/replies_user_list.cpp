// The simulated NVR's user list as newer NVRs send it: the count in the acknowledgement,
// then one notice with the count, a full user record per user (id, name scrambled as on the
// wire, no password) and a 9-byte entry per user.
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/msg/user_records.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

constexpr size_t kRecLen = sizeof(TNvrUserInfo), kEntryLen = 9;

void OnAllUsers(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const std::vector<TSimUser> users = sim.Config().users;
    const uint8_t count = uint8_t(users.size());
    sim.Reply(s, NVR20_NC_GET_ALL_USERBASEINFO_ACK, &count, 1, r.wValue);
    std::vector<uint8_t> body(1 + count * (kRecLen + kEntryLen), 0);
    body[0] = count;
    for (size_t i = 0; i < count; i++) {
        TNvrUserInfo u;
        u.UserId = users[i].byId;
        std::strncpy(u.szUserName, users[i].name.c_str(), sizeof u.szUserName - 1);
        ScrambleLoginPwd(&u);
        std::memcpy(&body[1 + i * kRecLen], &u, kRecLen);
        body[1 + count * kRecLen + i * kEntryLen] = users[i].byId;
    }
    sim.Reply(s, NVR20_NC_GET_ALL_USERBASEINFO_NTY, body.data(), uint32_t(body.size()), r.wValue);
}

const CSimReplyTable kUserListReplies{
    {NC_NVR20_GET_ALL_USERBASEINFO_REQ, OnAllUsers},
};

}  // namespace

}  // namespace nvrsim
