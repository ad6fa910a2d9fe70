// One SDL audio device per open handle. SDL's audio thread moves bytes between the queued
// headers and the device; finished headers are reported from a notifier thread, so that a
// callback may queue the next header without re-entering SDL's audio thread.
#include <SDL2/SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "compat/audio/audio.h"
#include "compat/win32/win32.h"

struct WaveDevice {
    bool capture = false;
    SDL_AudioDeviceID id = 0;
    WAVEFORMATEX fmt{};
    DWORD_PTR callback = 0;
    DWORD_PTR instance = 0;
    DWORD flags = 0;
    DWORD volume = 0xFFFFFFFF;

    std::mutex lock;
    std::condition_variable cv;
    std::deque<WAVEHDR*> queue;  // headers waiting for or being played / filled
    size_t offset = 0;           // bytes done of the front header
    std::deque<WAVEHDR*> done;   // finished, not yet reported
    // Captured bytes that arrived while no header was queued (the device's period rarely
    // matches the callers' buffer sizes); they go into the next header queued. Bounded to
    // about a second: beyond that the oldest bytes are dropped, as a full device would.
    std::deque<uint8_t> pending;
    bool quit = false;
    std::thread notifier;

    void Notify(UINT msg, WAVEHDR* hdr) {
        const DWORD kind = flags & 0x00070000;
        if (kind == CALLBACK_FUNCTION && callback)
            reinterpret_cast<LPWAVECALLBACK>(callback)(this, msg, instance, reinterpret_cast<DWORD_PTR>(hdr), 0);
        else if (kind == CALLBACK_THREAD && callback)
            PostThreadMessageA(DWORD(callback), msg, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(hdr));
    }

    void NotifierLoop() {
        std::unique_lock<std::mutex> g(lock);
        for (;;) {
            cv.wait(g, [this] { return quit || !done.empty(); });
            if (done.empty() && quit) return;
            WAVEHDR* h = done.front();
            done.pop_front();
            g.unlock();
            Notify(capture ? MM_WIM_DATA : MM_WOM_DONE, h);
            g.lock();
        }
    }

    void Finish(WAVEHDR* h) {
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        done.push_back(h);
        cv.notify_all();
    }

    // SDL's audio thread.
    static void SDLCALL Pump(void* user, Uint8* stream, int len) {
        auto* d = static_cast<WaveDevice*>(user);
        std::lock_guard<std::mutex> g(d->lock);
        int at = 0;
        while (at < len && !d->queue.empty()) {
            WAVEHDR* h = d->queue.front();
            const size_t left = h->dwBufferLength - d->offset;
            const size_t n = std::min(left, size_t(len - at));
            if (d->capture) {
                std::memcpy(h->lpData + d->offset, stream + at, n);
                h->dwBytesRecorded = DWORD(d->offset + n);
            } else {
                d->Mix(reinterpret_cast<const int16_t*>(h->lpData + d->offset), reinterpret_cast<int16_t*>(stream + at),
                       n);
            }
            at += int(n);
            d->offset += n;
            if (d->offset >= h->dwBufferLength) {
                d->queue.pop_front();
                d->offset = 0;
                d->Finish(h);
            }
        }
        if (d->capture && at < len) d->KeepPending(stream + at, size_t(len - at));
        if (!d->capture && at < len) std::memset(stream + at, 0, size_t(len - at));  // silence when starved
    }

    size_t PendingLimit() const { return std::max<size_t>(fmt.nAvgBytesPerSec, 65536); }

    void KeepPending(const Uint8* bytes, size_t n) {
        pending.insert(pending.end(), bytes, bytes + n);
        if (pending.size() > PendingLimit())
            pending.erase(pending.begin(), pending.begin() + long(pending.size() - PendingLimit()));
    }

    // A capture header queued while captured bytes wait: fill it from them first. Returns true
    // when the header was filled completely (and is finished).
    bool FillFromPending(WAVEHDR* h) {
        const size_t align = std::max<size_t>(1, fmt.nBlockAlign);
        size_t n = std::min<size_t>(pending.size(), h->dwBufferLength);
        n -= n % align;
        if (n == 0) return false;
        std::copy(pending.begin(), pending.begin() + long(n), h->lpData);
        pending.erase(pending.begin(), pending.begin() + long(n));
        h->dwBytesRecorded = DWORD(n);
        if (n >= h->dwBufferLength) {
            Finish(h);
            return true;
        }
        offset = n;  // the header becomes the front one, partly filled
        return false;
    }

    void Mix(const int16_t* src, int16_t* dst, size_t bytes) const {
        const uint32_t left = volume & 0xFFFF, right = volume >> 16;
        const size_t samples = bytes / 2;
        for (size_t i = 0; i < samples; ++i) {
            const uint32_t v = (fmt.nChannels == 2 && (i & 1)) ? right : left;
            dst[i] = int16_t((int32_t(src[i]) * int32_t(v)) / 0xFFFF);
        }
    }
};

namespace {

bool AudioReady() {
    static const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return ok;
}

MMRESULT Open(WaveDevice** out, bool capture, UINT device, const WAVEFORMATEX* fmt, DWORD_PTR cb, DWORD_PTR inst,
              DWORD flags) {
    if (!out || !fmt) return MMSYSERR_INVALPARAM;
    if (fmt->wFormatTag != WAVE_FORMAT_PCM || fmt->wBitsPerSample != 16 || fmt->nChannels < 1 || fmt->nChannels > 2 ||
        fmt->nSamplesPerSec == 0)
        return WAVERR_BADFORMAT;
    if (!AudioReady()) return MMSYSERR_BADDEVICEID;
    if (device != WAVE_MAPPER && int(device) >= SDL_GetNumAudioDevices(capture ? 1 : 0)) return MMSYSERR_BADDEVICEID;
    auto* d = new WaveDevice;
    d->capture = capture;
    d->fmt = *fmt;
    d->callback = cb;
    d->instance = inst;
    d->flags = flags;
    SDL_AudioSpec want{};
    want.freq = int(fmt->nSamplesPerSec);
    want.format = AUDIO_S16LSB;
    want.channels = Uint8(fmt->nChannels);
    want.samples = 512;
    want.callback = &WaveDevice::Pump;
    want.userdata = d;
    SDL_AudioSpec have{};
    const char* name = device == WAVE_MAPPER ? nullptr : SDL_GetAudioDeviceName(int(device), capture ? 1 : 0);
    d->id = SDL_OpenAudioDevice(name, capture ? 1 : 0, &want, &have, 0);
    if (!d->id) {
        delete d;
        return MMSYSERR_BADDEVICEID;
    }
    d->notifier = std::thread([d] { d->NotifierLoop(); });
    // Output plays as soon as it is opened (and pauses when starved); capture waits for Start.
    if (!capture) SDL_PauseAudioDevice(d->id, 0);
    d->Notify(capture ? MM_WIM_OPEN : MM_WOM_OPEN, nullptr);
    *out = d;
    return MMSYSERR_NOERROR;
}

MMRESULT Prepare(WaveDevice* d, WAVEHDR* h, UINT size) {
    if (!d) return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR) || !h->lpData) return MMSYSERR_INVALPARAM;
    h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT Unprepare(WaveDevice* d, WAVEHDR* h, UINT size) {
    if (!d) return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> g(d->lock);
    if (h->dwFlags & WHDR_INQUEUE) return MMSYSERR_ERROR;  // still playing or filling
    h->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT Queue(WaveDevice* d, WAVEHDR* h, UINT size) {
    if (!d) return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (!(h->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    // Whole sample frames only, so that a header never ends inside a sample.
    std::lock_guard<std::mutex> g(d->lock);
    h->dwBufferLength -= h->dwBufferLength % std::max<DWORD>(1, d->fmt.nBlockAlign);
    h->dwBytesRecorded = 0;
    h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    if (d->capture && d->queue.empty() && !d->pending.empty() && d->FillFromPending(h)) return MMSYSERR_NOERROR;
    d->queue.push_back(h);
    return MMSYSERR_NOERROR;
}

// Gives every queued header back as done (played or filled so far).
MMRESULT Reset(WaveDevice* d) {
    if (!d) return MMSYSERR_INVALHANDLE;
    SDL_LockAudioDevice(d->id);
    {
        std::lock_guard<std::mutex> g(d->lock);
        while (!d->queue.empty()) {
            d->Finish(d->queue.front());
            d->queue.pop_front();
        }
        d->offset = 0;
        d->pending.clear();
    }
    SDL_UnlockAudioDevice(d->id);
    return MMSYSERR_NOERROR;
}

// Stops (pause) or resumes the device's audio callback.
MMRESULT Pause(WaveDevice* d, bool pause) {
    if (!d) return MMSYSERR_INVALHANDLE;
    SDL_PauseAudioDevice(d->id, pause ? 1 : 0);
    return MMSYSERR_NOERROR;
}

MMRESULT Close(WaveDevice* d) {
    if (!d) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> g(d->lock);
        if (!d->queue.empty()) return MMSYSERR_ERROR;  // reset first, as callers do
    }
    SDL_CloseAudioDevice(d->id);
    {
        std::lock_guard<std::mutex> g(d->lock);
        d->quit = true;
        d->cv.notify_all();
    }
    d->notifier.join();
    d->Notify(d->capture ? MM_WIM_CLOSE : MM_WOM_CLOSE, nullptr);
    delete d;
    return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT waveOutOpen(HWAVEOUT* p, UINT dev, const WAVEFORMATEX* f, DWORD_PTR cb, DWORD_PTR inst, DWORD flags) {
    return Open(p, false, dev, f, cb, inst, flags);
}
MMRESULT waveOutPrepareHeader(HWAVEOUT d, WAVEHDR* h, UINT s) { return Prepare(d, h, s); }
MMRESULT waveOutUnprepareHeader(HWAVEOUT d, WAVEHDR* h, UINT s) { return Unprepare(d, h, s); }
MMRESULT waveOutWrite(HWAVEOUT d, WAVEHDR* h, UINT s) { return Queue(d, h, s); }
MMRESULT waveOutPause(HWAVEOUT d) { return Pause(d, true); }
MMRESULT waveOutRestart(HWAVEOUT d) { return Pause(d, false); }
MMRESULT waveOutReset(HWAVEOUT d) { return Reset(d); }
MMRESULT waveOutClose(HWAVEOUT d) { return Close(d); }
MMRESULT waveOutSetVolume(HWAVEOUT d, DWORD v) {
    if (!d) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> g(d->lock);
    d->volume = v;
    return MMSYSERR_NOERROR;
}
MMRESULT waveOutGetVolume(HWAVEOUT d, DWORD* v) {
    if (!d) return MMSYSERR_INVALHANDLE;
    if (!v) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> g(d->lock);
    *v = d->volume;
    return MMSYSERR_NOERROR;
}

MMRESULT waveInOpen(HWAVEIN* p, UINT dev, const WAVEFORMATEX* f, DWORD_PTR cb, DWORD_PTR inst, DWORD flags) {
    return Open(p, true, dev, f, cb, inst, flags);
}
MMRESULT waveInPrepareHeader(HWAVEIN d, WAVEHDR* h, UINT s) { return Prepare(d, h, s); }
MMRESULT waveInUnprepareHeader(HWAVEIN d, WAVEHDR* h, UINT s) { return Unprepare(d, h, s); }
MMRESULT waveInAddBuffer(HWAVEIN d, WAVEHDR* h, UINT s) { return Queue(d, h, s); }
MMRESULT waveInStart(HWAVEIN d) { return Pause(d, false); }
MMRESULT waveInStop(HWAVEIN d) { return Pause(d, true); }
MMRESULT waveInReset(HWAVEIN d) {
    MMRESULT rc = Pause(d, true);
    return rc == MMSYSERR_NOERROR ? Reset(d) : rc;
}
MMRESULT waveInClose(HWAVEIN d) { return Close(d); }
