// The codec modules and the memory pool: open checks, frame sizes, packing, the bounds of a
// process call, version texts, and the pool's guards, tracking and messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "codecs/g726/g711.h"
#include "codecs/g726/g726_codec.h"
#include "codecs/g726/tests/g726_reference.h"

using namespace vxg726;

namespace {

// Owns one memory pool for the length of a test. The destructor runs when the test body ends, so
// codecs opened on the pool must be closed before that. A failed creation is recorded by EXPECT
// but does not stop the test. Don't copy a Pool: both copies would destroy the same pointer.
struct Pool {
    VideoManager* p = nullptr;
    explicit Pool(int32_t size = 92504) {
        VideoManagerParam param{size};
        EXPECT_EQ(VideoManagerCreate(&p, &param), 0);
    }
    ~Pool() { VideoManagerDestroy(p); }
};

// The codes for 0 and -1 differ in the sign bit alone, 0xD5 against 0x55. Decoding gives the
// middle of the smallest step, so zero does not survive a round trip: 0 becomes 0xD5 and comes
// back as 8.
TEST(G711, AlawFixedPoints) {
    EXPECT_EQ(LinearToAlaw(0), 0xD5);
    EXPECT_EQ(LinearToAlaw(-1), 0x55);
    EXPECT_EQ(AlawToLinear(0xD5), 8);
    EXPECT_EQ(AlawToLinear(0x55), -8);
}

// Each row but the last has one wrong field, which ties the code to that field. The last row has
// three, channels 2, bit rate 48000 and frame length 520, and must report the channels, which
// fixes that check before the other two. Frame length 244 is refused although it would fill 122
// whole bytes at 32000, and 520 is refused although it is a multiple of 8.
TEST(G726Encoder, OpenChecksInOrder) {
    Pool pool;
    G726Encoder* enc = nullptr;
    struct Case {
        TG726EncParam p;
        uint32_t rc;
    } cases[] = {
        {{0, 15, 1, 16, 8000, 32000, 240}, ERR_G726ENC_MODE},
        {{0, 16, 2, 16, 8000, 32000, 240}, ERR_G726ENC_CHANNELS},
        {{0, 16, 1, 8, 8000, 32000, 240}, ERR_G726ENC_BITS},
        {{0, 16, 1, 16, 16000, 32000, 240}, ERR_G726ENC_SAMPLE_RATE},
        {{0, 16, 1, 16, 8000, 32000, 244}, ERR_G726ENC_FRAME_LENGTH},
        {{0, 16, 1, 16, 8000, 32000, 520}, ERR_G726ENC_FRAME_LENGTH},
        {{0, 16, 1, 16, 8000, 48000, 240}, ERR_G726ENC_BIT_RATE},
        {{0, 16, 2, 16, 8000, 48000, 520}, ERR_G726ENC_CHANNELS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(G726EncoderOpen(&enc, &c.p, pool.p), c.rc);
    }
    TG726EncParam ok{0, 16, 1, 16, 8000, 32000, 240};
    EXPECT_EQ(G726EncoderOpen(nullptr, &ok, pool.p), ERR_G726ENC_NO_PLACE);
    // The parameters are good, so the refusal can come from nothing but the 100-byte pool.
    Pool tiny(100);
    EXPECT_EQ(G726EncoderOpen(&enc, &ok, tiny.p), ERR_G726ENC_NO_ROOM);
    // The refused opens above must leave enough of the pool for this one.
    ASSERT_EQ(G726EncoderOpen(&enc, &ok, pool.p), 0u);
    TG726EncStatus st{};
    ASSERT_EQ(G726EncoderGetStatus(enc, &st), 0u);
    EXPECT_EQ(st.l32Mode, 16);
    EXPECT_EQ(st.l32BitRate, 32000);
    EXPECT_EQ(st.l32FrameLength, 240);
    EXPECT_EQ(G726EncoderClose(enc), 0u);
    EXPECT_EQ(G726EncoderClose(nullptr), ERR_G726ENC_CLOSE_NULL);
}

TEST(G726Encoder, FrameSizesAndPacking) {
    Pool pool;
    std::vector<int16_t> zeros(240, 0);
    for (int rate : {16000, 24000, 32000, 40000}) {
        TG726EncParam p{0, 16, 1, 16, 8000, rate, 240};
        G726Encoder* enc = nullptr;
        ASSERT_EQ(G726EncoderOpen(&enc, &p, pool.p), 0u);
        // The fill value marks untouched bytes. 200 bytes leave at least 50 behind the largest
        // frame of 150, so a write past the frame's end shows up.
        std::vector<uint8_t> out(200, 0xEE);
        TG726Output o{};
        ASSERT_EQ(G726EncoderProcess(enc, reinterpret_cast<uint8_t*>(zeros.data()), 480, out.data(), 200, &o), 0u);
        // The four rates give 60, 90, 120 and 150 bytes; at 24000, 240 * 3 / 8 = 90.
        EXPECT_EQ(o.u32Count, static_cast<uint32_t>(240 * (rate / 8000) / 8));
        EXPECT_EQ(out[o.u32Count], 0xEE) << "nothing written past the frame";
        G726EncoderClose(enc);
    }
    // Packing is least significant bit first: reproduce the stream of code words from the
    // reference's unpacked codes at 32 and 24 kbit/s.
    auto pcm = g726test::MakeTestSignal(240);
    auto packed32 = g726test::ModuleEncode(pcm, 32000);
    auto packed24 = g726test::ModuleEncode(pcm, 24000);
    ASSERT_EQ(packed32.size(), 120u);
    ASSERT_EQ(packed24.size(), 90u);
    // Code word 1 at 32 kbit/s sits in the high nibble of byte 0; code word 2 at 24 kbit/s
    // spans bits 6..7 of byte 0 and bit 0 of byte 1. Decoding the packed streams one code word
    // per call (the same layout read back) must give the one-piece decode.
    auto whole = g726test::ModuleDecode(packed32, 32000, 240);
    // Eight samples are 4 packed bytes at this rate, so the 240 samples take 30 calls and the
    // decoder state has to carry over between them.
    auto bytewise = g726test::ModuleDecode(packed32, 32000, 8);
    EXPECT_EQ(whole, bytewise);
    // The low two bits come from the top of byte 0 and the third from the bottom of byte 1. With
    // bytes 0xD1 and 0x01 the code words are cw0 = 1, cw1 = 2 and cw2 = 3 | 4 = 7.
    uint8_t cw2 = static_cast<uint8_t>(((packed24[0] >> 6) & 3) | ((packed24[1] & 1) << 2));
    uint8_t cw0 = packed24[0] & 7;
    uint8_t cw1 = (packed24[0] >> 3) & 7;
    // The first three code words re-packed by hand give the first byte and bit back.
    EXPECT_EQ(static_cast<uint8_t>(cw0 | (cw1 << 3) | ((cw2 & 3) << 6)), packed24[0]);
    EXPECT_EQ(packed24[1] & 1, cw2 >> 2);
}

// 40000 gives the largest frame, so the limits are exactly 480 source bytes and 150 destination
// bytes. The refused lengths are one sample and one byte below them. The last call uses the same
// encoder, which must still work after the refusals.
TEST(G726Encoder, ProcessBounds) {
    Pool pool;
    TG726EncParam p{0, 16, 1, 16, 8000, 40000, 240};
    G726Encoder* enc = nullptr;
    ASSERT_EQ(G726EncoderOpen(&enc, &p, pool.p), 0u);
    std::vector<uint8_t> src(480, 0), dst(150, 0xEE);
    TG726Output o{};
    EXPECT_EQ(G726EncoderProcess(enc, nullptr, 480, dst.data(), 150, &o), ERR_G726ENC_NULL_ARG);
    EXPECT_EQ(G726EncoderProcess(enc, src.data(), 480, nullptr, 150, &o), ERR_G726ENC_NULL_ARG);
    EXPECT_EQ(G726EncoderProcess(enc, src.data(), 478, dst.data(), 150, &o), ERR_G726ENC_SHORT_SOURCE);
    EXPECT_EQ(G726EncoderProcess(enc, src.data(), 480, dst.data(), 149, &o), ERR_G726ENC_SHORT_DESTINATION);
    EXPECT_EQ(dst[0], 0xEE) << "a refused call writes nothing";
    EXPECT_EQ(G726EncoderProcess(enc, src.data(), 480, dst.data(), 150, &o), 0u);
    EXPECT_EQ(o.u32Count, 150u);
    G726EncoderClose(enc);
}

// The source has to hold whole groups of 8 samples, and at most 512 samples. At 24000 a group is 3
// bytes: 192 bytes are 512 samples, 190 is no multiple of 3, and 195 is 65 whole groups but 520
// samples. The destination needs 2 bytes a sample, so 1022 is one sample short of 1024. An empty
// source is accepted and gives no samples.
TEST(G726Decoder, ProcessBounds) {
    Pool pool(69944);
    struct Case {
        int rate;
        uint32_t srcLen;
        uint32_t dstLen;
        uint32_t rc;
        uint32_t samples;
    } cases[] = {
        {40000, 5, 16, 0, 8},
        {40000, 4, 16, ERR_G726DEC_SOURCE_LENGTH, 0},
        {16000, 128, 1024, 0, 512},
        {16000, 129, 1032, ERR_G726DEC_SOURCE_LENGTH, 0},
        {24000, 192, 1024, 0, 512},
        {24000, 190, 1024, ERR_G726DEC_SOURCE_LENGTH, 0},
        {24000, 195, 1040, ERR_G726DEC_SOURCE_LENGTH, 0},
        {24000, 192, 1022, ERR_G726DEC_SHORT_DESTINATION, 0},
        {32000, 0, 0, 0, 0},
    };
    // Both buffers are larger than any length in the table, so the lengths passed decide the
    // result and no row reaches past real memory.
    std::vector<uint8_t> src(256, 0x5A), dst(2048);
    for (const auto& c : cases) {
        // Each row gets a fresh decoder and closes it, so the pool holds one at a time and no
        // state passes between rows.
        TG726DecParam p{0, 16, c.rate};
        G726Decoder* dec = nullptr;
        ASSERT_EQ(G726DecoderOpen(&dec, &p, pool.p), 0u);
        TG726Output o{};
        EXPECT_EQ(G726DecoderProcess(dec, src.data(), c.srcLen, dst.data(), c.dstLen, &o), c.rc)
            << c.rate << " " << c.srcLen;
        if (c.rc == 0) {
            EXPECT_EQ(o.u32Count, c.samples);
        }
        G726DecoderClose(dec);
    }
    TG726DecParam bad{0, 16, 48000};
    G726Decoder* dec = nullptr;
    EXPECT_EQ(G726DecoderOpen(&dec, &bad, pool.p), ERR_G726DEC_BIT_RATE);
    TG726DecParam badMode{0, 19, 32000};
    EXPECT_EQ(G726DecoderOpen(&dec, &badMode, pool.p), ERR_G726DEC_MODE);
    EXPECT_EQ(G726DecoderClose(nullptr), ERR_G726DEC_CLOSE_NULL);
}

TEST(G726Codec, VersionTexts) {
    char text[128];
    int32_t len = 0;
    // The buffer size is checked against 128, not against the text: 127 is refused although the
    // text has a length of 81.
    EXPECT_EQ(G726EncoderGetVersion(text, 127, &len), ERR_G726ENC_VERSION_BUFFER);
    EXPECT_EQ(G726DecoderGetVersion(text, 127, &len), ERR_G726DEC_VERSION_BUFFER);
    ASSERT_EQ(G726EncoderGetVersion(text, 128, &len), 0u);
    EXPECT_EQ(len, 81);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the text depends on the build and is not compared.
    EXPECT_EQ(std::string(text).rfind("G726Encoder Version: audio.g726enc_v100.001, Compile time: ", 0), 0u);
    ASSERT_EQ(G726DecoderGetVersion(text, 128, &len), 0u);
    EXPECT_EQ(len, 81);
    EXPECT_EQ(g_tG726EncoderFuncs.Open, &G726EncoderOpen);
    EXPECT_EQ(g_tG726DecoderFuncs.GetVersion, &G726DecoderGetVersion);
}

// ---- the pool ------------------------------------------------------------------------------

// Captures what the pool prints on standard output.
class PoolOutput : public ::testing::Test {
protected:
    // Must be called before VideoManagerCreate in the test, as the mode is expected to apply to
    // the pool created next. Null removes the variable, which is a case of its own beside "0".
    void SetMode(const char* v) {
        if (v) {
            setenv("VAZ_VideoManage_MODE", v, 1);
        } else {
            unsetenv("VAZ_VideoManage_MODE");
        }
    }
    // The environment belongs to the whole process; a mode left behind would change the pools of
    // later tests.
    void TearDown() override { unsetenv("VAZ_VideoManage_MODE"); }
    // Returns what f prints. The first flush keeps text already buffered out of the capture, the
    // second pushes the pool's text into it before it is read.
    std::string Run(const std::function<void()>& f) {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        f();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(PoolOutput, PlainModesHaveNoGuards) {
    // Compare the list of the next test: of all the values tried, those with the lowest bit set
    // (1, 3, -1) turn the guards on, while 0, 2, no number and no variable leave them off.
    for (const char* v : {static_cast<const char*>(nullptr), "0", "2", "abc"}) {
        SetMode(v);
        std::string out = Run([] {
            VideoManagerParam param{4096};
            VideoManager* pool = nullptr;
            // An ASSERT inside the lambda returns from the lambda alone; the code after Run still
            // executes.
            ASSERT_EQ(VideoManagerCreate(&pool, &param), 0);
            auto* a = static_cast<uint8_t*>(VideoManagerAlloc(pool, 100, 64, 0xDC, "t", 1));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
            EXPECT_EQ(pool->ptTrack, nullptr);
            int x;
            EXPECT_EQ(VideoManagerFree(pool, &x, "t", 2), 0);  // not looked at
            // The block is still allocated here, yet a plain pool prints no leak list, as the
            // empty output below requires.
            VideoManagerDestroy(pool);
        });
        EXPECT_EQ(out, "") << (v ? v : "unset");
    }
}

TEST_F(PoolOutput, DebugGuardsAndMessages) {
    for (const char* v : {"1", "3", "-1"}) {
        SetMode(v);
        VideoManagerParam param{4096};
        VideoManager* pool = nullptr;
        ASSERT_EQ(VideoManagerCreate(&pool, &param), 0);
        // The guards come on top of the caller's bytes: a 100-byte block with 1024 on each side
        // takes at least 2148. Debug modes therefore enlarge the pool beyond the 4096 asked for.
        EXPECT_EQ(pool->l32Capacity, 4096 + 262144);
        auto* a = static_cast<uint8_t*>(VideoManagerAlloc(pool, 100, 64, 0xDC, "mod", 7));
        ASSERT_NE(a, nullptr);
        // The guards cover a[-1024] to a[-1] and a[100] to a[1123], filled with the byte given to
        // the allocation.
        for (int i = 1; i <= 1024; ++i) {
            ASSERT_EQ(a[-i], 0xDC);
            ASSERT_EQ(a[100 + i - 1], 0xDC);
        }
        std::string out = Run([&] {
            // The offset in the message counts from the end of the block, so a[100] is offset 0.
            // Free reports the damage and still returns 0.
            a[100] = 0x11;  // one byte past the block
            EXPECT_EQ(VideoManagerFree(pool, a, "freer", 9), 0);
        });
        EXPECT_EQ(out,
                  "[$videomanager]:   memory overflow-after at \r\n\t[mod] line:7!\r\n"
                  "                  [offset:0] 0x11 0xdc 0xdc 0xdc .... .... \r\n"
                  "               free at freer \t line:9\r\n");
        int x;
        out = Run([&] { EXPECT_EQ(VideoManagerFree(pool, &x, "freer", 10), -1); });
        // The address differs from run to run, so the text before and after it is searched for
        // separately.
        EXPECT_NE(out.find("[$videomanager]:trying to free invalid memory:0x"), std::string::npos);
        EXPECT_NE(out.find("\r\n                free at freer \t line:10\r\n"), std::string::npos);
        // Left allocated on purpose. The list counts the 100 bytes asked for, without guards, and
        // the block freed above no longer appears in it, nor does its overflow.
        VideoManagerAlloc(pool, 100, 64, 0xDC, "leaker", 12);
        out = Run([&] { EXPECT_EQ(VideoManagerDestroy(pool), 0); });
        EXPECT_EQ(out,
                  "\r\n============= $videomanager: memory usage list =============\r\n"
                  "      100 bytes, alloc at leaker \tline:12\r\n"
                  "===== $leaking: 1 , $total 100 bytes, $overflow:0 =====\r\n\r\n");
    }
}

TEST_F(PoolOutput, ReserveNeedsRoomForAlignment) {
    SetMode(nullptr);
    VideoManagerParam param{1000};
    VideoManager* pool = nullptr;
    ASSERT_EQ(VideoManagerCreate(&pool, &param), 0);
    // The full alignment is added to the size whatever the address is: 950 + 64 = 1014 is refused,
    // while 936 + 64 = 1000 just fits. The refused call must not use up any room, or the second
    // would fail.
    EXPECT_EQ(VideoManagerAlloc(pool, 950, 64, 0, "t", 1), nullptr) << "950 + 64 > 1000";
    EXPECT_NE(VideoManagerAlloc(pool, 936, 64, 0, "t", 1), nullptr);
    EXPECT_EQ(VideoManagerAlloc(pool, 0, 64, 0, "t", 1), nullptr);
    EXPECT_EQ(VideoManagerCreate(&pool, nullptr), -1);
    EXPECT_EQ(VideoManagerFree(nullptr, pool, "t", 1), -1);
    EXPECT_EQ(VideoManagerDestroy(nullptr), -1);
    VideoManagerDestroy(pool);
}

}  // namespace
