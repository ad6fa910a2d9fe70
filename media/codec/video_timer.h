// One process-wide multimedia timer that paces every decode thread: each registered thread
// gets thread message 1025 once per its own interval.
#pragma once

#include <cstdint>
#include <mutex>

#include "compat/win32/win32_types.h"

constexpr UINT WM_VXV_DECODE_TICK = 1025;
constexpr UINT WM_VXV_CLEAR_WINDOW = 1026;
constexpr UINT WM_VXV_REVERSE_DATA = 1027;

class CvxvVideoTimer {
public:
    static constexpr int kMaxEntries = 72;
    static CvxvVideoTimer& Instance();

    virtual ~CvxvVideoTimer();
    int32_t Start(int32_t nPeriodMs, int32_t nResolutionMs);
    int32_t Register(uint32_t dwThreadId, double dbIntervalMs);
    int32_t Unregister(uint32_t dwThreadId);
    void Stop();

private:
    CvxvVideoTimer() = default;
    static void CALLBACK TimerProc(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    void Tick();

    struct Entry {
        uint32_t dwThreadId;
        double dbInterval;
        int32_t nNextCount;
    };
    UINT m_uTimerId = 0;
    int32_t m_nPeriod = 0;
    int32_t m_nResolution = 0;
    double m_dbElapsed = 0;
    uint64_t m_qwStartMs = 0;  // the clock when the timer started
    Entry m_atEntries[kMaxEntries] = {};
    uint8_t m_byCount = 0;
    std::mutex m_lock;
};
