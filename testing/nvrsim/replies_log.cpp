// The simulated NVR's operation log: a query is confirmed, then answered by one log result
// of three entries (a total of three) whose user fields are scrambled as the NVR sends
// them; a delete is confirmed with its body and announced. With a log store (control "logs COUNT START",
// sim_log_store.h) the query is answered from the store instead: by time, type and user,
// in either order, from the query index for the query count.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_log_store.h"

namespace nvrsim {

namespace {

constexpr uint32_t kEntryLen = 300;
constexpr uint32_t kUserAt = 267;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b.size() < at + 4
               ? 0
               : uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The entries of the store that the query asks for, in its order, one page of them.
void OnQueryStore(CNvrSim& sim, TSimSession& s, const TSimRequest& r, const std::vector<TSimLogEntry>& store) {
    constexpr size_t kQueryLen = 53;
    sim.Reply(s, NVR_NC_QUERY_LOG_ACK, nullptr, 0, r.wValue);
    std::vector<const TSimLogEntry*> hits;
    if (r.body.size() >= kQueryLen) {
        const uint8_t flags = r.body[0];
        const uint32_t from = U32(r.body, 36), to = U32(r.body, 40);
        for (const TSimLogEntry& e : store) {
            if ((flags & 0x01) && (e.time < from || e.time > to)) continue;
            if ((flags & 0x02) && e.type != r.body[1]) continue;
            if ((flags & 0x04) && e.userId != r.body[2]) continue;
            hits.push_back(&e);
        }
        if (!(flags & 0x08)) std::reverse(hits.begin(), hits.end());
    }
    const uint32_t index = U32(r.body, 44), want = U32(r.body, 48);
    const uint32_t total = uint32_t(hits.size());
    const uint32_t n = index >= total ? 0 : std::min(want, total - index);
    std::vector<uint8_t> body(8 + size_t(n) * kEntryLen, 0);
    for (int i = 0; i < 4; i++)
        body[size_t(i)] = uint8_t(total >> (8 * i)), body[4 + size_t(i)] = uint8_t(n >> (8 * i));
    for (uint32_t i = 0; i < n; i++) {
        const TSimLogEntry& e = *hits[index + i];
        uint8_t* d = &body[8 + i * kEntryLen];
        for (int k = 0; k < 4; k++) d[k] = uint8_t(e.index >> (8 * k)), d[7 + k] = uint8_t(e.time >> (8 * k));
        d[4] = e.userId;
        d[5] = e.level;
        d[6] = e.type;
        std::memcpy(d + 11, e.content.data(), std::min<size_t>(e.content.size(), 255));
        char user[32] = {};
        std::memcpy(user, e.user.data(), std::min<size_t>(e.user.size(), 31));
        uint16_t cap = 32;
        NcScramblePwd(user, 32, d + kUserAt, &cap);
    }
    sim.Reply(s, NVR_NC_RESULT_LOG_NTY, body.data(), (uint32_t)body.size(), r.wValue);
}

void OnQueryLog(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const std::vector<TSimLogEntry> store = SimLogStore();
    if (!store.empty()) return OnQueryStore(sim, s, r, store);
    sim.Reply(s, NVR_NC_QUERY_LOG_ACK, nullptr, 0, r.wValue);
    // Three entries in all, each sent: the total an NVR reports counts what it sends.
    const uint32_t count = 3;
    std::vector<uint8_t> body(8 + count * kEntryLen, 0);
    body[0] = (uint8_t)count;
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

namespace {
std::mutex g_storeMutex;
std::vector<TSimLogEntry> g_store;
}  // namespace

std::vector<TSimLogEntry> MakeSimLogStore(uint32_t count, uint32_t start) {
    std::vector<TSimLogEntry> out;
    for (uint32_t i = 0; i < count; i++) {
        TSimLogEntry e;
        e.index = i + 1;
        e.userId = uint8_t(1 + i % 3);
        e.user = "user" + std::to_string(e.userId);
        e.level = uint8_t(i % 4);
        e.type = uint8_t(i % 6);
        e.time = start + i * 60;
        e.content = "entry " + std::to_string(i + 1);
        out.push_back(e);
    }
    return out;
}

void SetSimLogStore(std::vector<TSimLogEntry> store) {
    std::lock_guard<std::mutex> g(g_storeMutex);
    g_store = std::move(store);
}

std::vector<TSimLogEntry> SimLogStore() {
    std::lock_guard<std::mutex> g(g_storeMutex);
    return g_store;
}

}  // namespace nvrsim
