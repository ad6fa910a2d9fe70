#include "client/intelligent/face_alarm_sound.h"

CFaceAlarmSound::~CFaceAlarmSound() { Stop(); }

bool CFaceAlarmSound::Start(const std::string& path) {
    if (m_bPlaying) return true;
    m_bPlaying = sndPlaySoundA(path.c_str(), SND_ASYNC | SND_NODEFAULT | SND_LOOP | SND_FILENAME) != FALSE;
    return m_bPlaying;
}

void CFaceAlarmSound::Stop() {
    if (!m_bPlaying) return;
    sndPlaySoundA(nullptr, 0);
    m_bPlaying = false;
}
