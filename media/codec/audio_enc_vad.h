// The voice-activity detector of the MPEG layer 3 talk-back modes: an energy detector with
// a trained noise floor, whose decision is marked in a bit of each coded frame.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kVadFrameLength = 288;

struct TVadState {
    int32_t nTrainCount;
    int32_t nOnsetCount;
    uint32_t dwNoiseFloor;
    int32_t nLastEnergy;
    uint32_t dwLastDecision;
    int32_t nFrameLength;
    int32_t anEnergyHistory[10];
    int32_t nQuietCount;   // 0 to 10
    int32_t nActiveCount;  // 0 to 2
};

// A zeroed state for frames of `nFrameLength` samples; null when it cannot be allocated.
TVadState* VadCreate(int32_t nFrameLength);
void VadDestroy(TVadState* ptState);

// Decides one frame of the state's frame length: 1 active, 0 quiet.
uint32_t VadProcess(TVadState* ptState, const int16_t* psSamples);

// Bit 0 of byte 3 of the coded frame := the decision (the other bits stay).
void VadMarkFrame(uint8_t* pbyFrame, size_t nLen, uint32_t dwDecision);

// Forms the detector's 288 samples from a captured buffer of `nValues` 16-bit values: each
// sample is the mean of a group of consecutive values, groups of 8 for the 2304 values of
// the largest buffer and of nValues / 288 (at least 1) otherwise; samples with no values
// left are 0.
void VadBuildSamples(const int16_t* psValues, size_t nValues, int16_t* psOut);
