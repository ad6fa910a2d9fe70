// The adaptive start of the wave-out audio output: it samples how many chunks stay buffered
// and, once the fill has settled, drops chunks so that the delay shrinks towards what the
// stream actually needs.
#pragma once

#include <cstdint>

struct TAudioAdaptive {
    static constexpr int kMaxSamples = 4500;

    // What the device thread does with one chunk: skip `nSkip` bytes, then play (when
    // bCopy) or play silence, and consume `nConsume` bytes.
    struct TChunkPlan {
        bool bCopy;
        int32_t nSkip;
        int32_t nConsume;
    };

    // Clears the measurement (the stage, counts and samples); the drops already planned and
    // the settled values stay.
    void Reset();
    // Step 1: takes one sample of the buffered chunk count.
    void Sample(int32_t nBuffered, int32_t nChunk, bool* pbThresholdReached);
    // Steps 2 and 3 for one chunk; `pbPlaying` and `pbThresholdReached` follow.
    TChunkPlan Plan(int32_t nBuffered, int32_t nChunk, int32_t nStartLen, bool bMuted, bool* pbPlaying,
                    bool* pbThresholdReached);

    int32_t nDrops = 0;  // chunks still to drop
    int32_t nStage = 0;  // 0 to 2
    int32_t nSamples = 0;
    int32_t nUnderruns = 0;
    int32_t nSkipped = 0;
    int32_t anSamples[kMaxSamples] = {};
    int32_t nSettledStage = 0;
    int32_t nSettledUnderruns = 0;
    int32_t nSettledSkipped = 0;
};
