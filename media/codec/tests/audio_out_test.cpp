// The audio output and the decoder's audio calls on SDL's disk driver: what is played lands
// in a file, so volume, mute and the decoded stream can be checked sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "media/codec/audio_dec.h"
#include "media/codec/audio_out.h"
#include "media/codec/decoder.h"
#include "testing/support/clip_support.h"

namespace {

using codectest::CTempDir;
using codectest::ReadFile;

// Points SDL's disk driver at a fresh file; every device opened afterwards writes into it.
std::filesystem::path UseDiskDriver(const std::filesystem::path& dir) {
    const auto out = dir / "played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    return out;
}

// Waits, with a generous bound, until the device has written more than `bytes` into the
// file: it plays at its own pace, so a loaded machine takes longer to get there.
bool PlayedMoreThan(const std::filesystem::path& file, size_t bytes) {
    return corvane_test::WaitUntil([&] { return ReadFile(file).size() > bytes; }, 30000, 20);
}

std::vector<int16_t> Tone(int samples, int amplitude) {
    std::vector<int16_t> v(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) v[size_t(i)] = int16_t(amplitude * std::sin(2 * M_PI * 400.0 * i / 8000.0));
    return v;
}

int Peak(const std::vector<uint8_t>& raw) {
    int peak = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        const int s = int16_t(uint16_t(raw[i] | (raw[i + 1] << 8)));
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

struct LevelCase;
void PrintTo(const LevelCase& c, std::ostream* os);

struct LevelCase {
    const char* name;
    u8 volume;
    BOOL32 mute;
    int lowest, highest;  // expected peak of a 10000 tone
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class AudioOutLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(AudioOutLevel, PlaysAtVolumeAndMute) {
    const LevelCase& c = GetParam();
    const CTempDir tmp(std::string("codec_") + c.name);
    const auto& dir = tmp.Path();
    const auto file = UseDiskDriver(dir);
    TDecoderParam param{};
    TDecoderState state{};
    {
        CVxvAudioOut out;
        ASSERT_TRUE(out.SetRatio(&param, &state, 0, 0));  // 8000 Hz mono
        ASSERT_TRUE(out.HasDevice());
        EXPECT_EQ(out.ChunkLen(), 640);
        EXPECT_EQ(out.RingSize(), 6400);
        EXPECT_EQ(out.StartLen(), 1280);
        ASSERT_TRUE(out.SetAudioVolume(c.volume));
        u8 back = 0;
        ASSERT_TRUE(out.GetAudioVolume(&back));
        EXPECT_EQ(back, c.volume);
        out.SetMute(c.mute);
        ASSERT_TRUE(out.Start());
        const auto tone = Tone(320, 10000);  // 40 ms
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(out.Write(reinterpret_cast<const u8*>(tone.data()), s32(tone.size() * 2)));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));  // the source's pace
        }
        EXPECT_TRUE(PlayedMoreThan(file, 8000u));  // at least half a second came out
    }
    const auto played = ReadFile(file);
    ASSERT_GT(played.size(), 8000u);
    const int peak = Peak(played);
    EXPECT_GE(peak, c.lowest);
    EXPECT_LE(peak, c.highest);
}

INSTANTIATE_TEST_SUITE_P(Levels, AudioOutLevel,
                         ::testing::Values(LevelCase{"full", 255, 0, 9900, 10000},
                                           LevelCase{"half", 128, 0, 4900, 5030}, LevelCase{"muted", 255, 1, 0, 0},
                                           LevelCase{"silent", 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioOutRing, LargeWritesNeverOverrunTheRing) {
    const CTempDir tmp(std::string("codec_") + "ring");
    const auto& dir = tmp.Path();
    UseDiskDriver(dir);
    TDecoderParam param{};
    TDecoderState state{};
    CVxvAudioOut out;
    ASSERT_TRUE(out.SetRatio(&param, &state, 0, 0));  // paused: nothing is consumed
    const s32 ring = out.RingSize();
    struct {
        s32 len;
    } writes[] = {{100}, {ring - 200}, {ring + 3000}, {3 * ring + 2}, {5}, {ring}, {7}};
    for (const auto& w : writes) {
        std::vector<u8> block(size_t(w.len), 0x11);
        ASSERT_TRUE(out.Write(block.data(), w.len));
        EXPECT_LE(out.Buffered(), ring) << "after a write of " << w.len;
        EXPECT_EQ(state.tStatus.m_dwAudioBufSize, u32(out.Buffered()));
    }
    // A ring with fewer than two chunks free keeps only the start length before appending.
    out.Stop();
    std::vector<u8> fill(size_t(ring - 640 - 2), 0x22);
    ASSERT_TRUE(out.Write(fill.data(), s32(fill.size())));
    std::vector<u8> small(100, 0x33);
    ASSERT_TRUE(out.Write(small.data(), 100));
    EXPECT_EQ(out.Buffered(), out.StartLen() + 100);
    EXPECT_FALSE(out.Write(nullptr, 10));
}

class NoWatchdogOut : public CVxvAudioOut {
protected:
    bool StartWatchdog() override { return false; }
};

TEST(AudioOutInit, FailsWhenTheWatchdogCannotStart) {
    const CTempDir tmp(std::string("codec_") + "watchdog");
    const auto& dir = tmp.Path();
    UseDiskDriver(dir);
    TDecoderParam param{};
    TDecoderState state{};
    NoWatchdogOut out;
    EXPECT_FALSE(out.SetRatio(&param, &state, 0, 0));
    EXPECT_EQ(param.dwErrorId, 10141u);
    EXPECT_FALSE(out.HasDevice());
    const u8 pcm[64] = {};
    EXPECT_FALSE(out.Write(pcm, 64));
}

TEST(AudioOutFormats, SameRateKeepsTheDeviceAndBadModesAreRefused) {
    const CTempDir tmp(std::string("codec_") + "formats");
    const auto& dir = tmp.Path();
    UseDiskDriver(dir);
    TDecoderParam param{};
    TDecoderState state{};
    CVxvAudioOut out;
    ASSERT_TRUE(out.SetRatio(&param, &state, 0, 0));
    const u8 pcm[640] = {};
    ASSERT_TRUE(out.Write(pcm, 640));
    ASSERT_TRUE(out.SetRatio(&param, &state, 8, 0));  // 8000 Hz mono again: ring kept
    EXPECT_EQ(out.Buffered(), 640);
    EXPECT_FALSE(out.SetRatio(&param, &state, 99, 26));
    EXPECT_EQ(param.dwErrorId, 10001u);
    ASSERT_TRUE(out.SetRatio(&param, &state, 99, 4));  // mono 32000 Hz
    EXPECT_EQ(DWORD(out.OutputFormat().nSamplesPerSec), 32000u);
    EXPECT_EQ(int(out.OutputFormat().nChannels), 1);
    EXPECT_EQ(out.ChunkLen(), 2560);
}

// The decoder's audio calls, with G.711 frames handed in as the receiver hands them in.
TEST(DecoderAudio, PlaysFramesWithVolumeAndStatistics) {
    const CTempDir tmp(std::string("codec_") + "decaudio");
    const auto& dir = tmp.Path();
    const auto file = UseDiskDriver(dir);
    const auto coded = dir / "tone.ulaw", ref = dir / "ref.pcm";
    ASSERT_TRUE(codectest::Run(
        "ffmpeg -nostdin -y -loglevel error -f lavfi -i \"sine=frequency=440:sample_rate=8000:duration=1\" "
        "-ar 8000 -ac 1 -f mulaw " +
        coded.string()));
    ASSERT_TRUE(codectest::Run("ffmpeg -nostdin -y -loglevel error -f mulaw -ar 8000 -ac 1 -i " + coded.string() +
                               " -f s16le " + ref.string()));
    const auto ulaw = ReadFile(coded), want = ReadFile(ref);
    ASSERT_GE(ulaw.size(), 8000u);
    ASSERT_GT(want.size(), 8000u);
    // The middle of the decoded tone, to be found in what was played, sample for sample.
    const std::vector<uint8_t> probe(want.begin() + 6400, want.begin() + 7040);
    auto probePlayed = [&] {
        const auto played = ReadFile(file);
        return std::search(played.begin(), played.end(), probe.begin(), probe.end()) != played.end();
    };
    {
        CVxvDecoder dec;
        EXPECT_EQ(dec.SetAudioVolume(10), 10012);  // before create: no audio part
        TAudioDecoder a{};
        a.m_nAudioPlayBufNum = 10;
        a.m_nAudioStartPlayBufNum = 2;
        ASSERT_EQ(dec.CreateDecoder(nullptr, &a), 0);
        ASSERT_EQ(dec.StartRcvAudio(), 0);
        ASSERT_EQ(dec.StartAudioDec(), 0);
        ASSERT_EQ(dec.SetAudioVolume(255), 0);
        u8 volume = 0;
        ASSERT_EQ(dec.GetAudioVolume(&volume), 0);
        EXPECT_EQ(volume, 255);
        TDecoderStatus status{};
        dec.GetDecoderStatus(&status);
        EXPECT_EQ(status.m_bAudioDecStart, 1u);
        EXPECT_EQ(status.m_bRcvAudioStart, 1u);
        u32 id = 1;
        for (size_t at = 0; at + 160 <= ulaw.size(); at += 160, ++id) {
            if (id == 5) id = 7;  // two frames lost on the way
            TFrameHdr f{};
            f.m_byMediaType = 0;
            f.m_pData = const_cast<u8*>(ulaw.data() + at);
            f.m_dwDataSize = 160;
            f.m_dwFrameID = id;
            f.m_dwSSRC = 0x1234;
            CVxvDecoder::AllDecCallBack(&f, reinterpret_cast<uintptr_t>(&dec));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the receiver's pace
        }
        EXPECT_TRUE(corvane_test::WaitUntil(probePlayed, 30000, 20));
        dec.GetDecoderStatus(&status);
        EXPECT_EQ(status.m_dwAudioMediaType, 0u);
        TDecoderStatis statis{};
        dec.GetDecoderStatis(&statis);
        EXPECT_EQ(statis.m_dwAudioRecvFrame, u32(ulaw.size() / 160));
        EXPECT_EQ(statis.m_dwAudioLoseFrame, 2u);
        WAVEFORMATEX coded_fmt{}, pcm_fmt{};
        EXPECT_TRUE(dec.GetAudioSampleInfo(&coded_fmt, &pcm_fmt));
        EXPECT_EQ(int(coded_fmt.wFormatTag), 0x0007);
        EXPECT_EQ(DWORD(pcm_fmt.nSamplesPerSec), 8000u);
        ASSERT_EQ(dec.StopAudioDec(), 0);
        ASSERT_EQ(dec.StopRcvAudio(), 0);
    }
    EXPECT_TRUE(probePlayed());
}

}  // namespace

namespace {

TFrameHdr MuLawFrame(u8* data, u32 id, u32 ssrc) {
    TFrameHdr f{};
    f.m_byMediaType = 0;
    f.m_pData = data;
    f.m_dwDataSize = 160;
    f.m_dwFrameID = id;
    f.m_dwSSRC = ssrc;
    return f;
}

// Frame ids 1, 2, 5, 6 lose two frames; a new SSRC starts a new chain without a loss.
TEST(AudioDecFrames, CountsLossAcrossIdsAndSsrcChanges) {
    const CTempDir tmp(std::string("codec_") + "loss");
    const auto& dir = tmp.Path();
    UseDiskDriver(dir);
    TDecoderParam param{};
    TDecoderState state{};
    CVxvAudioDec dec;
    ASSERT_TRUE(dec.Create(&param, &state));
    ASSERT_TRUE(dec.StartRcvAudio());
    ASSERT_TRUE(dec.StartAudioDec());
    u8 data[160];
    std::memset(data, 0xFF, sizeof data);
    const struct { u32 id, ssrc; } frames[] = {{1, 7}, {2, 7}, {5, 7}, {6, 7}, {100, 8}, {101, 8}};
    for (const auto& fr : frames) {
        TFrameHdr f = MuLawFrame(data, fr.id, fr.ssrc);
        CVxvAudioDec::AudioDataProc(&f, reinterpret_cast<uintptr_t>(&dec));
    }
    EXPECT_EQ(state.tStatis.m_dwAudioRecvFrame, 6u);
    EXPECT_EQ(state.tStatis.m_dwAudioLoseFrame, 2u);
    EXPECT_EQ(state.tStatus.m_dwAudioMediaType, 0u);
    EXPECT_TRUE(dec.AudioOut()->HasDevice());
}

// In receive-only mode frames are counted but no stream or output is ever set up.
TEST(AudioDecFrames, ReceiveOnlyCountsWithoutPlaying) {
    const CTempDir tmp(std::string("codec_") + "rcvonly");
    const auto& dir = tmp.Path();
    UseDiskDriver(dir);
    TDecoderParam param{};
    TDecoderState state{};
    CVxvAudioDec dec;
    dec.SetRcvOnly(1);
    ASSERT_TRUE(dec.Create(&param, &state));
    ASSERT_TRUE(dec.StartRcvAudio());
    ASSERT_TRUE(dec.StartAudioDec());
    u8 data[160] = {};
    for (u32 id = 1; id <= 5; ++id) {
        TFrameHdr f = MuLawFrame(data, id, 1);
        CVxvAudioDec::AudioDataProc(&f, reinterpret_cast<uintptr_t>(&dec));
    }
    EXPECT_EQ(state.tStatis.m_dwAudioRecvFrame, 5u);
    EXPECT_FALSE(dec.AudioOut()->HasDevice());
    EXPECT_EQ(dec.AudioOut()->Buffered(), 0);
    CVxvAudioDec::AudioDataProc(nullptr, reinterpret_cast<uintptr_t>(&dec));  // ignored
}

}  // namespace

namespace {

// Without a sound device the output still counts as set up and drops the audio.
TEST(AudioOutInit, NoSoundDeviceIsSuccessWithoutDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    TDecoderParam param{};
    TDecoderState state{};
    CVxvAudioOut out;
    EXPECT_TRUE(out.SetRatio(&param, &state, 0, 0));
    EXPECT_EQ(param.dwErrorId, 10013u);
    EXPECT_FALSE(out.HasDevice());
    const u8 pcm[64] = {};
    EXPECT_FALSE(out.Write(pcm, 64));
    EXPECT_TRUE(out.Start());
    EXPECT_FALSE(out.SetAudioVolume(100));
    EXPECT_EQ(param.dwErrorId, 10014u);
}

}  // namespace

namespace {

std::vector<int16_t> Samples(const std::vector<uint8_t>& raw) {
    std::vector<int16_t> s(raw.size() / 2);
    std::memcpy(s.data(), raw.data(), s.size() * 2);
    return s;
}

// The dominant frequency of the loudest second of a played file, from its zero crossings.
// The pitch of the played tone. Under load the device may play silence (exact zeros) where a
// buffer came late; those stretches carry no time of the tone, so only sounding samples count.
double PlayedFrequency(const std::vector<int16_t>& s, int rate) {
    size_t first = 0;
    while (first < s.size() && std::abs(int(s[first])) < 1000) ++first;
    const size_t from = first + size_t(rate) / 10, n = size_t(rate) / 2;  // skip the start, then half a second
    if (from + n > s.size()) return 0;
    int crossings = 0;
    size_t sounding = 0;
    int16_t last = 0;
    for (size_t i = from; i < s.size() && sounding < n; ++i) {
        if (s[i] == 0) continue;
        if (sounding > 0 && (last < 0) != (s[i] < 0)) ++crossings;
        last = s[i];
        ++sounding;
    }
    if (sounding < n) return 0;
    return crossings / 2.0 / 0.5;
}

// With a higher output rate enabled, 8000 Hz audio is played at 48000 Hz at its own pitch.
TEST(AudioOutResample, PlaysEightKilohertzAudioAtFortyEightKilohertz) {
    const CTempDir tmp(std::string("codec_") + "resample");
    const auto& dir = tmp.Path();
    const auto file = UseDiskDriver(dir);
    TDecoderParam param{};
    TDecoderState state{};
    {
        CVxvAudioOut out;
        out.SetProSamplesPerSec(1, 8000, 48000);
        ASSERT_TRUE(out.SetRatio(&param, &state, 0, 0));
        EXPECT_TRUE(out.Resampling());
        EXPECT_EQ(DWORD(out.OutputFormat().nSamplesPerSec), 48000u);
        EXPECT_EQ(DWORD(out.OutputFormat().nAvgBytesPerSec), 96000u);
        EXPECT_EQ(out.ChunkLen(), 3840);
        EXPECT_EQ(out.RingSize(), 38400);
        EXPECT_EQ(out.StartLen(), 1280);  // two chunks, in source bytes
        ASSERT_TRUE(out.Start());
        const auto tone = Tone(320, 10000);  // 40 ms of 400 Hz at 8000 Hz
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(out.Write(reinterpret_cast<const u8*>(tone.data()), s32(tone.size() * 2)));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));  // the source's pace
        }
        EXPECT_TRUE(PlayedMoreThan(file, 2 * 48000u));
    }
    const auto played = Samples(ReadFile(file));
    ASSERT_GT(played.size(), 48000u);
    EXPECT_NEAR(PlayedFrequency(played, 48000), 400.0, 20.0);
}

// The output rate follows the switch; a stream whose rate is not a multiple of 8000, or is
// already at the wanted rate, is played as it is.
TEST(AudioOutResample, SwitchingAndRatesThatStayAsTheyAre) {
    const CTempDir tmp(std::string("codec_") + "resample_switch");
    const auto& dir = tmp.Path();
    UseDiskDriver(dir);
    TDecoderParam param{};
    TDecoderState state{};
    CVxvAudioOut out;
    out.SetProSamplesPerSec(1, 8000, 16000);
    ASSERT_TRUE(out.SetRatio(&param, &state, 0, 0));
    EXPECT_EQ(DWORD(out.OutputFormat().nSamplesPerSec), 16000u);
    out.SetProSamplesPerSec(0, 8000, 16000);  // off again: the next frame re-initialises
    ASSERT_TRUE(out.SetRatio(&param, &state, 0, 0));
    EXPECT_FALSE(out.Resampling());
    EXPECT_EQ(DWORD(out.OutputFormat().nSamplesPerSec), 8000u);
    EXPECT_EQ(out.ChunkLen(), 640);
    struct Case {
        const char* name;
        s32 type;
        u8 mode;
        u32 rate;
    } cases[] = {
        {"44100 Hz stereo AAC", 110, 0, 44100},
        {"48000 Hz AAC at 48000", 109, 0, 48000},
    };
    out.SetProSamplesPerSec(1, 8000, 48000);
    for (const Case& c : cases) {
        ASSERT_TRUE(out.SetRatio(&param, &state, c.type, c.mode)) << c.name;
        EXPECT_FALSE(out.Resampling()) << c.name;
        EXPECT_EQ(DWORD(out.OutputFormat().nSamplesPerSec), c.rate) << c.name;
    }
}

// The start count 0 switches the adaptive start on (and is stored as 2).
TEST(AudioOutInit, StartCountZeroMeansAdaptiveStart) {
    const CTempDir tmp(std::string("codec_") + "adaptive");
    const auto& dir = tmp.Path();
    UseDiskDriver(dir);
    TDecoderParam param{};
    TDecoderState state{};
    CVxvAudioOut adaptive;
    ASSERT_TRUE(adaptive.SetRatio(&param, &state, 0, 0));
    EXPECT_TRUE(adaptive.Adaptive());
    EXPECT_EQ(param.m_nAudioStartPlayBufNum, 2);
    TDecoderParam fixed{};
    fixed.m_nAudioStartPlayBufNum = 3;
    CVxvAudioOut plain;
    ASSERT_TRUE(plain.SetRatio(&fixed, &state, 0, 0));
    EXPECT_FALSE(plain.Adaptive());
    EXPECT_EQ(plain.StartLen(), 3 * 640);
}

// The decoder's sample-rate switch: refused rates, the reported output format, and the
// played G.711 stream at 48000 Hz.
TEST(DecoderAudio, EnableProSamplesPerSecResamplesTheStream) {
    const CTempDir tmp(std::string("codec_") + "decresample");
    const auto& dir = tmp.Path();
    const auto file = UseDiskDriver(dir);
    const auto coded = dir / "tone.ulaw";
    ASSERT_TRUE(codectest::Run(
        "ffmpeg -nostdin -y -loglevel error -f lavfi -i \"sine=frequency=440:sample_rate=8000:duration=1\" "
        "-ar 8000 -ac 1 -f mulaw " +
        coded.string()));
    const auto ulaw = ReadFile(coded);
    ASSERT_GE(ulaw.size(), 8000u);
    {
        CVxvDecoder dec;
        EXPECT_EQ(dec.EnableProSamplesPerSec(1, 48000), 0);  // no audio part yet
        TAudioDecoder a{};
        a.m_nAudioPlayBufNum = 10;
        a.m_nAudioStartPlayBufNum = 2;
        ASSERT_EQ(dec.CreateDecoder(nullptr, &a), 0);
        EXPECT_EQ(dec.EnableProSamplesPerSec(1, 44100), 0);
        EXPECT_EQ(dec.EnableProSamplesPerSec(1, 4000), 0);
        EXPECT_EQ(dec.EnableProSamplesPerSec(1, 48000), 1);
        ASSERT_EQ(dec.StartRcvAudio(), 0);
        ASSERT_EQ(dec.StartAudioDec(), 0);
        u32 id = 1;
        for (size_t at = 0; at + 160 <= ulaw.size(); at += 160, ++id) {
            TFrameHdr f{};
            f.m_byMediaType = 0;
            f.m_pData = const_cast<u8*>(ulaw.data() + at);
            f.m_dwDataSize = 160;
            f.m_dwFrameID = id;
            CVxvDecoder::AllDecCallBack(&f, reinterpret_cast<uintptr_t>(&dec));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the receiver's pace
        }
        // Played out at the device's pace: wait for the half second the check needs.
        EXPECT_TRUE(PlayedMoreThan(file, 2 * 24000u));
        WAVEFORMATEX coded_fmt{}, pcm_fmt{};
        EXPECT_TRUE(dec.GetAudioSampleInfo(&coded_fmt, &pcm_fmt));
        EXPECT_EQ(DWORD(coded_fmt.nSamplesPerSec), 8000u);
        EXPECT_EQ(DWORD(pcm_fmt.nSamplesPerSec), 48000u);
        EXPECT_EQ(dec.StopAudioDec(), 0);
    }
    const auto played = Samples(ReadFile(file));
    ASSERT_GT(played.size(), 24000u);
    EXPECT_NEAR(PlayedFrequency(played, 48000), 440.0, 20.0);
}

}  // namespace
