/*
 * Plays one wave file at a time for the whole process. sndPlaySoundA stops the current sound,
 * loads the new file into the one shared player and queues a single header for it. When the device
 * reports that header finished, OnDone queues it again for a loop or wakes a waiting caller.
 * Samples and header live in the player because an asynchronous sound goes on using them after the
 * call has returned.
 */
#include "compat/audio/play_sound.h"

#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "base/byte_order.h"

namespace {

constexpr uint16_t kPcm = 1;

// The one sound of the process. `lock` guards the loop flag and the finished flag against
// the device's notifier thread; `calls` keeps two callers from interleaving a stop and a start.
struct TSoundPlayer {
    std::mutex calls;
    std::mutex lock;
    std::condition_variable finished;
    HWAVEOUT out = nullptr;
    WAVEHDR hdr{};
    std::vector<char> pcm;
    bool loop = false, done = false;
};

TSoundPlayer& Player() {
    static TSoundPlayer p;
    return p;
}

// Queues the header again while still holding `lock`, so StopLocked cannot clear the loop flag in
// the middle of a write.
void CALLBACK OnDone(WaveDevice*, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    if (msg != MM_WOM_DONE) return;
    auto* p = reinterpret_cast<TSoundPlayer*>(instance);
    std::lock_guard<std::mutex> g(p->lock);
    if (p->loop) {
        waveOutWrite(p->out, &p->hdr, sizeof p->hdr);
        return;
    }
    p->done = true;
    p->finished.notify_all();
}

// The caller holds `calls` but not `lock`. The lock is given up before the reset because OnDone
// takes it too, and a reset that waited for the callback would otherwise hang.
void StopLocked(TSoundPlayer& p) {
    if (!p.out) return;
    {
        std::lock_guard<std::mutex> g(p.lock);
        p.loop = false;  // no further write from the notifier after this
    }
    waveOutReset(p.out);
    waveOutUnprepareHeader(p.out, &p.hdr, sizeof p.hdr);
    waveOutClose(p.out);
    p.out = nullptr;
}

}  // namespace

bool ReadWaveFile(const std::string& path, WAVEFORMATEX* fmt, std::vector<char>* pcm) {
    std::ifstream f(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) return false;
    bool haveFmt = false;
    // Chunks: a four-letter name, a 32-bit size, the body padded to an even size.
    for (size_t at = 12; at + 8 <= file.size();) {
        const uint32_t size = LoadLe32(&file[at + 4]);
        const size_t body = at + 8;
        // Compares with the bytes left instead of adding to `body`, so a huge size cannot wrap.
        // With 100 bytes and a body at 20, anything over 80 is refused.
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
            // The format chunk has to come before the samples.
            if (!haveFmt || size == 0) return false;
            pcm->assign(file.begin() + long(body), file.begin() + long(body + size));
            return true;
        }
        // A 5-byte body is followed by one pad byte, so the next chunk starts 6 bytes on.
        at = body + size + (size & 1);
    }
    return false;
}

BOOL sndPlaySoundA(LPCSTR name, UINT flags) {
    TSoundPlayer& p = Player();
    std::lock_guard<std::mutex> calls(p.calls);
    // Must come before the file is read, which replaces the samples the device may still be
    // playing.
    StopLocked(p);
    if (!name) return TRUE;
    WAVEFORMATEX fmt{};
    if (!ReadWaveFile(name, &fmt, &p.pcm)) return FALSE;
    if (waveOutOpen(&p.out, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(&OnDone), reinterpret_cast<DWORD_PTR>(&p),
                    CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        p.out = nullptr;
        return FALSE;
    }
    p.hdr = WAVEHDR{};
    p.hdr.lpData = p.pcm.data();
    p.hdr.dwBufferLength = DWORD(p.pcm.size());
    {
        std::lock_guard<std::mutex> g(p.lock);
        // Set before the write, as the callback can come at once. Looping needs SND_ASYNC: a
        // waiting call would never see `done`.
        p.loop = (flags & SND_ASYNC) && (flags & SND_LOOP);
        p.done = false;
    }
    if (waveOutPrepareHeader(p.out, &p.hdr, sizeof p.hdr) != MMSYSERR_NOERROR ||
        waveOutWrite(p.out, &p.hdr, sizeof p.hdr) != MMSYSERR_NOERROR) {
        StopLocked(p);
        return FALSE;
    }
    if (flags & SND_ASYNC) return TRUE;
    {
        std::unique_lock<std::mutex> g(p.lock);
        // The predicate covers a sound that finished before the wait began. `calls` stays held
        // meanwhile, so another thread's stop waits as well.
        p.finished.wait(g, [&p] { return p.done; });
    }
    StopLocked(p);
    return TRUE;
}
