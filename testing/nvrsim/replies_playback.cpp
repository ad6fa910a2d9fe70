// Record playback of the simulated NVR (generation 30): a start request gets its
// acknowledgement and the start notification with a new play task id, and the clip of the
// live streams is sent as RTP to the play channel's receive port until the task is stopped.
// Each start and VCR command is answered with a progress notification that carries the
// task's play type, speed step and position, so the client sees pause, seek and speed take
// effect. A stop ends the stream and sends the stop notification.
#include <arpa/inet.h>

#include <cstring>
#include <map>
#include <mutex>

#include "media/transport/medianet.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_live_media.h"

namespace nvrsim {

namespace {

uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}

// Offsets in the 59-byte start information behind the request kind byte.
constexpr size_t kInfo = 1;
constexpr size_t kInfoLen = 59;
constexpr size_t kRtpPortAt = 33;    // in the play channel record (21 + 12)
constexpr size_t kStreamKindAt = 45;
constexpr size_t kStartAt = 54;
constexpr uint8_t kPlayTypeRecord = 11;

struct TPlayTask {
    int nSession = 0;
    uint16_t wPort = 0;
    uint8_t abyInfo[kInfoLen] = {};
    uint16_t wValue = 0;
    uint32_t dwTime = 0;
    uint8_t bySpeed = 50;
    bool bPaused = false;
};

std::mutex g_mutex;
std::map<uint32_t, TPlayTask> g_tasks;
uint32_t g_nextTask = 7001;

void SendProgress(CNvrSim& sim, TSimSession& s, uint32_t taskId, const TPlayTask& t) {
    uint8_t body[16] = {};
    Put32(body, taskId);
    body[4] = kPlayTypeRecord;
    body[6] = t.bySpeed;
    Put32(body + 8, t.dwTime);
    sim.Reply(s, NVR30_NC_PLAY_PROGGRESS_NTY, body, sizeof(body));
}

void OnStartPlay(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < kInfo + kInfoLen || r.body[0] != 1) {
        sim.Reply(s, NVR30_NC_START_PLAYREC_NACK, r.body.data(), (uint32_t)r.body.size(), r.wValue, 51);
        return;
    }
    TPlayTask t;
    uint32_t id;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        id = g_nextTask++;
    }
    t.nSession = s.nIndex;
    std::memcpy(t.abyInfo, &r.body[kInfo], kInfoLen);
    Put32(t.abyInfo, id);
    t.abyInfo[kStreamKindAt] = 1;  // the clip carries video only
    t.wPort = (uint16_t)(t.abyInfo[kRtpPortAt] | t.abyInfo[kRtpPortAt + 1] << 8);
    t.dwTime = Get32(t.abyInfo + kStartAt);
    t.wValue = r.wValue;
    sim.Reply(s, NVR30_NC_START_PLAYREC_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    uint8_t nty[kInfo + kInfoLen + 1] = {1};
    std::memcpy(nty + kInfo, t.abyInfo, kInfoLen);
    sim.Reply(s, NVR30_NC_START_PLAYREC_NTY, nty, sizeof(nty), r.wValue);
    // The media sender's sockets need the transport started, which a client decoder in the
    // same process may not have done yet.
    static const bool s_bTransport = VxvSocketStartup() == 0;
    if (s_bTransport) CSimLiveMedia::Instance().Start(htonl(INADDR_LOOPBACK), t.wPort);
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_tasks[id] = t;
    }
    SendProgress(sim, s, id, t);
}

// VCR command: task id, code, 1, speed step, time or parameter (then two bytes when the
// speed is not normal).
void OnVcr(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < 11) return;
    const uint32_t id = Get32(r.body.data());
    const uint8_t code = r.body[4];
    const uint32_t param = Get32(&r.body[7]);
    TPlayTask t;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = g_tasks.find(id);
        if (it == g_tasks.end()) return;
        TPlayTask& k = it->second;
        switch (code) {
        case 1: k.bPaused = true; k.dwTime = param; break;
        case 2: k.bPaused = false; k.dwTime = param; k.bySpeed = r.body[6]; break;
        case 3: k.bySpeed = r.body[6]; break;
        case 4: k.dwTime = param; break;
        default: break;
        }
        t = k;
    }
    SendProgress(sim, s, id, t);
}

void OnStopPlay(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < 4) return;
    const uint32_t id = Get32(r.body.data());
    TPlayTask t;
    bool found = false;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = g_tasks.find(id);
        if (it != g_tasks.end()) {
            t = it->second;
            g_tasks.erase(it);
            found = true;
        }
    }
    sim.Reply(s, NVR30_NC_STOP_PLAYREC_ACK, r.body.data(), 4, r.wValue);
    if (!found) return;
    CSimLiveMedia::Instance().Stop(htonl(INADDR_LOOPBACK), t.wPort);
    uint8_t nty[kInfo + kInfoLen + 1] = {1};
    std::memcpy(nty + kInfo, t.abyInfo, kInfoLen);
    sim.Reply(s, NVR30_NC_STOP_PLAYREC_NTY, nty, sizeof(nty), r.wValue);
}

const CSimReplyTable kPlaybackReplies{
    {NC_NVR30_START_PLAYREC_REQ, OnStartPlay},
    {NC_NVR30_PLAYREC_VCRCTRL_CMD, OnVcr},
    {NC_NVR30_STOP_PLAYREC_REQ, OnStopPlay},
};

}  // namespace

}  // namespace nvrsim
