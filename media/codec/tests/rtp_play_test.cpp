// The main road: H.264 made by ffmpeg and libx264 is sent over RTP by our sender on
// loopback, received, decoded by the codec wrapper and drawn into a window surface; every
// drawn picture matches ffmpeg's decode of the same frame.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "compat/draw/draw.h"
#include "testing/support/clip_support.h"
#include "media/codec/tests/window_support.h"
#include "media/codec/vxv_mp4_codec.h"
#include "media/transport/media_rcv.h"
#include "media/transport/media_snd.h"
#include "media/transport/tests/test_util.h"

using namespace codectest;

namespace {

struct Received {
    std::vector<uint8_t> bytes;
    TFrameHdr hdr;
};

struct Inbox {
    // The frame and its data are lent only for the call: copy what is kept.
    static void Proc(TFrameHdr* f, uintptr_t ctx) {
        auto* self = reinterpret_cast<Inbox*>(ctx);
        Received r{std::vector<uint8_t>(f->m_pData, f->m_pData + f->m_dwDataSize), *f};
        r.hdr.m_pData = nullptr;
        std::lock_guard<std::mutex> g(self->lock);
        self->frames.push_back(std::move(r));
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(lock);
        return frames.size();
    }
    std::mutex lock;
    std::vector<Received> frames;
};

TEST(RtpPlay, ReceivedH264IsDrawnAsFfmpegDecodesIt) {
    constexpr int kW = 320, kH = 240, kFrames = 40;
    const CTempDir tmp(std::string("codec_") + "rtp");
    const auto& dir = tmp.Path();
    const auto clip = dir / "clip.h264";
    ASSERT_TRUE(MakeH264Clip(clip, kFrames, kW, kH, 12, 2));
    const auto units = SplitAccessUnits(ReadFile(clip));
    const auto reference = FfmpegDecode(clip, "bgra");
    ASSERT_EQ(units.size(), size_t(kFrames));
    constexpr size_t kAudLen = 6;  // 00 00 00 01 09 xx
    ASSERT_EQ(reference.size(), size_t(kFrames) * kW * kH * 4);

    mntest::Library lib;
    ASSERT_TRUE(lib.ok);
    Inbox inbox;
    CVxvMediaRcv rcv;
    CVxvMediaSnd snd;
    const u16 rp = mntest::FreePortPair(), sp = mntest::FreePortPair();
    ASSERT_EQ(rcv.Create(1 << 20, &Inbox::Proc, reinterpret_cast<uintptr_t>(&inbox), 0), 0);
    ASSERT_EQ(rcv.SetNetRcvLocalParam(mntest::LocalParam(rp)), 0);
    ASSERT_EQ(rcv.StartRcv(), 0);
    ASSERT_EQ(snd.Create(1 << 20, 8000000, 25, MEDIA_TYPE_H264, 0x1234), 0);
    ASSERT_EQ(snd.SetNetSndParam(mntest::SndParam(sp, rp)), 0);
    for (int i = 0; i < kFrames; ++i) {
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_H264;
        // Sent as cameras send their frames: no access unit delimiter, 4-byte start codes.
        const std::vector<uint8_t> wire = FourByteStartCodes(units[i].bytes, kAudLen);
        f.m_pData = const_cast<u8*>(wire.data());
        f.m_dwDataSize = u32(wire.size());
        f.m_byFrameRate = 25;
        f.m_dwFrameID = u32(i + 1);
        f.m_dwTimeStamp = u32(i * 3600);
        f.m_bKeyFrame = units[i].key;
        f.m_wVideoWidth = kW;
        f.m_wVideoHeight = kH;
        ASSERT_EQ(snd.Send(&f), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    corvane_test::WaitUntil([&] { return inbox.Count() >= size_t(kFrames - 1); }, 30000);
    rcv.StopRcv();
    ASSERT_GE(inbox.Count(), size_t(kFrames - 1));  // the last frame may wait for its successor

    HWND hwnd = MakePlayWindow(kW, kH);
    ASSERT_NE(hwnd, nullptr);
    corvane::draw::VideoPainter painter;
    painter.SetWindow(hwnd);
    CVxvMp4Codec codec;
    TDecoderParam param{};
    TDecoderStatus status{};
    int drawn = 0;
    const int firstIndex = inbox.frames.empty() ? 0 : int(inbox.frames[0].hdr.m_dwTimeStamp / 3600);
    for (const auto& r : inbox.frames) {
        ASSERT_EQ(r.hdr.m_byMediaType, MEDIA_TYPE_H264);
        // The receiver does not mark H.264 key frames yet: take the flag from the slices.
        codec.SetKeyFrame(r.hdr.m_bKeyFrame || HasIdrSlice(r.bytes.data(), r.bytes.size()));
        const int w = r.hdr.m_wVideoWidth ? r.hdr.m_wVideoWidth : kW;
        const int h = r.hdr.m_wVideoHeight ? r.hdr.m_wVideoHeight : kH;
        if (!codec.SetRatio(&param, &status, w, h, MEDIA_TYPE_H264)) continue;
        u8* pic = nullptr;
        s32 len = 0;
        TFrameHdr rec{};
        TFrameHdr* pRec = &rec;
        if (!codec.ConvertEx(&r.hdr, const_cast<u8*>(r.bytes.data()), s32(r.bytes.size()), &pic, &len, &pRec, 0))
            continue;
        ASSERT_EQ(painter.Draw(pic, kW, kH), corvane::draw::kDrawOk);
        int sw = 0, sh = 0;
        const auto px = ReadSurface(hwnd, &sw, &sh);
        ASSERT_EQ(sw, kW);
        ASSERT_EQ(sh, kH);
        // The record paired with the picture names the frame it shows.
        const int index = int(rec.m_dwTimeStamp / 3600);
        ASSERT_GE(index, 0);
        EXPECT_EQ(index, drawn + firstIndex);
        const uint8_t* ref = reference.data() + size_t(index) * kW * kH * 4;
        EXPECT_GT(Psnr(reinterpret_cast<const uint8_t*>(px.data()), ref, px.size() * 4), 35.0) << "frame " << index;
        ++drawn;
    }
    EXPECT_GE(drawn, kFrames - 4);
    DestroyWindow(hwnd);
}

}  // namespace
