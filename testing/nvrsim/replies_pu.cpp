#include "testing/nvrsim/replies_pu.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

std::mutex g_mutex;
std::vector<TDevInfo> g_devices;
std::vector<uint32_t> g_perMessage;
std::vector<TRegIpInfo> g_registrations;

void OnDiscover(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<TDevInfo> devices;
    std::vector<uint32_t> split;
    std::vector<TRegIpInfo> registrations;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        devices = g_devices;
        split = g_perMessage;
        registrations = g_registrations;
    }
    sim.Reply(s, NVR_NC_DISCOV_DEV_ACK, nullptr, 0, r.wValue);
    const auto* all = reinterpret_cast<const uint8_t*>(devices.data());
    if (sim.Config().wVersion < 12811) {
        sim.Reply(s, NVR_NC_FIND_DEV_NTY, all, (uint32_t)(devices.size() * sizeof(TDevInfo)), r.wValue);
        return;
    }
    const uint8_t count = (uint8_t)split.size();
    sim.Reply(s, NVR_NC_FIND_DEV_OSPMSG_NUM_NTY, &count, 1, r.wValue);
    size_t next = 0;
    for (uint32_t n : split) {
        if (next + n > devices.size()) n = (uint32_t)(devices.size() - next);
        sim.Reply(s, NVR_NC_FIND_DEV_NTY, all + next * sizeof(TDevInfo), n * (uint32_t)sizeof(TDevInfo), r.wValue);
        next += n;
    }
    if (!registrations.empty())
        sim.Reply(s, NVR_NC_REG_IP_INFO_NTY, reinterpret_cast<const uint8_t*>(registrations.data()),
                  (uint32_t)(registrations.size() * sizeof(TRegIpInfo)), r.wValue);
}

std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// An added device takes the lowest free encoder number and is online with one channel; the
// session then gets the device list and channel records that now hold it. The device record
// lies at `at` in the request body; `chosen` is the number the client chose, 0 for none.
void JoinDevice(CNvrSim& sim, TSimSession& s, const TSimRequest& r, size_t at, uint8_t chosen = 0) {
    if (r.body.size() < at + sizeof(TDevInfo)) return;
    TDevInfo rec;
    std::memcpy(&rec, r.body.data() + at, sizeof rec);
    TSimConfig c = sim.Config();
    uint8_t id = chosen ? chosen : 1;
    while (!chosen && id <= 128 &&
           std::any_of(c.devices.begin(), c.devices.end(), [id](const TSimDevice& d) { return d.byId == id; }))
        id++;
    if (id > 128) return;
    TSimDevice dev;
    dev.byId = id;
    dev.alias = Field(rec.achAlias, sizeof rec.achAlias);
    dev.dwIp = rec.dwIpAddr;
    dev.typeName = Field(rec.achTypeName, sizeof rec.achTypeName);
    c.devices.push_back(dev);
    sim.Configure(c);
    SendSimDeviceLists(sim, s);
}

void OnAddDev(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_ADD_DEV_ACK, nullptr, 0, r.wValue);
    JoinDevice(sim, s, r, 0);
}

// A VTCP device: its record at the start of the request.
void OnAddVtcp(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR30_NC_ADD_VTCPDEV_ACK, nullptr, 0, r.wValue);
    JoinDevice(sim, s, r, 0);
}

// A device under the number the client chose: its record, the login and the number. A number
// in use is refused with kSimIdTaken, the request coming back before the code.
void OnAddDevId(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    constexpr size_t kIdAt = sizeof(TDevInfo) + 66;
    if (r.body.size() <= kIdAt) return;
    const uint8_t id = r.body[kIdAt];
    const std::vector<TSimDevice> own = sim.Config().devices;
    if (id == 0 || std::any_of(own.begin(), own.end(), [id](const TSimDevice& d) { return d.byId == id; })) {
        sim.Reply(s, NVR_NC_ADD_DEV_ID_NACK, r.body.data(), (uint32_t)r.body.size(), r.wValue, kSimIdTaken);
        return;
    }
    sim.Reply(s, NVR_NC_ADD_DEV_ID_ACK, nullptr, 0, r.wValue);
    JoinDevice(sim, s, r, 0, id);
}

// An RTSP source: the record kind, the address kind, the host name and the URL come first.
void OnAddRtsp(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    constexpr size_t kRecordAt = 1 + 386;
    sim.Reply(s, NVR40_NC_ADD_RTSPDVS_ACK, nullptr, 0, r.wValue);
    JoinDevice(sim, s, r, kRecordAt);
}

// Automatic adding: started, and at once finished with nothing more found.
void OnAutoAdd(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_AUTO_ADD_DEV_ACK, nullptr, 0, r.wValue);
    sim.Reply(s, NVR_NC_AUTO_ADD_DEV_FIN_NTY, nullptr, 0, r.wValue);
}

const CSimReplyTable kPuReplies{
    {NC_NVR_DISCOV_DEV_REQ, OnDiscover},
    {NC_NVR_ADD_DEV_REQ, OnAddDev},
    {NC_NVR_ADD_DEV_ID_REQ, OnAddDevId},
    {NC_NVR_AUTO_ADD_DEV_REQ, OnAutoAdd},
    {NC_NVR40_ADD_RTSPDVS_REQ, OnAddRtsp},
    {NC_NVR30_ADD_VTCPDEV_REQ, OnAddVtcp},
    {NC_NVR_SET_REGISTERIP_REQ, ReplyWith(NVR_NC_SET_REGISTERIP_ACK)},
};

}  // namespace

void SetSimSearch(std::vector<TDevInfo> devices, std::vector<uint32_t> perMessage) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_devices = std::move(devices);
    g_perMessage = std::move(perMessage);
}

void SetSimRegistrations(std::vector<TRegIpInfo> records) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_registrations = std::move(records);
}

}  // namespace nvrsim
