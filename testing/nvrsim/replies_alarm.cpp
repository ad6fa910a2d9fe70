// The simulated NVR's alarm configuration: server alarm handling of both generations (the
// first keeps the last record and schedule set; the second keeps them per alarm type, source
// and input as they arrived, seeds a schedule for the kinds that have one, and reads them
// back with a 41-byte alias), device alarm handling, alarm inputs and limits kept per set
// request and read back, and alarm data queries answered with two entries.
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/replies_nvr.h"

namespace nvrsim {

namespace {

std::mutex g_mutex;

// Second-generation server alarm settings, kept per alarm type, source and input number as
// they arrived (the long or the compact layout, with or without the weekly record).
using TAlarmKey = std::tuple<uint32_t, uint8_t, uint8_t>;
std::map<TAlarmKey, std::vector<uint8_t>> g_settings;

constexpr uint32_t kRecLong = 1040, kRecShort = 528;
constexpr uint32_t kSlots = 28, kLinkLong = 1029, kLinkShort = 517, kSlotLen = 5;

TAlarmKey KeyOf(const std::vector<uint8_t>& body) {
    if (body.size() < 10) return {0xFFFFFFFFu, 0, 0};
    uint32_t type;
    std::memcpy(&type, body.data(), 4);
    return {type, body[8], body[9]};
}

bool HasWeeklyRecord(uint32_t type) { return type == 0 || type == 3 || (type >= 50 && type <= 61) || type == 71; }

// A setting nobody has written yet: the request's record followed, for the kinds with a
// schedule, by a weekly record in the request's layout in which slot 1 of every day runs
// all day with the buzzer, output 1 and the source's first camera recording.
std::vector<uint8_t> SeededSetting(const std::vector<uint8_t>& request) {
    std::vector<uint8_t> body = request;
    const auto [type, origin, detail] = KeyOf(request);
    (void)detail;
    if (!HasWeeklyRecord(type) || (request.size() != kRecLong && request.size() != kRecShort)) return body;
    const uint32_t link = request.size() == kRecLong ? kLinkLong : kLinkShort;
    body[10] = 2;  // mode: the linkage travels in the weekly record
    std::vector<uint8_t> weekly(kSlots * link + kSlots * kSlotLen, 0);
    for (uint32_t day = 0; day < 7; ++day) {
        uint8_t* h = &weekly[day * 4 * link];
        h[0] = 4;                    // Action: buzzer
        h[2] = 1;                    // AlarmOutChn: output 1
        h[4] = 1;                    // DvsHandleNum
        h[5] = origin ? origin : 1;  // DevId
        h[7] = 1;                    // DvsHandleType: record
        uint8_t* t = &weekly[kSlots * link + day * 4 * kSlotLen];
        t[2] = 23, t[3] = 59, t[4] = 1;  // 00:00 to 23:59, in use
    }
    body.insert(body.end(), weekly.begin(), weekly.end());
    return body;
}

void OnSet(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_settings[KeyOf(r.body)] = r.body;
    }
    sim.Reply(s, NVR20_NC_SET_SRVALARM_HANDLE_ACK, nullptr, 0, r.wValue);
}

void OnGet(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> body;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = g_settings.find(KeyOf(r.body));
        body = it != g_settings.end() ? it->second : SeededSetting(r.body);
    }
    uint8_t alias[41] = {};
    std::memcpy(alias + 8, "front door", 10);
    body.insert(body.end(), alias, alias + sizeof(alias));
    sim.Reply(s, NVR20_NC_GET_SRVALARM_HANDLE_ACK, body.data(), (uint32_t)body.size(), r.wValue);
}

// Records kept by the event of the read that returns them.
std::map<uint16_t, std::vector<uint8_t>> g_records;

// A set: the body is kept for `get` and acknowledged with `ack` (echoed when `echo`).
TSimHandler Keep(uint16_t ack, uint16_t get, bool echo) {
    return [=](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        {
            std::lock_guard<std::mutex> g(g_mutex);
            g_records[get] = r.body;
        }
        sim.Reply(s, ack, echo ? r.body.data() : nullptr, echo ? (uint32_t)r.body.size() : 0, r.wValue);
    };
}

// A read: the kept record; when nothing was set, the value given for the reply (the items
// file's [values] or the control channel), else the request's own body.
TSimHandler Kept(uint16_t ack) {
    return [=](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        std::vector<uint8_t> body = r.body;
        bool kept = false;
        {
            std::lock_guard<std::mutex> g(g_mutex);
            auto it = g_records.find(ack);
            if (it != g_records.end()) {
                body = it->second;
                kept = true;
            }
        }
        std::vector<uint8_t> given;
        if (!kept && FindSimValue(ack, &given) && !given.empty()) body = std::move(given);
        sim.Reply(s, ack, body.data(), (uint32_t)body.size(), r.wValue);
    };
}

// An alarm data query: the ACK, then one notification with two entries of `entry` bytes
// between a 4-byte head and a tail of `tail` bytes.
TSimHandler AlarmData(uint16_t ack, uint16_t nty, uint32_t entry, uint32_t tail) {
    return [=](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        sim.Reply(s, ack, nullptr, 0, r.wValue);
        std::vector<uint8_t> body(4 + 2 * entry + tail, 0);
        for (size_t i = 4; i < 4 + 2 * entry; i++) body[i] = (uint8_t)i;
        sim.Reply(s, nty, body.data(), (uint32_t)body.size(), r.wValue);
    };
}

// The alarm store; empty, the queries are answered with two patterned entries.
std::vector<TSimAlarm> g_alarms;

constexpr uint32_t kAlarmRecord = 797, kAliasTail = 820, kPage = 20, kPastSeconds = 30;
constexpr uint16_t kQueryTimeRange = 0x01, kQuerySource = 0x20;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, &b[at], 4);
    return v;
}

// A second-generation alarm query: the ACK, then one page of the matching stored alarms
// from the query's start index after their total, and the page's 20 alias records.
void OnAlarmQuery20(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<TSimAlarm> alarms;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        alarms = g_alarms;
    }
    if (alarms.empty())
        return AlarmData(NVR20_NC_QUERY_ALARM_DATA_ACK, NVR20_NC_QUERY_ALARM_DATA_NTY, 797, 820)(sim, s, r);
    sim.Reply(s, NVR20_NC_QUERY_ALARM_DATA_ACK, nullptr, 0, r.wValue);
    if (r.body.size() < 30) return;
    const uint16_t flags = uint16_t(r.body[0] | r.body[1] << 8);
    const bool history = r.body[2] == 1;
    std::vector<const TSimAlarm*> match;
    for (const TSimAlarm& a : alarms) {
        if (a.bCurrent == history) continue;
        if ((flags & kQuerySource) && a.bySource != r.body[12]) continue;
        if ((flags & kQueryTimeRange) && (a.dwStart < U32(r.body, 14) || a.dwStart > U32(r.body, 18))) continue;
        match.push_back(&a);
    }
    const uint32_t first = U32(r.body, 22);
    std::vector<uint8_t> body(4, 0);
    const uint32_t total = (uint32_t)match.size();
    std::memcpy(body.data(), &total, 4);
    for (uint32_t i = first; i < total && i < first + kPage; ++i) {
        const std::vector<uint8_t> rec = SimAlarmRecord(*match[i]);
        body.insert(body.end(), rec.begin(), rec.end());
    }
    body.resize(body.size() + kAliasTail, 0);
    sim.Reply(s, NVR20_NC_QUERY_ALARM_DATA_NTY, body.data(), (uint32_t)body.size(), r.wValue);
}

const CSimReplyTable kAlarmReplies{
    {NC_NVR_SET_SRVALARM_HANDLE_REQ, Keep(NVR_NC_SET_SRVALARM_HANDLE_ACK, NVR_NC_GET_SRVALARM_HANDLE_ACK, false)},
    {NC_NVR_GET_SRVALARM_HANDLE_REQ, Kept(NVR_NC_GET_SRVALARM_HANDLE_ACK)},
    {NC_NVR_SET_DEVALARM_HANDLE_REQ, Keep(NVR_NC_SET_DEVALARM_HANDLE_ACK, NVR_NC_GET_DEVALARM_HANDLE_ACK, true)},
    {NC_NVR_GET_DEVALARM_HANDLE_REQ, Kept(NVR_NC_GET_DEVALARM_HANDLE_ACK)},
    {NC_NVR_SET_ALLDEVALARM_HANDLE_REQ,
     Keep(NVR_NC_SET_ALLDEVALARM_HANDLE_ACK, NVR_NC_GET_ALLDEVALARM_HANDLE_ACK, false)},
    {NC_NVR_GET_ALLDEVALARM_HANDLE_REQ, Kept(NVR_NC_GET_ALLDEVALARM_HANDLE_ACK)},
    {NC_NVR_SET_ALARM_DEV_REQ, Keep(NVR_NC_SET_ALARM_DEV_ACK, NVR_NC_GET_ALARM_DEV_ACK, true)},
    {NC_NVR_GET_ALARM_DEV_REQ, Kept(NVR_NC_GET_ALARM_DEV_ACK)},
    {NC_NVR_SET_ALARM_EXT_DEV_REQ, Keep(NVR_NC_SET_ALARM_EXT_DEV_ACK, NVR_NC_GET_ALARM_EXT_DEV_ACK, false)},
    {NC_NVR_GET_ALARM_EXT_DEV_REQ, Kept(NVR_NC_GET_ALARM_EXT_DEV_ACK)},
    {NC_NVR20_SET_ALARMLIMIT_REQ, Keep(NVR20_NC_SET_ALARMLIMIT_ACK, NVR20_NC_GET_ALARMLIMIT_ACK, false)},
    {NC_NVR20_GET_ALARMLIMIT_REQ, Kept(NVR20_NC_GET_ALARMLIMIT_ACK)},
    {NC_NVR20_SET_ALARMALIAS_REQ, Keep(NVR20_NC_SET_ALARMALIAS_ACK, 0, true)},
    {NC_NVR_QUERY_ALARM_DATA_REQ, AlarmData(NVR_NC_QUERY_ALARM_DATA_ACK, NVR_NC_QUERY_ALARM_DATA_NTY, 121, 0)},
    {NC_NVR20_QUERY_ALARM_DATA_REQ, OnAlarmQuery20},

    {NC_NVR20_SET_SRVALARM_HANDLE_REQ, OnSet},
    {NC_NVR20_GET_SRVALARM_HANDLE_REQ, OnGet},
};

}  // namespace

void SetSimAlarms(std::vector<TSimAlarm> alarms) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_alarms = std::move(alarms);
}

std::vector<uint8_t> SimAlarmRecord(const TSimAlarm& a) {
    std::vector<uint8_t> rec(kAlarmRecord, 0);
    rec[0] = a.bCurrent ? 0 : 1;               // AlarmEnd
    rec[1] = a.dwType >= 4 && a.dwType <= 17;  // IsDevAlarm
    std::memcpy(&rec[2], &a.dwType, 4);        // AlarmType
    rec[10] = a.bySource;                      // AlarmOrigin
    std::memcpy(&rec[13], &a.dwStart, 4);      // StartTime
    const uint32_t end = a.bCurrent ? 0 : a.dwStart + kPastSeconds;
    std::memcpy(&rec[17], &end, 4);                                  // EndTime
    if (a.bySource >= 1 && a.bySource <= 128) rec[21] = a.bySource;  // AlarmRecInfo[0]: channel 0
    return rec;
}

}  // namespace nvrsim
