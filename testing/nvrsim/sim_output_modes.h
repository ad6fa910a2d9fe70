// The simulated NVR's monitor outputs: the current modes are configuration items 4 (main
// screen, 26 bytes), 16 (minor screen) and 42 (third screen, 6 bytes each); the offered
// modes and the attached monitors' verdicts are fixed lists.
#pragma once

#include <cstdint>
#include <vector>

namespace nvrsim {

// The seeded bytes of item 4, 16 or 42: VGA, single screen, 1920 x 1080 at 60 Hz on the
// main screen, 1280 x 720 at 60 Hz on the others. Empty for any other type.
std::vector<uint8_t> SimOutputItemSeed(uint8_t type);
// The output-mode notice of a screen (the main one 1,179 bytes, the others 518) from the
// items and the offered modes: main 1024 x 768, 1280 x 720 (50 and 60 Hz), 1280 x 1024,
// 1920 x 1080 (50 and 60 Hz) supported and 3840 x 2160 at 30 Hz not; minor and third
// 800 x 600, 1024 x 768 and 1280 x 720 at 60 Hz supported, 1920 x 1080 at 60 Hz not.
std::vector<uint8_t> SimOutputModes(uint16_t notice);
// The notice that follows a write of item 4, 16 or 42; 0 for other items.
uint16_t SimOutputNoticeOf(uint8_t type);

// The display parameter block of the newer NVRs (1,054 bytes): two screens, the main one on
// VGA at 1920 x 1080 and 60 Hz, the minor one on HDMI at 1280 x 720 and 60 Hz; HDMI2 offers
// 1280 x 720 too. Each connector offers the main screen's modes above. A set (1,054 bytes
// and a zero byte) is read back until the next reset.
std::vector<uint8_t> SimDisplayParam();
void SimSetDisplayParam(const std::vector<uint8_t>& body);
void ResetSimDisplayParam();

}  // namespace nvrsim
