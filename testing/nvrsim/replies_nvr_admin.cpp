// The simulated NVR's replies to the administration requests of the NVR settings
// dispatcher: disk and partition changes, power and upgrade steps, database transfers,
// status and tracking pictures, iSCSI portals and targets, display outputs and decoder
// parameters, channel settings and user-defined data. Records that are
// set are kept and read back; the rest are fixed answers, followed by the notifications
// a real NVR sends after them.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/sim_output_modes.h"
#include "testing/nvrsim/sim_tracking.h"

namespace nvrsim {

namespace {

using Bytes = std::vector<uint8_t>;

std::mutex g_mutex;
std::map<uint16_t, Bytes> g_kept;  // by the read request's event

Bytes Fill(size_t n, uint8_t first) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = (uint8_t)(first + i);
    return b;
}

// The ACK (echoing the request when `echo`), then one notification with `nty` as its body;
// an empty notification body stands for the request's own.
TSimHandler Then(uint16_t ack, uint16_t ntyEvent, Bytes nty, bool echo = false) {
    return [=](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        sim.Reply(s, ack, echo ? r.body.data() : nullptr, echo ? (uint32_t)r.body.size() : 0, r.wValue);
        const Bytes& b = nty.empty() ? r.body : nty;
        sim.Reply(s, ntyEvent, b.data(), (uint32_t)b.size(), r.wValue);
    };
}

// A set kept for the read `get`, echoed with `ack`.
TSimHandler Keep(uint16_t ack, uint16_t get) {
    return [=](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        {
            std::lock_guard<std::mutex> g(g_mutex);
            g_kept[get] = r.body;
        }
        sim.Reply(s, ack, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    };
}

// User-defined data, kept by its name (33 bytes after the two leading bytes): a read of a
// name never saved answers with the request itself, its content empty; a read without a name
// gets the record saved last.
std::map<std::string, Bytes> g_userData;
Bytes g_lastUserData;

std::string UserDataName(const Bytes& body) {
    constexpr size_t kNameAt = 2, kNameLen = 33;
    if (body.size() < kNameAt + kNameLen) return {};
    const char* name = reinterpret_cast<const char*>(body.data() + kNameAt);
    return std::string(name, strnlen(name, kNameLen));
}

void OnSaveUserData(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_userData[UserDataName(r.body)] = g_lastUserData = r.body;
    }
    sim.Reply(s, NVR40_NC_NVR40_SAVE_USER_DATA_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
}

void OnGetUserData(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    Bytes b = r.body;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        const std::string name = UserDataName(r.body);
        auto it = g_userData.find(name);
        if (it != g_userData.end())
            b = it->second;
        else if (name.empty() && !g_lastUserData.empty())
            b = g_lastUserData;
    }
    sim.Reply(s, NVR40_NC_GET_USER_DATA_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

// A read: the kept record, else the request's body.
TSimHandler Kept(uint16_t get, uint16_t ack) {
    return [=](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        Bytes b = r.body;
        {
            std::lock_guard<std::mutex> g(g_mutex);
            auto it = g_kept.find(get);
            if (it != g_kept.end()) b = it->second;
        }
        sim.Reply(s, ack, b.data(), (uint32_t)b.size(), r.wValue);
    };
}

// Entries of `size` bytes, numbered from 1 in their first byte.
Bytes Entries(uint32_t count, uint32_t size) {
    Bytes b(count * size, 0);
    for (uint32_t i = 0; i < count; i++) b[i * size] = (uint8_t)(i + 1);
    return b;
}

Bytes Text(const std::string& t, size_t size) {
    Bytes b(size, 0);
    std::memcpy(b.data(), t.data(), t.size() < size ? t.size() : size);
    return b;
}

// The P2P status in the size the request asked for (one record or the double form, each
// record the same): the record the items give for the ACK ("value"), P2P off without one.
void OnP2PStatus(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    constexpr size_t kRecord = 326;
    Bytes rec;
    FindSimValue(NVR_NC_GET_P2P_STATUS_ACK, &rec);
    rec.resize(kRecord, 0);
    Bytes b(r.body.size() >= 2 * kRecord ? 2 * kRecord : kRecord, 0);
    for (size_t at = 0; at < b.size(); at += kRecord) std::copy(rec.begin(), rec.end(), b.begin() + long(at));
    sim.Reply(s, NVR_NC_GET_P2P_STATUS_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

// The hardware version text: "HW-2.1", or what "value" set for the ACK (one zero byte: none).
void OnHardwareVersion(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    Bytes b = Text("HW-2.1", 7);
    FindSimValue(NVR_NC_GET_HARDVER_ACK, &b);
    sim.Reply(s, NVR_NC_GET_HARDVER_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

// A ping test of the 13-byte request (address, reserved, time-out, probe count): one result
// per probe and the statistics; loopback addresses and the addresses of the NVR's devices
// answer (time i + 1 ms, TTL 64), every other address times out. "value 14875 HEX" gives
// the statistics' body in place of the counted one.
void OnPingTarget(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_PING_DECET_ACK, nullptr, 0, r.wValue);
    uint32_t target = 0;
    std::memcpy(&target, r.body.data(), 4);
    bool answers = r.body[0] == 127;
    for (const TSimDevice& d : sim.Config().devices) answers = answers || d.dwIp == target;
    const uint32_t count = r.body[12];
    for (uint32_t i = 0; i < count; i++) {
        uint8_t b[16] = {};
        b[4] = answers ? 1 : 0;
        b[8] = uint8_t(i + 1);
        b[12] = 64;
        sim.Reply(s, NVR_NC_PING_DECETRESULT_NTY, b, sizeof b, r.wValue);
    }
    const uint32_t reached = answers ? count : 0, lost = count - reached;
    Bytes stat(8);
    for (int i = 0; i < 4; i++) stat[i] = uint8_t(lost >> (8 * i)), stat[4 + i] = uint8_t(reached >> (8 * i));
    FindSimValue(NVR_NC_PING_DECETRESULTSTAT_NTY, &stat);
    sim.Reply(s, NVR_NC_PING_DECETRESULTSTAT_NTY, stat.data(), (uint32_t)stat.size(), r.wValue);
}

// Ping test: ACK, one result and the statistics (3 time-outs, 5 replies).
// The restart command: acknowledged, then every client is told that the NVR restarts, as a
// real NVR does before it goes down (the clients let it go; the simulator keeps listening).
void OnReboot(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_REBOOT_ACK, nullptr, 0, r.wValue);
    sim.Notify(NVR_NC_REBOOT_CMD_NTY, nullptr, 0);
}

void OnPingDecet(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() == 13) return OnPingTarget(sim, s, r);
    sim.Reply(s, NVR_NC_PING_DECET_ACK, nullptr, 0, r.wValue);
    const Bytes one = Text("reply from 10.0.0.1", 32);
    sim.Reply(s, NVR_NC_PING_DECETRESULT_NTY, one.data(), (uint32_t)one.size(), r.wValue);
    const uint8_t stat[8] = {3, 0, 0, 0, 5, 0, 0, 0};
    sim.Reply(s, NVR_NC_PING_DECETRESULTSTAT_NTY, stat, sizeof(stat), r.wValue);
}

// Tracking picture query: ACK, a progress of 50 and the result file (written into the share
// when pictures are set, sim_tracking.h).
void OnTrackQuery(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_QUERY_IPCINTELLE_JPEGS_ACK, nullptr, 0, r.wValue);
    const uint8_t progress[4] = {50, 0, 0, 0};
    sim.Reply(s, NVR_NC_QUERY_IPCINTELLE_JPEGS_PROGRESS_NTY, progress, 4, r.wValue);
    Bytes result = {1, 0, 0, 0};
    for (char c : SimWriteTrackResult()) result.push_back((uint8_t)c);
    result.push_back(0);
    sim.Reply(s, NVR_NC_QUERY_IPCINTELLE_JPEGS_RESULT_NTY, result.data(), (uint32_t)result.size(), r.wValue);
}

// The sighting of a tracking picture by its key: its time and the NVR's first two online
// cameras, whose records play it; a key of no picture written gets the numbered filler.
void OnTrackSighting(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    uint32_t key = 0;
    for (size_t i = 0; i < 4 && i < r.body.size(); ++i) key |= uint32_t(r.body[i]) << (8 * i);
    std::vector<uint8_t> cameras;
    for (const TSimDevice& d : sim.Config().devices)
        if (d.bOnline && cameras.size() < 2) cameras.push_back(d.byId);
    Bytes b = SimTrackSighting(key, cameras);
    if (b.empty()) b = Fill(29, 1);
    sim.Reply(s, NVR_NC_SINGLE_JPEG_QUERY_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

// The three screens' output modes, from the items the screens' modes are kept in.
void OnOutputModes(uint16_t nty, CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const Bytes b = SimOutputModes(nty);
    sim.Reply(s, nty, b.data(), (uint32_t)b.size(), r.wValue);
}

// The 64-output decoder's output mode, answered to the output asked for.
void OnQ8xOutputMode(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    Bytes b = Fill(349, 1);
    b[0] = r.body.empty() ? 0 : r.body[0];
    sim.Reply(s, Q8XF_NC_OUTPUTMODE_INFO_NTY, b.data(), (uint32_t)b.size(), r.wValue);
}

const CSimReplyTable kAdminReplies{
    // Storage.
    {NC_NVR_RAID_DELPT_PREPARE_REQ, ReplyEcho(NVR_NC_RAID_DELPT_PREPARE_ACK)},
    {NC_NVR_GET_PTCAPACITY_REQ, ReplyWith(NVR_NC_GET_PTCAPACITY_ACK, {1, 0, 0, 1, 0, 0, 0, 1, 0})},
    {NC_NVR_SET_SPACEPOLICY_REQ, ReplyWith(NVR_NC_SET_SPACEPOLICY_ACK)},
    {NC_NVR_MODIFY_DISKINFO_REQ, Then(NVR_NC_MODIFY_DISKINFO_ACK, NVR_NC_CHANGED_DISKINFO_NTY, {}, true)},
    {NC_NVR_MODIFY_DISKSPACEPOLICY_REQ, ReplyEcho(NVR_NC_MODIFY_DISKSPACEPOLICY_ACK)},
    {NC_NVR_LITE_QUERY_BAKUP_REQ, ReplyWith(NVR_NC_LITE_QUERY_BAKUP_ACK, {1, 2})},
    // Power, restore, upgrade and database.
    {NC_NVR_CTRL_PRIMALSETTING_REQ, Then(NVR_NC_CTRL_PRIMALSETTING_ACK, NVR_NC_CTRL_PRIMALSETTING_NTY, {100})},
    {NC_NVR_SHUTDOWN_REQ, ReplyWith(NVR_NC_SHUTDOWN_ACK)},
    {NC_NVR_RECOVER_FACTORY_SET_REQ, Then(NVR_NC_RECOVER_FACTORY_SET_ACK, NVR_NC_RECOVER_FACTORY_SET_NTY, {100})},
    {NC_NVR_RESTORE_MAIN_DB_REQ, ReplyWith(NVR_NC_RESTORE_MAIN_DB_ACK)},
    {NC_NVR_FIND_UPPKG_REQ, Then(NVR_NC_FIND_UPPKG_ACK, NVR_NC_FIND_UPPKG_NTY, Text("nvr-4.2.pkg", 64))},
    {NC_NVR_GET_VERSION_REQ, Then(NVR_NC_GET_VERSION_ACK, NVR_NC_GET_VERSION_NTY, Text("4.2.0", 32), true)},
    {NC_NVR_SYS_UPGRATE_REQ, Then(NVR_NC_SYS_UPGRATE_ACK, NVR_NC_MSP_UPGRATE_NTY, {100})},
    {NC_NVR_REBOOT_CMD, OnReboot},
    {NC_NVR_SLEEP_REQ, Then(NVR_NC_SLEEP_ACK, NVR_NC_SLEEP_NTY, {1})},
    {NC_NVR_WAKEUP_REQ, Then(NVR_NC_WAKEUP_ACK, NVR_NC_WAKEUP_NTY, {1})},
    {NC_NVR_BEGIN_UPLOAD_PKG_REQ, Then(NVR_NC_BEGIN_UPLOAD_PKG_ACK, NVR_NC_BEGIN_UPLOAD_PKG_NTY, {40, 0, 0, 0})},
    {NC_NVR_DOWNPKG_REQ, Then(NVR_NC_DOWNPKG_ACK, NVR_NC_DOWNPKG_PROGGRESS_NTY, {60, 0, 0, 0})},
    {NC_NVR_DOWNLOAD_DB_REQ, ReplyEcho(NVR_NC_DOWNLOAD_DB_ACK)},
    {NC_NVR_UPLOAD_DB_REQ, ReplyEcho(NVR_NC_UPLOAD_DB_ACK)},
    {NC_NVR_GET_PTMOUNT_DBPATH_REQ, ReplyWith(NVR_NC_GET_PTMOUNT_DBPATH_ACK, Text("/mnt/pt1/db", 64))},
    // Status, version, ping, P2P and tracking pictures.
    {NC_NVR_GET_STATUS_REQ, ReplyWith(NVR_NC_GET_STATUS_ACK, Fill(42, 1))},
    {NC_NVR_GET_P2P_STATUS_REQ, OnP2PStatus},
    {NC_NVR_GET_P2P_QRENCODE_BMP_REQ, ReplyWith(NVR_NC_GET_P2P_QRENCODE_BMP_ACK, {'B', 'M', 0, 0})},
    {NC_NVR_GET_HARDVER_REQ, OnHardwareVersion},
    {NC_NVR_PING_DECET_REQ, OnPingDecet},
    {NC_NVR_STOPPING_DECET_REQ, ReplyWith(NVR_NC_STOPPING_DECET_ACK)},
    {NC_NVR_GET_MONITOR_CONNSTAT_REQ,
     ReplyWith(NVR_NC_MONITOR_CONNSTAT_NTY, {0, 0, 0, 0, 1, 0, 0, 0})},  // VGA connected
    {NC_NVR_QUERY_IPCINTELLE_JPEGS_REQ, OnTrackQuery},
    {NC_NVR_SINGLE_JPEG_QUERY_REQ, OnTrackSighting},
    // iSCSI.
    {NC_NVR30_SET_INITIATORNAME_REQ, Keep(NVR30_NC_SET_INITIATORNAME_ACK, NC_NVR30_GET_INITIATORNAME_REQ)},
    {NC_NVR30_GET_INITIATORNAME_REQ, ReplyWith(NVR30_NC_GET_INITIATORNAME_ACK, Text("iqn.2026-12.lan.nvr:disk", 64))},
    // Display outputs and decoder parameters.
    {NC_NVR30_SET_FULLSCREEN_REQ, ReplyEcho(NVR30_NC_SET_FULLSCREEN_ACK)},
    {NC_NVR30_SET_SECSHOW_REQ, ReplyEcho(NVR30_NC_SET_SECSHOW_ACK)},
    {NC_NVR30_GET_OUTPUTMODE_INFO_REQ,
     [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
         OnOutputModes(NVR30_NC_OUTPUTMODE_INFO_NTY, sim, s, r);
     }},
    {NC_NVR30_GET_SECOUTPUTMODE_INFO_REQ,
     [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
         OnOutputModes(NVR30_NC_SECOUTPUTMODE_INFO_NTY, sim, s, r);
     }},
    {NC_NVR30_GET_THIRDOUTPUTMODE_INFO_REQ,
     [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
         OnOutputModes(NVR30_NC_THIRDOUTPUTMODE_INFO_NTY, sim, s, r);
     }},
    {NC_NVR_GET_DISPLAY_PARAMTER_REQ,
     [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
         const Bytes b = SimDisplayParam();
         sim.Reply(s, NVR_NC_GET_DISPLAY_PARAMTER_ACK, b.data(), (uint32_t)b.size(), r.wValue);
     }},
    {NC_NVR_SET_DISPLAY_PARAMTER_REQ,
     [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
         SimSetDisplayParam(r.body);
         sim.Reply(s, NVR_NC_SET_DISPLAY_PARAMTER_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
     }},
    {NC_Q7XF_SET_DISPLAY_EFFECT_REQ, Keep(Q7XF_NC_SET_DISPLAY_EFFECT_ACK, NC_Q7XF_GET_DISPLAY_EFFECT_REQ)},
    {NC_Q7XF_GET_DISPLAY_EFFECT_REQ, Kept(NC_Q7XF_GET_DISPLAY_EFFECT_REQ, Q7XF_NC_GET_DISPLAY_EFFECT_ACK)},
    {NC_Q7XF_GET_OUTPUTMODE_INFO_REQ, ReplyWith(Q7XF_NC_OUTPUTMODE_INFO_NTY, Fill(670, 1))},
    {NC_Q8XF_GET_OUTPUTMODE_INFO_REQ, OnQ8xOutputMode},
    {NC_Q7XF_GET_MPUCHNSTATUS_REQ, ReplyEcho(Q7XF_NC_GET_MPUCHNSTATUS_ACK)},
    {NC_Q7XF_CHANGE_MPUSTYLE_REQ, ReplyWith(Q7XF_NC_CHANGE_MPUSTYLE_ACK)},
    {NC_Q8XF_GET_MPUSTYLE_REQ, ReplyWith(Q8XF_NC_GET_MPUSTYLE_ACK, {4, 1})},
    {NC_Q8XF_CHANGE_MPUSTYLE_REQ, ReplyEcho(Q8XF_NC_CHANGE_MPUSTYLE_ACK)},
    {NC_NVR_START_RTSPDVS_REQ, ReplyEcho(NVR_NC_START_RTSPDVS_ACK)},
    {NC_NVR_STOP_RTSPDVS_REQ, ReplyEcho(NVR_NC_STOP_RTSPDVS_ACK)},
    {NC_Q7XF_GET_SDDIS_REQ, ReplyWith(Q7XF_NC_GET_SDDIS_ACK, {1})},
    {NC_Q7XF_SET_SDDIS_REQ, ReplyEcho(Q7XF_NC_SET_SDDIS_ACK)},
    {NC_Q7XF_START_MPUCHNSWITCH_REQ, ReplyWith(Q7XF_NC_START_MPUCHNSWITCH_ACK)},
    {NC_NVR_GET_DECODER_RETRANS_PARAM, ReplyWith(NVR_NC_GET_DECODER_RETRANS_ACK, Entries(24, 16))},
    {NC_NVR_SET_DECODER_RETRANS_PARAM, ReplyEcho(NVR_NC_SET_DECODER_RETRANS_ACK)},
    {NC_Q7XF_GET_AUDIO_ENC_REQ, ReplyEcho(Q7XF_NC_GET_AUDIO_ENC_ACK)},
    {NC_Q7XF_SET_AUDIO_ENC_REQ, ReplyEcho(Q7XF_NC_SET_AUDIO_ENC_ACK)},
    {NC_Q7XF_GET_BASEPARAMS_DEC_REQ, ReplyWith(Q7XF_NC_GET_BASEPARAMS_DEC_ACK, Entries(20, 14))},
    {NC_Q7XF_SET_BASEPARAMS_DEC_REQ, ReplyWith(Q7XF_NC_SET_BASEPARAMS_DEC_ACK)},
    {NC_Q7X_GET_P2P_STATUS_REQ, ReplyWith(Q7X_NC_GET_P2P_STATUS_ACK, {1})},
    {NC_Q7XF_GET_AUDIO_DEC_REQ, ReplyEcho(Q7XF_NC_GET_AUDIO_DEC_ACK)},
    {NC_Q8XF_GET_AUDIO_DEC_REQ, ReplyEcho(Q8XF_NC_GET_AUDIO_DEC_ACK)},
    {NC_Q7XF_SET_AUDIO_DEC_REQ, ReplyEcho(Q7XF_NC_SET_AUDIO_DEC_ACK)},
    {NC_Q8XF_SET_AUDIO_DEC_REQ, ReplyEcho(Q8XF_NC_SET_AUDIO_DEC_ACK)},
    {NC_Q7XF_GET_AUDIO_CHN_STATUS_REQ, ReplyWith(Q7XF_NC_GET_AUDIO_CHN_STATUS_ACK, {3, 0, 1, 0, 1})},
    {NC_NVR_GET_SEC_RES_ADAPTIVE_REQ, ReplyWith(NVR_NC_GET_SEC_RES_ADAPTIVE_ACK, {1, 0, 0, 0})},
    {NC_NVR_SET_SEC_RES_ADAPTIVE_REQ, ReplyWith(NVR_NC_SET_SEC_RES_ADAPTIVE_ACK)},
    {NC_Q7XF_GET_VIDEO_CHN_STATUS_REQ, ReplyWith(Q7XF_NC_GET_VIDEO_CHN_STATUS_ACK, Entries(70, 65))},
    {NC_Q7XF_SET_VIRTUAL_CHN_CFG_REQ, ReplyWith(Q7XF_NC_SET_VIRTUAL_CHN_CFG_ACK, {5, 0, 0, 0})},
    {NC_Q7XF_GET_VIRTUAL_CHN_CFG_REQ, ReplyEcho(Q7XF_NC_GET_VIRTUAL_CHN_CFG_ACK)},
    // Channels, user-defined data and cut lines.
    {NC_NVR_GET_ENCCHANNELINFO_REQ, ReplyWith(NVR_NC_GET_ENCCHANNELINFO_ACK, Fill(16, 1))},
    {NC_NVR_SET_ENCCHANNELBASEINFO_REQ,
     Then(NVR_NC_SET_ENCCHANNELBASEINFO_ACK, NVR_NC_SET_ENCCHANNELBASEINFO_NITY, Fill(16, 2))},
    {NC_NVR40_SAVE_USER_DATA_REQ, OnSaveUserData},
    {NC_NVR40_GET_USER_DATA_REQ, OnGetUserData},
    {NC_NVR40_DEL_USER_DATA_REQ, ReplyEcho(NVR40_NC_DEL_USER_DATA_ACK)},
    {NC_NVR40_GET_SHARP_PARAM_REQ, ReplyEcho(NVR40_NC_NVR40_GET_SHARP_PARAM_ACK)},
    {NC_NVR_GET_SENSOR_INFO_REQ, ReplyEcho(NVR_NC_GET_SENSOR_INFO_ACK)},
    {NC_NVR30_SET_CUTLINE_REQ, ReplyEcho(NVR30_NC_SET_CUTLINE_ACK)},
    {NC_NVR_REDUCE_VIDEORATE_REQ, ReplyWith(NVR_NC_REDUCE_VIDEORATE_ACK)},
    {NC_NVR_GET_VIRCHN_CAPABILITY_REQ,
     ReplyWith(NVR_NC_GET_VIRCHN_CAPABILITY_ACK, {4, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    {NC_NVR_SET_CUSTOM_CYC_CFG_REQ, Keep(NVR_NC_SET_CUSTOM_CYC_CFG_ACK, NC_NVR_GET_CUSTOM_CYC_CFG_REQ)},
    {NC_NVR_GET_CUSTOM_CYC_CFG_REQ, Kept(NC_NVR_GET_CUSTOM_CYC_CFG_REQ, NVR_NC_GET_CUSTOM_CYC_CFG_ACK)},
};

}  // namespace

}  // namespace nvrsim
