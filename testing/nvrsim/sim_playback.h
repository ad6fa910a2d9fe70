// Record errors of the simulated NVR's playback, set from the control channel: the next
// play starts are acknowledged and then refused in their start notification with a chosen
// code, as a recorder does when the recording cannot be played.
#ifndef TESTING_NVRSIM_SIM_PLAYBACK_H
#define TESTING_NVRSIM_SIM_PLAYBACK_H

#include <cstdint>

namespace nvrsim {

// The next `times` starts of one camera are refused with `code` (0 times: none any more).
void SetSimPlayRefusal(uint16_t code, int times);

}  // namespace nvrsim

#endif
