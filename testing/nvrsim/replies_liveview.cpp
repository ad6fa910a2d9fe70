// The simulated NVR's voice calls: a start and a stop of sending audio to a device are
// confirmed with the call identifier the client sent. While a call runs, the talk-back RTP
// the client sends to the NVR's port is received and counted.
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_talkback.h"

namespace nvrsim {

namespace {

const CSimReplyTable kLiveViewReplies{
    {NC_NVR_START_SENDAUDIOTODVS_REQ,
     [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
         CSimTalkback::Instance().Start(sim.Port());
         ReplyEcho(NVR_NC_START_SENDAUDIOTODVS_ACK)(sim, s, r);
     }},
    {NC_NVR_STOP_SENDAUDIOTODVS_REQ,
     [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
         CSimTalkback::Instance().Stop();
         ReplyEcho(NVR_NC_STOP_SENDAUDIOTODVS_ACK)(sim, s, r);
     }},
};

}  // namespace

}  // namespace nvrsim
