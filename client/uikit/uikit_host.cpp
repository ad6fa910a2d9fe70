/*
 * Keeps one TUikitHost for the whole process and reaches the client core through its callbacks,
 * giving null or doing nothing where one is empty. SetUikitHost replaces the whole set, so a
 * callback left empty in the new one is gone.
 */
#include "client/uikit/uikit_host.h"

#include <cstdarg>
#include <cstdio>

namespace {
TUikitHost& Host() {
    // Built on first use, so it is ready even for a call made while other files' globals are being
    // set up.
    static TUikitHost host;
    return host;
}
}  // namespace

void SetUikitHost(const TUikitHost& host) { Host() = host; }
const TUikitHost& UikitHost() { return Host(); }

IUikitNvr* UikitNvr(int nvrIndex) {
    // Numbers outside 1 to 128 never reach the callback.
    if (nvrIndex < 1 || nvrIndex > 128 || !Host().nvr) return nullptr;
    return Host().nvr(nvrIndex);
}

HWND UikitMainWindow() { return Host().mainWindow ? Host().mainWindow() : nullptr; }

namespace {
void LogTo(const std::function<void(const char*)>& sink, const char* fmt, va_list ap) {
    if (!sink) return;
    char line[2048];
    // A longer line is cut to 2047 characters and stays terminated.
    vsnprintf(line, sizeof line, fmt, ap);
    sink(line);
}
}  // namespace

void UikitLogInfo(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    LogTo(Host().logInfo, fmt, ap);
    va_end(ap);
}

void UikitLogError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    LogTo(Host().logError, fmt, ap);
    va_end(ap);
}

namespace {
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lParam) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // EnumWindows also visits other programs' windows, so only those of this process are noted.
    if (pid == GetCurrentProcessId())
        (*reinterpret_cast<std::map<HWND, bool>*>(lParam))[hwnd] = IsWindowEnabled(hwnd) != FALSE;
    return TRUE;
}
}  // namespace

void SaveProcessWindowStates(std::map<HWND, bool>& states) {
    states.clear();
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&states));
}
