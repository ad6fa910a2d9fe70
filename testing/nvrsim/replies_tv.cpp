// The simulated NVR's TV wall: the style set in its parts (style n numbered n, its bytes
// a pattern of n), saved styles confirmed, output switches echoed and announced.
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

constexpr uint32_t kStyle40 = 2346 + 512 + 9216;
constexpr uint32_t kPart20 = 4 * 618;

std::vector<uint8_t> Pattern(uint32_t len, uint32_t n) {
    std::vector<uint8_t> b(len);
    for (uint32_t i = 0; i < len; i++) b[i] = (uint8_t)(n * 31 + i);
    for (int i = 0; i < 4; i++) b[i] = (uint8_t)(n >> (8 * i));   // the style number
    return b;
}

void OnStyleSet40(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    for (uint32_t n = 1; n <= 16; n++) {
        const std::vector<uint8_t> b = Pattern(kStyle40, n);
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

const CSimReplyTable kTvReplies{
    {NC_NVR40_GET_TVWALLSTYLESET_REQ, OnStyleSet40},
    {NC_NVR_GET_TVWALLSTYLESET_REQ, OnStyleSet20},
    {NC_NVR40_SAVE_TVWALL_STYLE_REQ, ReplyWith(NVR40_NC_SAVE_TVWALL_STYLE_ACK)},
    {NC_NVR_START_TWSWITCH_REQ, EchoAndAnnounce(NVR_NC_START_TWSWITCH_ACK, NVR_NC_START_TWSWITCH_NTY)},
    {NC_NVR_STOP_TWSWITCH_REQ, EchoAndAnnounce(NVR_NC_STOP_TWSWITCH_ACK, NVR_NC_STOP_TWSWITCH_NTY)},
};

}  // namespace

}  // namespace nvrsim
