// The simulated NVR's voice calls: a start and a stop of sending audio to a device are
// confirmed with the call identifier the client sent.
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

const CSimReplyTable kLiveViewReplies{
    {NC_NVR_START_SENDAUDIOTODVS_REQ, ReplyEcho(NVR_NC_START_SENDAUDIOTODVS_ACK)},
    {NC_NVR_STOP_SENDAUDIOTODVS_REQ, ReplyEcho(NVR_NC_STOP_SENDAUDIOTODVS_ACK)},
};

}  // namespace

}  // namespace nvrsim
