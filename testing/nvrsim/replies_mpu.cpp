// The simulated NVR's local video output: style changes, pane switches and scheme loads.
#include <cstring>
#include <mutex>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_mpu.h"

namespace nvrsim {

namespace {

// In the status, byte 0 is the style and pane n (from 1) has its 16-byte source at 6 + (n - 1) *
// 16: pane 3 starts at 38, and pane 140 ends at byte 2245.
constexpr size_t kSourcesAt = 6, kSourceLen = 16, kPanes = 140;
constexpr size_t kSchemeHeadLen = 35, kSchemeChnLen = 8;

std::vector<uint8_t> StartStatus() {
    std::vector<uint8_t> st(kSimMpuStatusLen, 0);
    st[0] = kSimMpuStartStyle;
    for (uint8_t pane = 1; pane <= 2; ++pane) {
        uint8_t* src = &st[kSourcesAt + (pane - 1) * kSourceLen];
        src[0] = pane;
        src[1] = 1;
    }
    return st;
}

// Guards the status and the refusal code. It is not recursive, and SimMpuStatus takes it too, so a
// handler must let go of it before calling Announce.
std::mutex g_mutex;
std::vector<uint8_t> g_status = StartStatus();
// Zero accepts changes; any other value is the error code that all three change requests are
// refused with.
uint16_t g_wRefuse = 0;

// A change that is refused gets the request's own body back in the NACK.
bool Refused(CNvrSim& sim, TSimSession& s, const TSimRequest& r, uint16_t nack) {
    uint16_t code = 0;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        code = g_wRefuse;
    }
    if (!code) return false;
    sim.Reply(s, nack, r.body.data(), (uint32_t)r.body.size(), r.wValue, code);
    return true;
}

// Sends the whole status as it is at this moment, not just the change that led here.
void Announce(CNvrSim& sim) {
    const std::vector<uint8_t> st = SimMpuStatus();
    sim.Notify(NVR_NC_REFRESH_MPUSTATUS_NTY, st.data(), (uint32_t)st.size());
}

void OnChangeStyle(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (Refused(sim, s, r, NVR_NC_CHANGE_MPUSTYLE_NACK)) return;
    // Style 0 is refused like an empty body, with code 2, and the status stays as it was.
    if (r.body.empty() || r.body[0] == 0) {
        sim.Reply(s, NVR_NC_CHANGE_MPUSTYLE_NACK, r.body.data(), (uint32_t)r.body.size(), r.wValue, 2);
        return;
    }
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_status[0] = r.body[0];
    }
    // Only the style byte is echoed, even if the request was longer.
    sim.Reply(s, NVR_NC_CHANGE_MPUSTYLE_ACK, r.body.data(), 1, r.wValue);
    Announce(sim);
}

void OnChnSwitch(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (Refused(sim, s, r, NVR_NC_START_MPUCHNSWITCH_NACK)) return;
    // The body is exactly 17 bytes, the pane number and its new source. The range check keeps the
    // write below inside the pane records, as pane 0 would land before them.
    if (r.body.size() != 1 + kSourceLen || r.body[0] < 1 || r.body[0] > kPanes) {
        sim.Reply(s, NVR_NC_START_MPUCHNSWITCH_NACK, r.body.data(), (uint32_t)r.body.size(), r.wValue, 2);
        return;
    }
    {
        std::lock_guard<std::mutex> g(g_mutex);
        std::memcpy(&g_status[kSourcesAt + (r.body[0] - 1) * kSourceLen], &r.body[1], kSourceLen);
    }
    sim.Reply(s, NVR_NC_START_MPUCHNSWITCH_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    Announce(sim);
}

// The scheme's valid pane channels become the panes' sources.
void OnLoadScheme(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (Refused(sim, s, r, NVR_NC_LOAD_MPUSCHEME_NACK)) return;
    // A body of the head alone passes: it is acknowledged and announced but changes no pane.
    if (r.body.size() < kSchemeHeadLen) {
        sim.Reply(s, NVR_NC_LOAD_MPUSCHEME_NACK, nullptr, 0, r.wValue, 2);
        return;
    }
    {
        std::lock_guard<std::mutex> g(g_mutex);
        // Only complete entries count. A 51-byte body holds two (35 + 2 * 8), so panes 1 and 2 are
        // rewritten and the rest keep their sources. The style is not touched.
        for (size_t k = 0; k < kPanes && kSchemeHeadLen + (k + 1) * kSchemeChnLen <= r.body.size(); ++k) {
            const uint8_t* e = &r.body[kSchemeHeadLen + k * kSchemeChnLen];
            uint8_t* src = &g_status[kSourcesAt + k * kSourceLen];
            // Cleared before the entry is tested, so an entry that is not valid empties its pane
            // instead of leaving the old source there.
            std::memset(src, 0, kSourceLen);
            if (e[4] != 1) continue;
            src[0] = e[0];
            src[1] = 1;
            src[5] = e[5];
        }
    }
    sim.Reply(s, NVR_NC_LOAD_MPUSCHEME_ACK, nullptr, 0, r.wValue);
    Announce(sim);
}

const CSimReplyTable kMpuReplies{
    {NC_NVR_CHANGE_MPUSTYLE_REQ, OnChangeStyle},
    {NC_NVR_START_MPUCHNSWITCH_REQ, OnChnSwitch},
    {NC_NVR_LOAD_MPUSCHEME_REQ, OnLoadScheme},
};

}  // namespace

std::vector<uint8_t> SimMpuStatus() {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_status;
}

// Also lifts a refusal set by the control. Nothing is announced to the clients.
void ResetSimMpu() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_status = StartStatus();
    g_wRefuse = 0;
}

// A refusal stays in force for every later change until "accept" or a reset. Bad arguments return
// an error text and leave the current setting alone.
std::string SetSimMpu(const std::vector<std::string>& args) {
    std::lock_guard<std::mutex> g(g_mutex);
    if (args.size() == 1 && args[0] == "accept") {
        g_wRefuse = 0;
        return "ok";
    }
    if (args.size() == 2 && args[0] == "refuse") {
        const unsigned long code = std::strtoul(args[1].c_str(), nullptr, 10);
        // Text that is no number parses as 0 and is rejected here too; 70000 would not fit the
        // 16-bit code.
        if (code == 0 || code > 0xFFFF) return "error usage: mpu refuse CODE (1..65535)";
        g_wRefuse = (uint16_t)code;
        return "ok";
    }
    return "error usage: mpu refuse CODE | mpu accept";
}

}  // namespace nvrsim
