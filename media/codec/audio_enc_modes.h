// The talk-back audio modes: for each mode number below 26 the capture format, the coded
// format, the size of one captured buffer and the RTP payload types.
#pragma once

#include <cstdint>

#include "compat/acm/acm_types.h"

constexpr int kAudioModeCount = 26;
constexpr uint8_t kNoAudioMode = 255;

// A wave format followed by up to 12 extra bytes (the MPEG layer 3 tail is the longest).
#pragma pack(push, 1)
struct TAudioModeFormat {
    WAVEFORMATEX tFmt;
    uint8_t abyExtra[12];
};
#pragma pack(pop)
static_assert(sizeof(TAudioModeFormat) == 30, "a mode format is 30 bytes");

struct TAudioModeEntry {
    TAudioModeFormat tCapture;  // 16-bit PCM
    TAudioModeFormat tCoded;
};

// The table row of a mode (mode < kAudioModeCount).
const TAudioModeEntry& AudioModeEntry(uint8_t byMode);

// Bytes of one captured buffer. Modes 5 and 6 take it from the frame duration; modes 16 and
// above, which have no fixed size, take it from the duration the same way.
uint32_t AudioModePcmSize(uint8_t byMode, uint16_t wDurationMs);

// Payload type the sender is created with (99 for the MPEG layer 3 modes and modes 16 up).
uint8_t AudioModeSenderPayload(uint8_t byMode);

// Payload type written into each frame record; false for the modes that keep the previous
// frame's value (16 and above).
bool AudioModeFramePayload(uint8_t byMode, uint8_t* pbyPayload);

// True for the MPEG layer 3 modes (0 to 4), which use the named MP3 driver and the
// voice-activity mark.
inline bool AudioModeIsMp3(uint8_t byMode) { return byMode <= 4; }
