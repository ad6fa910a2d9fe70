// Record playback of the simulated NVR (generation 30): a start request gets its
// acknowledgement and the start notification with a new play task id, and the clip of the
// live streams is sent as RTP to the play channel's receive port until the task is stopped.
// A group start (up to four cameras on one task) streams to the port of each entry; a start
// on a decoder output streams nothing.
// Each start and VCR command is answered with a progress notification that carries the
// task's play type, speed step and position, so the client sees pause, seek and speed take
// effect; while a task plays, its position moves on at its speed and is reported once a
// second, as a recorder does. A paused task streams nothing and stays where it is until it
// plays again. A stop ends the stream and sends the stop notification.
#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "base/byte_order.h"
#include "media/transport/medianet.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/sim_host.h"
#include "testing/nvrsim/sim_live_media.h"
#include "testing/nvrsim/sim_playback.h"

namespace nvrsim {

namespace {

// Offsets in the 59-byte start information behind the request kind byte.
constexpr size_t kInfo = 1;
constexpr size_t kInfoLen = 59;
constexpr size_t kRtpPortAt = 33;  // in the play channel record (21 + 12)
constexpr size_t kStreamKindAt = 45;
constexpr size_t kStartAt = 54;
constexpr uint8_t kPlayTypeRecord = 11;

constexpr uint8_t kNormalSpeed = 50;
constexpr uint64_t kStreamFramesPerSecond = 25;  // the rate the clip is streamed at
constexpr auto kProgressPeriod = std::chrono::seconds(1);

using TClock = std::chrono::steady_clock;

struct TPlayTask {
    std::vector<uint16_t> vPorts;
    std::vector<uint8_t> vNty;  // the start notification, sent again as the stop notification
    uint32_t dwTime = 0;        // the position last reported
    uint8_t bySpeed = kNormalSpeed;
    bool bPaused = false;
    // In reverse play the position goes back from where reverse play began, down to the
    // start of the record it lay in, where it stands still until forward play resumes; the
    // stream sends its earlier frame groups, newest first.
    bool bReverse = false;
    uint32_t dwFloor = 0;  // in reverse: the start of the record
    bool Sending() const { return !bPaused; }
    // The session that started the task (its node tells a later client in the same slot
    // apart).
    int nSession = 0;
    uint32_t dwNode = 0;
    // Where and when the play last started, seeked or changed speed: the position moves on
    // from there.
    uint32_t dwAnchor = 0;
    TClock::time_point tAnchor = TClock::now();

    void Anchor(uint32_t position) {
        dwTime = dwAnchor = position;
        tAnchor = TClock::now();
    }
};

std::mutex g_mutex;
std::map<uint32_t, TPlayTask> g_tasks;
uint32_t g_nextTask = 7001;

std::vector<uint8_t> ProgressBody(uint32_t taskId, const TPlayTask& t) {
    std::vector<uint8_t> body(16, 0);
    StoreLe32(body.data(), taskId);
    body[4] = kPlayTypeRecord;
    body[6] = t.bySpeed;
    StoreLe32(body.data() + 8, t.dwTime);
    return body;
}

void SendProgress(CNvrSim& sim, TSimSession& s, uint32_t taskId, const TPlayTask& t) {
    const std::vector<uint8_t> body = ProgressBody(taskId, t);
    sim.Reply(s, NVR30_NC_PLAY_PROGGRESS_NTY, body.data(), (uint32_t)body.size());
}

// Play seconds per second at a speed step: normal at 50, each step of ten doubles or halves
// it (10 is 1/16, 90 is 16 times); a step between is played at normal speed.
double PlayRate(uint8_t step) {
    if (step < 10 || step > 90 || step % 10 != 0) return 1.0;
    const int doublings = (int(step) - kNormalSpeed) / 10;
    return doublings >= 0 ? double(1 << doublings) : 1.0 / double(1 << -doublings);
}

// The position a task has reached: its anchor moved on by the time since at its speed.
uint32_t Position(const TPlayTask& t) {
    if (t.bPaused) return t.dwTime;
    const double seconds = std::chrono::duration<double>(TClock::now() - t.tAnchor).count();
    const uint32_t moved = uint32_t(seconds * PlayRate(t.bySpeed));
    if (t.bReverse) return t.dwAnchor - t.dwFloor > moved ? t.dwAnchor - moved : t.dwFloor;
    return t.dwAnchor + moved;
}

// Reports every playing task's position to its client once a second, when it has moved on
// or plays in reverse;
// the task of a client that has gone is forgotten and its stream stopped.
class CProgressTicker {
public:
    static void Ensure() {
        static CProgressTicker s_ticker;  // ends with the process, before the session table
    }
    ~CProgressTicker() {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_bStop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

private:
    CProgressTicker() : m_thread([this] { Run(); }) {}

    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_cv.wait_for(lock, kProgressPeriod, [this] { return m_bStop; })) Tick();
    }

    static void Tick() {
        struct TDue {
            TSimSession session;
            std::vector<uint8_t> body;
        };
        std::vector<TDue> due;
        std::vector<uint16_t> orphanPorts;
        {
            std::lock_guard<std::mutex> g(g_mutex);
            for (auto it = g_tasks.begin(); it != g_tasks.end();) {
                TPlayTask& t = it->second;
                TSimSession s;
                if (!CSimHost::Get().Session(t.nSession, &s) || s.dwNode == 0 || s.dwNode != t.dwNode) {
                    orphanPorts.insert(orphanPorts.end(), t.vPorts.begin(), t.vPorts.end());
                    it = g_tasks.erase(it);
                    continue;
                }
                const uint32_t now = Position(t);
                // A task in reverse play reports also while it stands at the record's start.
                if (!t.bPaused && (now != t.dwTime || t.bReverse)) {
                    t.dwTime = now;
                    due.push_back({s, ProgressBody(it->first, t)});
                }
                ++it;
            }
        }
        for (uint16_t port : orphanPorts) CSimLiveMedia::Instance().Stop(htonl(INADDR_LOOPBACK), port);
        for (const TDue& d : due)
            CSimHost::Get().Deliver(d.session, NVR30_NC_PLAY_PROGGRESS_NTY,
                                    BuildWire((uint16_t)d.session.nIndex, 0, 0, NVR30_NC_PLAY_PROGGRESS_NTY, 0, 0,
                                              d.body.data(), (uint32_t)d.body.size()),
                                    0);
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bStop = false;
    std::thread m_thread;
};

// One camera: the 59-byte start information with the task id and the stream kind filled in.
bool SingleStart(const TSimRequest& r, uint32_t id, TPlayTask* t) {
    if (r.body.size() < kInfo + kInfoLen) return false;
    t->vNty.assign(kInfo + kInfoLen + 1, 0);
    t->vNty[0] = 1;
    uint8_t* info = &t->vNty[kInfo];
    std::memcpy(info, &r.body[kInfo], kInfoLen);
    StoreLe32(info, id);
    info[kStreamKindAt] = 1;  // the clip carries video only
    t->vPorts.push_back(LoadLe16(info + kRtpPortAt));
    t->Anchor(LoadLe32(info + kStartAt));
    return true;
}

// A recording played on one of the NVR's decoder outputs (kind 3): answered in the single
// form, nothing is streamed to the client.
bool OutputStart(const TSimRequest& r, uint32_t id, TPlayTask* t) {
    if (!SingleStart(r, id, t)) return false;
    t->vPorts.clear();
    return true;
}

// A group: up to four 34-byte entries after the window (a taken entry has byte 1 = 3, its
// play channel record at 18 with the receive port at 30). The notification gives each
// entry back as the client reads it: stream kind, RTCP base, channel and RTP port first.
constexpr size_t kGroupLen = 161, kEntriesAt = 13, kEntryLen = 34, kGroupStartAt = 157;
bool GroupStart(const TSimRequest& r, uint32_t id, TPlayTask* t) {
    if (r.body.size() < kInfo + kGroupLen) return false;
    t->vNty.assign(kInfo + kGroupLen + 1, 0);
    t->vNty[0] = 2;
    uint8_t* grp = &t->vNty[kInfo];
    std::memcpy(grp, &r.body[kInfo], kGroupLen);
    StoreLe32(grp, id);
    for (size_t k = 0; k < 4; ++k) {
        uint8_t* e = grp + kEntriesAt + k * kEntryLen;
        if (e[1] != 3) continue;
        const uint16_t port = LoadLe16(e + 30);
        const uint8_t chn = e[7];
        e[0] = 1;
        e[1] = static_cast<uint8_t>(port + 1);
        e[2] = static_cast<uint8_t>((port + 1) >> 8);
        e[3] = chn;
        e[4] = static_cast<uint8_t>(port);
        e[5] = static_cast<uint8_t>(port >> 8);
        t->vPorts.push_back(port);
    }
    t->Anchor(LoadLe32(grp + kGroupStartAt));
    return true;
}

// Starts still to refuse in their notification, and the code they carry.
uint16_t g_wRefusalCode = 0;
int g_nRefusals = 0;

// Takes one refusal when one is due; its code is the notification's result.
bool TakeRefusal(uint16_t* code) {
    std::lock_guard<std::mutex> g(g_mutex);
    if (g_nRefusals <= 0) return false;
    --g_nRefusals;
    *code = g_wRefusalCode;
    return true;
}

void OnStartPlay(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    uint32_t id;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        id = g_nextTask++;
    }
    TPlayTask t;
    t.nSession = s.nIndex;
    t.dwNode = s.dwNode;
    const bool ok = !r.body.empty() && (r.body[0] == 1   ? SingleStart(r, id, &t)
                                        : r.body[0] == 3 ? OutputStart(r, id, &t)
                                                         : r.body[0] == 2 && GroupStart(r, id, &t));
    if (!ok) {
        sim.Reply(s, NVR30_NC_START_PLAYREC_NACK, r.body.data(), (uint32_t)r.body.size(), r.wValue, 51);
        return;
    }
    if (uint16_t code = 0; r.body[0] == 1 && TakeRefusal(&code)) {
        // Taken, then refused: the single form with its refused flag, the code as result.
        std::vector<uint8_t> refused = t.vNty;
        refused[kInfo + kInfoLen] = 1;
        sim.Reply(s, NVR30_NC_START_PLAYREC_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
        sim.Reply(s, NVR30_NC_START_PLAYREC_NTY, refused.data(), (uint32_t)refused.size(), r.wValue, code);
        return;
    }
    sim.Reply(s, NVR30_NC_START_PLAYREC_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    sim.Reply(s, NVR30_NC_START_PLAYREC_NTY, t.vNty.data(), (uint32_t)t.vNty.size(), r.wValue);
    // The media sender's sockets need the transport started, which a client decoder in the
    // same process may not have done yet.
    static const bool s_bTransport = VxvSocketStartup() == 0;
    if (s_bTransport)
        for (uint16_t port : t.vPorts) CSimLiveMedia::Instance().Start(htonl(INADDR_LOOPBACK), port);
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_tasks[id] = t;
    }
    SendProgress(sim, s, id, t);
    CProgressTicker::Ensure();
}

// VCR command: task id, code, 1, speed step, time or parameter (then two bytes when the
// speed is not normal).
void OnVcr(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < 11) return;
    const uint32_t id = LoadLe32(r.body.data());
    const uint8_t code = r.body[4];
    const uint32_t param = LoadLe32(&r.body[7]);
    TPlayTask t;
    bool wasSending = false;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = g_tasks.find(id);
        if (it == g_tasks.end()) return;
        TPlayTask& k = it->second;
        wasSending = k.Sending();
        switch (code) {
            case 1:
                k.bPaused = true;
                k.Anchor(param);
                break;
            case 2:
                k.bPaused = false;
                k.Anchor(param);
                k.bySpeed = r.body[6];
                break;
            case 3:
                k.Anchor(Position(k));
                k.bySpeed = r.body[6];
                break;
            case 4: k.Anchor(param); break;
            case 10:
                if (k.bReverse) break;
                k.Anchor(Position(k));
                k.dwFloor = std::min(SimRecordStartAt(k.dwTime), k.dwTime);
                k.bReverse = true;
                break;
            case 11:
                if (!k.bReverse) break;
                k.Anchor(Position(k));
                k.bReverse = false;
                break;
            default: break;
        }
        t = k;
    }
    // A paused task sends nothing until it plays again, as a recorder's stream stands still;
    // played again, the same stream goes on, numbered on from where it stopped.
    // In reverse the stream goes back as far as the record does from the position, and no
    // further: the frames of the seconds down to the record's start.
    const uint64_t framesBack = t.dwTime > t.dwFloor ? uint64_t(t.dwTime - t.dwFloor) * kStreamFramesPerSecond : 0;
    for (uint16_t port : t.vPorts) {
        if (t.Sending() != wasSending) CSimLiveMedia::Instance().SetPaused(htonl(INADDR_LOOPBACK), port, !t.Sending());
        CSimLiveMedia::Instance().SetReverse(htonl(INADDR_LOOPBACK), port, t.bReverse, framesBack);
    }
    SendProgress(sim, s, id, t);
}

void OnStopPlay(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < 4) return;
    const uint32_t id = LoadLe32(r.body.data());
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
    for (uint16_t port : t.vPorts) CSimLiveMedia::Instance().Stop(htonl(INADDR_LOOPBACK), port);
    sim.Reply(s, NVR30_NC_STOP_PLAYREC_NTY, t.vNty.data(), (uint32_t)t.vNty.size(), r.wValue);
}

const CSimReplyTable kPlaybackReplies{
    {NC_NVR30_START_PLAYREC_REQ, OnStartPlay},
    {NC_NVR30_PLAYREC_VCRCTRL_CMD, OnVcr},
    {NC_NVR30_STOP_PLAYREC_REQ, OnStopPlay},
};

}  // namespace

void SetSimPlayRefusal(uint16_t code, int times) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_wRefusalCode = code;
    g_nRefusals = times > 0 ? times : 0;
}

}  // namespace nvrsim
