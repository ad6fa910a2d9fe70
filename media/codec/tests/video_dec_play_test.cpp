// The video part with real clips: which pictures are shown at each speed, the analysis data
// handed to the renderer's callback, forwarding of received packets, and reverse play from
// temporary files.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "media/codec/decoder.h"
#include "testing/support/clip_support.h"
#include "media/codec/tests/window_support.h"
#include "media/codec/video_dec.h"
#include "media/transport/media_rcv.h"
#include "media/transport/media_snd.h"
#include "media/transport/tests/test_util.h"
#include "media/codec/tests/video_dec_support.h"

using namespace codectest;

namespace {

template <class Pred>
bool WaitUntil(Pred done, int ms = 30000) {
    return PumpUntil(done, ms);
}

using Clip = DecodedClip;

class VideoDecPlayTest : public VideoDecClipTest {
protected:
    VideoDecPlayTest() : VideoDecClipTest("codec_vplay") {}
    static TFrameHdr Hdr(const Clip& c, const std::vector<u8>& bytes, bool key, u32 id) {
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_H264;
        f.m_pData = const_cast<u8*>(bytes.data());
        f.m_dwDataSize = u32(bytes.size());
        f.m_dwFrameID = id;
        f.m_dwTimeStamp = id * 40;
        f.m_dwSSRC = 3;
        f.m_byFrameRate = 25;
        f.m_bKeyFrame = key;
        f.m_wVideoWidth = u16(c.w);
        f.m_wVideoHeight = u16(c.h);
        return f;
    }
    void Feed(CVxvVideoDec& dec, const Clip& c, u32 firstId) {
        u32 id = firstId;
        for (const auto& u : c.units) {
            TFrameHdr f = Hdr(c, u.bytes, u.key, id++);
            CVxvVideoDec::SocketThreadProc(&f, &dec);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
};

std::atomic<int> g_draws{0};
void CountDraw(corvane::draw::DrawContext*, uintptr_t) { ++g_draws; }

TEST_F(VideoDecPlayTest, SpeedDecidesWhichDecodedPicturesAreShown) {
    const Clip clip = Make("s.h264", 20, 160, 120, 5);
    ASSERT_EQ(clip.units.size(), 20u);
    // Each picture is shown as the next frame arrives: below speed 4 every one, at 4 and more
    // every (int)speed-th, with fast play every one (and only key frames are queued). The
    // first is also shown at once, as it is decoded, and so is each one after a gap in the
    // frame numbers: fast play's key frames, each drawn twice.
    const struct {
        float speed;
        BOOL32 fast;
        u32 decoded;
        int minShown, maxShown;
    } cases[] = {{1.0f, 0, 20, 20, 20}, {2.0f, 0, 20, 20, 20}, {3.0f, 0, 20, 20, 20},
                 {4.0f, 0, 20, 5, 6},   {8.0f, 0, 20, 3, 4},   {8.0f, 1, 4, 7, 7}};
    for (const auto& c : cases) {
        HWND hwnd = MakePlayWindow(160, 120);
        CVxvVideoDec dec;
        param_.m_hwPlayVideo = hwnd;
        ASSERT_TRUE(dec.Create(&param_, &state_, 0)) << param_.dwErrorId;
        dec.SetPlayHwnd(hwnd, 1);
        dec.VideoOut()->SetDrawCallBack(&CountDraw, 0);
        dec.SetFastPlayMode(c.fast);
        dec.SetDecodeMode(1, c.speed);
        dec.StartRcvVideo();
        dec.StartVideoDec();
        g_draws = 0;
        Feed(dec, clip, 1);
        WaitUntil([&] { return dec.DecodedFrames() >= c.decoded && g_draws >= c.minShown; });
        Pump(100);  // no more than the largest count is drawn: a slow machine only lets this pass
        EXPECT_EQ(dec.DecodedFrames(), c.decoded) << c.speed << " " << c.fast;
        EXPECT_GE(g_draws.load(), c.minShown) << c.speed << " " << c.fast;
        EXPECT_LE(g_draws.load(), c.maxShown) << c.speed << " " << c.fast;
        dec.Close();
        DestroyWindow(hwnd);
    }
}

// The decoder pads the rows of a 176 x 120 picture and codes 128 rows: its picture is drawn
// and kept as it is.
TEST_F(VideoDecPlayTest, ThePaneShowsTheDecodersOwnPictureAndKeepsItWithoutACopy) {
    const Clip clip = Make("o.h264", 10, 176, 120, 5);
    ASSERT_EQ(clip.units.size(), 10u);
    HWND hwnd = MakePlayWindow(176, 120);
    CVxvVideoDec dec;
    param_.m_hwPlayVideo = hwnd;
    ASSERT_TRUE(dec.Create(&param_, &state_, 0)) << param_.dwErrorId;
    dec.SetPlayHwnd(hwnd, 1);
    dec.StartRcvVideo();
    dec.StartVideoDec();
    Feed(dec, clip, 1);
    ASSERT_TRUE(WaitUntil([&] { return dec.DecodedFrames() >= 10; }));
    // Each picture is shown as the next one arrives: the ninth is on screen, the tenth kept.
    WaitUntil([&] { return SurfacePsnr(hwnd, clip, 8) > 35.0; });
    EXPECT_GT(SurfacePsnr(hwnd, clip, 8), 35.0);
    const TVideoPicture& kept = dec.VideoOut()->Renderer()->KeptPicture();
    ASSERT_NE(kept.pHold, nullptr) << "the kept picture is held, not copied";
    EXPECT_GT(kept.nYStride, kept.nWidth);
    EXPECT_EQ(kept.nWidth, 176);
    ASSERT_EQ(dec.Redraw(), 1);
    EXPECT_GT(SurfacePsnr(hwnd, clip, 9), 35.0) << "the held picture redrawn";
    std::vector<u8> last;
    s32 w = 0, h = 0;
    ASSERT_TRUE(dec.VideoOut()->GetLastFrame(&last, &w, &h));
    const auto yuv = FfmpegDecode(dir_ / "o.h264", "yuv420p");
    ASSERT_EQ(yuv.size(), size_t(10) * 176 * 120 * 3 / 2);
    EXPECT_GT(Psnr(last.data(), yuv.data() + size_t(9) * last.size(), last.size()), 45.0);
    dec.Close();
    DestroyWindow(hwnd);
}

struct Analysis {
    std::mutex m;
    std::vector<std::vector<u8>> data;
    u16 w = 0, h = 0;
    u8 type = 0;
    static void Proc(corvane::draw::DrawContext*, TFrameHdr* meta, uintptr_t ctx) {
        auto* a = reinterpret_cast<Analysis*>(ctx);
        std::lock_guard<std::mutex> g(a->m);
        a->data.emplace_back(meta->m_pData, meta->m_pData + meta->m_dwDataSize);
        a->w = meta->m_wVideoWidth;
        a->h = meta->m_wVideoHeight;
        a->type = meta->m_byMediaType;
    }
};

TEST_F(VideoDecPlayTest, AnalysisDataOfEachFrameReachesTheIntelligentCallback) {
    const Clip clip = Make("a.h264", 10, 160, 120, 5);
    ASSERT_EQ(clip.units.size(), 10u);
    HWND hwnd = MakePlayWindow(160, 120);
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 0));
    dec.SetPlayHwnd(hwnd, 1);
    Analysis seen;
    ASSERT_EQ(dec.SetIntelligentCallBack(&Analysis::Proc, reinterpret_cast<uintptr_t>(&seen)), 1);
    dec.SetDecodeMode(1, 1.0f);
    dec.StartRcvVideo();
    dec.StartVideoDec();
    // Frames with an even id carry analysis bytes behind their pictures (a unit of type 0x3E).
    std::vector<std::vector<u8>> frames;
    for (size_t i = 0; i < clip.units.size(); ++i) {
        frames.push_back(clip.units[i].bytes);
        if (i % 2 == 1) frames.back().insert(frames.back().end(), {0, 0, 0, 1, 0x3E, u8(i), 0xAB, 0xCD});
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        TFrameHdr f = Hdr(clip, frames[i], clip.units[i].key, u32(i + 1));
        CVxvVideoDec::SocketThreadProc(&f, &dec);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_TRUE(WaitUntil([&] { return dec.DecodedFrames() >= 10; }));
    WaitUntil([&] {
        std::lock_guard<std::mutex> g(seen.m);
        return seen.data.size() >= 9;
    });
    // The decode thread ends before the records are read: it calls back under the decode
    // lock, which closing takes, so holding the records' lock across the close would invert
    // the two.
    dec.Close();
    // A picture is shown when the next frame comes, with the record of that picture's frame.
    std::lock_guard<std::mutex> g(seen.m);
    ASSERT_EQ(seen.data.size(), 9u);
    for (size_t i = 0; i < seen.data.size(); ++i) {
        if (i % 2 == 1)
            EXPECT_EQ(seen.data[i], (std::vector<u8>{0, 0, 0, 1, 0x3E, u8(i), 0xAB, 0xCD})) << i;
        else
            EXPECT_TRUE(seen.data[i].empty()) << i;
    }
    EXPECT_EQ(seen.w, 160);
    EXPECT_EQ(seen.h, 120);
    EXPECT_EQ(seen.type, 0xFF);
    DestroyWindow(hwnd);
}

TEST_F(VideoDecPlayTest, ReceivedPacketsAreForwardedUnchangedAndUnknownPayloadTypesSeen) {
    mntest::Library lib;
    ASSERT_TRUE(lib.ok);
    CVxvDecoder dec;
    TVideoDecoder v = VideoPlayParam<TVideoDecoder>();
    ASSERT_EQ(dec.CreateDecoder(&v, nullptr), 0);
    const u16 rp = mntest::FreePortPair(), fwdLocal = mntest::FreePortPair(), fwdDst = mntest::FreePortPair();
    const u16 sp = mntest::FreePortPair();
    const TLocalNetParam local = mntest::LocalParam(rp);
    ASSERT_EQ(dec.SetVideoNetRcvParam(&local), 0);
    const TNetSndParam fwd = mntest::SndParam(fwdLocal, fwdDst);
    ASSERT_EQ(dec.SetVidDecDblSend(&fwd, 2048), 0);
    ASSERT_EQ(dec.StartRcvVideo(), 0);

    // The destination of the forwarding: a receiver of our own.
    mntest::Collector got;
    CVxvMediaRcv out;
    ASSERT_EQ(out.Create(1 << 20, &mntest::Collector::Proc, got.Ctx(), 0), 0);
    const TLocalNetParam outLocal = mntest::LocalParam(fwdDst);
    ASSERT_EQ(out.SetNetRcvLocalParam(outLocal), 0);
    ASSERT_EQ(out.StartRcv(), 0);

    CVxvMediaSnd snd;
    ASSERT_EQ(snd.Create(1 << 20, 8000000, 25, MEDIA_TYPE_H264, 0x1234), 0);
    ASSERT_EQ(snd.SetNetSndParam(mntest::SndParam(sp, rp)), 0);
    const Clip clip = Make("f.h264", 5, 320, 240, 5);
    ASSERT_EQ(clip.units.size(), 5u);
    std::vector<std::vector<u8>> sent;
    for (u32 i = 0; i < 5; ++i) {
        // Frames of several packets each, so that every packet has to be forwarded.
        sent.push_back(FourByteStartCodes(clip.units[i].bytes, 6));
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_H264;
        f.m_pData = sent.back().data();
        f.m_dwDataSize = u32(sent.back().size());
        f.m_byFrameRate = 25;
        f.m_dwTimeStamp = i * 3600;
        f.m_bKeyFrame = clip.units[i].key;
        f.m_wVideoWidth = 320;
        f.m_wVideoHeight = 240;
        ASSERT_EQ(snd.Send(&f), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(got.WaitFor(5));
    const auto frames = got.Take();
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(frames[i].data, sent[i]) << i;
        EXPECT_EQ(frames[i].ssrc, 0x1234u) << "headers are sent on unchanged";
    }

    // A packet of a payload type the receiver does not know is seen by the video part.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = mntest::Loopback();
    to.sin_port = htons(rp);
    const auto pkt = mntest::RtpPacket(77, 9, 1000, 0x99, true, std::vector<u8>(40, 1));
    sendto(fd, pkt.data(), pkt.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    EXPECT_TRUE(WaitUntil([&] { return dec.VideoPart()->LastPayloadType() == 77; }));

    // Without forwarding nothing more goes out.
    ASSERT_EQ(dec.SetVidDecDblSend(nullptr, 0), 0);
    TFrameHdr f{};
    f.m_byMediaType = MEDIA_TYPE_H264;
    f.m_pData = sent[0].data();
    f.m_dwDataSize = u32(sent[0].size());
    f.m_bKeyFrame = 1;
    ASSERT_EQ(snd.Send(&f), 0);
    Pump(300);  // nothing arrives meanwhile: a slow machine only lets this pass
    EXPECT_EQ(got.Take().size(), frames.size());
    close(fd);
    out.StopRcv();
    dec.StopRcvVideo();
}

struct Reports {
    std::atomic<int> calls{0};
    static void Proc(u32, uintptr_t ctx) { ++reinterpret_cast<Reports*>(ctx)->calls; }
};

TEST_F(VideoDecPlayTest, ReversePlayFromFilesDrawsEveryGroupBackwards) {
    // The file store puts its files into a private folder below TMPDIR.
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string saved = oldTmp ? oldTmp : "";
    setenv("TMPDIR", dir_.c_str(), 1);
    const Clip a = Make("a.h264", 60, 160, 120, 25);
    const Clip b = Make("b.h264", 25, 160, 120, 25);
    HWND hwnd = MakePlayWindow(160, 120);
    {
        CVxvVideoDec dec;
        ASSERT_TRUE(dec.Create(&param_, &state_, 1));
        dec.SetPlayHwnd(hwnd, 1);
        dec.StartRcvVideo();
        dec.StartVideoDec();
        Feed(dec, a, 1001);  // forward play keeps 1026-1050 and 1051-1060
        ASSERT_TRUE(WaitUntil([&] { return dec.DecodedFrames() >= 60; }));
        const u32 decodedForward = dec.DecodedFrames();
        const u32 receivedForward = state_.tStatis.m_dwVideoRecvFrame;
        dec.ResetPlayBuffer(0);
        Reports reports;
        dec.SetPlayTimeCallBack(&Reports::Proc, reinterpret_cast<uintptr_t>(&reports));
        u32 ts = 0;
        ASSERT_EQ(dec.SetReversePlay(1, &ts, 0), 1);
        EXPECT_EQ(ts, 1026u * 40);
        // The recorder's older group; frames not older than the oldest kept key frame are dropped.
        Feed(dec, b, 1001);
        Feed(dec, b, 2000);
        // Each group is a file read from its end: 1060-1051, 1050-1026, 1025-1001.
        ASSERT_TRUE(WaitUntil([&] { return dec.ReverseDrawn() >= 60; })) << dec.ReverseDrawn();
        WaitUntil([&] { return reports.calls >= 25 && SurfacePsnr(hwnd, b, 0) > 35.0; });
        EXPECT_EQ(dec.ReverseDrawn(), 60u);
        EXPECT_GT(SurfacePsnr(hwnd, b, 0), 35.0);  // 1001 comes last
        // Only the frames queued for reverse play are reported.
        EXPECT_EQ(reports.calls.load(), 25);
        // Kept and queued frames are counted and decoded once each.
        EXPECT_EQ(state_.tStatis.m_dwVideoRecvFrame - receivedForward, 60u);
        EXPECT_EQ(dec.DecodedFrames() - decodedForward, 60u);
        // The picture drawn last is also the kept one (for redraws and snapshots).
        std::vector<u8> kept;
        s32 kw = 0, kh = 0;
        ASSERT_TRUE(dec.VideoOut()->GetLastFrame(&kept, &kw, &kh));
        ASSERT_EQ(kw, 160);
        ASSERT_EQ(kh, 120);
        const auto yuv = FfmpegDecode(dir_ / "b.h264", "yuv420p");
        ASSERT_GE(yuv.size(), size_t(160 * 120));
        EXPECT_GT(Psnr(kept.data(), yuv.data(), 160 * 120), 35.0);  // the luma of 1001
        ASSERT_EQ(dec.SetReversePlay(0, &ts, 0), 1);
        dec.Close();
    }
    // Every file was read back and removed, and the store's folder went with the store.
    size_t left = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
        if (e.path().extension() == ".reserve") ++left;
    EXPECT_EQ(left, 0u);
    if (oldTmp)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    DestroyWindow(hwnd);
}

}  // namespace
