// The frames of an H.264 clip file as the simulated NVR streams them (Annex B with access
// unit delimiters, as ffmpeg writes it with aud=1): one access unit each, with four-byte
// start codes.
#ifndef TESTING_NVRSIM_SIM_CLIP_FILE_H
#define TESTING_NVRSIM_SIM_CLIP_FILE_H

#include <filesystem>
#include <vector>

#include "testing/nvrsim/sim_live_media.h"
#include "testing/support/clip_support.h"

namespace nvrsim {

inline std::vector<TSimFrame> SimClipFrames(const std::filesystem::path& file) {
    std::vector<TSimFrame> clip;
    for (const auto& u : codectest::SplitAccessUnits(codectest::ReadFile(file))) {
        TSimFrame f;
        f.bytes = codectest::FourByteStartCodes(u.bytes, 6);
        f.bKey = u.key;
        clip.push_back(std::move(f));
    }
    return clip;
}

}  // namespace nvrsim

#endif
