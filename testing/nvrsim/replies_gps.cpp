// The GPS requests of the simulated NVR: the capability table and one device's report.
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_gps.h"

namespace nvrsim {

namespace {

void OnCapability(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const std::vector<uint8_t> table = SimGpsCapability();
    sim.Reply(s, NVR_NC_GET_GPS_CAPABILITY_ACK, table.data(), (uint32_t)table.size(), r.wValue);
}

void OnInfo(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const std::vector<uint8_t> report = SimGpsReport(r.body.empty() ? 0 : r.body[0]);
    sim.Reply(s, NVR_NC_GET_GPS_INFO_ACK, report.data(), (uint32_t)report.size(), r.wValue);
}

}  // namespace

const CSimReplyTable kGpsReplies{
    {NC_NVR_GET_GPS_CAPABILITY_REQ, OnCapability},
    {NC_NVR_GET_GPS_INFO_REQ, OnInfo},
};

}  // namespace nvrsim
