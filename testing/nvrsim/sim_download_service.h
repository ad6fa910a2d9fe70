// Record downloads of a simulated NVR that runs on its own: a record sender on a UDP port of
// the NVR's address, named to the client as the record port of configuration item 13, that
// sends the frames of a clip. Each download start request gets its acknowledgement and a new
// sender on that port (a sender serves one transfer).
#ifndef TESTING_NVRSIM_SIM_DOWNLOAD_SERVICE_H
#define TESTING_NVRSIM_SIM_DOWNLOAD_SERVICE_H

#include <cstdint>
#include <vector>

#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_live_media.h"

namespace nvrsim {

// Serves downloads of `sim` from `ip` (network order) with the clip's frames, 25 a second,
// of `width` x `height`. Returns the sender's port, 0 when no port could be bound.
uint16_t StartDownloadService(CNvrSim& sim, uint32_t ip, std::vector<TSimFrame> clip, uint16_t width, uint16_t height);
// After a reset of the items and handlers: a running service names its port and takes the
// download starts again.
void RepublishDownloadService(CNvrSim& sim);
void StopDownloadService();

}  // namespace nvrsim

#endif
