// The simulated NVR's local video output: its style and the source of each of its 140
// panes, kept for the process. The style change, the pane switch and the scheme load are
// acknowledged, change the output and announce it to every client with the refreshed
// output status; control "mpu refuse CODE" refuses them with that error code until
// "mpu accept".
#ifndef TESTING_NVRSIM_SIM_MPU_H
#define TESTING_NVRSIM_SIM_MPU_H

#include <cstdint>
#include <string>
#include <vector>

namespace nvrsim {

constexpr uint32_t kSimMpuStatusLen = 4626;
// The output as it starts: four panes, devices 1 and 2 on panes 1 and 2.
constexpr uint8_t kSimMpuStartStyle = 5;

// The output status as the NVR answers it.
std::vector<uint8_t> SimMpuStatus();
void ResetSimMpu();
// "ok", or "error ..." on a bad command.
std::string SetSimMpu(const std::vector<std::string>& args);

}  // namespace nvrsim

#endif
