// OsApi timers: one-shot millisecond timers from a fixed pool, fired by one timer thread
// ("TimerProc"). Callbacks run on that thread with the timers' lock held; timer calls made
// from a callback skip the lock, so a callback may set, stop or delete timers.
#ifndef PLATFORM_OSAPI_OSAPI_TIMER_H
#define PLATFORM_OSAPI_OSAPI_TIMER_H

#include "platform/osapi/osapi.h"

#include <cstdint>

typedef struct TOsApiTimer* TIMERHANDLE;
typedef void (*TOsApiTimerFunc)(TIMERHANDLE hTimer, uint32_t dwUser);

enum : uint16_t {
    OSAPI_TIMER_NOT_STARTED = 25001,
    OSAPI_TIMER_NULL = 25002,
    OSAPI_TIMER_INVALID = 25003,
    OSAPI_TIMER_INIT_FAIL = 25004,
    OSAPI_TIMER_NONE_FREE = 25005,
    OSAPI_TIMER_DELETE_FREE = 25006,
    OSAPI_TIMER_FREE = 25007,
    OSAPI_TIMER_NOT_ALLOCATED = 25008,
};

extern "C" {
// Starts the timers with a pool of dwTimers (OsApi_Init starts 100); 0 when started.
OSAPI_API uint16_t OsApi_TimerInit(uint32_t dwTimers);
OSAPI_API uint16_t OsApi_TimerNew(TIMERHANDLE* phTimer);
// Fires pfFunc(timer, dwUser) once, dwMs milliseconds from now; a running timer is
// stopped first.
OSAPI_API uint16_t OsApi_TimerSet(TIMERHANDLE hTimer, uint32_t dwMs, TOsApiTimerFunc pfFunc, uint32_t dwUser);
OSAPI_API uint16_t OsApi_TimerStop(TIMERHANDLE hTimer);
OSAPI_API uint16_t OsApi_TimerDelete(TIMERHANDLE hTimer);
OSAPI_API uint16_t OsApi_TimerInfo(TIMERHANDLE hTimer, uint32_t* pdwMs, TOsApiTimerFunc* ppfFunc, uint32_t* pdwUser);
// Passes of the timer thread so far (wakes the thread).
OSAPI_API uint32_t OsApi_TimerRunCount();
OSAPI_API uint16_t OsApi_TimerEnd();
OSAPI_API void OsApi_PrintTimerStatus();
}

#endif
