// The simulated NVR's table of user accounts as the user manager reads it: the configured
// users from the start, or a table of a chosen size, the administrator first; answered in
// chunks of at most 16 records, each user readable on its own, and the change notices the
// NVR sends after a change to one of them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_user.h"

namespace nvrsim {

namespace {

// Keeps one table of raw 845-byte user records and serves it both to client requests and to direct
// calls that read or change it. The table is made from the configuration at its first use, unless
// a generated one was set before. Functions copy the configuration first, then take the mutex,
// change the table and copy the record into a notice, and send only after the lock is released. A
// notice is a change type byte followed by the whole record as it stands after the change.
constexpr size_t kRecLen = 845, kEntryLen = 9, kChunkMax = 16;
constexpr size_t kNvrPriAt = 324, kUserTypeAt = 838, kOnlineAt = 839, kStopAt = 840, kValidTimeAt = 841;
constexpr uint8_t kAdminType = 1, kOrdinaryType = 2;
constexpr uint8_t kAllRights = 0x7F, kRecordRight = 0x01, kUserMgrRight = 0x20;
// The channel rights fill the gap between the NVR rights and the user type: 326 + 4 * 128 = 838,
// which is kUserTypeAt.
constexpr size_t kChnPriAt = 326, kChnPriLen = 4, kChnPriEntries = 128;
constexpr uint8_t kAllChnRights = 7;

std::mutex g_mutex;
std::vector<std::vector<uint8_t>> g_table;
bool g_built = false;  // false: the table is made of the configured users at its first use

// The administrator's record holds every channel of the simulated devices with every channel
// right, as his login record does.
std::vector<uint8_t> UserRecord(uint8_t id, const std::string& name, bool admin,
                                const std::vector<TSimDevice>& devices) {
    std::vector<uint8_t> rec(kRecLen, 0);
    rec[0] = id;
    uint8_t scrambled[32];
    // When scrambling fails the name field stays zero and the record is still returned. Names are
    // cut to the 32 bytes the field holds.
    uint16_t cap = sizeof scrambled;
    // Names travel scrambled, as the login's does.
    if (NcScramblePwd(name.data(), uint16_t(std::min<size_t>(name.size(), 32)), scrambled, &cap))
        std::memcpy(&rec[1], scrambled, sizeof scrambled);
    rec[kNvrPriAt] = admin ? kAllRights : kRecordRight;
    rec[kUserTypeAt] = admin ? kAdminType : kOrdinaryType;
    rec[kOnlineAt] = admin ? 1 : 0;
    size_t entry = 0;
    // The entry index runs on across devices, so two devices of 4 channels fill entries 0 to 7.
    // Channels past the 128th are left out, and an ordinary user gets no entries at all.
    for (const TSimDevice& d : devices)
        for (uint8_t chn = 0; admin && chn < d.byChannels && entry < kChnPriEntries; chn++, entry++) {
            uint8_t* e = &rec[kChnPriAt + kChnPriLen * entry];
            e[0] = d.byId;
            e[1] = chn;
            e[2] = kAllChnRights;
        }
    return rec;
}

// The table, made of the configured users when none was set; the caller holds g_mutex.
std::vector<std::vector<uint8_t>>& BuiltTable(const std::vector<TSimUser>& users,
                                              const std::vector<TSimDevice>& devices) {
    // The flag, not an empty table, decides whether to build, so a table set or emptied on purpose
    // stays as it is. The returned reference is into g_table and must not be used after the lock
    // is released.
    if (!g_built) {
        g_table.clear();
        for (const TSimUser& u : users) g_table.push_back(UserRecord(u.byId, u.name, u.byId == 1, devices));
        g_built = true;
    }
    return g_table;
}

// Returns a copy, so the caller can send its replies without holding the lock.
std::vector<std::vector<uint8_t>> Table(CNvrSim& sim) {
    const std::vector<TSimUser> users = sim.Config().users;
    const std::vector<TSimDevice> devices = sim.Config().devices;
    std::lock_guard<std::mutex> g(g_mutex);
    return BuiltTable(users, devices);
}

void OnGetAllUsers(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const auto table = Table(sim);
    const uint8_t total = uint8_t(table.size());
    sim.Reply(s, NVR20_NC_GET_ALL_USERBASEINFO_ACK, &total, 1, r.wValue);
    // With 20 users the acknowledgement says 20 and two notices follow, of 16 and 4 records. In
    // each, all records come first and the 9-byte entries after them. An empty table gets the
    // acknowledgement alone.
    for (size_t first = 0; first < table.size(); first += kChunkMax) {
        const size_t n = std::min(kChunkMax, table.size() - first);
        std::vector<uint8_t> chunk(1 + n * (kRecLen + kEntryLen), 0);
        chunk[0] = uint8_t(n);
        for (size_t i = 0; i < n; i++) {
            std::memcpy(&chunk[1 + i * kRecLen], table[first + i].data(), kRecLen);
            chunk[1 + n * kRecLen + i * kEntryLen] = table[first + i][0];  // the entry names its user
        }
        sim.Reply(s, NVR20_NC_GET_ALL_USERBASEINFO_NTY, chunk.data(), (uint32_t)chunk.size(), r.wValue);
    }
}

// A suspension or resumption: confirmed, kept, and announced as the NVR's change notice.
void OnStopUser(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    // The acknowledgement goes out whatever the body holds; a body of another size, or an unknown
    // user, changes nothing and brings no notice.
    sim.Reply(s, NVR20_NC_STOP_USERINFO_ACK, nullptr, 0, r.wValue);
    if (r.body.size() != kRecLen) return;
    std::vector<uint8_t> notice(1 + kRecLen, 0);
    const std::vector<TSimUser> users = sim.Config().users;
    const std::vector<TSimDevice> devices = sim.Config().devices;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        for (auto& rec : BuiltTable(users, devices))
            if (rec[0] == r.body[0]) {
                // Only the suspension flag and its time are taken from the request; the rest of
                // the record stays the table's own.
                rec[kStopAt] = r.body[kStopAt];
                std::memcpy(&rec[kValidTimeAt], &r.body[kValidTimeAt], 4);
                // The type is 3 for a suspension and 4 for a resumption, so a 0 left here means
                // that no user matched.
                notice[0] = rec[kStopAt] ? 3 : 4;
                std::memcpy(&notice[1], rec.data(), kRecLen);
            }
    }
    if (notice[0]) sim.Notify(NVR20_NC_USERINFO_CHG_NTF, notice.data(), (uint32_t)notice.size());
}

const CSimReplyTable kUserTableReplies{
    {NC_NVR20_GET_ALL_USERBASEINFO_REQ, OnGetAllUsers},
    {NC_NVR20_STOP_USERINFO_REQ, OnStopUser},
};

}  // namespace

// A count of 0 sets an empty table that is not refilled from the configuration. User 1 takes the
// first configured name, or "user01" when there is none.
void SetSimUserTable(CNvrSim& sim, unsigned count) {
    std::vector<std::vector<uint8_t>> table;
    const std::vector<TSimUser> users = sim.Config().users;
    const std::vector<TSimDevice> devices = sim.Config().devices;
    for (unsigned id = 1; id <= count; id++) {
        char name[16];
        std::snprintf(name, sizeof name, "user%02u", id);
        const bool admin = id == 1;
        table.push_back(UserRecord(uint8_t(id), admin && !users.empty() ? users[0].name : name, admin, devices));
    }
    std::lock_guard<std::mutex> g(g_mutex);
    g_table = std::move(table);
    g_built = true;
}

int SimUserChange(CNvrSim& sim, uint8_t type, uint8_t id) {
    std::vector<uint8_t> notice(1 + kRecLen, 0);
    notice[0] = type;
    const std::vector<TSimUser> users = sim.Config().users;
    const std::vector<TSimDevice> devices = sim.Config().devices;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        std::vector<uint8_t>* rec = nullptr;
        for (auto& r : BuiltTable(users, devices))
            if (r[0] == id) rec = &r;
        if (!rec) return -1;
        switch (type) {
            // The two bytes, low one first, make 0x0E10 = 3600 seconds; the upper two bytes of the
            // time keep their values.
            case 3:  // suspended for an hour
                (*rec)[kStopAt] = 1;
                (*rec)[kValidTimeAt] = 0x10;
                (*rec)[kValidTimeAt + 1] = 0x0E;
                break;
            case 4: (*rec)[kStopAt] = 0; break;
            case 5: (*rec)[kOnlineAt]++; break;
            case 6:
                if ((*rec)[kOnlineAt]) (*rec)[kOnlineAt]--;
                break;
            // The bit is flipped, so a second call undoes the first: an ordinary user's 0x01
            // becomes 0x21 and then 0x01 again.
            case 7: (*rec)[kNvrPriAt] ^= kUserMgrRight; break;  // the user management right given or taken
            case kSimChnRightsWithdrawn:
                std::fill_n(rec->begin() + kChnPriAt, kChnPriLen * kChnPriEntries, uint8_t(0));
                // The two channel right changes have selectors of their own only in this
                // interface; clients see the ordinary type 7.
                notice[0] = 7;
                break;
            case kSimChnRightsGranted: {
                // A throwaway administrator record supplies the full channel block; only that
                // block is copied, so the user's name, type and other rights stay.
                const std::vector<uint8_t> all = UserRecord(id, "", true, devices);
                std::copy_n(all.begin() + kChnPriAt, kChnPriLen * kChnPriEntries, rec->begin() + kChnPriAt);
                notice[0] = 7;
                break;
            }
            default: break;
        }
        // The record must be copied before the deletion below, since rec points into g_table and
        // erasing would leave it on another user or past the end.
        std::memcpy(&notice[1], rec->data(), kRecLen);
        if (type == 2)
            for (auto it = g_table.begin(); it != g_table.end(); ++it)
                if ((*it)[0] == id) {
                    g_table.erase(it);
                    break;
                }
    }
    return sim.Notify(NVR20_NC_USERINFO_CHG_NTF, notice.data(), (uint32_t)notice.size());
}

bool SimTableUser(CNvrSim& sim, uint8_t id, std::vector<uint8_t>* rec) {
    const std::vector<TSimUser> users = sim.Config().users;
    const std::vector<TSimDevice> devices = sim.Config().devices;
    std::lock_guard<std::mutex> g(g_mutex);
    for (const auto& r : BuiltTable(users, devices))
        if (r[0] == id) {
            *rec = r;
            return true;
        }
    return false;
}

// A record of another size or for an unknown number is ignored, and no change notice is sent from
// here.
void SetSimTableUser(CNvrSim& sim, const std::vector<uint8_t>& rec) {
    if (rec.size() != kRecLen) return;
    const std::vector<TSimUser> users = sim.Config().users;
    const std::vector<TSimDevice> devices = sim.Config().devices;
    std::lock_guard<std::mutex> g(g_mutex);
    for (auto& r : BuiltTable(users, devices))
        if (r[0] == rec[0]) r = rec;
}

void AddSimTableUser(CNvrSim& sim, std::vector<uint8_t> rec) {
    if (rec.size() != kRecLen) return;
    std::vector<uint8_t> notice(1 + kRecLen, 0);
    const std::vector<TSimUser> users = sim.Config().users;
    const std::vector<TSimDevice> devices = sim.Config().devices;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        uint8_t id = 0;
        // The new number is one above the highest in use: users 1, 2 and 5 give 6, an empty table
        // gives 1. It replaces the number the client sent, in this copy of the record only.
        for (const auto& r : BuiltTable(users, devices)) id = std::max(id, r[0]);
        rec[0] = uint8_t(id + 1);
        g_table.push_back(rec);
        notice[0] = 1;
        std::memcpy(&notice[1], rec.data(), kRecLen);
    }
    sim.Notify(NVR20_NC_USERINFO_CHG_NTF, notice.data(), (uint32_t)notice.size());
}

// Clearing the flag makes the next use build the table afresh from the configuration of that
// moment.
void ClearSimUserTable() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_table.clear();
    g_built = false;
}

}  // namespace nvrsim
