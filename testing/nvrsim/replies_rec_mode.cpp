// The simulated NVR's record mode of each channel number (0..127). At start a channel has
// the mode its record parameters hold; the channel mode map of a set request (two bits a
// channel, four a byte, the lowest number highest, 3 leaves the channel as it is) and the
// control "recmode CHANNEL MODE" set it, and the record parameters of the next login carry
// it. The newer NVRs' request names one channel by its device and channel index with the
// mode (0 normal, 1 and 2 the other modes); a channel the NVR does not have or a mode beyond
// 2 is refused.
#include <array>
#include <mutex>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"

namespace nvrsim {

namespace {

constexpr size_t kChannels = 128;
constexpr uint8_t kKeep = 3;
constexpr int kUnset = -1;
constexpr uint16_t kRefused = 2;  // the NVR's cause for a request it cannot apply

std::mutex g_mutex;
std::array<int, kChannels> g_modes = [] {
    std::array<int, kChannels> m;
    m.fill(kUnset);
    return m;
}();

void OnSetChnRecMode(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() != 16 && r.body.size() != 32) {
        sim.Reply(s, NVR_NC_SET_CHNRECMODE_NACK, nullptr, 0, r.wValue, kRefused);
        return;
    }
    {
        std::lock_guard<std::mutex> g(g_mutex);
        for (size_t n = 0; n < r.body.size() * 4 && n < kChannels; ++n) {
            const uint8_t v = uint8_t(r.body[n / 4] >> (2 * (3 - n % 4)) & 3);
            if (v != kKeep) g_modes[n] = v;
        }
    }
    sim.Reply(s, NVR_NC_SET_CHNRECMODE_ACK, nullptr, 0, r.wValue);
}

// The channel number (from 1, in device order) of a device's channel; 0 when there is none.
int ChannelNumberOf(const TSimConfig& c, uint8_t dev, uint8_t chn) {
    int number = 1;
    for (const TSimDevice& d : c.devices) {
        if (d.byId == dev) return chn < d.byChannels ? number + chn : 0;
        number += d.byChannels;
    }
    return 0;
}

void OnSetChnRecMode30(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    constexpr size_t kBodyLen = 3, kDevAt = 0, kChnAt = 1, kModeAt = 2;
    constexpr uint8_t kLastMode = 2;
    const int number = r.body.size() == kBodyLen ? ChannelNumberOf(sim.Config(), r.body[kDevAt], r.body[kChnAt]) : 0;
    if (number <= 0 || size_t(number) >= kChannels || r.body[kModeAt] > kLastMode) {
        sim.Reply(s, NVR30_NC_SET_CHNRECMODE_NACK, nullptr, 0, r.wValue, kRefused);
        return;
    }
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_modes[size_t(number)] = r.body[kModeAt];
    }
    sim.Reply(s, NVR30_NC_SET_CHNRECMODE_ACK, nullptr, 0, r.wValue);
}

const CSimReplyTable kRecModeReplies{
    {NC_NVR_SET_CHNRECMODE_REQ, OnSetChnRecMode},
    {NC_NVR30_SET_CHNRECMODE_REQ, OnSetChnRecMode30},
};

}  // namespace

int SimRecModeOf(int channelNo) {
    std::lock_guard<std::mutex> g(g_mutex);
    return channelNo >= 0 && size_t(channelNo) < kChannels ? g_modes[size_t(channelNo)] : kUnset;
}

bool SetSimRecMode(int channelNo, int mode) {
    if (channelNo < 0 || size_t(channelNo) >= kChannels || mode < 0 || mode > 2) return false;
    std::lock_guard<std::mutex> g(g_mutex);
    g_modes[size_t(channelNo)] = mode;
    return true;
}

void ResetSimRecModes() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_modes.fill(kUnset);
}

}  // namespace nvrsim
