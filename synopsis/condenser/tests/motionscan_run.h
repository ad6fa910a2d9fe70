// Runs the extraction engine over a raw I420 clip into a data directory (kept apart from
// the composer's header, whose frame record has the same name).
#pragma once

#include <string>

namespace condenser_test {

// 0 when every frame was processed and the engine closed; the number of objects it reported.
int RunMotionScan(const std::string& clip, const std::string& dataDir, int w, int h, int frames, int msPerFrame,
                  int* objects);

}  // namespace condenser_test
