// Store timers and the timer messages.
#include "rpd_timer.h"

#include "rpd_codes.h"
#include "rpd_log.h"

#include <pthread.h>

#include <chrono>
#include <ctime>
#include <random>

// Runs the recorder timers from two tables indexed by timer id, one of pending requests and one of
// running timers. Send only fills a request slot; on the timer thread, Run calls Pass, which hands
// each request to Deal and then fires the timers that are due. Each table has its own mutex, and
// neither is held during the callback, so the callback may itself call Send or Active.
uint32_t rpd_tick_ms() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CRpdTimer::CRpdTimer(uint8_t byRpId, std::function<void(uint32_t)> fnUpdate)
    : m_byRpId(byRpId), m_fnUpdate(std::move(fnUpdate)) {
    m_thread.Start("timer_thread", 60, 0, [this] { Run(); });
}

CRpdTimer::~CRpdTimer() {
    {
        // The flag is set under the mutex that Run holds between testing it and going to sleep, so
        // the notify cannot fall into that gap and be missed.
        std::lock_guard<std::mutex> lk(m_mtxRun);
        m_bQuit = true;
    }
    m_cvRun.notify_all();
    m_thread.Join();
}

uint16_t CRpdTimer::Send(uint8_t byType, uint32_t dwId, uint32_t dwParam) {
    if (dwId >= RPD_TIMER_NUM) {
        RPD_LOG(RPD_LOG_ERROR, "timer ID invalid, add dynamic timer error!! ");
        return RPD_ERR_PARAM;
    }
    std::lock_guard<std::mutex> lk(m_mtxMsg);
    TMsg& m = m_atMsg[dwId];
    if (m.byType != RPD_TMSG_EMPTY)
        RPD_LOG(RPD_LOG_WARN, "[rp_msg_send] old type:%d，dwRecID:%d\n", m.byType, int(m.dwId));
    m.byType = byType;
    m.dwId = dwId;
    m.dwParam = dwParam;
    return RPD_OK;
}

void CRpdTimer::Deal(const TMsg& m, uint32_t dwNow) {
    if ((m.byType == RPD_TMSG_START || m.byType == RPD_TMSG_STOP) && m.dwId >= RPD_TIMER_NUM) {
        RPD_LOG(RPD_LOG_ERROR, "timer ID invalid, add dynamic timer error!! ");
        return;
    }
    std::lock_guard<std::mutex> lk(m_mtxTimer);
    if (m.byType == RPD_TMSG_START) {
        // Re-seeded with the time in seconds, so timers started in one second share an offset
        // while timers started apart spread over their period.
        std::minstd_rand gen(uint32_t(time(nullptr)));
        // The sum is taken in 64 bits so that a period of 0xFFFFFFFF does not wrap the divisor to
        // 0.
        uint32_t r = uint32_t(gen() % (uint64_t(m.dwParam) + 1));
        TTimer& t = m_atTimer[m.dwId];
        t.dwDue = dwNow + r;
        t.bActive = true;
        t.dwPeriod = m.dwParam;
        RPD_LOG(RPD_LOG_DEBUG, "trSt base:%u rand:%u period:%d CID:%u\n", dwNow, r, int(m.dwParam), m.dwId);
        RPD_LOG(RPD_LOG_DEBUG, "start timer,id (%d)\n", int(m.dwId));
    } else if (m.byType == RPD_TMSG_STOP) {
        m_atTimer[m.dwId] = TTimer{};
        RPD_LOG(RPD_LOG_DEBUG, "trSp %d\n", int(m.dwId));
        RPD_LOG(RPD_LOG_DEBUG, "stop timer, id(%d)", int(m.dwId));
    } else {
        RPD_LOG(RPD_LOG_ERROR, "Unknown message ID: %#x", m.byType);
    }
}

void CRpdTimer::Pass(uint32_t dwNow) {
    for (uint32_t i = 0; i < RPD_TIMER_NUM; ++i) {
        TMsg m;
        {
            std::lock_guard<std::mutex> lk(m_mtxMsg);
            if (m_atMsg[i].byType == RPD_TMSG_EMPTY) continue;
            m = m_atMsg[i];
            m_atMsg[i].byType = RPD_TMSG_EMPTY;
        }
        Deal(m, dwNow);
    }
    for (uint32_t i = 0; i < RPD_TIMER_NUM; ++i) {
        {
            std::lock_guard<std::mutex> lk(m_mtxTimer);
            TTimer& t = m_atTimer[i];
            // Unsigned subtraction keeps the test right when the tick wraps. Started at 1000 with
            // period 25000 and offset 4000, the base is 5000 and the first call comes at 30000 or
            // just after; at 1040 the difference wraps to a huge value, and only the signed test
            // holds the timer back.
            if (!t.bActive || dwNow - t.dwDue < t.dwPeriod || int32_t(dwNow - t.dwDue) < 0) continue;
            t.dwDue = dwNow;
        }
        rpd_log_typed(11, RPD_LOG_DEBUG, __func__, __LINE__, "[TimerId:%d] CHA %d Update\n", m_byRpId, int(i));
        m_fnUpdate(i);
    }
}

bool CRpdTimer::Active(uint32_t dwId) const {
    std::lock_guard<std::mutex> lk(m_mtxTimer);
    return dwId < RPD_TIMER_NUM && m_atTimer[dwId].bActive;
}

void CRpdTimer::Run() {
    char szName[16];
    // The longest name, timer_thread255, has 15 characters and with its terminator just fits the
    // 16 bytes Linux allows for a thread name.
    snprintf(szName, sizeof(szName), "timer_thread%d", m_byRpId);
    pthread_setname_np(pthread_self(), szName);
    RPD_LOG(RPD_LOG_INFO, "RpID %d\n", m_byRpId);
    std::unique_lock<std::mutex> lk(m_mtxRun);
    while (!m_bQuit) {
        lk.unlock();
        Pass(rpd_tick_ms());
        lk.lock();
        m_cvRun.wait_for(lk, std::chrono::milliseconds(RPD_TIMER_PASS_MS), [this] { return m_bQuit; });
    }
}
