// Replies to register (login) and logout.
#include <cstring>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

void OnRegister(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    TSimConfig c = sim.Config();
    uint8_t conn[22] = {};
    if (r.body.size() >= 22) memcpy(conn, r.body.data(), 22);
    conn[10] = c.byThroughNat;
    conn[11] = c.byConnByte;
    conn[17] = (uint8_t)c.wRemotePort;
    conn[18] = (uint8_t)(c.wRemotePort >> 8);
    conn[21] = c.byNvrKind;
    const std::string name = RegisterUserName(r.body);
    const std::string pwd = RegisterPassword(r.body);
    bool ok = false;
    uint8_t userId = 0, rights = 0;
    if (!name.empty())
        for (const TSimUser& u : c.users)
            if (u.name == name && u.password == pwd) {
                ok = true;
                userId = u.byId;
                rights = u.byNvrRights;
            }
    if (!ok) {
        std::vector<uint8_t> body(104, 0);
        memcpy(body.data(), conn, 22);
        body[96] = c.byRefuse96;
        body[100] = c.byRefuse100;
        sim.Reply(s, NVR_NC_REGISTER_NACK, body.data(), (uint32_t)body.size(), 0, c.wRefuseCause);
        return;
    }
    bool full = c.wVersion >= 12820;
    std::vector<uint8_t> body(22 + (full ? 845 : 589) + 4, 0);
    memcpy(body.data(), conn, 22);
    uint8_t* user = &body[22];
    user[0] = userId;
    // The user name travels scrambled, and so does the password the account is kept with
    // (as the client sent it), which the client compares a typed password with.
    memcpy(user + 1, r.body.data() + 22 + 8, 32);
    if (full) memcpy(user + 34, r.body.data() + 22 + 41, 33);
    // The account has each device's channel rights (by default view, play back and control:
    // rights 1, 2 and 4) on every channel of the simulated devices, up to the record's 128 channel entries, and is an administrator
    // (user type 1, after the channel rights: byte 838 of the full record, 582 of the
    // compact one).
    constexpr size_t kChnPriAt = 326;
    // The NVR rights word before them holds the user's rights: every one (bits 1 to 64) for
    // an administrator.
    constexpr size_t kNvrPriAt = 324;
    user[kNvrPriAt] = rights;
    size_t entry = 0;
    for (const TSimDevice& d : c.devices)
        for (uint8_t chn = 0; chn < d.byChannels && entry < 128; chn++, entry++) {
            uint8_t* e = user + kChnPriAt + 4 * entry;
            e[0] = d.byId;
            e[1] = chn;
            e[2] = d.byChnRights;
        }
    user[full ? 838 : 582] = 1;
    size_t trailer = body.size() - 4;
    body[trailer + 1] = c.byLoginFlag;
    body[trailer + 2] = c.byTypeCode;
    body[trailer + 3] = c.byPlanFunction;
    sim.SetLoggedIn(s, true);
    sim.Reply(s, NVR_NC_REGISTER_ACK, body.data(), (uint32_t)body.size(), c.wVersion, 0, c.bHwRev ? 16 : 0, c.wMaxDev);
}

void OnLogout(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.SetLoggedIn(s, false);
    sim.Reply(s, NVR_NC_LOGOUT_ACK, nullptr, 0, r.wValue);
}

const CSimReplyTable kLoginReplies{
    {NC_NVR_REGISTER_REQ, OnRegister},
    {NC_NVR_LOGOUT_REQ, OnLogout},
};

}  // namespace

}  // namespace nvrsim
