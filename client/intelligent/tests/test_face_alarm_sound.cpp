// The face page's alarm sound: which wave files it reads, and that it plays its samples
// over and over until stopped (SDL's disk driver stands for the sound card).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/intelligent/face_alarm_sound.h"
#include "testing/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// SDL reads its driver settings at its first use: set before any test runs.
struct DiskDriver {
    // Runs while globals are constructed, before main. mkdtemp writes the final name into its
    // argument, hence a local array and not a literal.
    DiskDriver() {
        char tmpl[] = "/tmp/face_sound_XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
    }
    ~DiskDriver() { fs::remove_all(dir); }
    fs::path dir;
} g_disk;

// Builds the bytes by shifting, lowest first, so the files come out the same whatever the host's
// byte order: 16 becomes 10 00 00 00 in hex.
std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Le16(uint16_t v) { return std::string{char(v), char(v >> 8)}; }

std::string Fmt(uint16_t tag, uint16_t channels, uint16_t bits) {
    // Bytes per frame: two channels of 16 bits give 4, and at 8000 frames a second a byte rate of
    // 32000.
    const uint16_t align = uint16_t(channels * bits / 8);
    return "fmt " + Le32(16) + Le16(tag) + Le16(channels) + Le32(8000) + Le32(8000u * align) + Le16(align) + Le16(bits);
}
// The RIFF size covers the four letters of WAVE as well as the chunks, hence the added 4.
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }
std::string Data(const std::string& bytes) { return "data" + Le32(uint32_t(bytes.size())) + bytes; }

fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path p = g_disk.dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

TEST(FaceAlarmSound, ReadsSixteenBitPcmOnly) {
    // The explicit length is needed because the bytes contain zeros, which would otherwise end the
    // string early. The samples are 1, 32767, -32768 and 16.
    const std::string samples("\x01\x00\xff\x7f\x00\x80\x10\x00", 8);
    // Each refused file differs from an accepted one in a single respect. The LIST chunk declares
    // 3 bytes but occupies 4, since RIFF pads odd chunks, so a reader that ignores the padding
    // would miss the fmt chunk.
    struct {
        const char* name;
        std::string file;
        bool ok;
    } cases[] = {
        {"mono", Riff(Fmt(1, 1, 16) + Data(samples)), true},
        {"a chunk before fmt, odd-sized",
         Riff("LIST" + Le32(3) + "abc" + std::string(1, '\0') + Fmt(1, 2, 16) + Data(samples)), true},
        {"8-bit", Riff(Fmt(1, 1, 8) + Data(samples)), false},
        {"not PCM", Riff(Fmt(3, 1, 16) + Data(samples)), false},
        {"data before fmt", Riff(Data(samples) + Fmt(1, 1, 16)), false},
        {"no data", Riff(Fmt(1, 1, 16)), false},
        {"data past the end", Riff(Fmt(1, 1, 16) + "data" + Le32(100) + samples), false},
        {"not RIFF", "RIFX" + Riff(Fmt(1, 1, 16) + Data(samples)).substr(4), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        WAVEFORMATEX fmt{};
        std::vector<char> pcm;
        EXPECT_EQ(CFaceAlarmSound::ReadWave(Write("case.wav", c.file).string(), &fmt, &pcm), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(std::string(pcm.begin(), pcm.end()), samples) << c.name;
        }
    }
    // With null outputs, the missing file has to be refused before anything is written through
    // them.
    EXPECT_FALSE(CFaceAlarmSound::ReadWave((g_disk.dir / "missing.wav").string(), nullptr, nullptr));
}

// A 40 ms sound is played again and again: the device receives more than three times its
// samples before the sound is stopped.
TEST(FaceAlarmSound, LoopsUntilStopped) {
    std::string samples;
    // 320 samples at 8000 a second last 40 ms and take 640 bytes, so the wait below needs more
    // than 1920 bytes of output.
    for (int i = 0; i < 320; ++i) samples += Le16(uint16_t(i * 97));
    const fs::path wav = Write("alarm.wav", Riff(Fmt(1, 1, 16) + Data(samples)));
    CFaceAlarmSound sound;
    ASSERT_TRUE(sound.Start(wav.string()));
    EXPECT_TRUE(sound.Playing());
    const fs::path out = g_disk.dir / "out.raw";
    // Until the driver has created its output file the size query fails, which counts as nothing
    // written yet.
    auto written = [&] {
        std::error_code ec;
        const auto n = fs::file_size(out, ec);
        return ec ? 0 : n;
    };
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return written() > 3 * samples.size(); }, 30000, 5));
    sound.Stop();
    EXPECT_FALSE(sound.Playing());
    EXPECT_FALSE(sound.Start((g_disk.dir / "missing.wav").string()));
}

}  // namespace
