// Sound output and capture in the waveOut / waveIn form, over SDL2 audio. Tests use SDL's
// disk driver (SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE / SDL_DISKAUDIOFILEIN).
#pragma once

#include <cstdint>

#include "compat/acm/acm_types.h"  // MMRESULT, the MMSYSERR_ codes, WAVEFORMATEX
#include "compat/win32/win32_types.h"

struct WaveDevice;
typedef WaveDevice* HWAVEOUT;
typedef WaveDevice* HWAVEIN;

struct WAVEHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_THREAD = 0x00020000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_INQUEUE = 0x10;

constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// Messages to the callback (function or thread): wParam = device, lParam = the header.
constexpr UINT MM_WOM_OPEN = 0x3BB, MM_WOM_CLOSE = 0x3BC, MM_WOM_DONE = 0x3BD;
constexpr UINT MM_WIM_OPEN = 0x3BE, MM_WIM_CLOSE = 0x3BF, MM_WIM_DATA = 0x3C0;
typedef void(CALLBACK* LPWAVECALLBACK)(WaveDevice* dev, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);

// Output. Only 16-bit PCM (mono or stereo) is played; the volume's low word is the left,
// the high word the right channel (0xFFFF = full).
MMRESULT waveOutOpen(HWAVEOUT* phwo, UINT device, const WAVEFORMATEX* fmt, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, WAVEHDR* hdr, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, WAVEHDR* hdr, UINT size);
MMRESULT waveOutWrite(HWAVEOUT hwo, WAVEHDR* hdr, UINT size);
MMRESULT waveOutPause(HWAVEOUT hwo);
MMRESULT waveOutRestart(HWAVEOUT hwo);
MMRESULT waveOutReset(HWAVEOUT hwo);
MMRESULT waveOutClose(HWAVEOUT hwo);
MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD volume);
MMRESULT waveOutGetVolume(HWAVEOUT hwo, DWORD* volume);

// Capture: buffers added with waveInAddBuffer are filled in order once started.
MMRESULT waveInOpen(HWAVEIN* phwi, UINT device, const WAVEFORMATEX* fmt, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags);
MMRESULT waveInPrepareHeader(HWAVEIN hwi, WAVEHDR* hdr, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN hwi, WAVEHDR* hdr, UINT size);
MMRESULT waveInAddBuffer(HWAVEIN hwi, WAVEHDR* hdr, UINT size);
MMRESULT waveInStart(HWAVEIN hwi);
MMRESULT waveInStop(HWAVEIN hwi);
MMRESULT waveInReset(HWAVEIN hwi);
MMRESULT waveInClose(HWAVEIN hwi);
