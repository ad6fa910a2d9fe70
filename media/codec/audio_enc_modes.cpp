/*
 * Fixed lookup data for the audio modes, with four small accessors over it. The constexpr builders
 * turn a few numbers into complete wave formats, and the table pairs a PCM capture format with a
 * coded format under each mode number. Everything is constant and nothing is written after
 * start-up, so the accessors share no mutable state and can be called in any order. Each accessor
 * has its own answer for a mode outside its table.
 */
#include "media/codec/audio_enc_modes.h"

namespace {

// Block align and byte rate follow from 16-bit samples: 11025 Hz with 2 channels gives an align of
// 4 and 44100 bytes per second.
constexpr TAudioModeFormat Pcm(uint32_t rate, uint16_t channels) {
    return TAudioModeFormat{{WAVE_FORMAT_PCM, channels, rate, rate * 2u * channels, uint16_t(2 * channels), 16, 0}, {}};
}

// cbSize stays 0, so the twelve extra bytes are zero and do not count as part of the format.
constexpr TAudioModeFormat Coded(uint16_t tag, uint32_t rate, uint16_t channels, uint32_t avg, uint16_t align,
                                 uint16_t bits) {
    return TAudioModeFormat{{tag, channels, rate, avg, align, bits, 0}, {}};
}

// MPEG layer 3 tail: ID (u16), flags (u32), block size (u16), frames per block (u16),
// codec delay (u16), little-endian.
constexpr TAudioModeFormat Mp3(uint32_t rate, uint16_t channels, uint32_t avg, uint16_t block, uint16_t frames) {
    // The tail is spelled out byte by byte to fix its byte order: a block of 260 (0x0104) is
    // stored as 4, 1.
    return TAudioModeFormat{{WAVE_FORMAT_MPEGLAYER3, channels, rate, avg, 1, 0, 12},
                            {1, 0, 2, 0, 0, 0, uint8_t(block & 0xFF), uint8_t(block >> 8), uint8_t(frames & 0xFF),
                             uint8_t(frames >> 8), uint8_t(1393 & 0xFF), uint8_t(1393 >> 8)}};
}

// A 10-byte tail whose first word is `word`.
constexpr TAudioModeFormat Tail10(uint16_t tag, uint32_t avg, uint16_t align, uint16_t word) {
    // Only the first two bytes are given; aggregate initialisation zeroes the other eight that
    // cbSize 10 covers.
    return TAudioModeFormat{{tag, 1, 8000, avg, align, 0, 10}, {uint8_t(word & 0xFF), uint8_t(word >> 8)}};
}

// The row position is the mode number, so rows must not be reordered. Both sides of a row have the
// same rate and channel count.
const TAudioModeEntry kModes[kAudioModeCount] = {
    {Pcm(11025, 1), Mp3(11025, 1, 2500, 260, 2)},
    {Pcm(11025, 2), Mp3(11025, 2, 4000, 208, 1)},
    {Pcm(22050, 2), Mp3(22050, 2, 5000, 386, 1)},
    {Pcm(32000, 1), Mp3(32000, 1, 8000, 288, 1)},
    {Pcm(32000, 2), Mp3(32000, 2, 12000, 432, 1)},
    {Pcm(8000, 1), Coded(WAVE_FORMAT_ALAW, 8000, 1, 8000, 1, 8)},
    {Pcm(8000, 1), Coded(WAVE_FORMAT_MULAW, 8000, 1, 8000, 1, 8)},
    {Pcm(8000, 1), Tail10(WAVE_FORMAT_G723_ADPCM, 800, 24, 2)},
    {Pcm(8000, 1), Tail10(WAVE_FORMAT_G723_ADPCM, 666, 20, 3)},
    {Pcm(8000, 1), Coded(WAVE_FORMAT_G728_CELP, 8000, 1, 2000, 5, 0)},
    {Pcm(16000, 1), Coded(WAVE_FORMAT_G722_ADPCM, 16000, 1, 8000, 2, 16)},
    {Pcm(8000, 1), Tail10(WAVE_FORMAT_G729A, 1000, 10, 3)},
    {Pcm(32000, 1), Coded(WAVE_FORMAT_G7221_C, 32000, 1, 3000, 2, 16)},
    {Pcm(8000, 1), Coded(WAVE_FORMAT_IMA_ADPCM, 8000, 1, 1000, 2, 16)},
    {Pcm(16000, 1), Coded(WAVE_FORMAT_PRIVATE_AAC, 16000, 1, 48000, 2, 16)},
    {Pcm(32000, 1), Coded(WAVE_FORMAT_PRIVATE_AAC, 32000, 1, 72000, 2, 16)},
    {Pcm(48000, 1), Coded(WAVE_FORMAT_PRIVATE_AAC, 48000, 1, 128000, 2, 16)},
    {Pcm(8000, 1), Coded(0x7A22, 8000, 1, 1600, 1, 8)},
    {Pcm(44100, 2), Coded(WAVE_FORMAT_RAW_AAC, 44100, 2, 128000, 2, 16)},
    {Pcm(8000, 1), Coded(WAVE_FORMAT_G726_ADPCM, 8000, 1, 2000, 2, 16)},
    {Pcm(8000, 1), Coded(WAVE_FORMAT_G726_ADPCM, 8000, 1, 3000, 2, 16)},
    {Pcm(8000, 1), Coded(WAVE_FORMAT_G726_ADPCM, 8000, 1, 4000, 2, 16)},
    {Pcm(8000, 1), Coded(WAVE_FORMAT_G726_ADPCM, 8000, 1, 5000, 2, 16)},
    {Pcm(16000, 2), Coded(WAVE_FORMAT_PRIVATE_AAC, 16000, 2, 48000, 2, 16)},
    {Pcm(32000, 2), Coded(WAVE_FORMAT_PRIVATE_AAC, 32000, 2, 72000, 2, 16)},
    {Pcm(48000, 2), Coded(WAVE_FORMAT_PRIVATE_AAC, 48000, 2, 128000, 2, 16)},
};

// Fixed buffer sizes; 0 where the size comes from the duration.
constexpr uint32_t kPcmSize[kAudioModeCount] = {882, 1764, 3528, 2304, 4608, 0,    0,    480, 480,
                                                480, 960,  160,  1280, 512,  2048, 4096, 0};

// Frame payload types of modes 0 to 15.
constexpr uint8_t kPayload[16] = {99, 99, 99, 99, 99, 8, 0, 4, 4, 15, 9, 18, 98, 5, 102, 104};

}  // namespace

// A mode past the table gets row 5, 8000 Hz mono A-law, so the reference is valid for every byte
// value.
const TAudioModeEntry& AudioModeEntry(uint8_t byMode) { return kModes[byMode < kAudioModeCount ? byMode : 5]; }

uint32_t AudioModePcmSize(uint8_t byMode, uint16_t wDurationMs) {
    if (byMode >= kAudioModeCount) return 0;
    // A fixed size wins over the duration: mode 0 gives 882 bytes (40 ms) whatever wDurationMs
    // says.
    if (byMode < 16 && kPcmSize[byMode] != 0) return kPcmSize[byMode];
    const WAVEFORMATEX& f = kModes[byMode].tCapture.tFmt;
    // Dividing before multiplying by the block align keeps whole sample frames: mode 18 at 25 ms
    // gives 1102 frames, 4408 bytes. The largest product, 65535 * 48000, still fits 32 bits.
    return uint32_t(f.nBlockAlign) * (uint32_t(wDurationMs) * f.nSamplesPerSec / 1000u);
}

uint8_t AudioModeSenderPayload(uint8_t byMode) { return byMode < 16 ? kPayload[byMode] : 99; }

bool AudioModeFramePayload(uint8_t byMode, uint8_t* pbyPayload) {
    // The output is left untouched here, unlike AudioModeSenderPayload, which falls back to 99.
    if (byMode >= 16) return false;
    *pbyPayload = kPayload[byMode];
    return true;
}
