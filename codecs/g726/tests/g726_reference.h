// Test helpers: runs of the independent G.726 (libspandsp, A-law coding, LSB-first packing)
// and of our codec modules over whole signals, frame by frame as the driver does.
#pragma once

#include <cstdint>
#include <vector>

namespace g726test {

// A signal of mixed tones, sweeps, silence and noise bursts, 8000 Hz.
std::vector<int16_t> MakeTestSignal(int samples);

// Encodes 16-bit PCM through spandsp: our-independent A-law first (spandsp's linear_to_alaw).
std::vector<uint8_t> SpandspEncode(const std::vector<int16_t>& pcm, int bitRate);
// Decodes to 16-bit PCM through spandsp (A-law out, expanded by spandsp's alaw_to_linear).
std::vector<int16_t> SpandspDecode(const std::vector<uint8_t>& code, int bitRate, int samples);

// Our encoder module over 240-sample frames (mode 16); our decoder module over chunks of the
// given number of samples (a multiple of 8).
std::vector<uint8_t> ModuleEncode(const std::vector<int16_t>& pcm, int bitRate);
std::vector<int16_t> ModuleDecode(const std::vector<uint8_t>& code, int bitRate, int chunkSamples);

}  // namespace g726test
