// The simulated NVR's live clip: testsrc2 frames made with ffmpeg, streamed in a loop to
// every view the simulator starts.
#pragma once

#include <filesystem>
#include <vector>

#include "media/codec/tests/clip_support.h"
#include "testing/nvrsim/sim_live_media.h"

inline bool SetSimClip(const std::filesystem::path& dir, int frames, int w, int h)
{
    const auto clipPath = dir / "clip.h264";
    if (!codectest::MakeH264Clip(clipPath, frames, w, h, 10, 0))
        return false;
    std::vector<nvrsim::TSimFrame> clip;
    for (const auto& u : codectest::SplitAccessUnits(codectest::ReadFile(clipPath))) {
        nvrsim::TSimFrame f;
        f.bytes = codectest::FourByteStartCodes(u.bytes, 6);
        f.bKey = u.key;
        clip.push_back(std::move(f));
    }
    nvrsim::CSimLiveMedia::Instance().SetClip(clip, w, h);
    return true;
}

// The simulator's sender can fail to get its own port pair on a busy machine and then streams
// nothing for a view: this starts it again for the view's address (a running one is kept).
inline void EnsureSimStream(uint32_t ip, uint16_t port)
{
    nvrsim::CSimLiveMedia::Instance().Start(ip, port);
}
