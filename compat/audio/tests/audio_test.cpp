// Output and capture through SDL's disk driver: the bytes written reach the device file at
// the set volume (0 = mute), finished headers are reported, and capture fills its buffers
// in order from the input file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "compat/audio/audio.h"
#include "compat/audio/play_sound.h"
#include "testing/support/test_support.h"

namespace {

// SDL reads its driver settings once, at its first use: set them before any test runs.
// (SDL 2.26 names the capture file SDL_DISKAUDIOFILEIN.)
struct DiskDriver {
    // Runs while the global below is constructed, ahead of main. mkdtemp writes the final name
    // into its argument, so the template is a local array and not a string literal.
    DiskDriver() {
        char tmpl[] = "/tmp/audio_test_XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
        setenv("SDL_DISKAUDIOFILEIN", (dir / "in.raw").c_str(), 1);
        std::vector<int16_t> in(16000);
        // A ramp from -7000 to 6993 in steps of 7 that starts over every 2000 samples. Neighbours
        // always differ, so a lost or doubled sample shifts everything after it and shows up in
        // the comparison. In total it is two seconds at 8 kHz.
        for (size_t i = 0; i < in.size(); ++i) in[i] = int16_t(int(i % 2000) * 7 - 7000);
        std::ofstream(dir / "in.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size() * 2));
    }
    ~DiskDriver() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
} g_disk;

WAVEFORMATEX Mono8k() { return WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0}; }

// Counts finished headers for output and capture alike; open and close messages are ignored. The
// count is atomic because the callback can run on another thread than the waiting test. The
// counter has to outlive the device, whose instance value points to it.
struct Counter {
    std::atomic<int> done{0};
    static void CALLBACK Proc(WaveDevice*, UINT msg, DWORD_PTR inst, DWORD_PTR, DWORD_PTR) {
        if (msg == MM_WOM_DONE || msg == MM_WIM_DATA) ++reinterpret_cast<Counter*>(inst)->done;
    }
    bool Wait(int n) {
        return corvane_test::WaitUntil([&] { return done >= n; }, 30000);
    }
};

// A missing file gives an empty result and an odd last byte is dropped: 5 bytes make 2 samples.
std::vector<int16_t> ReadSamples(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

TEST(WaveOut, PlaysAtTheSetVolumeAndReportsFinishedHeaders) {
    struct Case {
        DWORD volume;
        // The expected scaling: 0x7FFF is about half of 0xFFFF, in both the left and the right
        // word, so samples come out divided by 2.
        int divisor;  // 0 = muted
    } cases[] = {{0xFFFFFFFF, 1}, {0x7FFF7FFF, 2}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        Counter counter;
        HWAVEOUT hwo = nullptr;
        const WAVEFORMATEX fmt = Mono8k();
        ASSERT_EQ(waveOutOpen(&hwo, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(&Counter::Proc),
                              reinterpret_cast<DWORD_PTR>(&counter), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutSetVolume(hwo, c.volume), MMSYSERR_NOERROR);
        // Starts at a value that is none of the volumes tested, so a call that leaves it untouched
        // is noticed.
        DWORD v = 1;
        ASSERT_EQ(waveOutGetVolume(hwo, &v), MMSYSERR_NOERROR);
        EXPECT_EQ(v, c.volume);
        std::vector<int16_t> pcm(2000);
        // Runs from 1000 to 20990. No sample is 0, even after halving, which the search for the
        // first non-zero sample below relies on.
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(1000 + int(i) * 10);
        WAVEHDR h[2] = {};
        for (int k = 0; k < 2; ++k) {
            // Each header covers one half of `pcm`, 1000 samples or 2000 bytes. As the halves are
            // compared as one run below, a gap between the two headers would fail the test.
            h[k].lpData = reinterpret_cast<char*>(pcm.data() + k * 1000);
            h[k].dwBufferLength = 2000;
            // Writing before preparing must be refused and must not queue the header, or it would
            // be reported once too often.
            ASSERT_EQ(waveOutWrite(hwo, &h[k], sizeof(WAVEHDR)), WAVERR_UNPREPARED);
            ASSERT_EQ(waveOutPrepareHeader(hwo, &h[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
            ASSERT_EQ(waveOutWrite(hwo, &h[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        }
        ASSERT_TRUE(counter.Wait(2));
        EXPECT_TRUE(h[0].dwFlags & WHDR_DONE);
        EXPECT_EQ(waveOutUnprepareHeader(hwo, &h[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutReset(hwo), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutClose(hwo), MMSYSERR_NOERROR);

        // The device file holds silence until the first header, then the samples.
        const auto out = ReadSamples(g_disk.dir / "out.raw");
        size_t at = 0;
        while (at < out.size() && out[at] == 0) ++at;
        if (c.divisor == 0) {
            // Muted: every sample in the file is zero, so the search ran to its end and there is
            // nothing to compare.
            EXPECT_EQ(at, out.size());
            continue;
        }
        ASSERT_GE(out.size(), at + pcm.size());
        // The tolerance of 1 is for rounding: 0x7FFF is slightly less than half, so 1010 scales to
        // just under 505.
        for (size_t i = 0; i < pcm.size(); ++i) ASSERT_NEAR(out[at + i], pcm[i] / c.divisor, 1) << i;
    }
}

TEST(WaveIn, FillsBuffersInOrderFromTheDevice) {
    Counter counter;
    HWAVEIN hwi = nullptr;
    const WAVEFORMATEX fmt = Mono8k();
    ASSERT_EQ(waveInOpen(&hwi, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(&Counter::Proc),
                         reinterpret_cast<DWORD_PTR>(&counter), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    std::vector<int16_t> got(1600, 0);
    WAVEHDR h[2] = {};
    for (int k = 0; k < 2; ++k) {
        h[k].lpData = reinterpret_cast<char*>(got.data() + k * 800);
        h[k].dwBufferLength = 1600;
        ASSERT_EQ(waveInPrepareHeader(hwi, &h[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        // Both buffers are queued before the start, so capture has somewhere to put its first
        // samples. Each holds 800 samples, which are 1600 bytes.
        ASSERT_EQ(waveInAddBuffer(hwi, &h[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveInStart(hwi), MMSYSERR_NOERROR);
    ASSERT_TRUE(counter.Wait(2));
    EXPECT_EQ(h[1].dwBytesRecorded, 1600u);
    ASSERT_EQ(waveInReset(hwi), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInClose(hwi), MMSYSERR_NOERROR);
    const auto in = ReadSamples(g_disk.dir / "in.raw");
    // The buffers lie next to each other in `got`, so comparing it with the start of the input
    // checks both the order of filling and the join between them.
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], in[i]) << i;
}

// Buffers smaller than the device's period, handed back from the callback as the talk-back
// capture does: the captured stream arrives without a gap between buffers.
TEST(WaveIn, SmallBuffersRequeuedFromTheCallbackLoseNoSamples) {
    // Gathers the captured samples in the callback and hands each buffer straight back. `lock`
    // guards `got` against the test's thread, which polls Size, while `stop` is atomic and read
    // without the lock.
    struct Collector {
        HWAVEIN hwi = nullptr;
        std::mutex lock;
        std::vector<int16_t> got;
        std::atomic<bool> stop{false};
        static void CALLBACK Proc(WaveDevice*, UINT msg, DWORD_PTR inst, DWORD_PTR p1, DWORD_PTR) {
            if (msg != MM_WIM_DATA) return;
            auto* c = reinterpret_cast<Collector*>(inst);
            auto* h = reinterpret_cast<WAVEHDR*>(p1);
            {
                // The samples are copied out before the buffer is queued again, since capture may
                // then overwrite it. The lock ends with this block, so it is not held during
                // waveInAddBuffer.
                std::lock_guard<std::mutex> g(c->lock);
                const auto* s = reinterpret_cast<const int16_t*>(h->lpData);
                c->got.insert(c->got.end(), s, s + h->dwBytesRecorded / 2);
            }
            if (!c->stop) waveInAddBuffer(c->hwi, h, sizeof(WAVEHDR));
        }
        size_t Size() {
            std::lock_guard<std::mutex> g(lock);
            return got.size();
        }
    } c;
    const WAVEFORMATEX fmt = Mono8k();
    ASSERT_EQ(waveInOpen(&c.hwi, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(&Collector::Proc),
                         reinterpret_cast<DWORD_PTR>(&c), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // Three buffers of 240 samples, 30 ms or 480 bytes each.
    std::vector<int16_t> bufs(3 * 240);
    WAVEHDR h[3] = {};
    for (int k = 0; k < 3; ++k) {
        h[k].lpData = reinterpret_cast<char*>(bufs.data() + k * 240);
        h[k].dwBufferLength = 480;
        ASSERT_EQ(waveInPrepareHeader(c.hwi, &h[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInAddBuffer(c.hwi, &h[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveInStart(c.hwi), MMSYSERR_NOERROR);
    // 6000 samples fill 25 buffers, so the three must go round about eight times. The result is
    // not checked here because the size is asserted after closing.
    corvane_test::WaitUntil([&] { return c.Size() >= 6000; }, 30000);
    // Set before the reset, so that buffers reported while it runs are not queued again.
    c.stop = true;
    ASSERT_EQ(waveInReset(c.hwi), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInClose(c.hwi), MMSYSERR_NOERROR);
    std::lock_guard<std::mutex> g(c.lock);
    ASSERT_GE(c.got.size(), 6000u);
    const auto in = ReadSamples(g_disk.dir / "in.raw");
    for (size_t i = 0; i < 6000; ++i) ASSERT_EQ(c.got[i], in[i]) << i;
}

TEST(WaveOut, RefusesFormatsItCannotPlay) {
    HWAVEOUT hwo = nullptr;
    // Each case starts from a playable format and changes one field, so the refusal can be traced
    // to that field.
    WAVEFORMATEX fmt = Mono8k();
    fmt.wBitsPerSample = 8;
    EXPECT_EQ(waveOutOpen(&hwo, WAVE_MAPPER, &fmt, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    fmt = Mono8k();
    fmt.wFormatTag = 0x55;
    EXPECT_EQ(waveOutOpen(&hwo, WAVE_MAPPER, &fmt, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    // The header is null as well, so the handle has to be checked before the header is touched.
    EXPECT_EQ(waveOutWrite(nullptr, nullptr, 0), MMSYSERR_INVALHANDLE);
}

// A wave file of 16-bit mono PCM at 8 kHz holding `samples`.
std::filesystem::path WriteWave(const std::string& name, const std::vector<int16_t>& samples) {
    // The lowest `n` bytes of `v`, least significant first: le(8000, 4) gives 40 1F 00 00 in hex.
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char(v >> 8 * i);
        return s;
    };
    const std::string data(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    // The 16-byte format body, in order: PCM tag, one channel, rate, bytes per second (8000 * 2),
    // block align and bits per sample.
    const std::string fmt =
        "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
    // The RIFF size counts from "WAVE" on, which is why that name is part of the body. With 320
    // samples it is 4 + 24 + 8 + 640 = 676. Two-byte samples keep the data size even, so no pad
    // byte is needed.
    const std::string body = "WAVE" + fmt + "data" + le(uint32_t(data.size()), 4) + data;
    const auto p = g_disk.dir / name;
    std::ofstream(p, std::ios::binary) << "RIFF" << le(uint32_t(body.size()), 4) << body;
    return p;
}

uintmax_t DeviceBytes() {
    std::error_code ec;
    const auto n = std::filesystem::file_size(g_disk.dir / "out.raw", ec);
    // Counts as 0 when the size cannot be read, for example before the device file exists.
    return ec ? 0 : n;
}

// A looping sound plays on until a call without a file stops it; a waiting one-shot
// returns after its samples reached the device; bad files are refused and stop nothing
// twice.
TEST(PlaySound, LoopsUntilStoppedAndPlaysOnceWhenWaitedFor) {
    std::vector<int16_t> samples(320);
    // The largest value is 319 * 97 = 30943, which still fits 16 bits.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 97);
    const auto wav = WriteWave("loop.wav", samples);
    ASSERT_TRUE(sndPlaySoundA(wav.c_str(), SND_ASYNC | SND_LOOP | SND_FILENAME));
    const uintmax_t from = DeviceBytes();
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return DeviceBytes() > from + 3 * samples.size() * 2; }, 30000, 5))
        << "the sound does not repeat";
    EXPECT_TRUE(sndPlaySoundA(nullptr, 0));

    std::vector<int16_t> once(160);
    // Starts at -7000 and climbs by 53, while the loop climbs by 97 from 0, so neither the looped
    // sound nor silence can pass for this run in the search below.
    for (size_t i = 0; i < once.size(); ++i) once[i] = int16_t(-7000 + int(i) * 53);
    EXPECT_TRUE(sndPlaySoundA(WriteWave("once.wav", once).c_str(), SND_SYNC | SND_FILENAME));
    // Read directly after the call: a synchronous play returns once its header is finished and the
    // device closed.
    const auto out = ReadSamples(g_disk.dir / "out.raw");
    EXPECT_TRUE(std::search(out.begin(), out.end(), once.begin(), once.end()) != out.end())
        << "the one-shot's samples did not reach the device";

    const std::string bad = (g_disk.dir / "bad.wav").string();
    std::ofstream(bad, std::ios::binary) << "RIFF\x04\x00\x00\x00WAVE";
    // Here and for the missing file ReadWaveFile returns false, so the call fails before a device
    // is opened.
    EXPECT_FALSE(sndPlaySoundA(bad.c_str(), SND_ASYNC | SND_LOOP | SND_FILENAME));
    EXPECT_FALSE(sndPlaySoundA((g_disk.dir / "missing.wav").c_str(), SND_ASYNC | SND_LOOP | SND_FILENAME));
    // Stopping when nothing plays is no error: the player has no open device and the call returns
    // TRUE.
    EXPECT_TRUE(sndPlaySoundA(nullptr, 0));
}

}  // namespace
