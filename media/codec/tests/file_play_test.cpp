// File play end to end: an H.264 clip made by ffmpeg, stored in ASF and ZRT files by the
// record writer and in VXS files as the RTP packets our sender makes, played by a decoder
// into a headless window: every frame reaches the video part in time order and the last
// one is drawn as ffmpeg decodes it. Then rates, seek, pause and the operations' states.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "media/codec/tests/file_play_support.h"
#include "media/codec/vxv_mp4_codec.h"
#include "media/record/tests/record_test_util.h"
#include "testing/support/test_support.h"

using namespace fileplay;

namespace {

class FilePlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(FilePlayStartup(), 0);
        s_dir = new corvane_test::CTempDir("fileplay");
        s_clip = new TClip;
        ASSERT_TRUE(MakeClip(s_dir->Path(), s_clip));
        ASSERT_EQ(s_clip->probed, kFrames);
        const std::string d = s_dir->Path().string();
        ASSERT_TRUE(WriteAsf(d + "/aac.asf", *s_clip, kTagAac));
        ASSERT_TRUE(WriteAsf(d + "/aac.zrt", *s_clip, kTagAac, true));
        ASSERT_TRUE(WriteAsf(d + "/aac.mp4", *s_clip, kTagAac));
        ASSERT_TRUE(WriteAsf(d + "/alaw.asf", *s_clip, kTagAlaw));
        ASSERT_TRUE(WriteAsf(d + "/four.asf", *s_clip, kTagAlaw, false, 2));
        rectest::WriteBytes(d + "/av.vxs", vxstest::Build(RtpPackets(*s_clip, true)));
        rectest::WriteBytes(d + "/v.vxs", vxstest::Build(RtpPackets(*s_clip, false)));
    }
    static void TearDownTestSuite() {
        delete s_clip;
        delete s_dir;
    }
    static std::string Path(const char* name) { return s_dir->Path().string() + "/" + name; }

    // ffmpeg's moving test picture, `seconds` of it at `fps`, made by x264 with `gop` (its
    // group and B-frame options) into the ASF file `name` of the folder; "" when ffmpeg fails.
    static std::string Encode(const char* name, int fps, int seconds, const std::string& gop) {
        const std::string file = Path(name);
        const bool made = codectest::Run(
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=320x240:rate=" + std::to_string(fps) + " -t " +
            std::to_string(seconds) + " -c:v libx264 -preset veryfast " + gop + " -pix_fmt yuv420p '" + file + "'");
        return made ? file : std::string();
    }

    // ffmpeg's picture (BGRA) of frame `n` of `file`; empty when ffmpeg fails.
    static std::vector<u8> FfmpegFrame(const std::string& file, u32 n) {
        if (!codectest::Run("ffmpeg -nostdin -v error -y -i '" + file + "' -vf 'select=eq(n\\," + std::to_string(n) +
                            ")' -frames:v 1 -f rawvideo -pix_fmt bgra '" + file + ".bgra'"))
            return {};
        return codectest::ReadFile(file + ".bgra");
    }

    // Opens the ASF `file` in `p` and plays it until its first `frames` frames have come (at
    // once for 0); the first one's time (the file's preroll) goes to `preroll`.
    static ::testing::AssertionResult StartPlay(TPlayer& p, const std::string& file, size_t frames,
                                                u32* preroll = nullptr) {
        TDecFileParam req = Request(file, DEC_FILE_ASF, &p.seen);
        if (const u16 rc = p.dec.OpenFile(&req)) return ::testing::AssertionFailure() << "open: " << rc;
        if (const u16 rc = p.dec.StartPlayFile()) return ::testing::AssertionFailure() << "start: " << rc;
        if (!p.seen.Wait([&](TObserver& o) { return o.video.size() >= frames; }))
            return ::testing::AssertionFailure() << "fewer than " << frames << " frames";
        if (preroll) {
            std::lock_guard<std::mutex> g(p.seen.lock);
            if (p.seen.video.empty()) return ::testing::AssertionFailure() << "no frame to take the preroll from";
            *preroll = p.seen.video.front().ts;
        }
        return ::testing::AssertionSuccess();
    }

    // A seek `afterMs` into a file whose frame times start at `preroll`: the whole second
    // asked for, the number of the frame at it and that frame's time.
    struct TSeekPoint {
        u32 second, frame, at;
    };
    static TSeekPoint SeekPoint(u32 preroll, u32 afterMs) {
        const u32 second = (preroll + afterMs) / 1000;
        const u32 frame = (second * 1000 - preroll + kFrameMs - 1) / kFrameMs;
        return {second, frame, preroll + frame * kFrameMs};
    }

    static corvane_test::CTempDir* s_dir;
    static TClip* s_clip;
};
corvane_test::CTempDir* FilePlay::s_dir = nullptr;
TClip* FilePlay::s_clip = nullptr;

TEST_F(FilePlay, EveryKindPlaysEveryFrameInOrderAndDrawsTheLast) {
    struct TCase {
        const char* file;
        u8 type;
        bool audio;
        u8 audioType;
        u32 seconds = 4;  // seconds 0 to 3
    } const cases[] = {
        {"aac.asf", DEC_FILE_ASF, true, MEDIA_TYPE_AACLC},
        {"aac.zrt", DEC_FILE_ZRT, true, MEDIA_TYPE_AACLC},
        // The recorder's MP4 files play too; their length is the 3.96 s of the frames.
        {"aac.mp4", DEC_FILE_ASF, true, MEDIA_TYPE_AACLC, 3},
        {"av.vxs", DEC_FILE_VXS, true, MEDIA_TYPE_PCMA},
        {"v.vxs", DEC_FILE_VXS, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        TPlayer p;
        ASSERT_EQ(p.created, 0);
        TDecFileParam req = Request(Path(c.file), c.type, &p.seen);
        ASSERT_EQ(p.dec.OpenFile(&req), 0);
        TDecFileInfo info{};
        ASSERT_EQ(p.dec.GetFileInfo(&info), 0);
        EXPECT_EQ(info.dwDuration, c.seconds);
        ASSERT_EQ(p.dec.StartPlayFile(), 0);
        EXPECT_EQ(p.dec.FilePlayRate(), 1);
        ASSERT_TRUE(p.seen.Wait([](TObserver& o) { return o.ends == 1 && o.video.size() >= size_t(kFrames); }));
        {
            std::lock_guard<std::mutex> g(p.seen.lock);
            ASSERT_EQ(p.seen.video.size(), size_t(kFrames));
            for (size_t i = 0; i < p.seen.video.size(); ++i) {
                EXPECT_EQ(p.seen.video[i].ts, u32(i) * kFrameMs);
                EXPECT_EQ(p.seen.video[i].id, u32(i));
                EXPECT_EQ(p.seen.video[i].type, MEDIA_TYPE_H264);
            }
            if (c.audio) {
                ASSERT_FALSE(p.seen.audio.empty());
                EXPECT_EQ(p.seen.audio.front().type, c.audioType);
                for (size_t i = 1; i < p.seen.audio.size(); ++i) EXPECT_GT(p.seen.audio[i].ts, p.seen.audio[i - 1].ts);
            } else {
                EXPECT_TRUE(p.seen.audio.empty());
            }
        }
        CVxvVideoDec* video = p.dec.VideoPart();
        codectest::PumpUntil([&] { return video->DecodedFrames() >= u32(kFrames); });
        EXPECT_EQ(video->DecodedFrames(), u32(kFrames));
        // The player redraws the last picture while it waits at the end.
        ASSERT_EQ(p.dec.RedrawLastFrame(), 0);
        EXPECT_GT(codectest::SurfacePsnr(p.hwnd, kW, kH, s_clip->reference, kFrames - 1), 30.0);
        EXPECT_EQ(p.dec.FilePlayState(), DEC_FILE_PLAYING);  // the end is only reported
        EXPECT_EQ(p.dec.StopPlayFile(), 0);
        EXPECT_EQ(p.dec.FilePlayRate(), 0);
    }
}

TEST_F(FilePlay, RatesPaceTheFramesAndThinThemAtHighSpeed) {
    struct TCase {
        bool fast;
        u8 value;
        size_t frames;  // frames measured
    } const cases[] = {
        {false, 2, 12}, {false, 4, 8}, {false, 8, 6}, {false, 16, 5},
        {true, 2, 60},  {true, 4, 60}, {true, 8, 7},  {true, 16, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.fast ? "fast " : "slow ") + std::to_string(c.value));
        TPlayer p;
        TDecFileParam req = Request(Path("aac.asf"), DEC_FILE_ASF, &p.seen);
        ASSERT_EQ(p.dec.OpenFile(&req), 0);
        ASSERT_EQ(p.dec.StartPlayFile(), 0);
        ASSERT_EQ(c.fast ? p.dec.SetPlayFileFast(c.value) : p.dec.SetPlayFileSlow(c.value), 0);
        const size_t start = p.seen.Videos();
        ASSERT_TRUE(p.seen.Wait([&](TObserver& o) { return o.video.size() >= start + c.frames + 1; }, 30000));
        std::lock_guard<std::mutex> g(p.seen.lock);
        // From the first frame after the change on.
        const auto& v = p.seen.video;
        const TSeen& a = v[start + 1];
        const TSeen& b = v[start + c.frames];
        const double media = double(b.ts - a.ts);
        const double real = std::chrono::duration<double, std::milli>(b.when - a.when).count();
        const double expected = c.fast ? media / c.value : media * c.value;
        EXPECT_NEAR(real, expected, expected * 0.1);
        const bool keyOnly = c.fast && c.value >= 8;
        for (size_t i = start + 1; keyOnly && i < v.size(); ++i) EXPECT_TRUE(v[i].key) << i;
        EXPECT_EQ(p.dec.FilePlayRate(), c.fast ? c.value : 1);
        EXPECT_EQ(p.dec.FilePlayCurRate(), c.value);
        // Audio goes on only at the normal rate.
        const size_t audio = p.seen.audio.size();
        EXPECT_TRUE(audio == 0 || p.seen.audio.back().when < a.when);
        EXPECT_EQ(p.dec.VideoPart()->Codec()->m_bMultiThread, c.fast && c.value == 4 ? 1 : 0);
    }
}

// The decmul switch goes on at rate 4 (at the next key frame) and stays on.
TEST_F(FilePlay, SlowDivisorOneRestoresAudioAndTheDecMulSwitchStaysOn) {
    TPlayer p;
    ASSERT_TRUE(StartPlay(p, Path("alaw.asf"), 0));
    ASSERT_EQ(p.dec.SetPlayFileFast(4), 0);
    CVxvMp4Codec* codec = p.dec.VideoPart()->Codec();
    EXPECT_TRUE(codectest::PumpUntil([&] { return codec->m_bMultiThread == 1; }));
    ASSERT_EQ(p.dec.SetPlayFileSlow(2), 0);
    EXPECT_EQ(codec->m_bMultiThread, 1);
    const size_t audio = [&] {
        std::lock_guard<std::mutex> g(p.seen.lock);
        return p.seen.audio.size();
    }();
    ASSERT_EQ(p.dec.SetPlayFileSlow(1), 0);
    ASSERT_TRUE(p.seen.Wait([&](TObserver& o) { return o.audio.size() > audio; }));
    std::lock_guard<std::mutex> g(p.seen.lock);
    EXPECT_EQ(p.seen.audio.back().type, MEDIA_TYPE_PCMA);
}

// A seek to 3 s goes on from the key frame before it (2.8 s), after one skipped frame number.
TEST_F(FilePlay, SeekStartsAtTheKeyFrameBeforeTheSecondAndSkipsOneFrameNumber) {
    TPlayer p;
    ASSERT_TRUE(StartPlay(p, Path("aac.asf"), 3));
    ASSERT_EQ(p.dec.SeekPlayFile(3), 0);
    ASSERT_TRUE(p.seen.Wait([&](TObserver& o) { return o.video.back().ts >= 3000; }));
    std::lock_guard<std::mutex> g(p.seen.lock);
    const auto& v = p.seen.video;
    size_t key = 0;
    while (key < v.size() && v[key].ts != 2800) ++key;
    ASSERT_LT(key, v.size());
    ASSERT_GT(key, 0u);
    EXPECT_TRUE(v[key].key);
    EXPECT_LT(v[key - 1].ts, 2800u);
    EXPECT_EQ(v[key].id, v[key - 1].id + 2);
    for (size_t i = key + 1; i < v.size(); ++i) {
        EXPECT_EQ(v[i].ts, v[i - 1].ts + kFrameMs) << i;
        EXPECT_EQ(v[i].id, v[i - 1].id + 1) << i;
    }
}

// A seek whose time is a key frame's (ffmpeg's frames at 10 fps from a preroll of 3.1 s, a
// key frame every ninth: 4.0 s is one) hands that key frame first, with nothing before it.
TEST_F(FilePlay, ASeekOntoAKeyFrameHandsNothingBeforeIt) {
    const std::string file = Encode("g9.asf", 10, 8, "-x264-params keyint=9:min-keyint=9:scenecut=0 -bf 0");
    ASSERT_FALSE(file.empty());
    TPlayer p;
    u32 preroll = 0;
    ASSERT_TRUE(StartPlay(p, file, 3, &preroll));
    ASSERT_EQ(preroll, 3100u) << "the clip's preroll is not the one this case counts on";
    const size_t before = p.seen.Videos();
    ASSERT_EQ(p.dec.SeekPlayFile(4), 0);
    ASSERT_TRUE(p.seen.Wait([&](TObserver& o) { return o.video.size() > before && o.video.back().ts >= 4000; }));
    std::lock_guard<std::mutex> g(p.seen.lock);
    EXPECT_EQ(p.seen.video[before].ts, 4000u);
    EXPECT_TRUE(p.seen.video[before].key);
}

// A file of ffmpeg's with a key frame every 10 s: a seek late in a group of pictures hands
// the frames from the key frame before it on, and the first picture shown is the frame at
// the seek time as ffmpeg decodes it, not one built on the picture from before the seek.
TEST_F(FilePlay, SeekIntoALongGroupShowsTheFrameAtTheSeekTime) {
    const std::string file = Encode("g250.asf", 25, 12, "-g 250 -bf 0");
    ASSERT_FALSE(file.empty());
    struct TCase {
        u32 afterMs;  // the seek time in the clip
        u32 keyFrame;
    } const cases[] = {{8900, 0}, {10900, 250}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.afterMs);
        TPlayer p;
        // Frame times start at the file's preroll; the seek is in whole seconds of them.
        u32 preroll = 0;
        ASSERT_TRUE(StartPlay(p, file, 3, &preroll));
        const auto [second, frame, at] = SeekPoint(preroll, c.afterMs);
        const std::vector<u8> reference = FfmpegFrame(file, frame);
        ASSERT_EQ(reference.size(), size_t(kW) * kH * 4);
        // The frame at the seek time is the last to go on until the picture is judged.
        p.seen.Hold(at);
        const size_t before = p.seen.Videos();
        ASSERT_EQ(p.dec.SeekPlayFile(second), 0);
        ASSERT_TRUE(p.seen.Wait([&](TObserver& o) { return o.video.back().ts == at; }));
        {
            std::lock_guard<std::mutex> g(p.seen.lock);
            EXPECT_EQ(p.seen.video.size() - before, size_t(frame - c.keyFrame + 1));
            EXPECT_TRUE(p.seen.video[before].key);
            EXPECT_EQ(p.seen.video[before].ts, preroll + c.keyFrame * kFrameMs);
            for (size_t i = before + 1; i < p.seen.video.size(); ++i) {
                EXPECT_EQ(p.seen.video[i].ts, p.seen.video[i - 1].ts + kFrameMs) << i;
                EXPECT_EQ(p.seen.video[i].id, p.seen.video[i - 1].id + 1) << i;
            }
        }
        double psnr = 0;
        codectest::PumpUntil([&] { return (psnr = codectest::SurfacePsnr(p.hwnd, kW, kH, reference, 0)) > 30.0; });
        EXPECT_GT(psnr, 30.0);
        p.seen.Hold(~0u);
        EXPECT_EQ(p.dec.StopPlayFile(), 0);
    }
}

// The first picture drawn after a seek, caught by the draw callback once frames from near
// the seek time reach the video part (the pictures hidden before then are never drawn).
struct TFirstDraw {
    std::mutex lock;
    std::atomic<u32> armFrom{~0u};
    bool armed = false;
    std::vector<u8> pixels;  // BGRA, empty until the first picture is drawn
    TObserver* seen = nullptr;

    // Put between the player's reader and its observer, and on its draw callback.
    u16 Attach(TPlayer& p) {
        seen = &p.seen;
        p.dec.SetFileFrameSink(&Sink, reinterpret_cast<uintptr_t>(this));
        return p.dec.SetDrawCallBack(&Drawn, reinterpret_cast<uintptr_t>(this));
    }
    static void Sink(TFrameHdr* f, BOOL32 bAudio, uintptr_t ctx) {
        auto* d = reinterpret_cast<TFirstDraw*>(ctx);
        if (!bAudio && f->m_dwTimeStamp >= d->armFrom) {
            std::lock_guard<std::mutex> g(d->lock);
            d->armed = true;
        }
        TObserver::Sink(f, bAudio, reinterpret_cast<uintptr_t>(d->seen));
    }
    static void Drawn(corvane::draw::DrawContext* dc, uintptr_t ctx) {
        auto* d = reinterpret_cast<TFirstDraw*>(ctx);
        std::lock_guard<std::mutex> g(d->lock);
        if (!d->armed || !d->pixels.empty() || dc->width != kW || dc->height != kH) return;
        d->pixels.resize(size_t(kW) * kH * 4);
        for (int y = 0; y < kH; ++y)
            std::memcpy(d->pixels.data() + size_t(y) * kW * 4, dc->pixels + size_t(y) * dc->pitch, size_t(kW) * 4);
    }
};

// x264's B-frames (three, in a pyramid) come back from the decoder some frames after they
// went in, in another order: after a seek the first picture drawn is still the one at the
// seek time, as ffmpeg decodes it, and none of the hidden ones before it.
TEST_F(FilePlay, SeekIntoAFileWithBFramesFirstDrawsThePictureAtTheSeekTime) {
    const std::string file = Encode("bf3.asf", 25, 12, "-g 250 -bf 3");
    ASSERT_FALSE(file.empty());
    const std::vector<u8> decoded = codectest::FfmpegDecode(file, "bgra");
    const size_t picture = size_t(kW) * kH * 4;
    ASSERT_EQ(decoded.size(), 300 * picture);
    for (const u32 afterMs : {8900u, 10900u, 10100u}) {
        SCOPED_TRACE(afterMs);
        TPlayer p;
        TFirstDraw first;
        ASSERT_EQ(first.Attach(p), 0);
        // Frame times start at the file's preroll, which is the first picture's time.
        u32 preroll = 0;
        ASSERT_TRUE(StartPlay(p, file, 3, &preroll));
        const auto [second, frame, at] = SeekPoint(preroll, afterMs);
        first.armFrom = second * 1000 - 1000;
        ASSERT_EQ(p.dec.SeekPlayFile(second), 0);
        codectest::PumpUntil([&] {
            std::lock_guard<std::mutex> g(first.lock);
            return !first.pixels.empty();
        });
        std::lock_guard<std::mutex> g(first.lock);
        ASSERT_FALSE(first.pixels.empty());
        // The best match among the pictures around the seek time is the one at it.
        u32 best = 0;
        double bestPsnr = 0;
        for (u32 n = frame - 8; n <= frame + 8; ++n) {
            const double psnr = codectest::Psnr(first.pixels.data(), decoded.data() + n * picture, picture);
            if (psnr > bestPsnr) bestPsnr = psnr, best = n;
        }
        EXPECT_EQ(best, frame);
        EXPECT_GT(bestPsnr, 30.0);
    }
}

// The frames before a seek's time go to the video part from a thread of the decoder's: the
// caller (the player's window) goes on at once, however long their decoding takes, and the
// picture at the seek time comes after them.
TEST_F(FilePlay, ASeekReturnsWhileTheFramesBeforeItsTimeAreStillHandedOn) {
    const std::string file = Encode("g250async.asf", 25, 12, "-g 250 -bf 3");
    ASSERT_FALSE(file.empty());
    TPlayer p;
    u32 preroll = 0;
    ASSERT_TRUE(StartPlay(p, file, 3, &preroll));
    const auto [second, frame, at] = SeekPoint(preroll, 8900);
    const std::vector<u8> reference = FfmpegFrame(file, frame);
    ASSERT_EQ(reference.size(), size_t(kW) * kH * 4);
    // The sixth frame of the group, handed on again by the seek, waits in the sink: the ones
    // after it are not handed on. Play from the start, which passed it, is not held: the
    // seek's stop of the reader waits for the frame being handed over.
    ASSERT_TRUE(p.seen.Wait([&](TObserver& o) { return o.video.back().ts > preroll + 6 * kFrameMs; }));
    p.seen.HoldBehind(preroll + 5 * kFrameMs);
    std::future<u16> seek = std::async(std::launch::async, [&] { return p.dec.SeekPlayFile(second); });
    const bool returned = seek.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the seek waits for the frames before its time";
    p.seen.Hold(~0u);
    ASSERT_EQ(seek.get(), 0);
    double psnr = 0;
    codectest::PumpUntil([&] { return (psnr = codectest::SurfacePsnr(p.hwnd, kW, kH, reference, 0)) > 30.0; });
    EXPECT_GT(psnr, 30.0);
    EXPECT_EQ(p.dec.StopPlayFile(), 0);
}

// A paint of the play window while a seek's frames are decoded unseen draws nothing: the
// picture kept from before the seek would flash before the one at the seek time.
TEST_F(FilePlay, ARedrawWhileASeeksFramesAreHiddenBringsBackNoOldPicture) {
    const std::string file = Encode("g250redraw.asf", 25, 12, "-g 250 -bf 0");
    ASSERT_FALSE(file.empty());
    TPlayer p;
    TFirstDraw first;
    ASSERT_EQ(first.Attach(p), 0);
    u32 preroll = 0;
    ASSERT_TRUE(StartPlay(p, file, 5, &preroll));
    const auto [second, frame, at] = SeekPoint(preroll, 8900);
    const std::vector<u8> reference = FfmpegFrame(file, frame);
    ASSERT_EQ(reference.size(), size_t(kW) * kH * 4);
    // The frames before the seek time go in unseen; the one at it waits in the sink while
    // the window is painted.
    p.seen.Hold(at - 1);
    ASSERT_EQ(p.dec.SeekPlayFile(second), 0);
    {
        std::lock_guard<std::mutex> g(first.lock);
        first.armed = true;
    }
    ASSERT_EQ(p.dec.RedrawLastFrame(), 0);
    p.seen.Hold(~0u);
    codectest::PumpUntil([&] {
        std::lock_guard<std::mutex> g(first.lock);
        return !first.pixels.empty();
    });
    std::lock_guard<std::mutex> g(first.lock);
    ASSERT_FALSE(first.pixels.empty());
    EXPECT_GT(codectest::Psnr(first.pixels.data(), reference.data(), reference.size()), 30.0);
}

TEST_F(FilePlay, PauseHoldsTheFramesAndResumeGoesOn) {
    for (const char* file : {"aac.asf", "av.vxs"}) {
        SCOPED_TRACE(file);
        TPlayer p;
        TDecFileParam req = Request(Path(file), file[3] == 'v' ? DEC_FILE_VXS : DEC_FILE_ASF, &p.seen);
        ASSERT_EQ(p.dec.OpenFile(&req), 0);
        EXPECT_EQ(p.dec.PausePlayFile(), DEC_ERR_WRONG_STATE);
        ASSERT_EQ(p.dec.StartPlayFile(), 0);
        ASSERT_TRUE(p.seen.Wait([](TObserver& o) { return o.video.size() >= 5; }));
        ASSERT_EQ(p.dec.PausePlayFile(), 0);
        EXPECT_EQ(p.dec.PausePlayFile(), DEC_ERR_WRONG_STATE);
        EXPECT_EQ(p.dec.FilePlayState(), DEC_FILE_PAUSED);
        EXPECT_EQ(p.dec.SetPlayFileFast(2), DEC_ERR_WRONG_STATE);
        const size_t held = p.seen.Videos();
        EXPECT_FALSE(p.seen.Wait([&](TObserver& o) { return o.video.size() > held + 1; }, 400));
        ASSERT_EQ(p.dec.ResumePlayFile(), 0);
        ASSERT_TRUE(p.seen.Wait([](TObserver& o) { return o.ends == 1 && o.video.size() >= size_t(kFrames); }));
        EXPECT_EQ(p.seen.Videos(), size_t(kFrames));
    }
}

TEST_F(FilePlay, OperationsCheckTheirArgumentsAndStates) {
    TPlayer p;
    CVxvDecoder bare;
    TDecFileParam req = Request(Path("aac.asf"), DEC_FILE_ASF, &p.seen, 0);
    EXPECT_EQ(bare.OpenFile(&req), DEC_ERR_NOT_CREATED);
    EXPECT_EQ(bare.StartPlayFile(), DEC_ERR_NOT_CREATED);
    EXPECT_EQ(p.dec.OpenFile(nullptr), DEC_ERR_PARAM);
    EXPECT_EQ(p.dec.GetFileInfo(nullptr), DEC_ERR_PARAM);
    TDecFileParam bad = req;
    bad.byFileType = 3;
    EXPECT_EQ(p.dec.OpenFile(&bad), DEC_ERR_PARAM);
    // A path of 511 characters is taken (the file is missing: the reader's code), 512 is not.
    std::memset(bad.szFileName, 'a', sizeof bad.szFileName);
    bad.byFileType = DEC_FILE_ASF;
    bad.szFileName[511] = '\0';
    EXPECT_EQ(p.dec.OpenFile(&bad), ASF_ERR_OPEN);
    bad.szFileName[511] = 'a';
    EXPECT_EQ(p.dec.OpenFile(&bad), DEC_ERR_PARAM);
    for (auto op : {&CVxvDecoder::StopPlayFile, &CVxvDecoder::PausePlayFile, &CVxvDecoder::ResumePlayFile})
        EXPECT_EQ((p.dec.*op)(), DEC_ERR_WRONG_STATE);
    EXPECT_EQ(p.dec.SeekPlayFile(1), DEC_ERR_WRONG_STATE);

    // An interval of 0 is taken as 1 second, in the caller's record too.
    ASSERT_EQ(p.dec.OpenFile(&req), 0);
    EXPECT_EQ(req.dwStatInterval, 1u);
    TDecFileInfo info{};
    ASSERT_EQ(p.dec.GetFileInfo(&info), 0);
    EXPECT_EQ(info.dwDuration, 4u);
    EXPECT_EQ(info.dwReserved, 0u);
    ASSERT_EQ(p.dec.FileStreamCount(), 2);
    EXPECT_EQ(p.dec.FileStream(0).byMediaType, MEDIA_TYPE_H264);
    EXPECT_EQ(p.dec.FileStream(0).wWidthOrMode, kW);
    EXPECT_EQ(p.dec.FileStream(1).byMediaType, MEDIA_TYPE_AACLC);
    EXPECT_EQ(p.dec.FileStream(1).byFrameAudioMode, 0x14);  // 16 kHz, one channel
    ASSERT_EQ(p.dec.StartPlayFile(), 0);
    EXPECT_EQ(p.dec.StartPlayFile(), DEC_ERR_WRONG_STATE);
    EXPECT_EQ(p.dec.OpenFile(&req), DEC_ERR_WRONG_STATE);  // not while a file plays
    EXPECT_EQ(p.dec.SetPlayFileSlow(0), DEC_ERR_PARAM);
    ASSERT_TRUE(p.seen.Wait([](TObserver& o) { return o.ends == 1; }));
    {
        std::lock_guard<std::mutex> g(p.seen.lock);
        EXPECT_GE(p.seen.reports.size(), 3u);
        EXPECT_LE(p.seen.reports.size(), 4u);
        for (size_t i = 1; i < p.seen.reports.size(); ++i) EXPECT_GT(p.seen.reports[i], p.seen.reports[i - 1]);
        for (const TSeen& a : p.seen.audio) EXPECT_EQ(a.mode, 0x14);
    }
    ASSERT_EQ(p.dec.StopPlayFile(), 0);

    // Four streams: the first three are kept, frames of the fourth are dropped.
    TObserver& o = p.seen;
    {
        std::lock_guard<std::mutex> g(o.lock);
        o.video.clear();
        o.audio.clear();
        o.ends = 0;
    }
    TDecFileParam four = Request(Path("four.asf"), DEC_FILE_ASF, &o);
    ASSERT_EQ(p.dec.OpenFile(&four), 0);
    ASSERT_EQ(p.dec.FileStreamCount(), 3);
    EXPECT_EQ(p.dec.FileStream(2).byStreamNumber, 3);
    EXPECT_EQ(p.dec.FileStream(2).byMediaType, MEDIA_TYPE_PCMA);
    ASSERT_EQ(p.dec.StartPlayFile(), 0);
    ASSERT_TRUE(o.Wait([](TObserver& x) { return x.ends == 1; }));
    std::lock_guard<std::mutex> g(o.lock);
    EXPECT_EQ(o.video.size(), size_t(kFrames));
    // Two audio tracks of the same frames are kept: twice the frames of one.
    size_t oneTrack = 0;
    for (const auto& a : s_clip->alaw) oneTrack += a.ts <= u32(kFrames - 1) * kFrameMs;
    EXPECT_EQ(o.audio.size(), 2 * oneTrack);
}

TEST_F(FilePlay, CutAndDamagedFilesEndTheOpenWithTheSourcesCode) {
    TPlayer p;
    const auto asf = rectest::ReadBytes(Path("aac.asf"));
    const auto vxs = rectest::ReadBytes(Path("av.vxs"));
    const u32 indexAt = vxs[61] | (vxs[62] << 8) | (vxs[63] << 16) | (u32(vxs[64]) << 24);
    struct TCase {
        const char* name;
        u8 type;
        std::vector<u8> bytes;
        bool refused;
    };
    std::vector<TCase> cases = {
        {"asf head only", DEC_FILE_ASF, std::vector<u8>(asf.begin(), asf.begin() + 100), true},
        {"zrt without its head", DEC_FILE_ZRT, asf, true},
        {"vxs head only", DEC_FILE_VXS, std::vector<u8>(vxs.begin(), vxs.begin() + 1000), true},
        {"vxs without its index", DEC_FILE_VXS, std::vector<u8>(vxs.begin(), vxs.begin() + indexAt), true},
        // Packets cut in the middle: the file opens, plays what is whole and stops.
        {"vxs packets cut", DEC_FILE_VXS, {}, false},
    };
    {
        auto cut = std::vector<u8>(vxs.begin(), vxs.begin() + indexAt / 2);
        cut.insert(cut.end(), vxs.begin() + indexAt, vxs.end());
        // The index moves with the cut.
        const u32 at = u32(indexAt / 2);
        for (int i = 0; i < 4; ++i) cut[61 + i] = u8(at >> (8 * i));
        // Entries past the cut point beyond the data; keep only the first second.
        cut[at + 24] = 1;
        cut[at + 25] = cut[at + 26] = cut[at + 27] = 0;
        cases.back().bytes = cut;
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("damaged.bin");
        rectest::WriteBytes(path, c.bytes);
        TDecFileParam req = Request(path, c.type, &p.seen);
        const u16 rc = p.dec.OpenFile(&req);
        if (c.refused) {
            EXPECT_NE(rc, 0);
            continue;
        }
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(p.dec.StartPlayFile(), 0);
        // Delivery ends at the cut (no end mark): the frames before it came, and no more.
        const size_t before = p.seen.Videos();
        EXPECT_TRUE(p.seen.Wait([&](TObserver& o) { return o.video.size() > before; }));
        EXPECT_FALSE(p.seen.Wait([](TObserver& o) { return o.video.size() >= size_t(kFrames); }, 3000));
        EXPECT_EQ(p.dec.StopPlayFile(), 0);
    }
}

TEST_F(FilePlay, AFailingSourceStartLeavesTheDecodersStopped) {
    // A file with a stream and no frame: the reader has nothing to start from.
    const std::string path = Path("empty.asf");
    {
        CVxvASFFileWriter w;
        ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
        TStreamProperty v = Video();
        ASSERT_EQ(w.AddStream(&v), 0);
        ASSERT_EQ(w.BeginWriting(), 0);
        ASSERT_EQ(w.EndWriting(), 0);
        ASSERT_EQ(w.Close(), 0);
    }
    TPlayer p;
    TDecFileParam req = Request(path, DEC_FILE_ASF, &p.seen);
    ASSERT_EQ(p.dec.OpenFile(&req), 0);
    ASSERT_EQ(p.dec.SetDecodeMode(3, 2.0f), 0);
    EXPECT_NE(p.dec.StartPlayFile(), 0);
    EXPECT_EQ(p.dec.FilePlayState(), DEC_FILE_STOPPED);
    EXPECT_EQ(p.dec.FilePlayRate(), 0);
    EXPECT_EQ(p.dec.DecodeMode(), 3);
    EXPECT_EQ(p.dec.DecodeSpeed(), 2.0f);
    TDecoderStatus status{};
    p.dec.GetDecoderStatus(&status);
    EXPECT_EQ(status.m_bVideoDecStart, 0u);
    EXPECT_EQ(status.m_bAudioDecStart, 0u);
}

}  // namespace

// At 8x and 16x only key frames reach the video part, the reader's pace apart (here 10 s of
// the file): a seek starts at the key frame before the seek time, shown at once, and each
// after it is drawn when it comes, not when the next one does, also in a file with B-frames,
// whose decoder would hold each picture back for frames that never come.
TEST_F(FilePlay, KeyFramesAtTheHighRatesAreDrawnWhenTheyComeAfterASeek) {
    for (const char* bframes : {"0", "3"}) {
        SCOPED_TRACE(std::string("B-frames ") + bframes);
        const std::string file = Encode("g250long.asf", 25, 36, std::string("-g 250 -bf ") + bframes);
        ASSERT_FALSE(file.empty());
        std::vector<std::vector<u8>> keys;  // ffmpeg's pictures of the key frames 500 and 750
        for (const u32 n : {500u, 750u}) {
            keys.push_back(FfmpegFrame(file, n));
            ASSERT_EQ(keys.back().size(), size_t(kW) * kH * 4);
        }
        for (const u8 rate : {8, 16}) {
            SCOPED_TRACE(int(rate));
            TPlayer p;
            u32 preroll = 0;
            ASSERT_TRUE(StartPlay(p, file, 3, &preroll));
            ASSERT_EQ(p.dec.SetPlayFileFast(rate), 0);
            // Late in the third group; the reader goes on from its key frame, and the one
            // after that waits in the sink until the first is judged.
            const u32 key[2] = {preroll + 500 * kFrameMs, preroll + 750 * kFrameMs};
            p.seen.Hold(key[0]);
            ASSERT_EQ(p.dec.SeekPlayFile((key[1] - 2000) / 1000), 0);
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(i);
                ASSERT_TRUE(p.seen.Wait([&](TObserver& o) { return o.video.back().ts == key[i]; }));
                double psnr = 0;
                codectest::PumpUntil(
                    [&] { return (psnr = codectest::SurfacePsnr(p.hwnd, kW, kH, keys[i], 0)) > 30.0; });
                EXPECT_GT(psnr, 30.0);
                p.seen.Hold(key[1]);
            }
            p.seen.Hold(~0u);
            EXPECT_EQ(p.dec.StopPlayFile(), 0);
        }
    }
}

namespace {

// ffmpeg's pictures (BGRA) of the frames first..last of a file, in display order.
std::vector<u8> FfmpegPictures(const std::string& file, int first, int last) {
    const std::string out = file + ".range.bgra";
    if (!codectest::Run("ffmpeg -nostdin -v error -y -i '" + file + "' -vf 'select=between(n\\," +
                        std::to_string(first) + "\\," + std::to_string(last) +
                        ")' -vsync passthrough -f rawvideo -pix_fmt bgra '" + out + "'"))
        return {};
    return codectest::ReadFile(out);
}

// The frame of first..last whose picture the play window shows best, and that match's PSNR.
std::pair<int, double> BestShown(HWND hwnd, const std::vector<u8>& pictures, int first) {
    const size_t picture = size_t(kW) * kH * 4;
    std::pair<int, double> best{-1, 0.0};
    for (size_t i = 0; i < pictures.size() / picture; ++i) {
        const double psnr = codectest::SurfacePsnr(hwnd, kW, kH, pictures, int(i));
        if (psnr > best.second) best = {first + int(i), psnr};
    }
    return best;
}

}  // namespace

// Rate switches made by the reader's thread as it hands on the video frame of a number, so
// that they come at that frame whatever the machine's pace (the reader's lock is its own).
struct TSwitchAt {
    struct TSwitch {
        u32 frame;
        u8 fast, slow;
    };
    std::vector<TSwitch> at;  // set before play starts
    TObserver* seen = nullptr;
    CVxvDecoder* dec = nullptr;

    static void Sink(TFrameHdr* f, BOOL32 bAudio, uintptr_t ctx) {
        auto* s = reinterpret_cast<TSwitchAt*>(ctx);
        TObserver::Sink(f, bAudio, reinterpret_cast<uintptr_t>(s->seen));
        for (const TSwitch& w : s->at) {
            if (bAudio || f->m_dwFrameID != w.frame) continue;
            if (w.fast) s->dec->SetPlayFileFast(w.fast);
            if (w.slow) s->dec->SetPlayFileSlow(w.slow);
        }
    }
};

// Going to rate 4 and back turns the decoder's threads on, at the next key frame, and leaves
// them on: the picture goes on through both switches, in the middle of a long group of
// pictures, and is never held until the next key frame.
TEST_F(FilePlay, RateFourAndBackKeepThePictureGoing) {
    const std::string file = Encode("g250rates.asf", 25, 18, "-g 250 -bf 0");
    ASSERT_FALSE(file.empty());
    TPlayer p;
    TSwitchAt switches;
    switches.seen = &p.seen;
    switches.dec = &p.dec;
    switches.at = {{40, 4, 0}, {300, 0, 1}};  // to 4 in the first group, back to 1 in the second
    p.dec.SetFileFrameSink(&TSwitchAt::Sink, reinterpret_cast<uintptr_t>(&switches));
    u32 preroll = 0;
    ASSERT_TRUE(StartPlay(p, file, 1, &preroll));
    // The reader goes on to a frame, and the next one waits in the sink while the picture is
    // looked at: after the switch to 4, after the key frame where the threads come on, and
    // after the switch back.
    for (const int n : {200, 300, 400}) {
        SCOPED_TRACE(n);
        const u32 ts = preroll + u32(n) * kFrameMs;
        p.seen.Hold(ts);
        ASSERT_TRUE(p.seen.Wait([&](TObserver& o) { return o.video.back().ts >= ts; }, 60000));
        const std::vector<u8> near = FfmpegPictures(file, n - 8, n);
        ASSERT_EQ(near.size(), size_t(9) * kW * kH * 4);
        std::pair<int, double> best;
        codectest::PumpUntil([&] { return (best = BestShown(p.hwnd, near, n - 8)).second > 30.0; });
        EXPECT_GT(best.second, 30.0) << "shown frame " << best.first;
    }
    EXPECT_EQ(p.dec.VideoPart()->Codec()->m_bMultiThread, 1);
    p.seen.Hold(~0u);
    EXPECT_EQ(p.dec.StopPlayFile(), 0);
}

// Once armed, holds the reader a number of frames after the last frame another thread than
// the reader's hands on (the frames before a restart's time, decoded unseen), or, with none,
// after the reader's first. The reader's thread is the one that handed on the first frame.
struct THoldAfterPreroll {
    TObserver* seen = nullptr;
    std::mutex lock;
    std::thread::id reader;
    bool armed = false;
    std::atomic<u32> heldAt{0};  // read under the observer's lock
    u32 frames = 10;

    static void Sink(TFrameHdr* f, BOOL32 bAudio, uintptr_t ctx) {
        auto* h = reinterpret_cast<THoldAfterPreroll*>(ctx);
        u32 hold = 0;
        if (!bAudio) {
            std::lock_guard<std::mutex> g(h->lock);
            const bool byReader = h->reader == std::thread::id() || std::this_thread::get_id() == h->reader;
            if (h->reader == std::thread::id()) h->reader = std::this_thread::get_id();
            if (h->armed && (!byReader || h->heldAt == 0)) hold = h->heldAt = f->m_dwTimeStamp + h->frames * kFrameMs;
        }
        if (hold) h->seen->Hold(hold);
        TObserver::Sink(f, bAudio, reinterpret_cast<uintptr_t>(h->seen));
    }
    void Arm() {
        std::lock_guard<std::mutex> g(lock);
        armed = true;
    }
    u32 HeldAt() const { return heldAt; }
};

// At 8x only key frames reach the video part; back at a slower rate the picture goes on from
// where play is (from the key frame before it, decoded unseen), not from the next key frame
// ten seconds of the file later.
TEST_F(FilePlay, LeavingTheKeyFrameRatesGoesOnWherePlayIs) {
    const std::string file = Encode("g250leave.asf", 25, 24, "-g 250 -bf 3");
    ASSERT_FALSE(file.empty());
    struct TCase {
        u8 fast, slow;  // the rate left for: fast 4, or slow 1 or 2
    } const cases[] = {{0, 1}, {4, 0}, {0, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.fast ? c.fast : c.slow));
        TPlayer p;
        THoldAfterPreroll hold;
        hold.seen = &p.seen;
        p.dec.SetFileFrameSink(&THoldAfterPreroll::Sink, reinterpret_cast<uintptr_t>(&hold));
        u32 preroll = 0;
        ASSERT_TRUE(StartPlay(p, file, 1, &preroll));
        ASSERT_EQ(p.dec.SetPlayFileFast(8), 0);
        const u32 key = preroll + 250 * kFrameMs;
        ASSERT_TRUE(p.seen.Wait([&](TObserver& o) { return o.video.back().ts >= key; }));
        hold.Arm();
        ASSERT_EQ(c.fast ? p.dec.SetPlayFileFast(c.fast) : p.dec.SetPlayFileSlow(c.slow), 0);
        u32 at = 0;
        ASSERT_TRUE(p.seen.Wait(
            [&](TObserver& o) {
                at = hold.HeldAt();
                return at != 0 && o.video.back().ts >= at;
            },
            60000));
        const int n = int((at - preroll) / kFrameMs);
        ASSERT_LT(n, 490);
        const std::vector<u8> near = FfmpegPictures(file, n - 8, n);
        ASSERT_EQ(near.size(), size_t(9) * kW * kH * 4);
        std::pair<int, double> best;
        codectest::PumpUntil([&] { return (best = BestShown(p.hwnd, near, n - 8)).second > 30.0; });
        EXPECT_GT(best.second, 30.0) << "shown frame " << best.first;
        p.seen.Hold(~0u);
        EXPECT_EQ(p.dec.StopPlayFile(), 0);
    }
}

// The play window's picture at the moment the end of a file is reported: the caller moves on
// (and stops the decoder) when the report comes.
struct TEndShot {
    HWND hwnd = nullptr;
    TObserver* seen = nullptr;
    std::mutex lock;
    std::vector<uint32_t> pixels;
    // When the last picture was put on the window, and how long before the end report.
    std::chrono::steady_clock::time_point drawn;
    double shownMs = -1;

    static void Drawn(corvane::draw::DrawContext*, uintptr_t ctx) {
        auto* e = reinterpret_cast<TEndShot*>(ctx);
        std::lock_guard<std::mutex> g(e->lock);
        e->drawn = std::chrono::steady_clock::now();
    }
    static void Report(u32 type, u32 value, uintptr_t ctx) {
        auto* e = reinterpret_cast<TEndShot*>(ctx);
        if (type == DEC_FILE_REPORT_END) {
            int w = 0, h = 0;
            std::vector<uint32_t> px = codectest::ReadSurface(e->hwnd, &w, &h);
            std::lock_guard<std::mutex> g(e->lock);
            if (w == kW && h == kH) e->pixels = std::move(px);
            e->shownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - e->drawn).count();
        }
        TObserver::Report(type, value, reinterpret_cast<uintptr_t>(e->seen));
    }
};

// x264's B-frames leave the last pictures of a file in the decoder: at the end they come out,
// and the last frame of the file is on the window when the end is reported, with B-frames or
// without, and has been for its frame's time: a caller that stops at the end does not take it
// off unseen.
TEST_F(FilePlay, TheEndOfAFileIsReportedWithItsLastFrameShown) {
    for (const char* bframes : {"3", "0"}) {
        SCOPED_TRACE(std::string("B-frames ") + bframes);
        const std::string file = Encode("end.asf", 25, 2, std::string("-g 250 -bf ") + bframes);
        ASSERT_FALSE(file.empty());
        const std::vector<u8> last = FfmpegPictures(file, 40, 49);
        const size_t picture = size_t(kW) * kH * 4;
        ASSERT_EQ(last.size(), 10 * picture);
        TPlayer p;
        TEndShot shot;
        shot.hwnd = p.hwnd;
        shot.seen = &p.seen;
        TDecFileParam req = Request(file, DEC_FILE_ASF, &p.seen);
        req.pfnFileCallBack = &TEndShot::Report;
        req.dwContext = reinterpret_cast<uintptr_t>(&shot);
        ASSERT_EQ(p.dec.SetDrawCallBack(&TEndShot::Drawn, reinterpret_cast<uintptr_t>(&shot)), 0);
        ASSERT_EQ(p.dec.OpenFile(&req), 0);
        ASSERT_EQ(p.dec.StartPlayFile(), 0);
        ASSERT_TRUE(p.seen.Wait([](TObserver& o) { return o.ends == 1; }));
        std::lock_guard<std::mutex> g(shot.lock);
        ASSERT_FALSE(shot.pixels.empty());
        // 25 frames a second: the last picture stays as long as the frames before it came
        // apart, 40 ms when the reader keeps pace; a loaded machine's reader may hand the last
        // two on closer than that as it catches up, so half a frame is the floor (a picture taken
        // off at once stays well under a millisecond).
        EXPECT_GE(shot.shownMs, 20.0);
        std::pair<int, double> best{-1, 0.0};
        for (int i = 0; i < 10; ++i) {
            const double psnr = codectest::Psnr(reinterpret_cast<const u8*>(shot.pixels.data()),
                                                last.data() + size_t(i) * picture, picture);
            if (psnr > best.second) best = {40 + i, psnr};
        }
        EXPECT_EQ(best.first, 49);
        EXPECT_GT(best.second, 30.0);
        EXPECT_EQ(p.dec.StopPlayFile(), 0);
    }
}

// Key frames passed on alone at rate 8 of an ASF file are drained out of the decoder; the
// frames of a VXS file played next by the same decoder at rate 8 all come, and its P frames
// still decode from their key frames.
TEST_F(FilePlay, AVxsFileAfterAnAsfFileAtRateEightDecodesItsPFrames) {
    TPlayer p;
    ASSERT_TRUE(StartPlay(p, Path("aac.asf"), 0));
    ASSERT_EQ(p.dec.SetPlayFileFast(8), 0);
    ASSERT_TRUE(p.seen.Wait([](TObserver& o) { return o.ends == 1; }));
    ASSERT_EQ(p.dec.StopPlayFile(), 0);
    TDecFileParam vxs = Request(Path("v.vxs"), DEC_FILE_VXS, &p.seen);
    ASSERT_EQ(p.dec.OpenFile(&vxs), 0);
    ASSERT_EQ(p.dec.StartPlayFile(), 0);
    ASSERT_EQ(p.dec.SetPlayFileFast(8), 0);
    ASSERT_TRUE(p.seen.Wait([](TObserver& o) { return o.ends == 2; }));
    // The last frame is a P frame, the ninth after its key frame.
    double psnr = 0;
    codectest::PumpUntil([&] {
        return p.dec.RedrawLastFrame() == 0 &&
               (psnr = codectest::SurfacePsnr(p.hwnd, kW, kH, s_clip->reference, kFrames - 1)) > 30.0;
    });
    EXPECT_GT(psnr, 30.0);
    EXPECT_EQ(p.dec.StopPlayFile(), 0);
}
