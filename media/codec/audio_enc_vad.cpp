/*
 * Decides frame by frame whether captured audio is active, by comparing mean energy with a slowly
 * moving noise floor. VadBuildSamples reduces a buffer to the detector's frame, VadProcess judges
 * it, and VadMarkFrame writes the result into the coded frame. The state carries floor and
 * counters between calls, so frames must arrive in order.
 */
#include "media/codec/audio_enc_vad.h"

#include <algorithm>
#include <new>

namespace {
constexpr uint32_t kFloorCap = 1073741;
constexpr uint32_t kMinActiveEnergy = 33955;
}  // namespace

TVadState* VadCreate(int32_t nFrameLength) {
    auto* s = new (std::nothrow) TVadState{};
    if (s) s->nFrameLength = nFrameLength;
    return s;
}

void VadDestroy(TVadState* ptState) { delete ptState; }

uint32_t VadProcess(TVadState* s, const int16_t* x) {
    // Rounded down to a multiple of 4; a length below 4 returns quiet and leaves the state
    // unchanged.
    const int32_t n = 4 * (s->nFrameLength / 4);
    if (n <= 0) return 0;
    uint64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += uint64_t(int64_t(x[i]) * x[i]);
    const uint32_t e = uint32_t(sum / uint64_t(n));

    if (s->nTrainCount < 50) {
        const uint32_t decayed = uint32_t(31ull * s->dwNoiseFloor / 32);
        // The first 50 frames train the floor with weight 1/32: from 0, an energy of 32000 gives
        // 1000. Louder frames count as the cap, since 33554 is kFloorCap / 32.
        s->dwNoiseFloor = e < kFloorCap ? decayed + e / 32 : decayed + 33554;
        s->nTrainCount += 1;
        s->dwNoiseFloor = std::min(s->dwNoiseFloor, kFloorCap);
    }

    const uint64_t floor = s->dwNoiseFloor;
    uint32_t d;
    if (e > 10 * floor) {
        d = 1;
    } else if (e > 5 * floor) {
        if (s->dwLastDecision != 0) {
            d = 1;
        } else if (s->nOnsetCount < 3) {
            // From quiet, three frames in this middle band are held back and the next one counts
            // as active.
            d = 0;
            s->nOnsetCount += 1;
        } else {
            d = 1;
            s->nOnsetCount = 0;
        }
    } else if (e > 2 * floor) {
        d = s->dwLastDecision;
    } else {
        d = 0;
    }
    if (e < kMinActiveEnergy) d = 0;
    // After ten quiet frames in a row the (never filled) energy history lets an active
    // decision stand only at the floor's cap.
    if (d == 1 && s->nQuietCount >= 10 && e < kFloorCap) d = 0;

    if (d == 0) {
        s->nQuietCount = std::min(s->nQuietCount + 1, 10);
        s->nActiveCount = 0;
        // After training only quiet frames move the floor, so speech does not raise it.
        s->dwNoiseFloor = uint32_t(511ull * s->dwNoiseFloor / 512) + e / 512;
    } else {
        s->nActiveCount = std::min(s->nActiveCount + 1, 2);
        s->nQuietCount = 0;
    }
    s->dwNoiseFloor = std::min(s->dwNoiseFloor, kFloorCap);
    s->nLastEnergy = int32_t(e);
    s->dwLastDecision = d;
    return d;
}

void VadMarkFrame(uint8_t* f, size_t nLen, uint32_t dwDecision) {
    if (nLen < 4) return;
    f[3] = uint8_t((f[3] & ~1u) | (dwDecision == 1 ? 1u : 0u));
}

void VadBuildSamples(const int16_t* v, size_t nValues, int16_t* out) {
    const size_t group = std::clamp<size_t>(nValues / kVadFrameLength, 1, 8);
    for (size_t k = 0; k < size_t(kVadFrameLength); ++k) {
        const size_t at = k * group;
        if (at + group > nValues) {
            out[k] = 0;
            continue;
        }
        int32_t sum = 0;
        // Halving before the sum and doubling after it drops the lowest bit: a single value of 5
        // becomes 4.
        for (size_t i = 0; i < group; ++i) sum += v[at + i] / 2;
        out[k] = int16_t(sum * 2 / int32_t(group));
    }
}
