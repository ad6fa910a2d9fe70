// The codec wrapper's dumps over real H.264 made by ffmpeg: the compressed frames it was
// given (while its raw-dump gate is 1) and the pictures it produced.
#include <gtest/gtest.h>

#include "media/codec/codec_dump.h"
#include "testing/support/clip_support.h"
#include "media/codec/vxv_mp4_codec.h"

using namespace codectest;

namespace {

TEST(CodecDumps, WrapperDumpsFramesAndPictures) {
    constexpr int kW = 160, kH = 120, kFrames = 8;
    const CTempDir tmp(std::string("codec_") + "dumppeer");
    const auto& dir = tmp.Path();
    const auto clip = dir / "clip.h264";
    ASSERT_TRUE(MakeH264Clip(clip, kFrames, kW, kH, 4, 0));
    const auto units = SplitAccessUnits(ReadFile(clip));
    const auto reference = FfmpegDecode(clip, "yuv420p");
    ASSERT_EQ(units.size(), size_t(kFrames));
    DecSetDumpDir((dir / "dumps").c_str());
    rpset(3, "c:\\YUV\\frames");
    rdopen(25);

    TDecoderParam param{};
    TDecoderStatus status{};
    CVxvMp4Codec codec;
    std::vector<uint8_t> fed;  // what the raw dump must hold
    int pictures = 0;
    for (int i = 0; i < kFrames; ++i) {
        if (i == 2) codec.m_nRawDumpGate = 0;  // reverse play turns the raw dump off
        if (i == 3) codec.m_nRawDumpGate = 1;
        TFrameHdr in{};
        in.m_byMediaType = MEDIA_TYPE_H264;
        in.m_bKeyFrame = units[size_t(i)].key;
        codec.SetKeyFrame(in.m_bKeyFrame);
        ASSERT_NE(codec.SetRatio(&param, &status, kW, kH, MEDIA_TYPE_H264), 0);
        if (i == 0 || i == 1 || i == 3)  // the three frames armed, without the one the gate kept out
            fed.insert(fed.end(), units[size_t(i)].bytes.begin(), units[size_t(i)].bytes.end());
        u8* pic = nullptr;
        s32 len = 0;
        std::vector<uint8_t> bytes = units[size_t(i)].bytes;
        if (codec.ConvertEx(&in, bytes.data(), s32(bytes.size()), &pic, &len, nullptr, 0)) ++pictures;
    }
    rdclose();
    EXPECT_EQ(ReadFile(dir / "dumps" / "frames.dat"), fed);  // frames 0, 1 and 3
    const auto yuv = ReadFile(dir / "dumps" / "decdump.yuv");
    ASSERT_EQ(yuv.size(), size_t(pictures) * kW * kH * 3 / 2);
    ASSERT_GT(pictures, 0);
    EXPECT_GT(Psnr(yuv.data(), reference.data(), yuv.size()), 50.0);
}

}  // namespace
