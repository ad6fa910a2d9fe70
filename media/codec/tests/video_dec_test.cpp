// The video decoding pipeline: frames arrive as a receiver hands them over, wait in the
// loop buffer, are decoded on the decode thread paced by the frame timer and drawn into the
// play window; size changes post message 7001; key-frame-only mode shows only key frames;
// snapshots are written as JPEG files that djpeg reads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "testing/support/clip_support.h"
#include "media/codec/tests/window_support.h"
#include "media/codec/video_dec.h"
#include "media/transport/media_rcv.h"
#include "media/transport/media_snd.h"
#include "media/transport/tests/test_util.h"
#include "media/codec/tests/video_dec_support.h"

using namespace codectest;

namespace {

std::atomic<int> g_sizeMessages{0};
std::atomic<LPARAM> g_lastSize{0};

LRESULT CALLBACK PlayProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_VIDEO_RESOLUTION_CHANGED) {
        EXPECT_EQ(reinterpret_cast<HWND>(wp), hwnd);
        ++g_sizeMessages;
        g_lastSize = lp;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND MakeCountingWindow(int w, int h) { return MakePlayWindow(w, h, PlayProc, "VideoDecTestWindow"); }

// Waits until the decoder has decoded n pictures or made no progress for ten seconds (a
// bound a loaded machine does not reach).
void WaitDecoded(CVxvVideoDec& dec, u32 n) {
    u32 last = dec.DecodedFrames();
    auto progressed = std::chrono::steady_clock::now();
    PumpUntil(
        [&] {
            const u32 now = dec.DecodedFrames();
            if (now != last) {
                last = now;
                progressed = std::chrono::steady_clock::now();
            }
            return now >= n || std::chrono::steady_clock::now() - progressed > std::chrono::seconds(10);
        },
        120000);
}

class VideoDecTest : public VideoDecClipTest {
protected:
    using Clip = DecodedClip;
    VideoDecTest() : VideoDecClipTest("codec_vdec") {}
    // Hands frames over as a receiver does, with consecutive frame ids.
    void Feed(CVxvVideoDec& dec, const Clip& c, u32 ssrc) {
        for (const auto& u : c.units) {
            TFrameHdr f{};
            f.m_byMediaType = MEDIA_TYPE_H264;
            f.m_pData = const_cast<u8*>(u.bytes.data());
            f.m_dwDataSize = u32(u.bytes.size());
            f.m_dwFrameID = ++frameId_;
            f.m_dwSSRC = ssrc;
            f.m_byFrameRate = 25;
            f.m_bKeyFrame = u.key;
            f.m_wVideoWidth = u16(c.w);
            f.m_wVideoHeight = u16(c.h);
            CVxvVideoDec::SocketThreadProc(&f, &dec);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    u32 frameId_ = 0;
};

TEST_F(VideoDecTest, RtpStreamIsDecodedDrawnAndSnapshotted) {
    const Clip clip = Make("a.h264", 30, 320, 240, 10, 2);
    ASSERT_EQ(clip.units.size(), 30u);
    HWND hwnd = MakeCountingWindow(320, 240);
    g_sizeMessages = 0;
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 0));
    ASSERT_EQ(dec.SetPlayHwnd(hwnd, 1), 1);
    ASSERT_EQ(dec.StartRcvVideo(), 1);
    ASSERT_EQ(dec.StartVideoDec(), 1);

    // Our sender and a receiver on loopback; the receiver's frames go to the pipeline.
    mntest::Library lib;
    ASSERT_TRUE(lib.ok);
    struct Hook {
        static void Proc(TFrameHdr* f, uintptr_t ctx) {
            // The receiver does not mark H.264 IDR frames of x264 (slice type 7) as key frames.
            if (!f->m_bKeyFrame) f->m_bKeyFrame = HasIdrSlice(f->m_pData, f->m_dwDataSize);
            CVxvVideoDec::SocketThreadProc(f, reinterpret_cast<CVxvVideoDec*>(ctx));
        }
    };
    CVxvMediaRcv rcv;
    CVxvMediaSnd snd;
    const u16 rp = mntest::FreePortPair(), sp = mntest::FreePortPair();
    ASSERT_EQ(rcv.Create(1 << 20, &Hook::Proc, reinterpret_cast<uintptr_t>(&dec), 0), 0);
    ASSERT_EQ(rcv.SetNetRcvLocalParam(mntest::LocalParam(rp)), 0);
    ASSERT_EQ(rcv.StartRcv(), 0);
    ASSERT_EQ(snd.Create(1 << 20, 8000000, 25, MEDIA_TYPE_H264, 0x4321), 0);
    ASSERT_EQ(snd.SetNetSndParam(mntest::SndParam(sp, rp)), 0);
    for (size_t i = 0; i < clip.units.size(); ++i) {
        const auto wire = FourByteStartCodes(clip.units[i].bytes, 6);
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_H264;
        f.m_pData = const_cast<u8*>(wire.data());
        f.m_dwDataSize = u32(wire.size());
        f.m_byFrameRate = 25;
        f.m_dwTimeStamp = u32(i * 3600);
        f.m_bKeyFrame = clip.units[i].key;
        f.m_wVideoWidth = 320;
        f.m_wVideoHeight = 240;
        ASSERT_EQ(snd.Send(&f), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    WaitDecoded(dec, 27);
    rcv.StopRcv();
    const u32 decoded = dec.DecodedFrames();
    EXPECT_GE(decoded, 25u);
    // Pictures come out in display order from the first frame on. A new picture is kept and
    // shown when the next frame comes, so the window shows the one before the last until
    // the kept picture is drawn again.
    PumpUntil([&] { return SurfacePsnr(hwnd, clip, int(decoded) - 2) > 35.0; });
    EXPECT_GT(SurfacePsnr(hwnd, clip, int(decoded) - 2), 35.0);
    ASSERT_EQ(dec.Redraw(), 1);
    PumpUntil([&] { return g_sizeMessages >= 1 && SurfacePsnr(hwnd, clip, int(decoded) - 1) > 35.0; });
    EXPECT_GT(SurfacePsnr(hwnd, clip, int(decoded) - 1), 35.0);
    EXPECT_EQ(g_sizeMessages.load(), 1);
    EXPECT_EQ(g_lastSize.load(), LPARAM(320 | (240 << 16)));

    // Snapshot of the kept picture, written as JPEG and read back by djpeg.
    ASSERT_EQ(dec.GrabPic(0, 0), 1);
    s32 sw = 0, sh = 0;
    EXPECT_EQ(dec.Snapshot(&sw, &sh).size(), size_t(320 * 240 * 3));
    const auto jpg = (dir_ / "snap.jpg").string();
    ASSERT_EQ(dec.SaveLastFrameAsJpeg(jpg.c_str(), 1), 1);
    EXPECT_TRUE(codectest::Run("djpeg -outfile '" + (dir_ / "snap.ppm").string() + "' '" + jpg + "'"));
    EXPECT_EQ(ReadFile(dir_ / "snap.ppm").size() > size_t(320 * 240 * 3), true);
    EXPECT_EQ(dec.SaveLastFrameAsJpeg(jpg.c_str(), 1), 0);  // a new grab is needed first
    DestroyWindow(hwnd);
}

// A new view's first picture does not wait for the frame timer: its frame is decoded when it
// comes and, though the window keeps the last frame, drawn at once (ticks a minute apart
// would otherwise show nothing).
TEST_F(VideoDecTest, TheFirstFrameOfAStartIsDecodedAndShownWhenItComes) {
    const Clip clip = Make("first.h264", 2, 320, 240, 25, 0);
    HWND hwnd = MakeCountingWindow(320, 240);
    param_.m_dbDecTimer = 60000.0;
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 0));
    ASSERT_EQ(dec.SetPlayHwnd(hwnd, 1), 1);
    ASSERT_EQ(dec.StartRcvVideo(), 1);
    ASSERT_EQ(dec.StartVideoDec(), 1);
    ASSERT_EQ(dec.SetDecodeMode(0, 1.0f), 1);  // paced by the timer alone, not by the frame rate
    Clip first = clip;
    first.units.resize(1);
    Feed(dec, first, 1);
    WaitDecoded(dec, 1);
    EXPECT_EQ(dec.DecodedFrames(), 1u);
    PumpUntil([&] { return SurfacePsnr(hwnd, clip, 0) > 35.0; });
    EXPECT_GT(SurfacePsnr(hwnd, clip, 0), 35.0);
    DestroyWindow(hwnd);
}

TEST_F(VideoDecTest, SizeChangePostsOnceAndKeyFrameOnlyShowsKeyFrames) {
    const Clip small = Make("s.h264", 20, 160, 120, 5, 0);
    const Clip large = Make("l.h264", 20, 320, 240, 5, 0);
    HWND hwnd = MakeCountingWindow(320, 240);
    g_sizeMessages = 0;
    // A start buffer count of 0 still decodes (it is taken as 3).
    param_.m_nVideoStartPlayBufNum = 0;
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 0));
    EXPECT_EQ(param_.m_nVideoStartPlayBufNum, 3);
    dec.SetPlayHwnd(hwnd, 1);
    dec.StartRcvVideo();
    dec.StartVideoDec();
    Feed(dec, small, 1);
    WaitDecoded(dec, 20);
    EXPECT_EQ(dec.DecodedFrames(), 20u);
    PumpUntil([&] { return g_sizeMessages >= 1; });
    EXPECT_EQ(g_sizeMessages.load(), 1);

    dec.SetKeyFrameOnly(1);
    Feed(dec, large, 1);
    WaitDecoded(dec, 24);
    EXPECT_EQ(dec.DecodedFrames(), 24u);  // the 4 key frames of the second clip only
    PumpUntil([&] { return g_sizeMessages >= 2 && SurfacePsnr(hwnd, large, 10) > 35.0; });
    EXPECT_EQ(g_sizeMessages.load(), 2);
    EXPECT_EQ(g_lastSize.load(), LPARAM(320 | (240 << 16)));
    EXPECT_GT(SurfacePsnr(hwnd, large, 10), 35.0);  // shown again as key frame 15 came
    dec.Redraw();
    PumpUntil([&] { return SurfacePsnr(hwnd, large, 15) > 35.0; });
    EXPECT_GT(SurfacePsnr(hwnd, large, 15), 35.0);  // the kept last key frame

    // Clearing the window blackens it.
    ASSERT_EQ(dec.ClearWindow(), 1);
    int sw = 0, sh = 0;
    PumpUntil([&] {
        const auto px = ReadSurface(hwnd, &sw, &sh);
        return !px.empty() && (px[px.size() / 2] & 0xFFFFFF) == 0;
    });
    const auto px = ReadSurface(hwnd, &sw, &sh);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px[px.size() / 2] & 0xFFFFFF, 0u);
    DestroyWindow(hwnd);
}

// A clear asked for just before a new play starts drops what was queued before it, never the
// new play's first frames, however late the decode thread comes to it: each round's key
// frame, queued right after the clear, is decoded.
TEST_F(VideoDecTest, AClearBeforeAPlayKeepsTheFramesQueuedAfterIt) {
    Clip key = Make("k.h264", 1, 160, 120, 1, 0);
    HWND hwnd = MakeCountingWindow(160, 120);
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 0));
    dec.SetPlayHwnd(hwnd, 1);
    dec.StartRcvVideo();
    dec.StartVideoDec();
    ASSERT_EQ(dec.SetDecodeMode(1, 1.0f), 1);
    for (u32 round = 1; round <= 30; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(dec.ClearWindow(), 1);
        Feed(dec, key, 1);
        WaitDecoded(dec, round);
        ASSERT_EQ(dec.DecodedFrames(), round);
    }
    dec.Close();
    DestroyWindow(hwnd);
}

TEST_F(VideoDecTest, FramesLargerThanTheBuffersAreDroppedAndCounted) {
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 0));
    dec.StartRcvVideo();
    std::vector<u8> huge(600 * 1024, 0);
    TFrameHdr f{};
    f.m_byMediaType = MEDIA_TYPE_H264;
    f.m_pData = huge.data();
    f.m_dwDataSize = u32(huge.size());
    f.m_dwFrameID = 1;
    CVxvVideoDec::SocketThreadProc(&f, &dec);
    EXPECT_EQ(dec.FramesHeld(), 0u);
    EXPECT_EQ(state_.tStatis.m_dwBufOverflow, 1u);
    CVxvVideoDec::SocketThreadProc(nullptr, &dec);
    CVxvVideoDec::SocketThreadProc(&f, nullptr);
}

TEST_F(VideoDecTest, ForwardPlayKeepsTheLastGroupsForReversePlay) {
    const Clip clip = Make("r.h264", 60, 160, 120, 25, 0);
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 1));
    ASSERT_NE(dec.PlayBuf(), nullptr);
    dec.StartRcvVideo();
    dec.StartVideoDec();
    Feed(dec, clip, 1);
    WaitDecoded(dec, 60);
    ASSERT_EQ(dec.DecodedFrames(), 60u);
    // Keeping stops (type 0): the groups 26-50 and 51-60 come back newer group first.
    dec.ResetPlayBuffer(0);
    std::vector<u32> ids;
    TFrameHdr out{};
    std::vector<u8> data;
    while (dec.PlayBuf()->ReadFromPlayBuf(&out, data)) ids.push_back(out.m_dwFrameID);
    std::vector<u32> want;
    for (u32 id = 51; id <= 60; ++id) want.push_back(id);
    for (u32 id = 26; id <= 50; ++id) want.push_back(id);
    EXPECT_EQ(ids, want);
    // Type 1 clears what was kept and keeps again.
    Feed(dec, clip, 1);
    WaitDecoded(dec, 120);
    EXPECT_EQ(dec.PlayBuf()->BytesHeld(), 0u);
    dec.ResetPlayBuffer(1);
    EXPECT_FALSE(dec.PlayBuf()->HasKeyPosition());
    dec.Close();
    CVxvVideoDec plain;
    ASSERT_TRUE(plain.Create(&param_, &state_, 0));
    EXPECT_EQ(plain.PlayBuf(), nullptr);
}

TEST_F(VideoDecTest, ReversePlayDrawsKeptAndOlderGroupsBackwards) {
    const Clip a = Make("a.h264", 60, 160, 120, 25, 0);
    const Clip b = Make("b.h264", 25, 160, 120, 25, 0);
    HWND hwnd = MakeCountingWindow(160, 120);
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 1));
    dec.SetPlayHwnd(hwnd, 1);
    dec.StartRcvVideo();
    dec.StartVideoDec();
    auto feed = [&](const Clip& c, u32 firstId) {
        u32 id = firstId;
        for (const auto& u : c.units) {
            TFrameHdr f{};
            f.m_byMediaType = MEDIA_TYPE_H264;
            f.m_pData = const_cast<u8*>(u.bytes.data());
            f.m_dwDataSize = u32(u.bytes.size());
            f.m_dwFrameID = id;
            f.m_dwTimeStamp = id * 40;
            f.m_dwSSRC = 7;
            f.m_byFrameRate = 25;
            f.m_bKeyFrame = u.key;
            f.m_wVideoWidth = u16(c.w);
            f.m_wVideoHeight = u16(c.h);
            CVxvVideoDec::SocketThreadProc(&f, &dec);
            ++id;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    feed(a, 1001);  // forward play keeps 1026-1050 and 1051-1060
    WaitDecoded(dec, 60);
    dec.ResetPlayBuffer(0);
    u32 ts = 0;
    ASSERT_EQ(dec.SetReversePlay(1, &ts, 1), 1);
    EXPECT_EQ(ts, 1026u * 40);
    // The recorder's older groups, each forwards; frames not older than 1026 are dropped.
    feed(b, 1001);
    feed(b, 976);
    feed(b, 951);
    feed(b, 2000);
    // 110 pictures stored; drawing starts at 105 and stops at 91 left: 19 drawn, newest first.
    corvane_test::WaitUntil([&] { return dec.ReverseDrawn() >= 19 && dec.ReverseStored() <= 91; }, 30000);
    // Drawing stops there: a slow machine only lets this pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(dec.ReverseDrawn(), 19u);
    EXPECT_EQ(dec.ReverseStored(), 91u);
    PumpUntil([&] { return SurfacePsnr(hwnd, a, 41) > 35.0; });
    EXPECT_GT(SurfacePsnr(hwnd, a, 41), 35.0);  // 1060 back to 1042
    ASSERT_EQ(dec.SetReversePlay(0, &ts, 1), 1);
    EXPECT_EQ(dec.ReverseStored(), 0u);
    dec.Close();
    DestroyWindow(hwnd);
}

TEST_F(VideoDecTest, ReversePlayIsRefusedAboveNinetyFramesBetweenKeyFrames) {
    const Clip clip = Make("g.h264", 105, 160, 120, 100, 0);
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 1));
    dec.StartRcvVideo();
    dec.StartVideoDec();
    Feed(dec, clip, 1);
    WaitDecoded(dec, 105);
    u32 ts = 77;
    EXPECT_EQ(dec.SetReversePlay(1, &ts, 1), 0);
    EXPECT_EQ(ts, 77u);
    EXPECT_FALSE(dec.IsReversePlay());
}

}  // namespace
