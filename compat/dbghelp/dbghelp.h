// Crash dumps on Linux: an unhandled-failure filter run from the fatal signals, and a dump
// writer that puts the failing thread's signal, registers and backtrace into a text file
// (not a Windows minidump).
#pragma once

#include <csignal>
#include <cstdint>
#include <ucontext.h>

#include "compat/win32/win32_types.h"

constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
constexpr DWORD MiniDumpNormal = 0;

// What a failure carries: the signal and its details, and the failing thread's context.
struct EXCEPTION_POINTERS {
    int nSignal;
    const siginfo_t* pInfo;
    const ucontext_t* pContext;
};
using PEXCEPTION_POINTERS = EXCEPTION_POINTERS*;
using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(PEXCEPTION_POINTERS);

struct MINIDUMP_EXCEPTION_INFORMATION {
    DWORD ThreadId;
    PEXCEPTION_POINTERS ExceptionPointers;
    BOOL ClientPointers;
};

// Installs the filter for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT and returns the one
// before it. Once the filter is locked, the call changes nothing and returns null.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
// Makes later SetUnhandledExceptionFilter calls of this process ineffective.
void LockUnhandledExceptionFilter();

// Writes the dump of the failure into an open file descriptor. Async-signal-safe: no
// allocation, only write(2) and backtrace_symbols_fd.
BOOL MiniDumpWriteDump(pid_t processId, int fd, DWORD dumpType, const MINIDUMP_EXCEPTION_INFORMATION* exception);
