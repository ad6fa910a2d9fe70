#include "client/intelligent/face_alarm_sound.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/byte_order.h"

namespace {

constexpr uint16_t kPcm = 1;

}  // namespace

CFaceAlarmSound::~CFaceAlarmSound() { Stop(); }

bool CFaceAlarmSound::ReadWave(const std::string& path, WAVEFORMATEX* fmt, std::vector<char>* pcm) {
    std::ifstream f(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) return false;
    bool haveFmt = false;
    // Chunks: a four-letter name, a 32-bit size, the body padded to an even size.
    for (size_t at = 12; at + 8 <= file.size();) {
        const uint32_t size = LoadLe32(&file[at + 4]);
        const size_t body = at + 8;
        if (size > file.size() - body) return false;
        if (file.compare(at, 4, "fmt ") == 0 && size >= 16) {
            const char* p = &file[body];
            *fmt = WAVEFORMATEX{};
            fmt->wFormatTag = LoadLe16(p);
            fmt->nChannels = LoadLe16(p + 2);
            fmt->nSamplesPerSec = LoadLe32(p + 4);
            fmt->nAvgBytesPerSec = LoadLe32(p + 8);
            fmt->nBlockAlign = LoadLe16(p + 12);
            fmt->wBitsPerSample = LoadLe16(p + 14);
            haveFmt = fmt->wFormatTag == kPcm && fmt->wBitsPerSample == 16 && fmt->nChannels >= 1 &&
                      fmt->nChannels <= 2 && fmt->nSamplesPerSec > 0;
            if (!haveFmt) return false;
        } else if (file.compare(at, 4, "data") == 0) {
            if (!haveFmt || size == 0) return false;
            pcm->assign(file.begin() + long(body), file.begin() + long(body + size));
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

bool CFaceAlarmSound::Start(const std::string& path) {
    if (m_out) return true;
    WAVEFORMATEX fmt{};
    if (!ReadWave(path, &fmt, &m_pcm)) return false;
    if (waveOutOpen(&m_out, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(&Done), reinterpret_cast<DWORD_PTR>(this),
                    CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        m_out = nullptr;
        return false;
    }
    m_hdr = WAVEHDR{};
    m_hdr.lpData = m_pcm.data();
    m_hdr.dwBufferLength = DWORD(m_pcm.size());
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_bLoop = true;
    }
    if (waveOutPrepareHeader(m_out, &m_hdr, sizeof m_hdr) != MMSYSERR_NOERROR ||
        waveOutWrite(m_out, &m_hdr, sizeof m_hdr) != MMSYSERR_NOERROR) {
        Stop();
        return false;
    }
    return true;
}

void CALLBACK CFaceAlarmSound::Done(WaveDevice*, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<CFaceAlarmSound*>(instance);
    if (msg != MM_WOM_DONE) return;
    std::lock_guard<std::mutex> g(self->m_lock);
    if (self->m_bLoop) waveOutWrite(self->m_out, &self->m_hdr, sizeof self->m_hdr);
}

void CFaceAlarmSound::Stop() {
    if (!m_out) return;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_bLoop = false;  // no further write from the notifier after this
    }
    waveOutReset(m_out);
    waveOutUnprepareHeader(m_out, &m_hdr, sizeof m_hdr);
    waveOutClose(m_out);
    m_out = nullptr;
}
