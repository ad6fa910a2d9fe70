// The tracking NVR's query results: with a share folder and a picture set on command of the
// control channel, each tracking query writes a result file and its pictures into the share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nvrsim {

// The picture the next queries place COUNT times into the share (COUNT 0: none, the answer
// names the fixed folder "/ramdisk/track/1" as before). "ok" or "error REASON".
std::string SetSimTrackPictures(const std::string& file, unsigned count);
// Writes the result of one query into the share and returns its path as the NVR names it
// ("/SHARE/track/result_N.txt"); "/ramdisk/track/1" when nothing is set.
std::string SimWriteTrackResult();
// The 29-byte detail of a picture the last queries wrote, by its key: the time it was taken
// (byte 4) and up to four cameras that saw it (bytes 13, 17, 21, 25); empty for another key.
std::vector<uint8_t> SimTrackSighting(uint32_t key, const std::vector<uint8_t>& cameras);
// Forgets the picture and its sightings (reset).
void ResetSimTracking();

}  // namespace nvrsim
