// The encoder API without a sound device: capture types and their checks, the operations
// without an engine, the external-source, screen and camera engines, and the pieces of the
// audio path that work on plain numbers (mode table, volume, voice-activity detector).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "media/codec/audio_enc.h"
#include "media/codec/audio_enc_modes.h"
#include "media/codec/audio_enc_vad.h"
#include "media/codec/encoder.h"
#include "media/codec/encoder_log.h"
#include "media/codec/soft_encoder.h"
#include "media/codec/tests/window_support.h"
#include "media/transport/tests/test_util.h"

namespace {

// Every audio operation of the API, called with harmless arguments.
struct Op {
    const char* name;
    u16 (*call)(CVxvEncoder&);
};
const Op kAudioOps[] = {
    {"SetAudioEncParam", [](CVxvEncoder& e) { return e.SetAudioEncParam(5, 0, 30); }},
    {"SetAudioEncMode", [](CVxvEncoder& e) { return e.SetAudioEncMode(5); }},
    {"StartCap", [](CVxvEncoder& e) { return e.StartCap(1); }},
    {"StopCap", [](CVxvEncoder& e) { return e.StopCap(1); }},
    {"SetNetSndParam", [](CVxvEncoder& e) { return e.SetNetSndParam(nullptr); }},
    {"StartAudioEnc", [](CVxvEncoder& e) { return e.StartAudioEnc(); }},
    {"StopAudioEnc", [](CVxvEncoder& e) { return e.StopAudioEnc(); }},
    {"SetSSRC", [](CVxvEncoder& e) { return e.SetSSRC(0); }},
    {"StopAudioSend", [](CVxvEncoder& e) { return e.StopAudioSend(); }},
    {"SetAudioVolume", [](CVxvEncoder& e) { return e.SetAudioVolume(100); }},
    {"GetAudioVolume",
     [](CVxvEncoder& e) {
         u8 v = 0;
         return e.GetAudioVolume(&v);
     }},
    {"SetAudioMute", [](CVxvEncoder& e) { return e.SetAudioMute(1); }},
};

TEST(EncoderApi, RefusedCaptureTypesLeaveNoEngine) {
    for (u8 type : {u8(0), u8(6), u8(7), u8(9), u8(10), u8(12), u8(16), u8(255)}) {
        SCOPED_TRACE(int(type));
        CVxvEncoder enc;
        EXPECT_EQ(enc.CreateEncoder(nullptr, 0, 0, type), ENC_ERR_PARAM);
        EXPECT_EQ(enc.Engine(), nullptr);
        for (const Op& op : kAudioOps) {
            EXPECT_EQ(op.call(enc), ENC_ERR_NO_ENGINE) << op.name;
            EXPECT_EQ(enc.Param()->m_dwLastError, ENC_ERR_NO_ENGINE) << op.name;
        }
        // The object stays usable for another set-up.
        EXPECT_EQ(enc.CreateEncoder(nullptr, 0, 0, 4), 0);
        EXPECT_NE(enc.Engine(), nullptr);
    }
}

TEST(EncoderApi, CreateEncoderKeepsItsArgumentsAndReplacesTheEngine) {
    CVxvEncoder enc;
    ASSERT_EQ(enc.CreateEncoder(nullptr, 2, 1, 1), 0);
    EXPECT_EQ(enc.Param()->m_nCapThreadPriority, 2);
    EXPECT_EQ(enc.Param()->m_byAffinityMask, 1);
    CSoftEncoder* first = enc.Engine();
    EXPECT_EQ(first->CapType(), 1);
    ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 8), 0);
    EXPECT_EQ(enc.Engine()->CapType(), 8);
    // A failing second set-up leaves no engine at all.
    EXPECT_EQ(enc.CreateEncoder(nullptr, 0, 0, 7), ENC_ERR_PARAM);
    EXPECT_EQ(enc.Engine(), nullptr);
}

TEST(EncoderApi, AudioModeArgumentsAreChecked) {
    CVxvEncoder enc;
    ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 1), 0);
    EXPECT_EQ(enc.SetAudioEncMode(26), ENC_ERR_PARAM);
    EXPECT_EQ(enc.SetAudioEncParam(5, 0, 0), ENC_ERR_PARAM);
    EXPECT_EQ(enc.SetAudioEncParam(255, 0, 30), ENC_ERR_PARAM);
    // Without a selected mode there is nothing to encode with.
    EXPECT_NE(enc.StartAudioEnc(), 0);
    EXPECT_EQ(enc.Status()->m_bAudioEncStart, 0u);
}

TEST(EncoderApi, ExternalSourceAcceptsAudioCallsWithoutEffect) {
    mntest::Library lib;
    CVxvEncoder enc;
    ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 8), 0);
    EXPECT_EQ(enc.SetAudioEncMode(26), 0);
    EXPECT_EQ(enc.SetAudioEncParam(5, 0, 0), 0);
    EXPECT_EQ(enc.StartAudioEnc(), 0);
    EXPECT_EQ(enc.StopAudioEnc(), 0);
    EXPECT_EQ(enc.SetAudioVolume(10), 0);
    u8 v = 77;
    EXPECT_EQ(enc.GetAudioVolume(&v), 0);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(enc.SetSSRC(0x5151), 0);
    EXPECT_EQ(enc.Status()->m_bAudioSendStart, 1u);
    // Stopping the send is refused, and the refusal is reported as a failure.
    EXPECT_NE(enc.StopAudioSend(), 0);
    EXPECT_EQ(enc.Status()->m_bAudioSendStart, 0u);
    // Capture start and stop only move the flags.
    EXPECT_EQ(enc.StartCap(3), 0);
    EXPECT_EQ(enc.Status()->m_bAudioCapStart, 1u);
    EXPECT_EQ(enc.Status()->m_bVideoCapStart, 1u);
    EXPECT_EQ(enc.StopCap(3), 0);
    EXPECT_EQ(enc.Status()->m_bAudioCapStart, 0u);
    EXPECT_EQ(enc.Status()->m_bVideoCapStart, 0u);
}

TEST(EncoderApi, ExternalSourceAudioSenderTakesAndRemovesDestinations) {
    mntest::Library lib;
    CVxvEncoder enc;
    ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 8), 0);
    const u16 local = mntest::FreePortPair(), remote = mntest::FreePortPair();
    TNetSndParam p = mntest::SndParam(local, remote);
    EXPECT_EQ(enc.SetNetSndParam(&p), 0);
    EXPECT_EQ(enc.SetNetSndParam(nullptr), 0);
    p.m_byNum = MAX_NETSND_DEST_NUM + 1;
    EXPECT_EQ(enc.SetNetSndParam(&p), ENC_ERR_EXT_DEST);
}

TEST(EncoderApi, TypesWithoutAudioRefuseAudioCallsButMuteAlwaysSucceeds) {
    mntest::Library lib;
    CVxvEncoder enc;
    ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 4), 0);
    for (const Op& op : kAudioOps) {
        const u16 rc = op.call(enc);
        const std::string name = op.name;
        if (name == "SetAudioMute" || name == "StartCap" || name == "StopCap")
            EXPECT_EQ(rc, 0) << op.name;  // StartCap/StopCap return 0 whatever happens
        else
            EXPECT_NE(rc, 0) << op.name;
    }
}

TEST(EncoderApi, ScreenCaptureMovesOnlyTheVideoCaptureFlag) {
    mntest::Library lib;
    CVxvEncoder enc;
    ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 5), 0);
    EXPECT_EQ(enc.StartCap(2), 0);
    EXPECT_EQ(enc.Status()->m_bVideoCapStart, 1u);
    EXPECT_EQ(enc.Status()->m_bVideoSendStart, 0u);
    EXPECT_EQ(enc.StopCap(2), 0);
    EXPECT_EQ(enc.Status()->m_bVideoCapStart, 0u);
    // Audio-only engines have no video to capture.
    ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 1), 0);
    EXPECT_EQ(enc.StartCap(2), 0);
    EXPECT_EQ(enc.Status()->m_bVideoCapStart, 0u);
}

TEST(EncoderApi, PreviewWindowMustExist) {
    mntest::Library lib;
    CVxvEncoder enc;
    HWND gone = codectest::MakePlayWindow(32, 32);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(enc.CreateEncoder(gone, 0, 0, 4), ENC_ERR_PREVIEW_DC);
    EXPECT_EQ(enc.Engine(), nullptr);
    HWND live = codectest::MakePlayWindow(32, 32);
    EXPECT_EQ(enc.CreateEncoder(live, 0, 0, 4), 0);
    DestroyWindow(live);
}

TEST(EncoderApi, CameraWithoutCaptureDriverFails) {
    mntest::Library lib;
    CVxvEncoder enc;
    EXPECT_EQ(enc.CreateEncoder(nullptr, 0, 0, 2), ENC_ERR_NO_CAPDRIVER);
    EXPECT_EQ(enc.Engine(), nullptr);
    EXPECT_EQ(enc.CreateEncoder(nullptr, 0, 1, 3), ENC_ERR_NO_CAPDRIVER);
}

// A simulated camera on driver index 2: streams frames from its own thread once started;
// `stubborn` makes it ignore the request to stop.
struct FakeCamera : ICapDriver {
    static std::atomic<int> starts, frames;
    static std::atomic<bool> stubborn;
    std::atomic<bool> capturing{false}, quit{false};
    std::atomic<void (*)(void*, VIDEOHDR*)> sink{nullptr};
    std::atomic<void*> ctx{nullptr};
    std::thread worker;
    CAPTUREPARMS parms{};

    FakeCamera() {
        parms.fCaptureAudio = TRUE;
        worker = std::thread([this] {
            uint8_t pixels[64] = {};
            while (!quit) {
                auto deliver = sink.load();
                if (capturing && deliver) {
                    VIDEOHDR h{pixels, sizeof pixels, sizeof pixels, 0};
                    deliver(ctx, &h);
                    ++frames;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~FakeCamera() override {
        quit = true;
        worker.join();
    }
    bool StartStreaming() override {
        ++starts;
        capturing = true;
        return true;
    }
    void StopStreaming() override {
        if (!stubborn) capturing = false;
    }
    bool IsCapturing() override { return capturing; }
    bool GetSequenceSetup(CAPTUREPARMS* p) override {
        *p = parms;
        return true;
    }
    bool SetSequenceSetup(const CAPTUREPARMS& p) override {
        parms = p;
        return !p.fCaptureAudio;  // the engine switches audio capture off
    }
    void SetFrameSink(void (*d)(void*, VIDEOHDR*), void* c) override {
        sink = nullptr;
        ctx = c;
        sink = d;
    }
    static std::unique_ptr<ICapDriver> Source(int index) {
        return index == 2 ? std::make_unique<FakeCamera>() : nullptr;
    }
};
std::atomic<int> FakeCamera::starts{0}, FakeCamera::frames{0};
std::atomic<bool> FakeCamera::stubborn{false};

bool WaitUntil(const std::function<bool()>& f, int ms = 30000) { return corvane_test::WaitUntil(f, ms); }

TEST(EncoderApi, CameraCapturesBetweenStartAndStop) {
    mntest::Library lib;
    CapSetDriverSource(&FakeCamera::Source);
    FakeCamera::starts = 0;
    FakeCamera::stubborn = false;
    {
        CVxvEncoder enc;
        ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 2), 0);
        // The service tick starts streaming only while capture is on (a slow machine only
        // lets these quiet spells pass).
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(FakeCamera::starts, 0);
        EXPECT_EQ(enc.StartCap(2), 0);
        ASSERT_TRUE(WaitUntil([] { return FakeCamera::starts > 0; }));
        const int seen = FakeCamera::frames;
        ASSERT_TRUE(WaitUntil([&] { return FakeCamera::frames > seen + 3; }));
        EXPECT_EQ(enc.StopCap(2), 0);
        EXPECT_EQ(enc.Status()->m_bVideoCapStart, 0u);
        EXPECT_EQ(enc.Param()->m_dwLastError, 0u);
        // Stopped capture is not restarted by the tick.
        const int startsAfterStop = FakeCamera::starts;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(FakeCamera::starts, startsAfterStop);
    }
    CapSetDriverSource(nullptr);
}

TEST(EncoderApi, CameraThatKeepsCapturingFailsToStop) {
    mntest::Library lib;
    CapSetDriverSource(&FakeCamera::Source);
    FakeCamera::starts = 0;
    FakeCamera::stubborn = true;
    {
        CVxvEncoder enc;
        ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 2), 0);
        enc.StartCap(2);
        ASSERT_TRUE(WaitUntil([] { return FakeCamera::starts > 0; }));
        EXPECT_EQ(enc.StopCap(2), 0);  // the API reports nothing
        EXPECT_EQ(enc.Param()->m_dwLastError, ENC_ERR_STILL_CAPTURING);
        EXPECT_EQ(enc.Status()->m_bVideoCapStart, 1u);
        FakeCamera::stubborn = false;  // lets the teardown finish quickly
    }
    CapSetDriverSource(nullptr);
}

// Reads a field of the packed format records by value.
template <class T>
T Value(T v) {
    return v;
}

TEST(AudioEncModes, ModeTableRows) {
    // Mode 0: MPEG layer 3 tail ID 1, flags 2, block 260, frames per block 2, delay 1393.
    const TAudioModeEntry& m0 = AudioModeEntry(0);
    const uint8_t tail0[12] = {1, 0, 2, 0, 0, 0, 0x04, 0x01, 2, 0, 0x71, 0x05};
    EXPECT_EQ(Value(m0.tCoded.tFmt.wFormatTag), 0x0055);
    EXPECT_EQ(Value(m0.tCoded.tFmt.cbSize), 12);
    EXPECT_EQ(std::memcmp(m0.tCoded.abyExtra, tail0, 12), 0);
    EXPECT_EQ(Value(m0.tCapture.tFmt.nAvgBytesPerSec), 22050u);

    struct Row {
        u8 mode;
        u16 duration;
        u32 pcm;
        u8 sender;
        int frame;  // -1: keeps the previous frame's payload
        WORD tag;
        DWORD rate;
        WORD channels;
    } rows[] = {
        {0, 30, 882, 99, 99, 0x0055, 11025, 1},     {4, 30, 4608, 99, 99, 0x0055, 32000, 2},
        {5, 30, 480, 8, 8, 0x0006, 8000, 1},        {5, 20, 320, 8, 8, 0x0006, 8000, 1},
        {6, 30, 480, 0, 0, 0x0007, 8000, 1},        {7, 30, 480, 4, 4, 0x0042, 8000, 1},
        {10, 30, 960, 9, 9, 0x0065, 16000, 1},      {11, 30, 160, 18, 18, 0x0044, 8000, 1},
        {12, 30, 1280, 98, 98, 0x0070, 32000, 1},   {13, 30, 512, 5, 5, 0x0011, 8000, 1},
        {14, 30, 2048, 102, 102, 0xA106, 16000, 1}, {15, 30, 4096, 104, 104, 0xA106, 32000, 1},
        {18, 30, 5292, 99, -1, 0x00FF, 44100, 2},   {21, 30, 480, 99, -1, 0x0045, 8000, 1},
        {25, 30, 5760, 99, -1, 0xA106, 48000, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.mode));
        const TAudioModeEntry& e = AudioModeEntry(r.mode);
        EXPECT_EQ(AudioModePcmSize(r.mode, r.duration), r.pcm);
        EXPECT_EQ(AudioModeSenderPayload(r.mode), r.sender);
        u8 pt = 200;
        EXPECT_EQ(AudioModeFramePayload(r.mode, &pt), r.frame >= 0);
        if (r.frame >= 0) {
            EXPECT_EQ(pt, r.frame);
        }
        EXPECT_EQ(Value(e.tCoded.tFmt.wFormatTag), r.tag);
        EXPECT_EQ(Value(e.tCoded.tFmt.nSamplesPerSec), r.rate);
        EXPECT_EQ(Value(e.tCapture.tFmt.nSamplesPerSec), r.rate);
        EXPECT_EQ(Value(e.tCapture.tFmt.nChannels), r.channels);
        EXPECT_EQ(Value(e.tCapture.tFmt.nBlockAlign), 2 * r.channels);
        EXPECT_EQ(Value(e.tCapture.tFmt.wFormatTag), WAVE_FORMAT_PCM);
    }
    EXPECT_EQ(Value(AudioModeEntry(8).tCoded.abyExtra[0]), 3);
    EXPECT_EQ(Value(AudioModeEntry(8).tCoded.tFmt.cbSize), 10);
}

TEST(AudioEnc, VolumeScalesTowardZero) {
    struct Case {
        int16_t in;
        u8 volume;
        int16_t out;
    } cases[] = {{1000, 128, 501}, {-1000, 128, -501}, {1000, 255, 1000},    {32767, 254, 32638},
                 {-32768, 0, 0},   {7, 1, 0},          {-32768, 255, -32768}};
    for (const Case& c : cases) {
        int16_t s = c.in;
        CVxvAudioEnc::ScaleVolume(&s, 1, c.volume);
        EXPECT_EQ(s, c.out) << c.in << " at " << int(c.volume);
    }
}

TEST(AudioEncVad, QuietBelowTheEnergyFloorAndActiveWhenLoud) {
    TVadState* s = VadCreate(kVadFrameLength);
    ASSERT_NE(s, nullptr);
    int16_t frame[kVadFrameLength];
    // Energy 180^2 = 32400 < 33955: never active, however it compares with the floor.
    for (int i = 0; i < kVadFrameLength; ++i) frame[i] = int16_t(i % 2 ? 180 : -180);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(VadProcess(s, frame), 0u) << i;
    EXPECT_EQ(s->nTrainCount, 50);
    EXPECT_EQ(s->nQuietCount, 10);
    // After ten quiet frames an active decision stands only at the cap energy 1073741.
    for (int i = 0; i < kVadFrameLength; ++i) frame[i] = int16_t(i % 2 ? 1000 : -1000);  // 10^6
    EXPECT_EQ(VadProcess(s, frame), 0u);
    for (int i = 0; i < kVadFrameLength; ++i) frame[i] = int16_t(i % 2 ? 1100 : -1100);  // 1.21e6
    EXPECT_EQ(VadProcess(s, frame), 1u);
    EXPECT_EQ(s->nQuietCount, 0);
    EXPECT_EQ(s->nActiveCount, 1);
    EXPECT_EQ(VadProcess(s, frame), 1u);
    EXPECT_EQ(VadProcess(s, frame), 1u);
    EXPECT_EQ(s->nActiveCount, 2);
    VadDestroy(s);

    uint8_t mp3[4] = {0xFF, 0xFB, 0x90, 0x44};
    VadMarkFrame(mp3, 4, 1);
    EXPECT_EQ(mp3[3], 0x45);
    VadMarkFrame(mp3, 4, 0);
    EXPECT_EQ(mp3[3], 0x44);
}

TEST(AudioEncVad, SamplesAreGroupMeans) {
    std::vector<int16_t> v(2304);
    for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t((i % 8) * 3 + 1);  // 1,4,...,22; halves 0,2,3,5,6,8,9,11
    int16_t out[kVadFrameLength];
    VadBuildSamples(v.data(), v.size(), out);
    EXPECT_EQ(out[0], (0 + 2 + 3 + 5 + 6 + 8 + 9 + 11) / 4);
    EXPECT_EQ(out[287], out[0]);
    // A shorter buffer uses smaller groups and leaves nothing unread past its end.
    std::vector<int16_t> s(441, 100);
    VadBuildSamples(s.data(), s.size(), out);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[287], 100);
    std::vector<int16_t> tiny(100, 100);
    VadBuildSamples(tiny.data(), tiny.size(), out);
    EXPECT_EQ(out[99], 100);
    EXPECT_EQ(out[100], 0);
}

// The shell switches the trace level while a capture thread asks for it on every buffer.
TEST(EncoderTrace, LevelSwitchedWhileAThreadReadsIt) {
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread capture([&] {
        while (!stop)
            if (EncTraceOn(9)) ++seen;
    });
    for (int i = 0; i < 1000; ++i) {
        enclogon(9);
        enclogoff();
    }
    stop = true;
    capture.join();
    EXPECT_FALSE(EncTraceOn(9));
}

}  // namespace
