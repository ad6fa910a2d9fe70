// Audio frames made by ffmpeg decode through the codec wrapper to the PCM that ffmpeg's own
// decoder gives for the same stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testing/support/clip_support.h"
#include "media/codec/vxv_mp3_codec.h"

namespace {

using codectest::CTempDir;
using codectest::ReadFile;

// How a coded stream is cut into frames: at a fixed size, or by the length worked out from each
// frame's header.
enum class Split { Fixed, Adts, Mpeg };

struct CodecCase {
    const char* name;
    const char* encode;  // ffmpeg output options for the coded file
    // Headerless G.711 files don't tell their rate or channel count, so these options must repeat
    // what the encoder was given.
    const char* input;   // ffmpeg input options to read it back
    int mediaType;
    uint8_t mode;
    int rate;
    Split split;
    size_t frameBytes;  // for Split::Fixed
    // Zero also switches off the alignment step, so such a codec must match from its very first
    // sample.
    int tolerance;      // largest sample difference allowed (float decoders round once more)
};

// The MP3 options leave out the ID3 tag and the Xing frame, so the file begins directly with an
// audio frame. A leading tag would fail the sync test in Frames and yield no frames at all.
const CodecCase kCases[] = {
    {"mulaw", "-ar 8000 -ac 1 -f mulaw", "-f mulaw -ar 8000 -ac 1", 0, 0, 8000, Split::Fixed, 160, 0},
    {"alaw", "-ar 8000 -ac 1 -f alaw", "-f alaw -ar 8000 -ac 1", 8, 0, 8000, Split::Fixed, 160, 0},
    {"g722", "-ar 16000 -ac 1 -c:a g722 -f g722", "-f g722", 9, 0, 16000, Split::Fixed, 160, 0},
    {"aac", "-ar 16000 -ac 1 -c:a aac -b:a 32k -f adts", "-f aac", 102, 0, 16000, Split::Adts, 0, 2},
    {"mp3", "-ar 32000 -ac 1 -c:a libmp3lame -b:a 64k -write_xing 0 -id3v2_version 0 -f mp3", "-f mp3", 99, 3, 32000,
     Split::Mpeg, 0, 2},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

// Cuts the stream from front to back and stops at the first header that doesn't fit, returning the
// frames found so far. The caller's minimum frame count catches a stop near the start.
std::vector<std::vector<uint8_t>> Frames(const std::vector<uint8_t>& s, const CodecCase& c) {
    std::vector<std::vector<uint8_t>> out;
    size_t at = 0;
    while (at < s.size()) {
        size_t len = 0;
        if (c.split == Split::Fixed) {
            len = std::min(c.frameBytes, s.size() - at);
        } else if (c.split == Split::Adts) {
            if (at + 7 > s.size() || s[at] != 0xFF || (s[at + 1] & 0xF0) != 0xF0) break;
            // The 13-bit length is spread over three bytes, as 2, 8 and 3 bits, and includes the
            // header. With 0, 0x12 and 0x20 in those bits it is 144 + 1 = 145.
            len = ((s[at + 3] & 0x03u) << 11) | (size_t(s[at + 4]) << 3) | (s[at + 5] >> 5);
        } else {
            // MPEG-1 layer III: 144 x bit rate / sample rate (+ padding) bytes.
            if (at + 4 > s.size() || s[at] != 0xFF || (s[at + 1] & 0xE0) != 0xE0) break;
            static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
            static const int kRates[4] = {44100, 48000, 32000, 0};
            const int br = kBitrates[s[at + 2] >> 4] * 1000, sr = kRates[(s[at + 2] >> 2) & 3];
            if (!br || !sr) break;
            // At 64 kbit/s and 32000 Hz this gives 144 * 64000 / 32000 = 288 bytes, plus one when
            // the padding bit is set.
            len = size_t(144 * br / sr + ((s[at + 2] >> 1) & 1));
        }
        // A zero length would keep the loop in place forever, and a frame cut off by the end of
        // the file is dropped.
        if (len == 0 || at + len > s.size()) break;
        out.emplace_back(s.begin() + long(at), s.begin() + long(at + len));
        at += len;
    }
    return out;
}

// Takes the bytes in host order, which matches ffmpeg's s16le on a little-endian machine. An odd
// last byte is ignored.
std::vector<int16_t> Samples(const std::vector<uint8_t>& b) {
    std::vector<int16_t> v(b.size() / 2);
    std::memcpy(v.data(), b.data(), v.size() * 2);
    return v;
}

// The shift of `got` against `ref` (in samples) with the fewest differing samples.
long BestShift(const std::vector<int16_t>& ref, const std::vector<int16_t>& got, long range) {
    long best = 0;
    double bestErr = 1e300;
    for (long d = -range; d <= range; ++d) {
        double err = 0;
        size_t n = 0;
        // Every seventh sample is enough to rank the shifts and keeps the search over 4801
        // candidates short.
        for (size_t i = 0; i < ref.size(); i += 7) {
            const long j = long(i) + d;
            if (j < 0 || j >= long(got.size())) continue;
            err += std::abs(int(ref[i]) - int(got[size_t(j)]));
            ++n;
        }
        // About a seventh of the reference is sampled, so this bound demands that half of those
        // positions overlap. Without it, a shift with a tiny overlap could win by chance.
        if (n > ref.size() / 14 && err / double(n) < bestErr) {
            bestErr = err / double(n);
            best = d;
        }
    }
    return best;
}

class AudioCodecMatch : public ::testing::TestWithParam<CodecCase> {};

TEST_P(AudioCodecMatch, DecodesToFfmpegPcm) {
    const CodecCase& c = GetParam();
    const CTempDir tmp(std::string("codec_") + c.name);
    const auto& dir = tmp.Path();
    ASSERT_FALSE(dir.empty());
    const auto coded = dir / "coded.bin", ref = dir / "ref.pcm";
    const std::string src =
        "-f lavfi -i \"sine=frequency=523:sample_rate=" + std::to_string(c.rate) + ":duration=2,volume=0.4\"";
    ASSERT_TRUE(codectest::Run("ffmpeg -nostdin -y -loglevel error " + src + " " + c.encode + " " + coded.string()));
    // The reference is decoded from the coded file, not from the source tone, so coding loss is
    // the same on both sides and only the decoders are compared.
    ASSERT_TRUE(codectest::Run("ffmpeg -nostdin -y -loglevel error " + std::string(c.input) + " -i " + coded.string() +
                               " -f s16le -ac 1 " + ref.string()));
    const auto frames = Frames(ReadFile(coded), c);
    ASSERT_GT(frames.size(), 10u);

    TDecoderParam param{};
    TDecoderState state{};
    CVxvMp3Codec codec;
    ASSERT_TRUE(codec.SetRatio(&param, &state, c.mediaType, c.mode, 0, 0)) << param.dwErrorId;
    EXPECT_EQ(state.tStatus.m_dwAudioMediaType, u32(c.mediaType));
    std::vector<uint8_t> pcm;
    for (const auto& f : frames) {
        u8* out = nullptr;
        s32 len = 0;
        ASSERT_TRUE(codec.Covert(f.data(), s32(f.size()), &out, &len)) << param.dwErrorId;
        // The output pointer is set by the codec, so the bytes are copied out before the next call
        // and never freed here.
        pcm.insert(pcm.end(), out, out + len);
    }
    const auto want = Samples(ReadFile(ref)), got = Samples(pcm);
    ASSERT_GT(want.size(), size_t(c.rate));
    // Decoders may differ in how much start-up delay they hand out; align, then compare.
    const long shift = c.tolerance ? BestShift(want, got, 2400) : 0;
    size_t compared = 0, off = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        const long j = long(i) + shift;
        if (j < 0 || j >= long(got.size())) continue;
        ++compared;
        if (std::abs(int(want[i]) - int(got[size_t(j)])) > c.tolerance) ++off;
    }
    // Only overlapping samples are compared, so a decoder returning too little could pass
    // unnoticed. For 2 s at 16000 Hz, 28800 of 32000 samples must overlap, which leaves room for
    // the largest shift of 2400.
    EXPECT_GE(compared, want.size() * 9 / 10) << "shift " << shift << " got " << got.size();
    EXPECT_EQ(off, 0u) << "of " << compared << " samples, shift " << shift;
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioCodecMatch, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct IndexCase {
    int type;
    uint8_t mode;
    uint8_t index;
    WORD tag;
    DWORD rate;
};

// Format choice by media type and mode.
TEST(AudioCodecFormats, ChoosesPairByTypeAndMode) {
    const IndexCase cases[] = {
        {99, 4, 4, 0x0055, 32000},      {4, 8, 8, 0x0042, 8000},        {4, 1, 7, 0x0042, 8000},
        {102, 0x22, 18, 0x00FF, 44100}, {102, 0x12, 14, 0xA106, 16000}, {102, 0x20, 14, 0xA106, 16000},
        {102, 0, 14, 0xA106, 16000},    {0, 0, 6, 0x0007, 8000},        {8, 0, 5, 0x0006, 8000},
    };
    for (const auto& c : cases) {
        // The lookup goes in two steps, from type and mode to index, then from index to format
        // pair. Several modes may share an index: type 102 gives 14 for 0x12, 0x20 and 0, but 18
        // for 0x22.
        EXPECT_EQ(AudioFormatIndex(c.type, c.mode), c.index) << c.type << "/" << int(c.mode);
        const int pair = AudioPairOfIndex(c.index);
        EXPECT_EQ(WORD(AudioCodedFormat(pair).tFmt.wFormatTag), c.tag);
        EXPECT_EQ(DWORD(AudioPcmFormat(pair).tFmt.nSamplesPerSec), c.rate);
    }
    EXPECT_EQ(DWORD(AudioCodedFormat(AudioPairOfIndex(4)).tFmt.nAvgBytesPerSec), 6000u);  // pair 26
    // Indexes 7 and 8 share tag 0x0042 and 8000 Hz, so the table can't tell their formats apart;
    // the byte rate pins down the one for index 8.
    EXPECT_EQ(DWORD(AudioCodedFormat(AudioPairOfIndex(8)).tFmt.nAvgBytesPerSec), 800u);   // pair 7
}

TEST(AudioCodecFormats, RefusesUnknownTypesAndModes) {
    TDecoderParam param{};
    TDecoderState state{};
    CVxvMp3Codec codec;
    EXPECT_FALSE(codec.SetRatio(&param, &state, 99, 5, 0, 0));
    EXPECT_EQ(param.dwErrorId, 10001u);
    // Reset so that the next check can't pass on the code left by the first refusal.
    param.dwErrorId = 0;
    EXPECT_FALSE(codec.SetRatio(&param, &state, 1, 0, 0, 0));
    EXPECT_EQ(param.dwErrorId, 10001u);
    // Receive-only: the format is chosen but no stream is opened, so nothing converts.
    ASSERT_TRUE(codec.SetRatio(&param, &state, 0, 0, 0, 1));
    u8 frame[160] = {}, *out = nullptr;
    s32 len = 0;
    EXPECT_FALSE(codec.Covert(frame, 160, &out, &len));
}

TEST(AudioCodecFormats, OversizedFrameIsRefused) {
    TDecoderParam param{};
    TDecoderState state{};
    CVxvMp3Codec codec;
    ASSERT_TRUE(codec.SetRatio(&param, &state, 0, 0, 0, 0));
    std::vector<u8> big(5001, 0xFF);
    u8* out = nullptr;
    s32 len = 0;
    EXPECT_FALSE(codec.Covert(big.data(), s32(big.size()), &out, &len));
    EXPECT_EQ(param.dwErrorId, 10030u);
    EXPECT_TRUE(codec.Covert(big.data(), 160, &out, &len));  // the next frame converts again
    // Each mu-law byte becomes one 16-bit sample, so 160 bytes in give 320 out.
    EXPECT_EQ(len, 320);
}

}  // namespace
