#include "testing/nvrsim/replies_dispatch.h"

#include <algorithm>
#include <ctime>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/sim_live_media.h"

namespace nvrsim {

namespace {

// Echoes the request body with `ack`, then optionally with `nty`.
TSimHandler Echo(uint16_t ack, uint16_t nty = 0) {
    return [ack, nty](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        sim.Reply(s, ack, r.body.data(), (uint32_t)r.body.size(), r.wValue);
        if (nty) sim.Reply(s, nty, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    };
}

// Destination address (network byte order) and RTP port of a view record.
uint32_t ViewDstIp(const std::vector<uint8_t>& v) {
    uint32_t ip = 0;
    if (v.size() >= 36) std::memcpy(&ip, &v[24], 4);
    return ip;
}
uint16_t ViewDstPort(const std::vector<uint8_t>& v) { return v.size() >= 36 ? (uint16_t)(v[28] | v[29] << 8) : 0; }
// Source device id and channel index of a view record or a channel record.
uint8_t ViewDev(const std::vector<uint8_t>& v) { return v.size() >= 6 ? v[0] : 0; }
uint8_t ViewChn(const std::vector<uint8_t>& v) { return v.size() >= 6 ? v[5] : 0; }

constexpr uint32_t kPageItems = 512;
constexpr uint32_t kEventHead = 19;

}  // namespace

// Record number at 0, device and channel at 4 and 5, type at 6, the id of the recording
// (what a download names) at 8, start and end at 12 and 16, the size at 20.
std::vector<uint8_t> SimRecordItem(const TSimRecord& r, uint32_t id) {
    std::vector<uint8_t> item(42, 0);
    StoreLe32(&item[0], id);
    item[4] = 1;  // device
    item[5] = r.byChn;
    item[6] = r.byType;
    StoreLe32(&item[8], id);
    StoreLe32(&item[12], r.dwStart);
    StoreLe32(&item[16], r.dwEnd);
    StoreLe32(&item[20], r.dwSize);
    return item;
}

namespace {
constexpr uint32_t kTagLen = 39;
// The refusals of a tag: one already stored at its time, and a request too short to hold one.
constexpr uint16_t kTagExists = 55103;
constexpr uint16_t kTagBadRequest = 51;
std::mutex g_storeMutex;
std::vector<TSimRecord> g_vStore;
std::vector<TSimLockRange> g_vLocked;
std::vector<TSimRecEvent> g_vEvents;
std::vector<uint32_t> g_vTagTimes;
int64_t g_nAlarmTotal = -1, g_nTagTotal = -1;
// The tags the clients stored (39 bytes each, the time at 2), and the times of those a
// client was told already exist: its repeat overwrites.
std::vector<std::vector<uint8_t>> g_vStoredTags;
std::vector<uint32_t> g_vTagsRefused;

std::vector<TSimRecord> Store() {
    std::lock_guard<std::mutex> g(g_storeMutex);
    return g_vStore;
}
}  // namespace

void SetSimRecords(std::vector<TSimRecord> records) {
    std::lock_guard<std::mutex> g(g_storeMutex);
    g_vStore = std::move(records);
    g_vLocked.clear();
}

uint32_t SimRecordStartAt(uint32_t time) {
    for (const TSimRecord& r : Store())
        if (r.dwStart <= time && time <= r.dwEnd) return r.dwStart;
    return time;
}

void SetSimRecEvents(std::vector<TSimRecEvent> events, std::vector<uint32_t> tagTimes) {
    std::lock_guard<std::mutex> g(g_storeMutex);
    g_vEvents = std::move(events);
    g_vTagTimes = std::move(tagTimes);
    g_nAlarmTotal = g_nTagTotal = -1;
    g_vStoredTags.clear();
    g_vTagsRefused.clear();
}

void SetSimRecEventTotals(int64_t alarmTotal, int64_t tagTotal) {
    std::lock_guard<std::mutex> g(g_storeMutex);
    g_nAlarmTotal = alarmTotal;
    g_nTagTotal = tagTotal;
}

std::vector<TSimLockRange> SimLockedRanges() {
    std::lock_guard<std::mutex> g(g_storeMutex);
    return g_vLocked;
}

namespace {

// The view record's marker byte of a stream carried by the P2P proxy, and its value.
constexpr size_t kViewScreeIdAt = 34;
constexpr uint8_t kViewByP2PProxy = 2;

// The view echoed; a stream that goes through the P2P proxy is marked as such.
void OnStartMonitor(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    TSimRequest reply = r;
    if (CSimLiveMedia::Instance().Routed() && reply.body.size() >= 36) reply.body[kViewScreeIdAt] = kViewByP2PProxy;
    Echo(NVR_NC_START_MONITOR_ACK, NVR_NC_START_MONITOR_NTY)(sim, s, reply);
    CSimLiveMedia::Instance().Start(ViewDstIp(r.body), ViewDstPort(r.body), ViewDev(r.body), ViewChn(r.body));
}

// A viewer that starts decoding asks for a key frame (an 8-byte channel record: device id at
// 0, channel index at 5); nothing is answered.
void OnSendKeyFrame(CNvrSim&, TSimSession&, const TSimRequest& r) {
    CSimLiveMedia::Instance().RequestKeyFrame(ViewDev(r.body), ViewChn(r.body));
}

void OnStopMonitor(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    CSimLiveMedia::Instance().Stop(ViewDstIp(r.body), ViewDstPort(r.body));
    Echo(NVR_NC_STOP_MONITOR_ACK)(sim, s, r);
}

void OnLoadPtzSet(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> set(400);
    for (size_t i = 0; i < set.size(); i++) set[i] = (uint8_t)(i * 7);
    sim.Reply(s, NVR_NC_PTZ_DEFCMD_LOAD_ACK, set.data(), (uint32_t)set.size(), r.wValue);
}

// The month list: bit d-1 for each day d that a stored record starts on, in the NVR's own
// zone (that of this process, as the clock of a recorder set to its clients' zone); a request
// that names a year and month (u16 at 4, byte 6) counts only the records of that month.
// The 8-byte request is echoed behind the map.
void OnMonthList(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    uint8_t body[12] = {};
    std::memcpy(body + 4, r.body.data(), std::min<size_t>(r.body.size(), 8));
    uint32_t map = 0;
    const int year = r.body.size() >= 7 ? r.body[4] | r.body[5] << 8 : 0;
    const int month = r.body.size() >= 7 ? r.body[6] : 0;
    for (const TSimRecord& rec : Store()) {
        const time_t t = rec.dwStart;
        tm day{};
        localtime_r(&t, &day);
        if (year && month && (day.tm_year + 1900 != year || day.tm_mon + 1 != month)) continue;
        map |= 1u << (day.tm_mday - 1);
    }
    StoreLe32(body, map);
    sim.Reply(s, NVR30_NC_GET_RECMONTHLIST_ACK, body, sizeof(body), r.wValue);
}

// The event search: the request echoed, then every page of the stored records within the
// time window asked (512 items each; NVRs of version 12821 and below send the compact 24-byte
// items) and one empty page each of alarm events and tags. Every page starts with a 19-byte head: the 15-byte day query
// with the page's first index in it (u16 at 11), then the u32 total of that kind. A query for
// a later page (first index above 0) only gets the echo: its pages were sent with the first.
void OnEventSearch(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const uint32_t itemLen = sim.Config().wVersion > 12821 ? 42 : 24;
    sim.Reply(s, NVR30_NC_QUERY_DVSEVENT_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    uint8_t query[15] = {};
    std::memcpy(query, r.body.data(), std::min<size_t>(r.body.size(), sizeof(query)));
    if ((query[11] | query[12] << 8) != 0) return;
    // The records that overlap the time window asked (u32 start at 3, end at 7), each with
    // its number in the store.
    const uint32_t from = LoadLe32(&query[3]), to = LoadLe32(&query[7]);
    std::vector<TSimRecord> store;
    std::vector<uint32_t> ids;
    const std::vector<TSimRecord> all = Store();
    for (uint32_t k = 0; k < all.size(); k++) {
        if (all[k].dwEnd < from || all[k].dwStart > to) continue;
        store.push_back(all[k]);
        ids.push_back(k);
    }
    auto page = [&](uint32_t first, uint32_t n, uint32_t total, uint32_t len) {
        std::vector<uint8_t> body(kEventHead + n * len, 0);
        std::memcpy(body.data(), query, sizeof(query));
        body[11] = (uint8_t)first;
        body[12] = (uint8_t)(first >> 8);
        StoreLe32(&body[15], total);
        return body;
    };
    const uint32_t total = (uint32_t)store.size();
    for (uint32_t first = 0; first < total || first == 0; first += kPageItems) {
        const uint32_t n = std::min(kPageItems, total - first);
        std::vector<uint8_t> body = page(first, n, total, itemLen);
        for (uint32_t i = 0; i < n; i++) {
            std::vector<uint8_t> item = SimRecordItem(store[first + i], ids[first + i]);
            std::memcpy(&body[kEventHead + i * itemLen], item.data(), itemLen);
        }
        sim.Reply(s, NVR30_NC_QUERY_DVSREC_NTY, body.data(), (uint32_t)body.size(), r.wValue);
        if (total == 0) break;
    }
    // The alarm events (18 bytes: two reserved, kind, start, end, an extra 0) and the tags
    // (39 bytes, the time at 2) whose start lies in the window, in one page each, with the
    // totals set for them.
    std::vector<std::vector<uint8_t>> events, tags;
    int64_t alarmTotal = -1, tagTotal = -1;
    {
        std::lock_guard<std::mutex> g(g_storeMutex);
        alarmTotal = g_nAlarmTotal;
        tagTotal = g_nTagTotal;
        for (const TSimRecEvent& e : g_vEvents) {
            if (e.dwStart < from || e.dwStart > to) continue;
            std::vector<uint8_t> item(18, 0);
            StoreLe32(&item[2], e.dwKind);
            StoreLe32(&item[6], e.dwStart);
            StoreLe32(&item[10], e.dwEnd);
            events.push_back(item);
        }
        for (uint32_t t : g_vTagTimes) {
            if (t < from || t > to) continue;
            std::vector<uint8_t> item(kTagLen, 0);
            StoreLe32(&item[2], t);
            tags.push_back(item);
        }
        for (const std::vector<uint8_t>& tag : g_vStoredTags) {
            const uint32_t t = LoadLe32(&tag[2]);
            if (t >= from && t <= to) tags.push_back(tag);
        }
    }
    const struct {
        uint16_t event;
        const std::vector<std::vector<uint8_t>>* items;
        int64_t total;
    } kinds[] = {{NVR30_NC_QUERY_ALARM_NTY, &events, alarmTotal}, {NVR30_NC_QUERY_TAG_NTY, &tags, tagTotal}};
    for (const auto& [event, items, given] : kinds) {
        const uint32_t n = std::min<uint32_t>(kPageItems, (uint32_t)items->size());
        const uint32_t len = n ? (uint32_t)items->front().size() : 0;
        std::vector<uint8_t> body = page(0, n, given < 0 ? n : (uint32_t)given, len);
        for (uint32_t i = 0; i < n; i++) std::memcpy(&body[kEventHead + i * len], (*items)[i].data(), len);
        sim.Reply(s, event, body.data(), (uint32_t)body.size(), r.wValue);
    }
}

// A tag stored by the client (the 39-byte tag, its time at 2): answered with the tag, and
// sent with the records of the days it lies in. A tag at the time of one already there is
// refused once as existing (55103); the client's repeat of it overwrites the one there.
void OnSetRecTag(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < kTagLen) {
        sim.Reply(s, NVR30_NC_SET_RECTAGCONTENT_NACK, r.body.data(), (uint32_t)r.body.size(), r.wValue, kTagBadRequest);
        return;
    }
    const std::vector<uint8_t> tag(r.body.begin(), r.body.begin() + kTagLen);
    const uint32_t t = LoadLe32(&tag[2]);
    bool refuse = false;
    {
        std::lock_guard<std::mutex> g(g_storeMutex);
        auto at = [t](const std::vector<uint8_t>& x) { return LoadLe32(&x[2]) == t; };
        const bool exists = std::any_of(g_vStoredTags.begin(), g_vStoredTags.end(), at) ||
                            std::count(g_vTagTimes.begin(), g_vTagTimes.end(), t) > 0;
        auto refused = std::find(g_vTagsRefused.begin(), g_vTagsRefused.end(), t);
        if (exists && refused == g_vTagsRefused.end()) {
            g_vTagsRefused.push_back(t);
            refuse = true;
        } else {
            if (refused != g_vTagsRefused.end()) g_vTagsRefused.erase(refused);
            g_vStoredTags.erase(std::remove_if(g_vStoredTags.begin(), g_vStoredTags.end(), at), g_vStoredTags.end());
            g_vTagTimes.erase(std::remove(g_vTagTimes.begin(), g_vTagTimes.end(), t), g_vTagTimes.end());
            g_vStoredTags.push_back(tag);
        }
    }
    if (refuse)
        sim.Reply(s, NVR30_NC_SET_RECTAGCONTENT_NACK, tag.data(), kTagLen, r.wValue, kTagExists);
    else
        sim.Reply(s, NVR30_NC_SET_RECTAGCONTENT_ACK, tag.data(), kTagLen, r.wValue);
}

// Locking and unlocking the records of a range (15 bytes: device at 1, channel at 2, start at
// 3, end at 7): the range is noted as locked or unlocked, and the request echoed.
void OnRecLock(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < 11) return;
    const bool lock = r.wEvent == NC_NVR_LOCK_REC_REQ;
    const TSimLockRange range{r.body[1], r.body[2], LoadLe32(&r.body[3]), LoadLe32(&r.body[7])};
    {
        std::lock_guard<std::mutex> g(g_storeMutex);
        auto same = [&](const TSimLockRange& l) {
            return l.byDev == range.byDev && l.byChn == range.byChn && l.dwStart == range.dwStart &&
                   l.dwEnd == range.dwEnd;
        };
        g_vLocked.erase(std::remove_if(g_vLocked.begin(), g_vLocked.end(), same), g_vLocked.end());
        if (lock) g_vLocked.push_back(range);
    }
    sim.Reply(s, lock ? NVR_NC_LOCK_REC_ACK : NVR_NC_UNLOCK_REC_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
}

const CSimReplyTable kDispatchReplies{
    {NC_NVR_START_MONITOR_REQ, OnStartMonitor},
    {NC_NVR30_SET_RECTAGCONTENT_REQ, OnSetRecTag},
    {NC_NVR_SWITCH_MONITOR_REQ, Echo(NVR_NC_SWITCH_MONITOR_ACK, NVR_NC_SWITCH_MONITOR_NTY)},
    {NC_NVR_STOP_MONITOR_REQ, OnStopMonitor},
    {CMSI_NVR_SENDKEYFRAME_CMD, OnSendKeyFrame},
    {NC_NVR_START_PLAY_REQ, Echo(NVR_NC_START_PLAY_ACK, NVR_NC_START_PLYREC_NTY)},
    {NC_NVR_STOP_PLAY_REQ, Echo(NVR_NC_STOP_PLAY_ACK)},
    {NC_NVR_PLAY_VCRCTRL_CMD, Echo(NVR_NC_PLAY_VCRCTRL_ACK)},
    {NC_NVR_START_DOWNLOAD_REQ, Echo(NVR_NC_START_DOWNLOAD_ACK)},
    {NC_NVR_STOP_DOWNLOAD_REQ, Echo(NVR_NC_STOP_DOWNLOAD_ACK)},
    {NC_NVR30_START_BACKUP_REQ, Echo(NVR30_NC_START_BACKUP_ACK)},
    {NC_NVR_PTZ_DEFCMD_SAVE, Echo(NVR_NC_PTZ_DEFCMD_SAVE_ACK)},
    {NC_NVR_PTZ_DEFCMD_LOAD, OnLoadPtzSet},
    {NC_NVR30_GET_RECMONTHLIST_REQ, OnMonthList},
    {NC_NVR30_QUERY_DVSEVENT_REQ, OnEventSearch},
    {NC_NVR_LOCK_REC_REQ, OnRecLock},
    {NC_NVR_UNLOCK_REC_REQ, OnRecLock},
};

}  // namespace

}  // namespace nvrsim
