// The face page's alarm sound: a RIFF file of 16-bit PCM played over and over on the
// default output device until stopped. It is the process's one sound (compat's
// sndPlaySoundA), so a later sound of another page replaces it.
#pragma once

#include <string>
#include <vector>

#include "compat/audio/play_sound.h"

class CFaceAlarmSound {
public:
    CFaceAlarmSound() = default;
    ~CFaceAlarmSound();
    CFaceAlarmSound(const CFaceAlarmSound&) = delete;
    CFaceAlarmSound& operator=(const CFaceAlarmSound&) = delete;

    // Starts the loop (nothing when it already plays); false when the file is no 16-bit
    // PCM wave or no device opens.
    bool Start(const std::string& path);
    void Stop();
    bool Playing() const { return m_bPlaying; }

    static bool ReadWave(const std::string& path, WAVEFORMATEX* fmt, std::vector<char>* pcm) {
        return ReadWaveFile(path, fmt, pcm);
    }

private:
    bool m_bPlaying = false;
};
