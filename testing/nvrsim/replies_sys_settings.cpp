// The simulated NVR's global recording parameters, snapshot settings, ONVIF and mobile
// access switches and per-channel record parameter writes. Written values are kept and read
// back.
#include <algorithm>
#include <map>
#include <mutex>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"

namespace nvrsim {
namespace {

using Bytes = std::vector<uint8_t>;

std::mutex g_mutex;
std::map<uint16_t, Bytes> g_values;  // by the get request's event
// Channel record parameters written, by device << 8 | channel: the 145 bytes after the
// request's 8-byte channel header.
constexpr size_t kChnReqHead = 8, kChnRecLen = 145;
std::map<uint16_t, Bytes> g_chnRec;

void OnSetRecordConfig(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() >= kChnReqHead + kChnRecLen) {
        const Bytes rec(r.body.begin() + kChnReqHead, r.body.begin() + kChnReqHead + kChnRecLen);
        std::lock_guard<std::mutex> g(g_mutex);
        g_chnRec[uint16_t(rec[0] << 8 | rec[1])] = rec;
    }
    sim.Reply(s, NVR_NC_SET_RECORD_CONFIG_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    // Every client hears of the channel's new record parameter, as its cache keeps them.
    if (r.body.size() >= kChnReqHead + kChnRecLen)
        sim.Notify(NVR_NC_CHANGE_RECORD_CONFIG_NTY, r.body.data(), uint32_t(kChnReqHead + kChnRecLen));
}

// Byte i of a value not written yet is (seed + i).
Bytes Seeded(uint8_t seed, size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = (uint8_t)(seed + i);
    return b;
}

// The get answer of each get request, and the value not written yet: the one a control
// `value` gave that answer at the value's size, else the seeded one.
std::map<uint16_t, uint16_t> g_getAck;
Bytes Unwritten(uint16_t get, const Bytes& initial) {
    auto ack = g_getAck.find(get);
    Bytes v;
    if (ack != g_getAck.end() && FindSimValue(ack->second, &v) && v.size() == initial.size()) return v;
    return initial;
}

TSimHandler ReadInit(uint16_t get, uint16_t ack, const Bytes& initial) {
    g_getAck[get] = ack;
    return [=](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        Bytes b;
        {
            std::lock_guard<std::mutex> g(g_mutex);
            auto it = g_values.find(get);
            b = it != g_values.end() ? it->second : Unwritten(get, initial);
        }
        sim.Reply(s, ack, b.data(), (uint32_t)b.size(), r.wValue);
    };
}

TSimHandler Read(uint16_t get, uint16_t ack, uint8_t seed, size_t n) { return ReadInit(get, ack, Seeded(seed, n)); }

// A write of the value's bytes from `at` on.
TSimHandler WriteInit(uint16_t get, uint16_t ack, const Bytes& initial, size_t at) {
    return [=](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        {
            std::lock_guard<std::mutex> g(g_mutex);
            auto it = g_values.find(get);
            if (it == g_values.end()) it = g_values.emplace(get, Unwritten(get, initial)).first;
            const size_t n = initial.size();
            const size_t room = n > at ? n - at : 0;
            std::copy_n(r.body.begin(), std::min(room, r.body.size()), it->second.begin() + at);
        }
        sim.Reply(s, ack, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    };
}

TSimHandler Write(uint16_t get, uint16_t ack, uint8_t seed, size_t n, size_t at) {
    return WriteInit(get, ack, Seeded(seed, n), at);
}

// The ONVIF setting: access on, byte 1 always 1, 64-channel ONVIF off (2), one spare byte.
const Bytes kOnvifWms = {1, 1, 2, 0};

const CSimReplyTable kSysSettingReplies{
    {NC_NVR_GET_ONVIF_WMS_STATUS_REQ,
     ReadInit(NC_NVR_GET_ONVIF_WMS_STATUS_REQ, NVR_NC_GET_ONVIF_WMS_STATUS_ACK, kOnvifWms)},
    {NC_NVR_SET_ONVIF_WMS_STATUS_REQ,
     WriteInit(NC_NVR_GET_ONVIF_WMS_STATUS_REQ, NVR_NC_SET_ONVIF_WMS_STATUS_ACK, kOnvifWms, 0)},
    {NC_NVR_GET_GRABP_CONFIG_REQ, Read(NC_NVR_GET_GRABP_CONFIG_REQ, NVR_NC_GET_GRABP_CONFIG_ACK, 0x41, 12)},
    {NC_NVR_SET_GRABP_CONFIG_REQ, Write(NC_NVR_GET_GRABP_CONFIG_REQ, NVR_NC_SET_GRABP_CONFIG_ACK, 0x41, 12, 4)},
    {NC_NVR30_GET_GLOBALRECPARAM_REQ, Read(NC_NVR30_GET_GLOBALRECPARAM_REQ, NVR30_NC_GET_GLOBALRECPARAM_ACK, 0x61, 9)},
    {NC_NVR30_SET_GLOBALRECPARAM_REQ,
     Write(NC_NVR30_GET_GLOBALRECPARAM_REQ, NVR30_NC_SET_GLOBALRECPARAM_ACK, 0x61, 9, 0)},
    {NC_NVR_SET_RECORD_CONFIG_REQ, OnSetRecordConfig},
};

}  // namespace

void ResetSimSettings() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_values.clear();
    g_chnRec.clear();
}

bool SimChannelRecord(uint8_t dev, uint8_t chn, std::vector<uint8_t>* out) {
    std::lock_guard<std::mutex> g(g_mutex);
    auto it = g_chnRec.find(uint16_t(dev << 8 | chn));
    if (it == g_chnRec.end()) return false;
    *out = it->second;
    return true;
}

}  // namespace nvrsim
