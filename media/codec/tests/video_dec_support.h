// The decoder settings and the H.264 clips the video decoder tests start from.
#pragma once

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "media/codec/decoder_types.h"
#include "testing/support/clip_support.h"

namespace codectest {

// Video only, a decode tick every 40 ms, showing starts once 3 of the 10 play buffers are full.
inline TDecoderParam VideoPlayParam() {
    TDecoderParam p{};
    p.m_byMask = 1;
    p.m_nVideoPlayBufNum = 10;
    p.m_nVideoStartPlayBufNum = 3;
    p.m_dbDecTimer = 40;
    return p;
}

// An H.264 clip made by ffmpeg: its access units and its pictures as ffmpeg decodes them (BGRA).
struct DecodedClip {
    std::vector<AccessUnit> units;
    std::vector<uint8_t> bgra;
    int w = 0, h = 0;
};

inline DecodedClip MakeDecodedClip(const std::filesystem::path& path, int frames, int w, int h, int gop, int bframes) {
    DecodedClip c;
    c.w = w;
    c.h = h;
    EXPECT_TRUE(MakeH264Clip(path, frames, w, h, gop, bframes));
    c.units = SplitAccessUnits(ReadFile(path));
    c.bgra = FfmpegDecode(path, "bgra");
    return c;
}

}  // namespace codectest
