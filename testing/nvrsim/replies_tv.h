// The simulated NVR's TV wall.
#ifndef TESTING_NVRSIM_REPLIES_TV_H
#define TESTING_NVRSIM_REPLIES_TV_H

namespace nvrsim {

class CNvrSim;

// Forgets the saved styles and every simulator's run state: the style set is the numbered
// patterns again, style 3 runs and no roll.
void ResetSimTvWall();
// The run state of one simulator back to style 3 running and no roll.
void ResetSimWallRun(const CNvrSim* sim);

}  // namespace nvrsim

#endif
