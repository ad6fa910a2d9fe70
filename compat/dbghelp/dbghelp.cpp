/*
 * Catches fatal signals, passes them to one process-wide filter and then lets the process die of
 * the same signal; a separate writer turns the failure details into text. The first call that sets
 * a filter installs the signal handlers, and later calls only swap the filter pointer, until
 * locking freezes it. A filter can hand the pointers it receives to the dump writer, which formats
 * in stack buffers and writes straight to the descriptor.
 */
#include "compat/dbghelp/dbghelp.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_locked{false};
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A small stack of its own, so that a stack overflow still reaches the filter.
alignas(16) char g_altStack[64 * 1024];

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
    // `ep` lives on the handler's stack, so the filter must not keep the pointer. Its return value
    // is ignored.
    EXCEPTION_POINTERS ep{sig, info, static_cast<const ucontext_t*>(context)};
    if (LPTOP_LEVEL_EXCEPTION_FILTER f = g_filter.load()) f(&ep);
    // The process ends as it would without a filter, with the signal's own status.
    signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs, so the raised one stays pending and ends the
    // process when the handler returns.
    raise(sig);
}

// Writers that use no allocation and no locale.
void Put(int fd, const char* s) {
    size_t n = strlen(s);
    while (n) {
        // write may take only part of the text, so the loop goes on from where it stopped; an
        // error or a zero result drops the rest.
        ssize_t w = write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= size_t(w);
    }
}

void PutHex(int fd, const char* name, uint64_t v) {
    // At most 8 name characters, "=0x", 16 digits, a line end and the terminator make 29 bytes. A
    // longer name is cut.
    char buf[40];
    size_t i = 0;
    while (name[i] && i < 8) {
        buf[i] = name[i];
        ++i;
    }
    buf[i++] = '=';
    buf[i++] = '0';
    buf[i++] = 'x';
    // Goes from the top four bits down, so the width is fixed: 0x1f prints as 0x000000000000001f.
    for (int shift = 60; shift >= 0; shift -= 4) buf[i++] = "0123456789abcdef"[(v >> shift) & 0xF];
    buf[i++] = '\n';
    buf[i] = 0;
    Put(fd, buf);
}

void PutDec(int fd, const char* name, long v) {
    char digits[24];
    int n = 0;
    unsigned long u = v < 0 ? 0UL - unsigned(v) : unsigned(v);
    // Digits come out lowest first, 139 as 9, 3, 1, and are reversed below. The test at the end
    // lets zero still print one digit.
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    Put(fd, name);
    if (v < 0) Put(fd, "-");
    char out[24];
    for (int k = 0; k < n; ++k) out[k] = digits[n - 1 - k];
    out[n] = 0;
    Put(fd, out);
    Put(fd, "\n");
}

void PutRegisters(int fd, const ucontext_t* uc) {
    if (!uc) return;
#if defined(__x86_64__)
    static const struct {
        const char* name;
        int reg;
    } kRegs[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP},   {"rax", REG_RAX}, {"rbx", REG_RBX},
                 {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},   {"rdi", REG_RDI}, {"r8", REG_R8},
                 {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11},   {"r12", REG_R12}, {"r13", REG_R13},
                 {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL}};
    for (const auto& r : kRegs) PutHex(fd, r.name, uint64_t(uc->uc_mcontext.gregs[r.reg]));
#else
    (void)uc;
    Put(fd, "registers: not recorded on this processor\n");
#endif
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    if (g_locked.load()) return nullptr;
    static std::atomic<bool> installed{false};
    // The exchange lets one caller only do the installation. The handlers stay when the filter is
    // later set to null; a signal then just takes its default action.
    if (!installed.exchange(true)) {
        stack_t ss{};
        ss.ss_sp = g_altStack;
        ss.ss_size = sizeof(g_altStack);
        sigaltstack(&ss, nullptr);
        struct sigaction sa {};
        sa.sa_sigaction = OnFatalSignal;
        // SA_RESETHAND restores the default action on delivery, so the same fault inside the
        // filter ends the process and does not loop.
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&sa.sa_mask);
        for (int s : kSignals) sigaction(s, &sa, nullptr);
        // backtrace() loads its unwinder on first use; do that now, outside a signal.
        void* frames[1];
        backtrace(frames, 1);
    }
    return g_filter.exchange(filter);
}

void LockUnhandledExceptionFilter() { g_locked.store(true); }

BOOL MiniDumpWriteDump(pid_t processId, int fd, DWORD dumpType, const MINIDUMP_EXCEPTION_INFORMATION* exception) {
    (void)dumpType;
    if (fd < 0) return FALSE;
    Put(fd, "crash dump\n");
    PutDec(fd, "process ", processId);
    if (exception) PutDec(fd, "thread ", long(exception->ThreadId));
    // Each level may be null and leaves out just its own part; the process line and the backtrace
    // are written regardless.
    const EXCEPTION_POINTERS* ep = exception ? exception->ExceptionPointers : nullptr;
    if (ep) {
        PutDec(fd, "signal ", ep->nSignal);
        if (ep->pInfo) {
            PutDec(fd, "code ", ep->pInfo->si_code);
            PutHex(fd, "address", uint64_t(uintptr_t(ep->pInfo->si_addr)));
        }
        Put(fd, "registers\n");
        PutRegisters(fd, ep->pContext);
    }
    Put(fd, "backtrace\n");
    void* frames[64];
    // This is the calling thread's stack, at most 64 frames, so a call from the filter shows the
    // handler's frames too. The descriptor stays open for the caller.
    int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, fd);
    return TRUE;
}
