// Speed and time statistics of the store's transfers.
#include "rpd_iostat.h"

#include "rpd_log.h"

#include <sys/time.h>

#include <mutex>

namespace {
// The statistics serve diagnosis; one lock keeps the records whole.
std::mutex g_mtx;
// Guarded by g_mtx. A qwHighStart of 0 means that no high-time window is running.
TRpdIoTimes g_t;
constexpr uint64_t HIGH_FIX_MS = 900000;       // 15 minutes
constexpr uint64_t HIGH_WINDOW_MS = 86400000;  // 24 hours

// Reads g_t directly, so the caller must hold g_mtx. Taking the lock here would deadlock, since
// rpd_iostat_transfer calls it with the lock held.
void PrintHigh(int nLevel) {
    rpd_log(nLevel, __func__, __LINE__, "rpd stat io. startTime:%llums, highTime:%u, times:%u\n",
            (unsigned long long)g_t.qwHighStart, g_t.dwHighLine, g_t.dwHighCount);
}
}  // namespace

// Wall-clock time since the epoch; the remainder below a millisecond is cut off, so 5 s and 250999
// us give 5250.
uint64_t rpd_now_ms() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return uint64_t(tv.tv_sec) * 1000 + uint64_t(tv.tv_usec / 1000);
}

// Starts a fresh measurement. qwStartSec is in seconds, while Begin and End take milliseconds.
void CRpdSpeedStat::Setup(uint32_t dwThreshold, uint32_t dwPeriodSec, uint64_t qwStartSec, bool bWrite,
                          const std::string& strPart) {
    m_dwThreshold = dwThreshold;
    m_dwPeriod = dwPeriodSec;
    // The write period starts half a period before the read period.
    m_qwPeriodStart = qwStartSec - (bWrite ? dwPeriodSec / 2 : 0);
    m_bWrite = bWrite;
    m_strPart = strPart;
    m_qwBytes = 0;
    m_dwMs = 0;
}

// Call before a transfer, with End after it. Begin also closes a period that has run out, so the
// rate of a period is worked out by the first transfer that follows it.
void CRpdSpeedStat::Begin(uint64_t qwNowMs) {
    m_qwLast = qwNowMs;
    // A period of 0 turns the averaging off and keeps the division below from dividing by zero.
    // m_qwLast is set before this because End needs it either way.
    if (!m_dwPeriod) return;
    const uint64_t qwSec = qwNowMs / 1000;
    if (qwSec < m_qwPeriodStart + m_dwPeriod) return;
    // 5000000 bytes in 250 ms give 20000000 bytes/s. With no measured time the rate is -1, meaning
    // unknown, and is not logged.
    m_nLastRate = m_dwMs ? int64_t(m_qwBytes * 1000 / m_dwMs) : -1;
    if (m_nLastRate >= 0 && (rpd_io_time_flags() & 0x40))
        RPD_LOG(RPD_LOG_WARN, "[iostat] %s part:[%-25.25s] speed is [%9d]bytes/s\n", m_bWrite ? "write" : "read ",
                m_strPart.c_str(), int(m_nLastRate));
    // Moves the start by whole periods only: start 100, period 60 and now 290 give 280. This skips
    // idle periods yet keeps the offset between reading and writing set in Setup.
    m_qwPeriodStart += (qwSec - m_qwPeriodStart) / m_dwPeriod * m_dwPeriod;
    m_qwBytes = 0;
    m_dwMs = 0;
}

void CRpdSpeedStat::End(uint64_t qwBytes, uint64_t qwNowMs) {
    // A transfer that ends within the millisecond it began adds neither bytes nor time, so the
    // rate covers measurable transfers only.
    if (qwNowMs != m_qwLast) {
        m_qwBytes += qwBytes;
        m_dwMs += uint32_t(qwNowMs - m_qwLast);
        if (rpd_io_time_flags() & 0x40)
            RPD_LOG(RPD_LOG_WARN, "[iostat] %s part:[%-25.25s] of [%9d]bytes need [%5lld]ms\n",
                    m_bWrite ? "write" : "read ", m_strPart.c_str(), int(qwBytes), (long long)(qwNowMs - m_qwLast));
    }
    m_qwLast = qwNowMs;
}

// Feeds one finished transfer into the statistics that are switched on: 0x20 logs slow transfers,
// 0x80 keeps the longest, 0x100 the average and 0x200 the count of high times.
void rpd_iostat_transfer(uint32_t dwMode, uint32_t dwPid, uint32_t dwBid, uint64_t qwPos, uint32_t dwLen,
                         uint64_t qwStartMs, uint64_t qwEndMs) {
    const uint32_t f = rpd_io_time_flags();
    // Leaves before taking the lock when none of these is on, so transfers then cost almost
    // nothing here.
    if (!(f & (0x20 | 0x80 | 0x100 | 0x200))) return;
    const uint32_t dwElapsed = uint32_t(qwEndMs - qwStartMs);
    if ((f & 0x20) && dwElapsed >= rpd_iostat_threshold())
        RPD_LOG(RPD_LOG_WARN, "Mode: %u, Len: %u, Total Use: %i, Time:%llu\n", dwMode, dwLen, int(dwElapsed),
                (unsigned long long)qwEndMs);
    std::lock_guard<std::mutex> lk(g_mtx);
    // Strictly greater, so the earliest of equally long transfers is kept. All its fields change
    // together under the lock.
    if ((f & 0x80) && dwElapsed > g_t.dwMaxElapsed) {
        g_t.dwMaxPid = dwPid, g_t.dwMaxBid = dwBid, g_t.qwMaxPos = qwPos, g_t.dwMaxLen = dwLen;
        g_t.dwMaxElapsed = dwElapsed, g_t.qwMaxEnd = qwEndMs, g_t.dwMaxMode = dwMode;
    }
    if (f & 0x100) {
        // The sum starts at the end time of the first transfer counted.
        if (g_t.dwCount == 0) g_t.qwSumStart = qwEndMs;
        g_t.qwSum += dwElapsed;
        ++g_t.dwCount;
    }
    if (f & 0x200) {
        // After 24 hours the result is logged and cleared, and the current transfer then opens the
        // next window.
        if (g_t.qwHighStart && qwEndMs - g_t.qwHighStart > HIGH_WINDOW_MS) {
            PrintHigh(RPD_LOG_ERROR);
            g_t.qwHighStart = 0, g_t.dwHighMax = g_t.dwHighLine = g_t.dwHighCount = 0;
            g_t.bHighFixed = false;
        }
        if (!g_t.qwHighStart) g_t.qwHighStart = qwEndMs;
        // The first 15 minutes of a window only learn the longest time. The transfer that passes
        // that mark is still included, then the line is fixed. With a line of 120 ms, a later 120
        // is not counted but 121 is.
        if (!g_t.bHighFixed) {
            g_t.dwHighMax = std::max(g_t.dwHighMax, dwElapsed);
            if (qwEndMs - g_t.qwHighStart > HIGH_FIX_MS) {
                g_t.dwHighLine = g_t.dwHighMax;
                g_t.bHighFixed = true;
            }
        } else if (dwElapsed > g_t.dwHighLine) {
            ++g_t.dwHighCount;
        }
    }
}

// Types 7, 8 and 9 match flag bits 0x80, 0x100 and 0x200; other values change nothing. The flags
// themselves stay as they are.
void rpd_iostat_clear(uint32_t dwType) {
    std::lock_guard<std::mutex> lk(g_mtx);
    if (dwType == 7) {
        g_t.dwMaxPid = g_t.dwMaxBid = g_t.dwMaxLen = g_t.dwMaxMode = g_t.dwMaxElapsed = 0;
        g_t.qwMaxPos = g_t.qwMaxEnd = 0;
    } else if (dwType == 8) {
        g_t.qwSum = g_t.qwSumStart = 0;
        g_t.dwCount = 0;
    } else if (dwType == 9) {
        g_t.qwHighStart = 0;
        g_t.dwHighMax = g_t.dwHighLine = g_t.dwHighCount = 0;
        g_t.bHighFixed = false;
    }
}

// Returns a copy made under the lock, so callers can print consistent figures without holding it.
TRpdIoTimes rpd_iostat_get() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_t;
}

void rpdata_print_max_io_time(int bErr) {
    const int nLevel = bErr ? RPD_LOG_ERROR : RPD_LOG_WARN;
    if (!(rpd_io_time_flags() & 0x80)) {
        rpd_log(nLevel, __func__, __LINE__, "Off. can \"rpdtime 7 \" to update max io time\n");
        return;
    }
    TRpdIoTimes t = rpd_iostat_get();
    rpd_log(nLevel, __func__, __LINE__,
            "rpd max io. curtime:%llums, usetime:%dms, pid:%u, bid:%u, offset:%llu, bytes:%u, mode:%u\n",
            (unsigned long long)t.qwMaxEnd, int(t.dwMaxElapsed), t.dwMaxPid, t.dwMaxBid, (unsigned long long)t.qwMaxPos,
            t.dwMaxLen, t.dwMaxMode);
}

void rpdata_print_avg_io_time(int bErr) {
    const int nLevel = bErr ? RPD_LOG_ERROR : RPD_LOG_WARN;
    if (!(rpd_io_time_flags() & 0x100)) {
        rpd_log(nLevel, __func__, __LINE__, "Off. can \"rpdtime 8 \" to update avg io time\n");
        return;
    }
    TRpdIoTimes t = rpd_iostat_get();
    // Prints nothing before the first counted transfer, which also avoids dividing by zero.
    if (t.dwCount)
        rpd_log(nLevel, __func__, __LINE__, "rpd avg io. startTime:%llums, avgTime:%llu, dwCount:%u\n",
                (unsigned long long)t.qwSumStart, (unsigned long long)(t.qwSum / t.dwCount), t.dwCount);
}

void rpdata_print_stat_high_io_times(int bErr) {
    const int nLevel = bErr ? RPD_LOG_ERROR : RPD_LOG_WARN;
    if (!(rpd_io_time_flags() & 0x200)) {
        rpd_log(nLevel, __func__, __LINE__, "Off. can \"rpdtime 9 \" to update override high line times\n");
        return;
    }
    // PrintHigh works on the shared record and not on a copy, so the lock is held while printing.
    // During the first 15 minutes of a window the line still shows as 0.
    std::lock_guard<std::mutex> lk(g_mtx);
    PrintHigh(nLevel);
}

void rpd_get_max_io_time() { rpdata_print_max_io_time(0); }
void rpd_get_avg_io_time() { rpdata_print_avg_io_time(0); }
void rpd_get_high_io_times() { rpdata_print_stat_high_io_times(0); }
