// The simulated NVR's TV wall.
#ifndef TESTING_NVRSIM_REPLIES_TV_H
#define TESTING_NVRSIM_REPLIES_TV_H

namespace nvrsim {

// Forgets the saved styles: the style set is the numbered patterns again.
void ResetSimTvWall();

}  // namespace nvrsim

#endif
