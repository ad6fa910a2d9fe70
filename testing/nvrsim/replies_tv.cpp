// The simulated NVR's TV wall: the style set in its parts (style n numbered n, its bytes
// a pattern of n, or with decoders a scheme over their outputs, until a saved style of that
// number takes its place), output switches
// echoed and announced, the run state (style 3 running), loading and stopping styles,
// channel cycle plans and project cycle plans.
#include <cstring>
#include <map>
#include <string>
#include <mutex>
#include <vector>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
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

// Two channel cycle plans numbered 1 and 2, in the compact form to an older client.
void OnGetPlans(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const uint32_t len = sim.Config().wVersion < 12820 ? 683 : 1323;
    std::vector<uint8_t> b(2 * len, 0);
    b[0] = 1;
    b[len] = 2;
    sim.Reply(s, NVR_NC_GET_TWCHCYCLEPLAN_ACK, b.data(), (uint32_t)b.size(), r.wValue);
}

// Two project cycle plans numbered 1 and 2.
std::vector<uint8_t> ProjPlans() {
    std::vector<uint8_t> b(2 * 85, 0);
    b[0] = 1;
    b[85] = 2;
    return b;
}

const CSimReplyTable kTvReplies{
    {NC_NVR40_GET_TVWALLSTYLESET_REQ, OnStyleSet40},
    {NC_NVR_GET_TVWALLSTYLESET_REQ, OnStyleSet20},
    {NC_NVR40_SAVE_TVWALL_STYLE_REQ, OnSaveStyle40},
    {NC_NVR_GET_TVWALLSTATUS_REQ, ReplyWith(NVR_NC_GET_TVWALLSTATUS_ACK, {3, 0, 0, 0, 1})},
    {NC_NVR_LOAD_TVWALLSCHEME_REQ, AckAndNumber(NVR_NC_LOAD_TVWALLSCHEME_ACK, NVR_NC_LOAD_TVWALLSCHEME_NTY)},
    {NC_NVR_STOP_TVWALLSCHEME_REQ, AckAndNumber(NVR_NC_STOP_TVWALLSCHEME_ACK, NVR_NC_STOP_TVWALLSCHEME_NTY)},
    {NC_NVR_SAVE_TVWALLSTYLE_REQ, ReplyWith(NVR_NC_SAVE_TVWALLSTYLE_ACK)},
    {NC_NVR_CHANGE_TVWALL_CHN_REQ, EchoAndAnnounce(NVR_NC_CHANGE_TVWALL_CHN_ACK, NVR40_NC_CHANGED_CUR_TVWALLSTYLE_NTY)},
    {NC_NVR_GET_TWCHNCYCLEPLAN_REQ, OnGetPlans},
    {NC_NVR_CTRL_TWCHNCYCLEPLAN_REQ, ReplyWith(NVR_NC_CTRL_TWCHNCYCLEPLAN_ACK)},
    {NC_NVR_SAVE_TWCHNCYCLEPLAN_REQ,
     EchoAndAnnounce(NVR_NC_SAVE_TWCHNCYCLEPLAN_ACK, NVR_NC_TWCHNCYCLEPLAN_CHANGED_NTY)},
    {NC_NVR40_CTRL_TWPROJCYCLEPLAN_REQ, ReplyWith(NVR40_NC_CTRL_TWPROJCYCLEPLAN_ACK)},
    {NC_NVR40_GET_TWPROJCYCLEPLAN_REQ, ReplyWith(NVR40_NC_GET_TWPROJCYCLEPLAN_ACK, ProjPlans())},
    {NC_NVR40_SAVE_TWPROJCYCLEPLAN_REQ, ReplyEcho(NVR40_NC_SAVE_TWPROJCYCLEPLAN_ACK)},
    {NC_NVR_START_TWSWITCH_REQ, EchoAndAnnounce(NVR_NC_START_TWSWITCH_ACK, NVR_NC_START_TWSWITCH_NTY)},
    {NC_NVR_STOP_TWSWITCH_REQ, EchoAndAnnounce(NVR_NC_STOP_TWSWITCH_ACK, NVR_NC_STOP_TWSWITCH_NTY)},
};

}  // namespace

void ResetSimTvWall() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_saved.clear();
}

}  // namespace nvrsim
