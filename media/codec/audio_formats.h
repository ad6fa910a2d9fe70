// The audio format table shared by the audio codec wrapper and the audio output: 27 pairs
// of a 16-bit PCM format and a coded format, and the choice of a pair by media type and
// audio mode.
#pragma once

#include <cstdint>

#include "compat/acm/acm_types.h"

// A WAVEFORMATEX with room for up to 12 extra bytes (30 bytes in all).
#pragma pack(push, 1)
struct TAudioWaveFormat {
    WAVEFORMATEX tFmt;
    uint8_t abyExtra[12];
};
#pragma pack(pop)
static_assert(sizeof(TAudioWaveFormat) == 30, "a table format is 30 bytes");

constexpr int kAudioFormatPairs = 27;
constexpr uint8_t kAudioNoFormat = 255;

// The coded side and the PCM side of pair `nPair` (0..26).
const TAudioWaveFormat& AudioCodedFormat(int nPair);
const TAudioWaveFormat& AudioPcmFormat(int nPair);

// Rate and channel code of an AAC mode byte (media type 102 only; returns 0 and leaves the
// outputs untouched for other types).
int32_t AacModeToSampleRate(uint32_t* pdwRate, uint32_t* pdwChannels, uint8_t byMode, int32_t nMediaType);

// The format index of a media type and mode, or kAudioNoFormat when the type is not an
// audio type of the table (media type 99 accepts modes 0 to `byMaxMode99`).
uint8_t AudioFormatIndex(int32_t nMediaType, uint8_t byMode, uint8_t byMaxMode99 = 4);

// The pair a format index converts with (26 for index 4, 7 for index 8).
int AudioPairOfIndex(uint8_t byIndex);
