// The simulated NVR's live clip: testsrc2 frames made with ffmpeg, streamed in a loop to
// every view the simulator starts.
#pragma once

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "testing/nvrsim/sim_clip_file.h"
#include "testing/support/clip_support.h"
#include "testing/support/test_support.h"

inline bool SetSimClip(const std::filesystem::path& dir, int frames, int w, int h) {
    const auto clipPath = dir / "clip.h264";
    if (!codectest::MakeH264Clip(clipPath, frames, w, h, 10, 0)) return false;
    nvrsim::CSimLiveMedia::Instance().SetClip(nvrsim::SimClipFrames(clipPath), w, h);
    return true;
}

// Waits until the simulator streams to `n` views (it starts a sender just after its reply
// to the start request, so the client can see the reply first); false when it never does.
inline bool WaitSimStreams(size_t n) {
    return corvane_test::WaitUntil([n] { return nvrsim::CSimLiveMedia::Instance().Streams() >= n; }, 30000);
}
