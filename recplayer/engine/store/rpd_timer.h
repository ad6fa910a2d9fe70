// Store timers: one thread per store instance fires the periodic update of every recorder
// whose timer runs. Recorders post start and stop requests into a message table of one
// slot per timer id; the thread drains it on every pass (every 40 ms).
#ifndef RECPLAYER_ENGINE_STORE_RPD_TIMER_H
#define RECPLAYER_ENGINE_STORE_RPD_TIMER_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include "platform/osapi/osapi_task.h"

enum : uint8_t { RPD_TMSG_START = 0, RPD_TMSG_STOP = 1, RPD_TMSG_EMPTY = 100 };
enum : uint32_t { RPD_TIMER_NUM = 136, RPD_TIMER_PASS_MS = 40 };

class CRpdTimer {
public:
    // fnUpdate(timer id) is called on the timer thread when a timer's period has elapsed.
    CRpdTimer(uint8_t byRpId, std::function<void(uint32_t)> fnUpdate);
    ~CRpdTimer();  // ends and joins the thread
    CRpdTimer(const CRpdTimer&) = delete;
    CRpdTimer& operator=(const CRpdTimer&) = delete;

    // Posts a request (start with the period as parameter, or stop); a request still pending
    // for the same id is replaced and logged.
    uint16_t Send(uint8_t byType, uint32_t dwId, uint32_t dwParam);
    // One pass of the thread at time dwNow (ms): drain the messages, fire due timers.
    void Pass(uint32_t dwNow);
    bool Active(uint32_t dwId) const;

private:
    struct TTimer {
        uint32_t dwDue = 0;
        bool bActive = false;
        uint32_t dwPeriod = 0;
    };
    struct TMsg {
        uint8_t byType = RPD_TMSG_EMPTY;
        uint32_t dwId = 0;
        uint32_t dwParam = 0;
    };
    void Run();
    void Deal(const TMsg& m, uint32_t dwNow);

    uint8_t m_byRpId;
    std::function<void(uint32_t)> m_fnUpdate;
    std::mutex m_mtxMsg;
    TMsg m_atMsg[RPD_TIMER_NUM];
    TTimer m_atTimer[RPD_TIMER_NUM];  // owned by the thread that runs the passes
    mutable std::mutex m_mtxTimer;
    std::mutex m_mtxRun;
    std::condition_variable m_cvRun;
    bool m_bQuit = false;
    COsApiTask m_thread;
};

// The system tick counter in milliseconds (wraps at 32 bits).
uint32_t rpd_tick_ms();

#endif
