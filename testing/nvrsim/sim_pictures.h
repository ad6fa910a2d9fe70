// The simulated NVR's stored pictures, seeded by the control command
//     pictures COUNT START STEP
// in place of every picture kept so far, and with the tag names back to "Tag 1" to "Tag 3":
// COUNT pictures "/pictures/pic<N>.jpg" (N from 1), taken START + (N-1) * STEP, by the cameras
// 1 and 2 in turn, of the types motion, video loss, alarm input and manual snapshot in turn.
// The files themselves are the test's to write into the FTP server's folder.
#pragma once

#include <string>
#include <vector>

namespace nvrsim {

std::string SeedSimPictures(const std::vector<std::string>& args);

}  // namespace nvrsim
