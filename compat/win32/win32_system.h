// Clock, threads, handles, last error and the multimedia timers.
#pragma once

#include "compat/win32/win32_types.h"
#include "compat/win32/win32_constants.h"

DWORD GetLastError();
void SetLastError(DWORD error);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);

// Time. GetTickCount, timeGetTime and Sleep read the process clock, which tests can
// replace by a manual one (see win32_automation.h).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
void Sleep(DWORD ms);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq);
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);

// Multimedia timers: the callback runs on the timer thread.
UINT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags);
UINT timeKillEvent(UINT timerId);
UINT timeBeginPeriod(UINT periodMs);
UINT timeEndPeriod(UINT periodMs);
