// The decoder settings and the H.264 clips the video decoder tests start from.
#pragma once

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "media/codec/decoder.h"
#include "media/codec/decoder_types.h"
#include "media/codec/tests/window_support.h"
#include "testing/support/clip_support.h"
#include "testing/support/test_support.h"

namespace codectest {

// Video only, a decode tick every 40 ms, showing starts once 3 of the 10 play buffers are full:
// for the video part (TDecoderParam) or the whole decoder (TVideoDecoder).
template <typename Param = TDecoderParam>
Param VideoPlayParam() {
    Param p{};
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

// A test of the video part on clips made in a folder of its own, with the play settings above.
class VideoDecClipTest : public ::testing::Test {
protected:
    explicit VideoDecClipTest(const char* folder) : tmp_(folder) {}
    DecodedClip Make(const char* name, int frames, int w, int h, int gop, int bframes = 0) {
        return MakeDecodedClip(dir_ / name, frames, w, h, gop, bframes);
    }
    double SurfacePsnr(HWND hwnd, const DecodedClip& c, int index) {
        return codectest::SurfacePsnr(hwnd, c.w, c.h, c.bgra, index);
    }

    corvane_test::CTempDir tmp_;
    std::filesystem::path dir_ = tmp_.Path();
    TDecoderParam param_ = VideoPlayParam();
    TDecoderState state_{};
};

}  // namespace codectest
