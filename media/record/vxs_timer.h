// The one timer list of the VXS library: a fixed pool of one-shot millisecond timers kept
// in due order and run by the task "vxstimerproc", which sleeps in select() on a loopback
// control socket until the first timer is due or another thread wakes it.
#pragma once

#include <cstdint>
#include <mutex>

#include "base/base_types.h"

typedef void (*PVXSTIMERPROC)(uintptr_t dwUser, u32 dwDue, u32 dwLate);

constexpr u32 kVxsMaxTimers = 400;

// The list's lock: held by the timer task while timers run; other threads hold it while
// they add or remove timers (and the reader's control operations hold it around their file
// lock, in that order, as the task does).
std::mutex& VxsTimerLock();
// Starts the task once per process; false when it cannot be started.
bool VxsTimerStart();
// True while the task serves the list (false when its sockets could not be set up).
bool VxsTimerRunning();
// Adds a timer with the list's lock held by the caller; 0 when refused, else a handle.
u32 VxsAddTimerLocked(u32 dwDelayMs, PVXSTIMERPROC pfProc, uintptr_t dwUser);
// The same, taking the lock when bLock is set.
u32 AddTimer(u32 dwDelayMs, PVXSTIMERPROC pfProc, uintptr_t dwUser, BOOL32 bLock);
// Removes every pending timer of the user value (lock held by the caller); the number removed.
u32 VxsRemoveTimersLocked(uintptr_t dwUser);
u32 VxsPendingTimers();
// Milliseconds on the list's clock.
u32 VxsTimerNow();
