// The adaptive start of the audio output and the resampler it plays through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "media/codec/aud_proc.h"
#include "media/codec/audio_adaptive.h"

namespace {

// Chunk length in bytes. The tests hand buffer fills over as multiples of it, so 8 * kChunk, or
// 5120 bytes, is a fill of exactly 8 chunks.
constexpr int32_t kChunk = 640;

// Feeds `n` samples of the buffered chunk counts `pattern` repeats.
void Feed(TAudioAdaptive& a, const std::vector<int32_t>& pattern, int n, bool* threshold) {
    // The pattern starts again at its first element on each call, so two calls in a row continue
    // an alternation only if the second one begins with the value that comes next.
    for (int i = 0; i < n; ++i) a.Sample(pattern[size_t(i) % pattern.size()] * kChunk, kChunk, threshold);
}

TEST(AudioAdaptive, SteadyFillSettlesInTheFirstStageAndPlansDrops) {
    auto a = std::make_unique<TAudioAdaptive>();
    bool threshold = true;
    Feed(*a, {8}, 124, &threshold);
    EXPECT_EQ(a->nDrops, 0);
    Feed(*a, {8}, 1, &threshold);  // the 125th sample: mean 8, deviation 0
    EXPECT_EQ(a->nDrops, 2);       // (8 - 0) x 0.5 - 2
    EXPECT_EQ(a->nSettledStage, 0);
    // Settling empties the window, so the next decision rests on new samples only.
    EXPECT_EQ(a->nSamples, 0);
    EXPECT_TRUE(threshold);
}

// Samples pile up across stages instead of starting over: decisions fall at 125, 750 and 4500
// samples in total. The middle call swaps the pattern because 125 samples of {0, 30} end on 0, so
// starting with 30 keeps the alternation unbroken.
TEST(AudioAdaptive, UnsteadyFillMovesToLargerStages) {
    auto a = std::make_unique<TAudioAdaptive>();
    bool threshold = true;
    // Alternating 0 and 30 chunks: deviation 15 is above 5 (stage 0) and 10 (stage 1).
    Feed(*a, {0, 30}, 125, &threshold);
    EXPECT_EQ(a->nStage, 1);
    Feed(*a, {30, 0}, 625, &threshold);
    EXPECT_EQ(a->nStage, 2);
    EXPECT_EQ(a->nSamples, 750);
    Feed(*a, {0, 30}, 3750, &threshold);
    EXPECT_EQ(a->nSettledStage, 2);
    // The subtraction of 2 from the steady case applies here as well: 3.75 - 2 is 1.75, cut to 1.
    EXPECT_EQ(a->nDrops, 1);  // (15 - 15 / 2) x 0.5 = 3.75 -> 1
    EXPECT_EQ(a->nStage, 0);
}

TEST(AudioAdaptive, NearlyEmptyRingClearsTheStartThreshold) {
    auto a = std::make_unique<TAudioAdaptive>();
    bool threshold = true;
    // A fifth of 125 samples hold one chunk, which gives the sum of 25. The low deviation also
    // settles this window, so the second call is judged on its own 125 zeros.
    Feed(*a, {0, 0, 0, 0, 1}, 125, &threshold);  // sum 25 is above 12
    EXPECT_TRUE(threshold);
    Feed(*a, {0}, 125, &threshold);  // sum 0
    EXPECT_FALSE(threshold);
    EXPECT_EQ(a->nDrops, 0);
}

TEST(AudioAdaptive, ChunkPlans) {
    struct Case {
        const char* name;
        // The fill is in bytes, while the pending drops are counted in chunks.
        int32_t buffered, drops;
        bool muted, threshold;
        bool copy;
        int32_t skip, consume, dropsAfter, skippedAfter, underrunsAfter;
        bool thresholdAfter, playingAfter;
    } cases[] = {
        {"underrun", kChunk - 2, 0, false, true, false, 0, 0, 0, 0, 1, true, false},
        {"underrun takes a pending drop", 0, 2, false, true, false, 0, 0, 1, 1, 1, true, false},
        {"muted consumes nothing", 4 * kChunk, 0, true, true, false, 0, 0, 0, 0, 0, true, true},
        {"below the start length", 2 * kChunk, 0, false, false, false, 0, 0, 0, 0, 0, false, true},
        {"start length reached", 3 * kChunk, 0, false, false, true, 0, kChunk, 0, 0, 0, true, true},
        {"plays a chunk", kChunk, 0, false, true, true, 0, kChunk, 0, 0, 0, true, true},
        {"drop: skip one, consume one", 2 * kChunk, 3, false, true, false, kChunk, kChunk, 2, 1, 0, true, true},
        {"drop with one chunk only", kChunk, 3, false, true, false, 0, kChunk, 3, 0, 0, true, true},
    };
    // A new record for each row keeps the counters of one case out of the next. Playing starts as
    // true, so a false afterwards can only come from the plan.
    for (const Case& c : cases) {
        auto a = std::make_unique<TAudioAdaptive>();
        a->nDrops = c.drops;
        bool playing = true, threshold = c.threshold;
        // The start length is 3 chunks, 1920 bytes: with the threshold unset, 1280 buffered bytes
        // wait and 1920 play. A drop needs two chunks, one to skip and one to play, so with a
        // single chunk all 3 drops stay pending. An underrun pays off one drop without moving any
        // bytes.
        const auto plan = a->Plan(c.buffered, kChunk, 3 * kChunk, c.muted, &playing, &threshold);
        EXPECT_EQ(plan.bCopy, c.copy) << c.name;
        EXPECT_EQ(plan.nSkip, c.skip) << c.name;
        EXPECT_EQ(plan.nConsume, c.consume) << c.name;
        EXPECT_EQ(a->nDrops, c.dropsAfter) << c.name;
        EXPECT_EQ(a->nSkipped, c.skippedAfter) << c.name;
        EXPECT_EQ(a->nUnderruns, c.underrunsAfter) << c.name;
        EXPECT_EQ(threshold, c.thresholdAfter) << c.name;
        EXPECT_EQ(playing, c.playingAfter) << c.name;
    }
}

// Zero crossings per second of 16-bit samples at `rate`.
double Frequency(const std::vector<int16_t>& s, size_t from, size_t n, int rate) {
    int crossings = 0;
    for (size_t i = from + 1; i < from + n && i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    // A sine changes sign twice per cycle, hence the halving: 640 crossings in 38400 samples at
    // 48000 Hz are 320 cycles in 0.8 s, or 400 Hz.
    return crossings / 2.0 / (double(n) / rate);
}

TEST(AudProc, ResamplesInFixedBlocksAndKeepsThePitch) {
    TAudProcOpen open{sizeof(TAudProcOpen), 0, 640, 8000, 16, 1, 48000, 16, 1, 0};
    TAudProcOpenExt ext{};
    HAUDPROC h = nullptr;
    ASSERT_EQ(AudProcOpen(&h, &open, &ext), 0);
    EXPECT_EQ(open.u32OutRate, 48000u);
    std::vector<int16_t> out;
    for (int block = 0; block < 25; ++block) {  // one second
        int16_t in[320], dst[1920];
        // The phase runs on over block borders, so a click in the output could only come from the
        // resampler losing its state between calls.
        for (int i = 0; i < 320; ++i) in[i] = int16_t(8000 * std::sin(2 * M_PI * 400.0 * (block * 320 + i) / 8000.0));
        // Samples left unwritten would read 0x5555, or 21845, and break the peak check below.
        std::memset(dst, 0x55, sizeof dst);
        TAudProcInput rec{sizeof(TAudProcInput),
                          reinterpret_cast<const uint8_t*>(in),
                          reinterpret_cast<uint8_t*>(dst),
                          sizeof in,
                          sizeof dst,
                          16,
                          16,
                          0};
        TAudProcOutput res{sizeof(TAudProcOutput), {}};
        ASSERT_EQ(AudProcess(h, &rec, &res), 0);
        out.insert(out.end(), dst, dst + 1920);
    }
    EXPECT_EQ(AudProcClose(h), 0);
    // The first 4800 samples, 0.1 s, are left out so that the filter's start-up doesn't count.
    EXPECT_NEAR(Frequency(out, 4800, 38400, 48000), 400.0, 5.0);
    int peak = 0;
    for (size_t i = 4800; i < out.size(); ++i) peak = std::max(peak, std::abs(int(out[i])));
    EXPECT_NEAR(peak, 8000, 400);
}

TEST(AudProc, RefusesWhatItCannotProduce) {
    struct Case {
        const char* name;
        TAudProcOpen open;
    } cases[] = {
        {"output rate not a multiple of 8000", {sizeof(TAudProcOpen), 0, 640, 8000, 16, 1, 44100, 16, 1, 0}},
        {"8-bit samples", {sizeof(TAudProcOpen), 0, 640, 8000, 8, 1, 48000, 8, 1, 0}},
        {"channel counts differ", {sizeof(TAudProcOpen), 0, 640, 8000, 16, 1, 48000, 16, 2, 0}},
        {"record of another size", {12, 0, 640, 8000, 16, 1, 48000, 16, 1, 0}},
    };
    for (Case& c : cases) {
        // A non-null start value shows that a refused open clears the handle itself.
        HAUDPROC h = reinterpret_cast<HAUDPROC>(uintptr_t(1));
        EXPECT_NE(AudProcOpen(&h, &c.open, nullptr), 0) << c.name;
        EXPECT_EQ(h, nullptr) << c.name;
    }
    EXPECT_NE(AudProcess(nullptr, nullptr, nullptr), 0);
}

}  // namespace
