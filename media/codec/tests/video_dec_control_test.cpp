// Control side of the video part without real video: buffer sizes, worker threads that
// cannot start, play-time reports, pacing by decode mode and speed, fast-play filtering,
// the payload map, thread affinity and the rate statistics.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>
#include <vector>

#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "media/codec/decoder.h"
#include "media/codec/decoder_state_lock.h"
#include "media/codec/video_dec.h"
#include "media/codec/tests/video_dec_support.h"
#include "testing/support/test_support.h"

namespace {

struct Frame {
    TFrameHdr hdr{};
    std::vector<u8> data;
    Frame(u32 id, bool key, u32 ts = 0, u8 rate = 25, u16 w = 320, u16 h = 240, u32 size = 100) : data(size, u8(id)) {
        hdr.m_byMediaType = MEDIA_TYPE_H264;
        hdr.m_pData = data.data();
        hdr.m_dwDataSize = size;
        hdr.m_dwFrameID = id;
        hdr.m_dwTimeStamp = ts;
        hdr.m_byFrameRate = rate;
        hdr.m_bKeyFrame = key ? 1 : 0;
        hdr.m_wVideoWidth = w;
        hdr.m_wVideoHeight = h;
        hdr.m_dwSSRC = 5;
    }
};

class VideoDecControlTest : public ::testing::Test {
protected:
    // A decoder whose decode thread never ticks, so that queued frames stay queued.
    void CreateIdle(CVxvVideoDec& dec) {
        param_.m_dbDecTimer = 1e7;
        ASSERT_TRUE(dec.Create(&param_, &state_, 0));
        ASSERT_EQ(dec.StartRcvVideo(), 1);
    }
    // The first frame of a start is decoded when it comes, not at the (idle) tick: tests that
    // count the frames held send one first and wait until it is taken.
    void TakeFirstFrame(CVxvVideoDec& dec) {
        Frame first(0, true, 0, 0, 320, 240, 16);
        CVxvVideoDec::SocketThreadProc(&first.hdr, &dec);
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return dec.FramesHeld() == 0; }, 30000))
            << "the first frame was not taken";
    }
    TDecoderParam param_ = codectest::VideoPlayParam();
    TDecoderState state_{};
    // A copy taken under the state's lock: the decode thread counts into it meanwhile.
    TDecoderStatis Statis() {
        CDecoderStateHold hold(&state_);
        return state_.tStatis;
    }
};

TEST_F(VideoDecControlTest, LoopBufferCapacityByCreateRoutine) {
    const struct {
        BOOL32 reverse;
        u32 units, factor;
        bool second;
        u32 bytes;
    } cases[] = {
        {0, 1, 4, false, 512 * 1024},      {0, 4, 4, false, 2 * 1024 * 1024}, {0, 1, 2, false, 256 * 1024},
        {1, 1, 4, false, 8 * 1024 * 1024}, {1, 4, 4, false, 8 * 1024 * 1024}, {0, 1, 4, true, 8 * 1024 * 1024},
    };
    for (const auto& c : cases) {
        CVxvVideoDec dec;
        dec.SetBufferUnits(c.units, c.factor);
        ASSERT_TRUE(c.second ? dec.Create2(&param_, &state_, 640, 480) : dec.Create(&param_, &state_, c.reverse));
        EXPECT_EQ(dec.LoopCapacity(), c.bytes) << c.reverse << " " << c.units << " " << c.factor << " " << c.second;
        EXPECT_EQ(dec.PlayBuf() != nullptr, c.reverse != 0);
    }
}

std::atomic<int> g_threadCalls{0};
std::atomic<int> g_failAt{0};
int CountingCreate(pthread_t* t, const pthread_attr_t* a, void* (*fn)(void*), void* arg) {
    if (++g_threadCalls == g_failAt) return EAGAIN;
    return pthread_create(t, a, fn, arg);
}

TEST_F(VideoDecControlTest, CreateFailsWith10141WhenAThreadCannotStart) {
    // The decode thread starts first, then the reverse data and the reverse draw thread.
    for (int failAt : {1, 2, 3}) {
        g_threadCalls = 0;
        g_failAt = failAt;
        g_pfVdThreadCreate = &CountingCreate;
        CVxvVideoDec dec;
        param_.dwErrorId = 0;
        EXPECT_FALSE(dec.Create(&param_, &state_, 1)) << failAt;
        EXPECT_EQ(param_.dwErrorId, 10141u) << failAt;
        EXPECT_EQ(state_.tStatus.m_bVideoDecThreadRun, 0u) << failAt;
        EXPECT_EQ(dec.ClearWindow(), 0) << "no decode thread is left, " << failAt;
        g_pfVdThreadCreate = &pthread_create;
        // The same object can be created again once threads start.
        EXPECT_TRUE(dec.Create(&param_, &state_, 1)) << failAt;
        EXPECT_EQ(state_.tStatus.m_bVideoDecThreadRun, 1u);
    }
    g_pfVdThreadCreate = &pthread_create;
}

TEST_F(VideoDecControlTest, AFrameThatWouldFillTheLoopBufferExactlyIsDroppedAsOverflow) {
    // 512 KiB: one frame of 256 KiB with its record (frame header and extra word) fits, a
    // second one would bring the held bytes to the capacity exactly.
    CVxvVideoDec dec;
    CreateIdle(dec);
    ASSERT_EQ(dec.LoopCapacity(), 512u * 1024);
    const u32 half = 256 * 1024 - u32(CVxvVideoDec::kRecordExtra);
    TakeFirstFrame(dec);
    const struct {
        u32 size;
        u32 held, overflow;
    } steps[] = {{half, 1, 0}, {half, 1, 1}, {half - 1, 2, 1}, {1, 2, 2}};
    u32 id = 1;
    for (const auto& st : steps) {
        ++id;
        Frame f(id, id == 2, 0, 0, 320, 240, st.size);
        CVxvVideoDec::SocketThreadProc(&f.hdr, &dec);
        EXPECT_EQ(dec.FramesHeld(), st.held) << id;
        EXPECT_EQ(Statis().m_dwBufOverflow, st.overflow) << id;
    }
}

struct PlayTimes {
    std::vector<u32> values;
    static void Proc(u32 t, uintptr_t ctx) { reinterpret_cast<PlayTimes*>(ctx)->values.push_back(t); }
};

TEST_F(VideoDecControlTest, PlayTimeCountsDownPerFrameAndRestartsAtKeyFrames) {
    CVxvVideoDec dec;
    CreateIdle(dec);
    PlayTimes seen;
    dec.SetPlayTimeCallBack(&PlayTimes::Proc, reinterpret_cast<uintptr_t>(&seen));
    // The counter drops by 1000 / frame rate (25 when 0) before each report; a key frame
    // then restarts it at its own timestamp.
    const struct {
        u32 id;
        bool key;
        u32 ts;
        u8 rate;
    } frames[] = {{1, true, 5000, 25},  {2, false, 5040, 25}, {3, false, 5080, 0},
                  {4, false, 5120, 50}, {5, true, 9000, 10},  {6, false, 9100, 10}};
    for (const auto& f : frames) {
        Frame fr(f.id, f.key, f.ts, f.rate);
        CVxvVideoDec::SocketThreadProc(&fr.hdr, &dec);
    }
    const std::vector<u32> want = {u32(0 - 40), 5000 - 40, 5000 - 80, 5000 - 100, 5000 - 200, 9000 - 100};
    EXPECT_EQ(seen.values, want);
    // A null callback stops the reports.
    dec.SetPlayTimeCallBack(nullptr, 0);
    Frame more(7, false, 9200, 10);
    CVxvVideoDec::SocketThreadProc(&more.hdr, &dec);
    EXPECT_EQ(seen.values.size(), want.size());
}

TEST_F(VideoDecControlTest, DecodeModeAndSpeedSetTheDecodeTimer) {
    // Mode 3 with fast play sets fixed periods; without fast play it acts as mode 2, whose
    // period follows the frames' frame rate and the speed.
    const struct {
        BOOL32 fast;
        float speed;
        u8 frameRate;
        double timer;
    } cases[] = {
        {1, 4.0f, 0, 750}, {1, 8.0f, 0, 375}, {1, 16.0f, 0, 187.5},       {0, 2.0f, 25, 20},
        {0, 8.0f, 25, 5},  {0, 0.5f, 25, 80}, {0, 1.0f, 30, 1000.0 / 30},
    };
    for (const auto& c : cases) {
        CVxvVideoDec dec;
        param_.m_dbDecTimer = 40;
        ASSERT_TRUE(dec.Create(&param_, &state_, 0));
        dec.StartRcvVideo();
        dec.SetFastPlayMode(c.fast);
        dec.SetDecodeMode(3, c.speed);
        Frame f(1, true, 0, c.frameRate);
        CVxvVideoDec::SocketThreadProc(&f.hdr, &dec);
        EXPECT_DOUBLE_EQ(param_.m_dbDecTimer, c.timer) << c.fast << " " << c.speed;
    }
}

TEST_F(VideoDecControlTest, FastPlayQueuesOnlyKeyFramesAndSpeedRiseEmptiesTheQueue) {
    CVxvVideoDec dec;
    CreateIdle(dec);
    TakeFirstFrame(dec);
    dec.SetDecodeMode(2, 1.0f);
    // Frame rate 0: automatic pacing, which changes nothing within five seconds.
    for (u32 id = 1; id <= 3; ++id) {
        Frame f(id, id == 1, 0, 0);
        CVxvVideoDec::SocketThreadProc(&f.hdr, &dec);
    }
    EXPECT_EQ(dec.FramesHeld(), 3u);
    // From 2 or less to 4 or more: what was queued is thrown away.
    dec.SetDecodeMode(2, 4.0f);
    Frame f4(4, false, 0, 0);
    CVxvVideoDec::SocketThreadProc(&f4.hdr, &dec);
    EXPECT_EQ(dec.FramesHeld(), 1u);
    // With fast play at speed 4 and more only key frames are queued.
    dec.SetFastPlayMode(1);
    for (u32 id = 5; id <= 12; ++id) {
        Frame f(id, id % 4 == 0, 0, 0);
        CVxvVideoDec::SocketThreadProc(&f.hdr, &dec);
    }
    EXPECT_EQ(dec.FramesHeld(), 3u);  // 4 plus the key frames 8 and 12
}

TEST_F(VideoDecControlTest, PicturesAboveThreePointFiveMegapixelsTurnFastPlayOn) {
    const struct {
        u16 w, h;
        float speed;
        bool fast;
        u32 queued;  // of one key and three other frames
    } cases[] = {
        {2560, 1440, 2.0f, true, 1},   // 3,686,400 pixels at speed 2: key frames only
        {2560, 1440, 1.0f, false, 4},  // speed 1: nothing changes
        {1920, 1080, 2.0f, false, 4},  // 2,073,600 pixels
        {2560, 1440, 4.0f, true, 1},
    };
    for (const auto& c : cases) {
        CVxvVideoDec dec;
        CreateIdle(dec);
        TakeFirstFrame(dec);
        dec.SetDecodeMode(2, c.speed);
        for (u32 id = 1; id <= 4; ++id) {
            Frame f(id, id == 1, 0, 0, c.w, c.h);
            CVxvVideoDec::SocketThreadProc(&f.hdr, &dec);
        }
        EXPECT_EQ(dec.FastPlay() != 0, c.fast) << c.w << "x" << c.h << " at " << c.speed;
        EXPECT_EQ(dec.FramesHeld(), c.queued) << c.w << "x" << c.h << " at " << c.speed;
    }
}

TEST_F(VideoDecControlTest, ApiPassThroughs) {
    CVxvDecoder dec;
    // Before a create call the video part is missing.
    EXPECT_EQ(dec.SetVideoPayloadMap(nullptr, 0), 10009);
    EXPECT_EQ(dec.SetDecThreadAffinity(1), 0u);
    TVideoDecoder v = codectest::VideoPlayParam<TVideoDecoder>();
    ASSERT_EQ(dec.CreateDecoder(&v, nullptr), 0);
    // At most 255 pairs are kept.
    std::vector<u8> pairs(2 * 300);
    for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = u8(i);
    EXPECT_EQ(dec.SetVideoPayloadMap(pairs.data(), 300), 0);
    EXPECT_EQ(dec.VideoPart()->PayloadMapCount(), 255);
    EXPECT_EQ(std::vector<u8>(dec.VideoPart()->PayloadMap(), dec.VideoPart()->PayloadMap() + 510),
              std::vector<u8>(pairs.begin(), pairs.begin() + 510));
    // The decode thread's mask: the previous one comes back, the new one is kept.
    const u32 all = dec.SetDecThreadAffinity(1);
    EXPECT_NE(all, 0u);  // the CPUs the process may use (a restricted set need not hold CPU 0)
    EXPECT_EQ(dec.Param()->m_dwVideoCpuId, 1u);
    EXPECT_EQ(dec.SetDecThreadAffinity(all), 1u);
    EXPECT_EQ(dec.SetFastPlayMode(1), 0);
    EXPECT_EQ(dec.VideoPart()->FastPlay(), 1);
    // Destinations the sender refuses fail the call with a stored code, not with 0.
    TNetSndParam bad{};
    bad.m_byNum = 255;
    EXPECT_EQ(dec.SetVidDecDblSend(&bad, 1024), 10011);
    EXPECT_EQ(dec.Param()->dwErrorId, 10011u);
}

TEST_F(VideoDecControlTest, FrameIdGapsAreCountedAndWaitForAKeyFrame) {
    // Ids 1, 2, 5, 6, 7 (key), 8: the gap before 5 makes the part wait; 5 and 6 are dropped
    // as lost. A gap on the SSRC of the last gap counts at once; a new SSRC asks for a key
    // frame and lets the next gaps pass uncounted.
    const struct {
        u32 ssrc;
        u32 indexLose;
    } cases[] = {{0, 1}, {9, 0}};
    for (const auto& c : cases) {
        TDecoderState state{};
        CVxvVideoDec dec;
        ASSERT_TRUE(dec.Create(&param_, &state, 0));
        dec.SetDecodeMode(1, 1.0f);
        dec.StartRcvVideo();
        dec.StartVideoDec();
        const u32 ids[] = {1, 2, 5, 6, 7, 8};
        for (u32 id : ids) {
            Frame f(id, id == 1 || id == 7, 0, 0);
            f.hdr.m_dwSSRC = c.ssrc;
            CVxvVideoDec::SocketThreadProc(&f.hdr, &dec);
        }
        auto received = [&state] {
            CDecoderStateHold hold(&state);
            return state.tStatis.m_dwVideoRecvFrame;
        };
        corvane_test::WaitUntil([&] { return received() >= 6 && !dec.FramesHeld(); }, 30000, 1);
        dec.Close();
        EXPECT_EQ(state.tStatis.m_dwVideoRecvFrame, 6u) << c.ssrc;
        EXPECT_EQ(state.tStatis.m_dwIndexLose, c.indexLose) << c.ssrc;
        EXPECT_EQ(state.tStatis.m_dwVideoLoseFrame, 2u) << c.ssrc;
        EXPECT_EQ(state.tStatis.m_bRequestKeyFrame, 0u) << "cleared by the key frame, " << c.ssrc;
    }
}

// Rates are measured on the decode thread against the process clock, here a test clock.
class VideoDecRateTest : public VideoDecControlTest {
protected:
    void TearDown() override { corvane::win32::UseRealClock(); }
    // Hands one frame over and waits until the decode thread is done with it, its rates
    // counted, before the test clock moves on.
    void Feed(CVxvVideoDec& dec, Frame& f, u32 n) {
        CVxvVideoDec::SocketThreadProc(&f.hdr, &dec);
        corvane_test::WaitUntil([&] { return dec.FramesDealt() >= n; }, 30000, 1);
        ASSERT_EQ(dec.FramesDealt(), n);
        ASSERT_EQ(Statis().m_dwVideoRecvFrame, n);
    }
};

TEST_F(VideoDecRateTest, AutomaticPacingFollowsTheArrivalsAfterFiveSeconds) {
    corvane::win32::UseTestClock(1000);
    CVxvVideoDec dec;
    CreateIdle(dec);
    // Mode 2 with frames that carry no frame rate paces by the arrivals.
    dec.SetDecodeMode(2, 1.0f);
    for (u32 id = 1; id <= 126; ++id) {
        Frame f(id, id == 1, 0, 0);
        CVxvVideoDec::SocketThreadProc(&f.hdr, &dec);
        EXPECT_DOUBLE_EQ(param_.m_dbDecTimer, 1e7) << "within the first five seconds, " << id;
        corvane::win32::AdvanceTestClock(40);
    }
    // 5040 ms after the first arrival, 126 frames later.
    Frame f(127, false, 0, 0);
    CVxvVideoDec::SocketThreadProc(&f.hdr, &dec);
    EXPECT_DOUBLE_EQ(param_.m_dbDecTimer, 40.0);
}

TEST_F(VideoDecRateTest, H264RatesAreTakenOnEverySecondKeyFrame) {
    corvane::win32::UseTestClock(1000);
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 0));
    dec.SetDecodeMode(1, 1.0f);
    dec.StartRcvVideo();
    dec.StartVideoDec();
    // Key frames every 10 frames, 40 ms apart; key frames of 2000 bytes count 512 less.
    u32 bytes = 0;
    for (u32 id = 1; id <= 21; ++id) {
        const bool key = id % 10 == 1;
        Frame f(id, key, 0, 25, 320, 240, key ? 2000 : 1000);
        if (id > 1) bytes += key ? 1488 : 1000;
        Feed(dec, f, id);
        if (id == 11) {
            EXPECT_EQ(Statis().m_byVideoFrameRate, 0) << "not on the first key frame";
        }
        corvane::win32::AdvanceTestClock(40);
    }
    // 20 frames counted over 800 ms.
    EXPECT_EQ(Statis().m_byVideoFrameRate, 25);
    EXPECT_EQ(Statis().m_wVideoBitRate, bytes * 8 / 800);
    EXPECT_EQ(Statis().m_dwVideoAvgBitRate, bytes * 8 / 800);
}

TEST_F(VideoDecRateTest, OtherTypesTakeBitRateEveryFiftyFramesAndFrameRateOverTwoSeconds) {
    corvane::win32::UseTestClock(1000);
    CVxvVideoDec dec;
    ASSERT_TRUE(dec.Create(&param_, &state_, 0));
    dec.SetDecodeMode(1, 1.0f);
    dec.StartRcvVideo();
    dec.StartVideoDec();
    // Frames 50 ms apart, 1000 bytes each (every one a key frame, so none waits).
    for (u32 id = 1; id <= 51; ++id) {
        Frame f(id, true, 0, 20, 320, 240, 1000);
        f.hdr.m_byMediaType = MEDIA_TYPE_MP4;
        Feed(dec, f, id);
        if (id == 41) {
            // The first two-second window closed at frame 41: 40 frames in 2000 ms.
            EXPECT_EQ(Statis().m_byVideoFrameRate, 20);
            EXPECT_EQ(Statis().m_wVideoBitRate, 0) << "before the 50th frame";
        }
        corvane::win32::AdvanceTestClock(50);
    }
    // The 50th frame counted (frame 51) came 2500 ms after the start: 50,000 bytes.
    EXPECT_EQ(Statis().m_wVideoBitRate, 50000u * 8 / 2500);
    EXPECT_EQ(Statis().m_dwVideoAvgBitRate, 0u) << "averaged only over more than 60 s";
}

}  // namespace
