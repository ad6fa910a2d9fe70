// The simulated NVR's TV wall: the style set in its parts (style n numbered n, its bytes
// a pattern of n, or with decoders a scheme over their outputs, until a saved style of that
// number takes its place), output switches
// echoed and announced, the run state (style 3 running at first, then the style last loaded
// or none after a stop, and the cycle plan started), loading and stopping styles, channel
// cycle plans and project cycle plans.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <mutex>
#include <vector>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/replies_tv.h"

namespace nvrsim {

namespace {

constexpr uint32_t kStyle40 = 2346 + 512 + 9216;
constexpr uint32_t kPart20 = 4 * 618;

std::vector<uint8_t> Pattern(uint32_t len, uint32_t n) {
    std::vector<uint8_t> b(len);
    for (uint32_t i = 0; i < len; i++) b[i] = (uint8_t)(n * 31 + i);
    for (int i = 0; i < 4; i++) b[i] = (uint8_t)(n >> (8 * i));  // the style number
    return b;
}

// A wall scheme over the simulator's decoders: key n, a name, pane entries of 36 bytes from
// byte 42 (camera at 0/5, output at 16/21), then the geometry block (x, y, width, height)
// and the remote-source block. The running scheme (3) shows two panes low on the right,
// the others a 2 x 2 grid.
constexpr uint32_t kStyleRecord = 2346, kPanesAt = 42, kPaneSize = 36, kGeometryAt = kStyleRecord;

std::vector<uint8_t> WallScheme(const TSimConfig& c, uint32_t n) {
    std::vector<uint8_t> b(kStyle40, 0);
    StoreLe32(b.data(), n);
    const std::string name = "Scheme " + std::to_string(n);
    memcpy(&b[9], name.data(), name.size());
    std::vector<std::pair<uint8_t, uint8_t>> outputs, cameras;
    for (const TSimDevice& d : c.decoders)
        for (uint8_t k = 0; k < d.byChannels; k++) outputs.push_back({d.byId, k});
    for (const TSimDevice& d : c.devices)
        for (uint8_t k = 0; k < d.byChannels; k++) cameras.push_back({d.byId, k});
    struct Geo {
        uint16_t x, y, w, h;
    };
    std::vector<Geo> panes;
    if (n == 3)
        panes = {{1200, 700, 300, 200}, {1550, 700, 300, 200}};
    else
        for (uint16_t i = 0; i < 4; i++)
            panes.push_back({uint16_t(20 + 420 * (i % 2)), uint16_t(20 + 300 * (i / 2)), 400, 280});
    if (panes.size() > outputs.size()) panes.resize(outputs.size());
    b[8] = uint8_t(panes.size());
    for (size_t i = 0; i < panes.size(); i++) {
        uint8_t* e = &b[kPanesAt + i * kPaneSize];
        if (!cameras.empty() && i == 0) {
            e[0] = cameras[(n - 1) % cameras.size()].first;
            e[5] = cameras[(n - 1) % cameras.size()].second;
        }
        e[16] = outputs[i].first;
        e[21] = outputs[i].second;
        uint8_t* g = &b[kGeometryAt + i * 8];
        StoreLe16(g, panes[i].x);
        StoreLe16(g + 2, panes[i].y);
        StoreLe16(g + 4, panes[i].w);
        StoreLe16(g + 6, panes[i].h);
    }
    return b;
}

std::mutex g_mutex;
std::map<uint32_t, std::vector<uint8_t>> g_saved;  // saved generation-40 styles by number

// The first little-endian word of a body, 0 when it is shorter.
uint32_t FirstWord(const std::vector<uint8_t>& b) {
    uint32_t v = 0;
    return LoadLe<uint32_t>(b, 0, &v) ? v : 0;
}

void OnStyleSet40(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const TSimConfig c = sim.Config();
    for (uint32_t n = 1; n <= 16; n++) {
        std::vector<uint8_t> b = c.decoders.empty() ? Pattern(kStyle40, n) : WallScheme(c, n);
        {
            std::lock_guard<std::mutex> g(g_mutex);
            auto it = g_saved.find(n);
            if (it != g_saved.end()) b = it->second;
        }
        sim.Reply(s, (uint16_t)(NVR40_NC_GET_TVWALLSTYLESET1_ACK + n - 1), b.data(), kStyle40, r.wValue);
    }
}

void OnStyleSet20(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    for (uint32_t n = 1; n <= 4; n++) {
        const std::vector<uint8_t> b = Pattern(kPart20, n);
        sim.Reply(s, (uint16_t)(NVR20_NC_GET_TVWALLSTYLESET1_ACK + n - 1), b.data(), kPart20, r.wValue);
    }
}

TSimHandler EchoAndAnnounce(uint16_t ack, uint16_t nty) {
    return [ack, nty](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        sim.Reply(s, ack, r.body.data(), (uint32_t)r.body.size(), r.wValue);
        sim.Reply(s, nty, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    };
}

void OnSaveStyle40(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() == kStyle40) {
        std::lock_guard<std::mutex> g(g_mutex);
        g_saved[FirstWord(r.body)] = r.body;
    }
    sim.Reply(s, NVR40_NC_SAVE_TVWALL_STYLE_ACK, nullptr, 0, r.wValue);
}

// The ACK, then a notification with the style number the request names.
TSimHandler AckAndNumber(uint16_t ack, uint16_t nty) {
    return [ack, nty](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        sim.Reply(s, ack, nullptr, 0, r.wValue);
        uint8_t no[4] = {};
        for (size_t i = 0; i < 4 && i < r.body.size(); i++) no[i] = r.body[i];
        sim.Reply(s, nty, no, 4, r.wValue);
    };
}

// The run state of one simulator: the running style (0: none), the roll that runs (1: a
// channel plan, 2: a project plan, 0: none), its plan and, for a channel plan, its output.
struct TWallRun {
    uint8_t byStyle = 3, byRoll = 0, byPlan = 0, byOutput = 0;
};
std::map<const CNvrSim*, TWallRun> g_runs;

constexpr uint8_t kChannelRoll = 1, kProjectRoll = 2;
constexpr uint8_t kCtrlStart = 0, kCtrlStop = 1;
constexpr size_t kChnPlanOutputAt = 41, kProjPlanLen = 85;

// The state record: the style number, the roll and its plan in the next bytes, the output.
std::vector<uint8_t> RunRecord(const TWallRun& run) {
    return {run.byStyle, run.byRoll, run.byPlan, 0, run.byRoll == kChannelRoll ? run.byOutput : uint8_t(0)};
}

std::vector<uint8_t> RunRecordOf(const CNvrSim& sim) {
    std::lock_guard<std::mutex> g(g_mutex);
    return RunRecord(g_runs[&sim]);
}

// Changes the run state and announces the new one to every logged-in session.
void ChangeRun(CNvrSim& sim, const std::function<void(TWallRun&)>& change) {
    std::vector<uint8_t> rec;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        change(g_runs[&sim]);
        rec = RunRecord(g_runs[&sim]);
    }
    sim.Notify(NVR_NC_TVWALLSTATUS_CHANGED_NTY, rec.data(), (uint32_t)rec.size());
}

void OnWallStatus(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const std::vector<uint8_t> rec = RunRecordOf(sim);
    sim.Reply(s, NVR_NC_GET_TVWALLSTATUS_ACK, rec.data(), (uint32_t)rec.size(), r.wValue);
}

// A loaded style runs from now on; a stop leaves none running and ends a channel roll,
// which belongs to the style.
void OnLoadStyle(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    AckAndNumber(NVR_NC_LOAD_TVWALLSCHEME_ACK, NVR_NC_LOAD_TVWALLSCHEME_NTY)(sim, s, r);
    const uint8_t no = uint8_t(FirstWord(r.body));
    ChangeRun(sim, [no](TWallRun& run) { run.byStyle = no; });
}

void OnStopStyle(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    AckAndNumber(NVR_NC_STOP_TVWALLSCHEME_ACK, NVR_NC_STOP_TVWALLSCHEME_NTY)(sim, s, r);
    ChangeRun(sim, [](TWallRun& run) {
        run.byStyle = 0;
        if (run.byRoll == kChannelRoll) run = TWallRun{0, 0, 0, 0};
    });
}

// A plan control: the plan's record, then the control byte (0 start, 1 stop). A start runs
// the plan in place of any roll; a stop ends the roll when it is the plan's.
TSimHandler OnPlanCtrl(uint16_t ack, uint8_t roll) {
    return [ack, roll](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        sim.Reply(s, ack, nullptr, 0, r.wValue);
        if (r.body.size() < (roll == kChannelRoll ? kChnPlanOutputAt + 2 : kProjPlanLen + 1)) return;
        const uint8_t plan = r.body[0], control = r.body.back();
        const uint8_t output = roll == kChannelRoll ? r.body[kChnPlanOutputAt] : uint8_t(0);
        if (control == kCtrlStart)
            ChangeRun(sim, [&](TWallRun& run) {
                run.byRoll = roll;
                run.byPlan = plan;
                run.byOutput = output;
            });
        else if (control == kCtrlStop)
            ChangeRun(sim, [&](TWallRun& run) {
                if (run.byRoll != roll || run.byPlan != plan) return;
                run.byRoll = run.byPlan = run.byOutput = 0;
            });
    };
}

constexpr uint32_t kChnPlanLen = 1323, kOldChnPlanLen = 683;
constexpr uint16_t kOldPlanVersion = 12820;

// The plans the items file gives (the get reply's [values] entry: whole records, the last
// one cut after its last non-zero byte and filled up with zeros here), or none.
std::vector<uint8_t> GivenPlans(uint16_t getAck, uint32_t len) {
    std::vector<uint8_t> given;
    if (!FindSimValue(getAck, &given) || given.empty()) return {};
    given.resize((given.size() + len - 1) / len * len, 0);
    return given;
}

// A channel plan in the compact form of the older NVRs: its 43-byte head, the first 128
// bytes of its block and its first 64 channel entries.
std::vector<uint8_t> CompactChnPlan(const uint8_t* plan) {
    std::vector<uint8_t> b(plan, plan + 171);
    b.insert(b.end(), plan + 299, plan + 299 + 64 * 8);
    return b;
}

// The channel cycle plans of the items file, else two numbered 1 and 2; in the compact form
// to an older client.
void OnGetPlans(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const bool old = sim.Config().wVersion < kOldPlanVersion;
    const uint32_t len = old ? kOldChnPlanLen : kChnPlanLen;
    std::vector<uint8_t> b;
    const std::vector<uint8_t> given = GivenPlans(NVR_NC_GET_TWCHCYCLEPLAN_ACK, kChnPlanLen);
    for (size_t at = 0; at < given.size(); at += kChnPlanLen) {
        const std::vector<uint8_t> plan =
            old ? CompactChnPlan(&given[at])
                : std::vector<uint8_t>(given.begin() + long(at), given.begin() + long(at + kChnPlanLen));
        b.insert(b.end(), plan.begin(), plan.end());
    }
    if (b.empty()) {
        b.assign(2 * len, 0);
        b[0] = 1;
        b[len] = 2;
    }
    sim.Reply(s, NVR_NC_GET_TWCHCYCLEPLAN_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

// The project cycle plans of the items file, else two numbered 1 and 2.
void OnGetProjPlans(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> b = GivenPlans(NVR40_NC_GET_TWPROJCYCLEPLAN_ACK, uint32_t(kProjPlanLen));
    if (b.empty()) {
        b.assign(2 * uint32_t(kProjPlanLen), 0);
        b[0] = 1;
        b[uint32_t(kProjPlanLen)] = 2;
    }
    sim.Reply(s, NVR40_NC_GET_TWPROJCYCLEPLAN_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

const CSimReplyTable kTvReplies{
    {NC_NVR40_GET_TVWALLSTYLESET_REQ, OnStyleSet40},
    {NC_NVR_GET_TVWALLSTYLESET_REQ, OnStyleSet20},
    {NC_NVR40_SAVE_TVWALL_STYLE_REQ, OnSaveStyle40},
    {NC_NVR_GET_TVWALLSTATUS_REQ, OnWallStatus},
    {NC_NVR_LOAD_TVWALLSCHEME_REQ, OnLoadStyle},
    {NC_NVR_STOP_TVWALLSCHEME_REQ, OnStopStyle},
    {NC_NVR_SAVE_TVWALLSTYLE_REQ, ReplyWith(NVR_NC_SAVE_TVWALLSTYLE_ACK)},
    {NC_NVR_CHANGE_TVWALL_CHN_REQ, EchoAndAnnounce(NVR_NC_CHANGE_TVWALL_CHN_ACK, NVR40_NC_CHANGED_CUR_TVWALLSTYLE_NTY)},
    {NC_NVR_GET_TWCHNCYCLEPLAN_REQ, OnGetPlans},
    {NC_NVR_CTRL_TWCHNCYCLEPLAN_REQ, OnPlanCtrl(NVR_NC_CTRL_TWCHNCYCLEPLAN_ACK, kChannelRoll)},
    {NC_NVR_SAVE_TWCHNCYCLEPLAN_REQ,
     EchoAndAnnounce(NVR_NC_SAVE_TWCHNCYCLEPLAN_ACK, NVR_NC_TWCHNCYCLEPLAN_CHANGED_NTY)},
    {NC_NVR40_CTRL_TWPROJCYCLEPLAN_REQ, OnPlanCtrl(NVR40_NC_CTRL_TWPROJCYCLEPLAN_ACK, kProjectRoll)},
    {NC_NVR40_GET_TWPROJCYCLEPLAN_REQ, OnGetProjPlans},
    {NC_NVR40_SAVE_TWPROJCYCLEPLAN_REQ, ReplyEcho(NVR40_NC_SAVE_TWPROJCYCLEPLAN_ACK)},
    {NC_NVR_START_TWSWITCH_REQ, EchoAndAnnounce(NVR_NC_START_TWSWITCH_ACK, NVR_NC_START_TWSWITCH_NTY)},
    {NC_NVR_STOP_TWSWITCH_REQ, EchoAndAnnounce(NVR_NC_STOP_TWSWITCH_ACK, NVR_NC_STOP_TWSWITCH_NTY)},
};

}  // namespace

void ResetSimTvWall() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_saved.clear();
    g_runs.clear();
}

void ResetSimWallRun(const CNvrSim* sim) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_runs.erase(sim);
}

}  // namespace nvrsim
