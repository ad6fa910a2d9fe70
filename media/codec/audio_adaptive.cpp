/*
 * Measures how many chunks wait in the buffer and turns a steady surplus into a number of chunks
 * to drop. Sample collects and judges the measurements and sets nDrops, which Plan uses up chunk
 * by chunk.
 */
#include "media/codec/audio_adaptive.h"

#include <cstdlib>

namespace {

// The last size equals kMaxSamples, so the third stage is judged when the array is full.
constexpr int32_t kStageSize[3] = {125, 750, 4500};
constexpr int32_t kStageLimit[3] = {5, 10, 4500};

}  // namespace

void TAudioAdaptive::Reset() {
    nStage = 0;
    nSamples = 0;
    nUnderruns = 0;
    nSkipped = 0;
}

void TAudioAdaptive::Sample(int32_t nBuffered, int32_t nChunk, bool* pbThresholdReached) {
    if (nChunk <= 0) return;
    if (nSamples < kMaxSamples) anSamples[nSamples++] = nBuffered / nChunk;
    const int32_t size = kStageSize[nStage];
    if (nSamples < size) return;
    int64_t sum = 0;
    for (int32_t i = 0; i < nSamples; ++i) sum += anSamples[i];
    // A nearly empty buffer makes playback wait for the start length again: in the first stage, a
    // sum of 12 or less over 125 samples.
    if (sum * 10 <= size) *pbThresholdReached = false;
    const int32_t mean = int32_t(sum / nSamples);
    int64_t absSum = 0;
    for (int32_t i = 0; i < nSamples; ++i) absSum += std::abs(anSamples[i] - mean);
    const int32_t deviation = int32_t((absSum + nSamples - 1) / nSamples);  // rounded up
    if (deviation > kStageLimit[nStage]) {
        // Not settled: the samples so far count towards the next, larger stage.
        if (++nStage > 2) Reset();
        return;
    }
    nSettledStage = nStage;
    nSettledUnderruns = nUnderruns;
    nSettledSkipped = nSkipped;
    Reset();
    // With mean 10 and deviation 2, keep is 4.5 and 2 chunks are dropped.
    const double keep = (mean - deviation / 2.0) * 0.5;
    nDrops = keep > 2 ? int32_t(keep - 2) : 0;
}

TAudioAdaptive::TChunkPlan TAudioAdaptive::Plan(int32_t nBuffered, int32_t nChunk, int32_t nStartLen, bool bMuted,
                                                bool* pbPlaying, bool* pbThresholdReached) {
    if (nBuffered < nChunk) {
        ++nUnderruns;
        *pbPlaying = false;
        if (nDrops > 0) {
            --nDrops;
            ++nSkipped;
        }
        return {false, 0, 0};
    }
    if (bMuted) return {false, 0, 0};
    if (!*pbThresholdReached) {
        if (nBuffered < nStartLen) return {false, 0, 0};
        *pbThresholdReached = true;
    }
    if (nDrops <= 0) return {true, 0, nChunk};
    int32_t skip = 0;
    // Needs one chunk to skip and another to consume.
    if (nBuffered >= 2 * nChunk) {
        skip = nChunk;
        ++nSkipped;
        --nDrops;
    }
    return {false, skip, nChunk};
}
