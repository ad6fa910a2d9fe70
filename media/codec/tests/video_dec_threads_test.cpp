// The caller's thread working on a decoder while its own threads run, as the playback pane
// does: reverse play switched on and off while the receiver keeps handing frames over (the
// decode thread, the reverse data and draw threads and the receiver all at once), and the
// play window changed while the decode thread clears it. The pictures are MPEG-4, encoded
// in the test by libavcodec, so that they really decode, are stored and drawn.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "media/codec/decoder_state_lock.h"
#include "media/codec/tests/video_dec_support.h"
#include "media/codec/tests/window_support.h"
#include "media/codec/video_dec.h"

namespace {

struct EncodedFrame {
    std::vector<u8> bytes;
    bool key = false;
};

// `count` pictures of w x h with a key frame every `gop`, each picture a little different.
std::vector<EncodedFrame> EncodeMpeg4(int count, int w, int h, int gop) {
    std::vector<EncodedFrame> out;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return out;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = w;
    ctx->height = h;
    ctx->time_base = AVRational{1, 25};
    ctx->framerate = AVRational{25, 1};
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->gop_size = gop;
    ctx->max_b_frames = 0;
    AVFrame* pic = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    pic->format = ctx->pix_fmt;
    pic->width = w;
    pic->height = h;
    if (avcodec_open2(ctx, codec, nullptr) == 0 && av_frame_get_buffer(pic, 0) == 0) {
        auto drain = [&] {
            while (avcodec_receive_packet(ctx, pkt) == 0) {
                out.push_back({std::vector<u8>(pkt->data, pkt->data + pkt->size), (pkt->flags & AV_PKT_FLAG_KEY) != 0});
                av_packet_unref(pkt);
            }
        };
        for (int i = 0; i < count; ++i) {
            av_frame_make_writable(pic);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) pic->data[0][y * pic->linesize[0] + x] = u8(x + y + 3 * i);
            for (int p = 1; p < 3; ++p)
                for (int y = 0; y < h / 2; ++y)
                    for (int x = 0; x < w / 2; ++x) pic->data[p][y * pic->linesize[p] + x] = 128;
            pic->pts = i;
            pic->pict_type = i % gop == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
            if (avcodec_send_frame(ctx, pic) == 0) drain();
        }
        if (avcodec_send_frame(ctx, nullptr) == 0) drain();
    }
    av_packet_free(&pkt);
    av_frame_free(&pic);
    avcodec_free_context(&ctx);
    return out;
}

bool WaitFor(const std::function<bool()>& done) { return corvane_test::WaitUntil(done, 30000, 5); }

TEST(VideoDecReverseThreads, ReversePlaySwitchesWhileFramesArrive) {
    const std::vector<EncodedFrame> clip = EncodeMpeg4(40, 160, 120, 10);
    ASSERT_EQ(clip.size(), 40u);
    ASSERT_TRUE(clip[0].key);
    TDecoderParam param = codectest::VideoPlayParam();
    TDecoderState state{};
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param, &state, 1));
    dec.SetDecodeMode(1, 1.0f);  // a decode tick per frame
    dec.StartRcvVideo();
    dec.StartVideoDec();

    // The receiver: frames with growing ids and timestamps until the test ends, so reverse
    // play finds new frames it drops and forward play new frames it decodes.
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        for (u32 id = 1; !stop; ++id) {
            const EncodedFrame& e = clip[(id - 1) % clip.size()];
            TFrameHdr f{};
            f.m_byMediaType = MEDIA_TYPE_MP4;
            f.m_pData = const_cast<u8*>(e.bytes.data());
            f.m_dwDataSize = u32(e.bytes.size());
            f.m_dwFrameID = id;
            f.m_dwTimeStamp = id * 40;
            f.m_dwSSRC = 3;
            f.m_byFrameRate = 25;
            f.m_bKeyFrame = e.key;
            f.m_wVideoWidth = 160;
            f.m_wVideoHeight = 120;
            CVxvVideoDec::SocketThreadProc(&f, &dec);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // The caller's thread: forward play, then reverse play from memory and from files in
    // turn, reading the statistics as the status window does.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const u32 mode = round % 2;  // 0 files, 1 memory
        const u32 forward = dec.DecodedFrames();
        ASSERT_TRUE(WaitFor([&] { return dec.DecodedFrames() >= forward + 25; }));
        dec.ResetPlayBuffer(0);
        // The kept groups are decoded again on the reverse data thread; files are drawn at once.
        // Counted before the switch: the reverse thread may be done before this thread runs on.
        const u32 kept = dec.DecodedFrames();
        const u32 drawn = dec.ReverseDrawn();
        u32 ts = 0;
        ASSERT_EQ(dec.SetReversePlay(1, &ts, mode), 1);
        EXPECT_GT(ts, 0u);
        EXPECT_TRUE(WaitFor([&] { return dec.DecodedFrames() >= kept + 10; })) << dec.DecodedFrames() - kept;
        if (mode == 0) {
            EXPECT_TRUE(WaitFor([&] { return dec.ReverseDrawn() > drawn; }));
        }
        {
            CDecoderStateHold hold(&state);
            EXPECT_EQ(state.tStatis.m_dwWidth, 160u);
            EXPECT_EQ(state.tStatis.m_dwHeight, 120u);
        }
        ASSERT_EQ(dec.SetReversePlay(0, &ts, mode), 1);
        EXPECT_FALSE(dec.IsReversePlay());
        EXPECT_EQ(dec.ReverseStored(), 0u);
        dec.ResetPlayBuffer(1);
    }
    stop = true;
    receiver.join();
    dec.Close();
}

// Holds a decoder's state lock on a thread of its own (the status window's reads do the same)
// until Release: the decode thread's bookkeeping of a frame waits for it.
class StateLockHolder {
public:
    explicit StateLockHolder(const TDecoderState* state)
        : m_thread([this, state] {
              CDecoderStateHold hold(state);
              m_held = true;
              // Let go as soon as asked, while the threads that wait for it may still be coming.
              while (!m_release) std::this_thread::yield();
          }) {
        WaitFor([this] { return m_held.load(); });
    }
    void Release() { m_release = true; }
    ~StateLockHolder() {
        Release();
        m_thread.join();
    }

private:
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_release{false};
    std::thread m_thread;
};

// The decode thread may have taken a forward frame when reverse play switches on. That frame
// is dealt with before the kept groups are decoded, or not at all: coming between two kept
// frames, its number would break their sequence and the rest of a group would be lost waiting
// for a key frame. The state lock holds the frame in the decode thread over the switch; which
// thread goes on first when it is let go is left to the machine, so the switch is made many
// times.
TEST(VideoDecReverseThreads, AFrameTakenAtTheSwitchLeavesTheKeptGroupsWhole) {
    const std::vector<EncodedFrame> clip = EncodeMpeg4(40, 160, 120, 10);
    ASSERT_EQ(clip.size(), 40u);
    for (size_t i = 0; i < clip.size(); ++i) ASSERT_EQ(clip[i].key, i % 10 == 0) << i;
    TDecoderParam param = codectest::VideoPlayParam();
    TDecoderState state{};
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param, &state, 1));
    dec.StartRcvVideo();
    dec.StartVideoDec();
    u32 id = 0;
    auto feed = [&](u32 n) {
        for (u32 i = 0; i < n; ++i) {
            ++id;
            const EncodedFrame& e = clip[(id - 1) % clip.size()];
            TFrameHdr f{};
            f.m_byMediaType = MEDIA_TYPE_MP4;
            f.m_pData = const_cast<u8*>(e.bytes.data());
            f.m_dwDataSize = u32(e.bytes.size());
            f.m_dwFrameID = id;
            f.m_dwTimeStamp = id * 40;
            f.m_dwSSRC = 3;
            f.m_byFrameRate = 25;
            f.m_bKeyFrame = e.key;
            f.m_wVideoWidth = 160;
            f.m_wVideoHeight = 120;
            CVxvVideoDec::SocketThreadProc(&f, &dec);
        }
    };
    auto allDealt = [&] { return WaitFor([&] { return dec.FramesDealt() >= id; }); };
    auto lost = [&] {
        CDecoderStateHold hold(&state);
        return state.tStatis.m_dwVideoLoseFrame;
    };
    // From a key frame, two groups and five frames; the sixth is the one taken at the switch.
    // Kept: the older group whole and the six frames of the newer one.
    constexpr u32 kKept = 16;
    constexpr double kNoTicks = 3600000;  // the frame timer leaves the decode thread alone
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        dec.SetDecTimer(kNoTicks);
        dec.SetDecodeMode(1, 1.0f);  // a decode tick per frame
        feed(25);
        ASSERT_TRUE(allDealt());
        const u32 lost0 = lost();
        const u32 held = dec.PlayBuf()->BytesHeld();
        dec.SetDecodeMode(0, 1.0f);  // queued without a tick
        feed(1);
        StateLockHolder lock(&state);
        dec.SetDecTimer(40);
        // Kept by the decode thread, whose bookkeeping of it comes next.
        ASSERT_TRUE(WaitFor([&] { return dec.PlayBuf()->BytesHeld() > held; }));
        u32 ts = 0;
        ASSERT_EQ(dec.SetReversePlay(1, &ts, 1), 1);
        lock.Release();
        // The reverse data thread clears the buffer once it has taken the last kept frame.
        EXPECT_TRUE(WaitFor([&] { return !dec.PlayBuf()->HasKeyPosition(); }));
        EXPECT_EQ(dec.ReverseStored(), kKept) << "lost by the statistics: " << lost() - lost0;
        ASSERT_TRUE(allDealt());
        ASSERT_EQ(dec.SetReversePlay(0, &ts, 1), 1);
        dec.ResetPlayBuffer(1);
        dec.SetDecodeMode(1, 1.0f);
        feed(4);  // on to the next key frame
        ASSERT_TRUE(allDealt());
    }
    dec.Close();
}

// The pane binds its window while the decode thread clears the old one on the caller's
// request: the decode thread finds the window of the record, whichever it is at that moment.
TEST(VideoDecPlayWindow, WindowChangesWhileTheDecodeThreadClearsIt) {
    HWND windows[2] = {codectest::MakePlayWindow(160, 120), codectest::MakePlayWindow(160, 120)};
    TDecoderParam param = codectest::VideoPlayParam();
    TDecoderState state{};
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param, &state, 0));
    // The pauses let the decode thread clear between two changes, as the pane's user does;
    // the results do not depend on them.
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(dec.SetPlayHwnd(windows[i % 2], 1), 1);
        ASSERT_EQ(dec.ClearWindow(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    dec.Close();  // the decode thread handles what was posted and ends
    EXPECT_EQ(param.m_hwPlayVideo, windows[1]);
    for (HWND w : windows) DestroyWindow(w);
}

}  // namespace
