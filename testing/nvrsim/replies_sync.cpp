// Replies to the requests of the data synchronisation after login, built from the
// simulator's configuration.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_mpu.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/replies_pu.h"
#include "testing/nvrsim/sim_disks.h"

namespace nvrsim {

namespace {

// A channel's record parameter: device, channel, mode and kept bytes, the week.
constexpr size_t kRecParamLen = 145;

std::mutex g_infoMutex;
std::string g_infoModel, g_infoPackage;

bool IsLargeNvr(uint8_t typeCode) {
    return (typeCode >= 95 && typeCode <= 114) || (typeCode >= 118 && typeCode <= 130) ||
           (typeCode >= 135 && typeCode <= 180) || (typeCode >= 185 && typeCode <= 205);
}

// Device list: acknowledgement, then the four lists (the devices' capabilities after the
// first).
std::vector<uint8_t> DevList(const TSimConfig& c) {
    const bool large = IsLargeNvr(c.byTypeCode);
    return (c.wVersion >= 12820 && !large) ? BuildDevListPb(c.devices)
                                           : BuildDevListBin(c.devices, (c.wVersion > 12818 && large) ? 128 : 64);
}

void OnGetDevInfo(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    TSimConfig c = sim.Config();
    sim.Reply(s, NVR_NC_GET_DEVINFO_ACK, nullptr, 0, r.wValue);
    std::vector<uint8_t> list = DevList(c);
    sim.Reply(s, NVR_NC_LIST_DEVINFO_NTY, list.data(), (uint32_t)list.size());
    // The devices' extended capabilities, 32 bytes each: the device number, byte 18 offering
    // DNS (8) and NTP (4) settings, and byte 20 cruise paths (0x20), which the cameras report
    // when asked.
    std::vector<uint8_t> caps(c.devices.size() * 32, 0);
    for (size_t k = 0; k < c.devices.size(); k++) {
        caps[k * 32] = c.devices[k].byId;
        caps[k * 32 + 18] = 0x0C;
        caps[k * 32 + 20] = 0x20;
    }
    sim.Reply(s, NVR30_NC_DVS_EXTCAP_NTY, caps.data(), (uint32_t)caps.size());
    uint32_t decStates = c.wVersion >= 12820 ? 127 : 64;
    if (c.wVersion < 5120) decStates = 16;
    const std::vector<uint8_t> dec = BuildDecListBin(c.decoders, decStates, c.wVersion < 5120 ? 200 : 128);
    sim.Reply(s, NVR_NC_LIST_DECODERINFO_NTY, dec.data(), (uint32_t)dec.size());
    const std::vector<uint8_t> chn = BuildEncChnList(c.devices);
    sim.Reply(s, NVR_NC_DEV_ENCCHNINF_NTY, chn.data(), (uint32_t)chn.size());
    const std::vector<uint8_t> outputs = BuildDecChnList(c.decoders);
    sim.Reply(s, NVR_NC_DECODER_CHNINFO_NTY, outputs.data(), (uint32_t)outputs.size());
}

void OnRefreshStatus(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    TSimConfig c = sim.Config();
    sim.Reply(s, NVR_NC_ALLDVS_REFRESH_STATUS_ACK, nullptr, 0, r.wValue);
    std::string model, package;
    {
        std::lock_guard<std::mutex> g(g_infoMutex);
        model = g_infoModel;
        package = g_infoPackage;
    }
    if (!model.empty() || !package.empty()) {
        std::vector<uint8_t> info(649, 0);
        std::copy(model.begin(), model.end(), info.begin());
        std::copy(package.begin(), package.end(), info.begin() + 65);
        sim.Reply(s, NVR_NC_NVRINFO_NTY, info.data(), (uint32_t)info.size());
    }
    std::vector<uint8_t> st(c.devices.size() * 140, 0);
    for (size_t k = 0; k < c.devices.size(); k++) {
        st[k * 140] = c.devices[k].byId;
        st[k * 140 + 1] = c.devices[k].byType;
    }
    sim.Reply(s, NVR_NC_ALLDVS_STATUS_NTY, st.data(), (uint32_t)st.size());
}

// Output schemes: four parts.
void OnGetMpuScheme(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> part(64, 0);
    for (uint16_t e = NVR30_NC_GET_MPUSCHEME1_ACK; e <= NVR30_NC_GET_MPUSCHEME4_ACK; e++)
        sim.Reply(s, e, part.data(), (uint32_t)part.size(), r.wValue);
}

// Poll plans: four parts of 16 entries; byte 1 of the first entry is the kind asked for.
void OnGetMpuCyclePlan(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    TSimConfig c = sim.Config();
    uint32_t entry = c.wVersion < 0x3000 ? 742 : 1382;
    std::vector<uint8_t> part(16 * entry, 0);
    part[1] = r.body.empty() ? 1 : r.body[0];
    for (uint16_t e : {NVR30_NC_GET_MPUCYCLEPLAN1_ACK, NVR30_NC_GET_MPUCYCLEPLAN2_ACK, NVR30_NC_GET_MPUCYCLEPLAN3_ACK,
                       NVR30_NC_GET_MPUCYCLEPLAN4_ACK})
        sim.Reply(s, e, part.data(), (uint32_t)part.size(), r.wValue);
}

void OnGetMpuStatus(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const std::vector<uint8_t> st = SimMpuStatus();
    sim.Reply(s, NVR_NC_GET_MPUSTATUS_ACK, st.data(), (uint32_t)st.size(), r.wValue);
}

void OnGetHdStatus(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> b = SimDiskTable();
    b.resize(sim.Config().dwDiskBytes, 0);
    sim.Reply(s, NVR_NC_GET_HDSTATUS_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

void OnGetPartitionTb(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> b = SimPartitionTable();
    b.resize(sim.Config().dwPartitionBytes, 0);
    sim.Reply(s, NVR_NC_GET_PARTITIONTB_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

// Every channel of every device has its record parameter (145 bytes): the one a set request
// wrote, else one that names the device and channel; its mode is the channel number's.
std::vector<uint8_t> ChannelRecord(uint8_t dev, uint8_t chn, int number) {
    std::vector<uint8_t> rec;
    if (!SimChannelRecord(dev, chn, &rec)) {
        rec.assign(kRecParamLen, 0);
        rec[0] = dev;
        rec[1] = chn;
    }
    if (const int mode = SimRecModeOf(number); mode >= 0) rec[2] = uint8_t((rec[2] & ~3) | mode);
    return rec;
}

void OnGetAllRecordConfig(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    TSimConfig c = sim.Config();
    std::vector<uint8_t> b;
    int number = 1;  // the channel number of each device's first channel
    for (const TSimDevice& d : c.devices) {
        for (uint8_t chn = 0; chn < d.byChannels; ++chn) {
            const std::vector<uint8_t> rec = ChannelRecord(d.byId, chn, number + chn);
            b.insert(b.end(), rec.begin(), rec.end());
        }
        number += d.byChannels;
    }
    sim.Reply(s, NVR_NC_GETALL_RECORD_CONFIG_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

// One channel's record parameter: the 8-byte channel head (device at 0, channel at 5) and
// the channel's record behind it; a channel the NVR does not have is refused.
void OnGetRecordConfig(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    constexpr size_t kHeadLen = 8, kDevAt = 0, kChnAt = 5;
    constexpr uint16_t kNoChannel = 2;
    if (r.body.size() != kHeadLen + kRecParamLen) {
        sim.Reply(s, NVR_NC_GET_RECORD_CONFIG_NACK, nullptr, 0, r.wValue, kNoChannel);
        return;
    }
    const uint8_t dev = r.body[kDevAt], chn = r.body[kChnAt];
    int number = 1;
    for (const TSimDevice& d : sim.Config().devices) {
        if (d.byId == dev && chn < d.byChannels) {
            std::vector<uint8_t> b(r.body.begin(), r.body.begin() + kHeadLen);
            const std::vector<uint8_t> rec = ChannelRecord(dev, chn, number + chn);
            b.insert(b.end(), rec.begin(), rec.end());
            sim.Reply(s, NVR_NC_GET_RECORD_CONFIG_ACK, b.data(), (uint32_t)b.size(), r.wValue);
            return;
        }
        number += d.byChannels;
    }
    sim.Reply(s, NVR_NC_GET_RECORD_CONFIG_NACK, nullptr, 0, r.wValue, kNoChannel);
}

void OnGetChhGroupList(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    // One group, number 0, that holds the decoders' outputs.
    std::vector<uint8_t> b(sim.Config().dwGroupBytes, 0);
    if (!b.empty()) b[0] = 1;
    sim.Reply(s, NVR20_NC_GET_CHHGROUPLIST_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

void OnGetCutLine(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    TSimConfig c = sim.Config();
    uint8_t b[16];
    for (int i = 0; i < 4; i++) StoreLe32(b + 4 * i, c.adwCrop[i]);
    sim.Reply(s, NVR30_NC_GET_CUTLINE_ACK, b, sizeof(b), r.wValue);
}

const CSimReplyTable kSyncReplies{
    {NC_NVR_GET_DEVINFO_REQ, OnGetDevInfo},
    {NC_NVR_ALLDVS_REFRESH_STATUS_CMD, OnRefreshStatus},
    {NC_NVR_GET_MPUSCHEME_REQ, OnGetMpuScheme},
    {NC_NVR_GET_MPUCYCLEPLAN_REQ, OnGetMpuCyclePlan},
    {NC_NVR_GET_MPUSTATUS_REQ, OnGetMpuStatus},
    {NC_NVR_GET_HDSTATUS_REQ, OnGetHdStatus},
    {NC_NVR_GET_PARTITIONTB_REQ, OnGetPartitionTb},
    {NC_NVR_GETALL_RECORD_CONFIG_REQ, OnGetAllRecordConfig},
    {NC_NVR_GET_RECORD_CONFIG_REQ, OnGetRecordConfig},
    {NC_NVR20_GET_CHHGROUPLIST_REQ, OnGetChhGroupList},
    {NC_NVR30_GET_CUTLINE_REQ, OnGetCutLine},
};

}  // namespace

void SetSimNvrInfo(std::string model, std::string package) {
    std::lock_guard<std::mutex> g(g_infoMutex);
    g_infoModel = std::move(model);
    g_infoPackage = std::move(package);
}

void SendSimDeviceLists(CNvrSim& sim, TSimSession& s) {
    const TSimConfig c = sim.Config();
    const std::vector<uint8_t> list = DevList(c);
    sim.Reply(s, NVR_NC_LIST_DEVINFO_NTY, list.data(), (uint32_t)list.size());
    const std::vector<uint8_t> chn = BuildEncChnList(c.devices);
    sim.Reply(s, NVR_NC_DEV_ENCCHNINF_NTY, chn.data(), (uint32_t)chn.size());
}

int NotifySimDeviceLists(CNvrSim& sim) {
    const TSimConfig c = sim.Config();
    const std::vector<uint8_t> list = DevList(c);
    const int reached = sim.Notify(NVR_NC_LIST_DEVINFO_NTY, list.data(), (uint32_t)list.size());
    const std::vector<uint8_t> chn = BuildEncChnList(c.devices);
    sim.Notify(NVR_NC_DEV_ENCCHNINF_NTY, chn.data(), (uint32_t)chn.size());
    return reached;
}

int NotifySimDecoderList(CNvrSim& sim) {
    const TSimConfig c = sim.Config();
    uint32_t states = c.wVersion >= 12820 ? 127 : 64;
    if (c.wVersion < 5120) states = 16;
    const std::vector<uint8_t> dec = BuildDecListBin(c.decoders, states, c.wVersion < 5120 ? 200 : 128);
    return sim.Notify(NVR_NC_LIST_DECODERINFO_NTY, dec.data(), (uint32_t)dec.size());
}

// One encoder channel record per channel of every device: the device at byte 0, the channel
// within it at 5, its name at 26 and the NVR's channel number (from 1) at 62.
std::vector<uint8_t> BuildEncChnList(const std::vector<TSimDevice>& devs) {
    std::vector<uint8_t> chn;
    uint8_t number = 0;
    for (const TSimDevice& d : devs)
        for (uint8_t k = 0; k < d.byChannels && number < 128; k++) {
            std::vector<uint8_t> item(68, 0);
            item[0] = d.byId;
            item[1] = d.byType;
            item[5] = k;
            std::string name = d.alias + (d.byChannels > 1 ? "-" + std::to_string(k + 1) : "");
            if (std::string renamed = SimRenamedChannel(d.byId, k); !renamed.empty()) name = renamed;
            memcpy(&item[26], name.data(), name.size() < 32 ? name.size() : 32);
            item[62] = ++number;
            chn.insert(chn.end(), item.begin(), item.end());
        }
    return chn;
}

}  // namespace nvrsim
