// The face NVR's monitoring: the cameras a client asked to watch, and the captures it
// announces for pictures put into its share folder on command of the control channel.
#pragma once

#include <string>
#include <vector>

namespace nvrsim {

class CNvrSim;

// The folder the NVR shares (empty: none). Its last part is the share's name.
void SetSimShareDir(const std::string& dir);
// The share folder, without a trailing separator; empty without one.
std::string SimShareDir();
// Forgets the monitored cameras (reset).
void ResetSimFaceMonitor();
// The cameras being monitored, in order.
std::vector<uint32_t> SimMonitoredCameras();
// Copies up to five pictures into "capture" of the share folder and announces them to
// every session; "ok N" or "error REASON".
std::string SimFaceCapture(CNvrSim& sim, const std::vector<std::string>& files);

}  // namespace nvrsim
