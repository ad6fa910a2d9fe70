// The simulated NVR's user accounts of generation 20: records kept as they arrive (845
// bytes from version 12820 on, the compact 589 before), read back by user number, listed
// with scrambled names; the older user requests are confirmed.
#include "testing/nvrsim/replies_user.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

constexpr uint32_t kFull = 845, kCompact = 589;
constexpr uint16_t kBadSize = 5, kNoUser = 6;

std::mutex g_mutex;
std::map<uint8_t, std::vector<uint8_t>> g_users;  // by user number, as received

uint32_t RecLen(CNvrSim& sim) { return sim.Config().wVersion >= 12820 ? kFull : kCompact; }

void OnAddUser20(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() != RecLen(sim)) {
        sim.Reply(s, NVR20_NC_ADD_USERINFO_NACK, nullptr, 0, r.wValue, kBadSize);
        return;
    }
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_users[r.body[0]] = r.body;
    }
    sim.Reply(s, NVR20_NC_ADD_USERINFO_ACK, nullptr, 0, r.wValue);
    AddSimTableUser(sim, r.body);
}

void OnGetUser20(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> rec;
    if (r.body.size() == RecLen(sim)) {
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = g_users.find(r.body[0]);
        if (it != g_users.end()) rec = it->second;
    }
    // The user table holds full records only.
    if (rec.empty() && r.body.size() == kFull && RecLen(sim) == kFull) SimTableUser(sim, r.body[0], &rec);
    if (rec.empty()) {
        sim.Reply(s, NVR20_NC_GET_USERBASEINFO_NACK, nullptr, 0, r.wValue, kNoUser);
        return;
    }
    sim.Reply(s, NVR20_NC_GET_USERBASEINFO_ACK, rec.data(), (uint32_t)rec.size(), r.wValue);
}

void OnDelUser20(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    size_t erased = 0;
    if (!r.body.empty()) {
        std::lock_guard<std::mutex> g(g_mutex);
        erased = g_users.erase(r.body[0]);
    }
    if (!erased && !r.body.empty() && SimUserChange(sim, 2, r.body[0]) >= 0) erased = 1;
    if (erased)
        sim.Reply(s, NVR20_NC_DEL_USERINFO_ACK, nullptr, 0, r.wValue);
    else
        sim.Reply(s, NVR20_NC_DEL_USERINFO_NACK, nullptr, 0, r.wValue, kNoUser);
}

// The user list: a count byte and 34-byte entries (number, scrambled name of 32 bytes, 0).
void OnUserList(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> body(1, 0);
    {
        std::lock_guard<std::mutex> g(g_mutex);
        for (const auto& [id, rec] : g_users) {
            uint8_t entry[34] = {};
            entry[0] = id;
            std::memcpy(entry + 1, &rec[1], 32);  // the name as the client scrambled it
            body.insert(body.end(), entry, entry + sizeof(entry));
            body[0]++;
        }
    }
    sim.Reply(s, NVR20_NC_GET_USERLIST_ACK, body.data(), (uint32_t)body.size(), r.wValue);
}

// A modified user is kept as sent when it is one of the user table's.
void OnModUser20(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() == RecLen(sim)) SetSimTableUser(sim, r.body);
    sim.Reply(s, NVR20_NC_MOD_USERINFO_ACK, nullptr, 0, r.wValue);
}

const CSimReplyTable kUserReplies{
    {NC_NVR20_ADD_USERINFO_REQ, OnAddUser20},
    {NC_NVR20_GET_USERBASEINFO_REQ, OnGetUser20},
    {NC_NVR20_DEL_USERINFO_REQ, OnDelUser20},
    {NC_NVR20_GET_USERLIST_REQ, OnUserList},
    {NC_NVR20_MOD_USERINFO_REQ, OnModUser20},
    {NC_NVR20_RESET_USERPWD_REQ, ReplyWith(NVR20_NC_RESET_USERPWD_ACK)},
    {NC_NVR20_MOD_USERPWD_REQ, ReplyWith(NVR20_NC_MOD_USERPWD_ACK)},
    {NC_NVR_ADD_USER_REQ, ReplyWith(NVR_NC_ADD_USER_ACK)},
    {NC_NVR_DEL_USER_REQ, ReplyWith(NVR_NC_DEL_USER_ACK)},
    {NC_NVR_MODIFY_USER_REQ, ReplyWith(NVR_NC_MODIFY_USER_ACK)},
    {NC_NVR_REPLACE_PWD_REQ, ReplyWith(NVR_NC_REPLACE_PWD_ACK)},
    {NC_NVR_STOP_USER_REQ, ReplyWith(NVR_NC_STOP_USER_ACK)},
};

}  // namespace

void ClearSimUsers() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_users.clear();
}

}  // namespace nvrsim
