#include "media/codec/video_timer.h"

#include <algorithm>
#include <cmath>

#include "compat/win32/win32.h"
#include "media/codec/thread_mailbox.h"

CvxvVideoTimer& CvxvVideoTimer::Instance() {
    static CvxvVideoTimer timer;
    return timer;
}

CvxvVideoTimer::~CvxvVideoTimer() { Stop(); }

int32_t CvxvVideoTimer::Start(int32_t nPeriodMs, int32_t nResolutionMs) {
    if (nResolutionMs <= 0 || nPeriodMs < nResolutionMs || nPeriodMs % nResolutionMs != 0) return 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_uTimerId && m_nPeriod == nPeriodMs && m_nResolution == nResolutionMs) return 1;
    }
    Stop();
    std::lock_guard<std::mutex> g(m_lock);
    m_uTimerId = timeSetEvent(UINT(nPeriodMs), UINT(nResolutionMs), &CvxvVideoTimer::TimerProc,
                              reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    if (!m_uTimerId) return 0;
    m_qwStartMs = GetTickCount64();
    m_nPeriod = nPeriodMs;
    m_nResolution = nResolutionMs;
    return 1;
}

int32_t CvxvVideoTimer::Register(uint32_t dwThreadId, double dbIntervalMs) {
    std::lock_guard<std::mutex> g(m_lock);
    if (dbIntervalMs < m_nPeriod || dbIntervalMs <= 0) return 0;
    Entry* e = nullptr;
    for (int i = 0; i < m_byCount; ++i)
        if (m_atEntries[i].dwThreadId == dwThreadId) e = &m_atEntries[i];
    if (!e) {
        if (m_byCount >= kMaxEntries) return 0;
        e = &m_atEntries[m_byCount++];
        e->dwThreadId = dwThreadId;
    }
    e->dbInterval = dbIntervalMs;
    e->nNextCount = int32_t(m_dbElapsed / dbIntervalMs) + 1;
    return 1;
}

int32_t CvxvVideoTimer::Unregister(uint32_t dwThreadId) {
    std::lock_guard<std::mutex> g(m_lock);
    for (int i = 0; i < m_byCount; ++i) {
        if (m_atEntries[i].dwThreadId != dwThreadId) continue;
        for (int k = i + 1; k < m_byCount; ++k) m_atEntries[k - 1] = m_atEntries[k];
        --m_byCount;
        return 1;
    }
    return 0;
}

void CvxvVideoTimer::Stop() {
    UINT id;
    {
        std::lock_guard<std::mutex> g(m_lock);
        id = m_uTimerId;
        m_uTimerId = 0;
        m_byCount = 0;
        m_dbElapsed = 0;
        m_nPeriod = m_nResolution = 0;
    }
    // Killed outside the lock: a running TimerProc may be waiting for it.
    if (id) timeKillEvent(id);
}

void CALLBACK CvxvVideoTimer::TimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<CvxvVideoTimer*>(user)->Tick();
}

void CvxvVideoTimer::Tick() {
    std::lock_guard<std::mutex> g(m_lock);
    // A tick adds its base period. On a busy machine the timer's thread runs late and the
    // ticks it missed are not made up, so the elapsed time also keeps up with the clock (in
    // whole periods): otherwise every decode thread would fall behind its stream's rate.
    const double clock = double(int64_t(GetTickCount64() - m_qwStartMs));
    m_dbElapsed = std::max(m_dbElapsed + m_nPeriod, std::floor(clock / m_nPeriod) * m_nPeriod);
    for (int i = 0; i < m_byCount; ++i) {
        Entry& e = m_atEntries[i];
        const int32_t n = int32_t(m_dbElapsed / e.dbInterval);
        if (n >= e.nNextCount) {
            e.nNextCount = n + 1;
            CThreadMailbox::Post(e.dwThreadId, WM_VXV_DECODE_TICK);
        }
    }
}
