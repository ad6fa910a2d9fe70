// The play-a-sound-file call over the waveOut devices: one sound at a time, from a RIFF
// file of 16-bit PCM, played once (waiting or not) or over and over until stopped.
#pragma once

#include <string>
#include <vector>

#include "compat/audio/audio.h"

constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;
constexpr UINT SND_NODEFAULT = 0x0002;
constexpr UINT SND_LOOP = 0x0008;  // with SND_ASYNC only
constexpr UINT SND_FILENAME = 0x00020000;

// Stops the sound playing, then plays `name` (a file path); a null `name` only stops.
// FALSE when the file is no 16-bit PCM wave or no output device opens (there is no
// default sound to fall back on).
BOOL sndPlaySoundA(LPCSTR name, UINT flags);

// The format and samples of a wave file; false for anything but 16-bit PCM.
bool ReadWaveFile(const std::string& path, WAVEFORMATEX* fmt, std::vector<char>* pcm);
