// The face page's alarm sound: a RIFF file of 16-bit PCM played over and over on the
// default output device until stopped.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "compat/audio/audio.h"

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
    bool Playing() const { return m_out != nullptr; }

    // The format and samples of a wave file; false for anything but 16-bit PCM.
    static bool ReadWave(const std::string& path, WAVEFORMATEX* fmt, std::vector<char>* pcm);

private:
    static void CALLBACK Done(WaveDevice* dev, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);

    HWAVEOUT m_out = nullptr;
    WAVEHDR m_hdr{};
    std::vector<char> m_pcm;
    std::mutex m_lock;  // the loop flag against the device's notifier thread
    bool m_bLoop = false;
};
