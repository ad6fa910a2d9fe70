// The decoder object end to end: MPEG-4 made by ffmpeg is sent over RTP by our sender to the
// decoder's own receiver, decoded and drawn into its play window; guards and error codes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "media/codec/decoder.h"
#include "testing/support/clip_support.h"
#include "media/codec/tests/window_support.h"
#include "media/codec/video_dec.h"
#include "media/transport/media_snd.h"
#include "media/transport/tests/test_util.h"
#include "testing/support/test_support.h"

using namespace codectest;

namespace {

struct Vop {
    std::vector<uint8_t> bytes;
    bool key;
};

// Splits an MPEG-4 Visual elementary stream into frames at its VOP start codes; the
// headers before the first VOP travel with it.
std::vector<Vop> SplitVops(const std::vector<uint8_t>& s) {
    std::vector<Vop> out;
    size_t begin = 0;
    for (size_t i = 0; i + 4 < s.size(); ++i) {
        if (!(s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1 && s[i + 3] == 0xB6)) continue;
        size_t end = s.size();
        for (size_t k = i + 4; k + 3 < s.size(); ++k)
            if (s[k] == 0 && s[k + 1] == 0 && s[k + 2] == 1 &&
                (s[k + 3] == 0xB6 || s[k + 3] == 0xB0 || s[k + 3] == 0x00)) {
                end = k;
                break;
            }
        out.push_back({std::vector<uint8_t>(s.begin() + begin, s.begin() + end), (s[i + 4] >> 6) == 0});
        begin = end;
        i = end - 1;
    }
    return out;
}

TEST(DecoderApi, Mpeg4OverRtpIsDrawnInThePlayWindow) {
    constexpr int kW = 320, kH = 240, kFrames = 25;
    const CTempDir tmp(std::string("codec_") + "api");
    const auto& dir = tmp.Path();
    const auto clip = dir / "clip.m4v";
    ASSERT_TRUE(
        codectest::Run("ffmpeg -nostdin -y -f lavfi -i testsrc2=size=320x240:rate=25 -frames:v 25 -c:v mpeg4 "
                       "-q:v 3 -bf 0 -g 10 -f m4v '" +
                       clip.string() + "'"));
    const auto vops = SplitVops(ReadFile(clip));
    const auto reference = FfmpegDecode(clip, "bgra");
    ASSERT_EQ(vops.size(), size_t(kFrames));
    ASSERT_TRUE(vops[0].key);

    HWND hwnd = MakePlayWindow(kW, kH);
    g_bDrawIntervalLog = 1;
    CVxvDecoder dec;
    TVideoDecoder v{};
    v.m_hwPlayVideo = hwnd;
    v.m_byMask = 1;
    v.m_nVideoPlayBufNum = 10;
    v.m_nVideoStartPlayBufNum = 3;
    v.m_dbDecTimer = 40;
    ASSERT_EQ(dec.CreateDecoder(&v, nullptr), 0);
    ASSERT_EQ(dec.SetPlayHwnd(hwnd, 1), 0);
    const u16 rp = mntest::FreePortPair(), sp = mntest::FreePortPair();
    const TLocalNetParam local = mntest::LocalParam(rp);
    ASSERT_EQ(dec.SetVideoNetRcvParam(&local), 0);
    ASSERT_EQ(dec.StartRcvVideo(), 0);
    ASSERT_EQ(dec.StartVideoDec(), 0);
    EXPECT_EQ(dec.SetAudioVolume(50), 10012);  // no audio part

    CVxvMediaSnd snd;
    ASSERT_EQ(snd.Create(1 << 20, 8000000, 25, MEDIA_TYPE_MP4, 0x5151), 0);
    ASSERT_EQ(snd.SetNetSndParam(mntest::SndParam(sp, rp)), 0);
    for (int i = 0; i < kFrames; ++i) {
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_MP4;
        f.m_pData = const_cast<u8*>(vops[i].bytes.data());
        f.m_dwDataSize = u32(vops[i].bytes.size());
        f.m_byFrameRate = 25;
        f.m_dwTimeStamp = u32(i * 40);
        f.m_bKeyFrame = vops[i].key;
        f.m_wVideoWidth = kW;
        f.m_wVideoHeight = kH;
        ASSERT_EQ(snd.Send(&f), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    CVxvVideoDec* video = dec.VideoPart();
    // With keep-last-frame on, a newly decoded picture is kept and shown when the next one
    // comes: the window shows the picture before the last.
    int sw = 0, sh = 0;
    auto shownPsnr = [&](u32 decoded) {
        const auto px = ReadSurface(hwnd, &sw, &sh);
        if (sw != kW || decoded < 2) return 0.0;
        const uint8_t* ref = reference.data() + size_t(decoded - 2) * kW * kH * 4;
        return Psnr(reinterpret_cast<const uint8_t*>(px.data()), ref, px.size() * 4);
    };
    corvane_test::WaitUntil(
        [&] {
            const u32 n = video->DecodedFrames();
            return n >= u32(kFrames - 1) && shownPsnr(n) > 35.0;
        },
        30000);
    const u32 decoded = video->DecodedFrames();
    ASSERT_GE(decoded, u32(kFrames - 1));
    EXPECT_GT(shownPsnr(decoded), 35.0);
    ASSERT_EQ(sw, kW);

    // Each frame decoded was received, and each one drawn but the kept last, the first one
    // twice (at once, and again as the next came; the renderer counts only while the
    // draw-interval log is on, which it was from the start).
    TVideoFrameCounts counts{};
    ASSERT_TRUE(dec.GetVideoFrameCounts(&counts));
    corvane_test::WaitUntil([&] { return dec.GetVideoFrameCounts(&counts) && counts.dwDrawn == counts.dwDecoded; },
                            30000);
    EXPECT_EQ(counts.dwDrawn, counts.dwDecoded);
    EXPECT_GE(counts.dwDecoded, decoded);
    EXPECT_GE(counts.dwReceived, counts.dwDecoded);
    g_bDrawIntervalLog = 0;
    TDecoderStatis statis{};
    dec.GetDecoderStatis(&statis);
    EXPECT_GE(statis.m_dwVideoRecvFrame, decoded);
    EXPECT_EQ(statis.m_dwWidth, u32(kW));
    TDecoderStatus status{};
    dec.GetDecoderStatus(&status);
    EXPECT_EQ(status.m_bVideoDecStart, 1u);
    EXPECT_EQ(status.m_dwVideoMediaType, u32(MEDIA_TYPE_MP4));
    EXPECT_EQ(dec.StopRcvVideo(), 0);
    EXPECT_EQ(dec.StopVideoDec(), 0);
    DestroyWindow(hwnd);
}

TEST(DecoderApi, OperationsNeedTheirPart) {
    CVxvDecoder dec;
    u32 code = 0;
    EXPECT_EQ(dec.StartVideoDec(), u16(DEC_ERR_NO_VIDEO));
    EXPECT_EQ(dec.ResetPlayBuffer(1), 10037);  // before a create call
    TVideoFrameCounts counts{};
    EXPECT_FALSE(dec.GetVideoFrameCounts(&counts));
    u32 ts = 0;
    EXPECT_EQ(dec.SetReversePlay(1, &ts, 1), u16(DEC_ERR_NO_VIDEO));
    EXPECT_EQ(*dec.GetLastError(&code), u32(DEC_ERR_NO_VIDEO));
    TVideoDecoder v{};
    v.m_byMask = 0;  // neither video nor audio
    EXPECT_EQ(dec.CreateDecoder(&v, nullptr), 10031);
    v.m_byMask = 1;
    v.m_nVideoPlayBufNum = 2;
    v.m_nVideoStartPlayBufNum = 9;  // more than the play count + 6
    EXPECT_EQ(dec.CreateDecoder(&v, nullptr), u16(DEC_ERR_PARAM));
}

}  // namespace
